// What the training grounds and the character actions share inside this folder: the
// ability pairs, the open-class test, key and answer readings and blanking.
#pragma once

#include <string>
#include <string_view>

#include "player/detail.h"
#include "player/state.h"

namespace player::chars {

using scenario::setDigit;

// Ability a (0-7) as stored: the hundreds pair of C(c,10 + a/2) for an even a, the
// units pair for an odd one.
int ability(const State& st, int c, int a);
// Sets ability a to v kept within 0 to 99: the partner pair and the digits from the
// ten-thousands up (the once-only monster flag of C(c,10)) stay as they are.
void setAbility(State& st, int c, int a, int v);
bool abilityUsed(const State& st, int a);

// Class k is in use (units digit of L(k,0)).
bool classUsed(const State& st, int k);
// The skill digits of class k: fighting 4, divine 3, magic 2, thief 1.
bool classSkill(const State& st, int k, int place);
// The class of roster row c, kept within the class table.
int classOf(const State& st, int c);
// Class k is open to roster row c: in use, every ability in use at least the class's
// minimum and, with alignments, the alignment not refused.
bool classOpen(const State& st, int c, int k);

// Waits for one key; its digit, 0 for any other key. The key goes to st.key.
int readDigitKey(State& st);
// The prompt at (col, row) and one typed line after it.
std::string askLine(State& st, int col, int row, std::string_view prompt);
// The answer's whole number as an int within -1..1000 (an answer of any size is safe).
int answerNumber(std::string_view answer);

// Prints n blanks from column `col` on each of the rows from..to.
void blankRows(int from, int to, int n = 79, int col = 0);

// Whether roster row c stands in the party; its party slot (1 to P(0)) or 0.
int partySlotOf(const State& st, int c);

// Pauses 0.3 s (30 units), or a second, or the key pause when TT(22) is 10000.
void pauseSecondOrKey(State& st);

}  // namespace player::chars
