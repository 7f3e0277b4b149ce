// Wall mode: the 22 wall keys read back from the written floor file, the far-edge
// copies, the legend, the 3-D check switched on and off inside the mode, the grid views,
// the floor-finished menu and the floor prompt's 999.
#include <array>
#include <filesystem>

#include "editor/map_fixture.h"
#include "editor/map/wall_symbols.h"

namespace map_test {
namespace {

class MapWalls : public MapTest {
 protected:
  // Opens floor `floor` (read from its file) and enters wall mode.
  Screen inWallMode(const std::string& keys, int floor = 2) {
    return runMap(std::to_string(floor) + "{enter}1" + keys);
  }
  uint32_t ink() { return graphicsColour(15); }
  uint32_t black() { return graphicsColour(0); }
};

TEST_F(MapWalls, EveryWallKeyStoresItsCodeOnItsSideAndKeepsTheParameter) {
  // Key i is pressed on square (i MOD 20, i / 20), every other one in lower case.
  std::string keys;
  for (size_t i = 0; i < editor::kWallKeys.size(); ++i) {
    const char key = editor::kWallKeys[i].key;
    keys += i % 2 ? char(key - 'A' + 'a') : key;
    keys += i == 19 ? "68" : "6";
  }
  // Parameters above the wall codes: the store replaces the low two digits only.
  F(2, 0, kPlaneWest) = 1203;
  F(3, 0, kPlaneSouth) = 704;
  s->currentFloor = 2;
  EXPECT_EQ(runMap("1" + keys + "QY0", Screen::ShowOpenedFloor), Screen::EditMenu);

  const FloorFile f = floorFile(2);
  for (size_t i = 0; i < editor::kWallKeys.size(); ++i) {
    const editor::WallKey& k = editor::kWallKeys[i];
    const int x = int(i % 20), y = int(i / 20);
    const int other = k.side == editor::kSideWest ? kPlaneSouth : kPlaneWest;
    double want = k.code;
    if (x == 2 && y == 0 && k.side == editor::kSideWest) want += 1200;
    if (x == 3 && y == 0 && k.side == editor::kSideSouth) want += 700;
    EXPECT_EQ(f.F[x][y][k.side], want) << k.key;
    // The other side of the square is untouched.
    EXPECT_EQ(int(f.F[x][y][other]) % 100, 0) << k.key;
  }
}

TEST_F(MapWalls, ASideOnTheEdgeIsDrawnAgainAtTheFarEdge) {
  // West wall of (0, 0) and south wall of (0, 0), then the west wall of (1, 1): once.
  EXPECT_EQ(inWallMode("CV86C"), Screen::End);
  EXPECT_EQ(px(19, 385), ink());   // the west edge
  EXPECT_EQ(px(339, 385), ink());  // its copy at the east edge
  EXPECT_EQ(px(28, 395), ink());   // the south edge, row Y + 17 of square (0, 0)
  EXPECT_EQ(px(28, 35), ink());    // its copy at the north edge
  EXPECT_EQ(px(35, 367), ink());   // the west wall of (1, 1)
  EXPECT_EQ(px(355, 367), black());
}

TEST_F(MapWalls, LegendAndItsMarker) {
  EXPECT_EQ(inWallMode(""), Screen::End);
  EXPECT_TRUE(hasU(12, 1, u8"- 変更箇所(カーソルキーで移動)"));
  EXPECT_TRUE(hasU(47, 0, u8"O - MENU に戻る(他の項目の変更)"));
  EXPECT_TRUE(hasU(47, 1, u8"Q - この階の修正終了(ＳＡＶＥ)"));
  for (const editor::WallKey& k : editor::kWallKeys) {
    EXPECT_TRUE(has(47, k.row, k.legend)) << k.key;
    EXPECT_EQ(colour(47, k.row), 6) << k.key;
  }
  EXPECT_TRUE(hasU(12, 23, u8"３Ｄ表示の確認は  P Key   "));
  EXPECT_EQ(px(82, 23), graphicsColour(11));
  EXPECT_EQ(px(88, 29), graphicsColour(11));
  EXPECT_EQ(px(24, 384), graphicsColour(11));  // the cursor marker
}

TEST_F(MapWalls, TheCheckOpensNorthTurnsStepsAndShowsAWallSetInIt) {
  // P: facing north from (0, 0), its texts; a turn right, a step east.
  EXPECT_EQ(inWallMode("P"), Screen::End);
  EXPECT_TRUE(hasU(54, 1, u8"北 を向いています"));
  EXPECT_TRUE(hasU(61, 17, u8"北"));
  EXPECT_TRUE(hasU(51, 4, u8"(暗闇は表示されません)"));
  EXPECT_TRUE(hasU(12, 23, u8"コマンド一覧の表示   P Key"));
  EXPECT_TRUE(hasU(48, 20, u8"前に進む    ↑ Key  or  ８ Key"));
  EXPECT_EQ(px(351, 98), ink());  // the box outline
  EXPECT_EQ(inWallMode("P6{up}"), Screen::End);
  EXPECT_TRUE(hasU(54, 1, u8"東 を向いています"));
  EXPECT_TRUE(has(27, 0, " 0    1"));
  EXPECT_EQ(px(40, 384), graphicsColour(11));
  EXPECT_EQ(px(24, 384), black());
  // Turned about (south): "D" sets the cursor's south wall, the wall ahead, and the view
  // shows it at once as a door (its face and its door outline).
  EXPECT_EQ(inWallMode("P2"), Screen::End);
  EXPECT_EQ(px(447, 200), black());
  EXPECT_EQ(inWallMode("P2D"), Screen::End);
  EXPECT_EQ(F(0, 0, kPlaneSouth), kWallDoor);
  EXPECT_EQ(px(423, 200), ink());
  EXPECT_EQ(px(447, 200), ink());
  EXPECT_TRUE(hasU(54, 1, u8"南 を向いています"));  // same facing after the store
  // A hidden door ahead shows the face alone.
  EXPECT_EQ(inWallMode("P2N"), Screen::End);
  EXPECT_EQ(px(423, 200), ink());
  EXPECT_EQ(px(447, 200), black());
  // "5" and other keys that are no command change nothing.
  EXPECT_EQ(inWallMode("P5M"), Screen::End);
  EXPECT_TRUE(hasU(54, 1, u8"北 を向いています"));
  EXPECT_TRUE(has(27, 0, " 0    0"));
}

TEST_F(MapWalls, PTwiceBringsTheLegendBackAndOLeavesWithTheCheckOff) {
  EXPECT_EQ(inWallMode("{right}P{up}P"), Screen::End);
  EXPECT_EQ(px(351, 98), black());  // the box filled with colour 0
  EXPECT_EQ(px(639, 292), black());
  EXPECT_TRUE(hasU(47, 10, u8"E - 一方通行のドア（東へ）"));
  EXPECT_TRUE(hasU(12, 23, u8"３Ｄ表示の確認は  P Key   "));
  EXPECT_TRUE(has(27, 0, " 1    1"));  // the cursor stays where the step took it
  // Now the cursor keys move freely again.
  EXPECT_EQ(inWallMode("{right}P{up}P{right}"), Screen::End);
  EXPECT_TRUE(has(27, 0, " 1    2"));
  // O in the check: the box cleared, the mode menu; "1" again: the legend, check off.
  EXPECT_EQ(inWallMode("PO"), Screen::End);
  EXPECT_EQ(px(351, 98), black());
  EXPECT_TRUE(hasU(49, 7, u8"どれにしますか ?"));
  EXPECT_EQ(inWallMode("PO1{up}"), Screen::End);
  EXPECT_TRUE(hasU(47, 2, u8"Z - 何も無い（左を修正）"));
  EXPECT_TRUE(has(27, 0, " 1    0"));
  EXPECT_EQ(px(351, 98), black());
}

TEST_F(MapWalls, GridViewsAndTheCursorLeavesNoSymbolBehind) {
  F(3, 4, 0) = 2, F(3, 4, 3) = 1;
  F(0, 0, 0) = 1;
  s->currentFloor = 2;
  EXPECT_EQ(runMap("1*", Screen::ShowOpenedFloor), Screen::End);
  EXPECT_EQ(text(9, 17, 1), "E");
  EXPECT_EQ(runMap("1*{right}", Screen::ShowOpenedFloor), Screen::End);
  EXPECT_EQ(text(3, 21, 1), "#");  // the square left keeps its symbol: nothing is reprinted
  EXPECT_EQ(runMap("1*+", Screen::ShowOpenedFloor), Screen::End);
  EXPECT_EQ(text(9, 17, 1), "+");
  EXPECT_EQ(runMap("1*=", Screen::ShowOpenedFloor), Screen::End);
  EXPECT_EQ(text(9, 17, 1), " ");
  EXPECT_EQ(px(24, 384), graphicsColour(11));
  // The views work with the check on too, and leave it drawn.
  EXPECT_EQ(runMap("1P*", Screen::ShowOpenedFloor), Screen::End);
  EXPECT_EQ(text(9, 17, 1), "E");
  EXPECT_EQ(px(351, 98), ink());
}

TEST_F(MapWalls, QFinishesTheFloorAndTheMenuAfterItTakesOnlyZeroAndOne) {
  // Floor 1 without an up staircase: refused, floor mode follows; nothing written.
  const auto before = flow::readBytes(work / floorName(1));
  EXPECT_EQ(inWallMode("CQYx", 1), Screen::End);
  EXPECT_TRUE(hasU(47, 3, u8"U･D - 登り階段･下り階段"));
  EXPECT_EQ(flow::readBytes(work / floorName(1)), before);
  // Q in the check acts the same; the menu ignores every key but 0 and 1.
  EXPECT_EQ(inWallMode("PQY5a{enter}"), Screen::End);
  EXPECT_TRUE(hasU(25, 9, u8"１　他の階を修正する"));
  EXPECT_EQ(inWallMode("PQY5a1"), Screen::End);
  EXPECT_TRUE(hasU(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ"));
  EXPECT_EQ(inWallMode("QY0"), Screen::EditMenu);
  EXPECT_EQ(inWallMode("QY10{enter}"), Screen::EditMenu);
}

TEST_F(MapWalls, NineNineNineGeneratesEveryFloorAtOnceAndAsksNothingMore) {
  s->S[kSFloors] = 3;
  const auto fourth = flow::readBytes(work / floorName(4));
  s->TL[1] = {1, 3};
  s->MSX[0] = "old";
  // The keys end right after the answer: the run asked no question, and the prompt is
  // back.
  EXPECT_EQ(runMap("999{enter}"), Screen::End);
  EXPECT_TRUE(hasU(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ"));
  EXPECT_TRUE(hasU(27, 9, u8"地下何階を変更しますか ? "));
  EXPECT_TRUE(rowBlank(10));
  for (int floor = 1; floor <= 3; ++floor) {
    const FloorFile f = floorFile(floor);
    int up = 0, down = 0;
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y) {
        up += int(f.F[x][y][0]) % 100 == kSquareUpStairs;
        down += int(f.F[x][y][0]) % 100 == kSquareDownStairs;
      }
    EXPECT_EQ(up, 1) << floor;
    EXPECT_EQ(down, floor < 3 ? 1 : 0) << floor;
    EXPECT_EQ(s->TL[size_t(floor - 1)], (std::array<float, 2>{0, 0})) << floor;
  }
  EXPECT_EQ(int(floorFile(1).F[0][0][0]) % 100, kSquareUpStairs);
  EXPECT_EQ(flow::readBytes(work / floorName(4)), fourth);  // beyond S(28): untouched
  // 999.5 reads as 999 too.
  std::filesystem::remove(work / floorName(1));
  EXPECT_EQ(runMap("999.5{enter}"), Screen::End);
  EXPECT_TRUE(hasU(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ"));
  EXPECT_TRUE(std::filesystem::exists(work / floorName(1)));
}

}  // namespace
}  // namespace map_test
