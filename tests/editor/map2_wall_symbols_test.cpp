// The floor grid's wall marks pixel by pixel, the 22 wall keys as the floor file holds
// what they store, and the facing-combination list.
#include <map>
#include <set>
#include <utility>
#include <vector>

#include "editor/map/wall_symbols.h"
#include "editor_fixture.h"
#include "map2_floor_file.h"

namespace {

using editor_test::EditorTest;

// Colours as con::pixelAt reports them; kBlack is also the empty background that expectArea
// assumes.
constexpr uint32_t kWhite = 0xFFFFFF, kMagenta = 0xFF00FF, kBlack = 0;

// Pixels of lines and box outlines, relative to an origin.
struct Marks {
  // Keyed by (x, y) offset from the origin. A pixel drawn twice keeps the later colour, and one
  // that is absent counts as black.
  std::map<std::pair<int, int>, uint32_t> on;
  // Fills the whole rectangle between the two ends, both included and in either order, so it gives
  // a thin line only when x1 == x2 or y1 == y2. Returns the object so that calls chain.
  Marks& line(int x1, int y1, int x2, int y2, uint32_t c = kWhite) {
    for (int x = std::min(x1, x2); x <= std::max(x1, x2); ++x)
      for (int y = std::min(y1, y2); y <= std::max(y1, y2); ++y) on[{x, y}] = c;
    return *this;
  }
  // Records the outline only, so the inside stays black unless a line crosses it. A box two pixels
  // wide has no inside and comes out solid.
  Marks& box(int x1, int y1, int x2, int y2) {
    return line(x1, y1, x2, y1).line(x1, y2, x2, y2).line(x1, y1, x1, y2).line(x2, y1, x2, y2);
  }
};

// The west marks, relative to (X, Y) of the wall line's top end.
Marks westMarks(int code) {
  Marks m;
  // 18 pixels, the full height of a square.
  auto full = [&] { m.line(0, 0, 0, 17); };
  switch (code) {
    case 0: break;
    case 2: full(); m.box(-2, 4, 2, 13); break;
    case 3: full(); m.box(-1, 4, 1, 13); break;
    case 4: full(); m.box(-2, 4, 0, 13); break;
    case 5: full(); m.box(0, 4, 2, 13); break;
    // The line is shortened to rows 4-13 and the box stands beside it, not around it: columns -2
    // and -1 here, 1 and 2 for code 9.
    case 8: m.line(0, 4, 0, 13).box(-2, 6, -1, 11); break;
    case 9: m.line(0, 4, 0, 13).box(1, 6, 2, 11); break;
    case 12: full(); m.box(-1, 4, 0, 13); break;
    case 13: full(); m.box(0, 4, 1, 13); break;
    // Three pieces of four pixels with two-pixel gaps; rows 0 and 17 stay black as well.
    case 16: m.line(0, 1, 0, 4).line(0, 7, 0, 10).line(0, 13, 0, 16); break;
    // Code 1 and every code without a west mark of its own, such as 6, 17 or 99, show as a plain
    // wall.
    default: full(); break;
  }
  return m;
}

// The south marks, relative to the square's origin (16x, 18(21 - y)).
Marks southMarks(int code) {
  Marks m;
  // 17 pixels, one more than the column pitch of 16: the last, 36, is also pixel 20 of the next
  // square to the east.
  auto full = [&] { m.line(20, 17, 36, 17); };
  switch (code) {
    case 0: break;
    case 1: full(); break;
    case 2: full(); m.box(23, 15, 31, 19); break;
    case 3: full(); m.box(23, 16, 31, 18); break;
    case 6: full(); m.box(23, 17, 31, 19); break;
    case 7: full(); m.box(23, 15, 31, 17); break;
    case 10: m.line(23, 17, 31, 17).box(25, 18, 29, 19); break;
    case 11: m.line(23, 17, 31, 17).box(25, 15, 29, 16); break;
    case 14: full(); m.box(23, 17, 31, 18); break;
    case 15: full(); m.box(23, 16, 31, 17); break;
    case 16: m.line(20, 17, 23, 17).line(26, 17, 29, 17).line(32, 17, 35, 17); break;
    // Unlike on the west side, a code without a south mark (4, 5, 17, 99 and so on) shows in
    // magenta, so code 1 needs its own case above.
    default: m.line(20, 17, 36, 17, kMagenta); break;
  }
  return m;
}

class WallSymbolsTest : public EditorTest {
 protected:
  // The pixels of a rectangle (relative to an origin) are those of the marks and black
  // elsewhere.
  static void expectArea(int ox, int oy, int x1, int y1, int x2, int y2, const Marks& m, const std::string& what) {
    int wrong = 0;
    for (int y = y1; y <= y2; ++y)
      for (int x = x1; x <= x2; ++x) {
        // Pixels missing from the marks are compared too, so a leftover from an earlier drawing
        // fails just as a missing line does.
        auto it = m.on.find({x, y});
        const uint32_t want = it == m.on.end() ? kBlack : it->second;
        // Every mismatch is counted, but only the first three are reported by position; the check
        // after the loops gives the total.
        if (con::pixelAt(ox + x, oy + y) != want && ++wrong <= 3) ADD_FAILURE() << what << " at +" << x << ",+" << y;
      }
    EXPECT_EQ(wrong, 0) << what;
  }
};

// 0 to 16 are the codes the keys store; 17, 40 and 99 stand for values outside them. Both tests
// below run all 400 ordered pairs.
const std::vector<int> kCodesDrawn = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 40, 99};

