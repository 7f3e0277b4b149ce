// Casting outside combat and using items, with stand-ins for the spell routines that
// answer as told and write down how they were called.
#include "characters_fixture.h"
#include "player/characters/spell_calls.h"

using namespace player;

namespace {

std::string u8s(const char8_t* s) { return reinterpret_cast<const char*>(s); }

struct Told {
  int list = 0, count = 0;   // SPS
  int spell = 0;             // SPK's answer for any number in range
  int kind = 0;              // MRCH
  int outcome = -1;          // SPL's outcome code (-1: TT(11) left alone)
  bool payLevel = false;     // SPU lowers the level, as use-count payment of a level-losing spell
  std::vector<std::string> calls;
};
Told told;

void fakeSPS(State& st) {
  told.calls.push_back("SPS");
  st.TT[18] = static_cast<float>(told.list);
  st.TT[19] = static_cast<float>(told.count);
}
void fakeSPK(State& st) {
  told.calls.push_back("SPK " + std::to_string(whole(st.TT[20])));
  st.TT[20] = static_cast<float>(told.spell);
}
bool fakeSPU(State& st) {
  told.calls.push_back("SPU " + std::to_string(whole(st.TT[11])));
  if (told.payLevel) st.C[whole(st.TT[1])][kCFloorLevel] -= 1;
  return true;
}
void fakeSPL(State& st) {
  told.calls.push_back("SPL " + std::to_string(whole(st.TT[11])) + " " + std::to_string(whole(st.TT[12])));
  if (told.outcome >= 0) st.TT[11] = static_cast<float>(told.outcome);
}
void fakeMRCH(State& st) {
  told.calls.push_back("MRCH " + std::to_string(whole(st.TT[16])));
  st.TT[10] = static_cast<float>(told.kind);
}
void fakeMIRACLE(State& st) {
  told.calls.push_back("MIRACLE " + std::to_string(whole(st.TT[10])) + " " + std::to_string(whole(st.TT[9])));
  if (whole(st.TT[10]) == 38) {
    const int slot = whole(st.TT[9]);
    st.C[whole(st.P[slot]) - 1][kCStatus] = kStatusLost;
    removePartySlot(st, slot);
  }
}

}  // namespace

class CastUseTest : public CharactersTest {
 protected:
  void SetUp() override {
    CharactersTest::SetUp();
    told = Told{};
    saved = spellCalls();
    spellCalls() = {fakeSPS, fakeSPK, fakeSPU, fakeSPL, fakeMRCH, fakeMIRACLE};
    makeCharacter(0, "Ann");
    makeCharacter(1, "Bob");
    makeParty({0, 1});
    st->ZC[0][3] = 5;  // a divine list
    st->S[30] = 4;
  }
  void TearDown() override {
    spellCalls() = saved;
    CharactersTest::TearDown();
  }
  void spell(int s, int kind, int mode = 0, int consequence = 0) {
    st->W[s][0] = static_cast<float>(consequence * 10000 + 1001);
    st->W[s][1] = 1001;
    st->W[s][2] = static_cast<float>(kind);
    st->W[s][3] = static_cast<float>(mode);
  }
  void inDungeon() {
    st->P[kPPosition] = 100;
    st->P[kPSquare] = 505;
  }
  bool called(const std::string& c) const {
    return std::find(told.calls.begin(), told.calls.end(), c) != told.calls.end();
  }
  SpellCalls saved{};
};

TEST_F(CastUseTest, CastFollowsThePlaceAndTargetRules) {
  told.count = 3;
  // A healing spell for one member: the target screen, member 2 chosen.
  told.spell = 4;
  spell(4, 1, 2);
  chara("1" "1" "2\r" "2" "x" "0");
  EXPECT_TRUE(called("SPU 4"));
  EXPECT_TRUE(called("SPL 4 1"));  // caster row 0, target row 1
  EXPECT_TRUE(printedAt(23, 22, u8s(u8"呪文の対象はだれにしますか ?    ")));
  EXPECT_TRUE(printedAt(39, 23, "Hit 0 - 2 Key"));
  EXPECT_TRUE(printedAt(9, 17, " 4"));  // numbered up to the party maximum
  // The whole party: no target asked.
  told.calls.clear();
  spell(4, 1, 3);
  chara("1" "1" "1\r" "x" "0");
  EXPECT_TRUE(called("SPL 4 0"));
  // In town the protection spell is refused without a cost; 4 is out of range.
  told.calls.clear();
  spell(4, 3, 1);
  chara("1" "1" "4\r" "1\r" "0\r" "x" "0");
  EXPECT_FALSE(called("SPU 4"));
  // In the dungeon on a floor without magic it is paid for and does nothing.
  inDungeon();
  st->FS[0] = 1;
  told.calls.clear();
  chara("1" "1" "1\r" "x" "0");
  EXPECT_TRUE(called("SPU 4"));
  EXPECT_FALSE(called("SPL 4 0"));
}

