// The close question over the town with a party: its row shows the question alone,
// not the party box's frame through its letters, and going on puts the screen back.
#include <set>

#include "player/close.h"
#include "player/screens.h"
#include "player_fixture.h"

using namespace player;

TEST_F(PlayerTest, TheCloseQuestionClearsItsRowAndGoingOnPutsItBack) {
  // The largest party box reaches the last row: its sides run through row 23 and its
  // bottom line is the row's last line of pixels.
  st->S[30] = 8;
  makeCharacter(0, "A");
  makeParty({0});
  rememberSavedGame(*st);
  st->C[0][4] = 9;  // play since the last save
  con::CloseHandlerScope closing([this] { askBeforeClosing(*st); });
  // The question's line: row 23's first 79 cells.
  constexpr int kTop = 23 * 18, kQuestionWidth = 79 * 8;
  std::string dumpBefore, dumpAfter, questionRow;
  std::vector<uint32_t> frameBefore, frameAfter, frameAsked;
  bool drawingUnder = false;
  int calls = 0;
  con::testing::feedScript([&]() -> std::vector<int> {
    switch (++calls) {
      case 1:  // the town menu waits: the close button
        dumpBefore = con::testing::screenDump();
        frameBefore = con::testing::frame();
        return {con::testing::kCloseRequest};
      case 2:  // the question waits
        questionRow = con::rowText(23);
        frameAsked = con::testing::frame();
        for (int y = kTop; y < kTop + 18; ++y)
          for (int x = 0; x < kQuestionWidth; ++x)
            drawingUnder = drawingUnder || con::testing::drawingPixelAt(x, y) != 0;
        return {'n'};
      default:  // the town menu again
        dumpAfter = con::testing::screenDump();
        frameAfter = con::testing::frame();
        return {};
    }
  });
  EXPECT_THROW(townMenu(*st), con::Quit);
  con::testing::feedScript({});
  ASSERT_EQ(calls, 3);
  ASSERT_NE(frameBefore[size_t(kTop + 5) * con::kWidth + 64], 0u) << "no frame under row 23 to clear";
  EXPECT_EQ(questionRow, "   冒険をＳＡＶＥしていません  ＳＡＶＥしないで終了しますか ?  Hit Y - N Key    ");
  EXPECT_FALSE(drawingUnder);
  // What shows on the row is the question's white letters on black, nothing else.
  std::set<uint32_t> shown;
  for (int y = kTop; y < kTop + 18; ++y)
    shown.insert(frameAsked.begin() + y * con::kWidth, frameAsked.begin() + y * con::kWidth + kQuestionWidth);
  EXPECT_EQ(shown, (std::set<uint32_t>{0x000000, 0xFFFFFF}));
  EXPECT_EQ(dumpAfter, dumpBefore);
  EXPECT_TRUE(frameAfter == frameBefore);
}
