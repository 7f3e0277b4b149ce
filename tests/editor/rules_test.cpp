// The rules editor: its menu, the structure page, the class editor and the spell
// editor, driven in-process.
#include <array>
#include <functional>
#include <memory>

#include "editor/rules/rules.h"
#include "editor/tables/ask.h"
#include "tables_fixture.h"

namespace editor_test {
namespace {

class RulesTest : public TablesTest {
 protected:
  bool structure(const std::string& keys) { return run(keys, editor::structurePage); }
  bool classes(const std::string& keys) { return run(keys, editor::classEditor); }
  bool spled(const std::string& keys) { return run(keys, editor::SPLED); }
  bool systm(const std::string& keys) { return run(keys, editor::SYSTM); }
};

TEST_F(RulesTest, MenuDispatchesAndLeaves) {
  EXPECT_TRUE(systm("9x"));
  EXPECT_TRUE(has(23, 2, "ＳＹＳＴＥＭ　ＥＤＩＴＯＲ"));
  EXPECT_EQ(colour(23, 2), 7);
  EXPECT_TRUE(has(30, 20, "Hit 0 - 8 Key"));
  EXPECT_TRUE(systm("60\r"));  // the spell editor comes back to the menu, the letter leaves
  EXPECT_FALSE(systm("6"));
  EXPECT_TRUE(has(25, 7, "どれを変更しますか ?"));
}

TEST_F(RulesTest, WaitYesNoTakesOnlyItsKeys) {
  con::testing::type("+-\r\xDDy");
  EXPECT_EQ(editor::waitYesNo(), 'Y');
  EXPECT_EQ(editor::waitYesNo(), 'Y');
  con::testing::type("a\xD0");
  EXPECT_EQ(editor::waitYesNo(), 'N');
}

TEST_F(RulesTest, StructureItemsStoreTheirSettings) {
  struct Case {
    const char* keys;
    int elem;
    float expected;
  };
  const Case cases[] = {
      {"2\r0\r16\r3\r", 28, 3},       {"3\r1\r121\r77\r", 33, 77},   {"4\r3\r9\r5\r", 30, 5},
      {"5\rxY", 40, 1},               {"6\r0\r9\r8\r", 31, 8},       {"8\rN", 36, 1},
      {"9\r7\r12\r10\r", 37, 10},     {"10\rY", 55, 1},              {"13\r2", 38, 2},
      {"16\r4\r21\r20\r", 58, 20},    {"17\r2", 57, 2},              {"17\r1Y", 57, 0},
      {"18\r", 53, 1},                {"19\r", 54, 1},               {"20\r", 60, 1},
      {"21\r101\r0050\r", 64, 50},    {"22\r12345\r100\r", 65, 100},
  };
  for (const Case& c : cases) {
    scenario::fillDefaultTables(*s);
    auto before = s->S;
    EXPECT_FALSE(structure(c.keys)) << c.keys;
    EXPECT_EQ(s->S[c.elem], c.expected) << c.keys;
    for (int k = 1; k < 74; ++k)
      if (k != c.elem && k != 31 && k != 12 && k != 29) {
        EXPECT_EQ(s->S[k], before[k]) << c.keys << " S" << k;
      }
  }
  EXPECT_FALSE(structure("4\r4\r"));  // the front rank follows the party size down
  EXPECT_EQ(s->S[31], 4);
  s->S[40] = 1;
  s->S[55] = 1;
  EXPECT_FALSE(structure("7\r5\r3\r11\r21\r7\r"));
  EXPECT_EQ(s->S[61], 3);
  EXPECT_EQ(s->S[70], 1007);
}

// The rewards read four characters of the answer, whatever their width.
TEST_F(RulesTest, RewardsReadFourCharactersOfEitherWidth) {
  struct Case {
    const char* keys;
    int elem;
    float expected;
    size_t questions;
  };
  const Case cases[] = {
      {"21\r１００\r", 64, 100, 1},         {"22\r０１００\r", 65, 100, 1},
      {"21\r０５０\r", 64, 50, 1},          {"21\r１２３４５\r７\r", 64, 7, 2},
      {"22\r1２３4５\r1\r", 65, 1, 2},     {"22\r　７\r", 65, 7, 1},
      {"21\rａ１\r", 64, 0, 1},  // no number: 0
  };
  for (const Case& c : cases) {
    scenario::fillDefaultTables(*s);
    con::testing::clearLog();
    EXPECT_FALSE(structure(c.keys)) << c.keys;
    EXPECT_EQ(s->S[c.elem], c.expected) << c.keys;
    EXPECT_EQ(countLog(flow::utf8(u8"print 23 23 6 Input 0 - 100  (万)")), c.questions) << c.keys;
  }
  s->S[64] = 100;
  EXPECT_TRUE(structure("0\r"));
  EXPECT_TRUE(has(40, 20, "1000000"));
}

// Number answers read the characters of a number and the blank alike in either
// width: "５，６" is two answers as "5,6" is, and asked again; "　７" is 7 as " 7" is.
TEST_F(RulesTest, NumberAnswersTakeEitherWidthAlike) {
  for (const char* keys : {"5,6\r0\r", "５，６\r0\r", "５：６\r0\r"}) {
    const auto before = s->S;
    con::testing::clearLog();
    EXPECT_TRUE(structure(keys)) << keys;
    EXPECT_EQ(s->S, before) << keys;
    size_t refusals = 0;
    for (const std::string& l : con::testing::log()) refusals += l.find(flow::utf8(u8"もう一度入力してください")) != std::string::npos;
    EXPECT_EQ(refusals, 1u) << keys;
  }
  for (const char* keys : {"2\r 7\r", "2\r　７\r", "2\r　　7　\r"}) {
    scenario::fillDefaultTables(*s);
    EXPECT_FALSE(structure(keys)) << keys;
    EXPECT_EQ(s->S[28], 7) << keys;
  }
}

TEST_F(RulesTest, StructurePageShowsItsItems) {
  EXPECT_TRUE(structure("\r23\r-1\rx\r"));  // a letter counts as 0
  EXPECT_TRUE(has(1, 0, "1  シナリオ名"));
  EXPECT_TRUE(has(39, 1, " 15  階まで"));
  EXPECT_TRUE(has(40, 20, " 100000"));
  EXPECT_EQ(colour(1, 6), 2);   // item 7 greyed without weapon ranges
  EXPECT_EQ(colour(0, 14), 2);  // item 15 greyed while class change is allowed
  EXPECT_TRUE(has(17, 23, "Input  0  -  22 "));
}

TEST_F(RulesTest, TitleIsCutAtACharacterBoundary) {
  EXPECT_FALSE(structure("1\rAあいうえおかきくけこさしすせそたちつ\r"));  // 37 bytes
  EXPECT_EQ(s->SN[0], "Aあいうえおかきくけこさしすせそたち");
  EXPECT_FALSE(structure("1\r\r"));
  EXPECT_EQ(s->SN[0], "Aあいうえおかきくけこさしすせそたち");
}

// Characters in any roster row count, not only in the first.
TEST_F(RulesTest, CharactersInAnyRowHoldSlotsSchoolsAndUseCounts) {
  character(7);
  s->S[36] = 1;
  EXPECT_FALSE(structure("9\r6\r15\r"));
  EXPECT_EQ(s->S[37], 8);
  EXPECT_EQ(s->S[72], 0);
  s->S[39] = 2;
  EXPECT_FALSE(structure("14\r1"));
  EXPECT_EQ(s->S[39], 2);
}

// Use counts become points: the maximum and the current value by the same weighted
// sum, the current value then no higher than the maximum.
TEST_F(RulesTest, SpellPointsConvertEveryCharacter) {
  character(0);
  character(5);
  s->S[44] = 3;
  s->S[29] = 1;
  s->ZC[0][3] = 1123, s->ZC[0][2] = 1123;  // a digit above level 3 does not count
  s->ZC[5][3] = 333, s->ZC[5][2] = 301;
  s->ZC[5][5] = 0, s->ZC[5][4] = 7;
  EXPECT_FALSE(structure("14\r2"));
  EXPECT_EQ(s->S[39], 2);
  EXPECT_EQ(s->S[29], 2);
  EXPECT_EQ(s->ZC[0][3], 10);
  EXPECT_EQ(s->ZC[0][2], 10);
  EXPECT_EQ(s->ZC[5][3], 18);
  EXPECT_EQ(s->ZC[5][2], 10);  // 1 x 1 + 3 x 3
  EXPECT_EQ(s->ZC[5][4], 7);   // no maximum: left alone
}

TEST_F(RulesTest, FloorsCannotBeTakenFromUnderAnyone) {
  character(3);
  s->C[3][2] = 5001;  // a character left on floor 5
  s->P[0] = 1, s->P[9] = 400;
  EXPECT_FALSE(structure("2\r4\r"));
  EXPECT_EQ(s->S[28], 15);
  EXPECT_FALSE(structure("2\r5\r"));
  EXPECT_EQ(s->S[28], 5);
}

TEST_F(RulesTest, ClassChangeCannotBeAllowedWithSchools) {
  s->S[36] = 1, s->S[72] = 1;
  s->S[2] = 0;  // races in use: the page keeps S(12)
  EXPECT_FALSE(structure("8\rYY"));
  EXPECT_EQ(s->S[36], 1);
  EXPECT_FALSE(structure("8\rYN"));
  EXPECT_EQ(s->S[12], 1);
  EXPECT_EQ(s->S[29], 0);
}

TEST_F(RulesTest, ClassFieldsAndTheMinimumHint) {
  // Class 2: in use, name, minimum of ability 3 (0 accepted), level-2 experience, growth.
  EXPECT_FALSE(classes("2\r2PRIEST\r3341\r0\r435\r0499\r5001\r5000\r51.2345678\r"));
  auto& L = s->L[1];
  EXPECT_EQ(s->LX[1], "PRIEST");
  EXPECT_EQ(L[3], 0);
  EXPECT_EQ(L[4], 35);
  EXPECT_EQ(L[12], 5000);
  EXPECT_DOUBLE_EQ(s->ZL[1], 1.234568);
  bool hinted = false;
  for (const std::string& l : con::testing::log()) hinted |= l == flow::utf8(u8"print 19 23 6 １ ～ ４０");
  EXPECT_TRUE(hinted);
  EXPECT_FALSE(classes("3\r50.5\r3.5\r1e999\rx\r3\r"));
  EXPECT_EQ(s->ZL[2], 3);
}

TEST_F(RulesTest, ClassesWithCharactersStayInUse) {
  character(9);
  s->C[9][1] = 100 + 3;  // class 4, level 1
  EXPECT_FALSE(classes("4\r1"));
  EXPECT_EQ(s->L[3][0], 11);
  EXPECT_FALSE(classes("3\r1"));
  EXPECT_EQ(s->L[2][0], 100);
}

TEST_F(RulesTest, ClassPageTwo) {
  s->S[3] = 1;
  EXPECT_FALSE(classes("99\r5\r8\r2\r1x9623\r3"));  // class 5 is not in use on page 2; class 2
  EXPECT_EQ(s->L[1][17], 96);
  EXPECT_EQ(s->L[1][13], 3);
  EXPECT_EQ(s->L[1][9], 0);
  EXPECT_FALSE(classes("N\r2\r34"));
  EXPECT_EQ(s->L[1][9], 1);
  EXPECT_EQ(s->L[1][10], 1);
  EXPECT_EQ(s->L[1][11], 0);
}

TEST_F(RulesTest, SpellFieldsStayInTheirDigits) {
  s->W[3][1] = 5003;
  s->W[3][0] = 10001;
  EXPECT_FALSE(spled("13\r555\r"));
  EXPECT_EQ(s->W[3][0], 10551);
  s->S[72] = 1, s->S[39] = 2;
  EXPECT_FALSE(spled("13\r72812\r34"));
  EXPECT_EQ(s->W[3][1], 12204);
  EXPECT_FALSE(spled("13\r621"));
  EXPECT_EQ(s->W[3][0], 20551);
  s->S[44] = 5;
  EXPECT_FALSE(spled("13\r37"));  // above the highest level: ignored
  EXPECT_EQ(s->W[3][1], 12204);
}

// A cleared spell costs 1, never 0; only an upper-case Y clears.
TEST_F(RulesTest, ClearingASpell) {
  s->WX[5] = "FIRE";
  s->W[5] = {1551, 3003, 4, 5, 6, 7};
  EXPECT_FALSE(spled("15\r1y"));
  EXPECT_EQ(s->WX[5], "FIRE");
  EXPECT_EQ(s->W[5][0], 1550);
  EXPECT_FALSE(spled("15\r11Y"));
  EXPECT_EQ(s->WX[5], "");
  EXPECT_EQ(s->W[5][0], 1000);
  EXPECT_EQ(s->W[5][1], 1001);
  EXPECT_EQ(s->W[5][2], 0);
}

// Moving a spell moves what the roster knows and what the items cast with it.
TEST_F(RulesTest, ReorderingCarriesKnownSpellsAndItems) {
  for (int sp = 1; sp <= 40; ++sp) s->WX[sp] = "S" + std::to_string(sp);
  character(2);
  s->C[2][24] = 10100;  // knows spells 3 and 5
  s->I[9][11] = 503;    // item 9 casts spell 3, breaking half the time
  s->I[10][11] = 7;
  EXPECT_FALSE(spled("13\r97\r"));
  EXPECT_EQ(s->WX[7], "S3");
  EXPECT_EQ(s->WX[3], "S4");
  EXPECT_EQ(s->WX[6], "S7");
  EXPECT_EQ(s->C[2][24], 1000);  // spell 3 now at 7, spell 5 at 4
  EXPECT_EQ(s->C[2][25], 10);
  EXPECT_EQ(s->I[9][11], 507);
  EXPECT_EQ(s->I[10][11], 6);
}

TEST_F(RulesTest, HighestLevelCannotGoBelowASpell) {
  s->W[12][1] = 1008;  // not used, level 8
  EXPECT_FALSE(spled("190\r7x8"));
  EXPECT_EQ(s->S[44], 8);
}


TEST_F(RulesTest, EffectKindsAndTheirParameters) {
  using W = std::array<float, 4>;
  auto params = [this](int sp) { return W{s->W[sp][2], s->W[sp][3], s->W[sp][4], s->W[sp][5]}; };
  EXPECT_FALSE(spled("11\r" "4" "6\r" "2\r" "1\r" "6\r3\r"));
  EXPECT_EQ(params(1), (W{6, 2, 6, 3}));
  EXPECT_FALSE(spled("11\r" "4" "9\r" "1\r"));
  EXPECT_EQ(params(1), (W{9, 1, 0, 0}));
  EXPECT_FALSE(spled("11\r" "4" "6\r" "3\r" "2\r" "8\r"));
  EXPECT_EQ(params(1), (W{6, 3, 99, 8}));
  EXPECT_FALSE(spled("11\r" "4" "1\r" "3\r" "31\r99\r"));
  EXPECT_EQ(params(1), (W{1, 3, 99, 0}));
  s->S[6] = 0;  // knowledge off
  EXPECT_FALSE(spled("11\r" "4" "4\r" "2\r" "5\r" "3\r4\r"));
  EXPECT_EQ(params(1), (W{4, 2, 5, 4}));
  EXPECT_FALSE(spled("11\r" "4" "16\r" "2\r" "401\r999\r" "4\r3\r"));
  EXPECT_EQ(params(1), (W{16, 2, 999, 3}));
  EXPECT_FALSE(spled("11\r" "4" "18\r"));
  EXPECT_EQ(params(1), (W{18, 0, 0, 0}));
  s->S[53] = 1;
  EXPECT_FALSE(spled("11\r" "4" "13\r"));
  EXPECT_EQ(params(1)[0], 18);
  EXPECT_EQ(colour(49, 13), 2);
  // Magic kinds keep their own numbering.
  EXPECT_FALSE(spled("241\r" "4" "5\r" "1\r" "1\r" "9\r"));
  EXPECT_EQ(params(41), (W{5, 1, 1, 8}));
  EXPECT_FALSE(spled("241\r" "4" "6\r" "2\r" "16\r"));
  EXPECT_EQ(params(41), (W{6, 2, 15, 0}));
  EXPECT_TRUE(has(30, 1, " 16"));
  EXPECT_FALSE(spled("241\r" "4" "15\r" "3\r" "4\r" "5\r4\r"));
  EXPECT_EQ(params(41), (W{15, 3, 4, 4}));
  s->S[72] = 1;
  EXPECT_FALSE(spled("241\r" "4" "15\r" "2\r" "19\r18\r"));
  EXPECT_EQ(params(41), (W{15, 2, 18, 0}));
}

// The rules against a roster saved by another program: refused only where that roster
// meets a refusal that the editor's own roster did not.
TEST_F(RulesTest, TheRosterRefusalsHoldForAnotherRoster) {
  using namespace scenario::codes;
  struct Case {
    const char* name;
    std::function<void(scenario::Tables& rules, scenario::Tables& theirs)> change;
    const char* refusal;  // null: none
  };
  auto someone = [](scenario::Tables& t, int floor, int cls) {
    t.C[3][kCStatus] = 1;
    t.C[3][kCType] = static_cast<float>(200 + cls);
    t.C[3][kCFloorLevel] = static_cast<float>(floor * 1000 + 4);
  };
  const Case cases[] = {
      {"nothing changed", [](auto&, auto&) {}, nullptr},
      {"fewer floors than the floor of their party",
       [](auto& r, auto& t) {
         r.S[kSFloors] = 2;
         t.P[kPSize] = 1;
         t.P[kPPosition] = 300;
       },
       "パーティーかキャラクターのいる階より少なくはできません"},
      {"fewer floors than the floor of their character",
       [&](auto& r, auto& t) {
         r.S[kSFloors] = 2;
         someone(t, 3, 0);
       },
       "パーティーかキャラクターのいる階より少なくはできません"},
      {"floors enough for them", [&](auto& r, auto& t) {
         r.S[kSFloors] = 3;
         someone(t, 3, 0);
       }, nullptr},
      {"a smaller party than theirs",
       [](auto& r, auto& t) {
         r.S[kSMaxParty] = 4;
         t.P[kPSize] = 5;
       },
       "現在のパーティーの人数より少なくはできません"},
      {"their character's class out of use",
       [&](auto& r, auto& t) {
         scenario::setDigit(r.L[2][0], 0, 0);
         someone(t, 0, 2);
       },
       "そのクラスのキャラクターが存在するので不使用にはできません"},
      {"another class out of use", [&](auto& r, auto& t) {
         scenario::setDigit(r.L[2][0], 0, 0);
         someone(t, 0, 1);
       }, nullptr},
      {"fewer item slots with their character",
       [&](auto& r, auto& t) {
         r.S[kSItemSlots] = 6;
         someone(t, 0, 0);
       },
       "キャラクターが存在しているときは少なくはできません"},
      {"more item slots with their character", [&](auto& r, auto& t) {
         r.S[kSItemSlots] = 10;
         someone(t, 0, 0);
       }, nullptr},
      {"uses per level with their character",
       [&](auto& r, auto& t) {
         r.S[kSSpellUse] = 1;
         someone(t, 0, 0);
       },
       "キャラクターが存在しているときは回数制にはできません"},
      {"schools changed with their character",
       [&](auto& r, auto& t) {
         r.S[kSSchools] = 1 - r.S[kSSchools];
         someone(t, 0, 0);
       },
       "キャラクターが存在しているときは変更できません"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    scenario::fillDefaultTables(*s);
    s->S[kSItemSlots] = 8;
    s->S[kSSpellUse] = 2;
    s->settingsSeen = s->S;
    auto theirs = std::make_unique<scenario::Tables>(*s);
    c.change(*s, *theirs);
    const char* got = editor::rosterRefusal(*s, *theirs);
    EXPECT_STREQ(got, c.refusal);
    // The same rules with the editor's own roster meeting the refusal too: the rules
    // editor let it be, and so does the save.
    auto mine = std::make_unique<scenario::Tables>(*theirs);
    static_cast<scenario::Tables&>(*s).C = theirs->C;
    s->P = theirs->P;
    EXPECT_EQ(editor::rosterRefusal(*s, *mine), nullptr);
  }
}

}  // namespace
}  // namespace editor_test
