// Quorle, the scenario player: program start and the dispatcher over its screens.
#include "player/quorle.h"

#include <memory>

#include "console/console.h"
#include "console/files.h"
#include "player/characters/characters.h"
#include "player/routines.h"
#include "player/screens.h"

namespace player {

bool screenAvailable(Screen s) {
  switch (s) {
    case Screen::EnterDungeonNew:
    case Screen::EnterDungeonResume:
    case Screen::DungeonWalkLoop:
    case Screen::EndSquarePicture:
    case Screen::SquareMessageEnd:
      return false;
    default:
      return true;
  }
}

Screen dispatch(State& st, Screen s) {
  switch (s) {
    case Screen::End: return Screen::End;
    case Screen::StartScenario: return startScenario(st);
    case Screen::TownMenu: return townMenu(st);
    case Screen::TownMenuSecond: return townMenuSecond(st);
    case Screen::FatalError: return fatalErrorScreen(st);
    case Screen::DataMismatch: return playerDataMismatch(st);
    case Screen::TownRuleScreens: return townRuleScreens(st);
    case Screen::PartyWipedOut: return partyWipedOut(st);
    case Screen::PartyInRock: return partyInRock(st);
    case Screen::QuitPlayer: return quitPlayer(st);
    case Screen::PartyAssembly: return partyAssembly(st);
    case Screen::Shop: return shopCustomerChoice(st);
    case Screen::Inn: return innMenu(st);
    case Screen::Temple: return templeMenu(st);
    case Screen::Castle: return castleAudience(st);
    case Screen::TrainingGrounds: return trainingGrounds(st);
    // Screens of later builds: the town never leads there yet.
    case Screen::EnterDungeonNew:
    case Screen::EnterDungeonResume:
    case Screen::DungeonWalkLoop:
    case Screen::EndSquarePicture:
    case Screen::SquareMessageEnd:
      return Screen::TownMenu;
  }
  return Screen::TownMenu;
}

int run(int argc, char** argv) {
  if (!con::init(argc, argv, "Quorle")) return 2;
  int status = 0;
  try {
    auto st = std::make_unique<State>();
    // One of 60 seeds, the seconds of the time of day (a fixed --seed overrides it).
    con::randomize(static_cast<uint32_t>(con::localSeconds()));
    con::HandlerScope handler([&st](const con::FileError& e) { playerErrorHandler(*st, e.number); });
    con::timerEvents(false);
    Screen s = Screen::StartScenario;
    while (s != Screen::End) {
      try {
        s = dispatch(*st, s);
      } catch (const con::ResumeAt<Screen>& r) {
        s = r.screen;
      } catch (const con::FatalError& e) {
        st->errorNumber = e.number;
        s = Screen::FatalError;
      } catch (const con::FileError& e) {
        // A numbered error outside any file operation (an overflow, say) meets the
        // handler of the main flow like every other.
        try {
          playerErrorHandler(*st, e.number);
        } catch (const con::ResumeAt<Screen>& r) {
          s = r.screen;
        }
      }
    }
  } catch (const con::Quit& q) {
    status = q.status;
  }
  con::shutdown();
  return status;
}

}  // namespace player
