// The map editor's floor prompt, opening a floor (read, missing, refused) and the mode menu.
#include <array>
#include <filesystem>

#include "editor/map_fixture.h"

namespace map_test {
namespace {

TEST_F(MapTest, FloorPromptScreen) {
  EXPECT_EQ(runMap(""), Screen::End);
  EXPECT_TRUE(hasU(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ"));
  EXPECT_EQ(colour(29, 3), 7);
  EXPECT_TRUE(hasU(23, 12, u8"0 - 15  (MAIN MENU に戻るには 0)"));
  EXPECT_TRUE(hasU(23, 16, u8"地下迷宮の全ＭＡＰを自動作成する時は 999"));
  EXPECT_TRUE(hasU(21, 18, u8"(従来の ＭＡＰ ＤＡＴＡ はすべて削除されます)"));
  EXPECT_EQ(colours(23, 12, 6), std::set<int>{6});
  EXPECT_TRUE(hasU(27, 9, u8"地下何階を変更しますか ? "));
}

TEST_F(MapTest, FloorPromptAnswers) {
  // Answers that come down to 0 go back to the edit menu.
  for (const char* answer : {"", "abc", "0.7", "0"}) {
    EXPECT_EQ(runMap(std::string(answer) + "{enter}"), Screen::EditMenu) << answer;
  }
  // Out of range: asked again at the same place with nothing else changed; the old
  // answer does not stay behind the new one.
  s->S[kSFloors] = 3;
  for (const char* answer : {"-0.5", "4", "998", "1000"}) {
    EXPECT_EQ(runMap(std::string(answer) + "{enter}"), Screen::End) << answer;
    EXPECT_TRUE(hasU(27, 9, u8"地下何階を変更しますか ?     ")) << answer;
    EXPECT_TRUE(hasU(23, 12, u8"0 - 3 ")) << answer;
    EXPECT_TRUE(hasU(23, 16, u8"地下迷宮の全")) << answer;
  }
  // 2.9 opens floor 2: the title of the opened floor and the mode menu.
  EXPECT_EQ(runMap("2.9{enter}"), Screen::End);
  EXPECT_EQ(s->currentFloor, 2);
  EXPECT_TRUE(hasU(7, 0, u8"地下 2 階"));
  EXPECT_EQ(colour(7, 0), 7);
  EXPECT_TRUE(hasU(49, 7, u8"どれにしますか ?"));
  EXPECT_TRUE(hasU(49, 16, u8"Hit 1 - 3 Key "));
  EXPECT_EQ(colour(49, 16), 7);
  // Axis numbers in the prompt's colour 6.
  EXPECT_TRUE(has(2, 22, " 0 1 2 3 4 5 6 7 8 910111213141516171819"));
  EXPECT_EQ(colour(23, 22), 6);
  EXPECT_TRUE(has(0, 21, " 0"));
  EXPECT_TRUE(has(0, 2, "19"));
}

TEST_F(MapTest, ModeMenuKeys) {
  // "4" to "9" are ignored; "1" opens the wall mode.
  EXPECT_EQ(runMap("1{enter}459"), Screen::End);
  EXPECT_TRUE(hasU(49, 7, u8"どれにしますか ?"));
  EXPECT_EQ(runMap("1{enter}1"), Screen::End);
  EXPECT_TRUE(hasU(47, 2, u8"Z - 何も無い（左を修正）"));
  // "2" opens the floor mode; "0", a letter or "3" the room mode, as the menu has always
  // done: every value that is not 1, 2 or above 3 counts as rooms.
  EXPECT_EQ(runMap("1{enter}2"), Screen::End);
  EXPECT_TRUE(hasU(47, 0, u8"O - MENU に戻る(他の項目の変更)"));
  for (const char* key : {"0", "a", "3", "{right}"}) {
    EXPECT_EQ(runMap(std::string("1{enter}") + key), Screen::End) << key;
    EXPECT_TRUE(hasU(47, 5, u8"+ - 部屋 (R Key)")) << key;
  }
}

TEST_F(MapTest, MissingFloorIsOfferedAndCreatedEmpty) {
  std::filesystem::remove(work / floorName(4));
  EXPECT_EQ(runMap("4{enter}n"), Screen::End);  // declined: the whole prompt again
  EXPECT_TRUE(hasU(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ"));
  EXPECT_FALSE(std::filesystem::exists(work / floorName(4)));

  EXPECT_EQ(runMap("4{enter}"), Screen::End);
  EXPECT_TRUE(hasU(23, 11, u8"ＤＡＴＡがありません"));
  EXPECT_EQ(colour(23, 11), 3);
  EXPECT_TRUE(hasU(21, 16, u8"ＭＡＰ ＤＡＴＡ を作成しますか ?"));

  EXPECT_EQ(runMap("4{enter}y"), Screen::End);
  EXPECT_TRUE(hasU(49, 7, u8"どれにしますか ?"));
  FloorFile f = floorFile(4);
  EXPECT_EQ(f.floor, 4);
  for (int m = 0; m < 5; ++m) EXPECT_EQ(f.messages[m], std::string(28, '\0'));
}

TEST_F(MapTest, AFloorFileOfAnotherFloorIsRefusedAndTheMainDataStays) {
  std::filesystem::copy_file(work / floorName(1), work / floorName(2),
                             std::filesystem::copy_options::overwrite_existing);
  s->MX[0][0] = "unsaved";  // an edit the author has not saved yet
  s->S[kSWanderFrequency] = 77;
  EXPECT_EQ(runMap("2{enter}"), Screen::End);
  EXPECT_TRUE(logHas(u8"print 29 15 6   ＤＡＴＡが違います  "));
  // Back at the floor prompt (after the second's pause), the scenario still open.
  EXPECT_TRUE(hasU(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ"));
  EXPECT_EQ(runMap("2{enter}0{enter}"), Screen::EditMenu);
  EXPECT_EQ(s->MX[0][0], "unsaved");
  EXPECT_EQ(s->S[kSWanderFrequency], 77);
}

TEST_F(MapTest, AFloorWithValuesOutsideTheirTablesOpensShowsThemAndIsMended) {
  // One damaged square after the other along y = 0, the walls and room states kept
  // under the parameters: (x, plane values, its symbol, the description's text at its
  // column on row 23).
  struct Square {
    int x;
    std::array<float, 4> planes;
    const char* symbol;
    int col;
    const char8_t* shown;
  };
  const Square squares[] = {
      {0, {45, 1, 2, 1}, "!", 5, u8"                    "},
      {1, {12010, 1, 2, 1}, "M", 9, u8" 121    0  0  0 "},    // monster 121
      {2, {15011, 1, 2, 1}, "I", 13, u8" 150 "},              // item 150
      {3, {1609, 301, 402, 1}, "W", 10, u8" 16 階"},           // a warp to floor 16
      {4, {8, 2501, 302, 1}, "D", 21, u8"東へ 25 "},           // stairs arriving at x = 25
      {5, {919, 1, 2, 1}, "C", 5, u8" 9 "},                   // message 9
      {6, {119, 1501, 2, 1}, "C", 35, u8" 16 "},              // facing combination 16
      {7, {14914, 101, 102, 1}, "F", 11, u8" 149 "},          // fountain effect 149
      {8, {20122, 1, 2, 1}, "V", 11, u8" 201   (C9G.BMP)"},  // picture 201
      {9, {524, 20001, 2, 1}, "I", 13, u8"     2000000 "},  // item 5 (unnamed) for 2 000 000
      {10, {20131, 1, 2, 1}, "C", 10, u8" 201   (C9C.DAT)"},  // message file 201
      {11, {-1, 1, 2, 1}, "!", 5, u8"                    "},  // a negative square value
  };
  for (const Square& q : squares) s->F[size_t(q.x)][0] = q.planes;
  s->F[0][5][0] = 1;  // an undamaged neighbour keeps its symbol
  s->currentFloor = 2;
  s->TT[editor::kTTFloorNumber] = 2;
  editor::writeFloorFile(*s);
  const auto stored = flow::readBytes(work / floorName(2));
  s->F = {};

  // The floor opens in floor mode: "!" in colour 3 for the code that is none, every
  // other square its symbol in colour 6.
  EXPECT_EQ(inFloorMode(2, ""), Screen::End);
  EXPECT_TRUE(hasU(7, 0, u8"地下 2 階"));
  for (const Square& q : squares) {
    EXPECT_TRUE(has(2 * q.x + 3, 21, q.symbol)) << q.x;
    EXPECT_EQ(colour(2 * q.x + 3, 21), std::string(q.symbol) == "!" ? 3 : 6) << q.x;
  }
  EXPECT_TRUE(has(3, 16, "#"));
  EXPECT_EQ(colour(3, 16), 6);
  // The cursor moved onto each square describes its numbers and looks nothing up.
  for (const Square& q : squares) {
    EXPECT_EQ(inFloorMode(2, std::string(size_t(q.x), '6') + "8" + "2"), Screen::End);
    EXPECT_TRUE(hasU(q.col, 23, q.shown)) << q.x << " [" << text(0, 23, 79) << "]";
  }
  // Opening and leaving it unsaved keeps the file as it was.
  EXPECT_EQ(flow::readBytes(work / floorName(2)), stored);

  // Keys place squares over damaged ones; the rest is saved as it was read.
  EXPECT_EQ(inFloorMode(2, "Z6I3{enter}y" "QY0"), Screen::EditMenu);
  FloorFile f = floorFile(2);
  EXPECT_EQ(f.sq(0, 0, 0), 0);
  EXPECT_EQ(f.sq(0, 0, 1), 1);
  EXPECT_EQ(f.sq(0, 0, 2), 2);
  EXPECT_EQ(f.sq(0, 0, 3), 1);
  EXPECT_EQ(f.sq(1, 0, 0), 311);  // the monster square became item 3's free item square
  EXPECT_EQ(f.sq(1, 0, 1), 1);
  for (const Square& q : squares) {
    if (q.x >= 2) {
      for (int p = 0; p < 4; ++p) EXPECT_EQ(f.sq(q.x, 0, p), q.planes[size_t(p)]) << q.x << " " << p;
    }
  }
}

}  // namespace
}  // namespace map_test
