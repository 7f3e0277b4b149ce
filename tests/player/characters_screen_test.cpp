// The character actions screen: the member choice, the action menu's rules, the sheet,
// giving, discarding and identifying.
#include "characters_fixture.h"
#include "console/sjis.h"
#include <algorithm>

using namespace player;

namespace {

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

class ScreenTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    makeCharacter(0, "Ann");
    makeCharacter(1, "Bob");
    makeCharacter(2, "Cid");
  }
};

TEST_F(ScreenTest, PartyOfOneGoesStraightToTheSheetAndBackOut) {
  makeParty({1});
  st->TT[kTTOutcome] = 8000;
  st->ZC[1][1] = 5;
  st->C[1][14] = 3;
  item(3, 6);
  chara("9x");
  EXPECT_EQ(st->TT[kTTOutcome], 0);  // an old outcome never reaches the camp
  EXPECT_FALSE(printed(u8s(u8"誰を見ますか")));
  EXPECT_TRUE(printedAt(2, 21, u8s(u8"1 呪文を唱える (S)")));
  // Going back drew the party panel from row 4 and ended the screen.
  EXPECT_EQ(cells(13, 5, 3), "Bob");
  EXPECT_TRUE(printed("print 25 21 2 2"));  // giving gold greyed in a party of one
}

TEST_F(ScreenTest, ActionMenuGreysWhatTheMemberCannotDo) {
  makeParty({0, 1, 2});
  st->C[1][0] = kStatusDead;
  st->C[1][14] = 3;
  item(3, 6);
  st->ZC[1][3] = 5;   // a spell list, but dead
  st->L[0][0] = 11101;  // both spell digits: identify would be open
  // Member 2: the menu, "9" and the refused "1" "5" "6" "8" "s" do nothing; "b" goes
  // back; "5" at the member choice asks again; "0" ends.
  chara("2" "9156" "8s" "b" "5" "0");
  const std::vector<std::string> log = con::testing::log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "cls"), 2);
  const struct { int col, row, colour; } entries[] = {
      {2, 21, 2}, {25, 21, 2}, {46, 21, 6}, {2, 22, 6}, {25, 22, 2}, {2, 23, 6}, {25, 23, 2}, {46, 23, 6}};
  for (const auto& e : entries) {
    bool found = false;
    for (const auto& l : con::testing::log())
      found = found || l.rfind("print " + std::to_string(e.col) + " " + std::to_string(e.row) + " " +
                                   std::to_string(e.colour) + " ", 0) == 0;
    EXPECT_TRUE(found) << e.col << "," << e.row;
  }
  EXPECT_TRUE(printedAt(20, 23, "Hit 0 - 3 Key     0 " + u8s(u8"で MENU に戻る")));
  EXPECT_TRUE(printedAt(67, 21, "Hit 0 - 8 Key"));
}

