// The map editor's floor prompt, opening a floor (read, missing, refused) and the mode menu.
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

}  // namespace
}  // namespace map_test
