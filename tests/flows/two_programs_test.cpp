// Two programs on one scenario: a save never writes over what the other program saved
// since the first one read the scenario, unless the user, told so in one line, says
// to. Each test runs one program in this process, stops it, runs the other on the same
// folder, and lets the first go on (two_programs.h).
#include "editor_rules_decode.h"
#include "player_flow.h"
#include "two_programs.h"

#include "scenario/saved.h"

using namespace player_flow;

namespace {

constexpr const char8_t* kQuestion = u8"他のプログラムがＳＡＶＥしました　上書きしますか ?";
const char8_t* const kCloseQuestion =
    u8"変更をＳＡＶＥしていません  Y:ＳＡＶＥして終了  N:ＳＡＶＥしないで終了  Z:戻る";

// Keys of the editor: open Z; one rule changed (the inn's first fee, S(20), to 25);
// item 100 deleted; the first character's gold set to 5000.
const std::string kOpen = "2Z{enter}";
const std::string kRuleChange = "1" "5" "2" "125{enter}" "0" "0" "0";
const std::string kItemDeleted = "4J{enter}100{enter}66{enter}2Y0{enter}";
const std::string kGoldChange = "5" "1{enter}" "20{enter}5000{enter}" "0{enter}" "0{enter}";
// Keys of the player: a new descent, which saves once the party stands on floor 1;
// and the same descent ended by disbanding the party in the camp.
const std::string kDescent = "Z{enter}7";
const std::string kDisband = "Z{enter}73Y";

bool inDungeon(const scenario::Tables& t) { return t.P[0] > 0 && int(t.P[9]) / 100 == 1; }

class TwoPrograms : public two_programs::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    two_programs::makeScenario(work);
  }
  scenario::Tables now() {
    scenario::Tables t;
    EXPECT_EQ(reload("Z", t), scenario::Check::Ok);
    return t;
  }
  // The PIN halves of the definition on the disk.
  scenario::PinHalves pinOnDisk() {
    scenario::Tables t;
    t.DA1 = "Z";
    flow::InFolder in(work);
    scenario::MainFiles f;
    EXPECT_EQ(scenario::readDefinitionFile(t, f), scenario::Check::Ok);
    EXPECT_EQ(scenario::readRosterFile(t, f), scenario::Check::Ok);
    return scenario::unmaskIdentityAndPin(t, f);
  }
  bool pinSetOnDisk() { return scenario::pinIsSet(pinOnDisk()); }
};

// The editor's rule change and item deletion land beside the party the player took
// into the dungeon meanwhile: the roster on the disk is kept, brought up to the new
// item numbers, and no question is asked (nor at a second save of the same run).
TEST_F(TwoPrograms, TheEditorKeepsTheGameSavedWhileItWasOpen) {
  const auto e = editor({kOpen + kRuleChange + kItemDeleted, "01" "0" "0"}, [&](size_t) { otherPlayer(kDescent); });
  EXPECT_EQ(e.status, 0);
  EXPECT_FALSE(e.anyStopShows(kQuestion));
  const scenario::Tables t = now();
  EXPECT_TRUE(inDungeon(t)) << t.P[0] << " " << t.P[9];
  EXPECT_EQ(int(t.C[0][2]) / 1000, 1);  // the members' floor, from the descent
  EXPECT_EQ(t.S[20], 25);
  // Item 100 is gone: 101 and 102 are 100 and 101 now, in the slots and the shop.
  EXPECT_EQ(int(t.C[0][14]), 10000 + 100);
  EXPECT_EQ(int(t.C[0][15]), 101);
  EXPECT_EQ(t.B[100], 7);
  EXPECT_EQ(t.B[101], 9);
  EXPECT_EQ(t.B[102], 0);
  // The player resumes the expedition.
  const Played resumed = run("Z{enter}8");
  EXPECT_TRUE(resumed.screen.anywhere(u8"パーティーは休息しています")) << resumed.screen.dump();
}

// A spell moved in the list takes the characters' knowledge of it along: in the
// player's roster saved meanwhile too.
TEST_F(TwoPrograms, AMovedSpellIsFollowedInTheGameSavedMeanwhile) {
  // Divine spell 1 moved to place 3: 2 and 3 move up, and what was known as 1 is 3.
  const std::string spellMoved = "16" "1" "1{enter}" "9" "3{enter}" "0" "0{enter}" "0" "0";
  const auto e = editor({kOpen + spellMoved, "00"}, [&](size_t) { otherPlayer(kDescent); });
  EXPECT_EQ(e.status, 0);
  EXPECT_FALSE(e.anyStopShows(kQuestion));
  const scenario::Tables t = now();
  EXPECT_TRUE(inDungeon(t));
  EXPECT_EQ(t.C[0][scenario::kCKnownSpells], 100);
}

