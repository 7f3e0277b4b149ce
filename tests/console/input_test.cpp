// Line input: echo and editing, the masked echo, and the refusing text and number
// forms.
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "console_fixture.h"

namespace {

std::string row(int r, int from = 0, int n = 80) {
  return con::rowText(r).substr(size_t(from), size_t(n));
}

}  // namespace

TEST_F(ConsoleTest, TextAnswers) {
  struct {
    const char* typed;
    const char* answer;
  } cases[] = {
      {"  abc  \r", "abc"},
      {"\r", ""},
      {"   \r", ""},
      {"\"a,b: c \"\r", "a,b: c "},
      {"  \"open\r", "open"},
      {"あいx\b\bう\r", "あう"},  // Backspace takes a whole double-byte character
      {"\b\bok\r", "ok"},
      {"a,b\rc:d\rfine\r", "fine"},  // refused twice, then taken
  };
  for (auto& c : cases) {
    con::cls();
    con::testing::type(c.typed);
    con::locate(10, 5);
    EXPECT_EQ(con::inputText("名前は ?  "), c.answer) << c.typed;
    EXPECT_EQ(row(5, 10, 10), "名前は ?  ");  // the prompt as given, no mark added
    EXPECT_EQ(con::cursorCol(), 0);
    EXPECT_EQ(con::cursorRow(), 6);
    EXPECT_EQ(row(6), std::string(80, ' ')) << "no re-ask message is left";
  }
}

TEST_F(ConsoleTest, EchoFollowsThePromptAndBackspaceBlanksIt) {
  con::testing::type("あいx\b\bう");
  con::testing::typeKey(con::kKeyLeft);  // other control keys do nothing
  con::testing::type("\r");
  con::locate(5, 2);
  EXPECT_EQ(con::inputRaw("? "), "あう");
  EXPECT_EQ(row(2, 5, 10), "? あう    ");
  EXPECT_EQ(con::cellAt(11, 2).kind, con::Cell::Empty);
  EXPECT_EQ(cellColours(11, 2), std::set<uint32_t>{0});
  auto log = con::testing::log();
  EXPECT_EQ(log.front(), "print 5 2 7 ? ");
  EXPECT_EQ(log.back(), utf8(u8"input あう"));
}

TEST_F(ConsoleTest, RefusedAnswersAreAskedAgain) {
  con::printAt(0, 9, "row nine stays");
  con::testing::type("1,2\r");
  con::locate(20, 8);
  con::testing::type("x\b7\r");
  EXPECT_EQ(con::inputNumber("いくつ ?  "), 7);
  auto log = con::testing::log();
  int messages = 0, prompts = 0;
  for (auto& l : log) {
    if (l == utf8(u8"print 20 9 7 もう一度入力してください")) ++messages;
    if (l == utf8(u8"print 20 8 7 いくつ ?  ")) ++prompts;
  }
  EXPECT_EQ(messages, 1);
  EXPECT_EQ(prompts, 2);
  EXPECT_EQ(row(8, 20, 12), "いくつ ?  7 ");
  // The message went with the accepted answer; the rest of its row is untouched.
  EXPECT_EQ(row(9), "row nine stays" + std::string(66, ' '));
}

