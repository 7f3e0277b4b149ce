/*
 * Turns doubles into bounded integers, numbers into BASIC-style text and typed text back into
 * numbers, and cuts double-byte text to bytes, characters or screen cells. The conversions differ
 * in how they treat a value out of range: whole and whole64 clamp it, while toInt32, MOD and VAL
 * throw through raise. The text forms build on one another: numberText hands small whole values to
 * integerText, fileNumberText falls back on both, numberField starts from numberText, and fieldCut
 * pads what cutText leaves. No function keeps state between calls.
 */
#include "scenario/basic.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "console/files.h"
#include "console/sjis.h"

namespace scenario {

namespace {

[[noreturn]] void raise(int number) { throw con::FileError{number, {}}; }

}  // namespace

double INT(double x) { return std::floor(x); }

std::optional<int32_t> roundHalfEven(double x) {
  if (!std::isfinite(x)) return std::nullopt;
  double f = std::floor(x);
  double d = x - f;
  // An exact half looks at whether the floor is even: 2.5 has floor 2 and stays 2, 3.5 has floor 3
  // and goes to 4, -2.5 has floor -3 and goes to -2.
  double r = d > 0.5 ? f + 1 : d < 0.5 ? f : (std::fmod(f, 2.0) == 0 ? f : f + 1);
  // The range is tested after rounding: 2147483647.4 still fits, 2147483647.5 rounds up to
  // 2147483648 and is refused.
  if (r < -2147483648.0 || r > 2147483647.0) return std::nullopt;
  return static_cast<int32_t>(r);
}

int32_t toInt32(double x) {
  auto r = roundHalfEven(x);
  if (!r) raise(kErrOverflow);
  return *r;
}

int32_t whole(double x) {
  if (std::isnan(x)) return 0;
  const double f = std::floor(x);
  // The ends are handled before the cast, because casting a double outside the integer's range is
  // undefined in C++.
  if (f <= -2147483648.0) return INT32_MIN;
  if (f >= 2147483647.0) return INT32_MAX;
  return static_cast<int32_t>(f);
}

int64_t whole64(double x) {
  if (std::isnan(x)) return 0;
  const double f = std::floor(x);
  // 2^63 itself is already out of range; -2^63 is the smallest value in it.
  if (f < -9223372036854775808.0) return INT64_MIN;
  if (f >= 9223372036854775808.0) return INT64_MAX;
  return static_cast<int64_t>(f);
}

int32_t MOD(double x, double m) {
  // Both operands are rounded before dividing, so MOD(7.5, 4) is 8 MOD 4 = 0.
  int64_t a = toInt32(x), b = toInt32(m);
  if (b == 0) raise(kErrDivByZero);
  return static_cast<int32_t>(a % b);
}

double VAL(std::string_view typed) {
  // The folded text needs a name of its own: text and s are views into it and must not outlive it.
  const std::string folded = con::sjis::halfWidthNumber(typed);
  const std::string_view text = folded;
  size_t p = 0;
  while (p < text.size() && text[p] == ' ') ++p;
  size_t end = text.find(' ', p);
  std::string_view s = text.substr(p, end == std::string_view::npos ? text.npos : end - p);
  auto isDigit = [&](size_t i) { return i < s.size() && s[i] >= '0' && s[i] <= '9'; };

  if (!s.empty() && s[0] == '&') {
    if (s.size() < 2) return 0;
    int radix = (s[1] == 'H' || s[1] == 'h') ? 16 : (s[1] == 'O' || s[1] == 'o') ? 8 : 0;
    if (!radix) return 0;
    uint64_t v = 0;
    for (size_t i = 2; i < s.size(); ++i) {
      char c = s[i];
      int d = c >= '0' && c <= '9' ? c - '0'
              : radix == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
              : radix == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                    : 99;
      // Both a digit too large for the radix and the 99 of any other character end the number:
      // "&O18" gives 1.
      if (d >= radix) break;
      v = v * uint64_t(radix) + uint64_t(d);
      // Tested after every digit, so v never exceeds 32 bits before the next multiplication and
      // the 64-bit product cannot wrap.
      if (v > 0xFFFFFFFFull) raise(kErrOverflow);
    }
    return double(v);
  }

  // Collect the longest leading part that reads as a number, in strtod's spelling.
  std::string n;
  size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) n += s[i++];
  size_t mantissaDigits = 0;
  while (isDigit(i)) n += s[i++], ++mantissaDigits;
  if (i < s.size() && s[i] == '.') {
    n += s[i++];
    while (isDigit(i)) n += s[i++], ++mantissaDigits;
  }
  // Counts digits, not characters, so a lone sign or point gives 0 while "5." and ".5" are
  // numbers.
  if (mantissaDigits == 0) return 0;
  if (i < s.size() && (s[i] == 'E' || s[i] == 'e' || s[i] == 'D' || s[i] == 'd')) {
    size_t j = i + 1;
    // The exponent is collected apart and joined only once a digit is found: "2E+" reads as 2. A D
    // is written as E because strtod does not know it: "1D3" becomes "1E3".
    std::string e = "E";
    if (j < s.size() && (s[j] == '+' || s[j] == '-')) e += s[j++];
    if (isDigit(j)) {
      while (isDigit(j)) e += s[j++];
      n += e;
    }
  }
  errno = 0;
  double v = std::strtod(n.c_str(), nullptr);
  // ERANGE is also set for values too small for a double; the size test lets those through as
  // nearly 0 and raises only for the large ones.
  if (!std::isfinite(v) || (errno == ERANGE && std::fabs(v) > 1.0)) raise(kErrOverflow);
  return v;
}

