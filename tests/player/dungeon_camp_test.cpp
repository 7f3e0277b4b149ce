// The camp: its menu and refused entries, the gold sharing, the reorder, the search
// and join, disbanding, suspending and the settings menu.
#include "console/sjis.h"
#include "dungeon_fixture.h"
#include "player/characters/characters.h"
#include "player/dungeon/camp.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

class CampTest : public DungeonTest {
 protected:
  void SetUp() override {
    DungeonTest::SetUp();
    Floor f = newFloor();
    enterFloor(f, 1, 5, 5, kEast);
  }
  // The camp with these keys typed; its result, or nothing left when the keys ran out
  // (reported as End).
  std::optional<Screen> camp(const std::string& keys) {
    con::testing::type(keys);
    try {
      return campMenu(*st);
    } catch (const con::Quit&) {
      return Screen::End;
    }
  }
  std::unique_ptr<scenario::Tables> roster() const {
    auto t = std::make_unique<scenario::Tables>();
    t->DA1 = "A";
    EXPECT_EQ(scenario::loadMainData(*t), scenario::Check::Ok);
    return t;
  }
};

TEST_F(CampTest, TheMenuGreysWhatItRefuses) {
  makeParty({0});
  EXPECT_EQ(camp("29"), Screen::End);  // both refused: still waiting
  EXPECT_EQ(colourAt(56, 20), 2);
  EXPECT_EQ(colourAt(32, 23), 2);
  EXPECT_EQ(colourAt(32, 21), 6);
  EXPECT_EQ(cells(23, 16, 26), "パーティーは休息しています");
  EXPECT_EQ(cells(56, 23, 13), "Hit 0 - 9 Key");
  EXPECT_EQ(cells(13, 4, 3), "Ann");  // the panel from row 4
  // A full party: the search is refused.
  makeParty({0, 1});
  st->S[kSMaxParty] = 2;
  EXPECT_EQ(camp("4"), Screen::End);
  EXPECT_EQ(colourAt(32, 21), 2);
  EXPECT_EQ(colourAt(56, 20), 6);
  // Any key that is not a digit resumes walking, and drained levels are forgotten.
  st->A[1][kALostLevels] = 2;
  EXPECT_EQ(camp("x"), std::nullopt);
  EXPECT_EQ(st->A[1][kALostLevels], 0);
}

TEST_F(CampTest, GoldSharing) {
  makeCharacter(2, "Cid");
  makeCharacter(3, "Dot");
  struct Case { std::vector<int> before, after; };
  const Case cases[] = {
      {{10, 0, 0}, {3, 3, 4}},
      {{0, 2, 0, 0}, {0, 0, 0, 2}},
      {{1000000000, 999999999}, {1000000000, 999999999}},  // above the limit: unchanged
      {{999999999, 999999999}, {999999999, 999999999}},
      {{7, 0}, {3, 4}},
  };
  st->S[kSMaxParty] = 4;
  for (const Case& c : cases) {
    std::vector<int> rows;
    for (size_t i = 0; i < c.before.size(); ++i) {
      rows.push_back(static_cast<int>(i));
      st->ZC[i][kZCGold] = c.before[i];
    }
    makeParty(rows);
    camp("90");
    for (size_t i = 0; i < c.after.size(); ++i) EXPECT_EQ(st->ZC[i][kZCGold], c.after[i]) << i;
  }
}

TEST_F(CampTest, TheReorderPlacesEachOldMemberOnceAndKeepsTheDeadBehind) {
  makeCharacter(2, "Cid");
  makeParty({0, 1, 2});
  st->C[1][kCStatus] = 20000;
  // "9", "0" and an already placed member are ignored.
  camp("2" "9" "0" "2" "2" "1" "3" "0");
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(st->TT[2] + st->TT[3] + st->TT[4], 0);
}

TEST_F(CampTest, TheSearchListsWhoWasLeftHereAndOneJoins) {
  makeCharacter(2, "Cid");
  makeCharacter(3, "Dot");
  makeCharacter(4, "Eve");
  st->C[2][kCFloorLevel] = 1004;
  st->C[2][kCLeftAt] = 30505;   // facing west, on this square
  st->C[2][kCStatus] = 20000;   // dead ones are found too
  st->C[3][kCFloorLevel] = 2001;
  st->C[3][kCLeftAt] = 505;     // another floor
  st->C[4][kCFloorLevel] = 1001;
  st->C[4][kCLeftAt] = 505;
  st->C[0][kCFloorLevel] = 1001;
  st->C[0][kCLeftAt] = 505;     // a member: never listed
  camp("41");
  EXPECT_EQ(cells(19, 1, 8), " 1   Cid");
  EXPECT_EQ(cells(19, 2, 8), " 2   Eve");
  EXPECT_EQ(cells(27, 20, 20), " 2  人見つかりました");
  EXPECT_EQ(cells(25, 22, 20), "    だれを加えますか");
  // "3" is out of range and asked again; "1" joins the first found.
  camp("41" "3\r" "1\r");
  EXPECT_EQ(partyRows(), (std::vector<int>{0, 1, 2}));
  // Nobody on another square (the message waits for a key).
  place(1, 6, 6, kEast);
  st->TT[kTTPause] = kPauseKey;
  camp("4");
  EXPECT_EQ(cells(27, 20, 20), "だれも見つかりません");
}