TEST_F(ScreenTest, SheetDrawsEveryPartAtItsCells) {
  st->S[3] = 1;
  st->S[2] = 0;
  st->S[34] = 1;
  st->S[72] = 1;
  st->S[5] = 0;  // ability 1 switched off
  st->GX[3] = "Dwarf";
  st->L[7][0] = 1101;
  st->LX[7] = "Bishop";
  auto& r = st->C[0];
  r[1] = 13307;  // female, race 3, evil, class 7
  r[2] = 4;
  r[4] = 7;
  r[5] = 12;
  r[6] = -31635;
  r[0] = 1101;
  r[7] = 30001;
  r[8] = 2;
  r[9] = 21000;  // divine school 2, magic school 3
  r[10] = 1812;
  st->ZC[0][0] = 1234;
  st->ZC[0][1] = 56;
  st->ZC[0][2] = 21;
  st->ZC[0][3] = 32;
  item(5, 1, -300);  // armour, AC -3
  st->I[5][5] = 53;   // +3 HP a step
  r[14] = 11005;
  for (int s : {1, 2, 3}) {
    st->W[s][0] = 1001;
    st->W[s][1] = s == 3 ? 1003 : 1001;
    st->WX[s] = "SpellNumber" + std::to_string(s);
    scenario::setDigit(r[kCKnownSpells], s - 1, 1);
  }
  st->S[44] = 5;
  makeParty({0});
  CCHEC3(*st);
  st->TT[kTTRow] = 0;
  LOOK(*st);
  EXPECT_EQ(cells(5, 0, 17), "Character  No.  1");
  EXPECT_EQ(cells(31, 0, 10), "Name   Ann");
  EXPECT_EQ(cells(59, 0, 8), con::sjis::fromUtf8(u8s(u8"街にいる")));
  EXPECT_EQ(cells(1, 1, 14), con::sjis::fromUtf8(u8s(u8"クラス  Bishop")));
  EXPECT_EQ(cells(24, 1, 14), con::sjis::fromUtf8(u8s(u8"系統 神 2 魔 3")));
  EXPECT_EQ(cells(41, 1, 8), con::sjis::fromUtf8(u8s(u8"性格  Ｅ")));
  EXPECT_EQ(cells(52, 1, 11), con::sjis::fromUtf8(u8s(u8"種族  Dwarf")));
  EXPECT_EQ(cells(71, 1, 8), con::sjis::fromUtf8(u8s(u8"性別  Ｆ")));
  EXPECT_EQ(cells(1, 2, 12), con::sjis::fromUtf8(u8s(u8"レベル     4")));
  EXPECT_EQ(cells(21, 2, 13), con::sjis::fromUtf8(u8s(u8"ＨＰ　 +  7 /")));
  EXPECT_EQ(cells(34, 2, 4), " 12 ");
  EXPECT_EQ(cells(49, 2, 9), con::sjis::fromUtf8(u8s(u8"年齢　 16")));
  EXPECT_EQ(cells(59, 2, 8), con::sjis::fromUtf8(u8s(u8"毒  麻痺")));
  // Abilities 0, 2, 3 ... close up over the switched-off ability 1.
  EXPECT_EQ(cells(2, 3, 7), con::sjis::fromUtf8(u8s(u8"体力 18")));
  EXPECT_EQ(cells(11, 3, 7), con::sjis::fromUtf8(u8s(u8"知識 10")));
  EXPECT_EQ(cells(6, 4, 4), "(18)");
  EXPECT_EQ(cells(2, 5, 9), con::sjis::fromUtf8(u8s(u8"ＡＣ   5 ")));
  EXPECT_EQ(st->A[0][kAArmour], 7);  // stored without the protection bonus
  EXPECT_EQ(cells(14, 5, 13), con::sjis::fromUtf8(u8s(u8"経験値　 1234")));
  EXPECT_EQ(cells(56, 5, 23), con::sjis::fromUtf8(u8s(u8"倒したモンスター  GREAT")));
  EXPECT_EQ(cells(6, 7, 3), "*I5");
  // Use counts: the divine digits from column 14 (five levels), the magic ones from 43.
  EXPECT_EQ(cells(14, 9, 1), "1");
  EXPECT_EQ(cells(18, 9, 1), "2");
  EXPECT_EQ(cells(14, 10, 1), "/");
  EXPECT_EQ(cells(14, 11, 1), "2");
  EXPECT_EQ(cells(18, 11, 1), "3");
  EXPECT_EQ(cells(43, 9, 1), "0");
  EXPECT_EQ(cells(37, 10, 4), con::sjis::fromUtf8(u8s(u8"ＭＰ")));
  // Spells: level 1 in slots 0 and 1, level 3 after two empty slots, names cut to 10.
  EXPECT_EQ(cells(0, 12, 10), "SpellNumbe");
  EXPECT_EQ(cells(0, 13, 10), "SpellNumbe");
  EXPECT_EQ(cells(0, 16, 10), "SpellNumbe");
  EXPECT_EQ(cells(0, 15, 10), std::string(10, ' '));
}

