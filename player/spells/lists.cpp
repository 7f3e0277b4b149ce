// The spell bookkeeping every member's cast goes through: the spell list choice and
// the caster's spell list (SPS), the castability check (SPK), the payment (SPU) and
// the miracle choice (MRCH). SPS and SPK walk the list in one order with one rule.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "console/files.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/spells/spells.h"
#include "player/spells/spm.h"

namespace player {

namespace {

// The result is 64-bit, so a stock divided by it or a packed sum built from it does not overflow
// in between; k of 0 or less gives 1.
int64_t pow10(int k) {
  int64_t p = 1;
  while (k-- > 0) p *= 10;
  return p;
}

// Both parts of the packed number must be non-zero. A spell that fails here is neither counted nor
// walked, so it takes no entry number in the caster's list.
bool listable(const State& st, int s) {
  return digit(st.W[s][0], 0) != 0 && scenario::field(st.W[s][0], 1, 3) != 0;
}

int spellLevel(const State& st, int s) { return digit(st.W[s][1], 0); }
// Cost and level share one number: the level is its lowest digit and the cost is what stands from
// the thousands up, so 12003 means cost 12 at level 3.
int spellCost(const State& st, int s) { return whole(st.W[s][1] / 1000); }
// The consequence is a pair of flags in one value: an odd value costs the caster a level, and a
// value above 1 makes the caster forget the spell. A 3 does both.
int consequence(const State& st, int s) { return whole(st.W[s][0] / 10000); }

// Counts without asking who knows the spells, so the result is an upper bound on any caster's
// entries. List 0 covers spells 1 to 40 and list 1 covers 41 to 80.
int countListable(const State& st, int list) {
  int n = 0;
  for (int s = 40 * list + 1; s <= 40 * list + 40; ++s) n += listable(st, s) ? 1 : 0;
  return n;
}

// The caster's spell list: level 1 to 9, then spell number, the spells listable and
// known. fn(k, s) for entry k; a true result stops the walk.
template <class Fn>
void walkCasterList(const State& st, int c, int list, Fn fn) {
  // k advances only for spells that pass the filter, so an entry number means something only for
  // this caster and list. SPS shows these numbers and SPK resolves them by the same walk; a change
  // to the filter or order changes both together.
  int k = 0;
  for (int v = 1; v <= 9; ++v) {
    for (int s = 40 * list + 1; s <= 40 * list + 40; ++s) {
      if (!listable(st, s) || spellLevel(st, s) != v || knownSpellDigit(st, c, s) == 0) continue;
      if (fn(++k, s)) return;
    }
  }
}

// The use digit of spell level v in a use-count stock.
int useDigit(int32_t stock, int v) {
  // A stock packs one decimal digit per spell level, level 1 lowest: in 321, level 2 has (321 /
  // 10) % 10 = 2 uses. A negative stock or a level outside 1 to 9 counts as no uses.
  if (stock < 0 || v < 1 || v > 9) return 0;
  return static_cast<int>((stock / pow10(v - 1)) % 10);
}

}  // namespace

// ---- SPS ----------------------------------------------------------------------------
void SPS(State& st) {
  // The two list entries of TT serve both ways. On entry they hold the row of the question and the
  // base row of the list; on return they hold the chosen list and the number of entries shown.
  // Both rows must therefore be read before anything is stored back.
  const int c = argumentRow(st);
  const int askRow = whole(st.TT[kTTListRow]);
  const int base = whole(st.TT[kTTListBase]);
  int list;
  bool asked = false;
  const bool divineOpen = st.ZC[c][3] != 0, magicOpen = st.ZC[c][5] != 0;
  // The question is asked only when both lists are open to the caster. With one open that list is
  // taken, and with neither the magic list is.
  const bool fixed = !divineOpen || !magicOpen;
  list = !divineOpen ? kMagicList : kDivineList;

  auto blankList = [&] {
    // Nine rows are wiped: one above the entries and the eight that the entries can fill, base - 1
    // to base + 6.
    for (int row = base - 2; row <= base + 6; ++row) con::printAt(0, row, blanks(79));
  };
  // With no listable spell in either list no key could lead on: nothing to list.
  if (countListable(st, kDivineList) == 0 && countListable(st, kMagicList) == 0) {
    blankList();
    con::color(6);
    st.TT[kTTListRow] = static_cast<float>(list);
    st.TT[kTTListBase] = 0;
    return;
  }
  // The key hint goes two rows below the question when the question stands at row 18 or higher up,
  // else on the same row at column 59. The clearing further down must follow the same split.
  const bool low = askRow <= 18;
  if (!fixed) {
    con::printAt(23, low ? askRow - 2 : askRow - 1, "どちらの呪文を唱えますか ?");
    con::printAt(23, askRow, "1 神聖呪文    2 魔法呪文");
    if (low) {
      con::printAt(29, askRow + 2, "Hit 1 - 2 Key");
    } else {
      con::printAt(59, askRow, "Hit 1 - 2 Key");
    }
    asked = true;
  }
  bool needKey = !fixed;
  int count = 0;
  for (;;) {
    // A fixed list skips the key on the first pass. The loop ends only on a list with at least one
    // listable spell, which the check at the top guarantees to exist.
    if (needKey) {
      for (;;) {
        const int key = con::waitKey();
        if (key == '1' || key == '2') {
          list = key == '1' ? kDivineList : kMagicList;
          break;
        }
      }
    }
    const bool lowLayout = asked && low;
    con::printAt(23, lowLayout ? askRow - 2 : askRow - 1, blanks(50));
    con::printAt(17, askRow, blanks(50));
    con::printAt(0, lowLayout ? askRow + 2 : askRow, blanks(77));
    blankList();
    count = countListable(st, list);
    if (count > 0) break;
    needKey = true;  // the other list has spells: wait for its key, as before
  }

  // The width comes from the listable spells, not the known ones, so the layout is the same for
  // every caster of a list. Entries run down eight rows, then into the next column: up to 24 need
  // three columns of 24, up to 32 four of 20, and 40 need five of 16, which fills 80 columns.
  const int width = count > 32 ? 10 : count > 24 ? 14 : 18;
  int entries = 0;
  walkCasterList(st, c, list, [&](int k, int s) {
    // With width 18, entry 9 gives column (8 / 8) * 24 = 24 and row base - 1, the top of the
    // second column.
    const int col = (k - 1) / 8 * (width + 6);
    const int row = base - 1 + (k - 1) % 8;
    con::printAt(col, row, fieldText(k, 2), 7);
    con::printAt(col + 2, row, " " + scenario::fieldCut(st.WX[s], width), 6);
    // The figure after the name is the point cost under spell points and the spell level
    // otherwise, matching what SPU will deduct.
    const int value = spellPointsMode(st) ? spellCost(st, s) : spellLevel(st, s);
    con::color(4);
    con::print(fieldText(value, 2));
    entries = k;
    return false;
  });
  con::color(6);
  // From here on the entry holds the list number, which SPK reads back to walk the same list.
  st.TT[kTTListRow] = static_cast<float>(list);
  st.TT[kTTListBase] = static_cast<float>(entries);
}

// ---- SPK ----------------------------------------------------------------------------
void SPK(State& st) {
  // Turns the typed entry number into a spell number in the same TT entry, or into 0 when the cast
  // is refused. Nothing is paid here; that is left to SPU.
  const int c = argumentRow(st);
  const int list = whole(st.TT[kTTListRow]) == kMagicList ? kMagicList : kDivineList;
  // Kept as a double, so a fractional answer such as 2.5 equals no entry and is refused instead of
  // being rounded to a neighbour.
  const double n = st.TT[kTTSpellNumber];
  int found = 0;
  walkCasterList(st, c, list, [&](int k, int s) {
    if (k == n) found = s;
    return found != 0;
  });
  // Cleared before the checks, so each early return below already reports a refusal.
  st.TT[kTTSpellNumber] = 0;
  if (found == 0) return;
  const int s = found;
  const int v = spellLevel(st, s);
  if (spellPointsMode(st)) {
    if (st.ZC[c][2 + 2 * list] < spellCost(st, s)) return;
  } else if (useDigit(st.ZC[c][2 + 2 * (s / 41)], v) == 0) {
    return;
  }
  // A spell that costs a level is refused to a caster below the level at which the class reaches
  // that spell level: first level plus (v - 1) steps. With a first level of 1 and a step of 2, a
  // level 3 spell needs caster level 5.
  if (consequence(st, s) % 2 == 1) {
    const int cls = std::clamp(whole(st.C[c][kCType]) % 100, 0, scenario::kClasses - 1);
    const int entry = whole(st.L[cls][13 + 2 * list]) + (v - 1) * whole(st.L[cls][14 + 2 * list]);
    if (whole(st.C[c][kCFloorLevel]) % 1000 < entry) return;
  }
  st.TT[kTTSpellNumber] = static_cast<float>(s);
}

// ---- SPU ----------------------------------------------------------------------------
bool SPU(State& st) {
  // Returns true only when the price has been taken; a false return leaves stock and record
  // untouched. The level requirement of SPK is not repeated here.
  const int c = argumentRow(st);
  const int s = whole(st.TT[kTTSpell]);
  if (s < 1 || s > 80 || knownSpellDigit(st, c, s) == 0) return false;
  int32_t& stock = st.ZC[c][s > 40 ? 4 : 2];
  if (spellPointsMode(st)) {
    // A negative cost is held to 0, so paying can never add points.
    const int cost = std::max(spellCost(st, s), 0);
    if (stock < cost) return false;
    stock -= cost;
    // Under spell points the function ends before the consequences. They are available separately
    // through spellConsequenceAfterPayment.
    return true;
  }
  const int v = spellLevel(st, s);
  // The digit must be at least 1 before the subtraction, or it would borrow from the next level's
  // digit. A level 2 cast turns 321 into 311.
  if (useDigit(stock, v) < 1) return false;
  stock -= static_cast<int32_t>(pow10(v - 1));
  const int cons = consequence(st, s);
  // Known spells are packed five to a field, one digit each: spell 42 is digit 1 of the ninth
  // field, since 41 / 5 = 8 and 41 % 5 = 1.
  if (cons > 1) scenario::setDigit(st.C[c][kCKnownSpells + (s - 1) / 5], (s - 1) % 5, 0);
  if (cons % 2 == 1) {
    // A lost level never takes the caster below level 1; the floor part stays.
    const int code = whole(st.C[c][kCFloorLevel]);
    if (code % 1000 > 1) st.C[c][kCFloorLevel] = static_cast<float>(code - 1);
  }
  return true;
}

// Forgets the spell when its consequence says so, but only reports a due level loss through the
// result. The caller has to carry that loss out.
bool spellConsequenceAfterPayment(State& st, int c, int s) {
  if (s < 1 || s > 80) return false;
  const int cons = consequence(st, s);
  if (cons > 1) scenario::setDigit(st.C[c][kCKnownSpells + (s - 1) / 5], (s - 1) % 5, 0);
  return cons % 2 == 1;
}

// Sets the experience to what LVCALC leaves in ZT[0] for the level below the current one. A
// character at level 1 or lower gets 0 without the calculation. The row entry of TT keeps c
// afterwards.
void levelStartExperience(State& st, int c) {
  auto& code = st.C[c][kCFloorLevel];
  st.TT[kTTRow] = static_cast<float>(c);
  if (whole(code) % 1000 < 2) {
    st.ZC[c][kZCExperience] = 0;
    return;
  }
  // The record itself is lowered for the call and raised again straight after, so nothing may
  // return between these lines, or the character would stay one level down.
  code -= 1;
  LVCALC(st);
  code += 1;
  st.ZC[c][kZCExperience] = st.ZT[0];
}

// ---- MRCH ---------------------------------------------------------------------------
namespace {

// Indexed by kind - 1, so the order of the texts is the order of kinds 1 to 10 and must match the
// dispatch in the miracle routine.
const char* const kFixedMiracles[] = {
    "モンスターをすべて消滅させる", "全員のＡＣを２０低下させる", "全員の状態を正常に戻す",
    "全員のＨＰをもとに戻す",       "全員の呪文使用可能量を戻す", "モンスターの呪文を打ち消す",
    "死者を一人生き返らせる",       "一人の年齢を若返らせる",     "全員を街に戻す",
    "一人のＨＰ上限を上昇させる",
};

// Kinds 11 to 18 map to ability names 0 to 7 and kinds 19 to 33 to class names 0 to 14; kind 20,
// for instance, names class 1. Any other number gives an empty text.
std::string miracleText(const State& st, int k) {
  if (k >= 1 && k <= 10) return kFixedMiracles[k - 1];
  if (k >= 11 && k <= 18) return st.N[k - 11] + "度を増加させる";
  if (k >= 19 && k <= 33) return st.LX[k - 19] + "になる";
  if (k == 34) return "スキル１つのクラスになる";
  if (k == 35) return "スキル２つのクラスになる";
  if (k == 36) return "スキル３つのクラスになる";
  return {};
}

bool acceptable(const State& st, int k) {
  // An ability kind depends on its own setting, S[4] to S[11], so kind 12 tests S[5]. A class kind
  // needs a class that is in use, and kinds 34 to 36 pass without a test.
  if (k >= 11 && k <= 18) return st.S[k - 7] != 0;
  if (k >= 19 && k <= 33) return digit(st.L[k - 19][0], 0) != 0;
  return k >= 1 && k <= 36;
}

// One acceptable kind from 1..highest (1-36): kinds 1-10 always are, so it ends.
int drawMiracleKind(const State& st, int highest) {
  // Needs highest to be at least 1; with 0 no draw could satisfy the range test and the loop would
  // not end.
  for (;;) {
    const int k = whole(con::rnd() * highest) + 1;
    if (k <= highest && acceptable(st, k)) return k;
  }
}

}  // namespace

void MRCH(State& st) {
  const int s = std::clamp(whole(st.TT[kTTMiracleSpell]), 0, scenario::kSpells - 1);
  const int how = whole(st.W[s][3]);
  const int highest = std::min(whole(st.W[s][4]), 36);
  // Modes below 3 settle the kind without the player: mode 1 names it outright, with 0 stored for
  // a number outside 1 to 36, and the others draw it. From 3 up the player picks from a short
  // offer.
  if (how < 3) {
    if (how == 1) {
      const int k = whole(st.W[s][4]);
      st.TT[kTTMiracleKind] = static_cast<float>(k >= 1 && k <= 36 ? k : 0);
    } else {
      st.TT[kTTMiracleKind] = static_cast<float>(highest >= 1 ? drawMiracleKind(st, highest) : 0);
    }
    return;
  }
  // The offer lives in TT[2] to TT[6], entry i at TT[1 + i]. At most five kinds fit.
  for (int i = 1; i <= 5; ++i) st.TT[1 + i] = 0;
  int n = std::min(whole(st.W[s][5]), 5);
  int available = 0;
  for (int k = 1; k <= highest; ++k) available += acceptable(st, k) ? 1 : 0;
  // The offer may not exceed the number of distinct acceptable kinds, because the draw below
  // repeats until each kind is new and would otherwise never finish.
  n = std::min(n, available);
  if (n < 1) {
    st.TT[kTTMiracleKind] = 0;  // a record no editor stores: no miracle
    return;
  }
  for (int row = 7; row <= 15; ++row) con::printAt(0, row, blanks(80));
  // When the offer is as large as the whole range, the kinds are simply listed in order. Here n is
  // at most 5, and kinds 1 to 5 are all acceptable.
  if (whole(st.W[s][4]) == n) {
    for (int i = 1; i <= n; ++i) st.TT[1 + i] = static_cast<float>(i);
  } else {
    for (int i = 1; i <= n; ++i) {
      int k;
      bool repeat;
      do {
        k = drawMiracleKind(st, highest);
        repeat = false;
        // Only the entries already drawn, those before i, are compared.
        for (int j = 1; j < i; ++j) repeat = repeat || whole(st.TT[1 + j]) == k;
      } while (repeat);
      st.TT[1 + i] = static_cast<float>(k);
    }
  }
  for (int i = 1; i <= n; ++i) {
    con::locate(21, 10 + i);
    con::print(scenario::numberText(i));
    con::locate(25, 10 + i);
    con::printLine(miracleText(st, whole(st.TT[1 + i])));
  }
  con::locate(25, 9);
  con::print("1 -" + scenario::numberText(n));
  for (;;) {
    con::locate(19, 7);
    const std::string line = con::inputRaw("呪文の効果はどれにしますか ?  ");
    double v = 0;
    try {
      v = VAL(line);
    } catch (const con::FileError&) {
      continue;
    }
    // The range is tested before rounding, so 0.6 is refused although it would round to 1, while
    // 2.5 is accepted and becomes 3 when three are offered.
    if (v < 1 || v > n) continue;
    const int pick = static_cast<int>(std::floor(v + 0.5));
    st.TT[kTTMiracleKind] = st.TT[1 + std::clamp(pick, 1, n)];
    return;
  }
}

}  // namespace player
