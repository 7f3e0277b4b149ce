// The ability changes of a level-up: random change with and without the class's
// influence (S(57) = 0 and 1) and the free distribution of points (S(57) = 2).
#include <array>

#include "player/town/level_up.h"
#include "player_fixture.h"

using namespace player;

namespace {

std::array<int, 8> abilities(const State& st, int c) {
  std::array<int, 8> a{};
  for (int k = 0; k < 8; ++k) {
    const int e = static_cast<int>(st.C[c][10 + k / 2]);
    a[k] = k % 2 == 0 ? e / 100 % 100 : e % 100;
  }
  return a;
}

}  // namespace

class LevelUpTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    base = std::make_unique<State>(*st);
  }
  // A fighter (fighting skill only) of 20 years with every ability at `ability`.
  void fighter(int ability, int years = 20) {
    makeCharacter(0, "A", 10, 10, 0, ability);
    st->L[0][0] = 10001;
    st->C[0][kCAge] = static_cast<float>((years - 15) * 365 - 32000);
    st->TT[kTTRow] = 0;
  }
  // Runs the ability changes on a fresh console seeded with `seed`, typing `keys`;
  // false when the keys ran out before the routine returned.
  bool change(unsigned seed, const std::string& keys = "") {
    con::testing::reset();
    EXPECT_TRUE(con::testing::start({"--headless", "--seed", std::to_string(seed)}));
    con::testing::type(keys);
    try {
      town::levelUpAbilityChanges(*st);
      return true;
    } catch (const con::Quit&) {
      return false;
    }
  }
  std::unique_ptr<State> base;
};

TEST_F(LevelUpTest, RandomChangePrintsEachChangeItMakes) {
  st->S[57] = 1;
  st->S[69] = 510;  // degree 10: every ability in use is rolled
  st->S[5] = 0;     // ability 1 switched off: seven abilities, rows 7 to 13
  for (unsigned seed = 1; seed <= 20; ++seed) {
    fighter(10);
    const auto before = abilities(*st, 0);
    ASSERT_TRUE(change(seed));
    const auto after = abilities(*st, 0);
    int row = 7;
    for (int k = 0; k < 8; ++k) {
      if (k == 1) {
        EXPECT_EQ(after[k], before[k]);
        continue;
      }
      const std::string line = cells(25, row++, 16);
      const int delta = after[k] - before[k];
      if (delta > 0) {
        EXPECT_EQ(line, st->N[k] + "度が増加した") << seed << " " << k;
      }
      if (delta < 0) {
        EXPECT_EQ(line, st->N[k] + "度が減少した") << seed << " " << k;
      }
      if (delta == 0) {
        EXPECT_EQ(line, std::string(16, ' ')) << seed << " " << k;
      }
      EXPECT_LE(std::abs(delta), 1);
    }
    EXPECT_EQ(cells(25, 14, 16), std::string(16, ' '));
    EXPECT_EQ(st->C[0][kCStatus], 1);
  }
}

TEST_F(LevelUpTest, TheClassShiftsOnlyItsAbilitiesAndOnlyWhenAsked) {
  // The same seed draws the same rolls with and without the class's influence; only
  // the fighter's favoured ability 0 (roll - 10) and disfavoured ability 2 (roll + 10)
  // may come out differently, and over a number of seeds they do.
  st->S[69] = 510;
  bool shifted = false;
  for (unsigned seed = 1; seed <= 60; ++seed) {
    fighter(10);
    st->S[57] = 1;
    ASSERT_TRUE(change(seed));
    const auto plain = abilities(*st, 0);
    fighter(10);
    st->S[57] = 0;
    ASSERT_TRUE(change(seed));
    const auto classed = abilities(*st, 0);
    for (int k : {1, 3, 4, 5, 6, 7}) EXPECT_EQ(classed[k], plain[k]) << seed << " " << k;
    EXPECT_GE(classed[0], plain[0]) << seed;
    EXPECT_LE(classed[2], plain[2]) << seed;
    shifted = shifted || classed[0] != plain[0] || classed[2] != plain[2];
  }
  EXPECT_TRUE(shifted);
}

