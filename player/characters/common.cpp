/*
 * Reads and writes the decimal fields packed into roster rows and class records, and carries the
 * small screen and key helpers that creation, equipping and the sheet share. classOpen joins the
 * reads: class in use, then ability minimums, then alignment. Nothing is cached, so a call sees
 * the State as it stands at that moment.
 */
#include "player/characters/common.h"

#include <algorithm>

#include "console/console.h"
#include "player/routines.h"
#include "player/town/facility.h"

namespace player::chars {

int ability(const State& st, int c, int a) {
  // A stored 1712 gives 17 for ability 0 and 12 for ability 1.
  const double e = st.C[c][kCAbilities + a / 2];
  return a % 2 == 0 ? pair(e, 2) : pair(e, 0);
}

void setAbility(State& st, int c, int a, int v) {
  setPair(st.C[c][kCAbilities + a / 2], a % 2 == 0 ? 2 : 0, std::clamp(v, 0, 99));
}

bool abilityUsed(const State& st, int a) { return whole(st.S[4 + a]) != 0; }

bool classUsed(const State& st, int k) { return digit(st.L[k][0], 0) != 0; }

bool classSkill(const State& st, int k, int place) { return digit(st.L[k][0], place) != 0; }

int classOf(const State& st, int c) {
  const int k = whole(st.C[c][kCType]) % 100;
  return (k < 0 || k >= scenario::kClasses) ? 0 : k;
}

bool classOpen(const State& st, int c, int k) {
  if (k < 0 || k >= scenario::kClasses || !classUsed(st, k)) return false;
  for (int a = 0; a < 8; ++a)
    if (abilityUsed(st, a) && st.L[k][a + 1] > ability(st, c, a)) return false;
  if (whole(st.S[3]) != 0) {
    const int g = digit(st.C[c][kCType], 2);
    // Alignments 1 to 3 look up L(k,9) to L(k,11), where 1 refuses; any other digit is let
    // through.
    if (g >= 1 && g <= 3 && whole(st.L[k][8 + g]) == 1) return false;
  }
  return true;
}

int readDigitKey(State& st) { return town::readKeyValue(st); }

std::string askLine(State& st, int col, int row, std::string_view prompt) {
  // Taken as typed, as every facility question is: a comma is part of the answer.
  town::LineQuestion question(col, row, prompt);
  return question.ask(st);
}

int answerNumber(std::string_view answer) {
  // Clamped before the cast, since converting a double beyond int's range is undefined.
  return static_cast<int>(std::clamp(answerValue(answer), -1.0, 1000.0));
}

void blankRows(int from, int to, int n, int col) {
  for (int r = from; r <= to; ++r) con::printAt(col, r, blanks(n));
}

int partySlotOf(const State& st, int c) {
  for (int j = 1; j <= partySize(st); ++j)
    if (whole(st.P[j]) == c + 1) return j;
  return 0;
}

void pauseSecondOrKey(State& st) {
  if (whole(st.TT[kTTPause]) == kPauseKey) {
    TMWAIT(st);
  } else {
    con::sleep10(100);
  }
}

}  // namespace player::chars