// The author changed a character while the player saved: asked, yes writes the
// editor's roster, no keeps the player's (and the rule change is saved either way).
TEST_F(TwoPrograms, BothChangedTheRosterTheAuthorChooses) {
  for (const char* answer : {"Y", "N"}) {
    SCOPED_TRACE(answer);
    two_programs::makeScenario(work);
    const auto e = editor({kOpen + kRuleChange + kGoldChange, "0", std::string(answer) + "0"},
                          [&](size_t i) {
                            if (i == 0) otherPlayer(kDescent);
                          });
    EXPECT_EQ(e.status, 0);
    ASSERT_EQ(e.stops.size(), 2u);
    EXPECT_TRUE(e.stops[1].has(16, 11, kQuestion)) << e.stops[1].all();
    EXPECT_TRUE(e.stops[1].has(33, 14, u8"Hit Y - N Key"));
    const scenario::Tables t = now();
    EXPECT_EQ(t.S[20], 25);
    const bool yes = answer[0] == 'Y';
    EXPECT_EQ(t.ZC[0][scenario::kZCGold], yes ? 5000 : 100000);
    EXPECT_EQ(inDungeon(t), !yes);
  }
}

// A second editor saved the definition with a PIN: the first asks before writing over
// it; with nothing of its own it writes nothing. The PIN the other editor set stays
// whoever's definition is written, unless the author changed the PIN too. (After a no,
// the work is in memory only: the after-save menu's 0 asks whether to end without
// saving, and n does.)
TEST_F(TwoPrograms, TwoEditorsOnOneDefinition) {
  const std::string pinChange = kOpen + "6" "4321{enter}";
  struct Case {
    const char* name;
    std::string changes, answer;
    bool asked, oursOnDisk;
    int32_t pin = 4321;
    // The save after the other editor's: the edit menu's 0 (then the after-save menu's
    // 0 ends), or the PIN change, which saves at once (then 0 and 0 save and end).
    std::string save = "0", end = "0";
  };
  for (const Case& c : {Case{"yes", kRuleChange, "Y", true, true}, Case{"no", kRuleChange, "N", true, false},
                        Case{"nothing of its own", "", "", false, false},
                        Case{"yes, with a PIN of its own", kRuleChange, "Y", true, true, 5555, "6" "5555{enter}", "00"}}) {
    SCOPED_TRACE(c.name);
    two_programs::makeScenario(work);
    std::vector<std::string> chunks = {kOpen + c.changes, c.save};
    if (c.asked) chunks.push_back(c.answer + c.end + (c.oursOnDisk ? "" : "n"));
    else chunks.back() += "0";
    const auto e = editor(chunks, [&](size_t i) {
      if (i == 0) otherEditor(pinChange);
    });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.anyStopShows(kQuestion), c.asked);
    EXPECT_EQ(pinOnDisk(), scenario::pinHalves(c.pin));
    EXPECT_EQ(now().S[20] == 25, c.oursOnDisk);
  }
}

// The author gave 5000 gold while the player was in town. A player with nothing new
// quits without writing; one who then descends is asked: yes writes its game, no keeps
// the author's save and goes on with the game in memory, as after a failed write.
TEST_F(TwoPrograms, ThePlayerAfterTheEditorSaved) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    bool asked;
    int32_t gold;
    bool partyDown;
  };
  for (const Case& c : {Case{"quit", {"Z{enter}", "0"}, false, 5000, false},
                        Case{"yes", {"Z{enter}", "7", "Y"}, true, 100000, true},
                        Case{"no", {"Z{enter}", "7", "N"}, true, 5000, false},
                        // Kept in memory, the game is saved at the camp's save and end
                        // (asked again).
                        Case{"no, then yes at the camp", {"Z{enter}", "7", "N6Y", "Y"}, true, 100000, true}}) {
    SCOPED_TRACE(c.name);
    two_programs::makeScenario(work);
    const auto p = player(c.chunks, [&](size_t i) {
      if (i == 0) otherEditor(kOpen + kGoldChange + "00");
    });
    EXPECT_EQ(p.status, c.chunks.size() == 3 ? 3 : 0);
    EXPECT_EQ(p.anyStopShows(kQuestion), c.asked);
    if (c.asked) {
      EXPECT_TRUE(p.stops[1].has(16, 11, kQuestion)) << p.stops[1].all();
    }
    // Either way the expedition goes on into the camp, where the save and end asks
    // again while the other's save stands.
    if (c.chunks.size() == 3) {
      EXPECT_TRUE(p.stops.back().anywhere(u8"パーティーは休息しています")) << p.stops.back().all();
    }
    if (c.chunks.size() == 4) {
      EXPECT_TRUE(p.stops[2].has(16, 11, kQuestion)) << p.stops[2].all();
    }
    const scenario::Tables t = now();
    EXPECT_EQ(t.ZC[0][scenario::kZCGold], c.gold);
    EXPECT_EQ(inDungeon(t), c.partyDown);
  }
}

