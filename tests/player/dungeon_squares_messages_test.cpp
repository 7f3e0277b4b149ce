// Floor messages, riddles, pictures and square message files.
#include "console/file_helpers.h"
#include "dungeon_squares_fixture.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

class MessageTest : public SquaresTest {
 protected:
  void message(int n, std::string text) {
    text.resize(28, ' ');
    f.t.MSX[n - 1] = text;
  }
  // A riddle at (5,6): question 1, answer 2; right to (9,9), wrong to (1,1).
  void riddle(int rightX = 9, int rightY = 9, int wrongX = 1, int wrongY = 1) {
    f.t.F[5][6][kPlaneSquare] = static_cast<float>(rightX * 1000 + 100 + kSquareRiddle);
    f.t.F[5][6][kPlaneWest] = static_cast<float>(rightY * 1000 + 200);
    f.t.F[5][6][kPlaneSouth] = static_cast<float>(wrongX * 100);
    f.t.F[5][6][kPlaneRoom] = static_cast<float>(wrongY * 100);
  }
  int where() const { return px() * 100 + py(); }
  void writeLinesFile(const std::string& name, int lines) {
    std::ofstream out(name, std::ios::binary | std::ios::trunc);
    for (int i = 1; i <= lines; ++i) out << "line " << i << ", \"quoted\"\r\n";
  }
};

TEST_F(MessageTest, AMessageShowsItselfOnlyToTheFacingsOfItsCombination) {
  message(3, "Hello");
  square(5, 6, 300 + kSquareMessage, 0, 5);  // combination 6: north and east
  f.t.F[5][6][kPlaneSquare] = 300 + kSquareMessage;
  f.t.F[5][6][kPlaneRoom] = kRoomGuarded;  // the encounter tests fight its guardians
  // A fight won: the room is cleared.
  fightRoutine() = [](State& s) {
    const int sq = static_cast<int>(s.P[kPSquare]);
    s.F[sq / 100][sq % 100][kPlaneRoom] = kRoomCleared;
    s.TT[kTTOutcome] = kOutcomeNone;
  };
  struct Case {
    int x, y, facing;
    const char* keys;
    bool shows;
  } cases[] = {
      {5, 5, kNorth, "8 ", true},   // arriving facing north
      {5, 6, kNorth, "6 ", true},   // turning to face east on it
      {5, 7, kSouth, "8 ", false},  // arriving facing south
      {5, 6, kEast, "6 ", false},   // turning to face south
  };
  for (const Case& c : cases) {
    walkFrom(c.x, c.y, c.facing, c.keys);
    EXPECT_EQ(shown(u8"print 37 9 6 Hello"), c.shows) << c.x << c.y << " " << c.keys;
    EXPECT_EQ(encounters(), c.shows ? 0u : 1u);
  }
  // Every combination against every facing (the stand-in fight clears no room).
  f.t.F[5][6][kPlaneRoom] = 0;
  for (int comb = 1; comb <= 15; ++comb)
    for (int facing = 0; facing < 4; ++facing) {
      const bool want = scenario::facingCombinationHolds(comb, facing);
      square(5, 6, kSquareMessage + 300, 0, comb - 1);
      walkFrom(5, 6, (facing + 3) % 4, "6");
      EXPECT_EQ(shown(u8"Hello"), want) << comb << " " << facing;
    }
}

TEST_F(MessageTest, AMessageIsCentredOnColumnForty) {
  struct Case {
    std::string text;
    int col;
  } cases[] = {
      {"ABC", 38}, {std::string(28, 'X'), 26}, {"", 40},
      {std::string("AB\0\0\0CD", 7), 36},  // bytes of code 0 count as blanks
      {std::string("AB") + std::string(26, '\0'), 39},
  };
  square(5, 6, 100 + kSquareMessage);
  for (const Case& c : cases) {
    f.t.MSX[0] = c.text;
    f.t.MSX[0].resize(28, '\0');
    stepOnto(5, 6, " ");
    std::string shownText = scenario::shownMessage(f.t.MSX[0]);
    EXPECT_TRUE(logHas("print " + std::to_string(c.col) + " 9 6 " + shownText)) << c.col;
    EXPECT_TRUE(shown(u8"print 34 11 6 Hit Any Key"));
    EXPECT_FALSE(logHas(std::string(1, '\0')));
  }
}

