// A whole run from the town into the dungeon, onto a monster's square, through the
// fight and its treasure chest, and back to the walk; the roster saved afterwards holds
// what the fight and the chest gave.
#include "player_flow.h"
#include "scenario/datafiles.h"

using namespace player_flow;

namespace {

class CombatChestFlow : public PlayerFlow {
 protected:
  void SetUp() override {
    PlayerFlow::SetUp();
    if (HasFatalFailure()) return;
    t = scenarioTables("A", 4321);
    character(*t, 0, u8"アリス", 20, 20);
    t->C[0][13] = 0;  // no items
    party(*t, {0});
    t->S[1] = 0;   // no wandering monsters
    t->S[28] = 2;
    t->B[0] = 0;   // no message pauses
    // Monster 0: one of it, no attacks, easy to hit, one hit point, 10 experience,
    // never negotiating; its treasure rank row 0 holds no trap.
    auto& M = t->M[0];
    M.fill(0);
    M[0] = 10 - 30000;
    M[2] = 100;
    M[3] = 9000;
    M[4] = 100;
    M[9] = 100;
    M[13] = 1000;
    M[14] = 10000;
    t->MX[0][0] = sjis(u8"スライム");
    t->MX[0][1] = sjis(u8"なにか");
    t->Q[0][8] = 1;  // "no trap" allowed, and nothing else
    for (int k = 9; k <= 11; ++k) t->Q[0][k] = 0;
    auto& I = t->I[9];
    I.fill(0);
    I[5] = 50;
    t->IX[9][0] = sjis(u8"ほうせき");
    t->IX[9][1] = sjis(u8"いし");
    save(*t);
    // Floor 1: the up staircase at (2,15), the monster's square north of it with its
    // prize, item 9.
    scenario::Tables floor = *t;
    for (auto& col : floor.F)
      for (auto& sq : col) sq.fill(0);
    floor.F[2][15][0] = 7;
    floor.F[2][16][0] = 10;
    floor.F[2][16][1] = 900;
    flow::InFolder in(work);
    scenario::writeFloorFile(floor, 1);
  }
  std::unique_ptr<scenario::Tables> t;
};

TEST_F(CombatChestFlow, AFightOnAMonstersSquareEndsWithItsChest) {
  // Town key 7, out of the camp, staying on the up staircase, a step north into the fight: fight, confirm; the
  // chest forced open; back on the walk, the camp: save and end.
  const Played played = run("A{enter}70N{snap}8FY{snap}1{snap}z6Y", 3);
  ASSERT_EQ(played.status, 0) << played.screen.dump();
  ASSERT_EQ(played.snaps.size(), 3u) << played.screen.dump();
  EXPECT_TRUE(played.snaps[1].at(29, 4, u8"宝箱をどうしますか ?")) << played.snaps[1].dump();
  EXPECT_GE(played.countContaining(utf8(u8"スライム は倒れた")) + played.countContaining(utf8(u8"なにか は倒れた")), 1u);
  EXPECT_EQ(played.countContaining(utf8(u8"宝箱に罠は無かった")), 1u);
  scenario::Tables saved;
  ASSERT_EQ(reload("A", saved), scenario::Check::Ok);
  EXPECT_EQ(static_cast<int>(saved.C[0][14]) % 1000, 9);  // the prize, in the first free slot
  EXPECT_EQ(saved.ZC[0][0], 10);                          // the experience of the fight
  EXPECT_GT(saved.ZC[0][1], 0);                           // the chest's gold
  EXPECT_EQ(saved.C[0][0], 1);
  EXPECT_EQ(saved.P[10], 216);                            // still on the monster's square
}

}  // namespace
