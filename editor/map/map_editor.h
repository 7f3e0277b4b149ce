// The map editor: the floor prompt of edit-menu entry 2 and the work on an opened floor
// (the mode menu, the floor and room modes with their square dialogs, the floor
// settings and finishing the floor).
#pragma once

#include "editor/state.h"

namespace editor {

// The floor prompt (Screen::MapEditor and Screen::MapEditorFloorPrompt): an answer 1 to
// S(28) reads that floor's file and goes on to the opened floor; 0 goes back to the
// edit menu; anything else is asked again.
Screen mapEditorFloorPrompt(State& s);

// The floor in F, FS and MSX, opened for editing (Screen::ShowOpenedFloor): runs the
// map editor's modes until the author goes on to another floor or back to the edit
// menu. The cursor starts at square (0, 0), as the floor prompt leaves it.
Screen mapEditorOpenedFloor(State& s);

}  // namespace editor
