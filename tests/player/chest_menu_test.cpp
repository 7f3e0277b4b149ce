// Whether a won fight leaves a chest, the trap it draws, the chest menu's keys and
// forcing the chest open.
#include "chest_fixture.h"

using namespace player;

TEST_F(ChestTest, TheRankKindDoorAndSquareDecideWhetherThereIsAChest) {
  struct Case {
    int kind;
    bool door;
    int wander, guard;
    int code, prize;
    bool chest;
  };
  const Case cases[] = {
      {1, false, 14, 20, 0, 0, false},  // rank row 14 gives gold only
      {1, false, 15, 0, 0, 0, true},
      {2, true, 0, 20, 0, 0, false},    // wanderers take the wanderer rank, door or not
      {3, false, 0, 20, 0, 0, false},   // guardians take rank 2 only through a door
      {3, true, 0, 20, 0, 0, true},
      {1, false, 15, 0, 10, 0, false},  // a monster square without a first prize
      {4, false, 0, 0, 10, 0, false},
      {4, false, 0, 0, 15, 7, true},
      {4, false, 0, 0, 23, 0, true},    // the once-only monster leaves a chest even so
      {4, false, 0, 0, 30, 0, true},
      {1, false, 45, 0, 0, 0, false},   // a rank the table does not have
  };
  for (const Case& c : cases) {
    ranks(c.wander, c.guard);
    monsterSquare(c.code, c.prize);
    st->TT[kTTDoorMove] = c.door ? 1 : 0;
    st->ZC[0][kZCGold] = 0;
    con::testing::clearLog();
    const ChestOutcome out = open(c.kind, c.chest ? "0" : "");
    EXPECT_EQ(anyPrinted("宝箱が見つかりました"), c.chest) << c.kind << " " << c.wander << " " << c.code;
    // Leaving a chest pays nothing; no chest pays the gold at once.
    EXPECT_EQ(gold(0) > 0, !c.chest) << c.kind << " " << c.wander << " " << c.code;
    EXPECT_EQ(st->TT[14], c.kind);
    EXPECT_FALSE(out.alarm);
  }
}

TEST_F(ChestTest, TheTrapIsDrawnFromTheTrapsTheRankAllowsAndInUse) {
  // Rank row 15 allows traps 2 and 7; trap 7 is not in use, so only trap 2 can come.
  ranks(15, 15);
  adoptTrap(2, 1, "ドク");
  rankTraps(15, {2, 7});
  open(1, "11");
  EXPECT_TRUE(printed(24, 6, "ドク の罠が作動してしまった !", 6));
  // Neither no trap nor any trap in use: no trap after the bounded draw.
  st->T[2][0] = 0;
  con::testing::clearLog();
  open(1, "11");
  EXPECT_TRUE(printed(24, 6, "宝箱に罠は無かった"));
  // A square's monster draws from rank row 0, never trapped with the new-scenario rows.
  adoptTrap(2);
  monsterSquare(23);
  con::testing::clearLog();
  open(4, "11");
  EXPECT_TRUE(printed(24, 6, "宝箱に罠は無かった"));
}

TEST_F(ChestTest, TheChestScreenAndMenu) {
  chestWithTrap(0);
  st->TT[kTTPause] = 10000;  // the found chest waits for a key
  open(1, "x0");
  EXPECT_TRUE(printed(29, 4, "宝箱が見つかりました", 6));
  EXPECT_TRUE(printed(29, 4, "宝箱をどうしますか ?", 6));
  for (int n = 1; n <= 3; ++n) EXPECT_TRUE(printed(10, 15 + n, std::to_string(n), 7));
  EXPECT_TRUE(printed(29, 6, "０　その場に放置する"));
  EXPECT_TRUE(printed(29, 9, "３　罠の判別を試みる"));
  EXPECT_FALSE(anyPrinted("呪文を唱える"));
  EXPECT_TRUE(printed(32, 13, "Hit 0 -"));
  EXPECT_TRUE(printed(39, 13, " 3 "));
  EXPECT_TRUE(printed(42, 13, "Key"));
  // The clean-up blanks the chest rows and the slot numbers.
  EXPECT_EQ(cells(4, 4, 40), std::string(40, ' '));
  EXPECT_EQ(cells(10, 16, 1), " ");
}

TEST_F(ChestTest, AStrayKeyLeavesTheChestWithNothing) {
  // Kept as the menu has it: any key that is not a digit counts as 0.
  chestWithTrap(0);
  st->Q[15][7] = 100 * 100 + 1;  // a sure first item
  item(2, "ツルギ", "ナニカ");
  for (const char* key : {"x", " ", "\r", "0"}) {
    con::testing::clearLog();
    const ChestOutcome out = open(1, key);
    EXPECT_FALSE(out.alarm);
    EXPECT_FALSE(anyPrinted(" を手にいれた")) << key;
    EXPECT_EQ(gold(0), 0) << key;
    EXPECT_EQ(slotCode(0, 1), 0);
  }
}

