// The map editor: the floor prompt of edit-menu entry 2 and the work on an opened floor
// (the mode menu, the wall, floor and room modes with the square dialogs and the 3-D
// check, the floor settings and finishing the floor).
#pragma once

#include "editor/state.h"

namespace editor {

// The floor prompt (Screen::MapEditor and Screen::MapEditorFloorPrompt): an answer 1 to
// S(28) reads that floor's file and goes on to the opened floor; 0 goes back to the
// edit menu; 999 generates every floor at once, without a further question (the prompt
// says that all map data is replaced), and shows the prompt again; anything else is
// asked again.
Screen mapEditorFloorPrompt(State& s);

// The floor in F, FS and MSX, opened for editing (Screen::ShowOpenedFloor): runs the
// map editor's modes until the author goes on to another floor or back to the edit
// menu. The cursor starts at square (0, 0), as the floor prompt leaves it.
Screen mapEditorOpenedFloor(State& s);

}  // namespace editor
