// The floor mode's screen, keys, cursor and inspection line, the grid views and the room
// mode, run on a floor set up in memory.
#include "editor/map_fixture.h"
#include "scenario/squares.h"

namespace map_test {
namespace {

class MapModes : public MapTest {
 protected:
  // Opens the floor in memory (as after a read) in floor mode ("2") or room mode ("3").
  Screen openInMemory(const std::string& keys, int floor = 2) {
    s->currentFloor = floor;
    return runMap(keys, Screen::ShowOpenedFloor);
  }
  static std::string symbolAt(int x, int y) { return text(2 * x + 3, 21 - y, 1); }
};

TEST_F(MapModes, FloorModeScreen) {
  for (int code = 0; code < 32; ++code) F(code % 20, code / 20, kPlaneSquare) = float(code + 300);
  F(12, 1, kPlaneSquare) = 45;  // no square code
  F(2, 5, kPlaneSquare) = 105;  // anti-magic on this square only
  EXPECT_EQ(openInMemory("2"), Screen::End);

  const char* symbols = " #EPTA?UDWMIKGFHJNSCBXVBILPPPBBC";
  for (int code = 0; code < 32; ++code) {
    EXPECT_EQ(symbolAt(code % 20, code / 20), std::string(1, symbols[code])) << code;
    if (code) {
      EXPECT_EQ(colour(2 * (code % 20) + 3, 21 - code / 20), 6) << code;
    }
  }
  EXPECT_EQ(symbolAt(12, 1), "!");
  EXPECT_EQ(colour(27, 20), 3);
  EXPECT_EQ(colour(29, 20), 6);  // the symbol after it
  EXPECT_EQ(symbolAt(2, 5), "A");

  struct Line { int col, row; const char8_t* text; };
  for (const Line& l : {Line{12, 1, u8"- 変更箇所(カーソルキーで移動)"}, Line{47, 0, u8"O - MENU に戻る(他の項目の変更)"},
                        Line{47, 1, u8"Q - この階の修正終了(ＳＡＶＥ)"}, Line{49, 2, u8"- 単なる床 (Z Key)"},
                        Line{47, 3, u8"U･D - 登り階段･下り階段"}, Line{47, 11, u8"B - モンスター(条件により出現)"},
                        Line{47, 16, u8"? - 暗黒地帯 (Y Key)"}, Line{47, 18, u8"# - 岩 (R Key)"},
                        Line{47, 22, u8"V - グラフィック"}, Line{47, 23, u8"C･L - メッセージ･問答"}}) {
    EXPECT_TRUE(hasU(l.col, l.row, l.text)) << l.row;
    EXPECT_EQ(colour(l.col, l.row), 6) << l.row;
  }
  EXPECT_EQ(con::cellAt(79, 23).kind, con::Cell::Empty);
  EXPECT_TRUE(has(2, 22, " 0 1 2 3 4 5 6 7 8 910111213141516171819"));
  EXPECT_EQ(colour(22, 22), 6);
  EXPECT_TRUE(has(0, 21, " 0"));
  EXPECT_TRUE(hasU(7, 0, u8"地下 2 階"));

  // The cursor sample and the cursor box at square (0, 0), both in colour 11.
  uint32_t c11 = graphicsColour(11), c0 = graphicsColour(0);
  EXPECT_EQ(px(82, 23), c11);
  EXPECT_EQ(px(88, 29), c11);
  EXPECT_EQ(px(89, 29), c0);
  EXPECT_EQ(px(24, 384), c11);
  EXPECT_EQ(px(30, 390), c11);
  EXPECT_EQ(px(31, 390), c0);
  EXPECT_EQ(px(24, 383), c0);
}

TEST_F(MapModes, KeysThatSetACodeClearTheParametersAndKeepWallsAndRoom) {
  struct Case { const char* key; int code; };
  for (Case c : {Case{"Z", 0}, Case{"z", 0}, Case{"R", 1}, Case{"t", 4}, Case{"Y", 6}, Case{"N", 17}, Case{"x", 21}}) {
    // A warp to floor 3, east 7, north 5; a door on the west side, a wall on the south
    // side, a room.
    F(0, 0, 0) = 309, F(0, 0, 1) = 702, F(0, 0, 2) = 501, F(0, 0, 3) = 1;
    EXPECT_EQ(openInMemory(std::string("2") + c.key), Screen::End) << c.key;
    EXPECT_EQ(F(0, 0, 0), c.code) << c.key;
    EXPECT_EQ(F(0, 0, 1), 2);
    EXPECT_EQ(F(0, 0, 2), 1);
    EXPECT_EQ(F(0, 0, 3), 1);
    EXPECT_EQ(symbolAt(0, 0), std::string(scenario::isSquareCode(c.code) ? editor::map::squareSymbol(c.code) : "!"));
  }
  // The legend's symbols are not keys, nor are digits or Enter.
  F(0, 0, 0) = 7;
  EXPECT_EQ(openInMemory("2#? 5{enter}"), Screen::End);
  EXPECT_EQ(F(0, 0, 0), 7);
}

TEST_F(MapModes, CursorMovesWithWrapAndTheBoxFollows) {
  F(0, 0, 0) = 2, F(19, 0, 0) = 1;
  EXPECT_EQ(openInMemory("24"), Screen::End);  // west from x = 0
  uint32_t c11 = graphicsColour(11), c0 = graphicsColour(0);
  EXPECT_TRUE(has(27, 0, " 0   19"));
  EXPECT_EQ(colour(28, 0), 7);
  EXPECT_EQ(px(328, 384), c11);
  EXPECT_EQ(px(24, 384), c0);     // the box left square (0, 0)...
  EXPECT_EQ(symbolAt(0, 0), "E");  // ...and its symbol is back
  EXPECT_EQ(openInMemory("2{down}"), Screen::End);  // south from y = 0
  EXPECT_TRUE(has(27, 0, "19    0"));
  EXPECT_EQ(px(24, 42), graphicsColour(11));
  EXPECT_EQ(openInMemory("28{up}6{right}"), Screen::End);
  EXPECT_TRUE(has(27, 0, " 2    2"));
  EXPECT_EQ(px(56, 348), graphicsColour(11));
}

TEST_F(MapModes, DownStairsOnTheDeepestFloorAndAnElevatorWithOneFloorAreIgnored) {
  s->S[kSFloors] = 2;
  EXPECT_EQ(openInMemory("2D"), Screen::End);
  EXPECT_EQ(F(0, 0, 0), 0);
  EXPECT_TRUE(hasU(47, 0, u8"O - MENU"));  // still the key loop, no dialog
  s->S[kSFloors] = 1;
  EXPECT_EQ(openInMemory("2Ee", 1), Screen::End);
  EXPECT_EQ(F(0, 0, 0), 0);
  EXPECT_TRUE(hasU(47, 4, u8"E - エレベーター"));
}

TEST_F(MapModes, InspectionLine) {
  s->MSX = {"one", std::string("two\0\0\0", 6), "three", "four", "five"};
  s->MX[4][0] = "Orc";
  s->IX[9][0] = "Sword";
  struct Case {
    float p0, p1, p2, p3;
    int col;
    std::string want;
  };
  const Case cases[] = {
      {302, 400, 0, 0, 11, u(u8" 3 階  -  4 階")},
      {7, 300, 400, 0, 11, u(u8"北へ 4 ")},
      {409, 700, 500, 0, 10, u(u8" 4 階")},
      {9, 0, 0, 0, 13, u(u8"街へ戻る")},
      {423, 100, 200, 300, 9, u(u8"Orc   1  2  3  一度")},
      {50030, 900, 0, 1200, 9, u(u8" 501    9  12  有")},  // a monster number beyond the table: its number
      {924, 1203, 3400, 5601, 13, "Sword     123456 "},
      {20011, 0, 0, 0, 13, " 200 "},                    // an item number beyond the table
      {213, 0, 0, 0, 9, " 500    500 "},
      {219, 800, 0, 0, 5, "two   "},                    // code-0 bytes show as blanks
      {719, 0, 0, 0, 5, " 7 "},                         // a message number beyond the five
      {514, 0, 0, 0, 11, u(u8"敏捷度が変化する")},
      {1514, 0, 0, 0, 11, " 15 "},
      {12325, 7402, 300, 400, 7, " 3  4  7  12  4  3 "},
      {2631, 1400, 0, 0, 10, " 26   (1AC.DAT)"},
      {20022, 0, 0, 0, 11, " 200   (C8G.BMP)"},
      {28, 0, 0, 0, 13, u(u8"毒の霧")},
      {5, 0, 0, 0, 13, u(u8"その階すべて")},
  };
  for (const Case& c : cases) {
    F(1, 0, 0) = c.p0, F(1, 0, 1) = c.p1, F(1, 0, 2) = c.p2, F(1, 0, 3) = c.p3;
    F(1, 0, 2) = c.p0 == 213 ? 50000 : F(1, 0, 2);  // the altar's received item: 500
    F(1, 0, 1) = c.p0 == 213 ? 50000 : F(1, 0, 1);
    EXPECT_EQ(openInMemory("26"), Screen::End);
    EXPECT_EQ(text(c.col, 23, c.want.size()), c.want) << c.p0;
  }
  // The facing combination of a message file, message or picture square at column 35.
  for (float p1 : {0.f, 800.f, 900.f, 1400.f, 1500.f}) {
    F(1, 0, 0) = 119, F(1, 0, 1) = p1;
    EXPECT_EQ(openInMemory("26"), Screen::End);
    // 1500 names no combination (only a damaged file holds it): its number is shown.
    const char8_t* want = p1 == 800 ? u8"西と北" : p1 == 900 ? u8"北と南" : p1 == 1400 ? u8"西と北と東"
                          : p1 == 1500                        ? u8" 16 "
                                                              : u8"全方向";
    EXPECT_TRUE(hasU(35, 23, want)) << p1;
  }
  // Only the coordinates in the room mode.
  EXPECT_EQ(openInMemory("36"), Screen::End);
  EXPECT_TRUE(rowBlank(23));
  EXPECT_TRUE(has(27, 0, " 0    1"));
}

TEST_F(MapModes, GridViews) {
  F(3, 4, 0) = 2, F(3, 4, 3) = 1201;
  F(5, 6, 0) = 1, F(5, 6, 3) = 1200;
  EXPECT_EQ(openInMemory("2+"), Screen::End);
  EXPECT_EQ(symbolAt(3, 4), "+");
  EXPECT_EQ(symbolAt(5, 6), " ");
  EXPECT_TRUE(hasU(47, 4, u8"E - エレベーター"));  // the side panel stays
  EXPECT_EQ(px(24, 384), graphicsColour(11));
  EXPECT_EQ(openInMemory("2+*"), Screen::End);
  EXPECT_EQ(symbolAt(3, 4), "E");
  EXPECT_EQ(symbolAt(5, 6), "#");
}

TEST_F(MapModes, RoomMode) {
  F(0, 0, 3) = 1200;
  F(1, 0, 3) = 1201, F(1, 0, 0) = 1;
  EXPECT_EQ(openInMemory("3R"), Screen::End);
  EXPECT_EQ(F(0, 0, 3), 1201);
  EXPECT_EQ(symbolAt(0, 0), "+");
  EXPECT_EQ(symbolAt(1, 0), "+");
  EXPECT_TRUE(hasU(49, 0, u8"- 変更箇所(カーソルキーで移動)"));
  EXPECT_TRUE(hasU(47, 16, u8"ふたたび部屋に戻っています"));
  EXPECT_EQ(px(378, 5), graphicsColour(11));
  EXPECT_EQ(openInMemory("3c"), Screen::End);
  EXPECT_EQ(F(0, 0, 3), 1200);
  EXPECT_EQ(symbolAt(0, 0), " ");
  // "*" shows the symbols, but every square the cursor stands on shows its room mark.
  EXPECT_EQ(openInMemory("3*"), Screen::End);
  EXPECT_EQ(symbolAt(0, 0), " ");
  EXPECT_EQ(symbolAt(1, 0), "#");
  EXPECT_EQ(openInMemory("3*6"), Screen::End);
  EXPECT_EQ(symbolAt(1, 0), "+");
  // O back to the mode menu with the cursor kept; Q finishes the floor.
  EXPECT_EQ(openInMemory("366O3"), Screen::End);
  EXPECT_TRUE(hasU(47, 5, u8"+ - 部屋 (R Key)"));
  EXPECT_EQ(px(56, 384), graphicsColour(11));
  EXPECT_EQ(openInMemory("3Q"), Screen::End);
  EXPECT_TRUE(hasU(23, 13, u8"以上の設定でよろしいですか ?"));
}

}  // namespace
}  // namespace map_test
