/*
 * Turns what the user types or presses into answers the table editors can store, asking again
 * until an answer passes. A NumberQuestion runs through askWithText, which draws, reads a line,
 * offers the raw text to the question, converts the rest with answerValue and tests it. Nothing is
 * remembered between calls, so everything a repeat needs must be in the question or its callbacks.
 */
#include "editor/tables/ask.h"

#include <cmath>

#include "console/console.h"
#include "editor/shell.h"
#include "scenario/basic.h"
#include "scenario/digits.h"

namespace editor {

namespace {
// The upper fields read without MOD take every digit above their place; nine digits
// is more than any element of the tables holds.
int widthOf(Digits d) { return d.width > 0 ? d.width : std::min(9, 16 - d.place); }
}  // namespace

std::optional<double> answerValue(std::string_view text, Reading reading) {
  std::optional<double> v = numberValue(text);
  if (!v || !std::isfinite(*v)) return std::nullopt;
  if (reading == Reading::Down) return scenario::INT(*v);
  std::optional<int32_t> r = scenario::roundHalfEven(*v);
  // Nearest is also empty when the rounding gives no int32_t; Down has no such limit and leaves
  // large values to the caller's lo..hi test.
  if (!r) return std::nullopt;
  return static_cast<double>(*r);
}

std::string askLine(int col, int row, std::string_view prompt) {
  con::locate(col, row);
  return con::inputText(prompt);
}

std::string askNumberLine(int col, int row, std::string_view prompt) {
  con::locate(col, row);
  return con::inputNumberText(prompt);
}

AskResult askWithText(const NumberQuestion& q) {
  for (;;) {
    if (q.before) q.before();
    AskResult r;
    r.text = askNumberLine(q.col, q.row, q.prompt);
    // Tested before the conversion, because a word reads as 0 and would pass as a number wherever
    // lo..hi includes 0.
    if (q.takeText && q.takeText(r.text)) {
      r.tookText = true;
      return r;
    }
    std::optional<double> v = answerValue(r.text, q.reading);
    if (v && *v >= q.lo && *v <= q.hi && (!q.accept || q.accept(*v))) {
      r.value = *v;
      return r;
    }
    // Asked again in place: what the answer showed goes first.
    blankAnswer(q.col, q.row, q.prompt.size() + r.text.size());
  }
}

// A text taken by takeText comes back as plain 0 here; questions that set it need askWithText and
// its tookText.
double ask(const NumberQuestion& q) { return askWithText(q).value; }

int askKey(int lo, int hi) { return askKey(lo, hi, nullptr); }

int askKey(int lo, int hi, const std::function<bool(int)>& accept) {
  for (;;) {
    int k = con::waitKey();
    // With lo 0 a letter or Enter therefore answers 0; with lo 1 it is ignored.
    int v = (k >= '0' && k <= '9') ? k - '0' : 0;
    if (v >= lo && v <= hi && (!accept || accept(v))) return v;
  }
}

char waitYesNo() {
  // The kana the Y and N keys give in kana mode: ﾝ (0xDD) and ﾐ (0xD0).
  for (;;) {
    int k = con::waitKey();
    if (k == 'Y' || k == 'y' || k == 0xDD) return 'Y';
    if (k == 'N' || k == 'n' || k == 0xD0) return 'N';
  }
}

bool keyIsYes() {
  int k = con::waitKey();
  return k == 'Y' || k == 'y';
}

std::string cutName(std::string_view answer, int bytes) { return scenario::cutText(answer, bytes); }

std::string paddedName(std::string_view answer, int bytes) {
  std::string out = cutName(answer, bytes);
  // Only ever lengthens: three double-byte characters cut to 5 bytes leave 4, then one blank.
  out.resize(static_cast<size_t>(bytes), ' ');
  return out;
}

void blank(int col, int row, int n) {
  if (n <= 0) return;
  // On an 80-column screen, 10 cells from column 70 of the last row become 9.
  if (row == con::kRows - 1 && col + n >= con::kCols) n = con::kCols - 1 - col;  // never scroll
  con::printAt(col, row, std::string(static_cast<size_t>(n), ' '));
}

std::function<void()> hintAt(int col, int row, std::string text, int colour) {
  // Captures by copy, since the question calls this after hintAt has returned.
  return [=] {
    blankRows(22, 23);
    con::printAt(col, row, text, colour);
  };
}

void blankRows(int from, int to) {
  int colour = con::currentColor();
  for (int r = from; r <= to; ++r) blank(0, r, 79);
  con::color(colour);
}

bool isOneOf(std::string_view answer, std::string_view letters) {
  return answer.size() == 1 && letters.find(answer[0]) != std::string_view::npos;
}

std::string num(double v) { return scenario::numberText(v); }

// Shares widthOf with writeDigits, so both cover the same digits: width 0 at place 10 means min(9,
// 6) = 6 digits.
long readDigits(double v, Digits d) { return scenario::field(v, d.place, widthOf(d)); }

void writeDigits(float& v, Digits d, long x) { scenario::setField(v, d.place, widthOf(d), x); }

}  // namespace editor