TEST_F(ScreenTest, SheetFiguresTooWideForTheirFieldsAreBounded) {
  // A damaged roster's figures each stay in their field: the words beside them keep
  // their places.
  auto& r = st->C[0];
  r[kCHp] = 16777216;
  r[kCMaxHp] = -16777216;
  r[kCAge] = 1e9f;
  r[kCAcBonus] = -1.7e7f;
  r[kCStatus] = 1001;  // poisoned: the condition begins at column 59
  st->S[39] = 2;       // spell points
  st->ZC[0][2] = INT32_MIN;
  st->ZC[0][3] = INT32_MAX;
  st->TT[kTTRow] = 0;
  LOOK(*st);
  EXPECT_EQ(cells(21, 2, 13), con::sjis::fromUtf8(u8s(u8"ＨＰ　99999 /")));
  EXPECT_EQ(cells(34, 2, 15), "-1.67772E+07   ");  // the printed form fits here
  EXPECT_EQ(cells(49, 2, 10), con::sjis::fromUtf8(u8s(u8"年齢　 999")));
  EXPECT_EQ(cells(2, 5, 14), con::sjis::fromUtf8(u8s(u8"ＡＣ   99999経")));
  EXPECT_EQ(cells(9, 10, 39), con::sjis::fromUtf8(u8s(u8"ＭＰ    -2.14748E+09 /  2.14748E+09  0 ")));
}

TEST_F(ScreenTest, OneArmourClassForTheSheetAndTheCombatValues) {
  // A fighter-thief holding only a carried item: the class rule applies in both.
  st->L[6][0] = 10011;
  st->S[73] = 3000;
  st->C[0][1] = 206;
  st->C[0][2] = 6;
  item(4, 6);
  st->C[0][14] = 1004;
  makeParty({0});
  CCHEC3(*st);
  EXPECT_EQ(st->A[0][kAArmour], 6);
  st->A[0][kAArmour] = 0;
  st->TT[kTTRow] = 0;
  LOOK(*st);
  EXPECT_EQ(st->A[0][kAArmour], 6);
  EXPECT_EQ(armourClass(*st, 0), 6);
}

TEST_F(ScreenTest, GivingGoldRoundsAndCaps) {
  makeParty({0, 1});
  st->ZC[0][1] = 5000;
  st->ZC[1][1] = 999999000;
  // Own number refused; 1001 would pass the cap; 2.5 rounds to 2.
  chara("1" "2" "1\r" "2\r" "1001\r" "abc\r" "x" "0");
  EXPECT_EQ(st->ZC[1][1], 999999000);  // "abc" is 0 gold
  chara("1" "2" "2\r" "-1\r" "6000\r" "2.5\r" "x" "0");
  EXPECT_EQ(st->ZC[0][1], 4998);
  EXPECT_EQ(st->ZC[1][1], 999999002);
  chara("1" "2" "2\r" "998\r" "x" "0");
  EXPECT_EQ(st->ZC[1][1], 1000000000);
  EXPECT_EQ(st->ZC[0][1], 4000);
}

TEST_F(ScreenTest, GivingItemsFillsTheReceiverAndPacksTheGiver) {
  makeParty({0, 1});
  st->S[37] = 6;
  for (int i = 3; i <= 6; ++i) item(i, 6);
  st->C[0][14] = 3;
  st->C[0][15] = 1004;
  st->C[0][16] = 10005;
  st->C[0][17] = 6;
  for (int s = 14; s < 19; ++s) st->C[1][s] = 7;  // five of six slots used
  st->C[1][16] = 0;                                // a free slot before the last one
  // The equipped item is refused; slot 1 goes into Bob's first free slot; then his last
  // slot takes the next, he is full, and the sheet returns.
  chara("1" "3" "1\r" "2\r" "2\r" "1\r" "2\r" "x" "0");
  EXPECT_TRUE(printed(u8s(u8"装備しているアイテムは渡せません")));
  EXPECT_EQ(st->C[1][16], 3);
  EXPECT_EQ(st->C[1][19], 10005);  // identified flag and all
  EXPECT_EQ(st->C[0][14], 1004);
  EXPECT_EQ(st->C[0][15], 6);
  EXPECT_EQ(st->C[0][16], 0);
  EXPECT_TRUE(printedAt(49, 12, " 4  /  6 "));  // Bob's count in the member list
}

