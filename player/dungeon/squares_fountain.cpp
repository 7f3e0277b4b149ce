// The fountain: one member steps in and the square's effect (1-14) happens to him.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"
#include "scenario/tables.h"

namespace player::dungeon {

namespace {

enum Effect : int {
  kClass = 9, kAge = 10, kAlignment = 11, kHitPoints = 12, kSpellPoints = 13, kStatus = 14,
};

// A fall never takes an ability below this; a rise never past the pair's room.
constexpr int kLowestAbility = 1, kHighestAbility = 99;
// A random class is drawn at most this often before the first class in use is taken.
constexpr int kClassDraws = 1000;

// +1, -1, or 0 for a mode that names no direction.
int direction(int mode) {
  switch (mode) {
    case 1: return 1;
    case 2: return -1;
    case 3: return static_cast<int>(con::rnd() * 2) == 0 ? 1 : -1;
    default: return 0;
  }
}

bool classInUse(const State& st, int k) {
  // The range test comes before the table read, so -1 or an unchecked number from the floor data
  // may be passed in.
  return k >= 0 && k < scenario::kClasses && whole(st.L[k][0]) % 10 != 0;
}

// Raises or lowers ability e (1 to 8) of roster row c; direction 0 leaves it as it was. The
// ceiling m is the plain setting when races are off or it is below 40. Otherwise the setting
// shifts the race's own figure: setting 60, race 12 and sex modifier 1 give 12 + 1 + 60 - 50 = 23.
void changeAbility(State& st, int c, int e, int amount, int dir) {
  int m = whole(st.S[kSSpecialMax]);
  if (whole(st.S[kSNoRaces]) != 1 && m >= 40) {
    // SEI takes no row argument, so the row is put in the shared table before the call.
    st.TT[kTTRow] = static_cast<float>(c);
    if (whole(st.S[kSSexes]) == 0) {
      for (int k = 0; k < 8; ++k) st.TT[kTTSexMod + k] = 0;
    } else {
      SEI(st);
    }
    const int race = std::clamp(digit(st.C[c][kCType], 3), 0, scenario::kRaces - 1);
    m = whole(st.G[race][e]) + whole(st.TT[e + 1]) + m - 50;
  }
  // Two abilities share one element, the odd-numbered one in the upper pair: e = 3 is element 1,
  // place 2, and e = 4 is element 1, place 0.
  float& element = st.C[c][kCAbilities + (e - 1) / 2];
  const int place = e % 2 == 1 ? 2 : 0;
  const int v = pair(element, place);
  int to = v;
  if (dir > 0) to = std::min(v + amount, m);
  // With v = 5 and amount 8 the fall stops at 1. The outer min keeps an ability already at 0 from
  // being lifted to 1 by a fall.
  if (dir < 0) to = std::min(v, std::max(v - amount, kLowestAbility));
  // The pair holds 0 to 99; the partner ability and the digits above stay.
  setPair(element, place, std::clamp(to, 0, kHighestAbility));
}

void changeClass(State& st, int c, long modeElement, int fixed) {
  int k = fixed;
  // From 200 up the class is drawn at random and `fixed` is ignored. Draws that hit an unused
  // class are repeated; if no class is in use, k stays -1 and the member keeps his class.
  if (modeElement >= 200) {
    k = -1;
    for (int i = 0; i < kClassDraws && k < 0; ++i) {
      const int d = static_cast<int>(con::rnd() * 15);
      if (classInUse(st, d)) k = d;
    }
    for (int d = 0; d < scenario::kClasses && k < 0; ++d)
      if (classInUse(st, d)) k = d;
  }
  if (!classInUse(st, k)) return;
  setPair(st.C[c][kCType], 0, k);
}

float statusOf(int choice) {
  switch (choice) {
    case 1: return kStatusNormal;
    case 2: return kStatusParalysed + 1;
    case 3: return kStatusPoisoned + 1;
    case 4: return kStatusStoned;
    case 5: return kStatusDead;
    default: return kStatusSpirit;
  }
}

}  // namespace

// `c` is a roster row, not a place in the party. `mode` is the square's parameter, while
// `modeElement` is the whole element it came from, which only the class change reads.
void fountainEffect(State& st, int c, int effect, int amount, int mode, long modeElement,
                    int result) {
  auto& rec = st.C[c];
  if (effect >= 1 && effect <= 8) {
    changeAbility(st, c, effect, amount, direction(mode));
    return;
  }
  switch (effect) {
    case kClass:
      changeClass(st, c, modeElement, result);
      break;
    case kAge:
      // Age is counted in days: amount 2 with mode 2 takes off 730. A mode without a direction
      // adds 0.
      rec[kCAge] += static_cast<float>(amount * 365 * direction(mode));
      break;
    case kAlignment: {
      // Mode 1 takes the square's own result; other modes draw 1 to 3. A result outside that range
      // changes nothing.
      const int al = mode == 1 ? result : static_cast<int>(con::rnd() * 3) + 1;
      if (al >= 1 && al <= 3) scenario::setDigit(rec[kCType], 2, al);
      break;
    }
    case kHitPoints:
      rec[kCHp] = rec[kCMaxHp];
      break;
    case kSpellPoints:
      st.ZC[c][kZCDivineNow] = st.ZC[c][kZCDivineMax];
      st.ZC[c][kZCMagicNow] = st.ZC[c][kZCMagicMax];
      break;
    case kStatus: {
      const int s = mode == 1 ? result : static_cast<int>(con::rnd() * 6) + 1;
      if (s >= 1 && s <= 6) rec[kCStatus] = statusOf(s);
      break;
    }
    default:
      break;  // a square whose data names no effect does nothing
  }
}

Step fountainSquare(Walk& w) {
  State& st = w.st;
  showPartyForChoice(st);
  con::color(6);
  con::printAt(34, 8, "泉があります");
  con::printAt(34, 12, "0  -" + numberText(partySize(st)) + "    0 で戻る");
  const int n = askNumberIn(28, 10, "だれが入りますか ?  ", 0, partySize(st));
  con::printAt(34, 8, blanks(20));
  con::printAt(28, 10, blanks(26));
  con::printAt(34, 12, blanks(26));
  blankMemberNumbers(st);
  if (n == 0) {
    con::box(200, 135, 440, 242, 0);
    redrawView(st);
    return Step::WalkLoop;
  }
  const int c = memberRow(st, n);
  st.TT[kTTRow] = static_cast<float>(c);
  con::printAt(28, 10, st.CX[c] + " に何かが起こった");
  TMWAIT(st);
  clearMessageBox(st);
  const auto& sq = st.F[w.x][w.y];
  const long mode = squareParam(w, kPlaneSouth);
  // The planes hold effect, amount, mode and result in the order square, west, south, room. Each
  // is capped at 99 while still a long, so a huge value cannot wrap into a valid one when
  // narrowed; effect 99 does nothing.
  fountainEffect(st, c, static_cast<int>(std::min(squareParam(w, kPlaneSquare), 99L)),
                 static_cast<int>(std::min(squareParam(w, kPlaneWest), 99L)),
                 static_cast<int>(std::min(mode, 99L)), whole(sq[kPlaneSouth]),
                 static_cast<int>(std::min(squareParam(w, kPlaneRoom), 99L)));
  con::cls();
  // The effect may have felled the last member able to act, so the party is checked only after it.
  return unlessWipedOut(w, Step::ClearAndArrive);
}

}  // namespace player::dungeon