TEST_F(ConsoleTest, TheReAskNeverTakesAwayTheScreensOwnText) {
  // Help under the answer: the message goes to the row above the prompt.
  con::printAt(21, 22, "2000 で 1 秒   (10000 では何かキーを押すまで停止)", 3);
  con::color(7);
  const std::string help = row(22);
  con::testing::type("1,0\r");
  con::locate(19, 21);
  con::testing::clearLog();
  con::testing::type("5\r");
  EXPECT_EQ(con::inputText("時間は ?  "), "5");
  int above = 0;
  for (auto& l : con::testing::log()) above += l == utf8(u8"print 19 20 7 もう一度入力してください");
  EXPECT_EQ(above, 1);
  EXPECT_EQ(row(22), help);
  EXPECT_EQ(con::cellAt(21, 22).colour, 3);
  EXPECT_EQ(row(20), std::string(80, ' '));

  // Text both under the answer and above the prompt: the message stands over it for
  // the re-ask, then every cell comes back as it was, colours and a double-byte
  // character cut by the message's edge included.
  con::cls();
  con::printAt(0, 9, "under: あいうえおかきくけこさしすせそ", 5);
  con::printAt(0, 7, "above", 2);
  const std::string under = row(9);
  con::testing::type("1:2\r3\r");
  con::locate(5, 8);
  EXPECT_EQ(con::inputNumber("? "), 3);
  EXPECT_EQ(row(9), under);
  EXPECT_EQ(con::cellAt(7, 9).colour, 5);
  EXPECT_EQ(row(7, 0, 5), "above");
}

TEST_F(ConsoleTest, NumberAnswers) {
  struct {
    const char* typed;
    double value;
    int refusals;
  } cases[] = {
      {"12\r", 12, 0},      {" -1.5E2 \r", -150, 0},
      {"+.5d1\r", 5, 0},    {"&H1F\r", 31, 0},
      {"&o17\r", 15, 0},    {"\r", 0, 0},
      {"abc\r7\r", 7, 1},   {"1 2\r3\r", 3, 1},
      {"3,4\r5\r", 5, 1},   {"12abc\r.\r1e\r-\r2\r", 2, 4},
      {"\"5\"\r6\r", 6, 1}, {"1e999\r8\r", 8, 1},
      // what the input method types: full-width digits, signs and point
      {"５００\r", 500, 0}, {"－１．５\r", -1.5, 0},
      {"１，２\r３\r", 3, 1}, {"５Ｘ\r６\r", 6, 1},
      // a full-width blank is a blank
      {"　７　\r", 7, 0},    {"１　２\r３\r", 3, 1},
  };
  for (auto& c : cases) {
    con::cls();
    con::testing::clearLog();
    con::testing::type(c.typed);
    con::locate(0, 3);
    EXPECT_EQ(con::inputNumber("N? "), c.value) << c.typed;
    int refusals = 0;
    for (auto& l : con::testing::log()) refusals += l.find(utf8(u8"もう一度")) != std::string::npos;
    EXPECT_EQ(refusals, c.refusals) << c.typed;
  }
}

// The text form of a number answer: a character of a number or a blank means the same
// in either width, for the separators too.
TEST_F(ConsoleTest, NumberAnswersAsTextTakeEitherWidthAlike) {
  struct {
    const char* typed;
    const char* answer;
    int refusals;
  } cases[] = {
      {"5,6\r7\r", "7", 1},       {"５，６\r７\r", "7", 1},   {"５：６\r７\r", "7", 1},
      {" 7 \r", "7", 0},           {"　７　\r", "7", 0},        {"　\"５，６\"\r", "5,6", 0},
      {"ＮＥＸＴ\r", "ＮＥＸＴ", 0}, {"N\r", "N", 0},           {"\r", "", 0},
  };
  for (auto& c : cases) {
    con::cls();
    con::testing::clearLog();
    con::testing::type(c.typed);
    con::locate(0, 3);
    EXPECT_EQ(con::inputNumberText("N? "), c.answer) << c.typed;
    int refusals = 0;
    for (auto& l : con::testing::log()) refusals += l.find(utf8(u8"もう一度")) != std::string::npos;
    EXPECT_EQ(refusals, c.refusals) << c.typed;
  }
  // Text answers keep a full-width comma as a character of their own.
  con::testing::type("山田，太郎\r");
  con::locate(0, 5);
  EXPECT_EQ(con::inputText("? "), "山田，太郎");
}

