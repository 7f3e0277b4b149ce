/*
 * Tells which facings a numbered combination covers, and handles floor messages as fixed-width
 * text: padded when entered, freed of NUL bytes for display, measured without trailing blanks, and
 * matched against a typed riddle answer.
 */
#include "scenario/squares.h"

#include <algorithm>

#include "scenario/basic.h"

namespace scenario {

namespace {

constexpr int bit(int facing) { return 1 << facing; }
constexpr int N = bit(kNorth), E = bit(kEast), S = bit(kSouth), W = bit(kWest);

// The facings of each combination, 1-15, in the order the editor lists them.
constexpr int kCombinationFacings[kFacingCombinations + 1] = {
    0,                                  // no combination
    N | E | S | W, N, E, S, W,          // 1 every facing, 2-5 one facing
    N | E, E | S, S | W, W | N,         // 6-9 two neighbouring facings
    N | S, E | W,                       // 10-11 two opposite facings
    N | E | S, E | S | W, S | W | N, W | N | E,  // 12-15 three facings
};

}  // namespace

bool facingCombinationHolds(int combination, int facing) {
  if (facing < 0 || facing >= kFacings) return false;
  // Numbers outside the table hold for every valid facing, so its zero entry is never read; 6 (N |
  // E) holds for east but not south.
  if (combination < 1 || combination > kFacingCombinations) return true;
  return (kCombinationFacings[combination] & bit(facing)) != 0;
}

std::string floorMessageFromLine(std::string_view line) {
  std::string text = cutText(line, kFloorMessageBytes);
  // Padding with spaces gives even an empty line the full field width.
  text.resize(kFloorMessageBytes, ' ');
  return text;
}

std::string shownMessage(std::string_view message) {
  std::string out(message);
  for (char& c : out)
    if (c == '\0') c = ' ';
  return out;
}

int messageTextLength(std::string_view message) {
  // Bytes past the field never count, and an all-blank message gives 0.
  int n = static_cast<int>(std::min<size_t>(message.size(), kFloorMessageBytes));
  while (n > 0 && isMessageBlank(message[size_t(n) - 1])) --n;
  return n;
}

bool riddleAnswerAccepted(std::string_view answerMessage, std::string_view typed) {
  size_t n = std::min<size_t>(answerMessage.size(), kFloorMessageBytes);
  for (size_t k = 0; k < n; ++k) {
    char want = answerMessage[k];
    // A blank place accepts any typed character or none, so an all-blank answer accepts
    // everything; typed text beyond n is ignored.
    if (isMessageBlank(want)) continue;
    if (k >= typed.size() || typed[k] != want) return false;
  }
  return true;
}

}  // namespace scenario