TEST_F(MessageTest, RiddleAnswersAreComparedByteByByte) {
  message(1, "What?");
  struct Case {
    const char* stored;
    const char8_t* typed;
    bool right;
  } cases[] = {
      {"ABC", u8"ABC", true},  {"ABC", u8"ABCD", true}, {"ABC", u8"AB", false},
      {"ABC", u8"abc", false}, {"ABC", u8"ＡＢＣ", false}, {" ABC", u8"XABC", true},
      {" ABC", u8"ABC", false}, {"", u8"", true},       {"A", u8"", false},
  };
  riddle();
  for (const Case& c : cases) {
    message(2, c.stored);
    stepOnto(5, 6, std::string(" ") + reinterpret_cast<const char*>(c.typed) + "\r");
    EXPECT_EQ(where(), c.right ? 909 : 101) << c.stored << "/" << reinterpret_cast<const char*>(c.typed);
    EXPECT_TRUE(shown(c.right ? u8"print 36 10 6 正解です" : u8"print 36 10 6 違います"));
    EXPECT_TRUE(shown(u8"print 32 9 6 答は何ですか ?"));
    // The square left, whole: this floor's position with this square.
    EXPECT_EQ(st->P[kPPrevSquare], 506);
    EXPECT_EQ(st->P[kPPrevPosition], 100);
  }
}

TEST_F(MessageTest, ARiddlePassesTheMovedFlagToItsDestination) {
  message(2, "A");
  riddle();
  f.square(9, 9, kSquareCaveIn);
  stepOnto(5, 6, " A\r ");
  EXPECT_EQ(where(), 909);
  EXPECT_TRUE(shown(u8"落盤だ"));
  // Asked after a turn, the destination's own effect does not run.
  walkFrom(5, 6, kNorth, "6 A\r ");
  EXPECT_EQ(where(), 909);
  EXPECT_FALSE(shown(u8"落盤だ"));
  // A wrong answer whose square is the riddle itself asks again at once.
  riddle(9, 9, 5, 6);
  stepOnto(5, 6, " B\r A\r");
  EXPECT_EQ(logCount("print 36 10 6 " + con::sjis::toUtf8("違います")), 1u);
  EXPECT_EQ(where(), 909);
}

TEST_F(MessageTest, APictureSquareDrawsItsFileOverTheView) {
  writeBytes("AG.BMP", bmp(4, 4, 0xff0000));
  square(5, 6, kSquarePicture, 10, 1);  // combination 2: north only
  EXPECT_EQ(stepOnto(5, 6, ""), std::nullopt);
  EXPECT_EQ(con::pixelAt(260, 155), 0xff0000u);
  EXPECT_EQ(con::pixelAt(379, 274), 0xff0000u);
  EXPECT_NE(con::pixelAt(380, 275), 0xff0000u);
  EXPECT_EQ(st->errorContext, State::ErrorContext::None);
  // Facing away: nothing drawn, the encounter tests instead.
  walkFrom(5, 7, kSouth, "8");
  EXPECT_NE(con::pixelAt(300, 200), 0xff0000u);
  // Picture 1 reads 1G.BMP; a lower-case copy counts.
  writeBytes("1g.bmp", bmp(2, 2, 0x00ff00));
  square(5, 6, kSquarePicture, 1);
  stepOnto(5, 6, "");
  EXPECT_EQ(con::pixelAt(300, 200), 0x00ff00u);
}

TEST_F(MessageTest, AMissingOrUnnamablePictureShowsNothing) {
  square(5, 6, kSquarePicture, 200);  // C8G.BMP is not there
  EXPECT_EQ(stepOnto(5, 6, ""), Screen::EndSquarePicture);
  EXPECT_TRUE(logHas("print 19 11 6 " + std::string(50, ' ')));
  EXPECT_EQ(st->errorContext, State::ErrorContext::None);
  EXPECT_EQ(dispatch(*st, Screen::EndSquarePicture), Screen::DungeonWalkLoop);
  // Numbers 0 and 999 name no file: nothing is looked for, nothing happens.
  writeBytes("0G.BMP", bmp(2, 2, 0xff0000));
  writeBytes("3E7G.BMP", bmp(2, 2, 0xff0000));
  for (long k : {0L, 999L}) {
    EXPECT_EQ(stepOntoDamaged(5, 6, "", [&] { loaded(5, 6, kSquarePicture, k); }), std::nullopt);
    EXPECT_NE(con::pixelAt(300, 200), 0xff0000u) << k;
  }
}

