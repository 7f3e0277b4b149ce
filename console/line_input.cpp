// Line input: the prompt, the echo with Backspace editing, the caret and the input
// method, and the two refusing forms (text and number).
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/core.h"
#include "console/sjis.h"

namespace con {
namespace detail {
namespace {

constexpr size_t kMaxLine = 255;

struct Place {
  int col = 0, row = 0;
};

// One echoed cell run: where the cursor stood before it was printed and where it
// landed, so that Backspace can take it away again.
struct EchoUnit {
  Place before, at;
  int width = 1;
};

class LineEditor {
 public:
  explicit LineEditor(bool masked) : masked_(masked) {}

  // Rows of every place kept here move up when the screen scrolls.
  std::vector<Place*> tracked;

  std::string read() {
    State& s = state();
    std::string line;
    std::vector<int> charUnits;  // echo units of each character typed
    std::vector<int> charBytes;
    int pending = -1;
    showCaret(true);
    for (;;) {
      int k = pending >= 0 ? pending : takeKey(-1);
      pending = -1;
      if (k == kKeyEnter) break;
      if (k == kKeyBackspace) {
        if (charBytes.empty()) continue;
        for (int u = 0; u < charUnits.back(); ++u) unecho();
        line.resize(line.size() - size_t(charBytes.back()));
        charUnits.pop_back();
        charBytes.pop_back();
        showCaret(true);
        continue;
      }
      if (k < 0x20 || k == 0x7F) continue;  // other control keys do nothing here
      std::string ch(1, char(k));
      if (sjis::isLead(uint8_t(k))) {
        int t = takeKey(-1);
        if (!sjis::isTrail(uint8_t(t)) || t < 0) {
          pending = t;  // a lone lead byte is dropped; its follower is a key of its own
          continue;
        }
        ch += char(t);
      }
      if (line.size() + ch.size() > kMaxLine) {
        logLine("beep");
        continue;
      }
      line += ch;
      charBytes.push_back(int(ch.size()));
      // The echo ends at the last column of its row: wrapping would write over the
      // screen's own text below, and on the last row scroll the whole screen. What is
      // typed beyond it is kept in the line all the same (and Backspace takes it away),
      // but once one character was not shown, nothing after it is, so that what shows
      // is always the start of the line.
      const int cells = int(ch.size());
      const bool shown = (charUnits.empty() || charUnits.back() > 0) &&
                         s.screen.col() + cells <= kCols;
      if (!shown) {
        charUnits.push_back(0);
      } else if (masked_) {
        for (size_t i = 0; i < ch.size(); ++i) echo("*", 1);
        charUnits.push_back(int(ch.size()));
      } else {
        echo(ch, int(ch.size()));
        charUnits.push_back(1);
      }
      showCaret(true);
    }
    showCaret(false);
    logLine("input " + sjis::toUtf8(masked_ ? std::string(line.size(), '*') : line));
    // Enter moves to the start of the next row, but never scrolls: on the last
    // row the cursor stays on it.
    int row = s.screen.row();
    endRow = row;
    s.screen.setCursor(0, row < kRows - 1 ? row + 1 : row);
    return line;
  }

  int endRow = 0;  // the row the answer ended on

  // Takes the whole echo away (the line was refused).
  void clearEcho() {
    while (!units_.empty()) unecho();
  }

 private:
  void echo(std::string_view text, int width) {
    State& s = state();
    EchoUnit u;
    u.before = Place{s.screen.col(), s.screen.row()};
    int scrolls = printQuiet(text, false);
    if (scrolls) moveUp(scrolls);
    u.at = Place{s.screen.col() - width, s.screen.row()};
    u.width = width;
    units_.push_back(u);
  }

  void unecho() {
    State& s = state();
    EchoUnit u = units_.back();
    units_.pop_back();
    s.screen.blankCells(u.at.col, u.at.row, u.width);
    s.screen.setCursor(u.before.col, std::max(0, u.before.row));
  }

  void moveUp(int n) {
    for (auto& u : units_) {
      u.before.row -= n;
      u.at.row -= n;
    }
    for (Place* p : tracked) p->row -= n;
  }

