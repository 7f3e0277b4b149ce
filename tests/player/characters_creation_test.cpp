// Creating characters: the ways creation can end, the ability limits, and the draws
// of a new character.
#include "characters_fixture.h"
#include "console/sjis.h"

using namespace player;

namespace {

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

}  // namespace

class CreationTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    st->S[34] = 0;
    st->S[2] = 0;  // races
    st->G[1][0] = 1;
    st->GX[1] = "Elf";
    for (int a = 1; a <= 8; ++a) st->G[1][a] = 10;
  }
};

TEST_F(CreationTest, NoRaceInUseEndsInOneLineAndGivesTheRowBack) {
  st->G[1][0] = 0;
  makeCharacter(0, "A");
  st->C[1][10] = 11234;
  train("1" "Bob\r" "x" "0");
  EXPECT_TRUE(printedAt(19, 21, u8s(u8"選べる種族がありません")));
  EXPECT_EQ(st->C[1][0], 0);
  EXPECT_EQ(st->CX[1], "");
  EXPECT_EQ(st->C[1][10], 10000);  // the row's once-only flag survives the reset
}

TEST_F(CreationTest, NoRollThatCanOpenAClassEndsCleanly) {
  st->S[2] = 1;  // no races: abilities rolled 4 to 16, never above S(13) = 20
  st->S[3] = 1;
  struct Case { const char* what; int minimum; int refusedAlignment; };
  const Case cases[] = {{"minimum above 16", 17, 0}, {"alignment refused", 1, 2}};
  for (const Case& c : cases) {
    for (int k = 0; k < 15; ++k) {
      st->L[k][3] = static_cast<float>(c.minimum);
      for (int g = 1; g <= 3; ++g) st->L[k][8 + g] = g == c.refusedAlignment ? 1.0f : 0.0f;
    }
    con::testing::clearLog();
    train("1" "Bob\r" "2" "x" "0");
    EXPECT_TRUE(printedAt(19, 21, u8s(u8"このキャラクターがなれるクラスはありません"))) << c.what;
    EXPECT_EQ(st->C[0][0], 0) << c.what;
  }
  // A minimum of 16 is within reach: the roll repeats until a class opens.
  for (int k = 0; k < 15; ++k) {
    st->L[k][3] = 14;
    st->L[k][10] = 0;
  }
  train("1" "Bob\r" "2" "y\r" "1\r" "0");
  EXPECT_EQ(st->C[0][0], 1);
  EXPECT_GE(abilityOf(*st, 0, 2), 14);
  for (int a = 0; a < 8; ++a) {
    EXPECT_GE(abilityOf(*st, 0, a), 4);
    EXPECT_LE(abilityOf(*st, 0, a), 16);
  }
}

TEST_F(CreationTest, UnspendablePointsLeaveOnlyAbandoning) {
  // Four abilities in use, each already at the maximum of 10: no point can be spent.
  st->S[13] = 10;
  st->S[5] = st->S[7] = st->S[9] = st->S[11] = 0;
  // "Y" goes back to spending, a raise is ignored, other answers ask again; only "N"
  // ends, and the row is free again.
  train("1" "Bob\r" "1" "0" "Y\r" "1" "1" "0" "0" "yes\r" "\r" "+\r" "0" "N\r" "0");
  EXPECT_EQ(st->C[0][0], 0);
  EXPECT_EQ(st->CX[0], "");
  EXPECT_EQ(abilityOf(*st, 0, 0), 10);
  size_t asked = 0;
  for (const auto& l : con::testing::log()) asked += l.find(u8s(u8"このキャラクターを登録しますか")) != std::string::npos;
  EXPECT_EQ(asked, 5u);
}

TEST_F(CreationTest, AbilityPairsStayWithinTheirDigits) {
  // Race values 1 with a modifier of -3 would be -2: stored as 0, and neither the
  // partner pair nor the once-only flag of element 10 gives up a digit.
  st->S[34] = 1;
  st->S[47] = 2222;  // first sex: -3 on abilities 0 to 3
  for (int a = 1; a <= 8; ++a) st->G[1][a] = 1;
  st->G[1][2] = 20;
  st->C[0][10] = 10000;
  st->C[0][0] = 0;
  // Lowering below the start is refused; then abandon.
  train("1" "Bob\r" "1" "1" "1" "2" "2" "0" "0" "N\r" "0");
  EXPECT_EQ(st->C[0][10], 10017);  // flag, ability 0 at 0, ability 1 at 17
  EXPECT_EQ(st->C[0][11], 0);
}

TEST_F(CreationTest, HitPointsAndGoldAreSeparateDraws) {
  // One die of two sides and a gold range of two: one draw for both would always give
  // the same half to each.
  st->S[2] = 1;
  st->L[0][17] = 200;
  st->S[62] = 2;
  bool differ = false;
  for (uint32_t seed = 1; seed <= 12 && !differ; ++seed) {
    con::randomize(seed);
    ASSERT_TRUE(con::testing::start({"--headless", "--seed", std::to_string(seed)}));
    st->C[0].fill(0);
    train("1" "Bob\r" "y\r" "1\r" "0");
    ASSERT_EQ(st->C[0][0], 1);
    differ = (st->C[0][5] - 1) != st->ZC[0][1];
  }
  EXPECT_TRUE(differ);
}

TEST_F(CreationTest, ClassQuestionTakesOnlyOpenClassesAndZeroGoesBack) {
  st->S[2] = 1;
  st->L[1][0] = 1000;  // priest not in use
  // "0" goes back to the registration question; "16", "abc" and the class not in use
  // are asked again; "1.9" is class 1.
  train("1" "Bob\r" "y\r" "0\r" "y\r" "16\r" "abc\r" "2\r" "1.9\r" "0");
  EXPECT_EQ(st->C[0][1], 0);
  EXPECT_EQ(st->C[0][2], 1);
  EXPECT_EQ(st->C[0][4], 1);  // HP dice 101: one hit point
}

TEST_F(CreationTest, NamesAreCutAtACharacterBoundary) {
  st->S[2] = 1;
  const std::string wide = con::sjis::fromUtf8(u8s(u8"ア"));
  struct Case { std::string typed, stored; };
  const Case cases[] = {
      {"ABCDEFGHIJK" + wide, "ABCDEFGHIJK"},      // the character would end past byte 12
      {"ABCDEFGHIJKL", "ABCDEFGHIJKL"},           // twelve half-width bytes whole
      {"ABCDEFGHIJ" + wide + "Z", "ABCDEFGHIJ" + wide},
  };
  for (const Case& c : cases) {
    st->C[0].fill(0);
    train("1" "\r" + c.typed + "\r" "y\r" "1\r" "0");  // an empty name asks again
    EXPECT_EQ(st->CX[0], c.stored);
  }
}
