// The monsters' turns besides the attack, each on a prepared fight: spells, breath,
// calls for help, flight with theft, stares, the waking test, and the group pictures.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "combat_fixture.h"
#include "console/file_helpers.h"
#include "console/flow.h"
#include "player/combat/common.h"

using namespace player;
using namespace player::combat;

class MonsterTurnTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    makeFighter(0, "アキラ", 1, 20);
    makeFighter(1, "ベン", 1, 20);
    party({0, 1});
    MonsterFields m;
    m.name = "ドラゴン";
    setMonster(0, m);
    CCHEC3(*st);
    f = std::make_unique<Fight>(*st);
    inFight = std::make_unique<con::Scoped<CombatTables*>>(st->fight, f.get());
    f->MS = {0, -1, -1, -1};
    f->ML[0] = 0;
    f->MK[0] = 1;
    f->H[0][0][kHMaxHp] = 100;
    f->H[0][0][kHHp] = 100;
    // Luck and agility 0: no member escapes a breath, a stare or a thief by them.
    for (int s = 0; s < 2; ++s)
      for (int k = 0; k < 8; ++k) st->A[s][kAAbility + k] = 0;
  }
  void TearDown() override {
    inFight.reset();
    CombatTest::TearDown();
  }
  std::unique_ptr<con::Scoped<CombatTables*>> inFight;
};

TEST_F(MonsterTurnTest, AMonsterSpellIsPaidThenCastOrRefused) {
  auto& w = st->W[41];
  w = {};
  w[0] = 11;
  w[1] = 1002;  // level 2
  w[2] = 1;     // fire
  w[3] = 1;
  w[4] = 1;
  w[5] = 5;     // 5 damage
  st->WX[41] = "ファイア";
  st->S[kSSpellUse] = 1;
  f->H[0][0][kHMagicSlots] = 20;  // two uses of level 2
  f->H[0][0][kHSpell] = 41;
  f->H[0][0][kHAction] = 2 * 10 + kMonSpell;  // at Ben
  castMonsterSpell(*f, 0, 0);
  EXPECT_EQ(f->H[0][0][kHMagicSlots], 10);
  EXPECT_TRUE(logged(u8"ドラゴン は ファイア を唱えた"));
  EXPECT_EQ(st->C[1][kCHp], 15);
  EXPECT_EQ(st->C[0][kCHp], 20);
  // Sealed: paid all the same, and refused.
  f->H[0][0][kHSeals] = 1;
  castMonsterSpell(*f, 0, 0);
  EXPECT_EQ(f->H[0][0][kHMagicSlots], 0);
  EXPECT_TRUE(logged(u8"しかし呪文は封じられている"));
  EXPECT_EQ(st->C[1][kCHp], 15);
}

TEST_F(MonsterTurnTest, BreathFromZeroToDeath) {
  st->S[kSBreath] = 10;
  f->H[0][0][kHHp] = 9;  // 9 x 10 / 100 = 0
  breatheOnParty(*f, 0, 0);
  EXPECT_TRUE(logged(u8"ドラゴン はブレスを吐いた"));
  EXPECT_TRUE(logged(u8"アキラ は  0  のダメージ"));
  EXPECT_EQ(st->C[0][kCHp], 20);
  EXPECT_EQ(st->C[1][kCHp], 20);

  con::testing::clearLog();
  st->S[kSBreath] = 100;
  f->H[0][0][kHHp] = 25;
  st->C[1][kCHp] = 5;
  breatheOnParty(*f, 0, 0);
  EXPECT_EQ(st->C[0][kCHp], 0);  // 25 on 20: dead, the line shows the whole 25
  EXPECT_EQ(st->C[0][kCStatus], kStatusDead);
  EXPECT_TRUE(logged(u8"アキラ は  25  のダメージ"));
  EXPECT_TRUE(logged(u8"アキラ は死んだ"));
  EXPECT_EQ(st->C[1][kCStatus], kStatusDead);

  // The dead get no line; a fire ward equipped halves once, however many.
  con::testing::clearLog();
  makeFighter(1, "ベン", 1, 20);
  st->M[0][9] = 1000;           // fire
  st->I[5][15] = 10000;
  st->C[1][kCItems] = 11005;
  st->C[1][kCItems + 1] = 11005;
  breatheOnParty(*f, 0, 0);
  EXPECT_FALSE(logged(u8"アキラ は"));
  EXPECT_EQ(st->C[1][kCHp], 8);  // 25 / 2 = 12
}

