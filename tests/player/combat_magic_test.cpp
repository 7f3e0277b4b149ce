// The party's magic in a fight: spells with their payment and casting consequence,
// items with their break roll, the anti-magic squares, and dispelling.
#include "combat_fixture.h"
#include "player/combat/common.h"

using namespace player;
using namespace player::combat;

namespace {

constexpr int kFire = 41;  // a magic spell of kind 1 (fire) against one monster

}  // namespace

class CombatMagicTest : public CombatTest {
 protected:
  void SetUp() override {
    CombatTest::SetUp();
    st->S[kSSpellUse] = 1;
    st->S[kSMagicTopLevel] = 1;
    auto& w = st->W[kFire];
    w = {};
    w[0] = 11;     // in use, with a learning rate
    w[1] = 1001;   // 1 point, level 1
    w[2] = 1;      // fire
    w[3] = 1;      // one monster
    w[4] = 1;      // 100 dice of one side: 100 damage
    w[5] = 100;
    st->WX[kFire] = "ファイア";
    makeFighter(0, "アキラ", 3);
    party({0});
    MonsterFields m;
    m.attacks = 0;
    m.hpBase = 50;
    setMonster(0, m);
  }

  // Roster row 0 knows the fire spell and has `uses` casts of level 1.
  void caster(int uses) {
    st->C[0][kCKnownSpells + (kFire - 1) / 5] = 1;
    st->ZC[0][5] = 9;
    st->ZC[0][4] = uses;
  }

  // A carried item (kind 6) holding the fire spell, breaking with `chance` per cent
  // into item 8.
  void fireWand(int chance) {
    st->I[7].fill(0);
    st->I[7][0] = 6;
    st->I[7][11] = static_cast<float>(chance * 100 + kFire);
    st->I[7][13] = 800;
    st->I[7][5] = 50;  // no hit-point change a round
    st->I[8][5] = 50;
    st->IX[7][0] = "ワンド";
    st->IX[7][1] = "ぼう";
    st->C[0][kCItems] = 10007;
  }
};

TEST_F(CombatMagicTest, ASpellIsPaidCastAndItsConsequenceSettled) {
  caster(9);
  st->W[kFire][0] = 30011;  // the caster loses a level and forgets the spell
  ASSERT_TRUE(fight("S1\rY"));
  EXPECT_TRUE(logged(u8"アキラ は ファイア を唱えた"));
  EXPECT_EQ(st->C[0][7], 1);                      // the kill is the caster's
  EXPECT_EQ(st->ZC[0][4], 8);                     // one use of level 1
  EXPECT_EQ(st->C[0][kCKnownSpells + 8], 0);      // forgotten
  EXPECT_EQ(whole(st->C[0][kCFloorLevel]) % 1000, 2);
  EXPECT_TRUE(logged(u8"アキラ は  1  レベル分の経験値を失った"));
  EXPECT_EQ(st->A[0][kALostLevels], 0);           // nothing of it can be restored
}

TEST_F(CombatMagicTest, UnderSpellPointsTheLevelStaysButItsExperienceAndTheSpellGo) {
  st->S[kSSpellUse] = 2;
  caster(5);
  st->W[kFire][0] = 30011;  // loses a level and forgets the spell
  st->ZC[0][kZCExperience] = 5000;
  ASSERT_TRUE(fight("S1\rY"));
  EXPECT_EQ(st->ZC[0][4], 4);                     // one point
  EXPECT_EQ(whole(st->C[0][kCFloorLevel]) % 1000, 3);
  EXPECT_EQ(st->C[0][kCKnownSpells + 8], 0);      // forgotten
  EXPECT_TRUE(logged(u8"アキラ は  1  レベル分の経験値を失った"));
  // Back to the start of level 3, as the character actions' cast leaves it.
  st->C[0][kCFloorLevel] -= 1;
  st->TT[kTTRow] = 0;
  LVCALC(*st);
  EXPECT_EQ(st->ZC[0][kZCExperience], st->ZT[0]);
  EXPECT_LT(st->ZT[0], 5000);
  EXPECT_EQ(st->A[0][kALostLevels], 0);
}

TEST_F(CombatMagicTest, TheSpellCommandBacksOutAndRefusesWhatCannotBeCast) {
  caster(0);  // no use left: the spell is refused and asked again
  EXPECT_FALSE(fight("S1\r"));
  EXPECT_TRUE(logged(u8"1 - 1      0 で戻る"));
  EXPECT_FALSE(logged(u8"よろしいですか"));
  EXPECT_FALSE(fight("S0\r"));  // 0 returns to the member's menu
  EXPECT_TRUE(logged(u8"アキラ は どうしますか ?"));
  EXPECT_EQ(colourAt(27, 9), 6);
}

