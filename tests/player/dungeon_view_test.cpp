// The 3-D view as pixels: each case builds a small floor, writes it through the floor
// writer, loads it and draws the view; the picture is compared with the primitives
// the case must show, drawn one by one on a cleared screen.
#include <functional>

#include "dungeon_fixture.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

constexpr uint32_t kBlack = 0x000000, kGrey = 0x808080, kWhite = 0xFFFFFF, kYellow = 0xFFFF00;

uint32_t rgb(uint32_t p) { return p & 0xFFFFFF; }

// The picture of the view frame and the given primitives alone.
std::vector<uint32_t> expected(const std::function<void()>& prims) {
  con::cls();
  con::box(5, 17, 635, 413, 15);
  prims();
  return con::testing::frame();
}

// The primitives of cells 3 and 4 as walls: the side walls of a corridor.
void corridorSides() {
  con::line(32, 21, 32, 409, 15);
  con::line(176, 71, 176, 359, 15);
  con::line(126, 21, 176, 71, 15);
  con::line(126, 409, 176, 359, 15);
  con::line(608, 21, 608, 409, 15);
  con::line(464, 71, 464, 359, 15);
  con::line(464, 71, 514, 21, 15);
  con::line(464, 359, 514, 409, 15);
}

class ViewTest : public DungeonTest {
 protected:
  // The party at (5,5) facing north on floor 1 built by `build`.
  std::vector<uint32_t> view(const std::function<void(Floor&)>& build) {
    Floor f = newFloor();
    build(f);
    enterFloor(f, 1, 5, 5, kNorth);
    con::cls();
    con::box(5, 17, 635, 413, 15);
    MAP3D(*st);
    return con::testing::frame();
  }
};

TEST_F(ViewTest, ADoorAheadInACorridorIsTenPrimitives) {
  const auto got = view([](Floor& f) {
    f.corridorNorth(5, 5, 5);
    f.wall(5, 5, kNorth, kWallDoor);
  });
  EXPECT_EQ(st->U[0], kViewDoor);
  EXPECT_EQ(st->U[3], kViewWall);
  const auto want = expected([] {
    corridorSides();
    con::box(176, 71, 464, 359, 15);
    con::box(224, 119, 416, 359, 15);
  });
  EXPECT_TRUE(got == want);
  EXPECT_EQ(st->TT[kTTViewCell], 7);  // every near cell evaluated, none beyond
}

TEST_F(ViewTest, AHiddenDoorLooksExactlyLikeAWallAndAOneWayDoorFacedAgainstItToo) {
  auto ahead = [&](int code) {
    return view([code](Floor& f) {
      f.corridorNorth(5, 5, 5);
      f.wall(5, 5, kNorth, code);
    });
  };
  const auto wall = ahead(kWallSolid);
  EXPECT_TRUE(ahead(kWallHiddenDoor) == wall);
  EXPECT_TRUE(ahead(kWallDoorSouth) == wall);   // passable only southwards
  EXPECT_TRUE(ahead(kWallHiddenSouth) == wall);
  EXPECT_FALSE(ahead(kWallDoorNorth) == wall);  // a door seen from its side
}

TEST_F(ViewTest, AnOpenWayOntoADarkSquareIsOneGreyFaceAndHidesWhatLiesBehind) {
  const auto got = view([](Floor& f) {
    f.corridorNorth(5, 5, 7);
    f.square(5, 6, kSquareDarkness);
  });
  const auto want = expected([] {
    corridorSides();
    con::fillBox(177, 72, 463, 358, 1);
  });
  EXPECT_TRUE(got == want);
}

