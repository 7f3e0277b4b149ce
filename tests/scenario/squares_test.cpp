// The square layouts both programs read: parameters, facing combinations, the riddle's
// packed fields and answer test, the shop price and the floor message form.
#include <gtest/gtest.h>

#include <string>

#include "scenario/squares.h"

namespace {

using namespace scenario;

TEST(Squares, ParametersKeepTheLowPart) {
  EXPECT_EQ(squareParameter(1203), 12);
  EXPECT_EQ(withSquareParameter(1203, 0), 3);
  EXPECT_EQ(withSquareParameter(2, 7), 702);
  float e = 5601;
  clearSquareParameter(e);
  EXPECT_EQ(e, 1);
  EXPECT_EQ(squareValue(kSquareFountain, 14), 1414);
  EXPECT_EQ(trapCode(1), kSquarePit);
  EXPECT_EQ(trapCode(2), kSquareCaveIn);
  EXPECT_EQ(trapCode(4), kSquarePoisonMist);
}

TEST(Squares, ShopPrice) {
  for (long price : {1L, 99L, 100L, 123456L, 999999L, 1000000L}) {
    ShopPrice p = splitShopPrice(price);
    EXPECT_EQ(joinShopPrice(p.high, p.middle, p.low), price);
    EXPECT_LE(p.middle, 99);
    EXPECT_LE(p.low, 99);
  }
  EXPECT_EQ(splitShopPrice(1000000).high, 100);
  EXPECT_EQ(splitShopPrice(123456).middle, 34);
}

TEST(Squares, RiddleFields) {
  // Right-answer east 12, question 3; right-answer north 7, answer 4, west wall 2.
  const double plane0 = 12325, plane1 = 7402;
  EXPECT_EQ(riddleQuestion(plane0), 3);
  EXPECT_EQ(riddleRightEast(plane0), 12);
  EXPECT_EQ(riddleAnswerMessage(plane1), 4);
  EXPECT_EQ(riddleRightNorth(plane1), 7);
  EXPECT_EQ(withRiddleCoordinate(withRiddleMessage(2, 5), 19), 19502);
  EXPECT_EQ(withRiddleCoordinate(19525, 0), 525);
}

TEST(Squares, FacingCombinations) {
  // Which of north, east, south, west each combination shows to.
  const char* shows[16] = {"", "NESW", "N", "E", "S", "W", "NE", "ES", "SW", "WN",
                           "NS", "EW", "NES", "ESW", "SWN", "WNE"};
  for (int c = 1; c <= 15; ++c)
    for (int f = 0; f < 4; ++f)
      EXPECT_EQ(facingCombinationHolds(c, f), std::string(shows[c]).find("NESW"[f]) != std::string::npos)
          << c << " " << f;
  // A value that is no combination (a damaged file) excludes no facing.
  EXPECT_TRUE(facingCombinationHolds(16, kSouth));
  EXPECT_TRUE(facingCombinationHolds(0, kWest));
}

TEST(Squares, FloorMessageFromALine) {
  EXPECT_EQ(floorMessageFromLine("ABC"), "ABC" + std::string(25, ' '));
  EXPECT_EQ(floorMessageFromLine(std::string(30, 'x')), std::string(28, 'x'));
  EXPECT_EQ(floorMessageFromLine(""), std::string(28, ' '));
  // 27 bytes, then a double-byte character that would end on byte 29: left out whole.
  std::string text = std::string(27, 'a') + "\x82\xa0";
  EXPECT_EQ(floorMessageFromLine(text), std::string(27, 'a') + " ");
  EXPECT_EQ(floorMessageFromLine(std::string(26, 'a') + "\x82\xa0"), std::string(26, 'a') + "\x82\xa0");
}

TEST(Squares, CodeZeroCountsAsABlank) {
  const std::string stored = std::string("AB\0C", 4) + std::string(24, '\0');
  EXPECT_EQ(shownMessage(stored), "AB C" + std::string(24, ' '));
  EXPECT_EQ(messageTextLength(stored), 4);
  EXPECT_EQ(messageTextLength(std::string(28, '\0')), 0);
  EXPECT_EQ(messageTextLength("  x" + std::string(25, ' ')), 3);
}

TEST(Squares, RiddleAnswer) {
  const std::string answer = "ABC" + std::string(25, ' ');
  struct Case { const char* typed; bool right; };
  for (Case c : {Case{"ABC", true}, Case{"ABCDEF", true}, Case{"AB", false}, Case{"ABD", false},
                 Case{"abc", false}, Case{"", false}}) {
    EXPECT_EQ(riddleAnswerAccepted(answer, c.typed), c.right) << c.typed;
  }
  // Blank positions (and code-0 bytes) accept anything.
  EXPECT_TRUE(riddleAnswerAccepted(std::string("A\0C", 3) + std::string(25, '\0'), "AxC"));
  EXPECT_TRUE(riddleAnswerAccepted(" B" + std::string(26, ' '), "xB"));
  EXPECT_TRUE(riddleAnswerAccepted(std::string(28, ' '), ""));
}

}  // namespace
