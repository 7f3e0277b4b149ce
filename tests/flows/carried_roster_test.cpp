// Whichever program writes the roster beside a definition the other program changed,
// the characters keep what they had: their items, the shop's stock, the spells they
// know, their alignment and spell capacity, each read here from the files by their
// own layout and named from the definition that stands beside the roster.
#include <array>
#include <map>
#include <utility>

#include "carried_scenario.h"
#include "editor_rules_decode.h"
#include "scenario/saved.h"
#include "player_flow.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

using namespace scenario::codes;

constexpr const char8_t* kQuestion = u8"他のプログラムがＳＡＶＥしました　上書きしますか ?";
const std::string kOpen = "2Z{enter}";
const std::string kDescent = "Z{enter}7";
std::string fee(int v) { return "1" "5" "2" "1" + std::to_string(v) + "{enter}" "0" "0" "0"; }

// The editor's changes, each from the edit menu back to it.
const std::string kItemDeleted = "4J{enter}5{enter}66{enter}2Y0{enter}";
const std::string kItemInserted = "4J{enter}5{enter}66{enter}3Y0{enter}";
const std::string kNineOverTen = "4J{enter}9{enter}66{enter}110{enter}0{enter}";
const std::string kAlignmentsOn = "1" "4" "2" "Y" "N" "0" "0";
const std::string kSpellPoints = "1" "1" "14{enter}" "2" "0{enter}" "0";
const std::string kThreeToSeven = "16" "1" "3{enter}" "9" "7{enter}" "0" "0{enter}" "0" "0";

using namespace carried;

class CarriedRoster : public two_programs::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    makeScenario(work);
  }
};

// Each change the editor carries into the roster, made and saved by one editor while
// the other program held the scenario open, then a roster written by that program:
// - the player's descent and its town save (after a change of its own, the message
//   pause): the game's roster stands beside the other editor's definition, numbered as
//   that editor numbers it;
// - a second editor's yes to writing over the other's definition (its inn fee changed):
//   its own roster, as it was, since the other editor only carried its change into the
//   roster; or, when a player saved a game beside the other's definition meanwhile, that
//   game numbered back against this editor's definition (the use counts it cannot make
//   from spell points refusing the save, as the rules editor refuses them).
TEST_F(CarriedRoster, EveryRoadWritesTheRosterNumberedForTheDefinitionBesideIt) {
  enum class Road { Descent, TownSave, EditorsOwn, EditorKeepsAGame };
  struct Change {
    const char* name;
    std::string keys;
    // What the other program's definition makes of the three, and what a game saved
    // beside it and numbered back against the original definition holds.
    std::array<Held, 3> there, back;
    std::multimap<std::string, int> stockThere, stockBack;
    bool refusedBack = false;
  };
  const Held aliceNeutral{{{"TEN", 11}}, {"THREE"}, 2, 123};
  const Held alicePoints{{{"TEN", 11}}, {"THREE"}, 1, 10};
  const Held aliceNine{{{"NINE", 10}}, {"THREE"}, 1, 123};
  const Held aliceUnworn{{{"TEN", 10}}, {"THREE"}, 1, 123};
  const Held carolNine{{{"NINE", 0}}, {}, 2, 0};
  const Change changes[] = {
      {"item 5 deleted", kItemDeleted, {kAlice, kBob, kCarol}, {kAlice, kBob, kCarol}, kStock, kStock},
      {"an item inserted at 5", kItemInserted, {kAlice, kBob, kCarol}, {kAlice, kBob, kCarol}, kStock, kStock},
      {"NINE copied over TEN", kNineOverTen, {aliceNine, kBob, carolNine}, {aliceUnworn, kBob, kCarol},
       {{"NINE", 3}, {"NINE", 4}}, kStock},
      {"alignments switched on", kAlignmentsOn, {aliceNeutral, kBob, kCarol}, {aliceNeutral, kBob, kCarol}, kStock,
       kStock},
      {"spell capacity in points", kSpellPoints, {alicePoints, kBob, kCarol}, {}, kStock, {}, true},
      {"spell 3 moved to 7", kThreeToSeven, {kAlice, kBob, kCarol}, {kAlice, kBob, kCarol}, kStock, kStock},
  };
  const std::pair<Road, const char*> roads[] = {{Road::Descent, "the player's descent"},
                                                {Road::TownSave, "the player's town save"},
                                                {Road::EditorsOwn, "an editor's yes, its own roster"},
                                                {Road::EditorKeepsAGame, "an editor's yes, a game kept"}};
  for (const Change& c : changes)
    for (const auto& [road, roadName] : roads) {
      SCOPED_TRACE(std::string(c.name) + ", " + roadName);
      makeScenario(work);
      const OnDisk before = read(work);
      ASSERT_EQ(before.held, (std::array<Held, 3>{kAlice, kBob, kCarol}));
      const auto change = [&] { otherEditor(kOpen + c.keys + "00"); };
      std::array<Held, 3> expected;
      std::multimap<std::string, int> stock;
      double feeAfter = before.fee, pauseAfter = before.pause;
      int floorAfter = 0, status = 0;
      bool refused = false;
      two_programs::Stopped run;
      switch (road) {
        case Road::Descent:
          run = player({"Z{enter}", "7"}, [&](size_t) { change(); });
          expected = c.there, stock = c.stockThere, floorAfter = 1, status = 3;
          break;
        case Road::TownSave:
          run = player({"Z{enter}", "15" "500{enter}" "0" "0"}, [&](size_t) { change(); });
          expected = c.there, stock = c.stockThere, pauseAfter = 500;
          break;
        case Road::EditorsOwn:
          run = editor({kOpen + fee(9), "0", "Y0"}, [&](size_t i) {
            if (i == 0) change();
          });
          expected = {kAlice, kBob, kCarol}, stock = kStock, feeAfter = 9;
          break;
        case Road::EditorKeepsAGame:
          run = editor({kOpen + fee(9), "{close}Y", "Y"}, [&](size_t i) {
            if (i != 0) return;
            change();
            otherPlayer(kDescent);
          });
          refused = c.refusedBack;
          expected = refused ? c.there : c.back, stock = refused ? c.stockThere : c.stockBack;
          feeAfter = refused ? before.fee : 9, floorAfter = 1, status = refused ? 3 : 0;
          break;
      }
      EXPECT_EQ(run.status, status);
      const bool editorRoad = road == Road::EditorsOwn || road == Road::EditorKeepsAGame;
      EXPECT_EQ(run.anyStopShows(kQuestion), editorRoad);
      EXPECT_EQ(run.anyStopShows(u8"キャラクターが存在しているときは回数制にはできません"), refused);
      const OnDisk after = read(work);
      for (size_t k = 0; k < 3; ++k) EXPECT_EQ(after.held[k], expected[k]) << "character " << k;
      EXPECT_EQ(after.stock, stock);
      EXPECT_EQ(after.fee, feeAfter);
      EXPECT_EQ(after.pause, pauseAfter);
      EXPECT_EQ(after.floor, floorAfter);
      // The files open in both programs as they stand.
      scenario::Tables t;
      EXPECT_EQ(reload("Z", t), scenario::Check::Ok);
    }
}

}  // namespace

