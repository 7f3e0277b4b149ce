// The defaults of a new scenario, as data. Each table below is one row (or the whole
// table) exactly as it is stored; fillDefaultTables copies them into place.
#include "scenario/defaults.h"

#include <algorithm>

#include "scenario/codes.h"

namespace scenario {

namespace {

// Scenario title (set later by the author), the five town facilities, the seven item
// kinds (weapon, armour, helmet, shield, gauntlets, worn accessory, carried item).
const std::array<const char*, 13> kLabels = {
    "",                                                 // SN(0) title
    "居酒屋", "商店", "宿屋", "神殿", "宮殿",           // SN(1..5)
    "武器", "鎧", "兜", "楯", "小手", "装身具", "持ち物",  // SN(6..12)
};

// The true and unidentified name of item 1, the default successor of every item.
const char* const kBrokenItemName = "Broken Item";

// L(c,0) = fighting × 10000 + divine × 1000 + magic × 100 + thief × 10 + in use.
// The fifteen non-empty skill combinations; only the four single-skill classes are in use.
constexpr std::array<float, kClasses> kClassSkills = {
    10001, 1001, 101, 11,                     // one skill each, in use
    11000, 10100, 10010, 1100, 1010, 110,     // two skills
    11100, 11010, 10110, 1110,                // three skills
    11110,                                    // all four
};

// L(c,1..17), the same for every class: ability minimums 1, no alignment refused,
// 1000 experience for level 2, no spell learning levels, HP dice 101.
constexpr std::array<float, kClassFields> kClassRow = {
    0,                       // L(c,0): from kClassSkills
    1, 1, 1, 1, 1, 1, 1, 1,  // L(c,1..8) lowest ability values
    0, 0, 0,                 // L(c,9..11) alignments refused
    1000,                    // L(c,12) experience for level 2
    0, 0, 0, 0,              // L(c,13..16) spell learning levels
    101,                     // L(c,17) HP dice
};
constexpr double kGrowthFactor = 2;

// G(r,0..10), the same for every race: not in use, abilities 0, no night vision,
// lifespan 80 years.
constexpr std::array<float, kRaceFields> kRaceRow = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 80};

// S(0..73). S(0) is the masking key, drawn when the file is saved.
constexpr std::array<float, kSettings> kSettingsTable = {
    /* S(0..9)   */ 0, 10, 1, 1, 1, 1, 1, 1, 1, 1,
    /* S(10..19) */ 1, 1, 0, 20, 20, 0, 10, 30, 50, 100,
    /* S(20..29) */ 0, 50, 100, 200, 300, 0, 0, 0, 15, 0,
    /* S(30..39) */ 8, 4, 0, 120, 0, 0, 0, 8, 1, 1,
    /* S(40..49) */ 0, 2, 3, 5, 9, 9, 40, 5555, 5555, 5555,
    /* S(50..59) */ 5555, 30, 100, 0, 0, 0, 1, 1, 15, 100,
    /* S(60..69) */ 0, 2, 12060, 1, 10, 10, 0, 50, 0, 507,
    /* S(70..73) */ 1005, 0, 0, 10,
};

// E(f,0..6) for every floor: up to 4 groups; monster 1 only for all three kinds.
constexpr std::array<float, 7> kEncounterRow = {4, 0, 0, 0, 0, 0, 0};

// T(t,0..1) for every chest trap: not adopted, level 1.
constexpr std::array<float, 2> kTrapRow = {0, 1};

// W(s,0..5) for every spell row, row 0 included: learning rate 100, not in use;
// cost 1, common school, level 1; no effect chosen.
constexpr std::array<float, 6> kSpellRow = {1000, 1001, 0, 0, 0, 0};

// Q(r,0..11) for every treasure rank: no gold; item chance 0 over a range of 1 from
// item 2; a chest may have no trap; no trap possible.
constexpr std::array<float, 12> kTreasureRow = {0, 0, 0, 0, 0, 0, 0, 1, 201, 0, 0, 0};

// C(c,0..39) of an empty roster row: status 0 (empty), age 15 years (C(c,6) = -32000).
constexpr std::array<float, kCharFields> kRosterRow = [] {
  std::array<float, kCharFields> row{};
  row[kCAge] = -32000;
  return row;
}();

}  // namespace

