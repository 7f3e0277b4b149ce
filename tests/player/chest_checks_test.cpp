// Disarming the chest's trap by naming it, inspecting it once per member, and the
// chest spells that identify or disarm it.
#include "chest_fixture.h"

using namespace player;

namespace {

// Classes by their skill digits: combat, divine, magic, thief, in use.
constexpr int kFighter = 0, kPriestThief = 1, kMage = 2, kThief = 3;

}  // namespace

class ChestChecksTest : public ChestTest {
 protected:
  void SetUp() override {
    ChestTest::SetUp();
    st->L[kFighter][0] = 10001;
    st->L[kPriestThief][0] = 1011;
    st->L[kMage][0] = 101;
    st->L[kThief][0] = 11;
    st->Q[15][7] = 100 * 100 + 1;  // an opened chest hands out item 2
    item(2, "ツルギ", "ナニカ");
  }
  void classOf(int row, int k) { st->C[row][kCType] = static_cast<float>(200 + k); }
  bool opened() const { return slotCode(0, 1) == 2 || slotCode(1, 1) == 2 || slotCode(2, 1) == 2; }
  void emptyHands() {
    for (int c = 0; c < 3; ++c) st->C[c][14] = 0;
  }
  // Spell s of effect kind `kind`, in use, with success rate `rate`, level and cost.
  void chestSpell(int s, int kind, int rate, int level = 1, int cost = 1) {
    st->W[s][0] = 1;
    st->W[s][1] = static_cast<float>(cost * 1000 + level);
    st->W[s][2] = static_cast<float>(kind);
    st->W[s][3] = static_cast<float>(rate);
    st->WX[s] = "ワナノジュモン";
  }
  void knows(int row, int s) {
    st->C[row][24 + (s - 1) / 5] = static_cast<float>(st->C[row][24 + (s - 1) / 5] + [&] {
      int p = 1;
      for (int e = 0; e < (s - 1) % 5; ++e) p *= 10;
      return p;
    }());
  }
};

TEST_F(ChestChecksTest, NamingTheRightTrapRollsDexterityAndSkillAgainstLevelAndDifficulty) {
  // With an ability maximum of 0 the roll is exact: dexterity x skill against
  // level x difficulty x 4, strictly greater.
  st->TT[kTTAbilityMax] = 0;
  struct Case {
    int cls, dex, level, stored;
    bool success;
  };
  const Case cases[] = {
      {kThief, 5, 1, 0, true},           // 250 > 200 (difficulty stored 0 reads 50)
      {kThief, 4, 1, 0, false},          // 200, not above
      {kPriestThief, 5, 1, 0, true},     // 225
      {kPriestThief, 4, 1, 0, false},    // 180
      {kFighter, 21, 1, 0, true},        // 210
      {kFighter, 20, 1, 0, false},       // no thief skill: 10, whatever else
      {kMage, 20, 1, 0, false},
      {kFighter, 1, 5, 50, true},        // stored 50 reads 0
      {kThief, 7, 1, 49, false},         // 49 reads 99: 350 against 396
      {kThief, 8, 1, 49, true},          // 400
      {kThief, 7, 2, 99, false},         // 99 reads 49, level 2: 350 against 392
      {kThief, 8, 2, 99, true},          // 400
  };
  for (const Case& c : cases) {
    chestWithTrap(4, c.level, "ヤ");
    st->S[kSTrapDisarm] = static_cast<float>(c.stored * 100 + 1);
    partyOf({0});
    classOf(0, c.cls);
    st->A[0][15] = static_cast<float>(c.dex);
    emptyHands();
    con::testing::clearLog();
    open(1, c.success ? "21\r" : "21\r0");
    EXPECT_EQ(opened(), c.success) << c.cls << " " << c.dex << " " << c.stored;
    EXPECT_TRUE(printed(26, 9, c.success ? "罠の解除に成功した" : "罠は解除できなかった"));
  }
}

