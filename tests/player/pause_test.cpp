// Message pause, its setting dialog and the yes/no key.
#include <algorithm>

#include "player_fixture.h"

using namespace player;

namespace {

// Matches a whole log line, so "sleep 100" would not be found in "sleep 1000".
bool logged(const std::string& line) {
  auto log = con::testing::log();
  return std::find(log.begin(), log.end(), line) != log.end();
}

}  // namespace

TEST_F(PlayerTest, PauseZeroReturnsAtOnceAndLeavesTheKey) {
  st->TT[kTTPause] = 0;
  con::testing::type("x");
  con::testing::clearLog();
  TMWAIT(*st);
  EXPECT_EQ(con::testing::queuedKeys(), 1u);
  // An empty log rules out even a zero-length sleep, which the timed pause does record for
  // settings below 20.
  EXPECT_TRUE(con::testing::log().empty());
}

TEST_F(PlayerTest, TimedPauseSleepsTwentiethsWithoutReadingKeys) {
  struct Case { int setting; const char* sleep; };
  // The setting is divided by 20, the fraction dropped, and each step lasts 10 ms: 2019 gives 100
  // steps or 1000 ms, 2020 gives 101 or 1010 ms, 777 gives 38 or 380 ms.
  for (Case c : {Case{2000, "sleep 1000"}, Case{2019, "sleep 1000"}, Case{2020, "sleep 1010"},
                 Case{777, "sleep 380"}, Case{19, "sleep 0"}}) {
    st->TT[kTTPause] = static_cast<float>(c.setting);
    con::testing::type("k");
    con::color(3);
    con::testing::clearLog();
    TMWAIT(*st);
    EXPECT_TRUE(logged(c.sleep)) << c.setting;
    EXPECT_EQ(con::testing::queuedKeys(), 1u) << c.setting;
    EXPECT_EQ(con::currentColor(), 3) << c.setting;
    // The pause left the key queued; without this the next case would count two.
    con::flushKeys();
  }
}

TEST_F(PlayerTest, KeyPauseTakesOneKeyAndBlanksItsCells) {
  st->TT[kTTPause] = kPauseKey;
  con::printAt(30, 15, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 7);
  con::testing::type("ab");
  TMWAIT(*st);
  EXPECT_EQ(con::testing::queuedKeys(), 1u);  // only the first key was taken
  // The prompt's twelve cells, 36 to 47, are blanked and not restored, so G to R are lost. The
  // cursor ends just behind them, at 48.
  EXPECT_EQ(cells(30, 15, 26), "ABCDEF" + std::string(12, ' ') + "STUVWXYZ");
  EXPECT_EQ(con::currentColor(), 6);
  EXPECT_EQ(con::cursorCol(), 48);
  EXPECT_EQ(con::cursorRow(), 15);
}

TEST_F(PlayerTest, KeyPauseBlinksEveryTwoHundredPollsUntilTheKeyComes) {
  st->TT[kTTPause] = kPauseKey;
  const double start = con::secondsSinceMidnight();
  con::testing::typeLater("x", 1200);  // in the third phase: shown, blank, shown
  con::testing::clearLog();
  TMWAIT(*st);
  std::vector<std::string> prints;
  // Other log entries are dropped so that the order of prompt, blank and key can be compared
  // exactly. The closing blank comes after the key (120 is x).
  for (const std::string& l : con::testing::log())
    if (l.rfind("print 36 15 ", 0) == 0 || l.rfind("key ", 0) == 0) prints.push_back(l);
  const std::string shown = "print 36 15 4 Hit Any Key", blank = "print 36 15 4 " + std::string(12, ' ');
  EXPECT_EQ(prints, (std::vector<std::string>{shown, blank, shown, "key 120", blank}));
  // The wait ends when the key arrives, not at the end of the current blink phase.
  EXPECT_NEAR(con::secondsSinceMidnight() - start, 1.2, 1e-9);
  EXPECT_EQ(con::currentColor(), 6);
}

