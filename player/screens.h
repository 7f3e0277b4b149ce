// The player's screens and how the player's code is laid out.
//
// - A screen is a place of the main flow that is jumped to and never returns: a
//   function that returns the next screen. player::run dispatches over them, so the
//   stack stays flat however long the user plays. No screen calls another.
// - screenEntry() below is the one table of screens: for every Screen it names the
//   function and whether this build has it. dispatch() and screenAvailable() both
//   read it; a new screen is an enum value and one case there (the build refuses a
//   switch that misses a value). The town refuses keys into screens not yet built.
// - The Screen enum holds only what the dispatcher and the error handlers jump to.
//   A flow with sub-screens of its own (a facility's menus; later the walk, the
//   camp, a fight) keeps them to itself: a Step enum ending in Leave, a flow struct
//   holding the flow's data for its life (built when the flow starts, gone when it
//   ends), and a step table run by con::runSteps (console/flow.h). The flow sets its
//   `next` screen and its entry returns it.
// - Routines (called and returning) are plain functions taking the State
//   (player/routines.h).
// - File errors meet playerErrorHandler synchronously. A handler answers Retry or
//   Skip, or leaves the failed operation with resumeAt(Screen), which unwinds to the
//   dispatcher. What it reads to decide is the ErrorContext in the State, set only
//   through con::Scoped for the stretch it covers, so it is never left behind.
// - State by lifetime: the State holds what lives for the whole run (the tables and
//   the main flow's variables); a flow's own struct holds what lives for one flow.
//   The fight's state (zero at every FIGHT) and the walk's will be such structs of
//   their own in player/combat/ and player/dungeon/, not members of the State.
#pragma once

#include "console/flow.h"
#include "player/state.h"

namespace player {

enum class Screen : int {
  End = 0,             // the program ends
  StartScenario,       // title screen and scenario prompt, then loading and checks
  TownMenu,            // full entry of the town menu
  TownMenuSecond,      // second entry: the menu only (after a party loss)
  FatalError,          // error number and "ウィンドウを閉じてください" until the window closes
  DataMismatch,        // "   ＤＡＴＡが違います" for a second or until a key (taken), then StartScenario
  TownRuleScreens,     // town key 9
  PartyWipedOut,
  PartyInRock,
  QuitPlayer,
  // Town facilities, keys 1 to 5.
  PartyAssembly,
  Shop,
  Inn,
  Temple,
  Castle,
  TrainingGrounds,     // town key 6: TRAIN, then the town menu
  // The dungeon (later builds add their screens here and in dispatch()).
  EnterDungeonNew,     // town key 7
  EnterDungeonResume,  // town key 8
  DungeonWalkLoop,
  EndSquarePicture,    // the end of a picture square
  SquareMessageEnd,    // "Hit Any Key" under a square message file
};
// The last value of Screen, for walking the whole enum.
constexpr Screen kLastScreen = Screen::SquareMessageEnd;

[[noreturn]] void resumeAt(Screen s);

using ScreenFn = Screen (*)(State&);

// One row of the screen table: the screen's function, null while it is not built.
struct ScreenEntry {
  ScreenFn run = nullptr;
  bool built() const { return run != nullptr; }
};
ScreenEntry screenEntry(Screen s);

// Runs one screen and returns the next (an unbuilt one leads back to the town menu).
Screen dispatch(State& st, Screen s);
// Whether this build has the screen (the town refuses keys into screens not yet built).
bool screenAvailable(Screen s);

Screen startScenario(State& st);
// The part of startScenario after the prompt: reads the scenario DA1's two main files,
// checks them and makes the load-time corrections; TownMenu, or DataMismatch when a
// check fails (a missing file goes to the error handler, error 63).
Screen loadScenario(State& st);
Screen townMenu(State& st);
Screen townMenuSecond(State& st);
Screen fatalErrorScreen(State& st);
Screen playerDataMismatch(State& st);
Screen townRuleScreens(State& st);
Screen partyWipedOut(State& st);
Screen partyInRock(State& st);
Screen quitPlayer(State& st);

// Town facilities 1 to 5: each returns to the town menu (Screen::TownMenu) when left.
Screen partyAssembly(State& st);
Screen shopCustomerChoice(State& st);
Screen innMenu(State& st);
Screen templeMenu(State& st);
Screen castleAudience(State& st);

// The dungeon (player/dungeon/walk.h): town keys 7 and 8, and the walking loop as the
// error handler's resumption point.
Screen enterDungeonNew(State& st);
Screen enterDungeonResume(State& st);
Screen dungeonWalkLoop(State& st);

// The main flow's error handler (installed by run for the whole run): turns numbered
// file errors into the fixed outcomes (missing scenario, fatal error screen, ...).
// `finishing`: the error came from finishing a stopped save or from looking for a
// file's name (con::FileError::disksOwn): the disk's error, never damage.
void playerErrorHandler(State& st, int errorNumber, bool finishing = false);

}  // namespace player
