// Whole-program runs onto each kind of special square: a party left in the dungeon is
// resumed standing on the square (leaving the camp treats it as just entered), on
// small floor files written through scenario/, and the roster it saves is read back.
#include <functional>

#include "player_flow.h"
#include "scenario/datafiles.h"
#include "scenario/squares.h"

using namespace player_flow;

namespace {

constexpr int kNorth = 0, kSouth = 2;

class SquaresFlow : public PlayerFlow {
 protected:
  void SetUp() override {
    PlayerFlow::SetUp();
    if (HasFatalFailure()) return;
    t = scenarioTables("A", 1234);
    character(*t, 0, u8"アリス", 20, 20);
    character(*t, 1, u8"ボブ", 20, 20);
    party(*t, {0, 1});
    t->S[1] = 0;   // no wandering monsters
    t->S[28] = 3;
    t->B[0] = 0;   // no message pauses
    for (int f = 1; f <= 3; ++f) writeFloor(f, [](scenario::Tables&) {});
  }
  // Floor f: an up staircase at (2,15) on floor 1, then whatever `build` puts there.
  void writeFloor(int f, const std::function<void(scenario::Tables&)>& build) {
    scenario::Tables floor = *t;
    for (auto& col : floor.F)
      for (auto& sq : col) sq.fill(0);
    for (auto& m : floor.MSX) m = std::string(28, ' ');
    if (f == 1) floor.F[2][15][0] = 7;
    build(floor);
    flow::InFolder in(work);
    scenario::writeFloorFile(floor, f);
  }
  // The party left on (x, y) of floor f facing `facing`; the run resumes it there.
  Played resumeOn(int f, int x, int y, int facing, const std::string& keys) {
    t->P[9] = static_cast<float>(f * 100 + facing);
    t->P[10] = static_cast<float>(x * 100 + y);
    for (int c : {0, 1}) t->C[c][2] = static_cast<float>(f * 1000 + 1);
    save(*t);
    return run("A{enter}8" + keys);
  }
  static void put(scenario::Tables& fl, int x, int y, int code, long p0 = 0, long p1 = 0,
                  long p2 = 0, long p3 = 0) {
    fl.F[x][y][0] = static_cast<float>(p0 * 100 + code);
    fl.F[x][y][1] = static_cast<float>(p1 * 100);
    fl.F[x][y][2] = static_cast<float>(p2 * 100);
    fl.F[x][y][3] = static_cast<float>(p3 * 100);
  }
  scenario::Tables saved() {
    scenario::Tables s;
    EXPECT_EQ(reload("A", s), scenario::Check::Ok);
    return s;
  }
  static constexpr const char* kSaveAndEnd = "z6Y";
  std::unique_ptr<scenario::Tables> t;
};

TEST_F(SquaresFlow, StairsDownAndUpAndFromFloorOneToTown) {
  writeFloor(1, [&](scenario::Tables& fl) { put(fl, 5, 5, 8, 0, 7, 7); });
  writeFloor(2, [&](scenario::Tables& fl) {
    put(fl, 7, 8, 7, 0, 2, 14);  // the up staircase one step north, back to (2,14)
  });
  // Down; on floor 2 step north onto the up staircase and climb; north again onto
  // floor 1's up staircase and climb to town; then save and quit from the town.
  const Played p = resumeOn(1, 5, 5, kNorth, "0{snap}Y8Y8{snap}Y0");
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  ASSERT_EQ(p.snaps.size(), 2u);
  EXPECT_TRUE(p.snaps[0].at(32, 9, u8"下り階段があります")) << p.snaps[0].dump();
  EXPECT_TRUE(p.snaps[0].at(26, 11, u8"下りますか ?  Hit Y - N Key"));
  EXPECT_TRUE(p.snaps[1].at(32, 9, u8"登り階段があります")) << p.snaps[1].dump();
  const auto s = saved();
  EXPECT_EQ(s.P[9], 0);  // in town
  EXPECT_EQ(s.C[0][2], 1);
}

TEST_F(SquaresFlow, TheElevatorAsksWithinItsRange) {
  writeFloor(1, [&](scenario::Tables& fl) { put(fl, 5, 5, 2, 1, 3); });
  const Played p = resumeOn(1, 5, 5, kNorth, "0{snap}4{enter}3{enter}" + std::string(kSaveAndEnd));
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  EXPECT_TRUE(p.snaps[0].at(33, 8, u8"エレベーター")) << p.snaps[0].dump();
  EXPECT_TRUE(p.snaps[0].at(33, 10, u8" 1 階 -  3 階"));
  EXPECT_EQ(saved().P[9], 300);
  EXPECT_EQ(saved().P[10], 505);
}

TEST_F(SquaresFlow, APitWoundsAndKillsAndTheLastFallEndsTheExpedition) {
  t->S[73] = 50;
  t->C[1][4] = 1;
  for (int c : {0, 1})
    for (int e = 10; e <= 13; ++e) t->C[c][e] = 0;  // nobody avoids it
  writeFloor(1, [&](scenario::Tables& fl) {
    put(fl, 5, 6, 3);
    put(fl, 5, 7, 26);
  });
  const Played p = resumeOn(1, 5, 5, kNorth, "08{snap} {snap}8 " + std::string(kSaveAndEnd));
  EXPECT_TRUE(p.snaps[0].at(34, 9, u8"落とし穴だ !")) << p.snaps[0].dump();
  EXPECT_EQ(p.countContaining(utf8(u8"ボブ は死んだ")), 1u);
  // Alice, 10 left of 20, falls in the cave-in: nobody is left to act.
  EXPECT_EQ(p.countContaining(utf8(u8"全員倒れてしまった !")), 1u) << p.screen.dump();
  const auto s = saved();
  EXPECT_EQ(s.C[0][0], 20000);
  EXPECT_EQ(s.C[1][0], 20000);
  EXPECT_EQ(s.C[0][2], 1001);  // left on floor 1
}

TEST_F(SquaresFlow, PoisonMist) {
  for (int c : {0, 1})
    for (int e = 10; e <= 13; ++e) t->C[c][e] = 0;
  writeFloor(1, [&](scenario::Tables& fl) { put(fl, 5, 5, 28); });
  const Played p = resumeOn(1, 5, 5, kNorth, "0{snap} " + std::string(kSaveAndEnd));
  EXPECT_TRUE(p.snaps[0].at(34, 9, u8" 毒の霧だ !")) << p.snaps[0].dump();
  EXPECT_EQ(saved().C[0][0], 1001);
  EXPECT_EQ(saved().C[1][0], 1001);
}

TEST_F(SquaresFlow, SearchAndShopSquares) {
  t->C[0][14] = 3;  // Alice's first slot taken: the item goes to her second
  t->ZC[1][1] = 100;
  const auto price = scenario::splitShopPrice(60);
  writeFloor(1, [&](scenario::Tables& fl) {
    put(fl, 5, 5, 11, 12);
    put(fl, 5, 6, 24, 13, price.high, price.middle, price.low);
  });
  // Search: yes. Shop: Alice has no gold, Bob buys.
  const Played p = resumeOn(1, 5, 5, kNorth, "0Y8{snap}1{enter}{snap}2{enter}" + std::string(kSaveAndEnd));
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  EXPECT_TRUE(p.snaps[0].at(30, 8, u8"何かを売っている")) << p.snaps[0].dump();
  EXPECT_TRUE(p.snaps[0].at(32, 9, u8"代金  60 "));
  EXPECT_EQ(p.countContaining(utf8(u8"所持金が足りません")), 1u);
  const auto s = saved();
  EXPECT_EQ(s.C[0][15], 12);
  EXPECT_EQ(s.C[1][14], 13);
  EXPECT_EQ(s.ZC[1][1], 40);
}

TEST_F(SquaresFlow, WarpsToTheSameFloorAnotherFloorAndTown) {
  writeFloor(1, [&](scenario::Tables& fl) {
    put(fl, 5, 5, 9, 1, 9, 9);    // same floor
    put(fl, 9, 10, 9, 2, 4, 4);   // floor 2
  });
  writeFloor(2, [&](scenario::Tables& fl) {
    put(fl, 4, 5, 18, 3, 1, 1);   // a chute to floor 3
  });
  writeFloor(3, [&](scenario::Tables& fl) { put(fl, 1, 2, 9, 0); });  // to town
  // Warped from (5,5) to (9,9), on to (9,10) and floor 2, then the chute to floor 3
  // and its warp to town; the town saves and ends.
  const Played p = resumeOn(1, 5, 5, kNorth, "0888{snap}0");
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  EXPECT_TRUE(p.snaps[0].at(31, 1, u8"どこへ行きますか ?")) << p.snaps[0].dump();
  EXPECT_EQ(saved().P[9], 0);
  EXPECT_GE(p.countContaining(utf8(u8"別の階へ移動しています")), 2u);
}

TEST_F(SquaresFlow, ItemConditionedSquaresWithAndWithoutTheItem) {
  writeFloor(1, [&](scenario::Tables& fl) {
    put(fl, 5, 6, 12, 1, 9, 9, 40);  // warp unless item 40 is carried
    put(fl, 5, 7, 16, 1, 9, 9, 40);  // warp when item 40 is carried
  });
  struct Case {
    int y, facing, item, square;
  } cases[] = {
      {5, kNorth, 40, 506}, {5, kNorth, 41, 909},  // code 12
      {8, kSouth, 40, 909}, {8, kSouth, 41, 507},  // code 16
  };
  for (const Case& c : cases) {
    t->C[1][15] = static_cast<float>(c.item);
    const Played p = resumeOn(1, 5, c.y, c.facing, "08" + std::string(kSaveAndEnd));
    ASSERT_EQ(p.status, 0) << p.screen.dump();
    EXPECT_EQ(saved().P[10], c.square) << c.y << " " << c.item;
  }
  // The monsters: 29 appears unless the item is carried, 30 when it is.
  writeFloor(1, [&](scenario::Tables& fl) {
    put(fl, 5, 6, 29, 0, 0, 0, 40);
    put(fl, 5, 7, 30, 0, 0, 0, 40);
  });
  struct Monster {
    int y, facing, item;
    bool fights;
  } monsters[] = {
      {5, kNorth, 40, false}, {5, kNorth, 41, true}, {8, kSouth, 40, true}, {8, kSouth, 41, false},
  };
  for (const Monster& m : monsters) {
    t->C[1][15] = static_cast<float>(m.item);
    const Played p = resumeOn(1, 5, m.y, m.facing, "08" + std::string(kSaveAndEnd));
    EXPECT_EQ(p.logged("note encounter 4"), m.fights) << m.y << " " << m.item;
  }
}

TEST_F(SquaresFlow, AMessageFileAndAMissingOne) {
  {
    std::vector<std::string> lines;
    for (int i = 1; i <= 20; ++i) lines.push_back("text " + std::to_string(i));
    writeLines("2C.DAT", lines);
  }
  writeFloor(1, [&](scenario::Tables& fl) {
    put(fl, 5, 5, 31, 2);
    put(fl, 5, 6, 31, 3);  // 3C.DAT is missing
  });
  const Played p = resumeOn(1, 5, 5, kNorth, "0{snap} 8{snap}" + std::string(kSaveAndEnd));
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  EXPECT_TRUE(p.snaps[0].at(9, 1, u8"text 1")) << p.snaps[0].dump();
  EXPECT_TRUE(p.snaps[0].at(9, 20, u8"text 20"));
  EXPECT_TRUE(p.snaps[0].at(29, 23, u8"Hit Any Key"));
  EXPECT_TRUE(p.snaps[1].at(13, 16, u8"アリス")) << p.snaps[1].dump();  // the walk goes on
  EXPECT_EQ(saved().P[10], 506);
}

TEST_F(SquaresFlow, AnAltarWithTheRightItemAWrongOneAndAGap) {
  t->C[0][14] = 5;
  t->C[0][16] = 30;  // slot 3, after an empty slot 2
  t->C[1][14] = 6;
  t->C[1][15] = 7;
  writeFloor(1, [&](scenario::Tables& fl) { put(fl, 5, 5, 13, 0, 30, 31); });
  // Alice offers slot 3 (2 is empty and asked again); the camp left on the altar
  // offers it again, and Bob gives his slot 1, a wrong one.
  const Played p = resumeOn(1, 5, 5, kNorth, "01{enter}2{enter}3{enter}z02{enter}1{enter}" +
                                                 std::string(kSaveAndEnd));
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  const auto s = saved();
  EXPECT_EQ(s.C[0][16], 31);
  EXPECT_EQ(s.C[0][14], 5);
  EXPECT_EQ(s.C[1][14], 7);  // lost, the next moved up
  EXPECT_EQ(s.C[1][15], 0);
}

TEST_F(SquaresFlow, AFountainRestoresHitPoints) {
  t->C[1][4] = 3;
  writeFloor(1, [&](scenario::Tables& fl) { put(fl, 5, 5, 14, 12); });
  const Played p = resumeOn(1, 5, 5, kNorth, "0{snap}2{enter}" + std::string(kSaveAndEnd));
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  EXPECT_TRUE(p.snaps[0].at(34, 8, u8"泉があります")) << p.snaps[0].dump();
  EXPECT_EQ(saved().C[1][4], 20);
}

TEST_F(SquaresFlow, AHiddenMonsterIgnoredAndFound) {
  writeFloor(1, [&](scenario::Tables& fl) { put(fl, 5, 5, 15, 0); });
  const Played ignored = resumeOn(1, 5, 5, kNorth, "0{snap}N" + std::string(kSaveAndEnd));
  ASSERT_EQ(ignored.status, 0) << ignored.screen.dump();
  EXPECT_TRUE(ignored.snaps[0].at(32, 9, u8"何かがあります")) << ignored.snaps[0].dump();
  EXPECT_FALSE(ignored.logged("note encounter"));
  const Played found = resumeOn(1, 5, 5, kNorth, "0Y");
  EXPECT_TRUE(found.logged("note encounter 4"));
}

TEST_F(SquaresFlow, AFloorMessageShowsToTheFacingsOfEachCombination) {
  for (int comb = 1; comb <= 15; ++comb) {
    writeFloor(1, [&](scenario::Tables& fl) {
      fl.MSX[4] = scenario::floorMessageFromLine("HERE");
      put(fl, 5, 5, 519, 0, comb - 1);
    });
    // One facing of the combination and, where there is one, a facing outside it.
    int in = -1, out = -1;
    for (int f = 0; f < 4; ++f) (scenario::facingCombinationHolds(comb, f) ? in : out) = f;
    for (int f : {in, out}) {
      if (f < 0) continue;
      const Played p = resumeOn(1, 5, 5, f, "0 " + std::string(kSaveAndEnd));
      EXPECT_EQ(p.countContaining("print 38 9 6 HERE"), f == in ? 1u : 0u) << comb << " " << f;
    }
  }
}

TEST_F(SquaresFlow, AFloorMessageByFacingAndARiddle) {
  writeFloor(1, [&](scenario::Tables& fl) {
    fl.MSX[0] = scenario::floorMessageFromLine("WELCOME");
    fl.MSX[1] = scenario::floorMessageFromLine("NAME?");
    fl.MSX[2] = scenario::floorMessageFromLine("KEY");
    put(fl, 5, 6, 119, 0, 1);  // message 1, combination 2: north only
    fl.F[5][8][0] = 9 * 1000 + 200 + 25;  // riddle: question 2, answer 3, right (9,9)
    fl.F[5][8][1] = 9 * 1000 + 300;
    fl.F[5][8][2] = 100;                  // wrong (1,1)
    fl.F[5][8][3] = 100;
  });
  // North onto the message, on onto (5,7), then the riddle answered right.
  const Played p = resumeOn(1, 5, 5, kNorth, "08{snap} 88{snap} KEY{enter}{snap}" + std::string(kSaveAndEnd));
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  EXPECT_TRUE(p.snaps[0].at(36, 9, u8"WELCOME")) << p.snaps[0].dump();
  EXPECT_TRUE(p.snaps[1].at(37, 9, u8"NAME?")) << p.snaps[1].dump();
  EXPECT_EQ(p.countContaining(utf8(u8"正解です")), 1u);
  EXPECT_EQ(saved().P[10], 909);
  // Facing south the message stays silent; a wrong answer goes to (1,1).
  const Played q = resumeOn(1, 5, 7, kSouth, "08{snap}" + std::string(kSaveAndEnd));
  EXPECT_EQ(q.countContaining("WELCOME"), 0u);
  const Played r = resumeOn(1, 5, 7, kNorth, "08 NO{enter}" + std::string(kSaveAndEnd));
  EXPECT_EQ(r.countContaining(utf8(u8"違います")), 1u);
  EXPECT_EQ(saved().P[10], 101);
}

TEST_F(SquaresFlow, APictureFromTheScenariosFolderAndAMissingOne) {
  {
    // A 2 x 2 picture of pure red, 24 bits a pixel.
    std::vector<unsigned char> b(54 + 16, 0);
    const unsigned char head[] = {'B', 'M', 70, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0,
                                  2, 0, 0, 0, 2, 0, 0, 0, 1, 0, 24, 0};
    std::copy(std::begin(head), std::end(head), b.begin());
    for (int row = 0; row < 2; ++row)
      for (int x = 0; x < 2; ++x) b[54 + row * 8 + x * 3 + 2] = 0xff;
    std::ofstream out(file("5G.BMP"), std::ios::binary);
    out.write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
  }
  writeFloor(1, [&](scenario::Tables& fl) {
    put(fl, 5, 6, 22, 5);
    put(fl, 5, 7, 22, 6);  // 6G.BMP is missing
  });
  // Both squares leave the walk going: the picture stays until the next redraw, the
  // missing one shows nothing.
  const Played p = resumeOn(1, 5, 5, kNorth, "08{snap}8{snap}8" + std::string(kSaveAndEnd));
  ASSERT_EQ(p.status, 0) << p.screen.dump();
  ASSERT_EQ(p.snaps.size(), 2u);
  EXPECT_TRUE(p.snaps[0].at(13, 16, u8"アリス")) << p.snaps[0].dump();
  EXPECT_TRUE(p.snaps[1].at(13, 16, u8"アリス")) << p.snaps[1].dump();
  EXPECT_EQ(p.countContaining(utf8(u8"ウィンドウを閉じてください")), 0u);
  EXPECT_EQ(saved().P[10], 508);
}

}  // namespace
