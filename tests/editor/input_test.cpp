// The PIN questions and the reading of typed numbers.
#include "editor_fixture.h"

namespace {

using namespace editor_test;

TEST_F(EditorTest, PinAnswers) {
  struct Case {
    const char* keys;  // typed, Enter after each answer
    int32_t pin;
    size_t questions;  // how often the question was asked
  };
  const Case cases[] = {
      {"\r", 0, 1},
      {"abc\r", 0, 1},
      {"\x82\x50\x82\x51\r", 12, 1},  // full-width digits, as the input method types them
      {"１２３４５６７８９\r", 12345678, 1},  // eight of them, not eight bytes
      {"12.5\r", 12, 1},
      {"13.5\r", 14, 1},
      {"0.5\r", 0, 1},
      {"+7\r", 7, 1},
      {"123456789\r", 12345678, 1},  // the ninth digit is dropped
      {"12 34\r", 12, 1},            // a blank ends the number
      {"99999999\r", 99999999, 1},
      {"&H10\r", 16, 1},
      {"-5\r8\r", 8, 2},             // a negative answer is asked again
      {"-0.4\r3\r", 3, 2},
      {"1E3\r2d1\r1.5e+2\r9\r", 9, 4},  // so is an answer with an exponent
      {"-0\r", 0, 1},
      // either width alike: a blank in front is skipped, a comma is a second answer
      {"　１２\r", 12, 1},
      {"　　　12345678\r", 12345678, 1},
      {"1,2\r3\r", 3, 2},
      {"１，２\r３\r", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys);
    startConsole("");
    con::testing::type(c.keys);
    EXPECT_EQ(editor::askPin(29, 10), c.pin);
    EXPECT_EQ(countLog(utf8(u8"print 29 10 7 暗証番号は ?  ")), c.questions);
    EXPECT_EQ(con::testing::queuedKeys(), 0u);
  }
}

TEST_F(EditorTest, ARefusedPinAnswerIsBlankedBeforeTheQuestionComesAgain) {
  con::printAt(0, 9, "row above");
  con::testing::type("-123456789012\r4\r");
  EXPECT_EQ(editor::askPin(29, 10), 4);
  EXPECT_EQ(text(29, 10, 15), "暗証番号は ?  *");
  EXPECT_EQ(text(44, 10, 36), std::string(36, ' '));
  EXPECT_TRUE(has(0, 9, "row above"));
  // An answer longer than its row: its echo stopped at the row's end, and the blanking
  // stops there too, so the screen's text below stays.
  con::printAt(0, 11, "row below");
  con::testing::type("-" + std::string(60, '1') + "\r5\r");
  EXPECT_EQ(editor::askPin(29, 10), 5);
  EXPECT_EQ(text(44, 10, 36), std::string(36, ' '));
  EXPECT_TRUE(has(0, 11, "row below"));
}

TEST(NumberHasExponent, ByTheFormOfTheNumber) {
  struct Case {
    const char* text;
    bool exponent;
  };
  const Case cases[] = {
      {"1E3", true},    {"1e3", true},   {"2D1", true},   {"1.5e+2", true}, {" 7E-1", true},
      {".5E1", true},   {"12", false},   {"1E", false},   {"1E+", false},   {"E3", false},
      {"&HE1", false},  {"1 E3", false}, {"", false},     {"-3D2", true},   {"12x", false},
  };
  for (const Case& c : cases) EXPECT_EQ(editor::numberHasExponent(c.text), c.exponent) << c.text;
}

}  // namespace
