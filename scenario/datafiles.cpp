#include "scenario/datafiles.h"

#include <algorithm>
#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <type_traits>
#include <utility>

#include "console/console.h"
#include "console/content_hash.h"
#include "console/files.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/digits.h"
#include "scenario/masking.h"

namespace scenario {

namespace mk = masking;

namespace {

// ---- layout positions ------------------------------------------------------------------

constexpr int kDefinitionTexts = 613;
constexpr int kDefinitionNumbers = kDefinitionLines - kDefinitionTexts;  // 5933
constexpr int kDefinitionKeyAt = 388;       // among the numbers: S(0), line 1002
constexpr int kDefinitionIdentityAt = 1083; // line 1697, then the two PIN halves
constexpr int kRosterNames = 20;
constexpr int kRosterNumbers = kRosterLines - kRosterNames;  // 2263
constexpr int kRosterKeyAt = 920;           // line 941
constexpr int kFloorKeyAt = 400;            // line 401

// Work values that the files hold besides the tables.
struct DefinitionExtras {
  double identity = 0;
  double a[kClasses]{};
  double b[kClasses]{};
};
// The definition's numbers that the tables hold only in another form.
DefinitionExtras definitionExtras(const Tables& t) {
  DefinitionExtras x;
  x.identity = t.RD[kRDIdentity];
  for (int c = 0; c < kClasses; ++c) {
    GrowthParts g = growthParts(t.ZL[c]);
    x.a[c] = double(g.a);
    x.b[c] = double(g.b);
  }
  return x;
}
struct RosterExtras {
  double identity = 0;
  double checksum = 0;
};
struct FloorExtras {
  double identity = 0;
  double floor = 0;
  double code[5][kFloorMessageBytes + 1]{};  // positions 1-28
};

// Every number of a file in file order: f(item, i, j, k, value) with item null for the
// plain key. T is Tables or const Tables, X the extras (const when writing).

template <class T, class X, class F>
void eachDefinitionNumber(T& t, X& x, F&& f) {
  for (int c = 0; c < kClasses; ++c) {
    for (int j = 0; j < kClassFields; ++j) f(&mk::kL, c, j, 0, t.L[c][j]);
    f(&mk::kGrowthA, 0, 0, 0, x.a[c]);
    f(&mk::kGrowthB, 0, 0, 0, x.b[c]);
  }
  for (int r = 0; r < kRaces; ++r)
    for (int j = 0; j < kRaceFields; ++j) f(&mk::kG, r, j, 0, t.G[r][j]);
  f(nullptr, 0, 0, 0, t.S[kSKey]);
  for (int j = 1; j < kSettings; ++j) f(&mk::kS, j, 0, 0, t.S[j]);
  auto grid = [&](const mk::Item& it, auto& g) {
    for (int i = 0; i < int(g.size()); ++i)
      for (int j = 0; j < int(g[i].size()); ++j) f(&it, i, j, 0, g[i][j]);
  };
  grid(mk::kE, t.E);
  grid(mk::kT, t.T);
  grid(mk::kW, t.W);
  f(&mk::kIdentity, 0, 0, 0, x.identity);
  f(&mk::kPinHalf, 1, 0, 0, t.RD[kRDPinFirst]);
  f(&mk::kPinHalf, 2, 0, 0, t.RD[kRDPinSecond]);
  grid(mk::kQ, t.Q);
  grid(mk::kTL, t.TL);
  grid(mk::kI, t.I);
  grid(mk::kM, t.M);
  for (int i = 0; i < kItems; ++i) f(&mk::kBO, i, 0, 0, t.BO[i]);
}

template <class T, class X, class F>
void eachRosterNumber(T& t, X& x, F&& f) {
  for (int c = 0; c < kRoster; ++c)
    for (int j = 0; j < kCharFields; ++j) f(&mk::kC, c, j, 0, t.C[c][j]);
  for (int c = 0; c < kRoster; ++c)
    for (int j = 0; j < kCounters; ++j) f(&mk::kZC, c, j, 0, t.ZC[c][j]);
  double key = 0;
  f(nullptr, 0, 0, 0, key);
  f(&mk::kRosterIdentity, 0, 0, 0, x.identity);
  f(&mk::kRosterChecksum, 0, 0, 0, x.checksum);
  for (int i = 0; i < kMapSize; ++i)
    for (int j = 0; j < kMapSize; ++j)
      for (int k = 0; k < 3; ++k) f(&mk::kD, i, j, k, t.D[i][j][k]);
  for (int i = 0; i < kPartyRecord; ++i) f(&mk::kP, i, 0, 0, t.P[i]);
  for (int i = 0; i < kItems; ++i) f(&mk::kB, i, 0, 0, t.B[i]);
}

template <class T, class X, class F>
void eachFloorNumber(T& t, X& x, F&& f) {
  auto plane = [&](int p, bool xUp, bool yUp) {
    for (int a = 0; a < kMapSize; ++a)
      for (int b = 0; b < kMapSize; ++b) {
        int px = xUp ? a : kMapSize - 1 - a, py = yUp ? b : kMapSize - 1 - b;
        f(&mk::kPlane[p], px, py, 0, t.F[px][py][p]);
      }
  };
  plane(1, false, true);
  double key = 0;
  f(nullptr, 0, 0, 0, key);
  f(&mk::kFloorIdentity, 0, 0, 0, x.identity);
  f(&mk::kFloorNumber, 0, 0, 0, x.floor);
  plane(2, false, false);
  for (int m = 0; m < 5; ++m)
    for (int k = 1; k <= kFloorMessageBytes; ++k) f(&mk::kMessageCode, m, k, 0, x.code[m][k]);
  plane(3, true, false);
  for (int i = 0; i < 4; ++i) f(&mk::kFS, i, 0, 0, t.FS[i]);
  plane(0, true, true);
}

template <class T, class F>
void eachDefinitionText(T& t, F&& f) {
  for (auto& s : t.SN) f(s);
  for (int s = 1; s < kSpells; ++s) f(t.WX[s]);
  for (auto& s : t.GX) f(s);
  for (auto& s : t.LX) f(s);
  for (auto& s : t.TX) f(s);
  for (auto& row : t.IX) f(row[0]), f(row[1]);
  for (auto& row : t.MX) f(row[0]), f(row[1]);
}

// ---- the line forms ------------------------------------------------------------------------

// A text never holds a line end or the end byte (no editor stores one): written as a
// blank, so every later line keeps its place.
std::string textLine(std::string s) {
  for (char& c : s)
    if (c == '\r' || c == '\n' || c == 0x1A) c = ' ';
  return s;
}

// Blanks, a number in the plain or the exponent form, blanks. Nothing else.
bool parseRealLine(std::string_view line, double& out) {
  size_t i = 0, n = line.size();
  auto digits = [&] {
    size_t from = i;
    while (i < n && line[i] >= '0' && line[i] <= '9') ++i;
    return i - from;
  };
  while (i < n && line[i] == ' ') ++i;
  // One sign at most: "+" (dropped, from_chars takes none) or "-".
  bool plus = i < n && line[i] == '+';
  if (plus) ++i;
  size_t from = i;
  if (!plus && i < n && line[i] == '-') ++i;
  size_t mantissa = digits();
  if (i < n && line[i] == '.') ++i, mantissa += digits();
  if (mantissa == 0) return false;
  bool dExponent = false;
  if (i < n && (line[i] == 'E' || line[i] == 'e' || line[i] == 'D' || line[i] == 'd')) {
    dExponent = line[i] == 'D' || line[i] == 'd';
    ++i;
    if (i < n && (line[i] == '-' || line[i] == '+')) ++i;
    if (digits() == 0) return false;
  }
  size_t to = i;
  while (i < n && line[i] == ' ') ++i;
  if (i != n) return false;
  double v = 0;
  if (dExponent) {
    std::string s(line.substr(from, to - from));
    for (char& c : s)
      if (c == 'D' || c == 'd') c = 'E';
    v = std::strtod(s.c_str(), nullptr);
  } else if (std::from_chars(line.data() + from, line.data() + to, v).ec != std::errc()) {
    return false;
  }
  if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
  out = v;
  return true;
}

}  // namespace

bool readNumberLine(std::string_view line, double& out) {
  // Nearly every line of the files is a whole number of a few digits: read as one, it
  // is the very value the general form gives (a whole number of up to 18 digits reads
  // to the double nearest to it either way, -0 included), at a fraction of the cost.
  // Anything else (a point, an exponent, more digits) takes the general road.
  const char* p = line.data();
  const char* const e = p + line.size();
  auto isDigit = [](char c) { return unsigned(c - '0') < 10u; };
  while (p < e && *p == ' ') ++p;
  bool negative = false;
  if (p < e && (*p == '-' || *p == '+')) negative = *p++ == '-';
  const char* const from = p;
  const char* const most = e - from > 18 ? from + 18 : e;
  uint64_t v = 0;
  while (p < most && isDigit(*p)) v = v * 10 + unsigned(*p++ - '0');
  const bool whole = p > from && !(p < e && isDigit(*p));
  while (p < e && *p == ' ') ++p;
  if (!whole || p != e) return parseRealLine(line, out);
  out = negative ? -double(v) : double(v);
  return true;
}

namespace {

// The lines of a file as the line reader gives them (con::LineReader: the first 0x1A
// ends the data, CR LF or LF line ends): the first `texts` into `textLines`, then the
// numbers of the next `numbers` lines into `out`, read one line at a time as views of
// the bytes. False when the file has fewer lines or one of those is no number line.
bool readLines(std::span<const unsigned char> bytes, size_t texts, size_t numbers,
               std::vector<std::string_view>& textLines, std::vector<double>& out) {
  const char* data = reinterpret_cast<const char*>(bytes.data());
  size_t size = bytes.size();
  // An empty file has no lines, and its bytes may be no memory at all: nothing is
  // searched then.
  if (size > 0)
    if (const void* end = std::memchr(data, 0x1A, size)) size = size_t(static_cast<const char*>(end) - data);
  size_t pos = 0;
  auto next = [&](std::string_view& line) {
    if (pos >= size) return false;
    const void* lf = std::memchr(data + pos, '\n', size - pos);
    size_t end = lf ? size_t(static_cast<const char*>(lf) - data) : size;
    const size_t after = end < size ? end + 1 : end;
    // A CR belongs to the line end when it stands right before the LF (or before the
    // end of the data, the first half of a line end that was cut off).
    if (end > pos && data[end - 1] == '\r') --end;
    line = std::string_view(data + pos, end - pos);
    pos = after;
    return true;
  };
  textLines.resize(texts);
  for (std::string_view& line : textLines)
    if (!next(line)) return false;
  out.assign(numbers, 0);
  std::string_view line;
  for (double& v : out)
    if (!next(line) || !readNumberLine(line, v)) return false;
  return true;
}

bool validKey(double k) { return k >= mk::kMinKey && k <= mk::kMaxKey && k == std::floor(k); }

std::vector<unsigned char> finish(con::LineWriter& w) {
  std::vector<unsigned char> bytes = w.bytes();
  bytes.push_back(0x1A);
  return bytes;
}

// Writes one number line per value: value + offset, the key plain.
struct Emit {
  con::LineWriter& w;
  int64_t key;
  template <class V>
  void operator()(const mk::Item* it, int i, int j, int k, const V& v) const {
    if (!it) {
      w.line(integerText(key));
      return;
    }
    int64_t off = mk::offset(*it, key, i, j, k);
    if constexpr (std::is_same_v<V, int32_t>) {
      w.line(integerText(int64_t(v) + off));
    } else {
      // Enough digits that the reader (Take) gets the very value back.
      w.line(fileNumberText(double(v) + double(off), [&](double back) {
        const double plain = back - double(off);
        return std::fabs(back) <= FLT_MAX && std::fabs(plain) <= FLT_MAX && static_cast<V>(plain) == v;
      }));
    }
  }
};

// Takes the stored numbers back, offset off, into their places; skips the key.
struct Take {
  const std::vector<double>& stored;
  int64_t key;
  size_t n = 0;
  bool fits = true;
  template <class V>
  void operator()(const mk::Item* it, int i, int j, int k, V& v) {
    double s = stored[n++];
    if (!it) return;
    double plain = s - double(mk::offset(*it, key, i, j, k));
    if constexpr (std::is_same_v<V, int32_t>) {
      auto r = roundHalfEven(plain);
      fits = fits && r.has_value();
      v = r.value_or(0);
    } else {
      v = static_cast<V>(plain);
    }
  }
};

// ---- whole numbers and residues ------------------------------------------------------------

// Stored values are whole numbers, reduced as 4-byte integers (scenario::whole).
int64_t residue(double v, int m) { return whole(v) % m; }
int64_t floorMod(int64_t v, int64_t m) {
  int64_t r = v % m;
  return r < 0 ? r + m : r;
}
bool fitsInt32(double v) { return v >= -2147483648.0 && v <= 2147483647.0; }

bool unmaskAll(Tables& t, const MainFiles& f, DefinitionExtras& dx, RosterExtras& rx) {
  Take d{f.definitionNumbers, f.definitionKey};
  eachDefinitionNumber(t, dx, d);
  Take r{f.rosterNumbers, f.rosterKey};
  eachRosterNumber(t, rx, r);
  return d.fits && r.fits;
}

bool sizesRight(const MainFiles& f) {
  return f.definitionNumbers.size() == size_t(kDefinitionNumbers) &&
         f.rosterNumbers.size() == size_t(kRosterNumbers) && validKey(f.definitionKey) &&
         validKey(f.rosterKey);
}

// ---- ranges of the values used as indexes or counts ---------------------------------------

bool in(double v, double lo, double hi) { return v >= lo && v <= hi; }
double above(double v, int place) { return std::floor(v / std::pow(10.0, place)); }  // INT(v/10^p)

}  // namespace

// The first value of the two main files that a program would use as an index or a
// count out of its range; null when there is none. Digit fields are read only from
// values of zero or more.
const char* rangeProblem(const Tables& t) {
  if (!in(t.S[kSFloors], 1, kFloors)) return "S(28) floors";
  if (!in(t.S[kSMaxParty], 1, 8)) return "S(30) party size";
  const float slotCount = t.S[kSItemSlots];
  if (slotCount != 6 && slotCount != 8 && slotCount != 10) return "S(37) item slots";
  for (const auto& e : t.E) {
    if (!in(e[0], 0, 4)) return "E(f,0) monster groups";
    for (int j = 1; j <= 6; ++j)
      if (!in(e[j], 0, kMonsters - 1)) return "E(f,j) monster";
  }
  for (const auto& m : t.M) {
    if (!in(above(m[1], 3), 0, 14)) return "M(m,1) monster type";
    if (m[14] < 0 || !in(field(m[14], 2, 2), 0, kRanks - 1)) return "M(m,14) treasure rank";
    if (m[15] < 0 || !in(field(m[15], 2, 2), 0, kRanks - 1)) return "M(m,15) treasure rank";
    if (!in(above(m[17], 2), 0, kMonsters - 1)) return "M(m,17) companion";
  }
  for (const auto& it : t.I) {
    if (it[0] < 0) return "I(i,0) kind";  // the kind is a digit of a value of zero or more
    if (it[7] < 0 || !in(digit(it[7], 0), 0, 7)) return "I(i,7) ability";
    if (it[11] < 0 || !in(pair(it[11], 0), 0, kSpells - 1)) return "I(i,11) spell";
    if (it[12] < 0 || !in(pair(it[12], 0), 0, 38)) return "I(i,12) miracle";
    if (!in(above(it[13], 2), 0, kItems - 1)) return "I(i,13) successor";
  }
  for (int r = 15; r < kRanks; ++r) {
    double lowest = above(t.Q[r][8], 2), range = t.Q[r][7] < 0 ? -1 : pair(t.Q[r][7], 0);
    if (!in(lowest, 0, kItems - 1) || range < 0 || lowest + range - 1 > kItems - 1)
      return "Q(r,7..8) chest items";
  }
  int slots = int(t.S[kSItemSlots]);
  for (const auto& c : t.C) {
    if (c[kCType] < 0 || !in(digit(c[kCType], 2), 0, 3)) return "C(c,1) alignment";
    if (c[kCStatus] != kStatusEmpty) {
      if (!in(pair(c[kCType], 0), 0, kClasses - 1)) return "C(c,1) class";
      if (!in(digit(c[kCType], 3), 0, kRaces - 1)) return "C(c,1) race";
      if (!in(above(c[kCType], 4), 0, 1)) return "C(c,1) sex";
    }
    for (int j = 0; j < slots; ++j)
      if (c[kCItems + j] < 0 || field(c[kCItems + j], 0, 3) > kItems - 1) return "C(c,14..) item";
  }
  const auto& p = t.P;
  if (!in(p[kPSize], 0, 8)) return "P(0) party size";
  for (int i = kPMembers; i <= int(p[kPSize]); ++i)
    if (!in(p[i], 1, kRoster)) return "P(i) member";
  for (int i : {kPPosition, kPPrevPosition})
    if (p[i] < 0 || !in(above(p[i], 2), 0, kFloors) || !in(pair(p[i], 0), 0, 3))
      return "P(9)/P(14) floor and facing";
  for (int i : {kPSquare, kPPrevSquare})
    if (p[i] < 0 || !in(above(p[i], 2), 0, kMapSize - 1) || !in(pair(p[i], 0), 0, kMapSize - 1))
      return "P(10)/P(15) square";
  return nullptr;
}

// The first square of the current floor whose code or parameters lie outside the
// square code table; null when there is none. Parameters are INT(value / 100) of the
// planes (square parameters are read only from values of zero or more). Only the
// parameters that play reads are checked: one that a code leaves unused or cleared
// may hold anything, and so may the arrival square of a way to the town (an up
// staircase of floor 1, a warp or a chute to floor 0), which nothing goes to.
const char* floorRangeProblem(const Tables& t, int floor) {
  auto coord = [](double v) { return in(v, 0, kMapSize - 1); };
  auto item = [](double v) { return in(v, 1, kItems - 1); };        // an item that must be one
  auto itemOrNone = [](double v) { return in(v, 0, kItems - 1); };  // 0: none
  auto monster = [](double v) { return in(v, 0, kMonsters - 1); };
  auto floorNo = [](double v) { return in(v, 0, kFloors); };
  auto facing = [](double v) { return in(v, 0, 14); };
  // A warp's floor, and its square unless it leads to the town.
  auto destination = [&](const double* p) { return floorNo(p[0]) && (p[0] == 0 || (coord(p[1]) && coord(p[2]))); };
  constexpr double kLastNumberedFile = 200;  // pictures and square message files
  constexpr double kLastPrice = 1000000;
  for (int x = 0; x < kMapSize; ++x)
    for (int y = 0; y < kMapSize; ++y) {
      const auto& sq = t.F[x][y];
      if (sq[kPlaneSquare] < 0) return "square value below 0";
      int code = pair(sq[kPlaneSquare], 0);
      if (code > kSquareMessageFile) return "square code";
      double p[4];
      for (int k = 0; k < 4; ++k) p[k] = sq[k] < 0 ? -1 : above(sq[k], 2);
      bool ok = true;
      switch (code) {
        case kSquareElevator: ok = in(p[0], 1, kFloors - 1) && in(p[1], p[0] + 1, kFloors); break;
        case kSquareAntiMagic: ok = in(p[0], 0, 1); break;
        case kSquareUpStairs: ok = floor == 1 || (coord(p[1]) && coord(p[2])); break;
        case kSquareDownStairs: ok = coord(p[1]) && coord(p[2]); break;
        case kSquareWarp: case kSquareChute: ok = destination(p); break;
        case kSquareWarpWithout: case kSquareWarpWith: ok = destination(p) && item(p[3]); break;
        case kSquareMonster: case kSquareHiddenMonster: case kSquareReturningMonster: case kSquareOnceMonster:
          ok = monster(p[0]) && itemOrNone(p[1]) && itemOrNone(p[2]) && itemOrNone(p[3]);
          break;
        case kSquareMonsterWithout: case kSquareMonsterWith:
          ok = monster(p[0]) && itemOrNone(p[1]) && item(p[3]);
          break;
        case kSquareSearch: ok = item(p[0]); break;
        case kSquareShop: {
          const double price = p[1] * 10000 + p[2] * 100 + p[3];
          ok = item(p[0]) && p[2] >= 0 && p[3] >= 0 && in(price, 1, kLastPrice);
          break;
        }
        case kSquareAltar: ok = item(p[1]) && item(p[2]); break;
        case kSquareFountain: {
          const double effect = p[0];
          const bool fixed = p[2] == 1;
          if (in(effect, 1, 8) || effect == 10) {
            ok = in(p[1], 1, 10) && in(p[2], 1, 3);  // amount, direction
          } else if (effect == 9 || effect == 11 || effect == 14) {
            const double last = effect == 9 ? kClasses - 1 : effect == 11 ? 3 : 6;
            ok = in(p[2], 1, 2) && (!fixed || in(p[3], effect == 9 ? 0 : 1, last));
          } else {
            ok = effect == 12 || effect == 13;
          }
          break;
        }
        case kSquareMessage: ok = in(p[0], 1, 5) && facing(p[1]); break;
        case kSquarePicture: case kSquareMessageFile:
          ok = in(p[0], 1, kLastNumberedFile) && facing(p[1]);
          break;
        case kSquareRiddle:
          ok = in(digit(sq[0], 2), 1, 5) && coord(above(sq[0], 3)) && sq[1] >= 0 &&
               in(digit(sq[1], 2), 1, 5) && coord(above(sq[1], 3)) && coord(p[2]) && coord(p[3]);
          break;
        default: break;
      }
      if (!ok) return "square parameter";
    }
  return nullptr;
}

const char* checkName(Check c) {
  switch (c) {
    case Check::Ok: return "Ok";
    case Check::Malformed: return "Malformed";
    case Check::OutOfRange: return "OutOfRange";
    case Check::Identity: return "Identity";
    case Check::RosterChecksum: return "RosterChecksum";
    case Check::CharacterCheck: return "CharacterCheck";
    case Check::FloorIdentity: return "FloorIdentity";
    case Check::FloorNumber: return "FloorNumber";
    case Check::SquareValue: return "SquareValue";
  }
  return "?";
}

bool isScenarioLetter(std::string_view letter) {
  if (letter.size() != 1) return false;
  const char c = letter[0];
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string definitionFileName(std::string_view letter) { return std::string(letter) + "-S.DAT"; }
std::string rosterFileName(std::string_view letter) { return std::string(letter) + "-C.DAT"; }
std::string floorFileName(std::string_view letter, int floor) {
  if (floor <= 0) return {};
  char hex[16];
  std::snprintf(hex, sizeof hex, "%X", unsigned(floor));
  return std::string(letter) + "-" + hex + "F.DAT";
}

std::string commitRecordName(std::string_view letter) {
  return "." + std::string(letter) + "-SAVE.commit";
}

bool isScenarioFileName(std::string_view letter, const std::string& name) {
  if (!isScenarioLetter(letter)) return false;
  if (name == definitionFileName(letter) || name == rosterFileName(letter)) return true;
  for (int floor = 1; floor <= kFloors; ++floor)
    if (name == floorFileName(letter, floor)) return true;
  return false;
}

namespace {

// Far above the largest file the writers make (a definition file of texts of 255
// bytes would be under 2 MiB): a file beyond it is damaged, and a file that never ends
// is not read to its end.
constexpr size_t kMaxScenarioFileBytes = size_t(4) << 20;

// What a record's file of the scenario can hold at most, for the record's finish.
unsigned long long largestScenarioFile(const std::string&) { return kMaxScenarioFileBytes; }

}  // namespace

con::FileNameRule scenarioFileRule(std::string_view letter) {
  return [own = std::string(letter)](const std::string& name) { return isScenarioFileName(own, name); };
}

con::FileSet scenarioFileSet(std::string_view letter) {
  return con::FileSet(commitRecordName(letter), scenarioFileRule(letter), largestScenarioFile);
}

int32_t drawMaskingKey() {
  double k = INT(con::rnd() * 7000) + 3000;
  return static_cast<int32_t>(std::min<double>(std::max<double>(k, mk::kMinKey), mk::kMaxKey));
}

// ---- PIN halves and growth factors ----------------------------------------------------------

namespace {
int32_t reversed(int32_t four) {
  return (four % 10) * 1000 + (four / 10 % 10) * 100 + (four / 100 % 10) * 10 + four / 1000;
}
constexpr int32_t kMaxPin = 99999999;
}  // namespace

PinHalves pinHalves(int32_t pin) {
  if (pin < 0 || pin > kMaxPin) return {};
  return {reversed(pin / 10000), reversed(pin % 10000)};
}

bool pinMatches(PinHalves stored, int32_t typed) {
  return typed >= 0 && typed <= kMaxPin && pinHalves(typed) == stored;
}

std::optional<int32_t> pinOf(PinHalves stored) {
  if (stored.first < 0 || stored.first > 9999 || stored.second < 0 || stored.second > 9999) return std::nullopt;
  return reversed(stored.first) * 10000 + reversed(stored.second);
}

GrowthParts growthParts(double zl) {
  if (!std::isfinite(zl)) return {};
  double t = std::round(std::clamp(zl, -1e9, 1e9) * 1000000.0);
  int64_t n = static_cast<int64_t>(t);
  int64_t a = n >= 0 ? n / 1000 : -((-n + 999) / 1000);
  return {a, n - a * 1000};
}

double growthFactor(double a, double b) { return (a * 1000 + b) / 1000000.0; }

// ---- check values ------------------------------------------------------------------------

int32_t characterCheckValue(const Tables& t, int row) {
  int64_t s = 0;
  for (int f = 0; f < kCharFields; ++f)
    if (f != 9) s += residue(t.C[row][f], mk::kFieldModulus[f % 5]);
  for (int f = 0; f < kCounters; ++f) s += int64_t(t.ZC[row][f]) % mk::kCounterModulus[f];
  return static_cast<int32_t>(floorMod(s, 1000));
}

void setCharacterCheckValues(Tables& t) {
  for (int c = 0; c < kRoster; ++c) {
    int64_t n = whole(t.C[c][kCCheck]);
    int64_t high = n - floorMod(n, 1000);
    t.C[c][kCCheck] = static_cast<float>(high + characterCheckValue(t, c));
  }
}

int64_t rosterChecksum(const Tables& t) {
  int64_t s = 0;
  for (const auto& plane : t.D)
    for (const auto& row : plane)
      for (float v : row) s += residue(v, mk::kAutoMapModulus);
  for (int i = 1; i < kItems; ++i) s += residue(t.B[i], mk::kShopStockModulus);
  return s;
}

// ---- reading the main files -----------------------------------------------------------------

uint64_t contentHash(std::span<const unsigned char> bytes) {
  const uint64_t h = con::hashOn(con::kHashStart, bytes.data(), bytes.size());
  return h == 0 ? 1 : h;
}

Check parseDefinitionFile(std::span<const unsigned char> bytes, Tables& t, MainFiles& f) {
  std::vector<std::string_view> lines;
  std::vector<double> numbers;
  if (!readLines(bytes, kDefinitionTexts, kDefinitionNumbers, lines, numbers) ||
      !validKey(numbers[kDefinitionKeyAt]))
    return Check::Malformed;
  size_t n = 0;
  eachDefinitionText(t, [&](std::string& s) { s.assign(lines[n++]); });
  f.definitionKey = static_cast<int32_t>(numbers[kDefinitionKeyAt]);
  f.definitionNumbers = std::move(numbers);
  f.definitionHash = contentHash(bytes);
  t.S[kSKey] = float(f.definitionKey);
  return Check::Ok;
}

Check parseRosterFile(std::span<const unsigned char> bytes, Tables& t, MainFiles& f) {
  std::vector<std::string_view> lines;
  std::vector<double> numbers;
  if (!readLines(bytes, kRosterNames, kRosterNumbers, lines, numbers) || !validKey(numbers[kRosterKeyAt]))
    return Check::Malformed;
  for (int c = 0; c < kRoster; ++c) t.CX[c].assign(lines[size_t(c)]);
  f.rosterKey = static_cast<int32_t>(numbers[kRosterKeyAt]);
  f.rosterNumbers = std::move(numbers);
  f.rosterHash = contentHash(bytes);
  return Check::Ok;
}

namespace {

// The bytes of a scenario file the program loads to work on (a link it is read through
// is one its saves follow); empty when it is larger than any scenario file.
std::optional<std::vector<unsigned char>> scenarioFileBytes(const std::string& name) {
  try {
    return con::readFile(name, kMaxScenarioFileBytes, con::ReadFor::Loading);
  } catch (const con::FileError& e) {
    if (e.number != con::kErrTooLarge) throw;
    return std::nullopt;
  }
}

// What saves of the scenario's files left behind when they were killed (under the
// scenario's save lock when it could be taken, so whatever process number they carry).
void removeSaveLeftovers(const std::string& letter) {
  std::vector<std::string> names = {commitRecordName(letter), definitionFileName(letter), rosterFileName(letter)};
  for (int floor = 1; floor <= kFloors; ++floor) names.push_back(floorFileName(letter, floor));
  con::removeLeftovers(names);
}

}  // namespace

Check readDefinitionFile(Tables& t, MainFiles& f) {
  f.rosterAhead = {};
  std::optional<std::vector<unsigned char>> bytes;
  if (!isScenarioLetter(t.DA1)) {
    bytes = scenarioFileBytes(definitionFileName(t.DA1));
    return bytes ? parseDefinitionFile(*bytes, t, f) : Check::Malformed;
  }
  const std::string record = commitRecordName(t.DA1);
  {
    // A name with no scenario behind it leaves no lock file behind either.
    std::optional<con::SaveLock> lock;
    try {
      if (con::fileExists(definitionFileName(t.DA1)) || con::fileExists(record))
        lock.emplace(record, true, scenarioFileRule(t.DA1));
    } catch (con::FileError& e) {
      // The names cannot be looked at: nothing read is damaged, and a save stopped
      // half-way may stand there. Told as the disk's error, as a finish that fails is;
      // the next opening looks again.
      e.finishing = true;
      throw;
    }
    // Reading the definition file opens a scenario: the time to tidy its folder. A
    // save whose record is written goes in (or back) before anything is read.
    con::finishFileSet(record, scenarioFileRule(t.DA1), largestScenarioFile);
    removeSaveLeftovers(t.DA1);
    bytes = scenarioFileBytes(definitionFileName(t.DA1));
    // The roster of the same save, read before the lock is let go.
    f.rosterAhead.read = true;
    try {
      f.rosterAhead.bytes = scenarioFileBytes(rosterFileName(t.DA1));
    } catch (const con::FileError& e) {
      f.rosterAhead.error = e;
    }
  }
  return bytes ? parseDefinitionFile(*bytes, t, f) : Check::Malformed;
}

Check readRosterFile(Tables& t, MainFiles& f) {
  MainFiles::RosterAhead ahead = std::exchange(f.rosterAhead, {});
  if (ahead.error) throw *ahead.error;
  auto bytes = ahead.read ? std::move(ahead.bytes) : scenarioFileBytes(rosterFileName(t.DA1));
  return bytes ? parseRosterFile(*bytes, t, f) : Check::Malformed;
}

PinHalves unmaskIdentityAndPin(Tables& t, const MainFiles& f) {
  if (f.definitionNumbers.size() != size_t(kDefinitionNumbers)) return {-1, -1};  // matches nothing
  const double* at = &f.definitionNumbers[kDefinitionIdentityAt];
  int64_t key = f.definitionKey;
  t.RD[kRDIdentity] = static_cast<float>(at[0] - double(mk::offset(mk::kIdentity, key)));
  // A half that is no whole number in range never matches a typed PIN.
  auto half = [&](int h) {
    return roundHalfEven(at[h] - double(mk::offset(mk::kPinHalf, key, h))).value_or(-1);
  };
  return {half(1), half(2)};
}

Check WRTCAL(Tables& t, const MainFiles& f) {
  if (!sizesRight(f)) return Check::Malformed;
  DefinitionExtras dx;
  RosterExtras rx;
  return unmaskAll(t, f, dx, rx) ? Check::Ok : Check::OutOfRange;
}

Check verifyMainData(Tables& t, const MainFiles& f) {
  if (!sizesRight(f)) return Check::Malformed;
  unmaskIdentityAndPin(t, f);
  DefinitionExtras dx;
  RosterExtras rx;
  bool fits = unmaskAll(t, f, dx, rx);
  for (int c = 0; c < kClasses; ++c) t.ZL[c] = growthFactor(dx.a[c], dx.b[c]);

  if (rx.identity != double(t.RD[kRDIdentity])) return Check::Identity;
  auto all32 = [](const auto& range) {
    for (float v : range)
      if (!fitsInt32(v)) return false;
    return true;
  };
  for (const auto& row : t.C) fits = fits && all32(row);
  for (const auto& plane : t.D)
    for (const auto& row : plane) fits = fits && all32(row);
  fits = fits && all32(t.P) && all32(t.B);
  if (!fits) return Check::OutOfRange;
  if (double(rosterChecksum(t)) != rx.checksum) return Check::RosterChecksum;
  for (int c = 0; c < kRoster; ++c)
    if (characterCheckValue(t, c) != floorMod(whole(t.C[c][kCCheck]), 1000)) return Check::CharacterCheck;
  if (rangeProblem(t)) return Check::OutOfRange;
  return Check::Ok;
}

Check loadMainData(Tables& t) {
  MainFiles f;
  Check c = readDefinitionFile(t, f);
  if (c != Check::Ok) return c;
  c = readRosterFile(t, f);
  if (c != Check::Ok) return c;
  return verifyMainData(t, f);
}

// ---- writing the main files ---------------------------------------------------------------------

namespace {
unsigned long g_definitionsBuilt = 0;
unsigned long g_rostersBuilt = 0;
unsigned long g_floorsBuilt = 0;
unsigned long g_definitionImages = 0;
unsigned long g_rosterImages = 0;
}  // namespace

unsigned long definitionFilesBuilt() { return g_definitionsBuilt; }
unsigned long rosterFilesBuilt() { return g_rostersBuilt; }
unsigned long floorFilesBuilt() { return g_floorsBuilt; }
unsigned long definitionImagesBuilt() { return g_definitionImages; }
unsigned long rosterImagesBuilt() { return g_rosterImages; }

std::vector<unsigned char> definitionFileBytes(const Tables& t, int32_t key) {
  ++g_definitionsBuilt;
  con::LineWriter w("");
  eachDefinitionText(t, [&](const std::string& s) { w.line(textLine(s)); });
  const DefinitionExtras x = definitionExtras(t);
  eachDefinitionNumber(t, x, Emit{w, key});
  return finish(w);
}

std::vector<unsigned char> rosterFileBytes(const Tables& t, int32_t key) {
  ++g_rostersBuilt;
  con::LineWriter w("");
  for (const auto& name : t.CX) w.line(textLine(name));
  const RosterExtras x{double(t.RD[kRDIdentity]), double(rosterChecksum(t))};
  eachRosterNumber(t, x, Emit{w, key});
  return finish(w);
}

namespace {

// One number of an image (definitionImage): the plain value, as 8 bytes.
struct Picture {
  std::vector<unsigned char>& out;
  void put(uint64_t bits) const {
    for (int b = 0; b < 8; ++b) out.push_back(static_cast<unsigned char>(bits >> (8 * b)));
  }
  template <class V>
  void operator()(const mk::Item* it, int, int, int, const V& v) const {
    if (!it) return;  // the key: every save draws its own
    if constexpr (std::is_same_v<V, int32_t>) {
      put(static_cast<uint64_t>(static_cast<int64_t>(v)));
    } else {
      const double d = double(v) + 0.0;  // -0 is written as 0
      uint64_t bits = 0;
      std::memcpy(&bits, &d, sizeof bits);
      put(bits);
    }
  }
};

void pictureText(std::vector<unsigned char>& out, const std::string& s) {
  const std::string line = textLine(s);
  Picture{out}.put(line.size());
  out.insert(out.end(), line.begin(), line.end());
}

}  // namespace

std::vector<unsigned char> definitionImage(const Tables& t, PinHalves pin) {
  ++g_definitionImages;
  std::vector<unsigned char> out;
  out.reserve(size_t(kDefinitionNumbers) * 8 + 8192);
  eachDefinitionText(t, [&](const std::string& s) { pictureText(out, s); });
  const DefinitionExtras x = definitionExtras(t);
  // The PIN halves stand where the file has them, as the file writes them (4-byte reals).
  const float first = float(pin.first), second = float(pin.second);
  Picture p{out};
  eachDefinitionNumber(t, x, [&](const mk::Item* it, int i, int j, int k, const auto& v) {
    if (it == &mk::kPinHalf) return p(it, i, j, k, i == 1 ? first : second);
    p(it, i, j, k, v);
  });
  return out;
}

std::vector<unsigned char> rosterImage(const Tables& t) {
  ++g_rosterImages;
  std::vector<unsigned char> out;
  out.reserve(size_t(kRosterNumbers) * 8 + 512);
  for (const auto& name : t.CX) pictureText(out, name);
  const RosterExtras x{double(t.RD[kRDIdentity]), double(rosterChecksum(t))};
  eachRosterNumber(t, x, Picture{out});
  return out;
}

namespace {

// Sets what a roster write leaves in the tables, writes, and puts everything back
// when the write fails.
template <class Write>
void withRosterCheckValues(Tables& t, Write&& write) {
  std::array<float, kRoster> old;
  for (int c = 0; c < kRoster; ++c) old[c] = t.C[c][kCCheck];
  setCharacterCheckValues(t);
  try {
    write();
  } catch (...) {
    for (int c = 0; c < kRoster; ++c) t.C[c][kCCheck] = old[c];
    throw;
  }
}

}  // namespace

namespace {

// saveMainData, and the definition file alone when `roster` is false (the roster's
// check values are then left as they are, and the result is 0).
int32_t saveMain(Tables& t, int32_t pin, bool roster, const std::function<void(con::FileSet&)>& more,
                 WrittenHashes* written) {
  int32_t definitionKey = drawMaskingKey();
  int32_t rosterKey = roster ? drawMaskingKey() : 0;
  const float oldKey = t.S[kSKey], oldFirst = t.RD[kRDPinFirst], oldSecond = t.RD[kRDPinSecond];
  PinHalves h = pinHalves(pin);
  t.S[kSKey] = float(definitionKey);
  t.RD[kRDPinFirst] = float(h.first);
  t.RD[kRDPinSecond] = float(h.second);
  const auto write = [&] {
    std::vector<unsigned char> definition = definitionFileBytes(t, definitionKey);
    WrittenHashes hashes{contentHash(definition), 0};
    con::FileSet set = scenarioFileSet(t.DA1);
    set.add(definitionFileName(t.DA1), std::move(definition));
    if (roster) {
      std::vector<unsigned char> bytes = rosterFileBytes(t, rosterKey);
      hashes.roster = contentHash(bytes);
      set.add(rosterFileName(t.DA1), std::move(bytes));
    }
    if (more) more(set);
    set.commit();
    if (written) *written = hashes;
  };
  try {
    if (roster) withRosterCheckValues(t, write);
    else write();
  } catch (...) {
    t.S[kSKey] = oldKey;
    t.RD[kRDPinFirst] = oldFirst;
    t.RD[kRDPinSecond] = oldSecond;
    throw;
  }
  return rosterKey;
}

}  // namespace

int32_t saveMainData(Tables& t, int32_t pin, const std::function<void(con::FileSet&)>& more,
                     WrittenHashes* written) {
  return saveMain(t, pin, true, more, written);
}

void saveDefinitionFile(Tables& t, int32_t pin, uint64_t* written) {
  WrittenHashes hashes;
  saveMain(t, pin, false, {}, &hashes);
  if (written) *written = hashes.definition;
}

int32_t writeRosterFile(Tables& t, double messagePause, uint64_t* written) {
  int32_t key = drawMaskingKey();
  t.B[kBMessagePause] = static_cast<float>(messagePause);
  withRosterCheckValues(t, [&] {
    std::optional<con::SaveLock> lock;
    if (isScenarioLetter(t.DA1)) lock.emplace(commitRecordName(t.DA1), false, scenarioFileRule(t.DA1));
    const std::vector<unsigned char> bytes = rosterFileBytes(t, key);
    con::writeFileAtomic(rosterFileName(t.DA1), bytes);
    if (written) *written = contentHash(bytes);
  });
  return key;
}

// ---- floor files ---------------------------------------------------------------------------------

std::string floorMessageAsStored(std::string_view text) {
  std::string s(text.substr(0, kFloorMessageBytes));
  s.resize(kFloorMessageBytes, '\0');
  return s;
}

std::vector<unsigned char> floorFileBytes(const Tables& t, int floor, int32_t key) {
  ++g_floorsBuilt;
  con::LineWriter w("");
  FloorExtras x;
  x.identity = t.RD[kRDIdentity];
  x.floor = floor;
  for (int m = 0; m < 5; ++m)
    for (int k = 1; k <= kFloorMessageBytes; ++k)
      x.code[m][k] = size_t(k) <= t.MSX[m].size() ? double(uint8_t(t.MSX[m][size_t(k) - 1])) : 0;
  const FloorExtras& cx = x;
  eachFloorNumber(t, cx, Emit{w, key});
  return finish(w);
}

void writeFloorFile(const Tables& t, int floor, uint64_t* written) {
  std::string name = floorFileName(t.DA1, floor);
  if (name.empty()) throw con::FileError{con::kErrIllegal, name};
  std::vector<unsigned char> bytes = floorFileBytes(t, floor, drawMaskingKey());
  std::optional<con::SaveLock> lock;
  if (isScenarioLetter(t.DA1)) lock.emplace(commitRecordName(t.DA1), false, scenarioFileRule(t.DA1));
  con::writeFileAtomic(name, bytes);
  if (written) *written = contentHash(bytes);
}

Check parseFloorFile(std::span<const unsigned char> bytes, Tables& t, int floor, bool checkHeader) {
  std::vector<std::string_view> lines;
  std::vector<double> numbers;
  if (!readLines(bytes, 0, kFloorLines, lines, numbers) || !validKey(numbers[kFloorKeyAt]))
    return Check::Malformed;
  FloorExtras x;
  Take take{numbers, int64_t(numbers[kFloorKeyAt])};
  eachFloorNumber(t, x, take);
  // A code that is no character is a blank (the byte 0), as the editor shows it.
  for (int m = 0; m < 5; ++m) {
    std::string s(kFloorMessageBytes, '\0');
    for (int k = 1; k <= kFloorMessageBytes; ++k) {
      const double code = x.code[m][k];
      if (in(code, 0, 255) && code == std::floor(code)) s[size_t(k) - 1] = char(uint8_t(code));
    }
    t.MSX[m] = s;
  }
  if (checkHeader) {
    if (x.identity != double(t.RD[kRDIdentity])) return Check::FloorIdentity;
    if (x.floor != double(floor)) return Check::FloorNumber;
  }
  if (floorRangeProblem(t, floor)) return Check::SquareValue;
  return Check::Ok;
}

Check readFloorFile(Tables& t, int floor, bool checkHeader, uint64_t* hash) {
  std::string name = floorFileName(t.DA1, floor);
  if (name.empty()) throw con::FileError{con::kErrNotFound, name};
  auto bytes = scenarioFileBytes(name);
  if (hash) *hash = bytes ? contentHash(*bytes) : 0;
  return bytes ? parseFloorFile(*bytes, t, floor, checkHeader) : Check::Malformed;
}

}  // namespace scenario