TEST_F(ChestTest, KeysBeyondTheMenuAreIgnoredAndTheSpellEntriesNumberThemselves) {
  chestWithTrap(0);
  // "6" to "9" and "4"/"5" without spells change nothing: the prompt is asked again.
  open(1, "69454x");
  EXPECT_EQ(countPrinted("Hit 0 -"), 6);
  EXPECT_EQ(countPrinted("宝箱をどうしますか ?"), 1);
  // Only the disarming spell: its line reads "４", "4" casts it and "5" is ignored.
  st->W[41][0] = 1;
  st->W[41][1] = 1003;
  st->W[41][2] = 18;
  st->W[41][3] = 100;
  con::testing::clearLog();
  open(1, "50");
  EXPECT_TRUE(printed(29, 11, "４"));
  EXPECT_TRUE(printed(33, 11, "解除の呪文を唱える"));
  EXPECT_TRUE(printed(39, 13, " 4 "));
  EXPECT_EQ(countPrinted("Hit 0 -"), 2);
  con::testing::clearLog();
  open(1, "400");
  EXPECT_TRUE(printed(24, 7, "誰が解除の呪文を唱えますか ?"));
  // Both spells: entries 4 and 5, "Hit 0 - 5 Key".
  st->W[1][0] = 1;
  st->W[1][1] = 1001;
  st->W[1][2] = 17;
  con::testing::clearLog();
  open(1, "500");
  EXPECT_TRUE(printed(29, 10, "４　判別の呪文を唱える"));
  EXPECT_TRUE(printed(29, 11, "５"));
  EXPECT_TRUE(printed(39, 13, " 5 "));
  EXPECT_TRUE(printed(24, 7, "誰が解除の呪文を唱えますか ?"));
}

TEST_F(ChestTest, ForcedOpeningAsksAnAbleMemberAndZeroRedrawsTheMenu) {
  chestWithTrap(1, 1, "トゲ");
  st->C[1][kCStatus] = 11;  // asleep: asked again
  st->C[0][kCHp] = 200;
  st->C[2][kCHp] = 200;
  open(1, "10" "1293");
  EXPECT_TRUE(printed(24, 7, "誰が宝箱を開けますか ?"));
  EXPECT_TRUE(printed(29, 9, "Hit 1 - 3 Key      0 で戻る"));
  EXPECT_EQ(countPrinted("宝箱をどうしますか ?"), 2);
  EXPECT_EQ(countPrinted("誰が宝箱を開けますか ?"), 4);
  EXPECT_TRUE(printed(24, 6, "トゲ の罠が作動してしまった !"));
  // The wound struck the member of slot 3, who opened it.
  EXPECT_EQ(st->C[0][kCHp], 200);
  EXPECT_EQ(st->C[1][kCHp], 30);
  EXPECT_LT(st->C[2][kCHp], 200);
  EXPECT_GT(gold(0), 0);  // a trap that does not call monsters lets the chest open
}

TEST_F(ChestTest, APartyOfOneOpensWithoutAQuestionAndATrapThatKillsStillPays) {
  partyOf({0});
  chestWithTrap(1);
  st->C[0][kCHp] = 2;  // the wound of 3 to 47 kills
  st->Q[15][7] = 100 * 100 + 1;
  item(2, "ツルギ", "ナニカ");
  open(1, "1");
  EXPECT_FALSE(anyPrinted("誰が宝箱を開けますか ?"));
  EXPECT_TRUE(printed(24, 10, "アキラ は死んだ"));
  EXPECT_EQ(st->C[0][kCStatus], kStatusDead);
  // The dead opener is not able: the random item finds nobody, but the gold is paid.
  EXPECT_EQ(slotCode(0, 1), 0);
  EXPECT_GT(gold(0), 0);
  // A 200 ms wait after the announcement.
  bool slept = false;
  for (const auto& l : con::testing::log()) slept = slept || l == "sleep 200";
  EXPECT_TRUE(slept);
}

TEST_F(ChestTest, TheAlarmEndsTheChestAndItsFollowUpChestHasNoTrap) {
  chestWithTrap(5, 1, "ベル");
  st->Q[15][7] = 100 * 100 + 1;
  item(2, "ツルギ", "ナニカ");
  ChestOutcome out = open(1, "11");
  EXPECT_TRUE(out.alarm);
  EXPECT_EQ(st->TT[26], 1);
  EXPECT_EQ(slotCode(0, 1), 0);
  EXPECT_EQ(gold(0), 0);
  // The follow-up fight (kind 3) won: no chest screen, no trap, items and gold.
  con::testing::clearLog();
  out = open(input(3));
  EXPECT_FALSE(out.alarm);
  EXPECT_EQ(st->TT[26], 0);
  EXPECT_FALSE(anyPrinted("宝箱が見つかりました"));
  EXPECT_EQ(slotCode(0, 1), 2);
  EXPECT_GT(gold(0), 0);
}