// Each code drawn over each other leaves exactly its own mark.
TEST_F(WallSymbolsTest, EveryWestCodeHasItsMarkWhateverWasDrawnBefore) {
  // y counts upwards while pixel rows count downwards: y = 11 gives Y = 180, y = 0 gives 378. X is
  // 131.
  const int x = 7, y = 11, X = 16 * x + 19, Y = 18 * (21 - y);
  for (int before : kCodesDrawn)
    for (int code : kCodesDrawn) {
      s->F[x][y][1] = float(1200 + before);
      editor::drawWall(s->F, x, y, editor::kSideWest);
      s->F[x][y][1] = float(1200 + code);  // a square parameter plays no part
      // Nothing is cleared between the two calls, so this one has to erase the earlier mark
      // itself.
      editor::drawWall(s->F, x, y, editor::kSideWest);
      expectArea(X, Y, -2, 0, 2, 17, westMarks(code),
                 "code " + std::to_string(code) + " over " + std::to_string(before));
    }
}

TEST_F(WallSymbolsTest, EverySouthCodeHasItsMarkWhateverWasDrawnBefore) {
  const int x = 4, y = 6, X0 = 16 * x, Y0 = 18 * (21 - y);
  for (int before : kCodesDrawn)
    for (int code : kCodesDrawn) {
      s->F[x][y][2] = float(900 + before);
      editor::drawWall(s->F, x, y, editor::kSideSouth);
      s->F[x][y][2] = float(900 + code);
      editor::drawWall(s->F, x, y, editor::kSideSouth);
      // Rows 18 and 19 belong to the square below, because a south box can reach two pixels past
      // the line at row 17.
      expectArea(X0, Y0, 20, 15, 36, 19, southMarks(code),
                 "code " + std::to_string(code) + " over " + std::to_string(before));
    }
}

TEST_F(WallSymbolsTest, TheFarEdgesRepeatColumnZeroAndRowZero) {
  // Column 20 has no square of its own: drawWall must take the code from column 0 and draw it at X
  // = 16 * 20 + 19 = 339.
  s->F[0][5][1] = 2;
  editor::drawWall(s->F, 20, 5, editor::kSideWest);
  expectArea(339, 18 * 16, -2, 0, 2, 17, westMarks(2), "east edge");
  s->F[9][0][2] = 16;
  editor::drawWall(s->F, 9, 20, editor::kSideSouth);
  expectArea(16 * 9, 18, 20, 15, 36, 19, southMarks(16), "north edge");
  editor::drawWall(s->F, 9, 0, editor::kSideSouth);
  expectArea(16 * 9, 378, 20, 15, 36, 19, southMarks(16), "row 0");
}

