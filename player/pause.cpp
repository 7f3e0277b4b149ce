// Message pause, its setting dialog, the yes/no key and the number an answer reads as.
#include <cctype>
#include <array>
#include <limits>
#include <optional>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "console/sjis.h"
#include "player/routines.h"
#include "player/detail.h"

namespace player {

namespace {

constexpr int kBlinkPhase = 200;   // polls per phase of the blinking "Hit Any Key"
constexpr int kBlinkWrap = 2000;   // the counter goes back to 0 above this

int nextCount(int c) { return c + 1 > kBlinkWrap ? 0 : c + 1; }
bool textShown(int c) { return (c / kBlinkPhase) % 2 == 0; }

// The key wait: "Hit Any Key" shown and blanked by turns every 200 polls. The polls
// that would only print the same thing again are waited through at once.
void waitWithBlink() {
  con::color(4);
  int count = 0;
  int key = con::inkey();
  while (key < 0) {
    count = nextCount(count);
    con::locate(36, 15);
    con::print(textShown(count) ? "Hit Any Key" : blanks(12));
    int same = 0;
    int last = count;
    while (textShown(nextCount(last)) == textShown(count)) {
      last = nextCount(last);
      ++same;
    }
    key = con::waitKey(same + 1);
    count = last;
  }
  con::locate(36, 15);
  con::print(blanks(12));
  con::color(6);
}

}  // namespace

void TMWAIT(State& st) {
  const int setting = static_cast<int>(st.TT[kTTPause]);
  if (setting == 0) return;
  if (setting == kPauseKey) {
    waitWithBlink();
    return;
  }
  con::sleep10(setting / 20);
}

namespace {

// Whether a typed line begins with a number as VAL reads one (blanks, a sign, digits
// or a point and digits, or &H / &O and a digit of that base).
bool beginsWithNumber(std::string_view typed) {
  const std::string folded = con::sjis::halfWidthNumber(typed);
  const std::string_view t = folded;
  size_t i = t.find_first_not_of(' ');
  if (i == std::string_view::npos) return false;
  auto digitAt = [&](size_t k) { return k < t.size() && t[k] >= '0' && t[k] <= '9'; };
  if (t[i] == '&') {
    if (i + 2 >= t.size()) return false;
    const char r = t[i + 1];
    const char d = t[i + 2];
    if (r == 'H' || r == 'h') return std::isxdigit(static_cast<unsigned char>(d)) != 0;
    if (r == 'O' || r == 'o') return d >= '0' && d <= '7';
    return false;
  }
  if (t[i] == '+' || t[i] == '-') ++i;
  if (digitAt(i)) return true;
  return i < t.size() && t[i] == '.' && digitAt(i + 1);
}

// "もう一度入力してください" above the dialog's prompt, and what it covered, put back
// once an answer is accepted.
class AgainMessage {
 public:
  void show() {
    if (!shown_) {
      for (int c = 0; c < kWidth; ++c) covered_[c] = con::cellAt(kCol + c, kRow);
      shown_ = true;
    }
    con::printAt(kCol, kRow, "もう一度入力してください");
  }
  void putBack() {
    if (!shown_) return;
    const int colour = con::currentColor();
    for (int c = 0; c < kWidth; ++c) {
      const con::Cell& cell = covered_[c];
      if (cell.kind == con::Cell::Lead && c + 1 < kWidth) {
        con::printAt(kCol + c, kRow, std::string{char(cell.byte), char(covered_[c + 1].byte)}, cell.colour);
        ++c;
      } else if (cell.kind == con::Cell::Single) {
        con::printAt(kCol + c, kRow, std::string(1, char(cell.byte)), cell.colour);
      } else {
        con::printAt(kCol + c, kRow, " ");
      }
    }
    con::color(colour);
    shown_ = false;
  }

 private:
  static constexpr int kCol = 19, kRow = 20, kWidth = 24;
  std::array<con::Cell, kWidth> covered_{};
  bool shown_ = false;
};

}  // namespace

void TWC(State& st) {
  AgainMessage again;
  for (;;) {
    for (int r = 21; r <= 23; ++r) con::printAt(0, r, blanks(79));
    con::color(7);
    con::printAt(21, 22, "2000 で 1 秒   (10000 では何かキーを押すまで停止)");
    con::locate(25, 23);
    con::print("Input  0 - 10000    (現在 " + numberText(st.TT[kTTPause]) + ")");
    con::locate(19, 21);
    // The line is read as typed and its number taken from the beginning: a comma or a
    // colon is only a character here, never a reason for the console to ask again.
    const std::string answer = con::inputRaw("メッセージ表示時間をいくらにしますか ?  ");
    // A line that is no number is asked again, as every number question does (an
    // empty line is 0); it must not quietly switch the pauses off.
    if (answer.find_first_not_of(' ') != std::string::npos && !beginsWithNumber(answer)) {
      again.show();
      continue;
    }
    // A number too large to read is out of range like any other: asked again.
    std::optional<int32_t> v;
    try {
      v = scenario::roundHalfEven(scenario::VAL(answer));
    } catch (const con::FileError&) {
    }
    if (!v || *v < 0 || *v > 10000) continue;
    again.putBack();
    st.TT[kTTPause] = static_cast<float>(*v);
    return;
  }
}

double answerValue(std::string_view answer) {
  try {
    return scenario::INT(VAL(answer));
  } catch (const con::FileError&) {
    return std::numeric_limits<double>::infinity();
  }
}

char askYesNo(State& st) {
  for (;;) {
    int k = con::waitKey();
    if (k == 'y' || k == '+') k = 'Y';
    if (k == 'n' || k == '-') k = 'N';
    if (k == 'Y' || k == 'N') {
      st.key = std::string(1, static_cast<char>(k));
      return static_cast<char>(k);
    }
  }
}

}  // namespace player
