// Small readings the fight's steps share: checked look-ups into the scenario tables,
// dice, the message area and the group names.
#pragma once

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>

#include "console/console.h"
#include "player/combat/fight.h"
#include "player/detail.h"
#include "player/routines.h"

namespace player::combat {

using scenario::setDigit;

// A monster number that names a row of the monster table; anything else names none.
inline bool validMonster(double t) { return t >= 0 && t < scenario::kMonsters; }
inline bool validItem(double i) { return i >= 0 && i < scenario::kItems; }
inline bool validSpell(double k) { return k >= 1 && k < scenario::kSpells; }

// The item number a field of the party combat values names, 0 (no item) when it names
// none.
inline int itemAt(double v) { return validItem(v) ? whole(v) : 0; }

// The class of roster row c, kept inside the class table.
inline int classOf(const State& st, int c) {
  const int k = whole(st.C[c][kCType]) % 100;
  return (k >= 0 && k < scenario::kClasses) ? k : 0;
}
inline int levelOf(const State& st, int c) { return whole(st.C[c][kCFloorLevel]) % 1000; }
inline int alignmentOf(const State& st, int c) { return digit(st.C[c][kCType], 2); }
inline int statusOf(const State& st, int c) { return whole(st.C[c][kCStatus]); }

// One die of n sides: INT(RND x sides + 1); a die of 0 sides gives 1.
inline int64_t die(int sides) { return static_cast<int64_t>(con::rnd() * sides + 1); }
inline int64_t dice(int count, int sides) {
  int64_t sum = 0;
  for (int i = 0; i < count; ++i) sum += die(sides);
  return sum;
}

// Whether an alignment restriction code excludes a member of this alignment digit.
bool restrictionExcludes(int alignment, int restriction);
// Whether item i carries the protection flag against monster type t (0-14).
bool protectsAgainst(const State& st, int item, int type);

// The shown name of group g: MX(MS(g), ML(g)).
std::string groupName(const Fight& f, int g);
// The monster number of group g (a checked MS(g)); -1 when the slot names none.
inline int groupMonster(const Fight& f, int g) {
  return (g >= 0 && g < kGroups && validMonster(f.MS[g])) ? whole(f.MS[g]) : -1;
}

// Rows 7 to 15 of the message area, 56 blanks from column 12.
void clearMessageArea();
// Rows first..last, n blanks from column col.
void blankRows(int col, int first, int last, int n);

// A sum kept inside a 32-bit counter; a counter capped at cap.
inline int32_t addCapped32(int32_t v, int64_t add) {
  const int64_t r = static_cast<int64_t>(v) + add;
  return static_cast<int32_t>(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}
inline int32_t addToCounter(int32_t v, int64_t add) {
  const int64_t r = static_cast<int64_t>(v) + add;
  return static_cast<int32_t>(std::clamp<int64_t>(r, std::numeric_limits<int32_t>::min(), kCounterCap));
}

// The command entry's target of a fight, dispel, spell or item against a monster group
// (fight.cpp): A(p-1,1) = group x 10 + the group's next monster.
void monsterGroupTarget(Fight& f, int p);

// The spell and item commands of the command entry and the party's spell, item and
// dispel turns (party_magic.cpp). A command answers false when the member backed out to
// the command menu.
bool spellCommand(Fight& f, int p);
bool itemCommand(Fight& f, int p);
void spellTargetSteps(Fight& f, int p, int spell);
// A turn that ends the fight (a spell or an item moved the party or sent it to town)
// answers true.
bool partyCastSpell(Fight& f, int s);
bool partyUseItem(Fight& f, int s);
void partyDispel(Fight& f, int s);

// The monsters' turns other than the attack (monster_actions.cpp).
void castMonsterSpell(Fight& f, int g, int m);
void breatheOnParty(Fight& f, int g, int m);
void callForHelp(Fight& f, int g, int m);
void monsterFlight(Fight& f, int g, int m);
void monsterStare(Fight& f, int g, int m);
void wakingTest(Fight& f, int g, int m);
// Draws the picture of group f.pictureGroup in its corner, or the missing-picture
// notice when the file cannot be read.
void showMonsterPicture(Fight& f);
// A new monster's hit points from the dice of monster t's record, never below 1
// (fight.cpp).
int64_t rollMonsterHitPoints(const State& st, int t);
// Writes one monster's spell slots from the list's level digit (fight.cpp).
void setMonsterSpellSlots(Fight& f, int g, int m, int e, int v);

// Steps of the round (round.cpp) and the ends of the fight.
Step turnOrder(Fight& f);
Step roundEnd(Fight& f);
Step victory(Fight& f);
Step aftermath(Fight& f);
Step roomClearing(Fight& f);
Step closeFight(Fight& f);

}  // namespace player::combat