  void showCaret(bool on) {
    State& s = state();
    s.overlay.caret = on;
    s.overlay.col = s.screen.col();
    s.overlay.row = s.screen.row();
    s.overlay.colour = s.screen.colour();
    s.overlay.changed = true;
    s.backend->textInput(on, std::min(s.screen.col(), kCols - 1), s.screen.row());
  }

  bool masked_;
  std::vector<EchoUnit> units_;
};

// The number a whole answer reads as: blanks around it, a sign, digits with one
// decimal point and an exponent (E or D, either case), or &H / &O digits.
bool readNumber(std::string_view s, double& value) {
  size_t b = 0, e = s.size();
  while (b < e && s[b] == ' ') ++b;
  while (e > b && s[e - 1] == ' ') --e;
  s = s.substr(b, e - b);
  size_t i = 0;
  bool negative = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
  if (i + 1 < s.size() && s[i] == '&' &&
      (s[i + 1] == 'H' || s[i + 1] == 'h' || s[i + 1] == 'O' || s[i + 1] == 'o')) {
    int base = (s[i + 1] == 'H' || s[i + 1] == 'h') ? 16 : 8;
    i += 2;
    if (i >= s.size()) return false;
    double v = 0;
    for (; i < s.size(); ++i) {
      char c = s[i];
      int d = c >= '0' && c <= '9'   ? c - '0'
              : c >= 'a' && c <= 'f' ? c - 'a' + 10
              : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                     : 99;
      if (d >= base) return false;
      v = v * base + d;
    }
    value = negative ? -v : v;
    return std::isfinite(value);
  }
  std::string text(s.substr(0, i));
  size_t digits = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) text += s[i];
  if (i < s.size() && s[i] == '.') {
    text += s[i++];
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++digits) text += s[i];
  }
  if (digits == 0) return false;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    std::string exp = "e";
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) exp += s[i++];
    size_t expDigits = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++expDigits) exp += s[i];
    if (expDigits == 0) return false;
    text += exp;
  }
  if (i != s.size()) return false;
  value = std::strtod(text.c_str(), nullptr);
  return std::isfinite(value);
}

// The text form of an answer: false when it holds a comma or colon outside double
// quotes (a second answer). ASCII bytes never occur as the second byte of a
// double-byte character, so a byte scan finds the quotes and separators safely.
bool readText(const std::string& raw, std::string& out) {
  size_t i = 0;
  while (i < raw.size() && raw[i] == ' ') ++i;
  if (i < raw.size() && raw[i] == '"') {
    size_t close = raw.find('"', i + 1);
    if (close == std::string::npos) {
      out = raw.substr(i + 1);
      return true;
    }
    out = raw.substr(i + 1, close - i - 1);
    return raw.find_first_of(",:", close + 1) == std::string::npos;
  }
  if (raw.find_first_of(",:", i) != std::string::npos) return false;
  size_t end = raw.size();
  while (end > i && raw[end - 1] == ' ') --end;
  out = raw.substr(i, end - i);
  return true;
}

// The cells a message covers, kept so that they can be put back as they were when
// the message goes: whole characters, with their colours.
class CoveredCells {
 public:
  CoveredCells() = default;
  CoveredCells(int col, int row, int count) : row_(row) {
    const Renderer& r = state().screen;
    int from = std::max(0, col), to = std::min(kCols, col + count);
    if (from < to && r.cell(from, row).kind == Cell::Trail && from > 0) --from;
    if (from < to && r.cell(to - 1, row).kind == Cell::Lead && to < kCols) ++to;
    col_ = from;
    for (int c = from; c < to; ++c) cells_.push_back(r.cell(c, row));
  }
  // Whether nothing is shown there (the message then hides nothing).
  bool empty() const {
    for (const Cell& c : cells_)
      if (c.kind != Cell::Empty) return false;
    return true;
  }
  void restore() const {
    if (cells_.empty()) return;
    State& s = state();
    const int col = s.screen.col(), row = s.screen.row(), colour = s.screen.colour();
    s.screen.blankCells(col_, row_, int(cells_.size()));
    for (size_t i = 0; i < cells_.size(); ++i) {
      const Cell& c = cells_[i];
      if (c.kind == Cell::Empty || c.kind == Cell::Trail) continue;
      std::string ch(1, char(c.byte));
      if (c.kind == Cell::Lead && i + 1 < cells_.size()) ch += char(cells_[i + 1].byte);
      s.screen.setCursor(col_ + int(i), row_);
      s.screen.setColour(c.colour);
      printQuiet(ch, false);
    }
    s.screen.setColour(colour);
    s.screen.setCursor(col, row);
  }
  int row() const { return row_; }
  void moveUp(int n) { row_ -= n; }