TEST_F(ViewTest, ADarkSquareBesideTheParty) {
  // The left side open onto darkness: the grey trapezoid, closed along the cuts and
  // filled without leaking; the face in front of that square is hidden.
  const auto got = view([](Floor& f) {
    f.wall(5, 5, kEast, kWallSolid);
    f.wall(5, 5, kNorth, kWallSolid);
    f.square(4, 5, kSquareDarkness);
    f.wall(4, 5, kNorth, kWallSolid);
  });
  const auto want = expected([] {
    con::line(33, 22, 33, 408, 1);
    con::line(175, 72, 175, 358, 1);
    con::line(127, 22, 175, 72, 1);
    con::line(127, 408, 175, 358, 1);
    con::line(33, 22, 127, 22, 1);
    con::line(33, 408, 127, 408, 1);
    con::paint(170, 115, 1);
    con::line(608, 21, 608, 409, 15);
    con::line(464, 71, 464, 359, 15);
    con::line(464, 71, 514, 21, 15);
    con::line(464, 359, 514, 409, 15);
    con::box(176, 71, 464, 359, 15);
  });
  EXPECT_TRUE(got == want);
  EXPECT_EQ(rgb(con::pixelAt(100, 200)), kGrey);
  EXPECT_EQ(rgb(con::pixelAt(20, 200)), kBlack);
  EXPECT_EQ(rgb(con::pixelAt(60, 20)), kBlack);   // above the top cut
  EXPECT_EQ(rgb(con::pixelAt(200, 200)), kBlack);
}

TEST_F(ViewTest, ANeighbourFaceSeenOnlyFromTheSideShowsItsOuterPart) {
  // Wall ahead, the left side open; the face in front of the left neighbour of the
  // square ahead is a door: its outer lines, then the outer jamb and door top.
  const auto got = view([](Floor& f) {
    f.wall(5, 5, kEast, kWallSolid);
    f.wall(5, 5, kNorth, kWallSolid);
    f.wall(4, 6, kNorth, kWallDoor);
  });
  const auto want = expected([] {
    con::line(608, 21, 608, 409, 15);
    con::line(464, 71, 464, 359, 15);
    con::line(464, 71, 514, 21, 15);
    con::line(464, 359, 514, 409, 15);
    con::box(176, 71, 464, 359, 15);
    con::line(104, 143, 176, 143, 15);
    con::line(104, 143, 104, 287, 15);
    con::line(104, 287, 176, 287, 15);
    con::line(128, 167, 128, 287, 15);
    con::line(128, 167, 176, 167, 15);
  });
  EXPECT_TRUE(got == want);
}

TEST_F(ViewTest, TheRightSideMirrorsTheLeft) {
  // Doors in the side walls at distances 1 to 3, seen with full night vision: the
  // right-hand picture is the left-hand one mirrored about x = 320. (The door tops of
  // the party's own side walls are not at 45 degrees and are drawn from opposite
  // ends, so their stepped pixels differ; they are left out here.)
  st->G[0][9] = 2;
  auto sides = [&](int doorSide, int wallSide) {
    return view([=](Floor& f) {
      for (int y = 5; y <= 8; ++y) {
        f.wall(5, y, doorSide, y == 5 ? kWallSolid : kWallDoor);
        f.wall(5, y, wallSide, kWallSolid);
      }
      f.wall(5, 8, kNorth, kWallDoor);
    });
  };
  const auto left = sides(kWest, kEast), right = sides(kEast, kWest);
  int differences = 0;
  for (int y = 0; y < 432; ++y)
    for (int x = 1; x < 640; ++x) differences += left[y * 640 + x] != right[y * 640 + (640 - x)];
  EXPECT_EQ(differences, 0);
  EXPECT_FALSE(left == right);
}

TEST_F(ViewTest, NightVisionAndTheUnlimitedLightOpenTheFarRows) {
  // A corridor whose far walls stand at distance 2 (cell 10) or 3 (cell 15).
  auto far = [&](int wallAt) {
    return view([=](Floor& f) {
      f.corridorNorth(5, 5, 9);
      f.wall(5, 5 + wallAt, kNorth, kWallSolid);
    });
  };
  struct Case { int vision; float light; bool third, farthest; };
  for (Case c : {Case{0, 0, false, false}, Case{1, 0, true, false}, Case{2, 0, true, true},
                 Case{0, 1013, true, true}, Case{0, 1010, true, false}, Case{0, 1002, true, false},
                 Case{0, 1000, false, false}}) {
    st->G[0][9] = static_cast<float>(c.vision);
    st->P[kPLight] = c.light;
    far(2);
    EXPECT_EQ(rgb(con::pixelAt(284, 215)) == kWhite, c.third) << c.vision << " " << c.light;
    EXPECT_EQ(rgb(con::pixelAt(266, 161)) == kWhite, c.third) << c.vision << " " << c.light;
    st->P[kPLight] = c.light;
    far(3);
    EXPECT_EQ(rgb(con::pixelAt(302, 215)) == kWhite, c.farthest) << c.vision << " " << c.light;
  }
  // The limited light lights darkness but carries the view no further.
  st->G[0][9] = 0;
  st->P[kPLight] = 0;
  st->P[kPLimitedLight] = 23100;
  far(2);
  EXPECT_EQ(rgb(con::pixelAt(284, 215)), kBlack);
}