TEST_F(CastUseTest, CastingConsequencesKeepTheLevelAtOneOrMore) {
  told.count = 1;
  told.spell = 6;
  spell(6, 1, 1, 3);  // level-losing and forgetting
  scenario::setDigit(st->C[0][kCKnownSpells + 1], 0, 1);
  st->C[0][2] = 5;
  st->ZC[0][0] = 99999;
  st->S[39] = 2;  // points: the payment leaves the level
  chara("1" "1" "1\r" "x" "0");
  st->TT[kTTRow] = 0;
  st->C[0][2] = 4;
  LVCALC(*st);
  EXPECT_EQ(st->ZC[0][0], st->ZT[0]);  // the start of level 5
  EXPECT_EQ(st->C[0][kCKnownSpells + 1], 0);
  // Use counts: a level-1 caster whose payment took the level keeps level 1.
  st->C[0][2] = 1;
  told.payLevel = true;
  chara("1" "1" "1\r" "x" "0");
  EXPECT_EQ(st->C[0][2], 1);
  EXPECT_EQ(st->ZC[0][0], 0);
}

TEST_F(CastUseTest, TeleportOutcomesEndTheScreen) {
  told.count = 1;
  told.spell = 44;
  spell(44, 14);
  told.list = 1;
  inDungeon();
  told.outcome = 8000;
  chara("1" "1" "1\r");  // ends at once: no sheet, no more keys
  EXPECT_EQ(st->TT[kTTOutcome], 8000);
  told.outcome = 9000;
  chara("1" "1" "1\r");
  EXPECT_TRUE(printedAt(27, 9, u8s(u8"空中に飛び出してしまった !")));
  EXPECT_EQ(st->TT[kTTOutcome], 9000);
  // Three zeros: nothing moved, back to the sheet.
  told.outcome = -1;
  chara("1" "1" "1\r" "x" "0");
  EXPECT_EQ(st->TT[kTTOutcome], 44);
}

TEST_F(CastUseTest, UsingItemsAndTheBreakTest) {
  item(3, 6);
  st->I[3][11] = 10000 + 4;  // spell 4, breaks every time
  st->I[3][13] = 900;        // into item 9
  item(9, 6);
  item(5, 0);
  st->I[5][11] = 4;
  st->C[0][14] = 5;
  st->C[0][15] = 3;
  spell(4, 1, 1);
  // The weapon must be worn; the carried item casts on its user and breaks.
  chara("1" "5" "1\r" "2\r" "x" "0");
  EXPECT_TRUE(printed(u8s(u8"このアイテムは装備していないと使えません")));
  EXPECT_TRUE(called("SPL 4 0"));
  EXPECT_EQ(st->C[0][15], 9);
  EXPECT_FALSE(called("SPU 4"));  // an item costs nothing
}

TEST_F(CastUseTest, AnItemsTeleportEndsTheScreenAndKeepsItsOutcome) {
  item(3, 6);
  st->I[3][11] = 10000 + 44;
  st->I[3][13] = 0;  // breaks into nothing
  st->C[0][14] = 3;
  st->C[0][15] = 7;
  item(7, 6);
  spell(44, 14);
  told.outcome = 8000;
  chara("1" "5" "1\r" "0\r" "x" "0");  // refused in town: asked again, then back
  EXPECT_FALSE(called("SPL 44 0"));
  inDungeon();
  chara("1" "5" "1\r");
  EXPECT_EQ(st->TT[kTTOutcome], 8000);  // not the slot number of the break test
  EXPECT_EQ(st->C[0][14], 7);           // the broken item left no gap
  told.outcome = 1000;
  st->C[0][14] = 3;
  chara("1" "5" "1\r");
  EXPECT_EQ(st->TT[kTTOutcome], 1000);
}

TEST_F(CastUseTest, APowerThatTakesTheMemberAwayEndsHisMenu) {
  item(3, 0);
  st->I[3][12] = 38;
  st->C[0][14] = 1003;
  makeCharacter(2, "Cid");
  makeParty({0, 1, 2});
  // Ann's power loses her: the member choice comes back at once, without her menu.
  chara("1" "6" "1\r" "0");
  EXPECT_TRUE(called("MIRACLE 38 1"));
  EXPECT_EQ(partyRows(), (std::vector<int>{1, 2}));
  size_t asked = 0;
  for (const auto& l : con::testing::log()) asked += l.find(u8s(u8"誰を見ますか")) != std::string::npos;
  EXPECT_EQ(asked, 2u);
}