 private:
  int col_ = 0, row_ = -1;
  std::vector<Cell> cells_;
};

// Asks until the answer is accepted. A refused answer is taken off the screen and
// "もう一度入力してください" is shown from the prompt's column on the row under the
// answer, or, when that row has text there (the screen's own help, say) or there is
// no row under it, on the row above the prompt. What the message covers is kept and
// put back when it goes, so even where both rows are taken nothing of the screen is
// lost. The prompt is then printed again at its own place and a new line is read.
// The message goes once an answer is accepted, so the screen ends as if the first
// answer had been right.
template <class Accept>
void ask(std::string_view prompt, bool masked, Accept accept) {
  State& s = state();
  static const std::string kAgain = "もう一度入力してください";
  const int width = int(kAgain.size());
  Place start{s.screen.col(), s.screen.row()};
  Place message{-1, -1};
  CoveredCells covered;
  for (;;) {
    s.screen.setCursor(start.col, start.row);
    logPrint("print", prompt);
    int scrolls = printQuiet(prompt, false);
    start.row -= scrolls;
    message.row -= scrolls;
    covered.moveUp(scrolls);
    LineEditor reader(masked);
    reader.tracked = {&start, &message};
    std::string raw = reader.read();
    // The echo may have scrolled the screen, and the message's place with it.
    if (message.col >= 0) covered.moveUp(covered.row() - message.row);
    if (accept(raw)) {
      if (message.col >= 0) covered.restore();
      return;
    }
    int answerRow = reader.endRow;
    reader.clearEcho();
    if (message.col >= 0) covered.restore();
    const int col = std::min(start.col, kCols - width);
    const int below = answerRow < kRows - 1 ? answerRow + 1 : -1;
    const int above = start.row > 0 ? start.row - 1 : -1;
    int row = below >= 0 ? below : std::max(0, above);
    if (!CoveredCells(col, row, width).empty() && above >= 0 && above != row &&
        CoveredCells(col, above, width).empty()) {
      row = above;
    }
    message = Place{col, row};
    covered = CoveredCells(col, row, width);
    s.screen.setCursor(message.col, message.row);
    print(kAgain);
  }
}

}  // namespace
}  // namespace detail

std::string inputRaw(std::string_view prompt, bool masked) {
  print(prompt);
  detail::LineEditor reader(masked);
  return reader.read();
}

std::string inputText(std::string_view prompt, bool masked) {
  std::string result;
  detail::ask(prompt, masked,
              [&](const std::string& raw) { return detail::readText(raw, result); });
  return result;
}

std::string inputNumberText(std::string_view prompt, bool masked) {
  std::string result;
  detail::ask(prompt, masked, [&](const std::string& typed) {
    return detail::readText(sjis::halfWidthNumber(typed), result);
  });
  return result;
}

double inputNumber(std::string_view prompt, bool masked) {
  double result = 0;
  detail::ask(prompt, masked, [&](const std::string& typed) {
    const std::string raw = sjis::halfWidthNumber(typed);
    std::string text;
    if (raw.find_first_of(",:") != std::string::npos && !detail::readText(raw, text)) return false;
    size_t i = raw.find_first_not_of(' ');
    if (i == std::string::npos) {
      result = 0;
      return true;
    }
    return detail::readNumber(raw, result);
  });
  return result;
}

}  // namespace con