TEST_F(PlayerTest, MessageTimeDialogRoundsAndAsksAgainOutOfRange) {
  struct Case { const char* typed; float result; };
  // Halves round to the even number (2.5 to 2, 3.5 to 4), and rounding comes before the range
  // check, so -0.4 passes as 0 while -1 is refused. Enter alone counts as 0, but a word or a bare
  // &h is asked again. Text after a number is ignored, and full-width characters read like their
  // narrow forms.
  for (Case c : {Case{"2.5\r", 2}, Case{"3.5\r", 4}, Case{"-0.4\r", 0}, Case{"\r", 0},
                 Case{"word\r7\r", 7}, Case{" .5x\r", 0}, Case{"&h\r&H10\r", 16},
                 Case{"10000\r", 10000}, Case{"-1\r10001\r1e99\r50\r", 50},
                 Case{"1,0\r", 1}, Case{"20:5\r", 20},
                 Case{"５００\r", 500}, Case{"－１\r２．５\r", 2},
                 Case{"　５００\r", 500}, Case{"１，０\r", 1}}) {
    st->TT[kTTPause] = kPauseNotSet;
    con::testing::type(c.typed);
    TWC(*st);
    EXPECT_EQ(st->TT[kTTPause], c.result) << c.typed;
    // An empty queue shows that each refused answer used up its own line and the accepted one the
    // last.
    EXPECT_EQ(con::testing::queuedKeys(), 0u) << c.typed;
    EXPECT_EQ(con::currentColor(), 7);
  }
}

TEST_F(PlayerTest, MessageTimeDialogKeepsItsHelpWhateverIsTyped) {
  // A comma is part of the typed text (its number is 1); a refused answer is asked
  // again over a blanked dialog, with nothing left of the earlier answer.
  st->TT[kTTPause] = kPauseNotSet;
  con::testing::type("-1234,5\r1,0\r");
  con::testing::clearLog();
  TWC(*st);
  EXPECT_EQ(st->TT[kTTPause], 1);
  EXPECT_EQ(cells(21, 22, 49), "2000 で 1 秒   (10000 では何かキーを押すまで停止)");
  // The refused answer was longer: without blanking, "1,0" over "-1234,5" would read "1,034,5".
  EXPECT_EQ(cells(59, 21, 10), "1,0       ");
  const std::string again(reinterpret_cast<const char*>(u8"もう一度"));  // the log is UTF-8
  // A number out of range is asked again without the message that a line with no number gets.
  for (const std::string& l : con::testing::log()) EXPECT_EQ(l.find(again), std::string::npos) << l;
}

TEST_F(PlayerTest, MessageTimeDialogAsksAgainForALineThatIsNoNumber) {
  // A word must not switch the pauses off: it is refused with the number questions'
  // message, which goes again, and what it covered comes back, once a number is typed.
  st->TT[kTTPause] = 2000;
  // The pattern lies where the message will appear, in a colour of its own, so that both text and
  // colour can be checked once it is gone.
  con::printAt(19, 20, "ABCDEFGHIJKLMNOPQRSTUVWXYZ", 5);
  con::testing::type("abc\r300\r");
  con::testing::clearLog();
  TWC(*st);
  EXPECT_EQ(st->TT[kTTPause], 300);
  const std::string again(reinterpret_cast<const char*>(u8"print 19 20 7 もう一度入力してください"));
  const auto log = con::testing::log();
  // The message is looked up in the log because the screen no longer holds it when TWC returns.
  EXPECT_NE(std::find(log.begin(), log.end(), again), log.end());
  EXPECT_EQ(cells(19, 20, 26), "ABCDEFGHIJKLMNOPQRSTUVWXYZ");
  EXPECT_EQ(colourAt(19, 20), 5);
  EXPECT_EQ(con::currentColor(), 7);
}

TEST_F(PlayerTest, MessageTimeDialogShowsTheCurrentSetting) {
  st->TT[kTTPause] = kPauseNotSet;
  // The answer is queued beforehand since TWC returns only after an accepted line. The dialog's
  // text stays on screen and still shows the old 777, not the new 0.
  con::testing::type("0\r");
  TWC(*st);
  EXPECT_EQ(cells(25, 23, 32), "Input  0 - 10000    (現在  777 )");
  EXPECT_EQ(cells(21, 22, 7), "2000 で");
  EXPECT_EQ(cells(19, 21, 40), "メッセージ表示時間をいくらにしますか ?  ");
}

TEST_F(PlayerTest, YesNoKeyMapsAndIgnoresOtherKeys) {
  struct Case { const char* typed; char answer; size_t left; };
  // In the last case Enter, 1, a, Z and the blank are taken and skipped, y answers, and the !
  // stays queued.
  for (Case c : {Case{"Y", 'Y', 0}, Case{"y", 'Y', 0}, Case{"+", 'Y', 0}, Case{"N", 'N', 0},
                 Case{"n", 'N', 0}, Case{"-", 'N', 0}, Case{"\r1aZ y!", 'Y', 1}}) {
    con::flushKeys();
    con::testing::type(c.typed);
    EXPECT_EQ(askYesNo(*st), c.answer) << c.typed;
    // st->key holds the mapped letter, not the key pressed: + leaves Y there.
    EXPECT_EQ(st->key, std::string(1, c.answer));
    EXPECT_EQ(con::testing::queuedKeys(), c.left) << c.typed;
  }
}
