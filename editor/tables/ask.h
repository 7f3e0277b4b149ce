// The question machinery every table editor shares: typed numbers with a range that
// are asked again until the answer lies inside it, single-key answers, the yes/no
// key, names cut at a character boundary, and digit fields of a record element named
// once in a table so that the question, the drawing and the storage read one entry.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "editor/state.h"

namespace editor {

// How a typed answer becomes a number.
enum class Reading {
  Down,     // the leading number, fraction dropped downwards (2.7 -> 2, -2.5 -> -3)
  Nearest,  // the leading number taken to the nearest whole number, halves to even
};

// The whole number a typed answer stands for: 0 when it begins with no number. Empty
// for a number no table could hold (such an answer is out of every range).
std::optional<double> answerValue(std::string_view text, Reading reading = Reading::Down);

// One typed question: `before` draws what stands around it (the hint, the list it
// asks about) and runs again before every asking; the answer is read at (col, row)
// after `prompt`. Asked until the value lies in lo..hi or `accept` (when given) says
// yes; nothing outside that range comes back.
struct NumberQuestion {
  int col = 11, row = 21;
  std::string_view prompt;
  double lo = 0, hi = 0;
  Reading reading = Reading::Down;
  // Every member has an initializer: a question names only the members it sets.
  std::function<void()> before{};
  std::function<bool(double)> accept{};   // an extra test inside lo..hi
  std::function<bool(std::string_view)> takeText{};  // an answer taken as text (letters)
};
double ask(const NumberQuestion& q);
// The same question, but an answer that `takeText` takes leaves with that text.
struct AskResult {
  double value = 0;
  std::string text;   // the raw answer
  bool tookText = false;
};
AskResult askWithText(const NumberQuestion& q);

// A typed line at (col, row) after the prompt, as the console reads it.
std::string askLine(int col, int row, std::string_view prompt);
// The same for an answer read as a number (or as a word the question also takes): the
// console's number form of the line, where a character of a number or a blank means
// the same in either width.
std::string askNumberLine(int col, int row, std::string_view prompt);

// Waits for a key whose digit value (any key that is not a digit counts as 0) lies in
// lo..hi; every other key is ignored.
int askKey(int lo, int hi);
// As askKey, with an extra test of the value.
int askKey(int lo, int hi, const std::function<bool(int)>& accept);

// The yes/no key: "Y", "y" and the kana of the Y key give 'Y'; "N", "n" and the kana of
// the N key 'N'; every other key is ignored.
char waitYesNo();
// True only for "Y" or "y"; any other key is a no (the table operations' question).
bool keyIsYes();

// A name answer cut to at most `bytes` bytes, never inside a double-byte character.
std::string cutName(std::string_view answer, int bytes);
// The same, filled up with blanks to exactly `bytes` bytes.
std::string paddedName(std::string_view answer, int bytes);

// Blanks `n` cells from (col, row).
void blank(int col, int row, int n);
// Blanks rows from..to, 79 cells from column 0 (the last cell of the screen stays).
void blankRows(int from, int to);
// A question's `before`: blanks rows 22 and 23, then shows a hint text at (col, row)
// in `colour` (the rules pages' range hints).
std::function<void()> hintAt(int col, int row, std::string text, int colour);

// True when the answer is exactly one of the four capital letters (the page turns and
// the record editors' moves compare byte for byte).
bool isOneOf(std::string_view answer, std::string_view letters);

// The printed form of a whole number: sign position, digits, one trailing blank.
std::string num(double v);

// ---- digit fields of a record element ----------------------------------------------------

// Digits of one element: `width` digits from `place` (0 units). Width 0 names every
// digit from `place` upwards (the fields a rule reads without MOD).
struct Digits {
  int place = 0;
  int width = 1;
};
long readDigits(double v, Digits d);
void writeDigits(float& v, Digits d, long x);

}  // namespace editor