namespace {

// The other editor's change carried nothing into the roster file (nobody knew the spells
// it moved, everybody was neutral already): the file stands as the player read it. The
// game then makes a priest who learns spell 3 THREE at once, with no alignment while
// alignments are not in use; its save names THREE and makes the character neutral beside
// the other editor's definition, as that editor's change did for the others.
TEST_F(CarriedRoster, WhatTheGameMadeAfterTheOtherSaveFollowsTheDefinitionToo) {
  struct Case {
    const char* name;
    std::string keys;
    int alignmentThere;
  };
  for (const Case& c :
       {Case{"spell 3 moved to 7", kThreeToSeven, 0}, Case{"alignments switched on", kAlignmentsOn, 2}}) {
    SCOPED_TRACE(c.name);
    makeScenario(work);
    {
      scenario::Tables t;
      ASSERT_EQ(reload("Z", t), scenario::Check::Ok);
      t.C[0][kCType] = 200;
      t.C[0][kCKnownSpells] = 0;
      t.C[1][kCKnownSpells + 1] = 0;
      t.W[3][0] = 1991;  // learned for certain, whatever the faith
      flow::saveScenario(work, t);
    }
    scenario::Tables before;
    ASSERT_EQ(reload("Z", before), scenario::Check::Ok);
    const auto p = player({"Z{enter}", "61" "CARL{enter}y{enter}2{enter}" "0" "0"}, [&](size_t) {
      otherEditor(kOpen + c.keys + "00");
      scenario::Tables t;
      ASSERT_EQ(reload("Z", t), scenario::Check::Ok);
      ASSERT_TRUE(scenario::rosterOf(t) == scenario::rosterOf(before)) << "the other editor changed the roster";
    });
    EXPECT_EQ(p.status, 0);
    const rules_decode::Definition d(work / "Z-S.DAT");
    const rules_decode::Roster r(work / "Z-C.DAT");
    ASSERT_EQ(r.CX(3), "CARL");
    std::vector<std::string> known;
    for (int sp = 1; sp <= 80; ++sp)
      if (int64_t(r.C(3, kCKnownSpells + (sp - 1) / 5)) / kTens[(sp - 1) % 5] % 10 != 0) known.push_back(d.WX(sp));
    EXPECT_EQ(known, std::vector<std::string>{"THREE"});
    EXPECT_EQ(int(int64_t(r.C(3, kCType)) / 100 % 10), c.alignmentThere);
    EXPECT_EQ(d.S(kSAlignments) == 1, c.alignmentThere != 0);
  }
}

}  // namespace
