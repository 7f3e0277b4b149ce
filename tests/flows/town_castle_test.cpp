// The castle through the whole program: level judgements (level-up with spells, the
// shortfall, retirement, free ability points) and the quest reward.
#include "flows/town_flow.h"

using namespace town_flow;

class CastleFlow : public TownFlow {
 protected:
  void SetUp() override {
    TownFlow::SetUp();
    t->S[69] = 500;  // abilities do not change unless a test says so
    t->S[57] = 1;
    t->L[1][0] = 1001;  // class 1 uses divine spells
    t->L[1][12] = 1000;
    t->ZL[1] = 2;
    for (int s = 0; s <= 80; ++s) t->W[s][0] = 1000;  // nothing learnable ...
    t->W[1][0] = 1001;                                 // ... but spell 1 (level 1)
    t->W[1][1] = 1001;
    t->W[2][0] = 1001;  // and spell 2 (level 2), both at learning rate 100
    t->W[2][1] = 1002;
    t->W[3][0] = 1001;  // spell 3 opens at level 3
    t->W[3][1] = 1003;
  }
};

TEST_F(CastleFlow, ALevelUpLearnsSpellsAndTheNextJudgementShowsTheShortfall) {
  character(0, u8"アレン", 1, 1, 10, 10);
  t->ZC[0][0] = 1000;  // exactly what level 2 needs
  party({0});
  // The lord's order, any key, the judgement of the one member; Y judges again (2000
  // needed for level 3), N leaves for the town, 0 saves.
  const Outcome o = run("5{snap}k{snap}Y{snap}N0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 3u);
  const Dump& order = o.snaps[0];
  EXPECT_TRUE(order.has(36, 3, u8"宮殿"));
  EXPECT_TRUE(order.has(21, 7, u8"探索を命じた品はまだ見つからんのか"));

  const Dump& up = o.snaps[1];
  EXPECT_TRUE(up.has(19, 4, u8"アレン は  2  レベルになった"));
  EXPECT_TRUE(up.has(23, 6, u8"ＨＰが  1  上昇した"));
  EXPECT_TRUE(up.has(49, 6, u8" 11 "));
  EXPECT_TRUE(up.has(23, 17, u8"新しい呪文を習得した"));
  EXPECT_TRUE(up.has(23, 21, u8"アレン はさらにレベル判定を受けますか ?"));
  EXPECT_TRUE(up.has(35, 23, u8"Hit Y - N Key"));

  const Dump& short_ = o.snaps[2];
  EXPECT_TRUE(short_.has(29, 4, u8"アレン"));
  EXPECT_TRUE(short_.has(37, 6, u8"僧侶"));
  EXPECT_TRUE(short_.has(37, 7, u8"LEVEL   2 "));
  EXPECT_TRUE(short_.has(19, 9, u8"次のレベルになるには 経験値が  1000  不足です"));

  auto saved = reload();
  EXPECT_EQ(saved->C[0][2], 2);
  EXPECT_EQ(saved->C[0][5], 11);
  EXPECT_EQ(saved->C[0][4], 11);
  EXPECT_EQ(saved->C[0][24], 11);  // spells 1 and 2 learned, not 3
  EXPECT_EQ(saved->ZC[0][3], 35);  // level 2: five uses of level 1, three of level 2
  EXPECT_EQ(saved->ZC[0][2], 35);
}

TEST_F(CastleFlow, ACharacterTooOldRetiresBeforeAnyJudgement) {
  character(0, u8"アレン", 0, 1);
  character(1, u8"ボブ", 0, 1);
  party({0, 1});
  t->C[0][6] = 66 * 365 - 32000;  // 81 years: above the life span of 80
  t->ZC[1][0] = 5000;
  // Member 1 retires; the party of one then judges ボブ at once.
  const Outcome o = run("5k{snap}1{snap}k{snap}N0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(28, 9, u8"誰が入りますか ?"));
  EXPECT_TRUE(o.snaps[0].has(32, 11, u8"Hit 0 - 2 Key"));
  EXPECT_TRUE(o.snaps[1].has(23, 12, u8"アレン は高齢のため"));
  EXPECT_TRUE(o.snaps[1].has(27, 14, u8"引退しました"));
  EXPECT_TRUE(o.snaps[2].has(19, 4, u8"ボブ は  2  レベルになった"));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][0], 30000);
  EXPECT_EQ(saved->P[0], 1);
  EXPECT_EQ(saved->P[1], 2);
  EXPECT_EQ(saved->C[1][2], 2);
}

