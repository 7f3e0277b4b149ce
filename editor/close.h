// The editor's answer to the window's close button: with nothing unsaved the program
// ends at once; with changes the files do not hold yet, it asks in one line whether to
// save and end, end without saving, or go on.
//
// "Unsaved" is found by comparing, not by flags in every edit: the main data (both
// main files as they would be written, and the PIN) as the last open or save left
// them, and the floor the map editor has open as it was read or last written, are
// kept as bytes and compared with the tables at the close request.
#pragma once

#include "editor/state.h"

namespace editor {

// The main data as they stand are what the files hold (after an open's checks, after
// every completed main save); forgotten while another scenario is being opened or
// created, when nothing is open.
void rememberSavedMainData(State& s);
// The same right after rememberMainFiles (the tables unchanged since): the copy of the
// tables it kept serves both.
void rememberSavedMainDataAsSeen(State& s);
void forgetSavedMainData(State& s);
// The same for the floor the map editor has open (s.currentFloor), from when it is
// shown until the map editor leaves it.
void rememberSavedFloor(State& s);
void forgetSavedFloor(State& s);

// Whether ending now would lose anything.
bool mainDataUnsaved(const State& s);
bool floorUnsaved(const State& s);

// Whether the program may end now, on any road that ends it: at once with nothing
// unsaved; otherwise the author is asked in one line (below), and true means end
// (without saving, or after a completed save), false go on (the screen put back).
bool mayEnd(State& s);

// The close handler (con::CloseHandlerScope): mayEnd, then returns when the author goes on,
// throws con::Quit{0} to end. Saving runs the main save of the edit menu (and, with an
// open floor changed, that floor's save first); a save that fails or may not be made
// now says why and asks again, and so does one the author chose not to write over
// another program's save: the work is still only in memory.
void askBeforeClosing(State& s);

}  // namespace editor