TEST_F(CombatMagicTest, AnAntiMagicSquareVoidsAPaidSpell) {
  for (const int code : {105, 5}) {
    SCOPED_TRACE(code);
    SetUp();
    caster(9);
    st->W[kFire][0] = 20011;  // forgotten all the same
    if (code == 105) st->FS[kFSNoMagic] = 1;  // the whole floor (a code 105 met on it)
    else st->F[5][5][0] = 5;                  // the square itself, monster 0 on it
    EXPECT_FALSE(fight("S1\rY"));
    EXPECT_EQ(st->ZC[0][4], 8);
    EXPECT_EQ(st->C[0][kCKnownSpells + 8], 0);
    EXPECT_FALSE(logged(u8"を唱えた"));
    EXPECT_EQ(f->H[0][0][kHHp], 50);
    TearDown();
  }
  SetUp();
}

TEST_F(CombatMagicTest, AnItemCastsFreeAndMayBreak) {
  struct Case {
    int chance;
    bool antiMagic;
    int slotAfter;
    bool cast;
  };
  for (const Case c : {Case{100, false, 10008, true}, Case{0, false, 10007, true}, Case{100, true, 10008, false}}) {
    SCOPED_TRACE(c.chance);
    SetUp();
    fireWand(c.chance);
    if (c.antiMagic) st->FS[kFSNoMagic] = 1;
    const bool ended = fight("U1\rY");
    EXPECT_EQ(ended, c.cast);
    EXPECT_EQ(st->C[0][kCItems], c.slotAfter);
    EXPECT_EQ(logged(u8"アキラ は ファイア を唱えた"), c.cast);
    EXPECT_EQ(st->ZC[0][4], 0);  // nothing paid
    EXPECT_EQ(st->C[0][kCStatus], 1);
    TearDown();
  }
  SetUp();
}

TEST_F(CombatMagicTest, TheItemEntryLooksAtEverySlot) {
  // Slot 1 emptied in place (a thief took its item, or it broke to nothing): the
  // entry still serves the items behind it; a bare identified flag holds nothing.
  struct Case { float slot1, slot3; int colour; };
  for (const Case c : {Case{0, 10007, 6}, Case{10000, 10007, 6}, Case{10000, 0, 2}, Case{10007, 0, 6}}) {
    SCOPED_TRACE(c.slot1);
    SetUp();
    fireWand(0);
    st->C[0][kCItems] = c.slot1;
    st->C[0][kCItems + 2] = c.slot3;
    EXPECT_FALSE(fight(""));
    EXPECT_EQ(colourAt(27, 11), c.colour);
    EXPECT_EQ(st->TT[5], c.colour == 6 ? 1 : 0);
    TearDown();
  }
  SetUp();
  fireWand(0);
  st->C[0][kCItems] = 0;
  st->C[0][kCItems + 2] = 10007;
  ASSERT_TRUE(fight("U3\rY"));
  EXPECT_TRUE(logged(u8"アキラ は ファイア を唱えた"));
}

TEST_F(CombatMagicTest, TheItemCommandListsAndChecksTheItem) {
  fireWand(0);
  st->I[7][0] = 0;  // a weapon now: it must be equipped
  EXPECT_FALSE(fight("U1\r"));
  EXPECT_TRUE(logged(u8" 1 ワンド"));
  EXPECT_TRUE(logged(u8"このアイテムは装備していないと使えません"));
  st->C[0][kCItems] = 11007;  // equipped
  EXPECT_TRUE(fight("U1\rY"));
  st->C[0][kCItems] = 7;      // unidentified, carried
  st->I[7][0] = 6;
  EXPECT_FALSE(fight("U0\r"));
  EXPECT_TRUE(logged(u8" 1 ぼう"));
  EXPECT_TRUE(logged(u8"アキラ は どうしますか ?"));
  // A slot emptied in place (a theft): the item after it keeps its number and is chosen
  // by it.
  st->C[0][kCItems + 2] = 10007;
  con::testing::clearLog();
  EXPECT_TRUE(fight("U3\rY"));
  EXPECT_TRUE(logged(u8" 3 ワンド"));
  EXPECT_TRUE(logged(u8"0 - 3"));
}

TEST_F(CombatMagicTest, TheTenthItemLineLeavesThePartyRowWhenTheQuestionCloses) {
  // With ten slots the tenth line lies on the first party row: gone again whether the
  // question is left with 0 or an item is taken, and the member's panel line whole.
  for (const char* keys : {"U0\r", "U10\r"}) {
    SCOPED_TRACE(keys);
    SetUp();
    st->S[kSItemSlots] = 10;
    fireWand(0);
    st->C[0][kCItems] = 0;
    st->C[0][kCItems + 9] = 10007;  // the wand in slot 10
    ASSERT_FALSE(fight(""));
    const std::string panel = cells(0, 16, 48);  // the row as the panel draws it
    EXPECT_EQ(cells(13, 16, 6), "アキラ");
    con::testing::clearLog();
    EXPECT_FALSE(fight(keys));
    EXPECT_TRUE(logged(u8"10 ワンド"));
    EXPECT_EQ(con::sjis::toUtf8(cells(0, 16, 48)), con::sjis::toUtf8(panel));
    TearDown();
  }
  SetUp();
}

