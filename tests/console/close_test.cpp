// A close request: without a handler it ends the program from the key read that
// notices it; with one, the handler runs there, may ask and put the screen back, and
// the program goes on unless it ends it. A further close of the window while it runs
// is no answer; an interrupt asks as the close button does, and a second one while
// the handler runs ends at once.
#include <functional>
#include <string>
#include <vector>

#include "console_fixture.h"

namespace {

using con::testing::kCloseRequest;
using con::testing::kInterrupt;

// The keys a script hands out, once.
void script(std::vector<int> keys) {
  auto left = std::make_shared<std::vector<int>>(std::move(keys));
  con::testing::feedScript([left]() {
    std::vector<int> out;
    out.swap(*left);
    return out;
  });
}

class CloseTest : public ConsoleTest {
 protected:
  void TearDown() override {
    con::testing::feedScript({});
    ConsoleTest::TearDown();
  }
};

// A screen with text over drawings, full-width and half-width characters, a character
// in the last column and the cursor waiting at a row end.
void busyScreen() {
  con::fillBox(0, 0, 639, 40, 1);
  con::box(100, 300, 500, 420, 14);
  con::printAt(0, 0, "漢字ｶﾅabc", 6);
  con::printAt(10, 1, "over the fill", 3);
  con::printAt(0, 23, "bottom row", 5);
  con::printAt(79, 22, "x", 2);
  con::printAt(70, 10, "0123456789", 4);  // the cursor waits at the end of row 10
}

}  // namespace

TEST_F(CloseTest, WithoutAHandlerTheKeyReadThatNoticesItEndsTheProgram) {
  script({'a', kCloseRequest, 'b'});
  EXPECT_EQ(con::waitKey(), 'a');
  try {
    con::waitKey();
    ADD_FAILURE() << "no Quit";
  } catch (const con::Quit& q) {
    EXPECT_EQ(q.status, 0);
  }
  std::vector<std::string> log = con::testing::log();
  EXPECT_EQ(log.back(), "close");
}

TEST_F(CloseTest, TheHandlerRunsInsideTheKeyReadAndTheReadGoesOn) {
  busyScreen();
  const std::string dumpBefore = con::testing::screenDump();
  const std::vector<uint32_t> frameBefore = con::testing::frame();
  std::vector<int> answers;
  con::CloseHandlerScope handler([&] {
    con::SavedScreen under;
    con::printAt(0, 23, "ask? (Y/N)                              ", 7);
    con::fillBox(0, 414, 639, 431, 4);
    answers.push_back(con::waitKey());
    under.restore();
  });
  script({'a', kCloseRequest, 'n', 'b', kCloseRequest, 'm', kCloseRequest, 'k', 'c'});
  EXPECT_EQ(con::waitKey(), 'a');
  EXPECT_EQ(con::waitKey(), 'b');  // the answer went to the handler, not the program
  EXPECT_EQ(con::waitKey(), 'c');  // two requests in a row, each answered
  EXPECT_EQ(answers, (std::vector<int>{'n', 'm', 'k'}));
  // Everything the question covered is back: text, colours, drawings, cursor, colour.
  EXPECT_EQ(con::testing::screenDump(), dumpBefore);
  EXPECT_TRUE(con::testing::frame() == frameBefore);
  EXPECT_EQ(con::cursorCol(), con::kCols);
  EXPECT_EQ(con::cursorRow(), 10);
  EXPECT_EQ(con::currentColor(), 4);
  con::print("w");  // the pending row end still wraps
  EXPECT_EQ(con::cellAt(0, 11).byte, 'w');
}

TEST_F(CloseTest, LineInputAndFlushGoOnAfterTheHandler) {
  int asked = 0;
  con::CloseHandlerScope handler([&] {
    ++asked;
    con::waitKey();
  });
  script({'a', kCloseRequest, 'z', 'b', 13});
  con::locate(0, 5);
  EXPECT_EQ(con::inputText("? "), "ab");
  EXPECT_EQ(asked, 1);
}