TEST_F(ConsoleTest, MaskedEchoShowsOneStarPerByte) {
  con::testing::type("12ア\r");
  con::locate(29, 10);
  EXPECT_EQ(con::inputText("暗証番号は ?  ", true), "12ア");
  EXPECT_EQ(row(10, 29, 20), "暗証番号は ?  ****  ");
  EXPECT_EQ(con::testing::log().back(), "input ****");
  // Backspace takes both stars of a double-byte character.
  con::testing::type("9ア\b\r");
  con::locate(0, 12);
  EXPECT_EQ(con::inputText("? ", true), "9");
  EXPECT_EQ(row(12, 0, 5), "? *  ");
}

TEST_F(ConsoleTest, EnterOnTheLastRowDoesNotScroll) {
  con::printAt(0, 22, "row 22");
  con::testing::type("abc\r");
  con::locate(0, 23);
  EXPECT_EQ(con::inputText("? "), "abc");
  EXPECT_EQ(row(22, 0, 6), "row 22");
  EXPECT_EQ(row(23, 0, 6), "? abc ");
  EXPECT_EQ(con::cursorRow(), 23);
  // A refused answer there puts the message over the prompt's row.
  con::testing::type("a:b\rz\r");
  con::locate(40, 23);
  EXPECT_EQ(con::inputText("? "), "z");
  EXPECT_EQ(row(22, 0, 6), "row 22");
  EXPECT_EQ(row(23, 40, 4), "? z ");
}

TEST_F(ConsoleTest, TheEchoStopsAtTheEndOfItsRow) {
  // The line keeps everything typed; the echo stops at the last column, so the rows
  // below keep their text and the screen never scrolls. A double-byte character that
  // does not fit is not split, and nothing typed after it is echoed either.
  struct Case {
    int col, row;
    bool masked;
    const char* typed;
    const char* answer;
    const char* shown;  // the row from `col`
  } cases[] = {
      {76, 4, false, "abcd\r", "abcd", "? ab"},
      {76, 4, false, "abcd\b\b\bX\r", "aX", "? aX"},  // Backspace over what was not shown
      {76, 4, false, "aアb\r", "aアb", "? a "},
      {76, 4, false, "aアb\b\bc\r", "ac", "? ac"},
      {75, 4, false, "aアb\r", "aアb", "? aア"},
      {76, 4, true, "aア\r", "aア", "? * "},
      {70, 23, false, "0123456789abcdef\r", "0123456789abcdef", "? 01234567"},
  };
  for (const Case& c : cases) {
    con::cls();
    con::printAt(0, 0, "top");
    con::printAt(0, c.row == 23 ? 22 : c.row + 1, "below");
    con::testing::type(c.typed);
    con::locate(c.col, c.row);
    EXPECT_EQ(con::inputRaw("? ", c.masked), c.answer) << c.typed;
    EXPECT_EQ(row(c.row, c.col), c.shown) << c.typed;
    EXPECT_EQ(row(0, 0, 3), "top") << c.typed;
    EXPECT_EQ(row(c.row == 23 ? 22 : c.row + 1, 0, 6), "below ") << c.typed;
  }
  // A line as long as line input takes, typed on the last row: the screen stays.
  con::cls();
  con::printAt(0, 0, "top");
  con::testing::type(std::string(200, 'x') + "\r");
  con::locate(0, 23);
  EXPECT_EQ(con::inputText("> "), std::string(200, 'x'));
  EXPECT_EQ(row(0, 0, 3), "top");
  EXPECT_EQ(row(23), "> " + std::string(78, 'x'));
}

TEST(LineInput, AtMost255Bytes) {
  auto dir =
      std::filesystem::temp_directory_path() / ("console_long_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::string keys = (dir / "keys.txt").string();
  std::ofstream(keys) << std::string(300, 'a') << "{bs}b{enter}";
  ASSERT_TRUE(con::testing::start({"--headless", "--keys", keys}));
  EXPECT_EQ(con::inputRaw(""), std::string(254, 'a') + "b");
  con::testing::reset();
  std::filesystem::remove_all(dir);
}