std::string integerText(int64_t v) {
  char buf[24];
  buf[0] = v < 0 ? '-' : ' ';
  // The magnitude is formed in unsigned arithmetic, since negating INT64_MIN as a signed value
  // would overflow.
  uint64_t m = v < 0 ? uint64_t(0) - uint64_t(v) : uint64_t(v);
  char* end = std::to_chars(buf + 1, buf + sizeof buf - 1, m).ptr;
  *end++ = ' ';
  return std::string(buf, size_t(end - buf));
}

std::string numberText(double v) {
  if (!std::isfinite(v) || v == 0) return " 0 ";
  std::string sign = v < 0 ? "-" : " ";
  double a = std::fabs(v);
  if (a < 999999.5 && a == std::floor(a)) return integerText(int64_t(v));

  // Six significant digits: d.ddddde+XX.
  char buf[64];
  // The fixed layout gives the positions read below: 1234.5 prints as "1.23450e+03", with the
  // first digit at 0, five more from 2 and the exponent from 8. Trimmed to "12345" with exponent
  // 3, it becomes " 1234.5 ".
  std::snprintf(buf, sizeof buf, "%.5e", a);
  std::string digits;
  digits += buf[0];
  digits.append(buf + 2, 5);
  int exp = std::atoi(buf + 8);
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  std::string body;
  if (exp >= 6 || exp < -3) {
    body = digits.substr(0, 1);
    if (digits.size() > 1) body += "." + digits.substr(1);
    char e[16];
    std::snprintf(e, sizeof e, "E%c%02d", exp < 0 ? '-' : '+', exp < 0 ? -exp : exp);
    body += e;
  } else if (exp >= 0) {
    std::string whole = digits.substr(0, std::min<size_t>(digits.size(), size_t(exp) + 1));
    // Puts back zeros trimmed from the whole part: 99999.96 rounds to 1.00000e+05, is trimmed to
    // "1" and has to be filled up to "100000".
    whole.append(size_t(exp) + 1 - whole.size(), '0');
    body = whole;
    if (digits.size() > size_t(exp) + 1) body += "." + digits.substr(size_t(exp) + 1);
  } else {
    // An exponent of -1 needs no zero after the point, -2 needs one: .05 has the digit "5" and
    // gives " .05 ".
    body = "." + std::string(size_t(-exp - 1), '0') + digits;
  }
  return sign + body + " ";
}

std::string fileNumberText(double x) {
  return fileNumberText(x, [x](double back) { return back == x; });
}

