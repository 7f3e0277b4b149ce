// Item lists, town prompts and the information screens.
#include "player_fixture.h"

using namespace player;

namespace {

void price(State& st, int i, int64_t p) {
  st.I[i][14] = static_cast<float>(p % 10000);
  st.I[i][15] = static_cast<float>(p / 10000);
}

}  // namespace

TEST_F(PlayerTest, PricedListUsesTheCharmAdjustedRate) {
  makeCharacter(0, "A");
  st->C[0][13] = 1015;             // 魅力 15
  st->TT[kTTAbilityMax] = 18;
  st->S[11] = 1;
  st->S[46] = 40;
  st->S[52] = 100;
  st->IX[7][0] = "Sword";
  st->IX[7][1] = "Thing";
  price(*st, 7, 500);
  st->C[0][14] = 1007;             // equipped, unidentified
  st->TT[kTTRow] = 0;
  st->TT[kTTPriceMode] = 0;
  HYOJI2(*st);
  EXPECT_EQ(st->TT[kTTListed], 1);
  EXPECT_EQ(cells(24, 4, 32), " 1  *Thing" + std::string(13, ' ') + "      210");
  EXPECT_EQ(colourAt(25, 4), 7);
  EXPECT_EQ(colourAt(29, 4), 6);
  st->TT[kTTPriceMode] = 2;
  HYOJI2(*st);
  EXPECT_EQ(cells(47, 4, 9), "      465");
  EXPECT_EQ(facilityAmount(itemPrice(*st, 7), facilityRate(*st, 0, 2)), 465);
  // Without charm in use the rate is the setting itself.
  st->S[11] = 0;
  EXPECT_EQ(facilityRate(*st, 0, 0), 40);
}

TEST_F(PlayerTest, CharmNeverMakesASaleExceedThePriceNorAFeeNegative) {
  makeCharacter(0, "A");
  st->TT[kTTAbilityMax] = 10;
  st->S[11] = 1;
  st->S[46] = 95;                  // sale rate close to the price
  st->S[51] = 5;                   // small fee
  st->IX[7][0] = "Sword";
  price(*st, 7, 500);
  st->C[0][14] = 10007;
  st->TT[kTTRow] = 0;
  st->C[0][13] = 1099;             // charm far above the maximum: +188 %
  EXPECT_EQ(facilityRate(*st, 0, 0), 100);
  EXPECT_EQ(facilityRate(*st, 0, 1), 0);
  st->TT[kTTPriceMode] = 0;
  HYOJI2(*st);
  EXPECT_EQ(cells(47, 4, 9), "      500");   // the list shows what is paid
  st->TT[kTTPriceMode] = 1;
  HYOJI2(*st);
  EXPECT_EQ(cells(47, 4, 9), "        0");
}

TEST_F(PlayerTest, PricedListNumbersBySlotAndSkipsEmptySlots) {
  makeCharacter(0, "A");
  st->S[54] = 1;
  st->IX[2][0] = "Two";
  st->IX[3][0] = "Three";
  price(*st, 3, 30000000);         // divided by 100 first
  st->C[0][14] = 2;
  st->C[0][15] = 10000;            // empty, identified flag kept
  st->C[0][16] = 3;
  st->TT[kTTRow] = 0;
  st->TT[kTTPriceMode] = 1;
  st->S[51] = 30;
  con::printAt(0, 23, std::string(80, 'x'));
  HYOJI2(*st);
  EXPECT_EQ(st->TT[kTTListed], 2);
  EXPECT_EQ(cells(24, 4, 8), " 1   Two");
  EXPECT_EQ(con::rowText(5), std::string(80, ' '));
  EXPECT_EQ(cells(24, 6, 10), " 3   Three");
  EXPECT_EQ(cells(47, 6, 9), "  9000000");
  EXPECT_EQ(cells(0, 23, 80), std::string(79, ' ') + "x");
}

