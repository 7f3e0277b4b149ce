// The way from the shell into the editors of the scenario's parts. Each entry names the
// routine (or, for the map editor, the screen) that a key of the edit menu or an answer
// of the character list opens. An entry is nullptr while that editor is not part of the
// program; the key that would open it is then ignored like a key that no entry has.
#pragma once

#include "editor/state.h"

namespace editor::entries {

using Routine = void (*)(State&);
using ScreenEntry = Screen (*)(State&);

inline constexpr Routine SYSTM = nullptr;          // edit menu 1: the rules editor
inline constexpr ScreenEntry mapEditor = nullptr;  // edit menu 2: the floor prompt
inline constexpr ScreenEntry showOpenedFloor = nullptr;  // the map editor's floor screen
inline constexpr Routine MONST = nullptr;          // edit menu 3: the monster editor
inline constexpr Routine ITEM = nullptr;           // edit menu 4: the item editor
inline constexpr Routine LOOK = nullptr;           // character list 1-20: a character
inline constexpr Routine PARTY = nullptr;          // character list 99: the party position

}  // namespace editor::entries