TEST_F(ScreenTest, DiscardingAsksUnlessTheCampSaidNot) {
  makeParty({0});
  st->S[37] = 8;
  for (int i = 3; i <= 7; ++i) item(i, 6);
  st->C[0][14] = 3;
  st->C[0][15] = 1004;
  st->C[0][16] = 5;
  st->C[0][17] = 6;
  st->C[0][18] = 7;
  // The equipped one refused; "+" and "-" asked again; "n" keeps; "y" discards item 3.
  chara("7" "2\r" "3\r" "+\r" "-\r" "n\r" "7" "3\r" "y\r" "x");
  EXPECT_TRUE(printed(u8s(u8"装備しているアイテムは捨てられません")));
  EXPECT_TRUE(printedAt(28, 12, "U5"));  // highlighted under its unidentified name
  EXPECT_EQ(st->C[0][16], 6);
  EXPECT_EQ(st->C[0][17], 7);
  EXPECT_EQ(st->C[0][18], 0);
  st->TT[kTTDiscardAsk] = 1;
  con::testing::clearLog();
  chara("7" "4\r" "x");
  EXPECT_EQ(st->C[0][17], 0);
  EXPECT_FALSE(printed("Input Y - N"));
}

TEST_F(ScreenTest, IdentifyingSucceedsFailsOrCurses) {
  makeParty({0});
  st->L[0][0] = 1101;  // both spell skills
  item(8, 1, 10000);   // cursed armour
  item(9, 1);          // armour worn in another slot
  st->TT[kTTAbilityMax] = 1;
  bool seen[3] = {};
  for (int attempt = 0; attempt < 60; ++attempt) {
    st->C[0][11] = 0;  // knowledge 0: p = 50 - 20 + level 0
    st->C[0][2] = 0;
    st->C[0][14] = 1009;
    st->C[0][15] = 8;
    st->A[0][kAWeapon + 1] = 9;  // the combat values of the armour worn before
    con::testing::clearLog();
    chara("8" "2\r" "x");
    if (st->C[0][15] == 10008) {
      seen[0] = true;
    } else if (st->C[0][15] == 12008) {
      seen[2] = true;
      EXPECT_EQ(st->C[0][14], 9);  // the other armour taken off
      EXPECT_TRUE(printed(u8s(u8"アイテムの呪いにかかった")));
      EXPECT_TRUE(printed("sleep 1000"));
      EXPECT_EQ(st->A[0][kAWeapon + 1], 0);  // rebuilt: no armour worn uncursed
    } else {
      EXPECT_EQ(st->C[0][15], 8);
      EXPECT_TRUE(printed(u8s(u8"鑑別の試みは失敗した")));
      seen[1] = true;
    }
  }
  EXPECT_TRUE(seen[0] && seen[1] && seen[2]);
  // A normal ability maximum of 0 divides nothing; an identified item is asked again.
  st->TT[kTTAbilityMax] = 0;
  st->C[0][16] = 10009;
  bool identified = false;
  for (int attempt = 0; attempt < 5; ++attempt) {
    st->C[0][15] = 8;
    chara("8" "3\r" "2\r" "x");
    identified = identified || st->C[0][15] == 10008;
  }
  EXPECT_TRUE(identified);
}