TEST_F(PlayerTest, CharacterSheetItemListLayout) {
  makeCharacter(0, "A");
  st->TT[kTTRow] = 0;
  st->S[37] = 10;
  st->S[55] = 1;
  st->S[70] = 5;
  st->IX[1][0] = "１２３４５６７８";  // 16 bytes: cut to 14 with ten slots
  st->IX[2][1] = "Rock";
  st->I[1][13] = 107;                  // weight 7
  st->C[0][14] = 11001;                // equipped, identified
  st->C[0][15] = 2;                    // unidentified: "?"
  st->C[0][19] = 10001;                // slot 6: row 8
  IHYJ(*st);
  EXPECT_EQ(cells(0, 7, 22), "*１２３４５６７  Rock?");
  EXPECT_EQ(cells(1, 8, 14), "１２３４５６７");
  EXPECT_EQ(colourAt(1, 7), 7);
  EXPECT_EQ(cells(17, 6, 44), std::string("装備アイテム重量  ") + " 7 " + "    装備可能重量   " + " 50 ");
  // Eight slots: columns 7, 25, 43, 61 and names of 16 bytes whole.
  st->S[37] = 8;
  st->S[55] = 0;
  con::cls();
  IHYJ(*st);
  EXPECT_EQ(cells(6, 7, 17), "*１２３４５６７８");
  EXPECT_EQ(cells(25, 7, 5), "Rock?");
  EXPECT_EQ(cells(25, 8, 16), "１２３４５６７８");
  EXPECT_EQ(con::rowText(6), std::string(80, ' '));
  // A file may hold a single item slot (the range the loader accepts is 1 to 10): its
  // item is listed, not divided by zero cells per row.
  st->S[37] = 1;
  con::cls();
  IHYJ(*st);
  EXPECT_EQ(cells(6, 7, 17), "*１２３４５６７８");
  // An unidentified name cut inside a double-byte character: a blank in its place, so
  // its "?" stands where a name of the full width puts it.
  st->S[37] = 10;
  st->IX[2][1] = "A１２３４５６７";
  con::cls();
  IHYJ(*st);
  EXPECT_EQ(cells(17, 7, 15), "A１２３４５６ ?");
}

TEST_F(PlayerTest, RetirementOnlyPastTheLifespan) {
  for (int c = 0; c < 3; ++c) makeCharacter(c, "M");
  st->CX[0] = "OLD";
  st->S[2] = 0;
  st->C[0][kCType] = 3200;          // race 3
  st->G[3][10] = 60;
  st->C[0][kCAge] = (60 - 15) * 365 + 364 - 32000;   // 60 years: stays
  makeParty({0, 1, 2});
  for (int s = 0; s < 3; ++s) st->A[s][kAAction] = static_cast<float>(s + 1);
  st->TT[kTTRow] = 0;
  st->chosenSlot = 1;
  retirementCheck(*st);
  EXPECT_EQ(st->retired, 0);
  EXPECT_EQ(st->P[0], 3);
  st->C[0][kCAge] += 1;                                // 61 years
  con::testing::type("k");
  retirementCheck(*st);
  EXPECT_EQ(st->retired, 1);
  EXPECT_EQ(st->C[0][kCStatus], kStatusLost);
  EXPECT_EQ(partyRows(), (std::vector<int>{1, 2}));
  EXPECT_EQ(st->A[0][kAAction], 2);
  EXPECT_EQ(st->A[1][kAAction], 3);
  EXPECT_EQ(st->A[2][kAAction], 0);
  EXPECT_EQ(st->P[3], 0);
  EXPECT_EQ(cells(23, 12, 16), "OLD は高齢のため");
  EXPECT_EQ(cells(27, 14, 12), "引退しました");
  EXPECT_EQ(cells(25, 16, 11), "Hit Any Key");
  // Without races every lifespan is 80.
  st->S[2] = 1;
  st->C[1][kCAge] = (80 - 15) * 365 - 32000;
  st->TT[kTTRow] = 1;
  st->chosenSlot = 1;
  retirementCheck(*st);
  EXPECT_EQ(st->retired, 0);
}

TEST_F(PlayerTest, WaitingCharactersAreNumberedInOrder) {
  for (int c = 0; c < 12; ++c) makeCharacter(c, "M");
  st->S[30] = 8;
  for (int c : {1, 2, 3}) st->C[c][kCStatus] = 1001;  // poisoned: not waiting
  st->C[5][kCFloorLevel] = 2001;                       // left in the dungeon
  for (int c = 10; c < 12; ++c) st->C[c][kCStatus] = 0;
  makeParty({6, 7, 8});
  st->P[8] = 10;  // a slot above the party size still counts: row 9 does not wait
  con::color(3);
  listWaitingCharacters(*st);
  // Rows 0 and 4 wait, numbered on rows 1 and 2.
  EXPECT_EQ(st->waitingCount, 2);
  EXPECT_EQ(cells(0, 1, 2), " 1");
  EXPECT_EQ(cells(0, 2, 2), " 2");
  EXPECT_EQ(cells(0, 3, 2), "  ");
  EXPECT_EQ(colourAt(1, 1), 3);
  showPartyNumbers(*st);
  EXPECT_EQ(cells(45, 4, 2), " 1");
  EXPECT_EQ(cells(45, 8, 2), " 3");
  askWhoEnters(*st);
  EXPECT_EQ(cells(28, 9, 16), "誰が入りますか ?");
  EXPECT_EQ(cells(32, 11, 13), "Hit 0 - 3 Key");
}

