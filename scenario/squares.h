// The special squares of a floor as both programs read them: the square parameters
// each square code keeps in the four planes, the facing combinations of message and
// picture squares, the riddle square's packed fields, the shop price, and the rules
// that decide in play whether a square shows itself and whether a riddle's answer is
// right. The square codes, wall codes and room states are named in scenario/codes.h.
//
// A plane element is parameter x 100 + low part (the square code, the west or south
// wall code, the room state). Writers keep the low part of planes 1-3; plane 0 is
// always written whole.
#pragma once

#include <string>
#include <string_view>

#include "scenario/codes.h"
#include "scenario/datafiles.h"
#include "scenario/digits.h"

namespace scenario {

// ---- parameters ----------------------------------------------------------------------

// INT(value / 100): everything from the hundreds up.
inline long squareParameter(double element) { return field(element, 2, 9); }
// The element with its parameter replaced and its low part kept.
inline double withSquareParameter(double element, long parameter) {
  return withField(element, 2, 9, parameter);
}
inline void setSquareParameter(float& element, long parameter) {
  element = static_cast<float>(withSquareParameter(element, parameter));
}
// The element without its parameter (value MOD 100).
inline void clearSquareParameter(float& element) { setSquareParameter(element, 0); }
// A whole plane-0 value.
constexpr float squareValue(int code, long parameter) {
  return static_cast<float>(parameter * 100 + code);
}

// The codes the floor editor's symbol table and the player know: 0-31. Any other low
// part is no square code (only a damaged file holds one).
constexpr int kSquareCodes = 32;
constexpr bool isSquareCode(int code) { return code >= 0 && code < kSquareCodes; }

// Parameter ranges of the dialogs.
constexpr int kFirstItem = 1, kLastItem = 120;        // item numbers (0 = none where allowed)
constexpr int kFirstMonster = 1, kLastMonster = 120;  // as asked; stored as number - 1
constexpr int kFloorMessages = 5;                     // floor messages 1-5
constexpr int kLastPicture = 200;                     // picture files 1-200
constexpr int kLastMessageFile = 200;                 // message files 1-200
constexpr int kLastShopPrice = 1000000;

// Anti-magic square: plane 0 value 105 covers that square only, 5 the whole floor.
constexpr float kAntiMagicHere = 105;
constexpr float kAntiMagicFloor = 5;

// Trap choices 1-4: 1 the pit (3), n > 1 gives 24 + n (26 cave-in, 27 poison pool,
// 28 poison mist).
constexpr int trapCode(int choice) { return choice == 1 ? kSquarePit : 24 + choice; }

// ---- shop price (code 24): p1 x 10000 + p2 x 100 + p3 -------------------------------------
struct ShopPrice {
  long high = 0, middle = 0, low = 0;  // p1 = price div 10000, p2, p3 pairs
};
constexpr ShopPrice splitShopPrice(long price) {
  return {price / 10000, (price / 100) % 100, price % 100};
}
constexpr long joinShopPrice(long p1, long p2, long p3) { return p1 * 10000 + p2 * 100 + p3; }

// ---- riddle square (code 25) ----------------------------------------------------------------
// plane 0 = right-answer east x 1000 + question message x 100 + 25
// plane 1 = right-answer north x 1000 + answer message x 100 + west wall code
// plane 2's parameter: wrong-answer east; plane 3's parameter: wrong-answer north.
inline int riddleQuestion(double plane0) { return digit(plane0, 2); }
inline int riddleAnswerMessage(double plane1) { return digit(plane1, 2); }
inline long riddleRightEast(double plane0) { return field(plane0, 3, 9); }
inline long riddleRightNorth(double plane1) { return field(plane1, 3, 9); }
// A message number into the hundreds digit, a coordinate into the thousands and up;
// every other digit kept.
inline double withRiddleMessage(double element, int message) { return withDigit(element, 2, message); }
inline double withRiddleCoordinate(double element, long c) { return withField(element, 3, 9, c); }

// ---- facing combinations 1-15 (codes 19, 22, 31: plane 1's parameter + 1) ---------------------
constexpr int kFacingCombinations = 15;
// Whether the square shows itself to a party facing `facing` (0-3). A combination
// outside 1-15 (a stored value of 15 or more from a damaged file) excludes no facing.
bool facingCombinationHolds(int combination, int facing);

// ---- floor messages ---------------------------------------------------------------------------
// A typed line as a floor message: cut to 28 bytes without parting a double-byte
// character from its second byte, then filled up with blanks to exactly 28 bytes.
std::string floorMessageFromLine(std::string_view line);

// In a floor message a byte of code 0 (the file's filler past a text's end) counts as
// a blank: it is shown, centred and compared as one.
constexpr bool isMessageBlank(char c) { return c == ' ' || c == '\0'; }
// The message with every byte of code 0 shown as a blank.
std::string shownMessage(std::string_view message);
// The position (1-28) of the last byte that is not a blank, 0 when there is none.
int messageTextLength(std::string_view message);

// The riddle's test: right when at each position of the answer message that holds
// something other than a blank, the typed text holds the same byte.
bool riddleAnswerAccepted(std::string_view answerMessage, std::string_view typed);

}  // namespace scenario