TEST_F(MessageTest, APictureThatCannotBeReadShowsNothingAsAMissingOneDoes) {
  // A damaged picture and one that may not be opened (mode 000) leave the square as a
  // missing picture does: the walk goes on, no fatal error screen.
  writeBytes("1G.BMP", {'B', 'M', 1, 2, 3});
  writeBytes("2G.BMP", bmp(2, 2, 0xff0000));
  file_helpers::UnreadableFile locked("2G.BMP");
  for (long k : {1L, 2L}) {
    square(5, 6, kSquarePicture, k);
    EXPECT_EQ(stepOnto(5, 6, ""), Screen::EndSquarePicture) << k;
    EXPECT_TRUE(logHas("print 19 11 6 " + std::string(50, ' '))) << k;
    EXPECT_FALSE(shown(u8"ウィンドウを閉じてください")) << k;
    EXPECT_NE(con::pixelAt(300, 200), 0xff0000u) << k;
    EXPECT_EQ(st->errorContext, State::ErrorContext::None);
  }
}

TEST_F(MessageTest, AMessageFileShowsUpToTwentyLines) {
  writeLinesFile("1C.DAT", 30);
  square(5, 6, 100 + kSquareMessageFile);
  stepOnto(5, 6, "");
  EXPECT_TRUE(shown(u8"print 9 1 6 line 1, \"quoted\""));
  EXPECT_TRUE(shown(u8"print 9 20 6 line 20, \"quoted\""));
  EXPECT_FALSE(shown(u8"line 21"));
  EXPECT_TRUE(shown(u8"print 29 23 6 Hit Any Key"));
  EXPECT_EQ(st->errorContext, State::ErrorContext::None);
}

TEST_F(MessageTest, AMessageFileOfAnyLengthShowsWhatFitsTheScreen) {
  // Twenty lines and then megabytes more: only the lines shown count.
  writeLinesFile("1C.DAT", 20);
  {
    std::ofstream out("1C.DAT", std::ios::binary | std::ios::app);
    out << std::string(3 << 20, 'z');
  }
  square(5, 6, 100 + kSquareMessageFile);
  EXPECT_EQ(stepOnto(5, 6, ""), std::nullopt);
  EXPECT_TRUE(shown(u8"print 9 20 6 line 20, \"quoted\""));
  EXPECT_TRUE(shown(u8"print 29 23 6 Hit Any Key"));
  EXPECT_FALSE(shown(u8"ウィンドウを閉じてください"));
  // One line that never ends: shown from column 9 of row 1 to the last cell of the
  // screen, without scrolling it; nothing after it is looked for.
  {
    std::ofstream out("2C.DAT", std::ios::binary | std::ios::trunc);
    out << "ア" << std::string(3 << 20, 'y');
  }
  square(5, 6, 200 + kSquareMessageFile);
  con::testing::clearLog();
  EXPECT_EQ(stepOnto(5, 6, ""), std::nullopt);
  EXPECT_EQ(con::rowText(0), std::string(80, ' '));
  EXPECT_EQ(con::rowText(1).substr(9, 3), std::string("ア") + "y");
  EXPECT_EQ(con::cellAt(79, 23).byte, 'y');
  EXPECT_EQ(con::cursorRow(), 23);
  EXPECT_TRUE(shown(u8"print 29 23 6 Hit Any Key"));
  EXPECT_FALSE(shown(u8"ウィンドウを閉じてください"));
}