TEST_F(LevelUpTest, OldAgeLowersEveryAbilityAndAFallBelowOneIsLost) {
  // Past twice the working span the age term alone exceeds 95: every roll lowers.
  st->S[57] = 1;
  st->S[69] = 510;
  st->S[2] = 1;  // working span 65 years
  fighter(1, 15 + 131);
  st->C[0][10] = 10101;  // the once-only monster flag above abilities 0 and 1
  ASSERT_TRUE(change(3));
  EXPECT_EQ(abilities(*st, 0), (std::array<int, 8>{0, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_EQ(st->C[0][10], 10000);  // no pair borrowed from the flag
  EXPECT_EQ(st->C[0][kCStatus], kStatusLost);
  for (int k = 0; k < 8; ++k) EXPECT_EQ(cells(25, 7 + k, 16), st->N[k] + "度が減少した");
}

TEST_F(LevelUpTest, FreeDistributionSpendsThePointsOneAbilityEach) {
  st->S[57] = 2;
  st->S[69] = 510;
  // Find a seed that gives at least 3 points to a young character (0 to 7 of them).
  for (unsigned seed = 1; seed <= 40; ++seed) {
    fighter(10);
    *base = *st;
    change(seed);  // no keys: the header is shown, then the keys run out
    const std::string header = cells(19, 8, 26);
    if (header.rfind("能力値の上昇 ", 0) != 0) continue;
    const int p = std::atoi(header.substr(13).c_str());
    if (p < 3) continue;

    // Ability 1 twice (the second is ignored), key 9, 0 then N, then 2 .. p.
    EXPECT_EQ(cells(25, 10, 14), " 1   体力度   ");
    EXPECT_EQ(cells(23, 21, 24), "どの能力値を上げますか ?");
    *st = *base;
    std::string keys = "1190N";
    for (int k = 2; k <= p; ++k) keys += static_cast<char>('0' + k);
    ASSERT_TRUE(change(seed, keys));
    const auto after = abilities(*st, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(after[k], k < p ? 11 : 10) << k;
    EXPECT_EQ(cells(38, 10, 4), " 11 ");
    EXPECT_EQ(cells(19, 8, 30), std::string(30, ' '));  // the spent header is blanked

    // Declining the rest: 1, then 0 and Y.
    *st = *base;
    ASSERT_TRUE(change(seed, "10Y"));
    EXPECT_EQ(abilities(*st, 0)[0], 11);
    EXPECT_EQ(abilities(*st, 0)[1], 10);
    EXPECT_EQ(cells(23, 21, 24), "終ってよろしいですか ?  ");
    return;
  }
  FAIL() << "no seed gave three points";
}

TEST_F(LevelUpTest, NegativePointsLowerAndCannotBeDeclined) {
  st->S[57] = 2;
  st->S[69] = 510;
  st->S[2] = 1;  // working span 65 years; 70 years is past two thirds of it
  for (unsigned seed = 1; seed <= 60; ++seed) {
    fighter(5, 15 + 60);
    *base = *st;
    change(seed);
    const std::string header = cells(19, 8, 26);
    if (header.rfind("能力値の上昇 ", 0) != 0) continue;
    const int p = std::atoi(header.substr(13).c_str());
    if (p >= 0) continue;
    EXPECT_EQ(cells(35, 21, 2), "下");
    *st = *base;
    // 0 shows the screen again; each key lowers one ability.
    std::string keys = "0";
    for (int k = 1; k <= -p; ++k) keys += static_cast<char>('0' + k);
    ASSERT_TRUE(change(seed, keys));
    const auto after = abilities(*st, 0);
    for (int k = 0; k < 8; ++k) EXPECT_EQ(after[k], k < -p ? 4 : 5) << k;
    EXPECT_EQ(st->C[0][kCStatus], 1);
    return;
  }
  FAIL() << "no seed gave negative points";
}

TEST_F(LevelUpTest, NoPointsPausesWithoutAList) {
  // Every ability at its limit (20): nothing can rise, so the points are cut to 0.
  st->S[57] = 2;
  st->S[69] = 510;
  fighter(20);
  ASSERT_TRUE(change(1));
  EXPECT_EQ(cells(19, 8, 24), "能力値の上昇  0 ポイント");
  EXPECT_EQ(cells(25, 10, 10), std::string(10, ' '));
  EXPECT_EQ(abilities(*st, 0)[0], 20);
}
