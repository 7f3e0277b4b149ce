// The rules editor: its menu and the pages behind it. Each page is entered from the
// menu and goes back to it; SYSTM returns to the edit menu.
#pragma once

#include "editor/state.h"

namespace editor {

Screen rulesEditor(State& s);  // SYSTM, then the edit menu
void SYSTM(State& s);

// The pages.
void structurePage(State& s);   // "1"
void classEditor(State& s);     // "2"
void SPLED(State& s);           // "6", the spell editor

// True when any roster row holds a character.
bool charactersExist(const State& s);

}  // namespace editor