TEST_F(CampTest, DisbandingLeavesTheMembersHereAndEmptiesTheParty) {
  st->C[0][kCAcBonus] = 4;
  EXPECT_EQ(camp("3x" "y"), Screen::TownMenu);
  EXPECT_EQ(cells(25, 22, 30), "本当に解散してよろしいですか ?");
  auto saved = roster();
  EXPECT_EQ(saved->P[kPSize], 0);
  EXPECT_EQ(saved->P[kPPosition], 0);
  EXPECT_EQ(saved->C[0][kCFloorLevel], 1001);
  EXPECT_EQ(saved->C[1][kCLeftAt], 10505);
  EXPECT_EQ(st->C[0][kCAcBonus], 0);
  // "N" changes nothing.
  makeParty({0, 1});
  place(1, 5, 5, kEast);
  const auto before = fileBytes("A-C.DAT");
  EXPECT_EQ(camp("3-"), Screen::End);
  EXPECT_TRUE(fileBytes("A-C.DAT") == before);
}

TEST_F(CampTest, SaveAndSuspendKeepsThePartyInTheDungeon) {
  EXPECT_EQ(camp("6Y"), Screen::QuitPlayer);
  EXPECT_EQ(cells(25, 22, 30), "本当に中断してよろしいですか ?");
  auto saved = roster();
  EXPECT_EQ(saved->P[kPSize], 2);
  EXPECT_EQ(saved->P[kPPosition], 101);
  EXPECT_EQ(saved->P[kPSquare], 505);
  EXPECT_EQ(saved->C[1][kCLeftAt], 10505);
}

TEST_F(CampTest, WhereTheCampGoesAfterTheCharacterActions) {
  struct Case { float outcome, position; std::optional<Screen> next; };
  for (Case c : {Case{kOutcomeOffFloor, 101, Screen::PartyInRock},
                 Case{kOutcomeAboveGround, 0, Screen::PartyWipedOut},
                 Case{kOutcomeNone, 0, Screen::TownMenu}, Case{kOutcomeMoved, 302, std::nullopt},
                 Case{kOutcomeScattered, 101, std::nullopt}}) {
    st->TT[kTTOutcome] = c.outcome;
    st->P[kPPosition] = c.position;
    EXPECT_EQ(afterCharacterActions(*st), c.next) << c.outcome;
  }
  // The camp's "1" opens the character sheet and its actions.
  EXPECT_EQ(characterActions(), &CHARA);
}

TEST_F(CampTest, ASuspendWhoseSaveFailsStaysInTheCamp) {
  // The game must not end with its progress unsaved: the failure is reported and the
  // camp is shown again.
  const auto before = fileBytes("A-C.DAT");
  con::injectWriteFault(con::kErrDiskFull, 100);
  EXPECT_EQ(camp("6Yk"), Screen::End);  // still in the camp when the keys ran out
  con::clearWriteFault();
  EXPECT_TRUE(fileBytes("A-C.DAT") == before);
  EXPECT_EQ(cells(23, 16, 26), "パーティーは休息しています");
}

TEST_F(CampTest, TheSettingsMenu) {
  st->S[kSMonsterPictures] = 0;
  camp("8");
  EXPECT_EQ(cells(27, 18, 20), "どれを変更しますか ?");
  EXPECT_EQ(cells(23, 23, 33), "Hit 0 - 3 Key     (0 MENU に戻る)");
  EXPECT_EQ(cells(42, 22, 4), "    ");
  EXPECT_EQ(cells(13, 4, 3), "Ann");  // the panel stays above
  // Entry 2: "0" and letters ignored; "3" leaves the panel off the dungeon screen.
  camp("8" "2" "0x3" "0");
  EXPECT_EQ(st->TT[kTTDisplayMode], kDisplayDungeonFirst);
  // Entry 3: "n" turns the confirmation off, "+" on; "4" is no entry here.
  camp("8" "3" "zn" "4" "0");
  EXPECT_EQ(st->TT[kTTDiscardAsk], 1);
  camp("83+" "0");
  EXPECT_EQ(st->TT[kTTDiscardAsk], 0);
  // With monster pictures: entry 4, "7" ignored, a letter sets 0.
  st->S[kSMonsterPictures] = 1;
  camp("8");
  EXPECT_EQ(cells(23, 23, 33), "Hit 0 - 4 Key     (0 MENU に戻る)");
  EXPECT_EQ(cells(42, 22, 28), "4 モンスターグラフィック表示");
  camp("8" "4" "72" "0");
  EXPECT_EQ(st->TT[kTTPictureGroups], 2);
  camp("8" "4" "q" "0");
  EXPECT_EQ(st->TT[kTTPictureGroups], 0);
  // Entry 1: the message time, then the menu again in the highlight colour.
  camp("8" "1" "300\r");
  EXPECT_EQ(st->TT[kTTPause], 300);
  EXPECT_EQ(colourAt(27, 18), 7);
  // Entry 2 shows the current mode counted from 1.
  st->TT[kTTDisplayMode] = 0;
  camp("82");
  EXPECT_EQ(cells(24, 23, 28), "Hit 1 - 3 Key    (現在は 1 )");
}

TEST_F(CampTest, DisplayModesOnTheDungeonScreen) {
  // Mode 0: the panel over the view; mode 1: framed in its own area; mode 2: none.
  st->S[kSMaxParty] = 4;
  for (int mode : {0, 1, 2}) {
    st->TT[kTTDisplayMode] = static_cast<float>(mode);
    redrawView(*st);
    EXPECT_EQ(cells(13, 16, 3) == "Ann", mode < 2) << mode;
    EXPECT_EQ((con::pixelAt(62, 286) & 0xFFFFFF) == 0xFFFF00, mode == 1) << mode;
  }
}

}  // namespace
