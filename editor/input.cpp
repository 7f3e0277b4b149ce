// Line input of the shell: answers read as numbers and the PIN questions.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "editor/shell.h"
#include "scenario/basic.h"

namespace editor {

namespace {
bool isDigit(char c) { return c >= '0' && c <= '9'; }
}  // namespace

std::optional<double> numberValue(std::string_view text) {
  try {
    return scenario::VAL(text);
  } catch (const con::FileError&) {
    return std::nullopt;  // beyond the range of the numbers
  }
}

bool numberHasExponent(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t mantissaDigits = 0;
  while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && isDigit(text[i])) ++i, ++mantissaDigits;
  }
  if (mantissaDigits == 0 || i >= text.size()) return false;
  char e = text[i];
  if (e != 'E' && e != 'e' && e != 'D' && e != 'd') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  return i < text.size() && isDigit(text[i]);
}

void blankAnswer(int col, int row, size_t length) {
  // The echo of a typed line ends at the end of its row, so nothing of a long answer
  // stands on the rows below: they keep the screen's own text.
  if (length == 0 || row < 0 || row >= con::kRows) return;
  // The last cell of the screen is left alone: printing there would scroll.
  const int to = row == con::kRows - 1 ? con::kCols - 1 : con::kCols;
  if (col < to) con::printAt(col, row, std::string(static_cast<size_t>(to - col), ' '));
}

int32_t askPin(int col, int row) {
  static constexpr std::string_view kPrompt = "暗証番号は ?  ";
  constexpr double kLargestPin = 99999999;
  for (;;) {
    con::locate(col, row);
    // The answer in the number form: eight digits, whichever width the input method
    // typed them in.
    std::string answer = con::inputNumberText(kPrompt, /*masked=*/true);
    std::string counted = scenario::LEFT(answer, 8);
    // A PIN is a whole number of at most eight digits: a negative answer or one with
    // an exponent would be stored as a PIN that no answer opens again.
    std::optional<double> v = numberValue(counted);
    if (v && *v >= 0 && !numberHasExponent(counted)) {
      std::optional<int32_t> pin = scenario::roundHalfEven(*v);
      if (pin && *pin <= kLargestPin) return *pin;
    }
    blankAnswer(col, row, kPrompt.size() + answer.size());
  }
}

}  // namespace editor