// Each wall key stores its code on its side of the cursor square, keeps the square
// parameters, and draws the wall there and, on the grid's west or south border, at the
// far edge too. The floor file written afterwards holds exactly that.
TEST_F(WallSymbolsTest, EachWallKeyStoresItsCodeOnItsSideAndDrawsTheCopy) {
  // The scenario letter becomes part of the file name, hence W-1F.DAT below.
  s->DA1 = "W";
  s->RD[0] = 321;
  // Matched by position with sideAndCode, so the two lists must keep the same order and length.
  const std::string keys = "ZXCVRDBNEWASYTFGIUHJKL";
  const std::vector<std::pair<int, int>> sideAndCode = {
      {1, 0},  {2, 0},  {1, 1},  {2, 1},  {1, 2},  {2, 2},  {1, 3},  {2, 3},  {1, 4},  {1, 5},  {2, 6},
      {2, 7},  {1, 8},  {1, 9},  {2, 10}, {2, 11}, {1, 12}, {1, 13}, {2, 14}, {2, 15}, {1, 16}, {2, 16}};
  for (size_t i = 0; i < keys.size(); ++i) {
    for (int lower = 0; lower < 2; ++lower) {
      const int key = lower ? keys[i] - 'A' + 'a' : keys[i];
      SCOPED_TRACE(std::string(1, char(key)));
      // Starts each key from the same floor, with a plain wall stored on both sides of every
      // square.
      for (auto& column : s->F)
        for (auto& square : column) square = {0, 1, 1, 0};
      // Hundreds hold the parameter and the last two digits the code, so storing code 16 on the
      // west turns 1201 into 1216.
      s->F[0][0] = {7, 1201, 1701, 0};  // parameters above both wall codes
      s->F[5][3] = {7, 401, 901, 0};
      // The walls just stored are not drawn, so whatever appears afterwards comes from
      // storeWallCode.
      con::fillBox(0, 0, 639, 431, 0);
      auto k = editor::wallKeyFor(key);
      ASSERT_TRUE(k.has_value());
      EXPECT_EQ(k->side, sideAndCode[i].first);
      EXPECT_EQ(k->code, sideAndCode[i].second);
      editor::storeWallCode(*s, {0, 0}, k->side, k->code);
      editor::storeWallCode(*s, {5, 3}, k->side, k->code);
      scenario::writeFloorFile(*s, 1);
      map2::Floor f = map2::decode(bytes("W-1F.DAT"));
      const int plane = k->side;
      EXPECT_EQ(f.F[0][0][size_t(plane)], (plane == 1 ? 1200 : 1700) + k->code);
      // 3 - plane is the other side (1 and 2 swap), which must keep both its code and its
      // parameter.
      EXPECT_EQ(f.F[0][0][size_t(3 - plane)], plane == 1 ? 1701 : 1201);
      EXPECT_EQ(f.F[5][3][size_t(plane)], (plane == 1 ? 400 : 900) + k->code);
      EXPECT_EQ(f.F[5][3][size_t(3 - plane)], plane == 1 ? 901 : 401);
      if (plane == 1) {
        expectArea(19, 378, -2, 0, 2, 17, westMarks(k->code), "west of (0, 0)");
        expectArea(339, 378, -2, 0, 2, 17, westMarks(k->code), "its copy at column 20");
        expectArea(16 * 5 + 19, 18 * 18, -2, 0, 2, 17, westMarks(k->code), "west of (5, 3)");
        EXPECT_EQ(con::pixelAt(16 * 20 + 19, 18 * 18), kBlack);  // no copy for column 5
      } else {
        expectArea(0, 378, 20, 15, 36, 19, southMarks(k->code), "south of (0, 0)");
        expectArea(0, 18, 20, 15, 36, 19, southMarks(k->code), "its copy at row 20");
        expectArea(80, 18 * 18, 20, 15, 36, 19, southMarks(k->code), "south of (5, 3)");
      }
    }
  }
  for (int key : std::vector<int>{'O', 'P', 'Q', 'M', '=', '+', '*', '8', 0, 200}) EXPECT_FALSE(editor::wallKeyFor(key).has_value()) << key;
}

