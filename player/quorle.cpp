// Quorle, the scenario player: program start and the dispatcher over its screens.
#include "player/quorle.h"

#include <memory>

#include "console/console.h"
#include "console/files.h"
#include "player/close.h"
#include "player/characters/characters.h"
#include "player/dungeon/floor.h"
#include "player/dungeon/map.h"
#include "player/dungeon/squares.h"
#include "player/routines.h"
#include "player/screens.h"

namespace player {

ScreenEntry screenEntry(Screen s) {
  switch (s) {
    case Screen::End: return {quitPlayer};  // never run: the dispatcher stops there
    case Screen::StartScenario: return {startScenario};
    case Screen::TownMenu: return {townMenu};
    case Screen::TownMenuSecond: return {townMenuSecond};
    case Screen::FatalError: return {fatalErrorScreen};
    case Screen::DataMismatch: return {playerDataMismatch};
    case Screen::TownRuleScreens: return {townRuleScreens};
    case Screen::PartyWipedOut: return {partyWipedOut};
    case Screen::PartyInRock: return {partyInRock};
    case Screen::QuitPlayer: return {quitPlayer};
    case Screen::PartyAssembly: return {partyAssembly};
    case Screen::Shop: return {shopCustomerChoice};
    case Screen::Inn: return {innMenu};
    case Screen::Temple: return {templeMenu};
    case Screen::Castle: return {castleAudience};
    case Screen::TrainingGrounds: return {trainingGrounds};
    case Screen::EnterDungeonNew: return {enterDungeonNew};
    case Screen::EnterDungeonResume: return {enterDungeonResume};
    case Screen::DungeonWalkLoop: return {dungeonWalkLoop};
    case Screen::EndSquarePicture: return {endSquarePicture};
    case Screen::SquareMessageEnd: return {squareMessageEnd};
  }
  return {};
}

bool screenAvailable(Screen s) { return screenEntry(s).built(); }

Screen dispatch(State& st, Screen s) {
  if (s == Screen::End) return Screen::End;
  const ScreenEntry e = screenEntry(s);
  return e.built() ? e.run(st) : Screen::TownMenu;
}

int run(int argc, char** argv) {
  if (!con::init(argc, argv, "Quorle")) return 2;
  int status = 0;
  try {
    auto st = std::make_unique<State>();
    // The dungeon's floor load and map, for the spells that move the party or show where
    // it stands.
    st->floorReader = [](State& s) { dungeon::FLREAD(s); };
    st->mapViewer = [](State& s) { dungeon::XMAP(s); };
    // One of 60 seeds, the seconds of the time of day (a fixed --seed overrides it).
    con::randomize(static_cast<uint32_t>(con::localSeconds()));
    con::HandlerScope handler([&st](const con::FileError& e) { playerErrorHandler(*st, e.number, e.disksOwn()); });
    con::timerEvents(false);
    // The close button asks first while the game has unsaved play (player/close.h).
    con::CloseHandlerScope closing([&st] { askBeforeClosing(*st); });
    Screen s = Screen::StartScenario;
    while (s != Screen::End) {
      try {
        // No game is open at the scenario prompt; the fatal error screen can save none.
        if (s == Screen::StartScenario || s == Screen::FatalError) forgetSavedGame(*st);
        const Screen now = s;
        s = dispatch(*st, s);
        if (now == Screen::StartScenario && s == Screen::TownMenu) rememberSavedGame(*st);
      } catch (const con::ResumeAt<Screen>& r) {
        s = r.screen;
      } catch (const con::FatalError& e) {
        st->errorNumber = e.number;
        s = Screen::FatalError;
      } catch (const con::FileError& e) {
        // A numbered error outside any file operation (an overflow, say) meets the
        // handler of the main flow like every other.
        try {
          playerErrorHandler(*st, e.number, e.disksOwn());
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