TEST_F(MonsterTurnTest, ASealedBreathHitsNobody) {
  st->S[kSBreath] = 100;
  f->H[0][0][kHSeals] = 100;
  breatheOnParty(*f, 0, 0);
  EXPECT_TRUE(logged(u8"ドラゴン はブレスを吐いた"));
  EXPECT_TRUE(logged(u8"しかしブレスは封じられている"));
  EXPECT_EQ(st->C[0][kCHp], 20);
}

TEST_F(MonsterTurnTest, ACallForHelpAddsACompanionOrIsRefused) {
  f->TK[0] = 89;  // 89 kills in the slot: always refused
  callForHelp(*f, 0, 0);
  EXPECT_TRUE(logged(u8"しかし仲間は現れなかった"));
  EXPECT_EQ(f->MK[0], 1);

  f->TK[0] = 0;
  f->MKO[0][0] = 1;
  f->H[0][0][kHSeals] = 100;  // the breath seal travels with the call
  int calls = 0;
  while (f->MKO[0][1] < 2 && calls < 50) {
    callForHelp(*f, 0, 0);
    ++calls;
  }
  ASSERT_EQ(f->MKO[0][1], 2);
  EXPECT_TRUE(logged(u8"仲間が現れた"));
  EXPECT_EQ(f->MK[0], 3);
  for (int n : {1, 2}) {  // at consecutive places after the group's size
    EXPECT_EQ(f->H[0][n][kHHp], 5);
    EXPECT_EQ(f->H[0][n][kHAction], kMonNothing);
    EXPECT_EQ(f->H[0][n][kHSeals], 100);
  }
  f->MKO[0][0] = 7;  // the next place would lie beyond 8
  const float before = f->MK[0];
  callForHelp(*f, 0, 0);
  EXPECT_EQ(f->MK[0], before);
  // A record without hit-point base or dice still calls in a monster that stands.
  st->M[0][4] = 0;
  f->MKO[0][0] = 3;
  f->MKO[0][1] = 0;
  for (calls = 0; f->MKO[0][1] < 1 && calls < 50; ++calls) callForHelp(*f, 0, 0);
  ASSERT_EQ(f->MKO[0][1], 1);
  EXPECT_EQ(f->H[0][3][kHMaxHp], 1);
  EXPECT_EQ(f->H[0][3][kHHp], 1);
}

TEST_F(MonsterTurnTest, AFleeingThiefTakesTheLastUnequippedItem) {
  st->S[kSThieves] = 1;
  st->M[0][1] = 3000;  // the thief type
  party({0});
  st->C[0][kCItems + 1] = 10003;  // slot 2
  st->C[0][kCItems + 2] = 11004;  // slot 3, equipped: stays
  st->C[0][kCItems + 4] = 5;      // slot 5
  monsterFlight(*f, 0, 0);
  EXPECT_TRUE(logged(u8"ドラゴン は逃げだした"));
  EXPECT_TRUE(logged(u8"アイテムを盗んでいった"));
  EXPECT_EQ(f->MK[0], 0);
  EXPECT_EQ(f->H[0][0][kHHp], 0);
  EXPECT_EQ(st->C[0][kCItems + 4], 0);
  EXPECT_EQ(st->C[0][kCItems + 1], 10003);
  EXPECT_EQ(st->C[0][kCItems + 2], 11004);

  // Without the theft switch nothing is taken; the count never goes below 0.
  con::testing::clearLog();
  st->S[kSThieves] = 0;
  monsterFlight(*f, 0, 0);
  EXPECT_EQ(f->MK[0], 0);
  EXPECT_EQ(st->C[0][kCItems + 1], 10003);
  EXPECT_FALSE(logged(u8"アイテムを盗んでいった"));
}