const std::array<float, 16> kDefaultItemRecord = {
    5008,     // I(i,0): kind 8 (not set), no alignment restriction, AC change +0, not cursed
    0, 0, 0,  // I(i,1..3): every class may use it
    0,        // I(i,4): 0 dice of 0 sides
    50,       // I(i,5): HP change per step +0, damage bonus 0, short range
    5050,     // I(i,6): ability change none, attacks +0
    0, 0, 0, 0,  // I(i,7..10): no resistances, no monster-type flags
    0, 0,     // I(i,11..12): no spell, no miracle
    100,      // I(i,13): weight 0, becomes item 1 when it breaks
    0, 0,     // I(i,14..15): price 0
};

const std::array<float, 20> kDefaultMonsterRecord = {
    -29999,  // M(m,0): experience - 30000, so 1 point
    101,     // M(m,1): attack 1 dice sides 1, 1 attack, type 0
    101,     // M(m,2): attack 1 one die, level 1
    8000,    // M(m,3): attack 1 bonus 0, AC 10 (stored + 70), normal size
    100,     // M(m,4): HP bonus 1
    100,     // M(m,5): HP dice sides 1
    100,     // M(m,6): one HP die
    100,     // M(m,7): group-size dice sides 1
    100,     // M(m,8): one group-size die
    0, 0, 0,  // M(m,9..11): no breath, drain, recovery or resistances
    1100,    // M(m,12): one agility die of 1 side; does not flee
    0,       // M(m,13): agility bonus 0
    0,       // M(m,14): treasure rank 1 as a wanderer; negotiation possible
    1500,    // M(m,15): treasure rank 16 as a room guardian; the party may flee
    0, 0, 0,  // M(m,16..18): spell evasion 0 %; companion monster 1 at 0 %
    0,       // M(m,19): no pictures
};

void fillDefaultTables(Tables& t) {
  // Labels and names: every name empty except the two names of item 1.
  for (size_t i = 0; i < t.SN.size(); ++i) t.SN[i] = kLabels[i];
  t.WX.fill({});
  t.GX.fill({});
  t.LX.fill({});
  t.TX.fill({});
  for (auto& names : t.IX) names.fill({});
  for (auto& names : t.MX) names.fill({});
  t.IX[1][0] = kBrokenItemName;
  t.IX[1][1] = kBrokenItemName;

  for (int c = 0; c < kClasses; ++c) {
    t.L[c] = kClassRow;
    t.L[c][0] = kClassSkills[c];
    t.ZL[c] = kGrowthFactor;
  }
  t.G.fill(kRaceRow);

  t.S = kSettingsTable;
  t.E.fill(kEncounterRow);
  t.T.fill(kTrapRow);
  t.W.fill(kSpellRow);
  t.Q.fill(kTreasureRow);

  // Floor restrictions: no teleport ban, no alignment restriction; the empty floor
  // files written with the new scenario carry the same zeros.
  for (auto& row : t.TL) row.fill(0);

  t.I.fill(kDefaultItemRecord);
  t.I[0][0] = kEmptySlotItemKind;
  t.M.fill(kDefaultMonsterRecord);

  // Roster: every row empty, no party, nothing visited, nothing in stock.
  t.CX.fill({});
  t.C.fill(kRosterRow);
  for (auto& row : t.ZC) row.fill(0);
  for (auto& plane : t.D)
    for (auto& col : plane) col.fill(0);
  t.P.fill(0);
  t.BO.fill(0);  // BO(0) = 0: the dungeon map key stays unavailable
  t.B.fill(0);   // B(0) = 0: message pause setting "no pause"
}

}  // namespace scenario
