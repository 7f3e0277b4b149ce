// The town menu run in-process: its frame, and where accepted keys lead.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "player/screens.h"
#include "scenario/datafiles.h"
#include "player_fixture.h"

using namespace player;

namespace {

// Runs the town menu's full entry with these keys; the screen it returns.
Screen town(State& st, const char* keys) {
  // The keys are queued before the menu starts, so it reads them in order and returns at the first
  // one that leads to a screen.
  con::testing::type(keys);
  return townMenu(st);
}

}  // namespace

// No key is typed, so the menu draws its frame, waits and throws Quit; the drawing stays behind to
// be sampled. The bottom edge drops 18 pixels per member: 18 * 4 + 287 = 359 and 18 * 8 + 287 =
// 431.
TEST_F(PlayerTest, TownFrameIsAsTallAsTheLargestParty) {
  for (int size : {4, 8}) {
    st->S[30] = static_cast<float>(size);
    EXPECT_THROW(townMenu(*st), con::Quit);
    const int bottom = 18 * size + 287;
    // The colour at the left edge is the reference for the others, and it must differ from the
    // pixel just outside, or a blank drawing would pass.
    const uint32_t frame = con::testing::drawingPixelAt(64, 286);
    EXPECT_NE(frame, con::testing::drawingPixelAt(63, 286));
    EXPECT_EQ(con::testing::drawingPixelAt(600, bottom), frame) << size;
    EXPECT_EQ(con::testing::drawingPixelAt(300, bottom), frame) << size;
    if (size == 4) {
      EXPECT_NE(con::testing::drawingPixelAt(300, bottom + 1), frame);
      EXPECT_EQ(bottom, 359);
    }
  }
}

TEST_F(PlayerTest, FacilityKeysPrepareTheTownFloorSettings) {
  makeCharacter(0, "A");
  makeParty({0});
  st->FS = {1, 1, 0, 3};
  st->P[9] = 3;  // facing only: in town
  st->P[12] = 5;
  // The x leads nowhere and is skipped; the 2 after it opens the shop.
  EXPECT_EQ(town(*st, "x2"), Screen::Shop);
  EXPECT_EQ(st->FS, (std::array<float, 4>{0, 2, 1, 0}));
  for (int k = 9; k <= 18; ++k) EXPECT_EQ(st->P[k], 0);
  EXPECT_EQ(st->P[1], 1);
  EXPECT_EQ(town(*st, "1"), Screen::PartyAssembly);
  EXPECT_EQ(town(*st, "3"), Screen::Inn);
  EXPECT_EQ(town(*st, "4"), Screen::Temple);
  EXPECT_EQ(town(*st, "5"), Screen::Castle);
  EXPECT_EQ(town(*st, "9"), Screen::TownRuleScreens);
  EXPECT_EQ(st->TT[kTTDisplayMode], 0);
  EXPECT_EQ(st->TT[kTTPanelRow], 15);
}

TEST_F(PlayerTest, EntryOneNeedsAnAbleCharacterInTown) {
  struct Case { int status; int floorLevel; bool accepted; };
  // Status 1001 still passes, while a tens digit (1011) bars the character. Floor and level share
  // one number, floor * 1000 + level, so 1001 is level 1 on floor 1, outside the town.
  for (Case c : {Case{1, 1, true}, Case{1001, 1, true}, Case{1011, 1, false}, Case{1, 1001, false}}) {
    makeCharacter(0, "A");
    makeCharacter(1, "B");
    // With B at status 0, the outcome rests on A alone.
    st->C[1][kCStatus] = 0;
    st->C[0][kCStatus] = static_cast<float>(c.status);
    st->C[0][kCFloorLevel] = static_cast<float>(c.floorLevel);
    st->P.fill(0);
    con::flushKeys();
    con::testing::type("1");
    if (c.accepted) {
      EXPECT_EQ(townMenu(*st), Screen::PartyAssembly) << c.status;
    } else {
      // A refused key leaves the menu waiting, and the empty queue then throws Quit.
      EXPECT_THROW(townMenu(*st), con::Quit) << c.status;
    }
  }
}

TEST_F(PlayerTest, PartyLossLeavesTheMembersOnTheirFloorAndSaves) {
  // In a fresh folder, so that the roster file can be written and read back.
  workInFreshFolder("loss");
  st->DA1 = "A";
  st->RD[0] = 2468;
  scenario::saveMainData(*st, 0);

  for (bool rock : {false, true}) {
    makeCharacter(0, "A");
    makeCharacter(1, "B");
    makeCharacter(2, "C");
    st->C[1][kCStatus] = kStatusSpirit;
    st->C[2][kCStatus] = 10101;
    st->C[2][kCFloorLevel] = 7;
    makeParty({0, 1, 2});
    st->P[9] = 302;
    st->P[10] = 1207;
    st->currentFloor = 3;
    st->A[0][9] = 4;
    st->TT[kTTPause] = 0;
    con::testing::type("xyz");  // typed ahead: discarded, the script's next key answers
    con::testing::clearLog();
    EXPECT_THROW((rock ? partyInRock : partyWipedOut)(*st), con::Quit);  // no key left
    EXPECT_TRUE(con::rowText(11).find(rock ? "岩の中にいる !!" : "全員倒れてしまった !") != std::string::npos);
    EXPECT_EQ(cells(33, 14, 11), "Hit Any Key");
    // A scripted key is not typed ahead: it answers "Hit Any Key".
    std::ofstream(dir + "/keys") << "k";
    // The temporary stream above closes at its semicolon, so the script is on disk before the
    // console starts with it.
    ASSERT_TRUE(con::testing::start({"--headless", "--keys", dir + "/keys"}));
    con::testing::type("typed ahead");
    const Screen next = (rock ? partyInRock : partyWipedOut)(*st);
    EXPECT_EQ(next, Screen::TownMenuSecond);
    EXPECT_EQ(st->C[0][kCStatus], rock ? kStatusLost : kStatusDead);
    EXPECT_EQ(st->C[1][kCStatus], rock ? kStatusLost : kStatusSpirit);
    EXPECT_EQ(st->C[2][kCStatus], rock ? kStatusLost : kStatusDead);
    // Floor 3 joins level 7 as 3 * 1000 + 7, still only once although the routine has now run
    // twice.
    EXPECT_EQ(st->C[2][kCFloorLevel], 3007);
    // The facing, 2 from the units of 302, goes above the position: 2 * 10000 + 1207.
    EXPECT_EQ(st->C[2][kCLeftAt], 21207);
    for (float p : st->P) EXPECT_EQ(p, 0);
    EXPECT_EQ(st->A[0][9], 0);
    EXPECT_EQ(con::rowText(11), std::string(80, ' '));

    // A separate set of tables, so the values compared below come from the file and not from
    // memory.
    scenario::Tables back;
    back.DA1 = "A";
    ASSERT_EQ(scenario::loadMainData(back), scenario::Check::Ok);
    EXPECT_EQ(back.C[2][kCStatus], st->C[2][kCStatus]);
    EXPECT_EQ(back.C[2][kCLeftAt], 21207);
    EXPECT_EQ(back.P[0], 0);
  }
}