TEST_F(ChestChecksTest, TheTrapListAndTheTypedNumber) {
  chestWithTrap(4, 1, "ヤ");
  adoptTrap(1, 1, "トゲ");
  adoptTrap(9, 1, "テレポート");
  st->TT[kTTAbilityMax] = 0;
  st->A[1][15] = 90;
  classOf(1, kThief);
  // Slot 2 disarms; -1 and 4 are asked again, 3.9 names the third listed: trap 9,
  // which is wrong, and without luck (0 > RND x 10 never holds) the chest's trap goes off.
  st->A[1][16] = 0;
  open(1, "22-1\r4\r3.9\r");
  EXPECT_TRUE(printed(24, 7, "誰が罠を解除しますか ?"));
  EXPECT_TRUE(printed(28, 9, "Hit 1 - 3 Key      0 で戻る"));
  EXPECT_TRUE(printed(13, 0, " 1 トゲ"));
  EXPECT_TRUE(printed(13, 1, " 2 ヤ"));
  EXPECT_TRUE(printed(13, 2, " 3 テレポート"));
  EXPECT_TRUE(printed(41, 9, "ベン は"));
  EXPECT_TRUE(printed(45, 13, "0 - 3      0 で戻る"));
  EXPECT_EQ(countPrinted("どの罠を解除しますか ?"), 3);
  EXPECT_TRUE(printed(26, 9, "罠は ヤ だった"));
  EXPECT_TRUE(printed(26, 9, "ヤ の罠が作動してしまった !"));
  EXPECT_TRUE(opened());  // trap 4 wounded those who failed, then the chest opened
  // A word or an empty line goes back to the menu.
  emptyHands();
  con::testing::clearLog();
  open(1, "22abc\r0");
  EXPECT_EQ(countPrinted("宝箱をどうしますか ?"), 2);
  EXPECT_FALSE(opened());
}

TEST_F(ChestChecksTest, AWrongNameIsForgivenOnLuckAndATraplessChestOpensWhateverIsNamed) {
  chestWithTrap(5, 1, "ベル");
  adoptTrap(1, 1, "トゲ");
  st->TT[kTTAbilityMax] = 0;
  partyOf({0});
  st->A[0][16] = 10;  // 10 > RND x 10 always holds: the wrong name does not set it off
  open(1, "21\r0");
  EXPECT_TRUE(printed(26, 9, "罠は解除できなかった"));
  EXPECT_EQ(st->TT[26], 0);
  // A wrong name without luck: the alarm goes off, no items, no gold.
  st->A[0][16] = 0;
  const ChestOutcome out = open(1, "21\r");
  EXPECT_TRUE(out.alarm);
  EXPECT_FALSE(opened());
  EXPECT_EQ(gold(0), 0);
  // No trap at all: any name opens it without a roll.
  st->TT[26] = 0;  // the follow-up fight is over
  rankTraps(15, {}, true);
  con::testing::clearLog();
  open(1, "22\r");
  EXPECT_TRUE(printed(26, 9, "宝箱に罠は無かった"));
  EXPECT_TRUE(opened());
}

TEST_F(ChestChecksTest, WithNoTrapInUseOnlyZeroLeavesTheList) {
  ranks(15, 15);
  rankTraps(15, {}, true);
  partyOf({0});
  open(1, "21\r-3\r\r0");
  EXPECT_TRUE(printed(45, 13, "0 - 0      0 で戻る"));
  EXPECT_EQ(countPrinted("どの罠を解除しますか ?"), 3);
  EXPECT_FALSE(opened());
}

TEST_F(ChestChecksTest, InspectionTellsTheTruthOnSuccessOncePerMember) {
  st->TT[kTTAbilityMax] = 0;  // exact: dexterity x skill against level x difficulty
  chestWithTrap(4, 1, "ヤ");
  classOf(0, kThief);
  st->A[0][15] = 1;  // 50 against 1 x 50: equality succeeds
  // Slot 1 inspects; a second try by slot 1 is asked again; slot 2's "0" leaves.
  open(1, "31" "31" "0" "0");
  EXPECT_TRUE(printed(24, 7, "誰が罠の判別をしますか ?"));
  EXPECT_TRUE(printed(29, 9, "Hit 1 - 3 Key      0 で戻る"));
  EXPECT_TRUE(printed(24, 6, "罠は ヤ です"));
  EXPECT_TRUE(printed(67, 16, "ヤ", 6));
  EXPECT_EQ(countPrinted("誰が罠の判別をしますか ?"), 3);
  // A trapless chest reports no trap, against level 1.
  rankTraps(15, {}, true);
  con::testing::clearLog();
  open(1, "310");
  EXPECT_TRUE(printed(24, 6, "罠は仕掛けられていない"));
  EXPECT_TRUE(printed(67, 16, "罠は無い", 6));
  // A party of one whose member has inspected goes straight back to the menu.
  partyOf({0});
  con::testing::clearLog();
  open(1, "330");
  EXPECT_EQ(countPrinted("宝箱をどうしますか ?"), 3);
  EXPECT_EQ(countPrinted("罠は仕掛けられていない"), 1);
}