TEST_F(MonsterTurnTest, StaresPutToSleepOrTurnToStone) {
  struct Case {
    int gaze;
    float before;
    float after;
    bool effect;
  };
  for (const Case c : {Case{10000, 1001, 1011, true}, Case{10000, 101, 111, true}, Case{20000, 1001, 11001, true},
                       Case{20000, 10001, 10001, false}}) {
    SCOPED_TRACE(c.before);
    con::testing::clearLog();
    st->M[0][4] = static_cast<float>(c.gaze);
    st->C[0][kCStatus] = c.before;
    st->A[0][kAAction] = kActGuard;
    f->H[0][0][kHAction] = 10 + kMonStare;
    monsterStare(*f, 0, 0);
    EXPECT_TRUE(logged(u8"睨みつけた"));
    EXPECT_EQ(st->C[0][kCStatus], c.after);
    EXPECT_EQ(logged(u8"アキラ は動けなくなった"), c.effect);
    EXPECT_EQ(st->A[0][kAAction], 0);
  }
  // A sealed stare does nothing.
  st->C[0][kCStatus] = 1;
  f->H[0][0][kHSeals] = 1000;
  monsterStare(*f, 0, 0);
  EXPECT_EQ(st->C[0][kCStatus], 1);
}

TEST_F(MonsterTurnTest, AStrongMonsterAlwaysWakes) {
  st->M[0][2] = 3000;  // level 30
  for (int i = 0; i < 20; ++i) {
    f->H[0][0][kHHeld] = 1;
    wakingTest(*f, 0, 0);
    EXPECT_EQ(f->H[0][0][kHHeld], 0);
  }
}

// ---- pictures ---------------------------------------------------------------------------

namespace {

// A 2 x 2 BMP of 24-bit red pixels.
void writeRedBmp(const std::string& name) {
  std::ofstream out(name, std::ios::binary);
  auto u16 = [&](int v) { out.put(static_cast<char>(v & 255)).put(static_cast<char>((v >> 8) & 255)); };
  auto u32 = [&](int v) { u16(v & 0xFFFF); u16((v >> 16) & 0xFFFF); };
  out << "BM";
  u32(54 + 16);
  u32(0);
  u32(54);
  u32(40);
  u32(2);
  u32(2);
  u16(1);
  u16(24);
  u32(0);
  u32(16);
  u32(2835);
  u32(2835);
  u32(0);
  u32(0);
  for (int row = 0; row < 2; ++row) {
    for (int x = 0; x < 2; ++x) out.put(0).put(0).put(static_cast<char>(255));
    out.put(0).put(0);
  }
}

}  // namespace

TEST_F(MonsterTurnTest, GroupPicturesAndTheMissingPictureNotice) {
  workInFreshFolder("pictures");
  writeRedBmp("AM.BMP");
  st->S[kSMonsterPictures] = 1;
  st->TT[kTTPictureGroups] = 2;
  st->M[0][19] = 10 * 100 + 11;  // 10 (AM.BMP) true, 11 (BM.BMP) unidentified
  f->MS = {0, 0, 0, -1};
  f->MK = {1, 1, 1, 0};

  f->pictureGroup = 0;
  showMonsterPicture(*f);
  EXPECT_EQ(con::testing::drawingPixelAt(10, 10), 0xFF0000u);
  EXPECT_EQ(con::testing::drawingPixelAt(129, 129), 0xFF0000u);
  EXPECT_NE(con::testing::drawingPixelAt(130, 130), 0xFF0000u);

  // Group 1 shows its unidentified picture, which is missing: the notice in its corner.
  f->ML[1] = 1;
  f->pictureGroup = 1;
  showMonsterPicture(*f);
  EXPECT_EQ(cells(66, 3, 12), "Graphic Data");
  EXPECT_EQ(cells(68, 4, 7), "No. 11 ");
  EXPECT_EQ(cells(67, 5, 9), "Not Found");
  EXPECT_NE(con::testing::drawingPixelAt(510, 10), 0xFF0000u);

  // Group 2 lies beyond the groups chosen in the camp: nothing.
  f->pictureGroup = 2;
  showMonsterPicture(*f);
  EXPECT_EQ(cells(1, 10, 12), std::string(12, ' '));
  EXPECT_NE(con::testing::drawingPixelAt(10, 150), 0xFF0000u);

}