TEST_F(PlayerTest, RuleScreensShowTheSettingsAndTheUsedClasses) {
  st->S[28] = 5;
  st->S[30] = 6;
  st->S[31] = 4;
  st->S[3] = 1;
  st->S[32] = 1;
  st->S[13] = 60;
  st->S[7] = 0;   // 信仰 switched off
  for (int c = 0; c < 15; ++c) st->L[c][0] = 0;
  st->L[2][0] = 11001;
  st->L[2][4] = 0;
  st->L[2][5] = 40;
  st->L[2][10] = 1;  // refuses neutral
  st->L[4][0] = 111;
  st->LX[2] = "騎士";
  st->LX[4] = "盗賊";
  con::testing::type("ab");
  SETUMEI(*st);
  EXPECT_EQ(con::testing::queuedKeys(), 0u);
  // Screen 2 is left on display.
  EXPECT_EQ(cells(1, 0, 16), "選択可能なクラス");
  EXPECT_EQ(cells(0, 7, 8), " 1  騎士");
  EXPECT_EQ(cells(17, 7, 6), "Ｏ  Ｏ");
  EXPECT_EQ(cells(46, 7, 5), "＊ 40");
  EXPECT_EQ(colourAt(46, 7), 2);
  EXPECT_EQ(colourAt(49, 7), 6);
  EXPECT_EQ(cells(65, 7, 12), "Ｏ        Ｏ");
  EXPECT_EQ(cells(0, 8, 8), " 2  盗賊");
  EXPECT_EQ(cells(25, 8, 6), "Ｏ  Ｏ");
  EXPECT_EQ(con::rowText(9), std::string(80, ' '));
  EXPECT_EQ(cells(29, 23, 11), "Hit Any Key");
}

TEST_F(PlayerTest, RuleScreenOneTexts) {
  st->S[28] = 5;
  st->S[30] = 6;
  st->S[31] = 4;
  st->S[3] = 0;
  st->S[13] = 60;
  try {
    SETUMEI(*st);  // no key: the first screen stays
  } catch (const con::Quit&) {
  }
  EXPECT_EQ(cells(21, 1, 33), "地下迷宮" + std::string(12, ' ') + "地下 5 階まで");
  EXPECT_EQ(cells(41, 3, 6), " 6  人");
  EXPECT_EQ(cells(27, 5, 32), std::string("( 前衛 ") + " 4 " + " 人      後衛 " + " 2 " + " 人 )");
  EXPECT_EQ(cells(21, 7, 30), "善悪の性格" + std::string(10, ' ') + "使いません");
  EXPECT_EQ(cells(41, 9, 28), std::string("種族固有の能力値 ＋") + " 10 " + " まで");
  EXPECT_EQ(cells(33, 23, 11), "Hit Any Key");
}

TEST_F(PlayerTest, TrapScreenListsTheTrapsInUse) {
  for (int k : {2, 9, 14}) st->T[k][0] = 1;
  st->T[5][0] = 10;  // units digit 0: not in use
  st->TX[2] = "Needle";
  st->TX[14] = "Ghost";
  con::testing::type("x");
  WND(*st);
  EXPECT_EQ(cells(9, 3, 6), "Needle");
  EXPECT_EQ(cells(39, 3, 28), "全員が少しのダメージを受ける");
  EXPECT_EQ(cells(9, 4, 30), std::string(30, ' '));
  EXPECT_EQ(cells(39, 4, 32), "どこか別の場所へテレポートされる");
  EXPECT_EQ(cells(9, 5, 5), "Ghost");
  EXPECT_EQ(cells(39, 5, 20), "誰か１人が霊魂となる");
  EXPECT_EQ(con::rowText(6), std::string(80, ' '));
  EXPECT_EQ(cells(29, 22, 11), "Hit Any Key");
}