TEST_F(MessageTest, AShortMessageFileEndsAtItsKeyWaitAndAMissingOneShowsNothing) {
  writeLinesFile("FC.DAT", 3);
  square(5, 6, 1500 + kSquareMessageFile);
  EXPECT_EQ(stepOnto(5, 6, ""), Screen::SquareMessageEnd);
  EXPECT_TRUE(shown(u8"print 9 3 6 line 3"));
  EXPECT_EQ(st->errorContext, State::ErrorContext::None);  // reset once the file is closed
  con::testing::type(" ");
  EXPECT_EQ(dispatch(*st, Screen::SquareMessageEnd), Screen::DungeonWalkLoop);
  EXPECT_TRUE(shown(u8"print 29 23 6 Hit Any Key"));
  // Kept as specified: no scenario letter in the name, so A10C.DAT is not this square's.
  writeLinesFile("A10C.DAT", 3);
  square(5, 6, 1600 + kSquareMessageFile);
  EXPECT_EQ(stepOnto(5, 6, ""), Screen::DungeonWalkLoop);
  EXPECT_TRUE(logHas("print 19 11 6 " + std::string(50, ' ')));
  EXPECT_FALSE(logHasPrefix("print 9 1 "));
  EXPECT_EQ(st->errorContext, State::ErrorContext::None);
  writeLinesFile("10C.DAT", 2);
  EXPECT_EQ(stepOnto(5, 6, ""), Screen::SquareMessageEnd);
  // An empty file: no line to show, its key wait all the same.
  writeBytes("11C.DAT", {});
  square(5, 6, 1700 + kSquareMessageFile);
  con::testing::clearLog();
  EXPECT_EQ(stepOnto(5, 6, ""), Screen::SquareMessageEnd);
  EXPECT_FALSE(logHasPrefix("print 9 1 "));
  EXPECT_FALSE(shown(u8"ウィンドウを閉じてください"));
  // Numbers outside 1 to 200 name no file.
  writeLinesFile("C9C.DAT", 3);
  EXPECT_EQ(stepOntoDamaged(5, 6, "", [&] { loaded(5, 6, kSquareMessageFile, 201); }), std::nullopt);
  EXPECT_FALSE(shown(u8"line 1"));
}

TEST_F(MessageTest, AMessageFileThatCannotBeReadShowsNothingAsAMissingOneDoes) {
  // One that may not be opened (mode 000, as archives made on another account leave
  // it), and one whose read fails: the walk goes on, no fatal error screen.
  writeLinesFile("1C.DAT", 3);
  {
    file_helpers::UnreadableFile locked("1C.DAT");
    square(5, 6, 100 + kSquareMessageFile);
    EXPECT_EQ(stepOnto(5, 6, ""), Screen::DungeonWalkLoop);
  }
  EXPECT_FALSE(shown(u8"ウィンドウを閉じてください"));
  EXPECT_FALSE(logHasPrefix("print 9 1 "));
  EXPECT_TRUE(logHas("print 19 11 6 " + std::string(50, ' ')));
  EXPECT_EQ(st->errorContext, State::ErrorContext::None);
  for (con::FileCall call : {con::FileCall::Open, con::FileCall::Read}) {
    const auto result = stepOntoDamaged(5, 6, "", [&] {
      loaded(5, 6, kSquareMessageFile, 1);
      con::injectCallFault(0, EIO, call);
    });
    EXPECT_TRUE(con::callFaultMet()) << int(call);
    EXPECT_EQ(result, Screen::DungeonWalkLoop) << int(call);
    EXPECT_FALSE(shown(u8"ウィンドウを閉じてください")) << int(call);
    EXPECT_FALSE(logHasPrefix("print 9 1 ")) << int(call);
    EXPECT_EQ(st->errorContext, State::ErrorContext::None) << int(call);
  }
  con::injectCallFault(-1, 0);
  // Readable again, it shows.
  EXPECT_EQ(stepOnto(5, 6, ""), Screen::SquareMessageEnd);
  EXPECT_TRUE(shown(u8"print 9 3 6 line 3"));
}

TEST(SquareFileNames, HexadecimalNumbersWithoutTheScenarioLetter) {
  EXPECT_EQ(squareFileName(1, "C.DAT"), "1C.DAT");
  EXPECT_EQ(squareFileName(10, "G.BMP"), "AG.BMP");
  EXPECT_EQ(squareFileName(15, "C.DAT"), "FC.DAT");
  EXPECT_EQ(squareFileName(16, "C.DAT"), "10C.DAT");
  EXPECT_EQ(squareFileName(200, "G.BMP"), "C8G.BMP");
  EXPECT_EQ(squareFileName(0, "G.BMP"), "");
  EXPECT_EQ(squareFileName(201, "C.DAT"), "");
  EXPECT_EQ(squareFileName(-5, "C.DAT"), "");
}

}  // namespace