std::string fileNumberText(double x, const std::function<bool(double)>& readsBack) {
  if (!std::isfinite(x)) return numberText(x);
  constexpr double kExactWholes = 16777216.0;  // 2^24
  if (x == std::floor(x) && std::fabs(x) <= kExactWholes) return integerText(int64_t(x));

  const char sign = x < 0 ? '-' : ' ';
  char buf[64];
  for (int digits = 1;; ++digits) {
    std::snprintf(buf, sizeof buf, "%.*E", digits - 1, std::fabs(x));
    // Tries one digit more each time until the text reads back: 1.5E+10 fails with one digit and
    // holds with two. The digits are made from the size alone, so the sign is put back before the
    // test. Seventeen digits identify any double, and stopping there ends the loop even if
    // readsBack never agrees.
    if (digits == 17 || readsBack(sign == '-' ? -std::strtod(buf, nullptr) : std::strtod(buf, nullptr)))
      break;
  }
  // d.dddE+XX: the mantissa without trailing zeros (nor a point without digits).
  std::string text(buf);
  const size_t e = text.find('E');
  std::string mantissa = text.substr(0, e);
  if (mantissa.find('.') != std::string::npos) {
    while (mantissa.back() == '0') mantissa.pop_back();
    if (mantissa.back() == '.') mantissa.pop_back();
  }
  return sign + mantissa + text.substr(e) + " ";
}

std::string fieldText(double v, int width) {
  double r = std::isfinite(v) ? std::round(v) : 0;
  std::string s;
  // Below 1e18 the value fits a 64-bit integer; larger ones are printed straight from the double.
  if (std::fabs(r) < 1e18) {
    s = std::to_string(int64_t(r));
  } else {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.0f", r);
    s = buf;
  }
  if (width < 0) width = 0;
  if (s.size() > size_t(width)) {
    // The nearest value that fits: all nines, after the minus of a negative value.
    const bool negative = r < 0 && width > 0;
    return (negative ? "-" : "") + std::string(size_t(width - (negative ? 1 : 0)), '9');
  }
  return std::string(size_t(width) - s.size(), ' ') + s;
}

std::string numberField(double v, int width) {
  if (width < 1) return {};
  std::string t = numberText(v);
  if (t.size() <= size_t(width)) return t;
  // Gives up the trailing blank first, so " 1234 " fits a field of five as " 1234".
  if (t.size() - 1 <= size_t(width)) return t.substr(0, t.size() - 1);
  const double r = std::isfinite(v) ? std::round(v) : 0;
  const std::string sign = r < 0 ? "-" : " ";
  if (std::fabs(r) < 1e18) {
    const std::string digits = sign + std::to_string(std::llabs(static_cast<long long>(r)));
    // Reached by fractions and exponent forms that are too wide: 12.345 in four cells becomes " 12
    // ", and 1234567 in nine becomes " 1234567 ".
    if (digits.size() < size_t(width)) return digits + " ";
    if (digits.size() == size_t(width)) return digits;
  }
  if (width == 1) return fieldText(r, 1);  // no room for a sign position
  return sign + std::string(size_t(width - 1), '9');
}

std::string LEFT(std::string_view text, long n) {
  if (n <= 0) return {};
  return std::string(text.substr(0, size_t(n)));
}

std::string cutText(std::string_view text, long n) {
  const size_t limit = n > 0 ? size_t(n) : 0;
  size_t end = 0;
  while (end < text.size()) {
    // Goes by the lead byte alone. A lead byte that ends the text still counts as two, so end can
    // pass the text's size, which the min in the return takes back.
    const size_t width = con::sjis::isLead(static_cast<uint8_t>(text[end])) ? 2 : 1;
    if (end + width > limit) break;
    end += width;
  }
  return std::string(text.substr(0, std::min(end, text.size())));
}

std::string firstCharacters(std::string_view text, long n) {
  size_t end = 0;
  for (long count = 0; count < n && end < text.size(); ++count) {
    // A lead byte without a valid second byte counts as one character of one byte, so the step
    // never runs past the end.
    const bool pair = con::sjis::isLead(static_cast<uint8_t>(text[end])) && end + 1 < text.size() &&
                      con::sjis::isTrail(static_cast<uint8_t>(text[end + 1]));
    end += pair ? 2 : 1;
  }
  return std::string(text.substr(0, end));
}

std::string fieldCut(std::string_view text, long n) {
  std::string out = cutText(text, n);
  // The cut falls short by at most one byte, so one blank is enough: two double-byte characters
  // cut to 3 keep the first and gain a blank.
  if (n > 0 && text.size() >= size_t(n) && out.size() < size_t(n)) out += ' ';
  return out;
}

}  // namespace scenario