TEST_F(MonsterTurnTest, AnUnreadablePictureShowsTheNoticeToo) {
  workInFreshFolder("pictures");
  { std::ofstream("1M.BMP") << "not a picture"; }
  st->S[kSMonsterPictures] = 1;
  st->TT[kTTPictureGroups] = 1;
  st->M[0][19] = 100;
  f->pictureGroup = 0;
  showMonsterPicture(*f);
  EXPECT_EQ(cells(1, 3, 12), "Graphic Data");
  EXPECT_EQ(cells(3, 4, 6), "No. 1 ");
  // A picture file that may not be opened (mode 000): the same notice, and the fight
  // goes on instead of ending on the fatal error screen.
  writeRedBmp("2M.BMP");
  file_helpers::UnreadableFile locked("2M.BMP");
  st->M[0][19] = 200;
  con::cls();
  showMonsterPicture(*f);
  EXPECT_EQ(cells(1, 3, 12), "Graphic Data");
  EXPECT_EQ(cells(3, 4, 6), "No. 2 ");
  EXPECT_EQ(cells(2, 5, 9), "Not Found");
  EXPECT_NE(con::testing::drawingPixelAt(10, 10), 0xFF0000u);
}

// ---- the same turns chosen by the tactics in a whole fight ----------------------------

TEST_F(CombatTest, AKillingBreathInAFight) {
  makeFighter(0, "アキラ", 1, 10, 0);
  party({0});
  MonsterFields m;
  m.hpBase = 50;
  setMonster(0, m);
  st->M[0][9] += 1000;  // fire breath
  st->S[kSBreath] = 100;
  ASSERT_TRUE(fight("GY"));
  EXPECT_TRUE(logged(u8"スライム はブレスを吐いた") || logged(u8"なにか はブレスを吐いた"));
  EXPECT_EQ(st->C[0][kCStatus], kStatusDead);
  EXPECT_TRUE(f->lost);
}

TEST_F(CombatTest, AThiefFleesWithAnItemAndTheFightIsWon) {
  makeFighter(0, "アキラ", 20, 20, 0);
  party({0});
  st->I[3][5] = 50;
  st->C[0][kCItems] = 10003;  // carried, not equipped
  MonsterFields m;
  m.type = 3;
  m.attacks = 0;
  m.hpBase = 50;
  setMonster(0, m);
  st->M[0][12] += 10000;  // flees from a party far above its level
  st->S[kSThieves] = 1;
  ASSERT_TRUE(fight("GY"));
  EXPECT_TRUE(logged(u8"は逃げだした"));
  EXPECT_TRUE(logged(u8"アキラ の"));
  EXPECT_EQ(st->C[0][kCItems], 0);
  EXPECT_EQ(st->ZC[0][kZCExperience], 0);  // a fled monster brings nothing
  EXPECT_FALSE(f->lost);
}

TEST_F(CombatTest, AFightShowsItsGroupsPicturesFromTheScenarioFolder) {
  workInFreshFolder("pictures");
  writeRedBmp("C8M.BMP");  // picture 200
  makeFighter(0, "アキラ", 10);
  party({0});
  MonsterFields m;
  m.attacks = 0;
  m.hpBase = 50;
  m.companionChance = 100;  // a second group of the same kind (companion 0)
  setMonster(0, m);
  st->M[0][19] = 200 * 100;  // shown under its true name
  st->S[kSMonsterPictures] = 1;
  st->S[kSNoMonsterAliases] = 1;
  st->TT[kTTPictureGroups] = 2;
  st->TT[kTTEncounter] = 1;
  st->E[0] = {2, 0, 0, 0, 0, 0, 0};
  EXPECT_FALSE(fight("GY"));  // a round, then the next round's command entry
  EXPECT_GE(f->MS[1], 0);
  EXPECT_EQ(con::testing::drawingPixelAt(60, 60), 0xFF0000u);   // group 1's corner
  EXPECT_EQ(con::testing::drawingPixelAt(560, 60), 0xFF0000u);  // group 2's
  EXPECT_NE(con::testing::drawingPixelAt(60, 200), 0xFF0000u);
  // The file gone, the next round shows the notice in both corners.
  std::filesystem::remove("C8M.BMP");
  EXPECT_FALSE(fight("GYGY"));
  EXPECT_EQ(cells(1, 3, 12), "Graphic Data");
  EXPECT_EQ(cells(3, 4, 8), "No. 200 ");
  EXPECT_EQ(cells(66, 3, 12), "Graphic Data");
}