// The handler's key read answers; what comes before the answer decides nothing, or
// ends the program at once.
TEST_F(CloseTest, WhatComesWhileTheHandlerRunsIsNoAnswerButASecondInterruptEnds) {
  struct {
    const char* what;
    std::vector<int> keys;
    bool ends;                 // Quit{0} before the handler's answer
    std::vector<bool> byInterrupt;  // each run of the handler: what it answered
  } cases[] = {
      {"a double click", {kCloseRequest, kCloseRequest, 'n', 'b'}, false, {false}},
      {"the window closed three times", {kCloseRequest, kCloseRequest, kCloseRequest, 'n', 'b'}, false, {false}},
      {"an interrupt asks", {kInterrupt, 'n', 'b'}, false, {true}},
      {"a close after an interrupt", {kInterrupt, kCloseRequest, 'n', 'b'}, false, {true}},
      {"a second interrupt", {kInterrupt, kInterrupt}, true, {true}},
      {"an interrupt after a close", {kCloseRequest, kInterrupt}, true, {false}},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.what);
    ASSERT_TRUE(con::testing::start({"--headless"}));
    std::vector<int> answers;
    std::vector<bool> byInterrupt;
    con::CloseHandlerScope handler([&] {
      byInterrupt.push_back(con::closeByInterrupt());
      answers.push_back(con::waitKey());
    });
    script(c.keys);
    if (c.ends) {
      try {
        con::waitKey();
        ADD_FAILURE() << "no Quit";
      } catch (const con::Quit& q) {
        EXPECT_EQ(q.status, 0);
      }
      EXPECT_TRUE(answers.empty());
    } else {
      EXPECT_EQ(con::waitKey(), 'b');
      EXPECT_EQ(answers, std::vector<int>{'n'});
    }
    EXPECT_EQ(byInterrupt, c.byInterrupt);
    EXPECT_FALSE(con::closeByInterrupt());
    // The handler is no longer marked as running: the next request runs it again.
    script({kCloseRequest, 'y', 'z'});
    EXPECT_EQ(con::waitKey(), 'z');
    EXPECT_EQ(answers.back(), 'y');
  }
}

TEST_F(CloseTest, AHandlerThatEndsOrTwoInterruptsAtOnceEndTheProgram) {
  int ran = 0;
  con::CloseHandlerScope handler([&] {
    ++ran;
    throw con::Quit{0};
  });
  script({kCloseRequest});
  EXPECT_THROW(con::waitKey(), con::Quit);
  EXPECT_EQ(ran, 1);
  // Two interrupts noticed by one key read, before the handler could ask.
  con::CloseHandlerScope asking([&] { ++ran; });
  script({});
  con::testing::interruptNow(2);
  EXPECT_THROW(con::waitKey(), con::Quit);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(con::testing::log().back(), "interrupt");
}

TEST_F(CloseTest, TheScopeRestoresThePreviousHandler) {
  std::string ran;
  {
    con::CloseHandlerScope outer([&] { ran += "outer "; });
    {
      con::CloseHandlerScope inner([&] { ran += "inner "; });
      script({kCloseRequest, 'a'});
      con::waitKey();
    }
    script({kCloseRequest, 'a'});
    con::waitKey();
  }
  EXPECT_EQ(ran, "inner outer ");
  script({kCloseRequest, 'a'});
  EXPECT_THROW(con::waitKey(), con::Quit);
}

// A fed script (a soak's) may end its keys with the answer: the read that met the
// close asks the feeder again for the program's next key.
TEST_F(CloseTest, AFedScriptIsAskedAgainAfterTheHandler) {
  con::CloseHandlerScope handler([] { con::waitKey(); });
  int asked = 0;
  con::testing::feedScript([&]() -> std::vector<int> {
    ++asked;
    if (asked == 1) return {kCloseRequest};
    if (asked == 2) return {'n'};  // the answer
    if (asked == 3) return {'k'};
    return {};
  });
  EXPECT_EQ(con::waitKey(), 'k');
  EXPECT_EQ(asked, 3);
}
