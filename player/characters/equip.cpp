// Equipping: kind by kind the member chooses what to wear, under the class, alignment,
// curse and weight rules.
#include <array>

#include "console/console.h"
#include "player/characters/chara.h"
#include "player/characters/characters.h"
#include "player/characters/common.h"
#include "player/routines.h"

namespace player::chars {

namespace {

struct Kind {
  int kind;
  int label;  // SN(label), or -1 for the boots
};
constexpr std::array<Kind, 7> kKinds = {{{0, 6}, {1, 7}, {2, 8}, {3, 9}, {4, 10}, {7, -1}, {5, 11}}};

int kindOf(const State& st, int item) { return whole(st.I[item][0]) % 10; }

bool classMayNotUse(const State& st, int c, int item) {
  const int cl = classOf(st, c);
  return digit(st.I[item][1 + cl / 5], 4 - cl % 5) == 1;
}

bool alignmentBars(const State& st, int c, int item) {
  if (whole(st.S[3]) == 0) return false;
  const int r = digit(st.I[item][0], 1);
  if (r == 0) return false;
  switch (digit(st.C[c][kCType], 2)) {
    case 1: return r == 2 || r == 3 || r == 5;
    case 2: return r == 1 || r == 3 || r == 6;
    case 3: return r == 1 || r == 2 || r == 4;
    default: return false;
  }
}

// A worn item this action cannot take off: cursed on the slot or in its record, or
// barred by the member's alignment.
bool stuck(const State& st, int c, double code) {
  const int item = slotItem(code);
  return digit(code, 3) != 0 && (digit(code, 3) == 2 || st.I[item][0] > 9999 || alignmentBars(st, c, item));
}

void markAt(const State& st, int s, const char* mark) {
  const int slots = itemSlots(st);
  const int j = s - 1;
  if (slots == 10) {
    con::printAt(16 * (j % 5), 7 + j / 5, mark, 6);
  } else {
    const int half = std::max(slots / 2, 1);
    con::printAt(6 + 18 * (j % half), 7 + 2 * j / std::max(slots, 1), mark, 6);
  }
}

void takeOff(State& st, int c, int s) {
  const int64_t code = whole64(st.C[c][13 + s]);
  st.C[c][13 + s] = static_cast<float>(code / 10000 * 10000 + code % 1000);
}

void cursedItemNotice(State& st, double code) {
  con::color(3);
  con::printAt(19, 21, blanks(55));
  con::printAt(19, 21, "アイテム (" + st.IX[slotItem(code)][code > 9999 ? 0 : 1] + ") は呪われている !");
  pauseSecondOrKey(st);
  con::color(6);
  con::printAt(19, 21, blanks(55));
}

int listEquipChoices(State& st, int c, int kind) {
  blankRows(9, 23);
  int n = 0;
  for (int s = 1; s <= itemSlots(st); ++s) {
    const double code = st.C[c][13 + s];
    if (code < 1) continue;
    const int item = slotItem(code);
    if (kindOf(st, item) != kind) continue;
    if (digit(code, 3) != 0 && stuck(st, c, code)) {
      cursedItemNotice(st, code);
      return 0;
    }
    if (classMayNotUse(st, c, item)) {
      // Worn but not the member's to use (the class changed, or a file says so): it
      // comes off, so that no member wears two items of one kind.
      if (digit(code, 3) != 0) {
        markAt(st, s, " ");
        takeOff(st, c, s);
      }
      continue;
    }
    markAt(st, s, " ");
    takeOff(st, c, s);
    const double now = st.C[c][13 + s];
    con::printAt(19, 11 + n, numberText(n + 1) + "  " + slotName(st, now) + (showsTrueName(st, now) ? "" : "?"), 6);
    ++n;
  }
  return n;
}

void equipChosenItem(State& st, int c, int kind, int k) {
  for (int s = 1; s <= itemSlots(st); ++s) {
    const double code = st.C[c][13 + s];
    if (code < 1) continue;
    const int item = slotItem(code);
    if (kindOf(st, item) != kind || classMayNotUse(st, c, item)) continue;
    if (--k > 0) continue;
    if (st.I[item][0] > 9999 || alignmentBars(st, c, item)) cursedItemNotice(st, code);
    const int64_t v = whole64(code);
    st.C[c][13 + s] = static_cast<float>(v / 10000 * 10000 + 1000 + item);
    markAt(st, s, "*");
    return;
  }
}

void askEquipChoice(State& st, int c, int kind, const std::string& name, int n) {
  con::printAt(19, 21, name + " はどれを使用しますか ?", 6);
  con::printAt(29, 23, "Hit 0 -" + numberText(n) + "Key    (何も使用しない時は 0)");
  int v = 0;
  if (n <= 9) {
    for (;;) {
      v = readDigitKey(st);
      if (v <= n) break;
    }
  } else {
    // Ten items of one kind: one key cannot name the tenth, so the number is typed.
    for (;;) {
      con::printAt(19, 22, blanks(50));
      v = answerNumber(askLine(st, 19, 22, ""));
      if (v >= 0 && v <= n) break;
    }
  }
  if (v > 0) equipChosenItem(st, c, kind, v);
}

int64_t wornWeight(const State& st, int c, bool onlyStuck) {
  int64_t sum = 0;
  for (int s = 1; s <= itemSlots(st); ++s) {
    const double code = st.C[c][13 + s];
    if (code == 0 || digit(code, 3) == 0) continue;
    if (onlyStuck && !stuck(st, c, code)) continue;
    sum += pair(st.I[slotItem(code)][13], 0);
  }
  return sum;
}

}  // namespace

CharaStep equipItems(Chara& ch) {
  State& st = ch.st;
  const int c = argumentRow(st);
  for (;;) {
    for (const Kind& k : kKinds) {
      const int n = listEquipChoices(st, c, k.kind);
      if (n > 0) askEquipChoice(st, c, k.kind, k.label < 0 ? std::string("靴") : st.SN[k.label], n);
    }
    CCHEC3(st);
    if (whole(st.S[55]) == 0 || whole(st.S[56]) == 2) break;
    const int64_t limit = static_cast<int64_t>(ability(st, c, 0)) * (whole(st.S[70]) % 100);
    if (wornWeight(st, c, false) <= limit) break;
    blankRows(9, 23);
    con::printAt(29, 12, "装備が重すぎます", 6);
    TMWAIT(st);
    // What cannot be taken off is too heavy on its own: no answer helps, so say it
    // once and leave instead of asking for ever.
    if (wornWeight(st, c, true) > limit) break;
  }
  return CharaStep::Sheet;
}

}  // namespace player::chars
