// A roster carried from one definition to another follows the items and spells as the
// editor's own changes move them.
#include "scenario/renumber.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "scenario/codes.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/saved.h"

namespace {

using namespace scenario;
using namespace scenario::codes;

// Items 2-60 named I2..I60 with records of their own, the rest empty; every one of the
// first three characters carries items 2, 5, 9, 10, 59 and 60, the first worn.
std::unique_ptr<Tables> named() {
  auto t = std::make_unique<Tables>();
  fillDefaultTables(*t);
  for (int i = 2; i <= 60; ++i) {
    t->IX[size_t(i)] = {"I" + std::to_string(i), "?"};
    t->I[size_t(i)][0] = float(i);
    t->B[size_t(i)] = float(i % 7);
  }
  for (int c = 0; c < 3; ++c) {
    t->C[size_t(c)][kCStatus] = 1;
    const int held[] = {11002, 10005, 10009, 10, 10059, 10060};
    for (int j = 0; j < 6; ++j) t->C[size_t(c)][size_t(kCItems + j)] = float(held[j]);
  }
  setCharacterCheckValues(*t);  // as a roster read from its file holds them
  return t;
}

void deleteItem(Tables& t, int n) {
  for (int i = n; i < 120; ++i) t.I[size_t(i)] = t.I[size_t(i + 1)], t.IX[size_t(i)] = t.IX[size_t(i + 1)], t.BO[size_t(i)] = t.BO[size_t(i + 1)];
  t.I[120] = kDefaultItemRecord;
  t.IX[120] = {"", ""};
  t.BO[120] = 0;
}
void insertItem(Tables& t, int n) {
  for (int i = 120; i > n; --i) t.I[size_t(i)] = t.I[size_t(i - 1)], t.IX[size_t(i)] = t.IX[size_t(i - 1)], t.BO[size_t(i)] = t.BO[size_t(i - 1)];
  t.I[size_t(n)] = kDefaultItemRecord;
  t.IX[size_t(n)] = {"", ""};
  t.BO[size_t(n)] = 0;
}

// The same roster carried over a deletion or an insertion as the editor's own
// renumbering carries it, wherever the record is.
TEST(RosterCarry, ADeletionOrInsertionCarriesTheRosterAsTheEditorsRenumbering) {
  for (const bool deleting : {true, false})
    for (const int n : {2, 5, 9, 10, 30, 59, 60, 61, 119, 120}) {
      SCOPED_TRACE((deleting ? "deleted " : "inserted at ") + std::to_string(n));
      auto before = named();
      auto after = std::make_unique<Tables>(*before);
      if (deleting) deleteItem(*after, n);
      else insertItem(*after, n);
      auto editors = std::make_unique<Tables>(*before);
      renumberRosterItems(*editors, n, deleting, 8);
      setCharacterCheckValues(*editors);
      const Roster carried = carryRoster(rosterOf(*before), rosterBasisOf(*before), rosterBasisOf(*after));
      EXPECT_TRUE(carried.C == editors->C);
      EXPECT_TRUE(carried.B == editors->B);
    }
}

// Where each held item goes for other changes of the records.
TEST(RosterCarry, ItemsAreFoundByRecordByNameOrInTheirPlace) {
  struct Case {
    const char* name;
    std::function<void(Tables&)> change;
    std::vector<ItemMove> moves;  // of items 5, 9 and 10
  };
  const Case cases[] = {
      {"nothing", [](Tables&) {}, {{5}, {9}, {10}}},
      {"item 9's price changed, its name kept", [](Tables& t) { t.I[9][3] = 777; }, {{5}, {9}, {10}}},
      {"item 9 renamed and changed where it stands", [](Tables& t) {
         t.IX[9][0] = "NEW";
         t.I[9][3] = 777;
       }, {{5}, {9, false, true}, {10}}},
      {"item 9 copied over 10", [](Tables& t) {
         t.I[10] = t.I[9];
         t.IX[10] = t.IX[9];
       }, {{5}, {9}, {10, true, true}}},
      {"item 5 deleted and item 9 changed", [](Tables& t) {
         deleteItem(t, 5);
         t.I[8][3] = 777;
       }, {{0}, {8}, {9}}},
      {"items 9 and 10 swapped by copies", [](Tables& t) {
         std::swap(t.I[9], t.I[10]);
         std::swap(t.IX[9], t.IX[10]);
       }, {{5}, {10}, {9}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto before = named();
    auto after = std::make_unique<Tables>(*before);
    c.change(*after);
    const ItemMoves m = itemMovesBetween(rosterBasisOf(*before), rosterBasisOf(*after));
    const int items[] = {5, 9, 10};
    for (size_t k = 0; k < 3; ++k) {
      EXPECT_EQ(m[size_t(items[k])].to, c.moves[k].to) << items[k];
      EXPECT_EQ(m[size_t(items[k])].unworn, c.moves[k].unworn) << items[k];
      EXPECT_EQ(m[size_t(items[k])].replaced, c.moves[k].replaced) << items[k];
    }
  }
}

// A new initial stock is the shop's stock again, as the editor sets it; a stock
// elsewhere follows its item.
TEST(RosterCarry, TheStockFollowsItsItemAndANewInitialStock) {
  auto before = named();
  auto after = std::make_unique<Tables>(*before);
  deleteItem(*after, 5);
  after->BO[8] = 40;  // item 9, now 8
  const Roster carried = carryRoster(rosterOf(*before), rosterBasisOf(*before), rosterBasisOf(*after));
  EXPECT_EQ(carried.B[8], 40);
  EXPECT_EQ(carried.B[9], before->B[10]);
  EXPECT_EQ(carried.B[4], before->B[4]);
  EXPECT_EQ(carried.B[120], 0);
}

// Spells: moved within their list, changed in place, and a name found elsewhere.
TEST(RosterCarry, KnownSpellsFollowTheirSpells) {
  auto before = std::make_unique<Tables>();
  fillDefaultTables(*before);
  for (int sp = 1; sp <= 80; ++sp) before->WX[size_t(sp)] = sp % 2 ? "S" + std::to_string(sp) : "";
  auto after = std::make_unique<Tables>(*before);
  // Spell 3 moved to 7 (4-7 move up a place), spell 41 changed in place, spell 43
  // changed and moved to 45.
  const auto W = before->W;
  const auto WX = before->WX;
  for (int sp = 3; sp < 7; ++sp) after->W[size_t(sp)] = W[size_t(sp + 1)], after->WX[size_t(sp)] = WX[size_t(sp + 1)];
  after->W[7] = W[3], after->WX[7] = WX[3];
  after->W[41][0] = 1991;
  after->WX[45] = WX[43], after->W[45][0] = 1500;
  after->WX[43] = WX[45], after->W[43] = W[45];
  const std::array<int, kSpells> where = spellMovesBetween(rosterBasisOf(*before), rosterBasisOf(*after));
  EXPECT_EQ(where[3], 7);
  EXPECT_EQ(where[5], 4);
  EXPECT_EQ(where[7], 6);
  EXPECT_EQ(where[41], 41);
  EXPECT_EQ(where[43], 45);
  EXPECT_EQ(where[45], 43);
  EXPECT_EQ(where[80], 80);
}

// Alignments switched on make the characters neutral, spell points from use counts
// weigh the uses; the other way round changes nothing, as in the editor.
TEST(RosterCarry, SettingsTheEditorCarriesIntoTheRoster) {
  auto before = named();
  before->S[kSAlignments] = 0;
  before->C[0][kCType] = 100;
  before->ZC[0][kZCDivineMax] = 123;
  before->ZC[0][kZCDivineNow] = 23;
  auto after = std::make_unique<Tables>(*before);
  after->S[kSAlignments] = 1;
  after->S[kSSpellUse] = 2;
  const Roster there = carryRoster(rosterOf(*before), rosterBasisOf(*before), rosterBasisOf(*after));
  EXPECT_EQ(there.C[0][kCType], 200);
  EXPECT_EQ(there.ZC[0][kZCDivineMax], 10);
  EXPECT_EQ(there.ZC[0][kZCDivineNow], 7);
  const Roster back = carryRoster(there, rosterBasisOf(*after), rosterBasisOf(*before));
  EXPECT_EQ(back.C[0][kCType], 200);
  EXPECT_EQ(back.ZC[0][kZCDivineMax], 10);
}

}  // namespace
