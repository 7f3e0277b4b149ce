// The player's screens: places of the main flow that are jumped to and never return.
// Each is a function that returns the next screen; player::run dispatches over them,
// so the stack stays flat however long the user plays. An error handler that resumes
// elsewhere throws con::ResumeAt<Screen> (resumeAt), which unwinds to the dispatcher.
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

[[noreturn]] void resumeAt(Screen s);

// Runs one screen and returns the next.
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

// The main flow's error handler (installed by run for the whole run): turns numbered
// file errors into the fixed outcomes (missing scenario, fatal error screen, ...).
void playerErrorHandler(State& st, int errorNumber);

}  // namespace player