TEST_F(CombatMagicTest, ASpellOnAMemberAsksForTheTarget) {
  auto& w = st->W[kFire + 1];
  w = {};
  w[0] = 11;
  w[1] = 1001;
  w[2] = 11;  // raise an ability of one member
  w[3] = 2;
  st->WX[kFire + 1] = "ブースト";
  makeFighter(1, "ベン");
  party({0, 1});
  st->C[0][kCKnownSpells + 8] = 10;  // knows spell 42 only
  st->ZC[0][5] = 9;
  st->ZC[0][4] = 9;
  EXPECT_FALSE(fight("S1\r2G"));
  EXPECT_TRUE(logged(u8"呪文の対象はだれにしますか ?"));
  EXPECT_EQ(st->A[0][kATarget], 1);   // Ben's roster row
  EXPECT_EQ(st->A[0][kASpell], kFire + 1);
}

TEST_F(CombatMagicTest, DispelLaysTheUndeadToRest) {
  struct Case {
    int type;
    bool unidentified;
    int experienceRule;
    int dispelled;
    int pool;
  };
  for (const Case c : {Case{9, false, 1, 3, 300}, Case{9, false, 0, 3, 0}, Case{0, false, 1, 0, 0},
                       Case{9, true, 1, 0, 0}}) {
    SCOPED_TRACE(c.type * 10 + c.experienceRule);
    SetUp();
    makeFighter(0, "アキラ", 30);
    st->ZC[0][3] = 1;  // divine capacity: dispel is offered
    MonsterFields m;
    m.type = c.type;
    m.attacks = 0;
    m.groupBase = 3;
    m.experience = 100;
    m.name = "ゾンビ";
    setMonster(0, m);
    st->S[kSDispelExperience] = static_cast<float>(c.experienceRule);
    st->S[kSNoMonsterAliases] = c.unidentified ? 0 : 1;
    st->TT[kTTAbilityMax] = c.unidentified ? 100000 : 18;  // the names stay unknown
    const bool ended = fight("TY");
    EXPECT_TRUE(logged(u8"ゾンビ の 解呪を行った") || logged(u8"なにか の 解呪を行った"));
    if (c.dispelled > 0) {
      EXPECT_TRUE(ended);
      EXPECT_TRUE(logged(u8" 3  匹の ゾンビ の呪いを解いた"));
      EXPECT_EQ(st->ZC[0][kZCExperience], c.pool);
      EXPECT_EQ(st->C[0][7], 0);  // no kill counted
    } else {
      EXPECT_FALSE(ended);
      EXPECT_TRUE(logged(u8"しかし　効果は無かった"));
      EXPECT_EQ(f->MK[0], 3);
    }
    TearDown();
  }
  SetUp();
}

TEST_F(CombatMagicTest, ASpellOrItemThatSendsThePartyToTownEndsTheFightAtOnce) {
  for (const bool byItem : {false, true}) {
    SCOPED_TRACE(byItem);
    SetUp();
    auto& w = st->W[14];
    w = {};
    w[0] = 11;
    w[1] = 1001;
    w[2] = 14;  // back to town
    st->WX[14] = "リターン";
    makeFighter(0, "アキラ", 3, 20, 20);  // quick: acts first
    makeFighter(1, "ベン", 1, 20, 0);
    party({0, 1});
    st->ZC[0][3] = 9;
    st->ZC[0][2] = 9;
    st->S[kSDivineTopLevel] = 1;
    if (byItem) {
      fireWand(0);
      st->I[7][11] = 14;
    } else {
      st->C[0][kCKnownSpells + 2] = 1000;  // spell 14 known
    }
    MonsterFields m;
    m.hpBase = 50;
    m.attacks = 1;
    m.agilityBase = 1;
    setMonster(0, m);
    ASSERT_TRUE(fight(byItem ? "U1\rFY" : "S1\rFY"));
    EXPECT_EQ(st->TT[kTTOutcome], kOutcomeTown);
    EXPECT_FALSE(logged(u8"回攻撃して"));  // neither Ben nor the monster acted
    EXPECT_FALSE(logged(u8"宝箱"));
    EXPECT_EQ(st->TT[26], 0);
    TearDown();
  }
  SetUp();
}

TEST_F(CombatMagicTest, AMiracleThatKillsEveryMonsterCreditsTheCaster) {
  auto& w = st->W[15];
  w = {};
  w[0] = 11;
  w[1] = 1001;
  w[2] = 15;  // a miracle
  w[3] = 1;   // always the kind below
  w[4] = 1;   // every monster gone
  st->WX[15] = "ミラクル";
  st->ZC[0][3] = 9;
  st->ZC[0][2] = 9;
  st->S[kSDivineTopLevel] = 1;
  st->C[0][kCKnownSpells + 2] = 10000;  // spell 15 known
  MonsterFields m;
  m.attacks = 0;
  m.hpBase = 50;
  m.groupBase = 3;
  setMonster(0, m);
  ASSERT_TRUE(fight("S1\rY"));
  EXPECT_TRUE(logged(u8"アキラ は ミラクル を唱えた"));
  EXPECT_EQ(st->ZC[0][2], 8);
  EXPECT_EQ(st->C[0][7], 3);
  EXPECT_FALSE(f->lost);
}
