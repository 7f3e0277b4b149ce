// The floor loader. The file is read and checked into a scratch copy first, so a
// damaged or foreign file leaves the current floor, and everything else, as it was.
#include "player/dungeon/floor.h"

#include <memory>

#include "console/console.h"
#include "console/files.h"
#include "player/close.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "scenario/datafiles.h"

namespace player::dungeon {

namespace {

// A floor that cannot be entered ends the program, and the play since the last save
// would go with it: whatever the reason (a missing file, one of another scenario or
// floor, a damaged or unreadable one), the user may save first, the party put back on
// the square it left. `cause` is empty for a missing file, which HYOJI4 names.
[[noreturn]] void offerSaveAndEnd(State& st, LoadFrom from, const std::string& cause) {
  con::color(6);
  con::printAt(19, 11, blanks(50));
  con::locate(23, 11);
  for (;;) {
    if (cause.empty()) HYOJI4(st);
    else floorSaveQuestion(cause);
    // Keys typed before the question must not answer it.
    con::flushKeys();
    if (askYesNo(st) != 'Y') break;
    if (from == LoadFrom::Move) {
      st.P[kPPosition] = st.P[kPPrevPosition];
      st.P[kPSquare] = st.P[kPPrevSquare];
    } else if (st.resumeFlag == 0) {
      // A new descent that could not start: the party is still in town.
      st.P[kPPosition] = 0;
      st.P[kPSquare] = 0;
    }
    // A save not made (another program's save not written over, or a failed write)
    // leaves the game in memory only: ending then is asked about as at the close
    // button, and going on asks the save question again.
    if (CHWRT(st) || mayEnd(st)) break;
  }
  resumeAt(Screen::End);
}

}  // namespace

void FLREAD(State& st, LoadFrom from) {
  st.TT[kTTLoadPhase] = 2;
  const bool upper = whole(st.TT[kTTFloorMsgRow]) == 0;
  if (st.TT[kTTRow] <= 999) {
    if (upper) {
      con::locate(29, 11);
    } else {
      con::printAt(20, 18, blanks(50));
      con::printAt(27, 20, blanks(10));
      con::locate(29, 18);
    }
    con::print("別の階へ移動しています");
  }
  const int floor = whole(st.P[kPPosition] / 100.0);
  auto scratch = std::make_unique<scenario::Tables>();
  scratch->DA1 = st.DA1;
  scratch->RD = st.RD;
  scenario::Check check = scenario::Check::Ok;
  try {
    check = scenario::readFloorFile(*scratch, floor);
  } catch (const con::FileError& e) {
    offerSaveAndEnd(st, from,
                    e.number == con::kErrNotFound && !e.disksOwn() ? std::string() : readFailureText(e.number));
  }
  if (check != scenario::Check::Ok) offerSaveAndEnd(st, from, "ＤＡＴＡが違います");
  st.F = scratch->F;
  st.FS = scratch->FS;
  st.MSX = scratch->MSX;
  if (whole(st.P[kPIdentify]) % 1000 == 2) st.P[kPIdentify] = 0;
  st.TT[kTTLoadPhase] = 0;
  con::printAt(29, upper ? 11 : 18, blanks(24));
}

bool alignmentBarred(int a, int r) {
  switch (a) {
    case kGood: return r == kRestrictNeutral || r == kRestrictEvil || r == kRestrictEvilNeutral;
    case kNeutral: return r == kRestrictGood || r == kRestrictEvil || r == kRestrictGoodEvil;
    case kEvil: return r == kRestrictGood || r == kRestrictNeutral || r == kRestrictGoodNeutral;
    default: return false;
  }
}

bool loadFloor(State& st, LoadFrom from) {
  FLREAD(st, from);
  const int r = whole(st.FS[kFSAlignment]);
  if (r == kRestrictNone) return true;
  for (int i = 1; i <= partySize(st); ++i) {
    if (alignmentBarred(digit(st.C[memberRow(st, i)][kCType], 2), r)) {
      KIKAN(st);
      return false;
    }
  }
  return true;
}

bool destinationValid(const State& st, int floor, int x, int y) {
  return floor >= 1 && floor <= whole(st.S[kSFloors]) && x >= 0 && x < scenario::kMapSize &&
         y >= 0 && y < scenario::kMapSize;
}

}  // namespace player::dungeon