// Two players: one that only looked quits without undoing the other's expedition;
// one that descends too is asked.
TEST_F(TwoPrograms, TwoPlayersOnOneScenario) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    std::string other;
    bool asked;
    float party;  // P(0) on the disk at the end
  };
  for (const Case& c : {Case{"quit", {"Z{enter}", "0"}, kDescent, false, 2},
                        Case{"yes", {"Z{enter}", "7", "Y"}, kDisband, true, 2},
                        Case{"no", {"Z{enter}", "7", "N"}, kDisband, true, 0}}) {
    SCOPED_TRACE(c.name);
    two_programs::makeScenario(work);
    const auto p = player(c.chunks, [&](size_t i) {
      if (i == 0) otherPlayer(c.other);
    });
    EXPECT_EQ(p.anyStopShows(kQuestion), c.asked);
    const scenario::Tables t = now();
    EXPECT_EQ(t.P[0], c.party);
    // Whoever's save stands, its party went down: the other's disbanded party is
    // still on floor 1, the descent's stands there.
    EXPECT_EQ(int(t.C[0][2]) / 1000, 1);
  }
}

}  // namespace

namespace {

// Every save draws new masking keys, so the bytes differ each time: a save of the same
// tables by the other program is no change, and nobody is asked.
TEST_F(TwoPrograms, ASaveOfTheSameTablesIsNoChange) {
  {
    SCOPED_TRACE("the player after an editor that only opened and saved");
    const auto p = player({"Z{enter}", "7"}, [&](size_t) { otherEditor(kOpen + "00"); });
    EXPECT_FALSE(p.anyStopShows(kQuestion));
    EXPECT_TRUE(inDungeon(now()));
  }
  {
    SCOPED_TRACE("the editor after another that only opened and saved");
    two_programs::makeScenario(work);
    const auto e = editor({kOpen + kRuleChange, "00"}, [&](size_t) { otherEditor(kOpen + "00"); });
    EXPECT_FALSE(e.anyStopShows(kQuestion));
    EXPECT_EQ(now().S[20], 25);
  }
}

}  // namespace

namespace {

// Two editors on one floor: the one that saves the floor last (finishing it, or at the
// close button's save) is asked before it writes over the other's; no leaves the
// other's floor file as it stands (and the close button's question, whose save was not
// made, is asked again: its N ends).
TEST_F(TwoPrograms, TwoEditorsOnOneFloor) {
  // Floor 1 in wall mode, a wall set under the cursor (the other editor one square east).
  const std::string floorOne = kOpen + "2" "1{enter}" "1";
  auto floorOnDisk = [&] {
    scenario::Tables t;
    scenario::Tables main;
    EXPECT_EQ(reload("Z", main), scenario::Check::Ok);
    t.DA1 = "Z";
    t.RD = main.RD;
    flow::InFolder in(work);
    EXPECT_EQ(scenario::readFloorFile(t, 1), scenario::Check::Ok);
    return t.F;
  };
  struct Case {
    const char* save;
    const char* answer;
    std::string after;  // the keys after the answer, to the end
  };
  for (const Case& c : {Case{"QY", "Y", "000"}, Case{"QY", "N", "000"}, Case{"{close}Y", "Y", ""},
                        Case{"{close}Y", "N", "n"}}) {
    SCOPED_TRACE(std::string(c.save) + " " + c.answer);
    const char* answer = c.answer;
    two_programs::makeScenario(work);
    const auto start = floorOnDisk();
    decltype(floorOnDisk()) theirs{};
    const auto e = editor({floorOne + "A", c.save, answer + c.after}, [&](size_t i) {
      if (i != 0) return;
      otherEditor(floorOne + "6A" "QY");
      theirs = floorOnDisk();
    });
    ASSERT_NE(theirs, start);
    ASSERT_EQ(e.stops.size(), 2u);
    EXPECT_TRUE(e.stops[1].has(16, 11, kQuestion)) << e.stops[1].all();
    const auto now = floorOnDisk();
    if (answer[0] == 'Y') {
      EXPECT_TRUE(now != theirs && now != start) << "not the floor of this editor";
    } else {
      EXPECT_TRUE(now == theirs) << "the other editor's floor was written over";
    }
    if (c.save[0] == '{') {
      EXPECT_EQ(e.status, 0);  // the close's save, or its N, ends the editor
      const long asked = std::count(e.log.begin(), e.log.end(), "print 1 23 6 " + flow::utf8(kCloseQuestion));
      EXPECT_EQ(asked, answer[0] == 'Y' ? 1 : 2);
    }
  }
}

}  // namespace