TEST_F(WallSymbolsTest, TheLegendNamesEachKeyOnItsRowAndThePLine) {
  // Filler under the legend: an x left behind would show that a row was not padded with blanks.
  for (int row = 0; row < 24; ++row) con::printAt(40, row, std::string(40, 'x'));
  con::color(3);
  editor::showWallLegend();
  EXPECT_TRUE(has(12, 1, "- 変更箇所(カーソルキーで移動)"));
  EXPECT_TRUE(has(47, 0, "O - MENU に戻る(他の項目の変更)"));
  EXPECT_TRUE(has(47, 1, "Q - この階の修正終了(ＳＡＶＥ)"));
  const char* rows[] = {"Z - 何も無い（左を修正）", "X - 何も無い（下を修正）", "C - 壁（左を修正）",
                        "V - 壁（下を修正）", "R - ドア（左を修正）", "D - ドア（下を修正）",
                        "B - 隠しドア（左を修正）", "N - 隠しドア（下を修正）", "E - 一方通行のドア（東へ）",
                        "W - 一方通行のドア（西へ）", "A - 一方通行のドア（北へ）", "S - 一方通行のドア（南へ）",
                        "Y - 一方通行の透明壁（東へ）", "T - 一方通行の透明壁（西へ）", "F - 一方通行の透明壁（北へ）",
                        "G - 一方通行の透明壁（南へ）", "I - 一方通行の隠しドア（東へ）", "U - 一方通行の隠しドア（西へ）",
                        "H - 一方通行の隠しドア（北へ）", "J - 一方通行の隠しドア（南へ）",
                        "K - 通行自由の透明壁（左を修正）", "L - 通行自由の透明壁（下を修正）"};
  for (int i = 0; i < 22; ++i) {
    const std::string want = rows[i];
    // Columns 47-78. Full-width characters take two columns, so the longest rows, such as I, fill
    // all 32; a longer one would make 32 - want.size() wrap around.
    EXPECT_EQ(con::rowText(i + 2).substr(47, 32), want + std::string(32 - want.size(), ' ')) << i;
    EXPECT_EQ(colour(47, i + 2), 6);
  }
  EXPECT_TRUE(has(12, 23, "３Ｄ表示の確認は  P Key   "));
  EXPECT_EQ(con::pixelAt(82, 23), 0x00FFFFu);
  EXPECT_EQ(con::pixelAt(88, 29), 0x00FFFFu);
  // The cursor sample is seven pixels wide, 82 to 88, so the next one must be black.
  EXPECT_EQ(con::pixelAt(89, 29), kBlack);
}

TEST_F(WallSymbolsTest, TheFacingCombinationListStandsInTheRightPanel) {
  con::color(5);
  editor::HYOJI3();
  EXPECT_TRUE(has(47, 9, "どの方向を向いている時に"));
  EXPECT_TRUE(has(45, 10, "表示しますか ?"));
  EXPECT_TRUE(has(53, 12, "Input 1 - 15"));
  EXPECT_TRUE(has(49, 14, "1  全方向　　 9　西と北"));
  EXPECT_TRUE(has(49, 15, "2  北        10  北と南"));
  EXPECT_TRUE(has(49, 16, "3  東        11  東と西"));
  EXPECT_TRUE(has(49, 17, "4  南        12  北と東と南"));
  EXPECT_TRUE(has(49, 18, "5  西        13  東と南と西"));
  EXPECT_TRUE(has(49, 19, "6  北と東    14  南と西と北"));
  EXPECT_TRUE(has(49, 20, "7  東と南    15  西と北と東"));
  EXPECT_TRUE(has(49, 21, "8  南と西"));
  // The list keeps the colour set before the call, whereas the legend switches to 6 by itself.
  EXPECT_EQ(colours(49, 14, 10), std::set<int>{5});
  EXPECT_TRUE(rowBlank(13));
  EXPECT_TRUE(rowBlank(22));
}

}  // namespace
