// The player's answer to the window's close button: with a game that the roster file
// does not hold yet (play since the last save: the town's 0, the camp's suspend, or
// any other roster write) it asks in one line whether to end without saving; with
// nothing unsaved it ends at once.
//
// "Unsaved" is found by comparing the roster file the tables would make now with the
// one they made when the scenario was read or the roster last written.
#pragma once

#include "player/state.h"

namespace player {

// The roster as it stands is what the file holds (after a load, after every roster
// write); forgotten while no game is open (the scenario prompt) or none can be saved
// (the fatal error screen).
void rememberSavedGame(State& st);
void forgetSavedGame(State& st);
bool gameUnsaved(const State& st);

// Whether the program may end now, on any road that ends it: at once with nothing
// unsaved; otherwise the player is asked in one line, and true means end without
// saving, false go on (the screen put back).
bool mayEnd(State& st);

// The close handler (con::CloseHandlerScope): mayEnd, then returns when the player goes
// on, throws con::Quit{0} to end.
void askBeforeClosing(State& st);

}  // namespace player