TEST_F(ViewTest, TheFarRowsCellByCell) {
  // Each case: a floor without the feature, the same floor with it, and the
  // primitives the feature adds to the picture. Full night vision throughout.
  st->G[0][9] = 2;
  struct Case {
    const char* what;
    int sidesTo;  // the corridor's side walls from y = 5 to this y
    std::function<void(Floor&)> feature;
    std::function<void()> adds;
    float light = 0;
  };
  const Case cases[] = {
      {"door ahead at distance 2", 7, [](Floor& f) { f.wall(5, 7, kNorth, kWallDoor); },
       [] {
         con::box(284, 179, 356, 251, 15);
         con::box(296, 191, 344, 251, 15);
       }},
      {"hidden door ahead at distance 2", 7, [](Floor& f) { f.wall(5, 7, kNorth, kWallHiddenDoor); },
       [] { con::box(284, 179, 356, 251, 15); }},
      {"door ahead at distance 3", 8, [](Floor& f) { f.wall(5, 8, kNorth, kWallDoor); },
       [] {
         con::box(302, 197, 338, 233, 15);
         con::box(308, 203, 332, 233, 15);
       }},
      {"dark square at distance 4", 8, [](Floor& f) { f.square(5, 9, kSquareDarkness); },
       [] { con::fillBox(303, 198, 337, 232, 1); }},
      {"dark square at distance 3", 7, [](Floor& f) { f.square(5, 8, kSquareDarkness); },
       [] { con::fillBox(285, 180, 355, 250, 1); }},
      {"dark square at distance 3, lit", 7, [](Floor& f) { f.square(5, 8, kSquareDarkness); },
       [] {}, 1024},
      {"door in the left side wall at distance 3", 8, [](Floor& f) { f.wall(5, 8, kWest, kWallDoor); },
       [] {
         con::line(297, 200, 297, 238, 15);
         con::line(289, 192, 297, 200, 15);
         con::line(289, 192, 289, 246, 15);
       }},
      {"dark square left of distance 2", 6, [](Floor& f) { f.square(4, 7, kSquareDarkness); },
       [] {
         con::line(249, 144, 249, 286, 1);
         con::line(283, 180, 283, 250, 1);
         con::line(249, 144, 283, 180, 1);
         con::line(249, 286, 283, 250, 1);
         con::paint(260, 215, 1);
       }},
      {"dark square right of distance 3", 7, [](Floor& f) { f.square(6, 8, kSquareDarkness); },
       [] {
         con::line(339, 198, 339, 232, 1);
         con::line(355, 180, 355, 250, 1);
         con::line(339, 198, 355, 180, 1);
         con::line(339, 232, 355, 250, 1);
         con::paint(340, 215, 1);
       }},
  };
  for (const Case& c : cases) {
    auto base = [&](Floor& f) { f.corridorNorth(5, 5, c.sidesTo); };
    st->P[kPLight] = c.light;
    const auto got = view([&](Floor& f) {
      base(f);
      c.feature(f);
    });
    st->P[kPLight] = c.light;
    view(base);
    c.adds();
    EXPECT_TRUE(got == con::testing::frame()) << c.what;
  }
}

TEST_F(ViewTest, LightsThatSeeInDarknessLightTheSquaresWithinTheirRange) {
  auto dark = [&](float limited) {
    st->P[kPLimitedLight] = limited;
    view([](Floor& f) {
      f.corridorNorth(5, 5, 7);
      f.square(5, 6, kSquareDarkness);
    });
    return rgb(con::pixelAt(320, 215));
  };
  EXPECT_EQ(dark(0), kGrey);
  EXPECT_EQ(dark(13050), kGrey);   // strength 1 sees no darkness
  EXPECT_EQ(dark(21050), kBlack);  // strength 2, range 1: the square ahead is lit
  EXPECT_EQ(st->U[20], kSquareLitDarkness);
}

