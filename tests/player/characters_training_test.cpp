// The training grounds: the menu's greying, the roster list and character menu,
// renaming, deleting, reordering, deleting all, a new game and the class change.
#include "characters_fixture.h"
#include "console/sjis.h"

using namespace player;

namespace {

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

TEST_F(CharactersTest, MenuGreysAndRefusesByRosterAndMap) {
  // No characters, nothing mapped: 2, 4 and 5 greyed and ignored, 6-9 ignored.
  train("245679x");
  EXPECT_EQ(colourAt(23, 8), 6);
  EXPECT_EQ(colourAt(23, 10), 2);
  EXPECT_EQ(colourAt(23, 12), 6);
  EXPECT_EQ(colourAt(23, 14), 2);
  EXPECT_EQ(colourAt(23, 16), 2);
  EXPECT_EQ(cells(32, 22, 13), "Hit 0 - 5 Key");
  for (const auto& l : con::testing::log()) EXPECT_NE(l, "key 13");
  // Squares visited only below floor 5 leave entry 5 greyed; floor 3 opens it.
  st->D[4][7][1] = 10;
  train("0");
  EXPECT_EQ(colourAt(23, 16), 2);
  st->D[4][7][0] = 100;
  train("0");
  EXPECT_EQ(colourAt(23, 16), 6);
  EXPECT_EQ(colourAt(23, 14), 2);
  // A full roster greys entry 1, and "1" says so and comes back.
  for (int c = 0; c < 20; ++c) makeCharacter(c, "X");
  con::testing::clearLog();
  train("10");
  EXPECT_EQ(colourAt(23, 8), 2);
  EXPECT_TRUE(printed(u8s(u8"これ以上つくれません")));
  EXPECT_TRUE(printed("sleep 300"));
  for (int c = 0; c < 20; ++c) EXPECT_EQ(st->C[c][0], 1);
}

TEST_F(CharactersTest, RosterListShowsStatusWordsAndTheMenuFollowsTheRules) {
  const int codes[] = {1, 11, 1101, 1001, 15000, 20000, 25000, 30000, 1};
  const char8_t* words[] = {u8"正常", u8"正常", u8"麻痺", u8"毒", u8"石化", u8"死亡", u8"霊魂", u8"消失", u8"迷宮内"};
  for (int c = 0; c < 9; ++c) {
    makeCharacter(c, "C" + std::to_string(c));
    st->C[c][0] = static_cast<float>(codes[c]);
  }
  st->C[8][2] = 3005;  // left on floor 3: in the dungeon whatever the status
  st->S[36] = 1;       // no class change
  train("2" "9\r" "5" "0" "0\r" "0");
  for (int c = 0; c < 9; ++c) {
    EXPECT_TRUE(printedAt(67, c + 1, u8s(words[c]))) << c;
  }
  EXPECT_TRUE(printedAt(44, 9, "  5"));
  EXPECT_TRUE(printed("Hit 0 - 4 Key"));
  EXPECT_TRUE(printed(u8s(u8"0 -") + " 9 "));
}

TEST_F(CharactersTest, RosterListFiguresStayInTheirColumns) {
  // A damaged roster's figures: bounded to their fields, the status word in its place.
  makeCharacter(0, "C0", 16777216, 16777216);
  makeCharacter(1, "C1", -16777216, -1.7e9);
  st->C[0][2] = 999;
  st->S[36] = 1;
  train("2" "0\r" "0");
  EXPECT_TRUE(printedAt(44, 1, "999"));
  EXPECT_TRUE(printedAt(51, 1, "9999 /"));
  EXPECT_TRUE(printedAt(57, 1, " 16777216 "));
  EXPECT_TRUE(printedAt(51, 2, "-999 /"));
  EXPECT_TRUE(printedAt(57, 2, "-1.7E+09 "));
  EXPECT_TRUE(printedAt(67, 1, u8s(u8"正常")));
}

TEST_F(CharactersTest, RenamingCutsAtACharacterBoundary) {
  makeCharacter(0, "OLD");
  makeCharacter(1, "SECOND");
  // Eleven bytes and a full-width character: the character would end past byte 12.
  const std::string name = "ABCDEFGHIJK" + con::sjis::fromUtf8(u8s(u8"ア"));
  train("2" "1\r" "2" + name + "\r" "0" "0\r0");
  EXPECT_EQ(st->CX[0], "ABCDEFGHIJK");
  // Seven full-width characters keep six; renaming on the sheet writes at (38, 0).
  const std::string seven = con::sjis::fromUtf8(u8s(u8"アイウエオカキ"));
  train("2" "2\r" "1" "x" "2" + seven + "\r" "0" "0\r0");
  EXPECT_EQ(st->CX[1], con::sjis::fromUtf8(u8s(u8"アイウエオカ")));
  // An empty answer keeps the name.
  train("2" "2\r" "2" "\r" "0" "0\r0");
  EXPECT_EQ(st->CX[1], con::sjis::fromUtf8(u8s(u8"アイウエオカ")));
}

TEST_F(CharactersTest, DeletingTakesOnlyLostCharactersInTown) {
  for (int c = 0; c < 4; ++c) makeCharacter(c, "C" + std::to_string(c));
  st->C[0][0] = kStatusDead;
  st->C[1][0] = kStatusLost;
  st->C[1][2] = 3005;
  train("2" "1\r" "3" "x" "0" "2\r" "3" "x" "0" "0\r0");
  EXPECT_TRUE(printed(u8s(u8"削除できるのは消失したキャラクターだけです !")));
  EXPECT_TRUE(printed(u8s(u8"削除できるのは街にいるキャラクターだけです !")));
  EXPECT_EQ(st->C[0][0], kStatusDead);
  EXPECT_EQ(st->C[1][0], kStatusLost);

  // A lost character in town: "yes" asks again, "-" keeps it, "+" deletes it. The rows
  // below move up with their abilities, each row keeps its once-only flag, and the
  // party follows.
  st->C[1][2] = 5;
  st->C[1][10] = 11208;
  st->C[2][10] = 1510;
  st->C[3][10] = 10707;
  makeParty({3, 1, 0});
  con::testing::clearLog();
  train("2" "2\r" "3" "yes\r" "-\r" "2\r" "3" "+\r" "0\r0");
  EXPECT_EQ(st->CX[1], "C2");
  EXPECT_EQ(st->CX[2], "C3");
  EXPECT_EQ(st->C[1][10], 11510);
  EXPECT_EQ(st->C[2][10], 707);
  EXPECT_EQ(st->C[3][0], 0);
  EXPECT_EQ(st->C[3][10], 10000);  // row 3's flag stays with the row
  EXPECT_EQ(st->C[19][6], 0);      // the vacated last row is empty, age field included
  EXPECT_EQ(partyRows(), (std::vector<int>{2, 0}));
  EXPECT_EQ(st->P[3], 0);
}

TEST_F(CharactersTest, ReorderingSwapsRowsAndThePartyFollows) {
  for (int c = 0; c < 5; ++c) makeCharacter(c, "C" + std::to_string(c));
  st->C[0][10] = 11208;
  st->C[2][10] = 1510;
  makeParty({0, 2});
  train("2" "1\r" "4" "6\r" "-1\r" "3\r" "0\r0");
  EXPECT_TRUE(printed("Input 0 - 5      0  MENU " + u8s(u8"に戻る")));
  EXPECT_EQ(st->CX[0], "C2");
  EXPECT_EQ(st->CX[2], "C0");
  EXPECT_EQ(st->C[0][10], 11510);
  EXPECT_EQ(st->C[2][10], 1208);
  EXPECT_EQ(partyRows(), (std::vector<int>{2, 0}));  // the same two, in the same order
  EXPECT_EQ(st->TT[2], 1);
  EXPECT_EQ(st->TT[3], 3);
  // One character only: "4" goes straight back to the character menu.
  for (int c = 1; c < 5; ++c) st->C[c][0] = 0;
  train("2" "1\r" "4" "0" "0\r0");
  EXPECT_EQ(st->CX[0], "C2");
}

TEST_F(CharactersTest, DeletingAllKeepsTheMapAndFlagsANewGameClearsThem) {
  makeCharacter(3, "A");
  makeCharacter(0, "B");
  st->C[3][10] = 11510;
  st->C[4][10] = 1510;
  st->D[1][2][0] = 1;
  st->B[0] = 4000;
  st->B[5] = 3;
  st->BO[5] = 7;
  makeParty({0});
  train("4" "yes\r" "n\r" "0");
  EXPECT_EQ(st->CX[0], "B");  // "yes" asked again, "n" kept everything
  train("4" "Y\r" "0");
  for (int c = 0; c < 20; ++c) {
    EXPECT_EQ(st->CX[c], "");
    EXPECT_EQ(st->C[c][6], -32000);
  }
  EXPECT_EQ(st->C[3][10], 10000);
  EXPECT_EQ(st->C[4][10], 0);
  EXPECT_EQ(st->P[0], 0);
  EXPECT_EQ(st->D[1][2][0], 1);
  EXPECT_EQ(st->B[5], 3);

  train("5" "+\r" "0");
  EXPECT_EQ(st->C[3][10], 0);
  EXPECT_EQ(st->D[1][2][0], 0);
  EXPECT_EQ(st->B[5], 7);
  EXPECT_EQ(st->B[0], 4000);
  EXPECT_EQ(colourAt(23, 16), 2);  // the map is blank: entry 5 greyed again
}