namespace {

// While the question stands, the other program may save again: that save is asked
// about anew before anything is written.
TEST_F(TwoPrograms, ASaveWhileTheQuestionStandsIsAskedAboutAnew) {
  const auto p = player({"Z{enter}", "7", "Y", "Y"}, [&](size_t i) {
    if (i == 0) otherEditor(kOpen + kGoldChange + "00");
    if (i == 1) otherEditor(kOpen + "5" "2{enter}" "20{enter}7000{enter}" "0{enter}" "0{enter}" "00");
  });
  ASSERT_EQ(p.stops.size(), 4u);
  EXPECT_TRUE(p.stops[1].has(16, 11, kQuestion)) << p.stops[1].all();
  EXPECT_TRUE(p.stops[2].has(16, 11, kQuestion)) << p.stops[2].all();
  const scenario::Tables t = now();
  EXPECT_TRUE(inDungeon(t));
  EXPECT_EQ(t.ZC[1][scenario::kZCGold], 100000);
}

}  // namespace

namespace {

// The other program's save lands after this one has decided to write and before it
// writes (scenario::injectBeforeSaveLock pauses it there): it is seen all the same,
// under the save lock, and decided on anew — kept, or asked about — never written
// over unseen.
TEST_F(TwoPrograms, ASaveBetweenTheDecisionAndTheWriteIsDecidedOnAnew) {
  const std::string floorOne = kOpen + "2" "1{enter}" "1";
  auto floorOnDisk = [&] {
    scenario::Tables t, main;
    EXPECT_EQ(reload("Z", main), scenario::Check::Ok);
    t.DA1 = "Z";
    t.RD = main.RD;
    flow::InFolder in(work);
    EXPECT_EQ(scenario::readFloorFile(t, 1), scenario::Check::Ok);
    return t.F;
  };
  using FloorGrid = decltype(floorOnDisk());
  FloorGrid theirFloor{};
  struct Case {
    const char* name;
    bool editorSaves;
    std::vector<std::string> chunks;
    std::function<void()> other;
    bool asked;
    std::function<void()> check;
  };
  const Case cases[] = {
      {"the editor's main save keeps the game saved meanwhile", true, {kOpen + kRuleChange + "00"},
       [&] { otherPlayer(kDescent); }, false,
       [&] {
         const scenario::Tables t = now();
         EXPECT_EQ(t.S[20], 25);
         EXPECT_TRUE(inDungeon(t));
       }},
      {"the editor's main save asks about a definition saved meanwhile; no", true, {kOpen + kRuleChange + "0", "N0"},
       [&] { otherEditor(kOpen + "6" "4321{enter}"); }, true,
       [&] {
         // The other editor's definition, with its PIN, stands.
         EXPECT_TRUE(pinSetOnDisk());
         EXPECT_NE(now().S[20], 25);
       }},
      {"the floor's save asks about the floor saved meanwhile; no", true, {floorOne + "AQY", "N000"},
       [&] {
         otherEditor(floorOne + "6A" "QY");
         theirFloor = floorOnDisk();
       },
       true, [&] { EXPECT_TRUE(floorOnDisk() == theirFloor) << "the other editor's floor was written over"; }},
      {"the player's save asks about the roster saved meanwhile; no", false, {"Z{enter}7", "N"},
       [&] { otherEditor(kOpen + kGoldChange + "00"); }, true,
       [&] {
         const scenario::Tables t = now();
         EXPECT_EQ(t.ZC[0][scenario::kZCGold], 5000);
         EXPECT_FALSE(inDungeon(t));
       }},
      {"the player's save asks about the roster saved meanwhile; yes", false, {"Z{enter}7", "Y"},
       [&] { otherEditor(kOpen + kGoldChange + "00"); }, true,
       [&] {
         const scenario::Tables t = now();
         EXPECT_EQ(t.ZC[0][scenario::kZCGold], 100000);
         EXPECT_TRUE(inDungeon(t));
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    two_programs::makeScenario(work);
    bool otherSaved = false;
    scenario::injectBeforeSaveLock([&] {
      c.other();
      otherSaved = true;
    });
    const auto noStops = [](size_t) {};
    const auto first = c.editorSaves ? editor(c.chunks, noStops) : player(c.chunks, noStops);
    scenario::injectBeforeSaveLock({});
    ASSERT_TRUE(otherSaved);
    EXPECT_EQ(first.anyStopShows(kQuestion), c.asked);
    if (c.asked) {
      EXPECT_TRUE(first.stops[0].has(16, 11, kQuestion)) << first.stops[0].all();
    }
    c.check();
  }
}

}  // namespace

namespace {

// A second editor makes a scenario of the same name while the first stands at the new
// scenario's PIN question: the first, told that the name is in use, asks for another
// name and writes nothing over the other's saved work.
TEST_F(TwoPrograms, ANameTakenWhileThePinIsAskedForIsRefused) {
  const auto e = editor({"1Y{enter}", "{enter}" "0{enter}" "0"}, [&](size_t) {
    otherEditor("1Y{enter}{enter}" + kRuleChange + "00");
  });
  EXPECT_EQ(e.status, 0);
  const std::string refusal = "print 23 12 3 " + flow::utf8(u8"その名のシナリオは既に存在しています");
  EXPECT_EQ(std::count(e.log.begin(), e.log.end(), refusal), 1) << "the name was not refused";
  // The create prompt came back for another name, not the edit menu.
  EXPECT_NE(std::find(e.log.begin(), e.log.end(),
                      "print 21 10 7 " + flow::utf8(u8"作成するシナリオのファイル名は ?  ")),
            e.log.end());
  scenario::Tables t;
  ASSERT_EQ(reload("Y", t), scenario::Check::Ok);
  EXPECT_EQ(t.S[20], 25) << "the other editor's saved rule was written over";
}

}  // namespace

namespace {

// The author said no to writing over another editor's save: the work is in memory
// only, and the after-save menu's 0 asks as the close button does. Z goes back to the
// edit menu, N ends without saving, Y saves (asked again about the other's save).
TEST_F(TwoPrograms, EndingAfterNotWritingOverAsks) {
  const std::string pinChange = kOpen + "6" "4321{enter}";
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    bool oursOnDisk;
  };
  for (const Case& c : {Case{"back, then no", {kOpen + kRuleChange, "0", "N0", "z", "0N0", "n"}, false},
                        Case{"yes", {kOpen + kRuleChange, "0", "N0", "y", "Y"}, true}}) {
    SCOPED_TRACE(c.name);
    two_programs::makeScenario(work);
    const auto e = editor(c.chunks, [&](size_t i) {
      if (i == 0) otherEditor(pinChange);
    });
    EXPECT_EQ(e.status, 0);
    ASSERT_EQ(e.stops.size(), c.chunks.size() - 1);  // the last chunk ends the editor
    EXPECT_TRUE(e.stops[2].has(1, 23, kCloseQuestion)) << e.stops[2].all();
    EXPECT_TRUE(e.stops[2].has(25, 12, u8"０　プログラムを終了する")) << "not over the after-save menu";
    if (c.chunks.size() == 6) {
      EXPECT_TRUE(e.stops[3].has(29, 8, u8"１　ＳＹＳＴＥＭ")) << e.stops[3].all();
      EXPECT_TRUE(e.stops[4].has(1, 23, kCloseQuestion)) << e.stops[4].all();
    } else {
      EXPECT_TRUE(e.stops[3].has(16, 11, kQuestion)) << e.stops[3].all();
    }
    EXPECT_TRUE(pinSetOnDisk()) << "the other editor's PIN stays";
    EXPECT_EQ(now().S[20] == 25, c.oursOnDisk);
  }
}

}  // namespace

namespace {

const char8_t* const kPlayerCloseQuestion =
    u8"冒険をＳＡＶＥしていません  ＳＡＶＥしないで終了しますか ?  Hit Y - N Key";

// The staircase down leads to a floor whose file is missing, and the player, asked to
// save before the program ends, says no to writing over the editor's save: the game is
// in memory only, so ending is asked about as at the close button. N goes back to the
// save question; a second save written over the editor's ends the program.
// Down staircases to (0, 0) of floor 2 on every square next to floor 1's up staircase
// at (0, 0), where a descent arrives.
void stairsDownNextToTheStart(const fs::path& work, const scenario::Tables& main) {
  auto t = flow::newScenario("Z", 0);
  t->RD = main.RD;
  t->F[0][0][0] = scenario::kSquareUpStairs;
  t->F[1][0][0] = t->F[0][1][0] = t->F[19][0][0] = t->F[0][19][0] = scenario::kSquareDownStairs;
  flow::InFolder in(work);
  scenario::writeFloorFile(*t, 1);
}
// The player's keys from the camp after a descent: out of the camp, not up the
// staircase, one step onto a staircase down, down.
const std::string kToFloorTwo = "0" "N" "8" "Y";

TEST_F(TwoPrograms, ThePlayerEndingAfterNotWritingOverAsks) {
  stairsDownNextToTheStart(work, now());
  const auto p = player({"Z{enter}7", kToFloorTwo + "Y", "N", "N", "Y", "Y"}, [&](size_t i) {
    if (i != 0) return;
    otherEditor(kOpen + kGoldChange + "00");
    fs::remove(work / "Z-2F.DAT");
  });
  EXPECT_EQ(p.status, 0);
  ASSERT_EQ(p.stops.size(), 5u);
  EXPECT_TRUE(p.stops[1].has(16, 11, kQuestion)) << p.stops[1].all();
  EXPECT_TRUE(p.stops[2].has(3, 23, kPlayerCloseQuestion)) << p.stops[2].all();
  EXPECT_TRUE(p.stops[3].has(15, 16, u8"ここまでのキャラクターデータをＳＡＶＥしますか ?")) << p.stops[3].all();
  EXPECT_TRUE(p.stops[4].has(16, 11, kQuestion)) << p.stops[4].all();
  // The player's game, back on floor 1 where it stood before the staircase.
  const scenario::Tables t = now();
  EXPECT_EQ(t.ZC[0][scenario::kZCGold], 100000);
  EXPECT_TRUE(inDungeon(t));
}

// The same question asked on the way out, not by the close button, stands through a
// double click on the close button too: only its answers decide.
TEST_F(TwoPrograms, TheQuestionOnTheWayOutStandsThroughACloseRequest) {
  {
    SCOPED_TRACE("editor");
    const auto e = editor({kOpen + kRuleChange, "0", "N0", "{close}{close}", "n"}, [&](size_t i) {
      if (i == 0) otherEditor(kOpen + "6" "4321{enter}");
    });
    EXPECT_EQ(e.status, 0);
    ASSERT_EQ(e.stops.size(), 4u);
    EXPECT_TRUE(e.stops[3].has(1, 23, kCloseQuestion)) << e.stops[3].all();
    EXPECT_EQ(e.stops[3].rows, e.stops[2].rows);
    EXPECT_TRUE(pinSetOnDisk()) << "the other editor's save was written over";
  }
  two_programs::makeScenario(work);
  stairsDownNextToTheStart(work, now());
  SCOPED_TRACE("player");
  const auto p = player({"Z{enter}7", kToFloorTwo + "Y", "N", "{close}{close}", "N", "Y", "Y"}, [&](size_t i) {
    if (i != 0) return;
    otherEditor(kOpen + kGoldChange + "00");
    fs::remove(work / "Z-2F.DAT");
  });
  EXPECT_EQ(p.status, 0);
  ASSERT_EQ(p.stops.size(), 6u);
  EXPECT_TRUE(p.stops[3].has(3, 23, kPlayerCloseQuestion)) << p.stops[3].all();
  EXPECT_EQ(p.stops[3].rows, p.stops[2].rows);
  EXPECT_TRUE(p.stops[4].has(15, 16, u8"ここまでのキャラクターデータをＳＡＶＥしますか ?")) << p.stops[4].all();
  EXPECT_TRUE(inDungeon(now()));
}

}  // namespace

namespace {

// The editor kept the roster the player saved meanwhile, with its party on floor 2:
// the rules the editor changed must hold for that roster too, whether it is kept
// without a question or after a yes to writing over another editor's definition. One
// floor only is refused at the save, with nothing written, as the rules editor refuses
// it.
TEST_F(TwoPrograms, TheRulesHoldForTheRosterTheSaveKeeps) {
  const std::string oneFloor = "1" "1" "2{enter}" "1{enter}" "0{enter}" "0";
  const std::string toFloorTwo = "Z{enter}7" + kToFloorTwo + "c" "6Y";
  const std::string otherFee = kOpen + "1" "5" "2" "17{enter}" "0" "0" "0" "00";
  for (const bool otherEditorToo : {false, true}) {
    SCOPED_TRACE(otherEditorToo ? "after a yes" : "no question");
    two_programs::makeScenario(work);
    stairsDownNextToTheStart(work, now());
    const float feeBefore = now().S[20];
    std::vector<std::string> chunks = {kOpen + oneFloor, "0", "{close}n"};
    if (otherEditorToo) chunks.insert(chunks.begin() + 2, "Y");
    const auto e = editor(chunks, [&](size_t i) {
      if (i != 0) return;
      if (otherEditorToo) otherEditor(otherFee);
      EXPECT_EQ(run(toFloorTwo).status, 0);
    });
    EXPECT_EQ(e.status, 0);
    EXPECT_EQ(e.anyStopShows(kQuestion), otherEditorToo);
    // Centred on row 11, in the colour of the error messages.
    const std::string refusal =
        "print 13 11 3 " + flow::utf8(u8"パーティーかキャラクターのいる階より少なくはできません");
    EXPECT_EQ(std::count(e.log.begin(), e.log.end(), refusal), 1);
    const scenario::Tables t = now();
    EXPECT_EQ(t.S[scenario::kSFloors], 15);
    EXPECT_EQ(t.S[20], otherEditorToo ? 7 : feeBefore) << "the other editor's definition was written over";
    EXPECT_EQ(int(t.P[scenario::kPPosition]) / 100, 2) << "the player's save was not kept";
  }
}

}  // namespace

namespace {

// The author changed the inn's first fee to 9 while another program saved: another
// editor a fee of 7 (and maybe a character), or a player a game. Asked about the other
// editor's definition, the author says yes: the definition written is this editor's;
// the roster is this editor's only when the author changed a character, else the one on
// the disk stays as the other program left it, byte for byte (so too when only a game
// was saved, and nobody is asked). The tables then hold what the disk holds: a second
// save asks nothing and changes no roster, and the close button finds nothing unsaved.
TEST_F(TwoPrograms, TheRosterIsWrittenOverOnlyWhenTheAuthorChangedACharacter) {
  const auto fee = [](int v) { return "1" "5" "2" "1" + std::to_string(v) + "{enter}" "0" "0" "0"; };
  const auto gold = [](int v) {
    return "5" "1{enter}" "20{enter}" + std::to_string(v) + "{enter}" "0{enter}" "0{enter}";
  };
  const fs::path definitionFile = work / "Z-S.DAT", rosterFile = work / "Z-C.DAT";
  const auto gameSaved = [](const rules_decode::Roster& r) {
    EXPECT_EQ(r.P(scenario::kPSize), 2);
    EXPECT_EQ(int(r.P(scenario::kPPosition)) / 100, 1);
    EXPECT_EQ(r.ZC(0, scenario::kZCGold), 100000);
  };
  struct Case {
    const char* name;
    std::string mine;
    std::function<void()> other;
    bool asked, rosterKept;
    std::function<void(const rules_decode::Roster&)> check;
  };
  const Case cases[] = {
      {"the other editor gave the first character 5000 gold", fee(9),
       [&] { otherEditor(kOpen + fee(7) + gold(5000) + "00"); }, true, true,
       [](const rules_decode::Roster& r) { EXPECT_EQ(r.ZC(0, scenario::kZCGold), 5000); }},
      {"a game saved after the other editor's rule", fee(9),
       [&] {
         otherEditor(kOpen + fee(7) + "00");
         otherPlayer(kDescent);
       },
       true, true, gameSaved},
      {"the author changed a character too", fee(9) + gold(300),
       [&] { otherEditor(kOpen + fee(7) + gold(5000) + "00"); }, true, false,
       [](const rules_decode::Roster& r) { EXPECT_EQ(r.ZC(0, scenario::kZCGold), 300); }},
      {"only a game saved", fee(9), [&] { otherPlayer(kDescent); }, false, true, gameSaved},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    two_programs::makeScenario(work);
    std::vector<unsigned char> theirRoster, rosterAfterSave;
    double feeAfterSave = 0;
    const std::vector<std::string> chunks =
        c.asked ? std::vector<std::string>{kOpen + c.mine, "0", "Y1", "01{close}"}
                : std::vector<std::string>{kOpen + c.mine, "01", "01{close}"};
    const auto e = editor(chunks, [&](size_t i) {
      if (i == 0) {
        c.other();
        theirRoster = flow::readBytes(rosterFile);
      }
      if (i == chunks.size() - 2) {
        rosterAfterSave = flow::readBytes(rosterFile);
        feeAfterSave = rules_decode::Definition(definitionFile).S(20);
        c.check(rules_decode::Roster(rosterFile));
      }
    });
    EXPECT_EQ(e.status, 0);
    ASSERT_EQ(e.stops.size(), chunks.size() - 1);
    if (c.asked) {
      EXPECT_TRUE(e.stops[1].has(16, 11, kQuestion)) << e.stops[1].all();
    }
    EXPECT_EQ(std::count(e.log.begin(), e.log.end(), "print 16 11 6 " + flow::utf8(kQuestion)), c.asked ? 1 : 0);
    EXPECT_EQ(feeAfterSave, 9);
    EXPECT_EQ(rosterAfterSave == theirRoster, c.rosterKept);
    // After the second save and the close.
    EXPECT_EQ(rules_decode::Definition(definitionFile).S(20), 9);
    c.check(rules_decode::Roster(rosterFile));
    EXPECT_EQ(std::count(e.log.begin(), e.log.end(), "print 1 23 6 " + flow::utf8(kCloseQuestion)), 0);
  }
}

}  // namespace

namespace {

// Floor 1 has no up staircase, so a descent cannot start: the player saves what was
// done in the town (here a member taken out of the party) and goes back to the
// scenario prompt. Told that the editor has saved meanwhile, the player says no to
// writing over it: the town's play is in memory only, so giving it up is asked about
// as at the close button. N goes back to the save question (Y then writes over), Y
// gives the play up and the editor's save stands.
TEST_F(TwoPrograms, ADescentWithNowhereToStartAsksBeforeDroppingTheGame) {
  struct Case {
    const char* name;
    std::vector<std::string> chunks;
    bool oursOnDisk;
  };
  for (const Case& c : {Case{"go on, then write over", {"Z{enter}" "132a", "7", "N", "n", "Y"}, true},
                        Case{"give up", {"Z{enter}" "132a", "7", "N", "y"}, false}}) {
    SCOPED_TRACE(c.name);
    two_programs::makeScenario(work);
    {
      auto floor = flow::newScenario("Z", 0);
      floor->RD = now().RD;
      flow::InFolder in(work);
      scenario::writeFloorFile(*floor, 1);
    }
    const auto p = player(c.chunks, [&](size_t i) {
      if (i == 0) otherEditor(kOpen + kGoldChange + "00");
    });
    EXPECT_EQ(p.status, 3);
    ASSERT_EQ(p.stops.size(), c.chunks.size());
    EXPECT_TRUE(p.stops[1].has(16, 11, kQuestion)) << p.stops[1].all();
    EXPECT_TRUE(p.stops[2].has(3, 23, kPlayerCloseQuestion)) << p.stops[2].all();
    if (c.oursOnDisk) {
      EXPECT_TRUE(p.stops[3].has(16, 11, kQuestion)) << p.stops[3].all();
    }
    EXPECT_TRUE(p.anyStopShows(u8"ＤＡＴＡが違います"));
    const scenario::Tables t = now();
    EXPECT_EQ(t.P[0], c.oursOnDisk ? 1 : 2);
    EXPECT_EQ(t.ZC[0][scenario::kZCGold], c.oursOnDisk ? 100000 : 5000);
    EXPECT_EQ(t.P[scenario::kPPosition], 0);  // no descent happened
  }
}

}  // namespace