TEST_F(ChestChecksTest, AFailedInspectionReportsATrapAtRandom) {
  // Level 2 against dexterity 1 of a thief: always fails; the chest has no trap, yet
  // the reports name traps in use as often as not.
  st->TT[kTTAbilityMax] = 0;
  ranks(15, 15);
  rankTraps(15, {}, true);
  adoptTrap(3, 2, "アミ");
  adoptTrap(8, 2, "ドク");
  partyOf({0});
  classOf(0, kThief);
  st->A[0][15] = 0;
  int named = 0;
  for (int n = 0; n < 20; ++n) {
    con::testing::clearLog();
    open(1, "30");
    named += anyPrinted("罠は アミ です") || anyPrinted("罠は ドク です") ? 1 : 0;
  }
  EXPECT_GT(named, 5);
  EXPECT_LT(named, 20);
}

TEST_F(ChestChecksTest, TheReportBesideThePanelIsCutWithoutPartingACharacter) {
  // 13 bytes: eleven letters and a full-width character; 12 bytes would split it.
  chestWithTrap(4, 1, "ABCDEFGHIJK罠");
  chestSpell(1, 17, 100);
  knows(0, 1);
  st->ZC[0][kZCDivineNow] = 1;
  partyOf({0});
  open(1, "40");
  EXPECT_TRUE(printed(24, 6, "罠は ABCDEFGHIJK罠 です"));
  EXPECT_TRUE(printed(67, 16, "ABCDEFGHIJK", 7));
  EXPECT_EQ(cells(67, 16, 12), "ABCDEFGHIJK ");
}

TEST_F(ChestChecksTest, TheIdentifyingSpellIsPaidAndVoidOnAntiMagic) {
  chestWithTrap(4, 1, "ヤ");
  st->S[kSSpellUse] = 2;  // spell points
  chestSpell(1, 17, 100, 1, 5);
  knows(1, 1);
  st->ZC[0][kZCDivineNow] = 50;  // points, but not the spell: refused
  st->ZC[1][kZCDivineNow] = 5;
  open(1, "4" "1" "2" "0");
  EXPECT_TRUE(printed(24, 7, "誰が判別の呪文を唱えますか ?"));
  EXPECT_EQ(st->ZC[0][kZCDivineNow], 50);
  EXPECT_EQ(st->ZC[1][kZCDivineNow], 0);  // exactly the cost: cast, none left
  EXPECT_TRUE(printed(67, 17, "ヤ", 7));
  // On an anti-magic square the points go and nothing is shown.
  st->ZC[1][kZCDivineNow] = 5;
  st->F[5][5][0] = kSquareAntiMagic;
  con::testing::clearLog();
  open(1, "420");
  EXPECT_EQ(st->ZC[1][kZCDivineNow], 0);
  EXPECT_FALSE(anyPrinted("罠は ヤ です"));
  EXPECT_EQ(countPrinted("宝箱をどうしますか ?"), 2);
  // A party of one without the points goes straight back to the menu.
  partyOf({1});
  con::testing::clearLog();
  open(1, "40");
  EXPECT_EQ(countPrinted("宝箱をどうしますか ?"), 2);
}

TEST_F(ChestChecksTest, TheDisarmingSpellOpensTheChestSafely) {
  chestWithTrap(1, 5, "トゲ");
  chestSpell(41, 18, 100, 3);
  knows(2, 41);
  st->ZC[2][kZCMagicNow] = 11;  // uses left at levels 1 and 2 only: refused at level 3
  st->ZC[1][kZCMagicNow] = 100;
  knows(1, 41);
  open(1, "4" "3" "2");
  EXPECT_EQ(st->ZC[2][kZCMagicNow], 11);
  EXPECT_EQ(st->ZC[1][kZCMagicNow], 0);
  EXPECT_TRUE(printed(26, 9, "罠の解除に成功した"));
  EXPECT_TRUE(opened());
  EXPECT_EQ(st->C[1][kCHp], 30);  // the trap never went off
  // Rate 100 on a floor without magic: spent, "罠は解除できなかった", the chest stays shut.
  emptyHands();
  st->ZC[1][kZCMagicNow] = 100;
  st->FS[kFSNoMagic] = 1;
  con::testing::clearLog();
  open(1, "420");
  EXPECT_EQ(st->ZC[1][kZCMagicNow], 0);
  EXPECT_TRUE(printed(26, 9, "罠は解除できなかった"));
  EXPECT_FALSE(opened());
}

TEST_F(ChestChecksTest, ACastingConsequenceIsTheSpellRoutinesOwn) {
  chestWithTrap(1, 1);
  chestSpell(41, 18, 100, 1);
  st->W[41][0] = 30001;  // forget the spell and lose a level
  knows(0, 41);
  st->ZC[0][kZCMagicNow] = 1;
  st->C[0][kCFloorLevel] = 1003;
  partyOf({0});
  open(1, "4");
  EXPECT_TRUE(opened());
  EXPECT_EQ(st->C[0][kCFloorLevel], 1002);
  EXPECT_EQ(digit(st->C[0][24 + 8], 0), 0);
}
