// The walk as a flow of steps. Every move, turn, floor change, fight and camp visit
// ends in the arrival on the party's square, which ends in a square event, a fight,
// the encounter tests or the walking loop.
#include "player/dungeon/walk.h"

#include <algorithm>
#include <string>

#include "console/console.h"
#include "player/close.h"
#include "player/detail.h"
#include "player/dungeon/camp.h"
#include "player/dungeon/floor.h"
#include "player/dungeon/map.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"
#include "scenario/view.h"

namespace player::dungeon {

namespace {

using scenario::lowCode;

// Pixel position of the six-character move words. The seven-character " Right " is started 4
// pixels further left by walkLoop.
constexpr int kMoveWordX = 297, kMoveWordY = 206;

// Does nothing at all in display modes from kDisplayDungeonFirst up. The row is set before HYOJI,
// which is handed only the state.
void panel(State& st) {
  if (whole(st.TT[kTTDisplayMode]) < kDisplayDungeonFirst) {
    st.TT[kTTPanelRow] = 15;
    HYOJI(st);
  }
}

// ---- entry -------------------------------------------------------------------------

void entryScreen(State& st) {
  con::cls();
  con::color(7);
  con::printAt(31, 3, "パーティーは");
  const int n = static_cast<int>(st.SN[0].size());
  // Centres the name on column 38 by its size in bytes: 10 bytes start at column 33.
  con::printAt(38 - n / 2, 6, st.SN[0] + " の");
  con::printAt(26, 9, "Ｄｕｎｇｅｏｎ に入っていきます");
  con::color(6);
  con::printAt(29, 13, "移動中に使用する Ｋｅｙ");
  con::printAt(13, 15, "８･Ｆ  前進する　  ６･Ｒ　右を向く　  ４･Ｌ　左を向く");
  con::printAt(13, 17, "２･Ｂ　後を向く    Ｐ･Ｋ　扉を開く　  Ｚ･Ｃ　休息する");
  con::printAt(13, 19, "Ｇ･／  直進する");
  // The map key is announced under the same condition that walkLoop tests before it opens the map.
  if (st.mapKey == 1) con::printAt(32, 19, "Ｖ   　地図を見る");
}

// The first up staircase of the loaded floor, x before y.
bool findStart(const State& st, int& sx, int& sy) {
  for (int x = 0; x < scenario::kMapSize; ++x)
    for (int y = 0; y < scenario::kMapSize; ++y)
      if (lowCode(st.F[x][y][kPlaneSquare]) == kSquareUpStairs) {
        sx = x;
        sy = y;
        return true;
      }
  // sx and sy are left unwritten here, so the caller has to go by the result.
  return false;
}

// Shared by both entries, which differ only in resumeFlag. The floor is loaded before anything is
// charged to the party, so a failed load returns to town with no age added.
Step enter(Walk& w) {
  State& st = w.st;
  entryScreen(st);
  if (whole(st.TT[kTTPause]) == kPauseNotSet) TWC(st);
  w.moved = 1;
  w.keepGoing = 0;
  st.P[kPLevitation] = 0;
  st.P[kPInvisible] = 0;
  st.TT[kTTRow] = 1000;
  if (!loadFloor(st, LoadFrom::Entry)) {
    w.next = Screen::TownMenu;
    return Step::Leave;
  }
  st.TT[kTTRow] = 1;
  // Each entry ages every member by 2, on a resume too. The branch without a start square takes
  // this back before it saves.
  for (int i = 1; i <= partySize(st); ++i) st.C[memberRow(st, i)][kCAge] += 2;
  con::sleepMs(500);
  // Only a new descent places the party and saves; a resumed one keeps the square and facing
  // already in the state.
  if (st.resumeFlag == 0) {
    int x = 0, y = 0;
    if (!findStart(st, x, y)) {
      // No descent happened: the party is still in town, and what was done there since
      // the last save (characters made, a party formed) is kept before the scenario
      // prompt comes back, instead of being lost with the tables in memory.
      for (int i = 1; i <= partySize(st); ++i) st.C[memberRow(st, i)][kCAge] -= 2;
      st.P[kPPosition] = 0;
      // A save not made (another program's save not written over, or a failed write)
      // would drop that play with the tables: it is given up only when the user says
      // so, as at the close button; going on asks the save question again.
      while (!CHWRT(st) && !mayEnd(st)) {
      }
      w.next = Screen::DataMismatch;
      return Step::Leave;
    }
    // A square is packed as x * 100 + y, so x = 7, y = 12 gives 712.
    st.P[kPSquare] = static_cast<float>(x * 100 + y);
    for (int i = 1; i <= partySize(st); ++i) {
      auto& rec = st.C[memberRow(st, i)];
      // Sets the thousands to 1 and keeps the last three digits: both 12 and 3012 become 1012.
      rec[kCFloorLevel] = static_cast<float>(whole(rec[kCFloorLevel]) % 1000 + 1000);
      rec[kCLeftAt] = static_cast<float>(x * 100 + y);
    }
    // The square the party starts on is visited from the start: the descent's save
    // holds it, so the arrival there after the camp changes nothing.
    markVisited(st, currentFloor(st), x, y);
    CHWRT(st);
  }
  // A value from the camp is the screen to leave for; no value means the walk goes on.
  if (auto leave = campMenu(st)) {
    w.next = *leave;
    return Step::Leave;
  }
  return Step::ClearAndArrive;
}

Step enterNew(Walk& w) {
  w.st.resumeFlag = 0;
  return enter(w);
}

// With the flag at 1, enter skips the search for a staircase and the save that follows it.
Step enterResume(Walk& w) {
  w.st.resumeFlag = 1;
  return enter(w);
}

// ---- arrival -----------------------------------------------------------------------

Step clearAndArrive(Walk& w) {
  con::cls();
  panel(w.st);
  return Step::SquareArrival;
}

// Unlike clearAndArrive this does not wipe the screen first; it is used after the camp and the
// map.
Step panelAndArrive(Walk& w) {
  panel(w.st);
  return Step::SquareArrival;
}

// Everything that shows or changes the party's square comes back through here. w.moved tells a
// real entry (1) from a mere redraw after a turn or a fight (0), and only an entry can spin, warp
// or reach squareDispatch.
Step squareArrival(Walk& w) {
  State& st = w.st;
  con::flushKeys();
  const auto v = scenario::partyViewer(st.P);
  w.x = v.x;
  w.y = v.y;
  w.code = lowCode(st.F[w.x][w.y][kPlaneSquare]);
  // The party-loss screens record the members on this floor.
  st.currentFloor = currentFloor(st);
  markVisited(st, st.currentFloor, w.x, w.y);
  // A run goes 1, 2, 1 for each step: arrival makes it 2 and encounterTests puts it back to 1 when
  // nothing happened. A second arrival before that finds 2 and ends the run.
  if (w.keepGoing == 2) w.keepGoing = 0;
  else if (w.keepGoing == 1) w.keepGoing = 2;
  const bool levitating = st.P[kPLevitation] > 0;
  // Adds 0 to 3 quarter turns, so a draw of 0.6 adds 2. Without the moved test each turn on the
  // square would spin the party again.
  if (w.code == kSquareSpinner && w.moved == 1 && !levitating) {
    setFacing(st, whole(st.P[kPPosition]) + static_cast<int>(con::rnd() * 4));
  }
  // These act before the view is drawn, so the square being left is not shown. moved is cleared
  // first, which keeps the next arrival from setting off another warp.
  if (w.moved == 1 && (w.code == kSquareWarp || (w.code == kSquareChute && !levitating) ||
                       w.code == kSquareWarpWithout || w.code == kSquareWarpWith)) {
    if (SquareHandler h = squareHandler(w.code)) {
      w.moved = 0;
      return h(w);
    }
  }
  redrawView(st);
  // Has to follow redrawView, which clears the view.
  if (w.code == kSquareSwamp && !levitating) con::printAt(36, 10, "泥沼だ !", 6);
  // These squares act on every arrival, after a turn as well, because they come before the moved
  // test.
  if (w.code == kSquareMessage || w.code == kSquareRiddle || w.code == kSquareMessageFile ||
      w.code == kSquarePicture) {
    if (SquareHandler h = squareHandler(w.code)) return h(w);
  }
  if (w.moved == 0) return Step::WalkLoop;
  // Cleared before the square acts, so the arrival that follows a fight does not start the same
  // square again.
  w.moved = 0;
  return Step::SquareDispatch;
}

// The square's own effect: the first matching row acts; a failed condition or a
// handler not built yet leads to the encounter tests, as on plain floor.
Step squareDispatch(Walk& w) {
  State& st = w.st;
  auto handled = [&](int code) {
    SquareHandler h = squareHandler(code);
    return h ? h(w) : Step::EncounterTests;
  };
  const bool levitating = st.P[kPLevitation] > 0;
  switch (w.code) {
    case kSquareRock:
      w.next = Screen::PartyInRock;
      return Step::Leave;
    case kSquarePit:
    case kSquarePoisonPool:
      return levitating ? Step::EncounterTests : handled(w.code);
    case kSquareAntiMagic:
      // Only a square value under 100 switches magic off; the encounter tests follow in both
      // cases.
      if (st.F[w.x][w.y][kPlaneSquare] < 100) st.FS[kFSNoMagic] = 1;
      return Step::EncounterTests;
    case kSquareMonster:
    case kSquareReturningMonster:
      return Step::FightSquareMonster;
    case kSquareRandomMonster:
      return Step::FightRoomGuardians;
    case kSquareOnceMonster: {
      // The beaten mark of a floor is kept in row floor - 1 of the member table, so floor 3 uses
      // row 2. The clamp keeps the row inside the table.
      const int f = std::clamp(currentFloor(st), 1, scenario::kFloors);
      return st.C[f - 1][kCOnceBeaten] < 10000 ? Step::FightSquareMonster : Step::EncounterTests;
    }
    case kSquareElevator:
    case kSquareUpStairs:
    case kSquareDownStairs:
    case kSquareSearch:
    case kSquareAltar:
    case kSquareFountain:
    case kSquareHiddenMonster:
    case kSquareShop:
    case kSquareCaveIn:
    case kSquarePoisonMist:
    case kSquareMonsterWithout:
    case kSquareMonsterWith:
      return handled(w.code);
    default:
      return Step::EncounterTests;
  }
}

// The party's floor and square in one number, for the keep-going run's start.
int placeCode(const State& st) { return currentFloor(st) * 10000 + whole(st.P[kPSquare]); }

Step encounterTests(Walk& w) {
  State& st = w.st;
  // changeFloor sets the guard to 1 and takeStep counts it down, so no encounter is rolled on the
  // square of arrival, even after a camp there.
  if (st.floorGuard > 0) return Step::WalkLoop;
  if (lowCode(st.F[w.x][w.y][kPlaneRoom]) == kRoomGuarded) return Step::FightRoomGuardians;
  const double r = con::rnd();
  // The divisor shrinks by 10 per floor, so the same frequency meets more monsters further down.
  // With a frequency of 10 the limit for r is 10 / 500 = 0.02 on floor 1 and 10 / 410, about
  // 0.024, on floor 10.
  if (r * (510 - 10 * currentFloor(st)) < st.S[kSWanderFrequency]) return Step::FightWanderers;
  // A run that is back where it began stays at 2 and waits for a key, so a closed loop cannot run
  // forever.
  if (w.keepGoing == 2 && placeCode(st) != w.runStart) w.keepGoing = 1;
  return Step::WalkLoop;
}

// ---- the walking loop ----------------------------------------------------------------

void moveWord(int x, const char* word, int ms) {
  con::graphText(x, kMoveWordY, word, 13);
  con::sleepMs(ms);
}

// Leaves w.moved alone, so turning on a square is not a new entry. Left is three quarters to the
// right.
Step turn(Walk& w, int x, const char* word, int quarter) {
  moveWord(x, word, 100);
  setFacing(w.st, whole(w.st.P[kPPosition]) + quarter);
  return Step::SquareArrival;
}

Step walkLoop(Walk& w) {
  State& st = w.st;
  for (;;) {
    // During a run no key is read; each pass acts as if 8 had been pressed.
    const int key = w.keepGoing == 1 ? '8' : con::waitKey();
    st.key = std::string(1, static_cast<char>(key));
    // Reset for every key, so that only the door keys below leave it at 1.
    st.TT[kTTDoorMove] = 0;
    switch (key) {
      case '8': case 30: case 'F': case 'f':
        moveWord(kMoveWordX, "  Go  ", 60);
        w.moved = 1;
        return Step::MoveForward;
      case '6': case 28: case 'R': case 'r':
        return turn(w, 293, " Right ", 1);
      case '4': case 29: case 'L': case 'l':
        return turn(w, kMoveWordX, " Left ", 3);
      case '2': case 31: case 'B': case 'b': case 'A': case 'a':
        return turn(w, kMoveWordX, "Around", 2);
      case 'G': case 'g': case '/':
        moveWord(kMoveWordX, "  Go  ", 60);
        w.moved = 1;
        w.keepGoing = 1;
        // Recorded before the first step, for the comparison in encounterTests.
        w.runStart = placeCode(st);
        return Step::MoveForward;
      case 'P': case 'Q': case 'O': case 'K': case 'p': case 'q': case 'o': case 'k': case '*':
        st.TT[kTTDoorMove] = 1;
        w.moved = 1;
        return Step::MoveThroughDoor;
      case 'Z': case 'X': case 'C': case 'S': case 'D':
      case 'z': case 'x': case 'c': case 's': case 'd': case '=':
        // Breaking camp counts as entering the square again. As levitation has just ended, a pit
        // the party was floating over now takes effect.
        w.moved = 1;
        st.P[kPLevitation] = 0;
        st.P[kPInvisible] = 0;
        if (auto leave = campMenu(st)) {
          w.next = *leave;
          return Step::Leave;
        }
        return Step::PanelAndArrive;
      case 'V': case 'v':
        if (st.mapKey != 1) continue;
        st.TT[kTTMapVisited] = 1;
        XMAP(st);
        redrawView(st);
        return Step::PanelAndArrive;
      default:
        continue;
    }
  }
}

// ---- moves ---------------------------------------------------------------------------

Step moveForward(Walk& w) {
  con::printAt(29, 12, blanks(20));
  // U[0] is evaluated afresh, as the party may have turned or moved since the view was drawn.
  evaluateCell(w.st, 0);
  return scenario::forwardPasses(whole(w.st.U[0])) ? Step::TakeStep : Step::Refusal;
}

Step moveThroughDoor(Walk& w) {
  evaluateCell(w.st, 0);
  const int c = whole(w.st.U[0]);
  // The door keys do not walk through an open way; that is left to the forward keys.
  if (c == kViewOpen) {
    // Nothing was crossed: the square was not entered again.
    w.moved = 0;
    return Step::WalkLoop;
  }
  return scenario::doorKeyPasses(c) ? Step::TakeStep : Step::Refusal;
}

Step refusal(Walk& w) {
  State& st = w.st;
  // A refused move entered no square: no second trap, question or encounter roll.
  w.moved = 0;
  con::fillBox(310, 206, 330, 223, 0);
  // A run that meets a wall just stops, without the message and the wait.
  if (w.keepGoing == 1) {
    w.keepGoing = 0;
    return Step::WalkLoop;
  }
  con::printAt(34, 12, "通れません ！");
  con::flushKeys();
  TMWAIT(st);
  con::printAt(34, 12, blanks(14));
  return Step::WalkLoop;
}

// Charges the step before making it: poison and light are settled while the party is still on the
// old square, and a party wiped out here never reaches the next one.
Step takeStep(Walk& w) {
  State& st = w.st;
  st.P[kPPrevPosition] = st.P[kPPosition];
  st.P[kPPrevSquare] = st.P[kPSquare];
  if (st.floorGuard > 0) --st.floorGuard;
  // Taken before CCHEC, so only a change caused by this step ends the walk.
  const bool couldAct = someoneCanAct(st);
  CCHEC(st);
  // Poison that leaves nobody able to act ends the walk, as a fight would.
  if (couldAct && !someoneCanAct(st)) {
    CCHEC2(st);
    w.next = Screen::PartyWipedOut;
    return Step::Leave;
  }
  // The last three digits count the steps left. At 2001 the step gives 2000, whose count is 0, and
  // the whole value is then cleared.
  if (whole(st.P[kPLimitedLight]) % 1000 > 0) {
    st.P[kPLimitedLight] -= 1;
    if (whole(st.P[kPLimitedLight]) % 1000 < 1) st.P[kPLimitedLight] = 0;
  }
  const auto v = scenario::partyViewer(st.P);
  const auto next = scenario::stepFrom({v.x, v.y}, v.facing);
  st.P[kPSquare] = static_cast<float>(next.x * 100 + next.y);
  return Step::SquareArrival;
}

// ---- fights --------------------------------------------------------------------------

Step fight(Walk& w, int kind) {
  State& st = w.st;
  con::printAt(34, 12, blanks(12));
  st.TT[kTTEncounter] = static_cast<float>(kind);
  startFight(st);
  if (whole(st.TT[kTTOutcome]) == kOutcomeTown) {
    w.next = Screen::TownMenu;
    return Step::Leave;
  }
  // The first member able to act lets the walk go on. status is a reference, so taking off the 10
  // changes the member's record, and it is done before the ability is judged. If nobody passes,
  // the party is lost.
  for (int i = 1; i <= partySize(st); ++i) {
    float& status = st.C[memberRow(st, i)][kCStatus];
    if (digit(status, 1) == 1) status -= 10;
    if (ableToAct(status)) return Step::ClearAndArrive;
  }
  w.next = Screen::PartyWipedOut;
  return Step::Leave;
}

Step fightSquareMonster(Walk& w) { return fight(w, kEncounterSquare); }
Step fightRoomGuardians(Walk& w) { return fight(w, kEncounterGuardians); }
Step fightWanderers(Walk& w) {
  const bool room = lowCode(w.st.F[w.x][w.y][kPlaneRoom]) > 0;
  return fight(w, room ? kEncounterRoom : kEncounterCorridor);
}

Step leave(Walk&) { return Step::Leave; }

// Every step needs a row here. A step that returns Leave sets w.next beforehand, since that is
// what runWalk hands back.
con::StepFn<Step, Walk> stepTable(Step s) {
  switch (s) {
    case Step::EnterNew: return enterNew;
    case Step::EnterResume: return enterResume;
    case Step::ClearAndArrive: return clearAndArrive;
    case Step::PanelAndArrive: return panelAndArrive;
    case Step::SquareArrival: return squareArrival;
    case Step::SquareDispatch: return squareDispatch;
    case Step::EncounterTests: return encounterTests;
    case Step::WalkLoop: return walkLoop;
    case Step::MoveForward: return moveForward;
    case Step::MoveThroughDoor: return moveThroughDoor;
    case Step::TakeStep: return takeStep;
    case Step::Refusal: return refusal;
    case Step::FightSquareMonster: return fightSquareMonster;
    case Step::FightRoomGuardians: return fightRoomGuardians;
    case Step::FightWanderers: return fightWanderers;
    case Step::Leave: return leave;
  }
  return leave;
}

}  // namespace

// Returns nullptr for a code without a handler, so callers test the result before calling it.
SquareHandler squareHandler(int squareCode) {
  switch (squareCode) {
    case kSquareUpStairs: return upStairsSquare;
    case kSquareDownStairs: return downStairsSquare;
    case kSquareElevator: return elevatorSquare;
    case kSquarePit:
    case kSquareCaveIn:
    case kSquarePoisonPool:
    case kSquarePoisonMist: return trapSquare;
    case kSquareSearch: return searchSquare;
    case kSquareShop: return shopSquare;
    case kSquareWarp:
    case kSquareChute: return warpSquare;
    case kSquareWarpWithout:
    case kSquareWarpWith:
    case kSquareMonsterWithout:
    case kSquareMonsterWith: return itemConditionSquare;
    case kSquareMessage:
    case kSquareRiddle:
    case kSquareMessageFile: return messageSquare;
    case kSquarePicture: return pictureSquare;
    case kSquareAltar: return altarSquare;
    case kSquareFountain: return fountainSquare;
    case kSquareHiddenMonster: return hiddenMonsterSquare;
    default:
      return nullptr;
  }
}

// The destination is checked first, so an empty result means that nothing was changed and the
// caller can carry on. Otherwise the old place is kept as the previous one and the facing is
// carried over: position 202 moved to floor 3 becomes 302. Clearing moved keeps a staircase at the
// far end from acting at once.
std::optional<Step> changeFloor(Walk& w, int floor, int x, int y) {
  State& st = w.st;
  if (!destinationValid(st, floor, x, y)) return std::nullopt;
  st.floorGuard = 1;
  st.P[kPPrevPosition] = st.P[kPPosition];
  st.P[kPPrevSquare] = st.P[kPSquare];
  st.P[kPPosition] = static_cast<float>(floor * 100 + whole(st.P[kPPosition]) % 100);
  st.P[kPSquare] = static_cast<float>(x * 100 + y);
  w.moved = 0;
  if (!loadFloor(st)) {
    w.next = Screen::TownMenu;
    return Step::Leave;
  }
  return Step::SquareArrival;
}

int currentFloor(const State& st) { return whole(st.P[kPPosition] / 100.0); }

// Callers may pass the whole position plus quarter turns. The floor part is a multiple of 100,
// which is a number of full turns, so it does not alter the facing.
void setFacing(State& st, int facing) {
  st.P[kPPosition] = static_cast<float>(currentFloor(st) * 100 + scenario::wrapFacing(facing));
}

Screen runWalk(State& st, Step first) {
  Walk w{st};
  con::runSteps(w, first, stepTable);
  return w.next;
}

}  // namespace player::dungeon

namespace player {

Screen enterDungeonNew(State& st) { return dungeon::runWalk(st, dungeon::Step::EnterNew); }
Screen enterDungeonResume(State& st) { return dungeon::runWalk(st, dungeon::Step::EnterResume); }
// Starts at the key loop without loading a floor or drawing, so the state must already hold both
// the floor and the party's place.
Screen dungeonWalkLoop(State& st) { return dungeon::runWalk(st, dungeon::Step::WalkLoop); }

}  // namespace player
