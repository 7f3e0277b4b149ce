// The roster file crosses between the programs: what quorle writes opens in zintak and
// what zintak writes opens in quorle, every value unchanged.
#include "player_flow.h"

using namespace player_flow;

namespace {

// The roster file's values, B(0) (the player's message pause) aside.
void expectSameRoster(const scenario::Tables& a, const scenario::Tables& b, const char* step) {
  EXPECT_EQ(a.CX, b.CX) << step;
  EXPECT_EQ(a.ZC, b.ZC) << step;
  EXPECT_EQ(a.D, b.D) << step;
  EXPECT_EQ(a.P, b.P) << step;
  EXPECT_TRUE(std::equal(a.B.begin() + 1, a.B.end(), b.B.begin() + 1)) << step;
  for (int c = 0; c < scenario::kRoster; ++c) {
    for (int f = 0; f < scenario::kCharFields; ++f) {
      // The low three digits of C(c,9) are the check value each writer stores anew.
      if (f == 9) {
        EXPECT_EQ(int(a.C[c][9]) / 1000, int(b.C[c][9]) / 1000) << step << " row " << c;
      } else {
        EXPECT_EQ(a.C[c][f], b.C[c][f]) << step << " C(" << c << "," << f << ")";
      }
    }
  }
}

}  // namespace

TEST_F(PlayerFlow, RosterCrossesBetweenTheProgramsUnchanged) {
  ASSERT_EQ(runEditor("1Z{enter}{enter}").status, 3);
  scenario::Tables made;
  ASSERT_EQ(reload("Z", made), scenario::Check::Ok);
  // A roster worth carrying: characters, counters, a party in the dungeon, a visited
  // map and a shop stock, written back through the shared writer.
  character(made, 0, u8"アリス", 7, 12);
  character(made, 5, u8"Bob", 30, 30);
  made.C[5][0] = 1001;
  made.C[5][9] = 21000;  // spell schools
  made.C[5][10] = 11515;
  made.C[5][14] = 11003;
  made.C[0][2] = 3004;
  made.C[5][2] = 3009;
  made.ZC[0][0] = 999999999;
  made.ZC[5][1] = -12;
  made.ZC[5][3] = 123456789;
  made.D[19][0][2] = 7;
  made.D[3][4][0] = 1;
  party(made, {5, 0});
  made.P[9] = 302;
  made.P[10] = 1911;
  made.P[14] = 302;
  made.P[15] = 1910;
  made.B[0] = 2000;
  made.B[3] = 9999;
  made.B[120] = 5;
  save(made);

  // zintak opens it and saves it again.
  const Played edited = runEditor("2Z{enter}{snap}00");
  ASSERT_EQ(edited.snaps.size(), 1u);
  EXPECT_TRUE(editMenuShown(edited.snaps[0])) << edited.snaps[0].dump();
  EXPECT_EQ(edited.status, 0);
  scenario::Tables afterEditor;
  ASSERT_EQ(reload("Z", afterEditor), scenario::Check::Ok);
  expectSameRoster(made, afterEditor, "zintak's save");
  EXPECT_EQ(afterEditor.B[0], 2000);

  // quorle opens what zintak wrote, shows the party left in the dungeon, and saves on quit.
  const Played played = run("Z{enter}{snap}0");
  ASSERT_EQ(played.snaps.size(), 1u);
  EXPECT_TRUE(townShown(played.snaps[0])) << played.snaps[0].dump();
  EXPECT_TRUE(played.snaps[0].at(13, 16, u8"Bob"));
  EXPECT_EQ(played.status, 0);
  scenario::Tables afterPlayer;
  ASSERT_EQ(reload("Z", afterPlayer), scenario::Check::Ok);
  expectSameRoster(made, afterPlayer, "quorle's save");
  EXPECT_EQ(afterPlayer.B[0], 2000);

  // zintak opens what quorle wrote.
  const Played reopened = runEditor("2Z{enter}{snap}");
  ASSERT_EQ(reopened.snaps.size(), 1u);
  EXPECT_TRUE(editMenuShown(reopened.snaps[0])) << reopened.snaps[0].dump();
}
