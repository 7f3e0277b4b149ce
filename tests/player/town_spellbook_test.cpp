// The spell book: its four columns of entries and the detail lines of a chosen spell.
#include "player/spells/spr.h"
#include "player_fixture.h"

using namespace player;

class SpellBookTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    for (int s = 1; s <= 80; ++s) st->W[s][0] = 1000;  // not in use
  }
  void spell(int s, int level, const std::string& name, int kind = 1, int cost = 1, int school = 0,
             int rate = 50) {
    st->W[s][0] = static_cast<float>(rate * 10 + 1);
    st->W[s][1] = static_cast<float>(cost * 1000 + school * 100 + level);
    st->W[s][2] = static_cast<float>(kind);
    st->WX[s] = name;
  }
  // Runs the spell book on the typed keys; the keys running out end it where it waits.
  void open(const std::string& keys) {
    con::testing::type(keys);
    try {
      SPR(*st);
      returned = true;
    } catch (const con::Quit&) {
      returned = false;
    }
  }
  bool returned = false;
};

TEST_F(SpellBookTest, EntriesRunByListLevelAndNumberInFourColumns) {
  // 22 divine spells of level 1 (2..23) and one of level 2 (spell 1): level first.
  spell(1, 2, "LEVEL2");
  for (int s = 2; s <= 23; ++s) spell(s, 1, "D" + std::to_string(s));
  spell(24, 1, "OFF", 1, 1, 0, 0);   // learning rate 0: not listed
  st->W[25][0] = 1000;               // not in use
  spell(26, 0, "NOLEVEL");           // level 0: not listed
  spell(41, 1, "MAGIC-FIRST-NAME-LONG");  // 21 bytes: 18 shown in the list
  spell(42, 3, "M42");
  open("0\r");
  ASSERT_TRUE(returned);
  EXPECT_EQ(cells(0, 0, 4), " 1D2");
  EXPECT_EQ(cells(0, 19, 5), "20D21");
  EXPECT_EQ(cells(20, 0, 5), "21D22");
  EXPECT_EQ(cells(20, 1, 5), "22D23");
  EXPECT_EQ(cells(20, 2, 8), "23LEVEL2");
  EXPECT_EQ(colourAt(20, 2), 7);
  EXPECT_EQ(colourAt(22, 2), 6);
  // The magic list starts at column 40, row 0, numbered on after the divine entries.
  EXPECT_EQ(cells(40, 0, 21), "24MAGIC-FIRST-NAME-L ");
  EXPECT_EQ(cells(40, 1, 5), "25M42");
  EXPECT_EQ(cells(40, 2, 5), "     ");
  EXPECT_EQ(cells(35, 23, 22), "Input  0  -  25      0");
}

TEST_F(SpellBookTest, DetailsShowListLevelSchoolCostAndEffect) {
  spell(3, 2, "HEAL", 1, 4, 0);
  spell(41, 5, "FIREBALL-OF-DOOM18", 1, 12, 2);
  spell(42, 1, "CLEARED", 0);
  st->S[72] = 1;
  st->S[39] = 2;
  open("3\r");  // magic entries by level: 42 (level 1) is number 2, 41 number 3
  ASSERT_FALSE(returned);
  EXPECT_EQ(cells(7, 21, 18), "FIREBALL-OF-DOOM18");
  EXPECT_EQ(cells(27, 21, 8), "魔法呪文");
  EXPECT_EQ(cells(37, 21, 9), "レベル 5 ");
  EXPECT_EQ(cells(49, 21, 30), "火炎でダメージを与える(戦闘中)");
  EXPECT_EQ(cells(27, 22, 20), "所属する呪文系統  2 ");
  EXPECT_EQ(cells(57, 22, 12), "必要ＭＰ 12 ");
  EXPECT_EQ(cells(35, 23, 11), "Hit Any Key");
  EXPECT_EQ(colourAt(35, 23), 6);
  EXPECT_EQ(colourAt(27, 21), 7);

  // A common spell: " すべて"; a divine kind-1 spell has no suffix; schools and costs
  // off show neither line; a kind outside 1-18 shows no effect text.
  con::cls();
  open("1\r");
  EXPECT_EQ(cells(27, 22, 24), "所属する呪文系統  すべて");
  EXPECT_EQ(cells(27, 21, 8), "神聖呪文");
  EXPECT_EQ(cells(49, 21, 12), "ＨＰの回復  ");
  st->S[72] = 0;
  st->S[39] = 1;
  con::cls();
  open("2\r");
  EXPECT_EQ(cells(27, 22, 40), std::string(40, ' '));
  EXPECT_EQ(cells(49, 21, 20), std::string(20, ' '));
}

TEST_F(SpellBookTest, AnswersOutOfRangeAskAgainAndZeroCloses) {
  spell(1, 1, "ONE");
  spell(2, 1, "TWO");
  open("-1\r5\r1e999\r2.9\r");  // a number too large to read is out of range too
  ASSERT_FALSE(returned);  // 2.9 showed entry 2 and waits for a key
  EXPECT_EQ(cells(7, 21, 3), "TWO");
  con::cls();
  open("2\rk0.7\r");  // any key after the details, then 0.7 closes
  EXPECT_TRUE(returned);
  open("word\r");
  EXPECT_TRUE(returned);
  con::cls();
  open("1,2\r");  // the number the line begins with, never a console re-ask
  ASSERT_FALSE(returned);
  EXPECT_EQ(cells(7, 21, 3), "ONE");
  EXPECT_EQ(st->W[1][0], 501);  // nothing written
}
