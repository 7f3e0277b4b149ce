#include "scenario/renumber.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "scenario/codes.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/digits.h"
#include "scenario/saved.h"

namespace scenario {

using namespace codes;

namespace {

constexpr int kLast = 120;  // items are numbered 1-120

// Every digit from `place` upwards (the fields read without MOD).
constexpr int above(int place) { return std::min(9, 16 - place); }

int clampedSlots(int slots) { return std::clamp(slots, 0, 10); }

}  // namespace

// ---- the roster's part of the editor's changes ----------------------------------------------

void moveRosterItems(Tables& t, const ItemMoves& moves, const std::array<float, kItems>& freshStock, int slots) {
  std::array<float, kItems> stock = freshStock;
  stock[0] = t.B[0];
  for (int i = 1; i <= kLast; ++i)
    if (const int to = moves[static_cast<size_t>(i)].to; to >= 1 && to <= kLast)
      stock[static_cast<size_t>(to)] = t.B[static_cast<size_t>(i)];
  t.B = stock;
  slots = clampedSlots(slots);
  for (auto& C : t.C) {
    std::vector<float> kept;
    for (int j = 0; j < slots; ++j) {
      float code = C[static_cast<size_t>(kCItems + j)];
      const long item = field(code, 0, 3);
      // An empty slot, or one that names no item at all, is left as it is.
      if (item < 1 || item > kLast) {
        kept.push_back(code);
        continue;
      }
      const ItemMove& m = moves[static_cast<size_t>(item)];
      if (m.to == 0) continue;
      setField(code, 0, 3, m.to);
      if (m.unworn) setDigit(code, 3, 0);
      kept.push_back(code);
    }
    for (int j = 0; j < slots; ++j)
      C[static_cast<size_t>(kCItems + j)] = j < static_cast<int>(kept.size()) ? kept[static_cast<size_t>(j)] : 0.0f;
  }
}

void renumberRosterItems(Tables& t, int n, bool deleting, int slots) {
  ItemMoves moves{};
  for (int i = 1; i <= kLast; ++i) {
    int to = i;
    if (deleting) to = i == n ? 0 : i > n ? i - 1 : i;
    else to = i == kLast ? 0 : i >= n ? i + 1 : i;
    moves[static_cast<size_t>(i)].to = to;
  }
  moveRosterItems(t, moves, {}, slots);
}

void unwearItem(Tables& t, int item, int slots) {
  slots = clampedSlots(slots);
  for (auto& C : t.C)
    for (int j = 0; j < slots; ++j)
      if (field(C[static_cast<size_t>(kCItems + j)], 0, 3) == item) setDigit(C[static_cast<size_t>(kCItems + j)], 3, 0);
}

void moveKnownSpells(Tables& t, const std::array<int, kSpells>& where) {
  for (auto& C : t.C) {
    std::array<int, kSpells> known{};
    for (int sp = 1; sp < kSpells; ++sp) {
      const int to = where[static_cast<size_t>(sp)];
      const int d = digit(C[static_cast<size_t>(kCKnownSpells + (sp - 1) / 5)], (sp - 1) % 5);
      if (to >= 1 && to < kSpells && d != 0) known[static_cast<size_t>(to)] = d;
    }
    for (int sp = 1; sp < kSpells; ++sp)
      setDigit(C[static_cast<size_t>(kCKnownSpells + (sp - 1) / 5)], (sp - 1) % 5, known[static_cast<size_t>(sp)]);
  }
}

void spellUsesToPoints(Tables& t, std::array<int, 2> tops) {
  for (int c = 0; c < kRoster; ++c)
    for (int list = 0; list < 2; ++list) {
      int32_t& now = t.ZC[static_cast<size_t>(c)][static_cast<size_t>(kZCDivineNow + 2 * list)];
      int32_t& max = t.ZC[static_cast<size_t>(c)][static_cast<size_t>(kZCDivineMax + 2 * list)];
      if (max == 0) continue;
      const int top = std::clamp(tops[static_cast<size_t>(list)], 0, 9);
      auto weighed = [top](int32_t v) {
        int32_t sum = 0;
        for (int k = 1; k <= top; ++k) sum += k * digit(v, k - 1);
        return sum;
      };
      max = weighed(max);
      now = std::min(weighed(now), max);
    }
}

void makeCharactersNeutral(Tables& t) {
  for (auto& C : t.C)
    if (C[kCStatus] > 0) setDigit(C[kCType], 2, kNeutral);
}

// ---- the definition a roster's numbers follow ------------------------------------------------

RosterBasis rosterBasisOf(const Tables& t) {
  RosterBasis b{t.S, t.I, t.IX, t.BO, t.W, t.WX};
  b.S[kSKey] = 0;
  // A spell stored without a cost costs as many points as its level: taken so here as
  // the programs take it when they open the scenario, so that a definition read from
  // the file and one opened compare alike.
  for (auto& w : b.W) {
    const double v = w[1];
    if (v >= 0 && v < 1000 && v == static_cast<int>(v)) w[1] = static_cast<float>(1000 * digit(v, 0) + v);
  }
  b.W[0] = {};
  b.WX[0].clear();
  return b;
}

namespace {

// An item's record as a comparison sees it: the successor and the spell it casts are
// references, which renumberings of the items and the spells change.
std::array<float, 16> itemRecord(const RosterBasis& b, int i) {
  std::array<float, 16> r = b.I[static_cast<size_t>(i)];
  setField(r[11], 0, 2, 0);
  setField(r[13], 2, above(2), 0);
  return r;
}
bool sameItem(const RosterBasis& a, int i, const RosterBasis& b, int j) {
  return itemRecord(a, i) == itemRecord(b, j) && a.IX[static_cast<size_t>(i)] == b.IX[static_cast<size_t>(j)];
}
bool emptyItem(const RosterBasis& b, int i) {
  const auto& r = b.I[static_cast<size_t>(i)];
  return std::equal(r.begin(), r.end(), kDefaultItemRecord.begin()) && b.IX[static_cast<size_t>(i)][0].empty() &&
         b.IX[static_cast<size_t>(i)][1].empty();
}
// The items of `b` that bear the true name `name`.
int bearers(const RosterBasis& b, const std::string& name, int* which) {
  int n = 0;
  for (int i = 1; i <= kLast; ++i)
    if (b.IX[static_cast<size_t>(i)][0] == name) {
      ++n;
      *which = i;
    }
  return n;
}

}  // namespace

ItemMoves itemMovesBetween(const RosterBasis& from, const RosterBasis& to) {
  ItemMoves moves{};
  std::array<int, kItems> source{};  // the item of `from` that comes to each item of `to`
  // The longest run of records that both hold in the same order, found from the front
  // (so that of two equal records the first is kept where it stands).
  constexpr int N = kLast;
  std::vector<std::array<int16_t, N + 2>> longest(N + 2);
  for (int i = N; i >= 1; --i)
    for (int j = N; j >= 1; --j)
      longest[static_cast<size_t>(i)][static_cast<size_t>(j)] = static_cast<int16_t>(
          sameItem(from, i, to, j) ? longest[static_cast<size_t>(i + 1)][static_cast<size_t>(j + 1)] + 1
                                   : std::max(longest[static_cast<size_t>(i + 1)][static_cast<size_t>(j)],
                                              longest[static_cast<size_t>(i)][static_cast<size_t>(j + 1)]));
  std::vector<std::pair<int, int>> anchors = {{0, 0}};
  for (int i = 1, j = 1; i <= N && j <= N;) {
    if (sameItem(from, i, to, j)) {
      moves[static_cast<size_t>(i)].to = j;
      source[static_cast<size_t>(j)] = i;
      anchors.push_back({i, j});
      ++i, ++j;
    } else if (longest[static_cast<size_t>(i + 1)][static_cast<size_t>(j)] >=
               longest[static_cast<size_t>(i)][static_cast<size_t>(j + 1)]) {
      ++i;
    } else {
      ++j;
    }
  }
  anchors.push_back({N + 1, N + 1});
  // An item changed where it stands, or moved and changed, that keeps its name.
  for (int i = 1; i <= N; ++i) {
    const std::string& name = from.IX[static_cast<size_t>(i)][0];
    if (moves[static_cast<size_t>(i)].to != 0 || name.empty()) continue;
    int mine = 0, theirs = 0;
    if (bearers(from, name, &mine) == 1 && bearers(to, name, &theirs) == 1 && source[static_cast<size_t>(theirs)] == 0) {
      moves[static_cast<size_t>(i)].to = theirs;
      source[static_cast<size_t>(theirs)] = i;
    }
  }
  // Between two items found in order, the records left on both sides were replaced in
  // place (edited, or another copied over them): each stays where it is, worn no more
  // when it is a copy of another item now. A new empty record replaces nothing.
  for (size_t a = 0; a + 1 < anchors.size(); ++a) {
    std::vector<int> olds, news;
    for (int i = anchors[a].first + 1; i < anchors[a + 1].first; ++i)
      if (moves[static_cast<size_t>(i)].to == 0 && !emptyItem(from, i)) olds.push_back(i);
    for (int j = anchors[a].second + 1; j < anchors[a + 1].second; ++j)
      if (source[static_cast<size_t>(j)] == 0 && !emptyItem(to, j)) news.push_back(j);
    for (size_t k = 0; k < std::min(olds.size(), news.size()); ++k) {
      const int i = olds[k], j = news[k];
      bool copy = false;
      for (int other = 1; other <= N && !copy; ++other) copy = other != j && sameItem(to, other, to, j);
      moves[static_cast<size_t>(i)] = {j, copy, true};
      source[static_cast<size_t>(j)] = i;
    }
  }
  return moves;
}

std::array<int, kSpells> spellMovesBetween(const RosterBasis& from, const RosterBasis& to) {
  std::array<int, kSpells> where{};
  std::array<bool, kSpells> taken{};
  auto same = [&](int a, int b) {
    return from.W[static_cast<size_t>(a)] == to.W[static_cast<size_t>(b)] &&
           from.WX[static_cast<size_t>(a)] == to.WX[static_cast<size_t>(b)];
  };
  auto take = [&](int sp, int q) {
    where[static_cast<size_t>(sp)] = q;
    taken[static_cast<size_t>(q)] = true;
  };
  // Spells move within their list: divine 1-40, magic 41-80.
  for (const auto& [first, last] : {std::pair{1, 40}, std::pair{41, 80}}) {
    // Where it stood.
    for (int sp = first; sp <= last; ++sp)
      if (same(sp, sp)) take(sp, sp);
    // Moved: the first record of the list that is the same and not taken (records that
    // are the same cannot be told apart).
    for (int sp = first; sp <= last; ++sp) {
      if (where[static_cast<size_t>(sp)] != 0) continue;
      for (int q = first; q <= last; ++q)
        if (!taken[static_cast<size_t>(q)] && same(sp, q)) {
          take(sp, q);
          break;
        }
    }
    // Moved and changed, found by a name one spell of each list bears.
    auto bearers = [&](const RosterBasis& b, const std::string& name, int* which) {
      int n = 0;
      for (int q = first; q <= last; ++q)
        if (b.WX[static_cast<size_t>(q)] == name) {
          ++n;
          *which = q;
        }
      return n;
    };
    for (int sp = first; sp <= last; ++sp) {
      const std::string& name = from.WX[static_cast<size_t>(sp)];
      if (where[static_cast<size_t>(sp)] != 0 || name.empty()) continue;
      int mine = 0, theirs = 0;
      if (bearers(from, name, &mine) == 1 && bearers(to, name, &theirs) == 1 && !taken[static_cast<size_t>(theirs)])
        take(sp, theirs);
    }
    // Changed where it stands.
    for (int sp = first; sp <= last; ++sp)
      if (where[static_cast<size_t>(sp)] == 0 && !taken[static_cast<size_t>(sp)]) take(sp, sp);
  }
  return where;
}

Roster carryRoster(const Roster& r, const RosterBasis& from, const RosterBasis& to) {
  if (from == to) return r;
  auto t = std::make_unique<Tables>();
  putRoster(*t, r);
  const int slots = static_cast<int>(from.S[kSItemSlots]);
  // The shop starts a new item with its initial stock, and an item whose initial stock
  // was changed starts again from it (the editor sets the stock with it); a record
  // replaced in place keeps the stock of its place, as a copy over it does.
  ItemMoves moves = itemMovesBetween(from, to);
  std::array<float, kItems> fresh = to.BO;
  moveRosterItems(*t, moves, fresh, slots);
  for (int i = 1; i <= kLast; ++i) {
    const ItemMove& m = moves[static_cast<size_t>(i)];
    if (m.to != 0 && !m.replaced && from.BO[static_cast<size_t>(i)] != to.BO[static_cast<size_t>(m.to)])
      t->B[static_cast<size_t>(m.to)] = to.BO[static_cast<size_t>(m.to)];
  }
  const std::array<int, kSpells> where = spellMovesBetween(from, to);
  bool moved = false;
  for (int sp = 1; sp < kSpells; ++sp) moved |= where[static_cast<size_t>(sp)] != sp;
  if (moved) moveKnownSpells(*t, where);
  if (from.S[kSAlignments] != 1 && to.S[kSAlignments] == 1) makeCharactersNeutral(*t);
  if (from.S[kSSpellUse] == 1 && to.S[kSSpellUse] == 2)
    spellUsesToPoints(*t, {static_cast<int>(to.S[kSDivineTopLevel]), static_cast<int>(to.S[kSMagicTopLevel])});
  // Each character's check value as a write of it makes it, so that the roster compares
  // alike with one the other program wrote.
  setCharacterCheckValues(*t);
  return rosterOf(*t);
}

}  // namespace scenario