TEST_F(CastleFlow, FreePointsRaiseTheChosenAbilities) {
  t->S[69] = 510;
  t->S[57] = 2;
  character(0, u8"アレン", 0, 1, 10, 10, 10);
  t->ZC[0][0] = 1000;
  party({0});
  // A first run shows how many points this seed gives; the same seed gives them again.
  for (unsigned seed = 1; seed <= 40; ++seed) {
    const Outcome probe = run("5k{snap}", seed);
    ASSERT_EQ(probe.snaps.size(), 1u);
    const std::string header = probe.snaps[0].text(19, 8, 26);
    if (header.rfind(sjis(u8"能力値の上昇 "), 0) != 0) continue;
    const int p = std::atoi(header.substr(13).c_str());
    if (p < 2) continue;
    EXPECT_TRUE(probe.snaps[0].has(23, 21, u8"どの能力値を上げますか ?"));
    EXPECT_TRUE(probe.snaps[0].has(27, 23, u8"Hit 0 - 8 Key"));
    std::string keys = "5k";
    for (int k = 1; k <= p; ++k) keys += static_cast<char>('0' + (9 - k));  // 8, 7, ...
    const Outcome o = run(keys + "{snap}N0", seed);
    ASSERT_EQ(o.status, 0) << o.stderrText;
    EXPECT_TRUE(o.snaps[0].has(23, 21, u8"アレン はさらにレベル判定を受けますか ?"));
    auto saved = reload();
    for (int k = 0; k < 8; ++k) {
      const int e = static_cast<int>(saved->C[0][10 + k / 2]);
      const int v = k % 2 == 0 ? e / 100 % 100 : e % 100;
      EXPECT_EQ(v, k >= 8 - p ? 11 : 10) << "ability " << k << " with " << p << " points";
    }
    return;
  }
  FAIL() << "no seed gave two points";
}

TEST_F(CastleFlow, TheGoalItemIsRewardedOnceAndEveryCopyTaken) {
  item(9, u8"聖杯", 6, 0);
  item(4, u8"ソード", 0, 100);
  t->S[33] = 9;
  t->S[64] = 10;
  t->S[65] = 2;
  character(0, u8"アレン");
  character(1, u8"ボブ");
  party({0, 1});
  t->C[0][14] = 10004;
  t->C[0][15] = 10009;  // two goal items side by side
  t->C[0][16] = 9;      // and an unidentified one behind them
  t->C[0][17] = 10004;
  t->ZC[1][0] = 999950000;  // the reward is capped at 1,000,000,000
  const Outcome o = run("5{snap}Y{snap}00");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(23, 6, u8"ＣＯＮＧＲＡＴＵＬＡＴＩＯＮ"));
  EXPECT_EQ(o.snaps[0].colour(23, 6), '1');
  EXPECT_EQ(o.snaps[0].colour(23, 18), '7');
  EXPECT_TRUE(o.snaps[0].has(25, 20, u8"聖杯 を領主に献上しますか"));
  EXPECT_TRUE(o.snaps[1].has(28, 9, u8"誰が入りますか ?"));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][14], 10004);
  EXPECT_EQ(saved->C[0][15], 10004);
  EXPECT_EQ(saved->C[0][16], 0);
  EXPECT_EQ(saved->C[0][17], 0);
  EXPECT_EQ(saved->ZC[0][0], 100000);
  EXPECT_EQ(saved->ZC[0][1], 20000);
  EXPECT_EQ(saved->ZC[1][0], 1000000000);
  EXPECT_EQ(saved->ZC[1][1], 20000);
}

TEST_F(CastleFlow, AnUnidentifiedGoalItemOnlyBringsTheLordsOrder) {
  item(9, u8"聖杯", 6, 0);
  t->S[33] = 9;
  character(0, u8"アレン");
  party({0});
  t->C[0][14] = 1009;  // equipped but unidentified
  const Outcome o = run("5{snap}kN0");
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(27, 10, u8"早く探して持って参れ"));
  EXPECT_TRUE(o.snaps[0].has(33, 18, u8"Hit Any Key"));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][14], 1009);
}

