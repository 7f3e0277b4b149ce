// The floor traps: the pit and the cave-in wound, the poison pool and mist poison.
#include <algorithm>
#include <cmath>
#include <string>

#include "console/console.h"
#include "player/detail.h"
#include "player/dungeon/squares.h"
#include "player/dungeon/view.h"
#include "player/routines.h"

namespace player::dungeon {

namespace {

const char* trapText(int code) {
  switch (code) {
    case kSquarePit: return "落とし穴だ !";
    case kSquareCaveIn: return "  落盤だ !";
    case kSquarePoisonPool: return " 毒の池だ !";
    default: return " 毒の霧だ !";
  }
}

}  // namespace

Step trapSquare(Walk& w) {
  State& st = w.st;
  drawMessageBox();
  con::color(6);
  con::printAt(34, 9, trapText(w.code));
  con::printAt(34, 12, "Hit Any Key");
  con::waitKey();
  const bool poison = w.code > kSquareCaveIn;
  const int size = partySize(st);
  const double scale = st.TT[kTTAbilityMax] * 3.0;
  for (int s = 1; s <= size; ++s) {
    const int r = memberRow(st, s);
    auto& rec = st.C[r];
    // One draw per member: agility and luck above it halve the damage, and not
    // below it spare the member the poison.
    const double a = static_cast<double>(st.A[s - 1][kAAbility + 4]) + st.A[s - 1][kAAbility + 6];
    const double roll = con::rnd() * scale;
    if (poison) {
      if (a < roll && rec[kCStatus] < kStatusStoned) {
        rec[kCStatus] = static_cast<float>(kStatusPoisoned + whole(rec[kCStatus]) % 1000);
      }
      continue;
    }
    const int percent = whole(st.S[kSPitDamage]) % 1000;
    long d = static_cast<long>(std::floor(static_cast<double>(whole(rec[kCMaxHp])) * percent / 100.0));
    if (a > roll) d /= 2;
    if (d < 1) d = 1;
    const long hp = whole(rec[kCHp]);
    if (d > hp) d = hp;  // never below 0: a member at 0 or below ends at 0
    rec[kCHp] = static_cast<float>(hp - d);
    con::printAt(55, 15 + s, fieldText(rec[kCHp], 4));
    if (rec[kCHp] < 1 && rec[kCStatus] < kStatusDead) {
      rec[kCStatus] = kStatusDead;
      con::printAt(26, 10, st.CX[r] + " は死んだ");
      TMWAIT(st);
      TMWAIT(st);
    }
    con::printAt(24, 10, blanks(40));
  }
  clearMessageBox(st);
  redrawView(st);
  return unlessWipedOut(w, Step::WalkLoop);
}

}  // namespace player::dungeon
