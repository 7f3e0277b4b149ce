// The references between records that deleting or inserting a monster or an item must
// keep: every place that names a monster or an item by its number.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "console/files.h"
#include "editor/shell.h"
#include "editor/tables/ask.h"
#include "editor/tables/tables.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/digits.h"
#include "scenario/renumber.h"

namespace editor {

using namespace scenario::codes;

namespace {

constexpr int kLast = 120;  // monsters and items are numbered 1-120

// Where reference `ref` (1-120) goes when records n on move: deleting n lowers every
// number above it, inserting at n raises n..119. The removed or lost record itself
// has nowhere to go.
std::optional<int> shifted(int ref, int n, bool deleting) {
  if (deleting) {
    if (ref == n) return std::nullopt;
    return ref > n ? ref - 1 : ref;
  }
  if (ref == kLast) return std::nullopt;
  return ref >= n ? ref + 1 : ref;
}

// A range first..last keeps the same records: deleting one inside it narrows it,
// one below it moves it. A range of the deleted record alone, a range that an
// insertion would open in the middle, or one whose last record would be pushed off
// the end cannot keep its records.
std::optional<std::pair<int, int>> shiftedRange(int first, int last, int n, bool deleting) {
  if (deleting) {
    if (n < first) return std::pair{first - 1, last - 1};
    if (n > last) return std::pair{first, last};
    if (first == last) return std::nullopt;
    return std::pair{first, last - 1};
  }
  if (n > last) return std::pair{first, last};
  if (n > first || last == kLast) return std::nullopt;
  return std::pair{first + 1, last + 1};
}

// Where a range that does not block goes (a row that nothing uses, or one that names
// only empty records): it keeps every record of its own that it can, and may take in
// the new empty record. A range of the deleted record alone, or of the record an
// insertion pushes off the end, becomes `fallback`, the range of a new scenario. A
// range that blocks when it cannot follow exactly (shiftedRange) gets the same result
// here whenever it can.
std::pair<int, int> rangeAlong(int first, int last, int n, bool deleting, std::pair<int, int> fallback) {
  if (deleting) {
    if (n < first) return {first - 1, last - 1};
    if (n > last) return {first, last};
    if (first == last) return fallback;
    return {first, last - 1};
  }
  if (n > last) return {first, last};
  const int lo = first >= n ? first + 1 : first, hi = std::min(last + 1, kLast);
  if (lo > hi) return fallback;
  return {lo, hi};
}

// The record an operation leaves empty: 120 after a deletion, n after an insertion.
int emptiedRecord(int n, bool deleting) { return deleting ? kLast : n; }

std::string line(const char* fmt, int a, int b = 0, int c = 0, int d = 0) {
  char buf[160];
  std::snprintf(buf, sizeof buf, fmt, a, b, c, d);
  return buf;
}

const char* verb(bool deleting) { return deleting ? "削除" : "挿入"; }

// The square parameters of a floor that name monsters (0-based) and items (0 = none).
struct SquareRefs {
  std::vector<int> monsters;  // 1-based
  std::vector<int> items;     // 1-based, none left out
};
SquareRefs squareRefs(const scenario::Tables& t, int x, int y) {
  const auto& sq = t.F[static_cast<size_t>(x)][static_cast<size_t>(y)];
  auto param = [&](int k) { return sq[static_cast<size_t>(k)] < 0 ? -1 : static_cast<int>(readDigits(sq[static_cast<size_t>(k)], {2, 0})); };
  SquareRefs r;
  auto items = [&](std::initializer_list<int> planes) {
    for (int k : planes)
      if (int i = param(k); i > 0) r.items.push_back(i);
  };
  switch (scenario::pair(sq[kPlaneSquare], 0)) {
    case kSquareMonster: case kSquareHiddenMonster: case kSquareReturningMonster: case kSquareOnceMonster:
      r.monsters.push_back(param(0) + 1);
      items({1, 2, 3});
      break;
    case kSquareMonsterWithout: case kSquareMonsterWith:
      r.monsters.push_back(param(0) + 1);
      items({1, 3});
      break;
    case kSquareWarpWithout: case kSquareWarpWith: items({3}); break;
    case kSquareSearch: case kSquareShop: items({0}); break;
    case kSquareAltar: items({1, 2}); break;
    default: break;
  }
  return r;
}

// The floors that play reaches: 1 to S(28). The editor opens no other, so nothing on
// them may hold a renumbering back.
int floorsInUse(const State& s) { return std::clamp(static_cast<int>(s.S[kSFloors]), 0, scenario::kFloors); }

// The floor files cannot follow a renumbering here: a floor that play reaches and that
// names a record that would move refuses the operation. A floor file that is missing
// names nothing.
std::string floorRefusal(State& s, int n, bool monsters, bool deleting) {
  auto scratch = std::make_unique<scenario::Tables>();
  scratch->DA1 = s.DA1;
  for (int f = 1; f <= floorsInUse(s); ++f) {
    std::string name = scenario::floorFileName(s.DA1, f);
    if (name.empty()) continue;
    std::vector<unsigned char> bytes;
    try {
      bytes = con::readFile(name);
    } catch (const con::FileError& e) {
      // Only a floor that is not there names nothing: one that cannot be looked at may.
      if (e.number == con::kErrNotFound && !e.disksOwn()) continue;
      return line("地下%d階のファイルが読めないので", f) + verb(deleting) + "できません";
    }
    const scenario::Check c = scenario::parseFloorFile(bytes, *scratch, f, false);
    if (c != scenario::Check::Ok && c != scenario::Check::SquareValue)
      return line("地下%d階のファイルが読めないので", f) + verb(deleting) + "できません";
    for (int x = 0; x < scenario::kMapSize; ++x)
      for (int y = 0; y < scenario::kMapSize; ++y) {
        SquareRefs r = squareRefs(*scratch, x, y);
        for (int ref : monsters ? r.monsters : r.items)
          if (ref >= n)
            // The square north first, then east, as the map editor's header gives it.
            return line(monsters ? "地下%d階 (%d,%d) のモンスター%d番の参照があるので"
                                 : "地下%d階 (%d,%d) のアイテム%d番の参照があるので",
                        f, y, x, ref) +
                   verb(deleting) + "できません";
      }
  }
  return {};
}

// ---- monsters -------------------------------------------------------------------------------

int companionOf(const State& s, int m) { return static_cast<int>(readDigits(s.M[m][17], {2, 0})) + 1; }
bool companionUsed(const State& s, int m) { return readDigits(s.M[m][18], {2, 0}) > 0; }

// Every monster that goes on existing: all but the deleted one (in its old numbering).
bool survives(int m1, int n, bool deleting) { return deleting ? m1 != n : m1 != kLast; }

// Monster m1 (1-120) holds the default monster record and no names: play meets nothing
// of its own there, so a reference to it never holds a deletion or an insertion back.
bool emptyMonster(const State& s, int m1) {
  const size_t m = static_cast<size_t>(m1 - 1);
  for (size_t k = 0; k < 20; ++k)
    if (s.M[m][k] != scenario::kDefaultMonsterRecord[k]) return false;
  return s.MX[m][0].empty() && s.MX[m][1].empty();
}
bool emptyMonsters(const State& s, int first, int last) {
  for (int m = std::max(first, 1); m <= std::min(last, kLast); ++m)
    if (!emptyMonster(s, m)) return false;
  return true;
}

// A new scenario's references, which take the place of one whose record is gone.
constexpr std::pair<int, int> kNewEncounterRange{1, 1};  // monster 1 alone
constexpr int kNewCompanion = 1;

}  // namespace

std::string monsterShiftRefused(State& s, int n, bool deleting) {
  for (int m = 1; m <= kLast; ++m) {
    if (!survives(m, n, deleting) || !companionUsed(s, m - 1)) continue;
    const int ref = companionOf(s, m - 1);
    if (!shifted(ref, n, deleting) && !emptyMonster(s, ref))
      return line("モンスター%d番の共同出現が参照しているので", m) + verb(deleting) + "できません";
  }
  // The encounter rows that play reads are those of the floors in use; the rules
  // editor shows no others.
  for (int f = 0; f < floorsInUse(s); ++f)
    for (int k = 0; k < 3; ++k) {
      int first = static_cast<int>(s.E[f][1 + 2 * k]) + 1, last = static_cast<int>(s.E[f][2 + 2 * k]) + 1;
      if (!shiftedRange(first, last, n, deleting) && !emptyMonsters(s, first, last))
        return line("地下%d階の出現モンスター (カテゴリー%d) の範囲が変わるので", f + 1, k + 1) +
               verb(deleting) + "できません";
    }
  return floorRefusal(s, n, true, deleting);
}

void renumberMonsterReferences(State& s, int n, bool deleting) {
  // The records have moved already: a companion field now lies in the moved record.
  // The new empty record is the default record as it stands, companion 1 included. A
  // companion whose monster is gone (one that named an empty record, or that goes
  // with no chance) becomes a new scenario's companion, monster 1.
  const int fresh = emptiedRecord(n, deleting) - 1;
  for (int m = 0; m < kLast; ++m) {
    if (m == fresh) continue;
    const int to = shifted(companionOf(s, m), n, deleting).value_or(kNewCompanion);
    writeDigits(s.M[m][17], {2, 0}, to - 1);
  }
  for (int f = 0; f < scenario::kFloors; ++f)
    for (int k = 0; k < 3; ++k) {
      float& first = s.E[f][1 + 2 * k];
      float& last = s.E[f][2 + 2 * k];
      const auto r = rangeAlong(static_cast<int>(first) + 1, static_cast<int>(last) + 1, n, deleting,
                                kNewEncounterRange);
      first = static_cast<float>(r.first - 1);
      last = static_cast<float>(r.second - 1);
    }
}

// ---- items ---------------------------------------------------------------------------------------

namespace {
int successorOf(const State& s, int i) { return static_cast<int>(readDigits(s.I[i][13], {2, 0})); }
constexpr int kFirstItemRank = 15;  // ranks 16-30 give items
int lowestOf(const State& s, int r) { return static_cast<int>(readDigits(s.Q[r][8], {2, 0})); }
int rangeOf(const State& s, int r) { return static_cast<int>(readDigits(s.Q[r][7], {0, 2})); }
// A rank whose first item has no chance never gives an item: its range is read by
// nothing in play.
bool rankGivesItems(const State& s, int r) { return readDigits(s.Q[r][7], {2, 0}) > 0; }
// A new scenario's references, which take the place of one whose record is gone.
constexpr std::pair<int, int> kNewRankRange{2, 2};  // item 2 alone
constexpr int kNewSuccessor = 1;                     // the broken item
constexpr int kNewGoal = 120;

// Item i (1-120) holds the default item record, no names and no initial stock.
bool emptyItem(const State& s, int i) {
  const size_t k = static_cast<size_t>(i);
  for (size_t e = 0; e < 16; ++e)
    if (s.I[k][e] != scenario::kDefaultItemRecord[e]) return false;
  return s.IX[k][0].empty() && s.IX[k][1].empty() && s.BO[k] == 0;
}
bool emptyItems(const State& s, int first, int last) {
  for (int i = std::max(first, 1); i <= std::min(last, kLast); ++i)
    if (!emptyItem(s, i)) return false;
  return true;
}
}  // namespace

std::string itemShiftRefused(State& s, int n, bool deleting) {
  for (int i = 1; i <= kLast; ++i) {
    if (!survives(i, n, deleting)) continue;
    int ref = successorOf(s, i);
    if (ref > 0 && ref <= kLast && !shifted(ref, n, deleting) && !emptyItem(s, ref))
      return line("アイテム%d番の破壊後のアイテムが参照しているので", i) + verb(deleting) + "できません";
  }
  int goal = static_cast<int>(s.S[kSGoalItem]);
  if (goal >= 1 && goal <= kLast && !shifted(goal, n, deleting) && !emptyItem(s, goal))
    return std::string("目的のアイテムが参照しているので") + verb(deleting) + "できません";
  for (int r = kFirstItemRank; r < scenario::kRanks; ++r) {
    int lowest = lowestOf(s, r), range = rangeOf(s, r);
    if (range < 1 || !rankGivesItems(s, r) || emptyItems(s, lowest, lowest + range - 1)) continue;
    auto to = shiftedRange(lowest, lowest + range - 1, n, deleting);
    // The broken item is never a treasure: a range may not move down onto it.
    if (!to || to->first < 2)
      return line("宝物ランク%dのアイテム範囲が変わるので", r + 1) + verb(deleting) + "できません";
  }
  return floorRefusal(s, n, false, deleting);
}

void renumberItemReferences(State& s, int n, bool deleting) {
  // A reference whose item is gone (it named an empty record, or a rank that gives no
  // items) takes a new scenario's value; the new empty record stays as it was made.
  const int fresh = emptiedRecord(n, deleting);
  for (int i = 1; i <= kLast; ++i) {
    int ref = successorOf(s, i);
    if (ref == 0 || ref > kLast || i == fresh) continue;
    writeDigits(s.I[i][13], {2, 0}, shifted(ref, n, deleting).value_or(kNewSuccessor));
  }
  int goal = static_cast<int>(s.S[kSGoalItem]);
  if (goal >= 1 && goal <= kLast) s.S[kSGoalItem] = static_cast<float>(shifted(goal, n, deleting).value_or(kNewGoal));
  for (int r = kFirstItemRank; r < scenario::kRanks; ++r) {
    int lowest = lowestOf(s, r), range = rangeOf(s, r);
    if (range < 1) continue;
    const auto to = rangeAlong(lowest, lowest + range - 1, n, deleting, kNewRankRange);
    writeDigits(s.Q[r][8], {2, 0}, to.first);
    scenario::setPair(s.Q[r][7], 0, to.second - to.first + 1);
  }
  const int slots = std::clamp(static_cast<int>(s.S[kSItemSlots]), 0, 10);
  followInRoster(s, [n, deleting, slots](scenario::Tables& t) { scenario::renumberRosterItems(t, n, deleting, slots); });
}

}  // namespace editor