TEST_F(CastleFlow, RandomChangesPrintWhatTheyChange) {
  // Degree 10 rolls every ability, with (S(57) = 0) and without (1) the class's
  // influence; each line printed names a change the saved record shows.
  t->S[69] = 510;
  t->L[0][0] = 11111;  // every class skill
  for (int mode : {0, 1}) {
    t->S[57] = static_cast<float>(mode);
    character(0, u8"アレン", 0, 1, 10, 10, 10);
    t->ZC[0][0] = 1000;
    party({0});
    const Outcome o = run("5k{snap}N0", 7);
    ASSERT_EQ(o.status, 0) << o.stderrText;
    auto saved = reload();
    const char8_t* names[8] = {u8"体力", u8"健康", u8"知識", u8"信仰",
                               u8"敏捷", u8"器用", u8"幸運", u8"魅力"};
    for (int k = 0; k < 8; ++k) {
      const int e = static_cast<int>(saved->C[0][10 + k / 2]);
      const int v = k % 2 == 0 ? e / 100 % 100 : e % 100;
      const std::string up = sjis(names[k]) + sjis(u8"度が増加した");
      const std::string down = sjis(names[k]) + sjis(u8"度が減少した");
      const std::string row = o.snaps[0].text(25, 7 + k, 16);
      if (v == 11) {
        EXPECT_EQ(row, up) << mode << " " << k;
      }
      if (v == 9) {
        EXPECT_EQ(row, down) << mode << " " << k;
      }
      if (v == 10) {
        EXPECT_EQ(row, std::string(16, ' ')) << mode << " " << k;
      }
    }
  }
}

TEST_F(CastleFlow, TheHitPointRiseKeepsWithinItsBounds) {
  struct Case {
    int reroll;           // S(71)
    int maxHp, hp, health;
    int newMax, newHp;
    const char8_t* line;  // the HP line at column 23 of row 6, none when null
  };
  const Case cases[] = {
      // A maximum of 9999 gains nothing and shows no HP line.
      {0, 9999, 50, 10, 9999, 50, nullptr},
      // A maximum above 9999 comes down to it; the current HP would fall to -1 but a
      // living member keeps at least 1.
      {0, 10001, 1, 10, 9999, 1, u8"ＨＰが -2  上昇した"},
      // All dice again: they can never beat 50 and the chance on ability 1 always asks
      // for another roll; the rolls stop and the maximum rises by one.
      {1, 50, 50, 99, 51, 51, u8"ＨＰが  1  上昇した"},
  };
  for (const Case& c : cases) {
    t->S[71] = static_cast<float>(c.reroll);
    t->L[0][17] = 101;
    character(0, u8"アレン", 0, 1, c.hp, c.maxHp, c.health);
    t->ZC[0][0] = 1000;
    party({0});
    const Outcome o = run("5k{snap}N0");
    ASSERT_EQ(o.status, 0) << o.stderrText;
    ASSERT_EQ(o.snaps.size(), 1u);
    EXPECT_TRUE(o.snaps[0].has(19, 4, u8"アレン は  2  レベルになった")) << c.maxHp;
    if (c.line == nullptr) {
      EXPECT_TRUE(o.snaps[0].rowBlank(6)) << c.maxHp;
    } else {
      EXPECT_TRUE(o.snaps[0].has(23, 6, c.line)) << c.maxHp;
    }
    auto saved = reload();
    EXPECT_EQ(saved->C[0][5], c.newMax) << c.maxHp;
    EXPECT_EQ(saved->C[0][4], c.newHp) << c.maxHp;
  }
}

TEST_F(CastleFlow, AMemberLostByTheAbilityChangesLeavesTheParty) {
  // Old age pushes every roll up: with every ability at 1 a fall makes the member lost.
  t->S[69] = 510;
  character(0, u8"アレン", 0, 1, 10, 10, 1);
  character(1, u8"ボブ", 0, 1);
  t->C[0][6] = 70 * 365 - 32000;  // 85 years old: past half of a life span of 100
  t->G[0][10] = 100;
  t->S[2] = 0;                     // races in use, so the race's life span counts
  t->ZC[0][0] = 1000;
  party({0, 1});
  // Member 1 is judged and lost: the castle says so and asks nothing more about that
  // member; after a key the party of one judges ボブ at once (a shortfall), N leaves
  // for the town.
  const Outcome o = run("5k1{snap}N{snap}N0", 3);
  ASSERT_EQ(o.status, 0) << o.stderrText;
  EXPECT_TRUE(o.snaps[0].has(23, 21, u8"アレン は消失した !")) << o.snaps[0].all();
  EXPECT_TRUE(o.snaps[0].has(35, 23, u8"Hit Any Key"));
  EXPECT_EQ(o.count(utf8(u8"はさらにレベル判定を受けますか")), 1u);  // only ボブ is asked
  EXPECT_TRUE(o.snaps[1].has(29, 4, u8"ボブ"));
  auto saved = reload();
  EXPECT_EQ(saved->C[0][0], 30000);
  EXPECT_EQ(saved->P[0], 1);
  EXPECT_EQ(saved->P[1], 2);
  EXPECT_EQ(saved->P[2], 0);
}
