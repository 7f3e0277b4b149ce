// Helpers the player's own code shares: the number forms and digit fields of scenario/
// under short names, safe name look-ups, and pieces of the party panel rows.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

#include "player/state.h"
#include "scenario/basic.h"
#include "scenario/digits.h"

namespace player {

using scenario::cutText;
using scenario::digit;
using scenario::fieldText;
using scenario::numberField;
using scenario::numberText;
using scenario::pair;
using scenario::roundHalfEven;
using scenario::setPair;
using scenario::VAL;

inline std::string blanks(int n) { return std::string(static_cast<size_t>(std::max(n, 0)), ' '); }

// A stored whole number as an int (the tables hold whole numbers in reals): INT of
// the value, kept inside the integer's range.
using scenario::whole;
using scenario::whole64;

// The roster row handed to a routine in TT(1), kept inside the roster.
inline int argumentRow(const State& st) {
  return std::clamp(whole(st.TT[kTTRow]), 0, scenario::kRoster - 1);
}

// The party size P(0), read as a count of party slots (0 to 8).
inline int partySize(const State& st) { return std::clamp(whole(st.P[kPSize]), 0, kPartySlots); }
// Removes party slot s (1 to P(0)): the members behind move up with their rows of the
// party combat values, the freed last row and slot become 0 and P(0) falls by one.
void removePartySlot(State& st, int slot);
// A roster row waiting in town: normal, in town and in none of the member slots.
bool waitingInTown(const State& st, int r);

// Item slots per character S(37), as a count of slots C(c,14..23).
inline int itemSlots(const State& st) { return std::clamp(whole(st.S[37]), 0, 10); }
// The item number of a slot code (code MOD 1000), 0 for anything that names no item.
inline int slotItem(double code) {
  const int i = whole(code) % 1000;
  return (i < 0 || i >= scenario::kItems) ? 0 : i;
}
// Whether a slot code shows its item's true name: once identified (above 9999), or
// always when unidentified names are not in use (S(54) = 1).
inline bool showsTrueName(const State& st, double code) {
  return code > 9999 || whole(st.S[54]) == 1;
}

// The whole number an answer begins with (INT(VAL(answer))); a number too large to be
// read at all counts as out of every range (+infinity), never as an error.
double answerValue(std::string_view answer);

std::string alignmentLetter(const State& st, int c);
std::string className(const State& st, int c);
// Prints the name, alignment letter and class of party slot `slot` on `row`.
void printPanelName(const State& st, int slot, int row);
// Prints the armour class, "HP /" and the maximum HP of party slot `slot` on `row`.
void printPanelFigures(const State& st, int slot, int row);

}  // namespace player