TEST_F(ViewTest, TheMemberLoopEndsOnlyEffectsWhoseCasterCannotAct) {
  // Roster row 0 asleep: an effect not in force names nobody, so the protection of
  // the others stays; an effect cast by row 0 ends, with every member's bonus.
  st->C[0][kCStatus] = 11;
  st->C[1][kCAcBonus] = 3;
  st->P[kPProtection] = 0;
  st->P[kPLight] = 1013;  // cast by row 1, who can act
  view([](Floor& f) { f.corridorNorth(5, 5, 5); });
  EXPECT_EQ(st->C[1][kCAcBonus], 3);
  EXPECT_EQ(st->P[kPLight], 1013);
  EXPECT_EQ(con::rowText(0).substr(20, 4), "照明");
  st->P[kPProtection] = 5;      // row 0's protection of 5
  st->P[kPIdentify] = 2;        // row 0's identification
  view([](Floor& f) { f.corridorNorth(5, 5, 5); });
  EXPECT_EQ(st->P[kPProtection], 0);
  EXPECT_EQ(st->P[kPIdentify], 0);
  EXPECT_EQ(st->C[1][kCAcBonus], 0);
  EXPECT_EQ(con::rowText(0).substr(29, 13), "    " + std::string(5, ' ') + "    ");
}

TEST_F(ViewTest, StatusWordsAndThePanelBoxOfDisplayModeOne) {
  st->P[kPLevitation] = 1;
  st->P[kPInvisible] = 1;
  st->P[kPLimitedLight] = 13005;
  st->S[kSMaxParty] = 6;
  st->TT[kTTDisplayMode] = kDisplayPartyFirst;
  view([](Floor& f) { f.corridorNorth(5, 5, 5); });
  const std::string row0 = con::rowText(0);
  EXPECT_EQ(row0.substr(20, 4), "照明");
  EXPECT_EQ(row0.substr(47, 4), "浮遊");
  EXPECT_EQ(row0.substr(56, 4), "透明");
  EXPECT_EQ(row0.substr(29, 4), "    ");
  EXPECT_EQ(colourAt(47, 0), 6);
  EXPECT_EQ(rgb(con::pixelAt(62, 286)), kYellow);
  EXPECT_EQ(rgb(con::pixelAt(639, 395)), kYellow);
  EXPECT_EQ(rgb(con::pixelAt(176, 300)), kBlack);  // the wall's edge blanked for the panel
  EXPECT_EQ(rgb(con::pixelAt(176, 280)), kWhite);
}

TEST_F(ViewTest, AnUnlitDarkSquareShowsRingsAndStillRunsTheMemberLoopAndTheWords) {
  Floor f = newFloor();
  f.square(5, 5, kSquareDarkness);
  enterFloor(f, 1, 5, 5, kNorth);
  st->C[1][kCStatus] = 20000;        // Bob is dead
  st->P[kPProtection] = 1004;        // and was the protection's caster
  st->P[kPLight] = 1013;             // strength 1: no help in darkness
  st->P[kPLevitation] = 1;
  st->TT[kTTDisplayMode] = kDisplayPartyFirst;
  redrawView(*st);
  EXPECT_EQ(rgb(con::pixelAt(7, 200)), kGrey);
  EXPECT_EQ(rgb(con::pixelAt(207, 200)), kGrey);
  EXPECT_EQ(rgb(con::pixelAt(176, 200)), kBlack);  // no 3-D view
  EXPECT_EQ(st->P[kPLight], 0);
  EXPECT_EQ(st->P[kPProtection], 0);
  EXPECT_EQ(con::rowText(0).substr(47, 4), "浮遊");
  EXPECT_EQ(rgb(con::pixelAt(62, 286)), kYellow);
  EXPECT_EQ(con::rowText(16).substr(13, 3), "Ann");
  // A light that sees in darkness keeps the view.
  st->P[kPLight] = 1023;
  st->C[1][kCStatus] = 1;
  redrawView(*st);
  EXPECT_EQ(rgb(con::pixelAt(7, 200)), kBlack);
}

}  // namespace
