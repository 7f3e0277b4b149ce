// The rules editor's other pages: difficulty and encounters, town, races, alignments,
// sexes, abilities, treasure ranks and chest traps.
#include "editor/rules/rules.h"
#include "tables_fixture.h"

namespace editor_test {
namespace {

class RulesPagesTest : public TablesTest {
 protected:
  bool page(void (*fn)(editor::State&), const std::string& keys) { return run(keys, fn); }
  bool logged(const std::u8string& line) {
    for (const std::string& l : con::testing::log())
      if (l == flow::utf8(line.c_str())) return true;
    return false;
  }
};

TEST_F(RulesPagesTest, DifficultyItemsStoreTheirSettings) {
  struct Case {
    const char* keys;
    int elem;
    float expected;
  };
  const Case cases[] = {
      {"1\r0\r101\r100\r", 1, 100}, {"2\r101\r0\r", 59, 0},     {"3\r", 25, 1},
      {"6\r", 35, 1},               {"8\r0\r1\r", 67, 1},       {"9\r25\r", 73, 25},
      {"10\r300\r100\r150\r100\r50\r", 62, 10050},              {"11\r2\r", 71, 1},
      {"12\r11\r0\r", 69, 500},     {"13\r3\r", 69, 307},       {"14\r21\r20\r", 70, 2005},
      {"15\rx", 73, 10},            {"15\r9", 73, 9010},        {"16\r50\r", 61, 2},
      {"16\r49\r", 61, 9902},       {"16\r0\r", 61, 5002},      {"17\r99\r", 63, 4901},
  };
  for (const Case& c : cases) {
    scenario::fillDefaultTables(*s);
    EXPECT_FALSE(page(editor::difficultyPage, c.keys)) << c.keys;
    EXPECT_EQ(s->S[c.elem], c.expected) << c.keys;
  }
  // The class-change rules.
  scenario::fillDefaultTables(*s);
  s->S[2] = 0;
  EXPECT_FALSE(page(editor::difficultyPage, "18\r50\r19\rY20\rYN22\r3\r"));
  EXPECT_EQ(s->S[68], 50);
  EXPECT_EQ(s->S[12], 1);
  EXPECT_EQ(s->S[29], 2);
  EXPECT_EQ(s->S[63], 3);
  s->S[36] = 1;
  auto before = s->S;
  EXPECT_FALSE(page(editor::difficultyPage, "18\r19\r20\r21\r22\r"));
  EXPECT_EQ(s->S, before);
}

// The page shows the real top of the starting gold: the minimum plus range - 1.
TEST_F(RulesPagesTest, StartingGoldShowsItsRealTop) {
  EXPECT_TRUE(page(editor::difficultyPage, "\r0\r"));
  EXPECT_TRUE(has(40, 9, " 120  ～  179 "));
  s->S[62] = 5000;
  EXPECT_TRUE(page(editor::difficultyPage, "0\r"));
  EXPECT_TRUE(has(40, 9, " 50  ～  50 "));
  EXPECT_TRUE(has(40, 15, " 50 "));  // a stored trap difficulty of 0 is 50
}

TEST_F(RulesPagesTest, EncounterTable) {
  s->S[28] = 3;
  EXPECT_FALSE(page(editor::difficultyPage,
                    "N\r4\r2\r0\r5\r3\r0\r10\r5\r9\r10\r1\r1\r120\r119\r120\r"));
  EXPECT_EQ(s->E[1], (std::array<float, 7>{3, 9, 9, 0, 0, 119, 119}));
  EXPECT_TRUE(has(1, 3, " 2"));
  EXPECT_TRUE(has(23, 3, " 10  ～  10"));
  EXPECT_TRUE(rowBlank(5));  // floors above S(28) are not listed
  // 99 and "T" go back to the difficulty page, an empty answer to the menu.
  EXPECT_TRUE(page(editor::difficultyPage, "99\rT\r\r99\r\r"));
}

TEST_F(RulesPagesTest, TownFees) {
  EXPECT_FALSE(page(editor::townPage, "135\r105\r-10\r70\r50\r"));
  EXPECT_EQ(s->S[46], 70);
  EXPECT_EQ(s->S[51], 50);
  EXPECT_FALSE(page(editor::townPage, "2"  "55001\r5000\r" "6" "15\r20\r"));
  EXPECT_EQ(s->S[24], 5000);
  EXPECT_EQ(s->S[52], 20);
  EXPECT_FALSE(page(editor::townPage, "3" "121\r20\r" "30\r51\r50\r" "8" "77\r"));
  EXPECT_EQ(s->S[41], 20);
  EXPECT_EQ(s->S[43], 50);
  EXPECT_EQ(s->S[19], 77);
  // Typed with the input method on: full-width digits are the number they show.
  EXPECT_FALSE(page(editor::townPage, "1" "７０\r５０\r"));
  EXPECT_EQ(s->S[46], 70);
  EXPECT_EQ(s->S[51], 50);
  s->S[54] = 1;
  EXPECT_TRUE(page(editor::townPage, "1\r0"));
  EXPECT_EQ(s->S[46], 0);  // an empty answer is 0
  EXPECT_EQ(s->S[51], 50);
}

TEST_F(RulesPagesTest, RacesAlignmentsAndSexes) {
  character(0);
  s->C[0][1] = 10300;  // female, evil
  s->S[3] = 0;
  EXPECT_TRUE(page(editor::racesMenu, "2YY" "1Y" "11" "2ELF\r" "33" "21\r12\r0" "4181\r120\r" "5x" "0" "0" "0"));
  EXPECT_EQ(s->C[0][1], 10200);  // alignments on: neutral
  EXPECT_EQ(s->S[3], 1);
  EXPECT_EQ(s->S[32], 1);
  EXPECT_EQ(s->S[2], 0);
  EXPECT_EQ(s->G[0][0], 1);
  EXPECT_EQ(s->GX[0], "ELF");
  EXPECT_EQ(s->G[0][3], 12);
  EXPECT_EQ(s->G[0][10], 120);
  EXPECT_EQ(s->G[0][9], 0);
  s->S[14] = 55;
  EXPECT_FALSE(page(editor::racesMenu, "1N"));  // a race-relative maximum keeps races
  EXPECT_EQ(s->S[2], 0);
  s->S[14] = 20;
  EXPECT_TRUE(page(editor::racesMenu, "1N" "2N" "3Y" "Y" "4\r-4\r3\r-3\r0\r0\r0\r0\r0\r0\r" "0\r0\r0\r0\r0\r0\r0\r1\r" "0"));
  EXPECT_EQ(s->S[2], 1);
  EXPECT_EQ(s->G[0][10], 80);
  EXPECT_EQ(s->S[32], 0);
  EXPECT_EQ(s->S[47], 5528);
  EXPECT_EQ(s->S[50], 6555);
  EXPECT_EQ(s->S[34], 1);
}

TEST_F(RulesPagesTest, AbilitiesAndMaxima) {
  EXPECT_FALSE(page(editor::abilityPage, "11" "12"));  // 体力 off, then 健康 cannot follow
  EXPECT_EQ(s->S[4], 0);
  EXPECT_EQ(s->S[5], 1);
  EXPECT_FALSE(page(editor::abilityPage, "11" "299\r9\r25\r"));  // 99 without races: asked again
  EXPECT_EQ(s->S[4], 1);
  EXPECT_EQ(s->S[13], 25);
  EXPECT_EQ(s->S[14], 25);
  s->S[2] = 0;
  EXPECT_FALSE(page(editor::abilityPage, "399\r21\r10\r" "299\r15\r"));
  EXPECT_EQ(s->S[13], 65);
  EXPECT_EQ(s->S[14], 65);  // both race-relative: the special maximum follows
  EXPECT_TRUE(page(editor::abilityPage, "0"));
  EXPECT_TRUE(has(49, 7, "最大値(通常)　種族の値 ＋ 15 "));
}

TEST_F(RulesPagesTest, TreasureRanks) {
  // Rank 1: gold only, after the yes/no question.
  EXPECT_FALSE(page(editor::treasureMenu, "11\rY" "50\r6\r3\r10\r" "0\r" "0\r" "10\r2\r1\r"));
  EXPECT_EQ(s->Q[0][0], 603);
  EXPECT_EQ(s->Q[0][1], 5010);
  EXPECT_EQ(s->Q[0][2], 0);
  EXPECT_EQ(s->Q[0][6], 10021);
  // Rank 20: traps, item chances and the item range.
  s->T[4][0] = 1, s->T[4][1] = 3;
  EXPECT_FALSE(page(editor::treasureMenu, "120\r" "1\r" "5\r" "16\r" "18\r40\r30\r20\r" "19\r1\r100\r22\r21\r"));
  auto& Q = s->Q[19];
  EXPECT_EQ(Q[9], 10001);
  EXPECT_EQ(Q[8], 10000);  // lowest 100, the no-trap flag flipped off
  EXPECT_EQ(Q[7], 4021);
  EXPECT_EQ(s->T[4][0], 301);
  EXPECT_EQ(s->T[4][1], 203);
}

TEST_F(RulesPagesTest, ChestTraps) {
  s->T[2][0] = 401;
  EXPECT_FALSE(page(editor::treasureMenu, "23\r1" "2ABCDEFGHIJKLMNOPQRST\r" "36"));
  EXPECT_EQ(s->T[2][0], 400);
  EXPECT_EQ(s->TX[2], "ABCDEFGHIJKLMNOP");
  EXPECT_FALSE(page(editor::treasureMenu, "23\r30695"));
  EXPECT_EQ(s->T[2][1], 5);
  EXPECT_TRUE(has(39, 2, "罠の解除を試みた者が毒に侵される"));
  EXPECT_EQ(colour(39, 16), 7);
  EXPECT_TRUE(page(editor::treasureMenu, "216\rx\r0"));
}

}  // namespace
}  // namespace editor_test
