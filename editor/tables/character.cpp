// The character editor (one roster row, field by field) and the party position.
#include <algorithm>
#include <string>

#include "console/console.h"
#include "editor/lists.h"
#include "editor/shell.h"
#include "editor/tables/ask.h"
#include "editor/tables/tables.h"
#include "scenario/basic.h"
#include "scenario/codes.h"
#include "scenario/digits.h"

namespace editor {

using namespace scenario::codes;

namespace {

// Shows one roster row as a screen of numbered fields, changes the field whose number is typed,
// and moves the party to another floor and square. LOOK is the loop: it draws the row with
// drawScreen, reads a number, drops fields that the scenario settings switch off, and passes the
// rest to runField or partyFromCharacter, whose result says whether to redraw. Edits go straight
// into the shared State, so leaving the screen undoes nothing. Many cells pack several values as
// groups of decimal digits, so a write to one group has to keep the others. A party move must
// change both the party cells in P and the members' own rows in C, which is the work of moveParty
// and everyoneToTown.
constexpr int kLabel = 7, kValue = 6, kGrey = 2, kHidden = 0, kUnknownSpell = 3;

// The result stays within 0 to 10, which bounds the loops over the slots and the highest field
// number LOOK accepts: 8 slots give fields 24 to 31.
int slotsOf(const State& s) {
  int n = static_cast<int>(s.S[kSItemSlots]);
  return n == 6 || n == 8 || n == 10 ? n : std::clamp(n, 0, 10);
}

// Ability k (0-7) of row c: an even k in the hundreds pair, an odd one in the units pair.
Digits abilityDigits(int k) { return {k % 2 == 0 ? 2 : 0, 2}; }
// Two abilities share one cell, so k / 2 picks the cell: ability 5 is the units pair of the third
// cell, ability 4 the hundreds pair of the same one.
long ability(const State& s, int c, int k) { return readDigits(s.C[c][kCAbilities + k / 2], abilityDigits(k)); }
void setAbility(State& s, int c, int k, long v) { writeDigits(s.C[c][kCAbilities + k / 2], abilityDigits(k), v); }

// The type cell reads from the right as class (two digits), alignment, race, and sex in whatever
// remains above. 12304 is class 4, alignment 3, race 2, sex 1.
int raceOf(const State& s, int c) { return static_cast<int>(readDigits(s.C[c][kCType], {3, 1})); }
int sexOf(const State& s, int c) { return static_cast<int>(readDigits(s.C[c][kCType], {4, 0})); }
int classOf(const State& s, int c) { return static_cast<int>(readDigits(s.C[c][kCType], {0, 2})); }

// The modifier of sex x for ability k (0-7): the digit less 5; none while sexes are off.
int sexModifier(const State& s, int x, int k) {
  // The sex is read from an open-ended digit group, so it can be more than 1 in odd data; the test
  // keeps the index inside the two sexes' cells.
  if (s.S[kSSexes] != 1 || x < 0 || x > 1) return 0;
  // Each sex has two cells of four digits. Sex 1 and ability 6 use the fourth cell, digit 2; a
  // stored 7 means +2 and a stored 3 means -2.
  return scenario::digit(s.S[kSSexModifiers + 2 * x + k / 4], k % 4) - 5;
}

// The highest value of ability k that `setting` (S(13) or S(14)) allows row c: the
// setting itself in the absolute form; in the race-relative form the race's own value
// plus the sex modifier plus the offset. Never outside what the ability's pair holds.
long abilityBound(const State& s, int c, int k, float setting) {
  long bound;
  // Values from 40 up are offsets around 50. With a race value of 12 and a sex modifier of +1, a
  // setting of 53 gives 12 + 1 + 3 = 16, and 48 gives 11; a setting of 18 is simply 18.
  if (setting < 40) {
    bound = static_cast<long>(setting);
  } else {
    // A race digit can go up to 9, beyond the end of the race table, so it is clamped before it
    // serves as an index.
    int race = std::clamp(raceOf(s, c), 0, scenario::kRaces - 1);
    bound = static_cast<long>(s.G[race][k + 1]) + sexModifier(s, sexOf(s, c), k) +
            static_cast<long>(setting) - 50;
  }
  return std::clamp(bound, 1L, 99L);
}

// The class pair can hold up to 99 but there are 15 classes, so the range is tested before L is
// indexed. Callers can therefore pass the raw result of classOf.
bool hasDivine(const State& s, int cls) { return cls >= 0 && cls < 15 && scenario::digit(s.L[cls][0], 3) == 1; }
bool hasMagic(const State& s, int cls) { return cls >= 0 && cls < 15 && scenario::digit(s.L[cls][0], 2) == 1; }

void drawScreen(const State& s, int c) {
  con::cls();
  const auto& C = s.C[c];
  // Status 0 marks an unregistered row. Its class, sex and race are left blank below, because zero
  // digits would otherwise read as the first entry of each list.
  bool registered = C[kCStatus] != 0;
  con::printAt(17, 0, "Character  No. " + num(c + 1), kLabel);
  struct Row {
    const char* label;
    bool off;
  };
  const Row rows[9] = {{"1 Name     ", false},
                       {"2 クラス   ", false},
                       {"3 性格     ", s.S[kSAlignments] == 0},
                       {"4 性別     ", s.S[kSSexes] == 0},
                       {"5 種族     ", s.S[kSNoRaces] == 1},
                       {"6 レベル　 ", false},
                       {"7 ＨＰ　   ", false},
                       {"8 年齢　   ", false},
                       {"9 状態     ", false}};
  for (int r = 0; r < 9; ++r) con::printAt(1, r + 1, rows[r].label, rows[r].off ? kGrey : kLabel);
  // Takes the screen row, which is one more than the index into rows. A switched-off field keeps a
  // grey label while its value is drawn in kHidden.
  auto value = [&](int row, const std::string& v) { con::printAt(12, row, v, rows[row - 1].off ? kHidden : kValue); };
  value(1, s.CX[c]);
  int cls = classOf(s, c);
  if (registered && cls < 15) value(2, s.LX[static_cast<size_t>(cls)]);
  value(3, s.A[static_cast<size_t>(std::clamp(static_cast<int>(readDigits(C[kCType], {2, 1})), 0, 3))]);
  if (registered) {
    value(4, sexOf(s, c) == 0 ? "男性" : "女性");
    value(5, s.GX[static_cast<size_t>(std::clamp(raceOf(s, c), 0, 7))]);
  }
  value(6, num(readDigits(C[kCFloorLevel], {0, 3})));
  value(7, num(C[kCMaxHp]));
  // Age is stored in days past the fifteenth year, less 32000. A stored -30175 is 1825 days, so 5
  // years, shown as 20; case 8 of runField does the reverse.
  value(8, num(scenario::INT((C[kCAge] + 32000.0) / 365) + 15));
  // The status: the first match wins; poison is shown beside stoning or paralysis.
  float st = C[kCStatus];
  con::color(kValue);
  con::locate(12, 9);
  if (st == 0) con::print("未登録");
  else if (st == kStatusLost) con::print(s.SX[8]);
  else if (st == kStatusSpirit) con::print(s.SX[7]);
  else if (st == kStatusDead) con::print(s.SX[6]);
  else {
    // This text stays in column 12 and the cursor moves to column 19, so a second status lands
    // beside it. With 1100 both SX[4] and SX[3] appear.
    if (scenario::digit(st, 3) == 1) {
      con::print(s.SX[4]);
      con::locate(19, 9);
    }
    if (st > 9999) con::print(s.SX[5]);
    else if (scenario::digit(st, 2) == 1) con::print(s.SX[3]);
    else if (st == 1) con::print(s.SX[1]);
  }
  for (int k = 0; k < 8; ++k) {
    bool off = s.S[kSAbilityUsed + k] == 0;
    con::printAt(0, 10 + k, scenario::fieldText(k + 10, 2) + " " + s.N[static_cast<size_t>(k)], off ? kGrey : kLabel);
    con::printAt(12, 10 + k, scenario::fieldText(static_cast<double>(ability(s, c, k)), 2), off ? kGrey : kValue);
  }
  if (s.S[kSSchools] != 0) {
    // The school is stored as 0 to 2 and shown as 1 to 3: digit 3 of the check cell for divine
    // spells, digit 4 for magic.
    if (hasDivine(s, cls)) con::printAt(26, 2, "神聖系統 " + num(scenario::digit(C[kCCheck], 3) + 1), kValue);
    if (hasMagic(s, cls)) con::printAt(26, 3, "魔法系統 " + num(scenario::digit(C[kCCheck], 4) + 1), kValue);
  }
  // Floor and level share a cell: 3012 is level 12 on floor 3, and a floor of 0 means the
  // character is in town.
  int floor = static_cast<int>(readDigits(C[kCFloorLevel], {3, 0}));
  con::printAt(40, 1, "18 現在位置   ", kLabel);
  con::printAt(54, 1, floor > 0 ? "地下" + num(floor) + "階" : std::string("街"), kValue);
  con::printAt(40, 2, "19 経験値　   ", kLabel);
  con::printAt(54, 2, scenario::integerText(s.ZC[c][kZCExperience]), kValue);
  con::printAt(40, 3, "20 所持金　   ", kLabel);
  con::printAt(54, 3, scenario::integerText(s.ZC[c][kZCGold]), kValue);
  for (int t = 0; t < 2; ++t) {
    con::printAt(40, 4 + t, t == 0 ? "21 ＭＰ(神)  " : "22 ＭＰ(魔)  ", kLabel);
    con::color(kValue);
    int32_t max = s.ZC[c][kZCDivineMax + 2 * t];
    // In mode 2 the cell is one total. Otherwise each decimal digit is the points of one spell
    // level, with level 1 in the units, so 35 prints 5 and then 3.
    if (s.S[kSSpellUse] == 2) {
      con::print("  " + scenario::integerText(max));
    } else {
      // Nine levels is the limit because nine decimal digits are what an int32_t can hold in full:
      // 999999999 fits and ten nines do not.
      int top = std::clamp(static_cast<int>(s.S[kSDivineTopLevel + t]), 0, 9);
      for (int l = 1; l <= top; ++l) con::print(num(scenario::digit(max, l - 1)));
    }
  }
  con::printAt(40, 6, "23 呪文", kLabel);
  for (int j = 0; j < slotsOf(s); ++j) {
    con::printAt(40, 7 + j, scenario::fieldText(24 + j, 2) + " Item", kLabel);
    // Only the low three digits are the item number, so a slot holding 10045 shows item 45.
    long item = readDigits(C[kCItems + j], {0, 3});
    if (item > 0 && item <= 120) con::printAt(54, 7 + j, s.IX[static_cast<size_t>(item)][0], kValue);
  }
  con::printAt(20, 18, "２１･２２ではＭＰがＦＵＬＬになります", kValue);
  con::printAt(20, 19, "３４では能力値がＦＵＬＬになります");
}

long askValue(int col, int row, std::string_view prompt, double lo, double hi, std::string hint, int hintCol,
              int hintRow, Reading reading = Reading::Down) {
  NumberQuestion q;
  q.col = col;
  q.row = row;
  q.prompt = prompt;
  q.lo = lo;
  q.hi = hi;
  q.reading = reading;
  // The hint is captured by value, so the closure stored in the question owns its own copy of the
  // text.
  q.before = [=] { con::printAt(hintCol, hintRow, hint, kValue); };
  return static_cast<long>(ask(q));
}

// Every row back in town; the party's position and the effects held with it end.
void everyoneToTown(State& s) {
  for (int r = 0; r < scenario::kRoster; ++r) {
    // Keeps the level and drops the floor digits: 3012 becomes 12. Unlike moveParty this covers
    // the whole roster, in the party or not.
    s.C[r][kCFloorLevel] = static_cast<float>(readDigits(s.C[r][kCFloorLevel], {0, 3}));
    s.C[r][kCLeftAt] = 0;
  }
  // Relies on the P cells from kPPosition to kPInvisible being one unbroken run; a new cell placed
  // between them would be cleared here too.
  for (int k = kPPosition; k <= kPInvisible; ++k) s.P[k] = 0;
}

// Puts the party on (floor, east, north) and moves every member's own record with it.
void moveParty(State& s, int floor, int east, int north) {
  // Only the part above the low pair is the floor; the low pair is carried over. Floor 2 on a cell
  // of 107 gives 207.
  s.P[kPPosition] = static_cast<float>(floor * 100 + readDigits(s.P[kPPosition], {0, 2}));
  s.P[kPSquare] = static_cast<float>(east * 100 + north);
  // P(1) to P(8) hold the members' roster numbers counted from 1, so the size is clamped to 8
  // before it bounds the loop.
  int size = std::clamp(static_cast<int>(s.P[kPSize]), 0, 8);
  for (int i = 1; i <= size; ++i) {
    int row = static_cast<int>(s.P[i]) - 1;
    // An empty place holds 0 and becomes row -1, which must not reach C.
    if (row < 0 || row >= scenario::kRoster) continue;
    auto& C = s.C[row];
    C[kCFloorLevel] = static_cast<float>(floor * 1000 + readDigits(C[kCFloorLevel], {0, 3}));
    if (floor == 0) C[kCLeftAt] = 0;
    else C[kCLeftAt] = static_cast<float>(readDigits(C[kCLeftAt], {4, 0}) * 10000 + east * 100 + north);
  }
}

// The item slots of row c from slot j on move up one place; the last becomes empty.
void closeUpSlots(State& s, int c, int j) {
  int slots = slotsOf(s);
  // Runs upwards so that each slot is read before it is overwritten. Slots A B C D with j = 1
  // become A C D D, and the next line empties the last.
  for (int k = j; k + 1 < slots; ++k) s.C[c][kCItems + k] = s.C[c][kCItems + k + 1];
  // With no slots at all this index would point at the cell before the first slot, hence the test.
  if (slots > 0) s.C[c][kCItems + slots - 1] = 0;
}

void drawSpellList(const State& s, int c) {
  con::cls();
  for (int sp = 1; sp <= 80; ++sp) {
    // Four columns of twenty: spell 23 stands in column 20, row 2. A spell that is not in use
    // keeps its number but gets no name.
    int col = 20 * ((sp - 1) / 20), row = (sp - 1) % 20;
    con::printAt(col, row, scenario::fieldText(sp, 2), kLabel);
    if (scenario::digit(s.W[sp][0], 0) == 0) continue;
    // Known spells are 0/1 digits, five to a cell: spell 23 is digit 2 of the fifth cell.
    bool known = scenario::digit(s.C[c][kCKnownSpells + (sp - 1) / 5], (sp - 1) % 5) == 1;
    con::printAt(col + 4, row, s.WX[static_cast<size_t>(sp)], known ? kValue : kUnknownSpell);
  }
}

// Runs field n of row c; false when it went back without a change (no redraw).
bool runField(State& s, int c, int n) {
  auto& C = s.C[c];
  auto& Z = s.ZC[c];
  // The number has already passed LOOK's filters, so the cases don't repeat the tests for
  // switched-off fields or for a slot beyond the last.
  switch (n) {
    case 1: {
      for (;;) {
        con::printAt(29, 22, "１２字（全角６字）以内", kValue);
        std::string a = askLine(23, 20, "名前は何にしますか ?  ");
        if (!a.empty()) {
          s.CX[c] = cutName(a, 12);
          return true;
        }
        // An empty answer keeps the present name. A row without one can't leave this loop until a
        // name is given.
        if (!s.CX[c].empty()) return true;
        blankAnswer(23, 20, 22);
      }
    }
    case 2: {
      for (int k = 0; k < 15; ++k)
        con::printAt((k % 5) * 16, 21 + k / 5, std::to_string(k + 1) + " " + cutName(s.LX[static_cast<size_t>(k)], 12),
                     scenario::digit(s.L[k][0], 0) == 0 ? kGrey : kValue);
      con::printAt(25, 20, "0 - 15       0 戻る", kValue);
      NumberQuestion q;
      q.col = 23;
      q.row = 19;
      q.prompt = "クラスは何にしますか ?  ";
      q.hi = 15;
      // The test for 0 comes first, because 0 would index the class table at -1.
      q.accept = [&s](double v) { return v == 0 || scenario::digit(s.L[static_cast<int>(v) - 1][0], 0) != 0; };
      int cls = static_cast<int>(ask(q));
      if (cls == 0) return false;
      // The answer is counted from 1 and the stored class from 0, so from here on the class is cls
      // - 1.
      writeDigits(C[kCType], {0, 2}, cls - 1);
      if (s.S[kSSchools] == 0) return true;
      blankRows(20, 23);
      con::printAt(27, 20, "呪文の系統は何にしますか ?  ", kValue);
      con::printAt(27, 22, "Hit 1 - 3 Key");
      // A class with both kinds of spell is asked twice, the divine school first. For a class with
      // only one kind, the other school digit stays as it was.
      if (hasDivine(s, cls - 1)) {
        con::printAt(23, 20, "神聖");
        writeDigits(C[kCCheck], {3, 1}, askKey(1, 3) - 1);
      }
      if (hasMagic(s, cls - 1)) {
        con::printAt(23, 20, "魔法");
        writeDigits(C[kCCheck], {4, 0}, askKey(1, 3) - 1);
      }
      return true;
    }
    case 3:
      con::printAt(23, 21, "性格は何にしますか ?", kValue);
      con::printAt(19, 22, "１　善     ２　中立     ３　悪");
      con::printAt(27, 23, "Hit 1 - 3 Key");
      // Alignment is stored as the key itself, 1 to 3, since 0 stands for not yet set. Class, race
      // and sex are stored one lower than the key.
      writeDigits(C[kCType], {2, 1}, askKey(1, 3));
      return true;
    case 4:
      con::printAt(23, 21, "性別は何にしますか ?", kValue);
      con::printAt(23, 22, "１　男性     ２　女性");
      con::printAt(27, 23, "Hit 1 - 2 Key");
      writeDigits(C[kCType], {4, 0}, askKey(1, 2) - 1);
      return true;
    case 5: {
      con::printAt(19, 20, "種族は何にしますか ?", kValue);
      for (int r = 0; r < 8; ++r)
        con::printAt(8 + (r % 4) * 16, 21 + r / 4, std::to_string(r + 1) + " " + s.GX[static_cast<size_t>(r)],
                     s.G[r][0] == 0 ? kGrey : kValue);
      con::printAt(23, 23, "Hit 0 - 8 Key      0 戻る", kValue);
      int key = askKey(0, 8, [&s](int k) { return k == 0 || s.G[k - 1][0] != 0; });
      if (key == 0) return false;
      writeDigits(C[kCType], {3, 1}, key - 1);
      return true;
    }
    case 6:
      // Writes the low three digits only, so the floor the character stands on is kept.
      writeDigits(C[kCFloorLevel], {0, 3}, askValue(19, 20, "レベルをいくつにしますか ?  ", 1, 99, "1 - 99", 23, 22));
      return true;
    case 7:
      C[kCHp] = C[kCMaxHp] = static_cast<float>(askValue(19, 20, "ＨＰをいくつにしますか ?  ", 1, 999, "1 - 999", 23, 22));
      return true;
    case 8:
      // The offset keeps ages 15 to 180 between -32000 and 28225.
      C[kCAge] = static_cast<float>((askValue(19, 20, "年齢を何才にしますか ?  ", 15, 180, "15 - 180", 23, 22) - 15) * 365 - 32000);
      return true;
    case 9: {
      con::printAt(25, 20, "どちらにしますか ?", kValue);
      con::printAt(19, 21, "１　キャラクターの状態を正常に戻す");
      con::printAt(19, 22, "２　このキャラクターを消失させる（削除可能にする）");
      con::printAt(25, 23, "Hit 1 - 2 Key");
      if (askKey(1, 2) == 2) {
        C[kCStatus] = kStatusLost;
        return true;
      }
      // Restoring also makes a row with zeros usable: alignment, level and maximum HP are raised
      // to their lowest valid values before the status is set. HP must be copied after the maximum
      // is raised, or it would stay 0.
      if (readDigits(C[kCType], {2, 1}) == 0) writeDigits(C[kCType], {2, 1}, kGood);
      if (readDigits(C[kCFloorLevel], {0, 3}) < 1) writeDigits(C[kCFloorLevel], {0, 3}, 1);
      if (C[kCMaxHp] < 1) C[kCMaxHp] = 1;
      C[kCHp] = C[kCMaxHp];
      C[kCStatus] = kStatusNormal;
      return true;
    }
    case 18:
      con::printAt(19, 21, "街に戻しますか ?", kValue);
      con::printAt(23, 22, "Hit Y - N Key");
      con::printAt(21, 23, "(すべてのキャラクターが街に戻ります)");
      if (waitYesNo() == 'Y') everyoneToTown(s);
      return true;
    case 19: case 20: {
      long v = askValue(19, 21, n == 19 ? "経験値をいくつにしますか ?  " : "所持金をいくらにしますか ?  ", 0, 9999999,
                        "0 - 9999999", 23, 23, Reading::Nearest);
      Z[n == 19 ? kZCExperience : kZCGold] = static_cast<int32_t>(v);
      return true;
    }
    case 21: case 22: {
      int t = n - 21;
      con::printAt(23, 21, "ＭＰを増加させますか ?", kValue);
      con::printAt(27, 23, "Hit Y - N Key");
      if (waitYesNo() == 'N') return true;
      int h = std::clamp(static_cast<int>(s.S[kSDivineTopLevel + t]), 0, 9);
      int32_t full = 0;
      if (s.S[kSSpellUse] == 2) {
        // Nine points for level 1, eighteen for level 2 and so on: a top level of 7 gives 9 * 28 =
        // 252. The digit form below gives 9999999 for the same level.
        full = 9 * h * (h + 1) / 2;
      } else {
        for (int l = 0; l < h; ++l) full = full * 10 + 9;
      }
      Z[kZCDivineNow + 2 * t] = Z[kZCDivineMax + 2 * t] = full;
      return true;
    }
    case 23:
      for (;;) {
        drawSpellList(s, c);
        NumberQuestion q;
        q.col = 21;
        q.prompt = "どの呪文を変更しますか ?  ";
        q.hi = 80;
        q.accept = [&s](double v) { return v == 0 || scenario::digit(s.W[static_cast<int>(v)][0], 0) != 0; };
        q.before = [] { con::printAt(25, 23, "Input  0 - 80", kValue); };
        int sp = static_cast<int>(ask(q));
        if (sp == 0) return true;
        float& e = C[kCKnownSpells + (sp - 1) / 5];
        // Flips the known digit in place. The loop then draws the list again, so several spells
        // can be changed before 0 ends it.
        scenario::setDigit(e, (sp - 1) % 5, 1 - scenario::digit(e, (sp - 1) % 5));
      }
    case 34:
      // Fills all eight abilities to the normal maximum, while a single ability edited through
      // fields 10 to 17 may go up to the special maximum.
      for (int k = 0; k < 8; ++k) setAbility(s, c, k, abilityBound(s, c, k, s.S[kSNormalMax]));
      return true;
    default:
      if (n >= 10 && n <= 17) {
        int k = n - 10;
        long top = abilityBound(s, c, k, s.S[kSSpecialMax]);
        setAbility(s, c, k, askValue(19, 20, "能力値をいくつにしますか ?  ", 1, static_cast<double>(top),
                                     "1 -" + num(static_cast<double>(top)), 23, 22));
        return true;
      }
      if (n >= 24) {
        int j = n - 24;
        NumberQuestion q;
        q.col = 19;
        q.prompt = "アイテムは何にしますか ?  ";
        q.hi = 120;
        // 0 empties the slot; an item must have a name to be carried.
        q.accept = [&s](double v) { return v == 0 || !s.IX[static_cast<int>(v)][0].empty(); };
        q.before = [&s] {
          IHYOJI(s);
          con::printAt(25, 23, "Input 0 - 120", kLabel);
        };
        int item = static_cast<int>(ask(q));
        con::color(kValue);
        // Emptying a slot closes the gap at once, so the items stay in an unbroken run from the
        // first slot.
        if (item == 0) closeUpSlots(s, c, j);
        else C[kCItems + j] = static_cast<float>(item + 10000);
        return true;
      }
      return false;
  }
}

// Field 35: the party position from the character editor.
bool partyFromCharacter(State& s) {
  if (s.P[kPSize] == 0) return false;
  int floor;
  for (;;) {
    con::printAt(19, 21,
                 "現在位置　地下" + num(readDigits(s.P[kPPosition], {2, 0})) + "階 北に" +
                     num(readDigits(s.P[kPSquare], {0, 2})) + "東に" + num(readDigits(s.P[kPSquare], {2, 0})),
                 kValue);
    std::string a = askNumberLine(19, 23, "地下何階にしますか ?  （0 で街に戻る）   ");
    std::optional<double> v = answerValue(a);
    // An unreadable or out-of-range answer asks again. A fraction is cut, so 2.7 means floor 2.
    if (v && *v >= 0 && *v <= s.S[kSFloors]) {
      floor = static_cast<int>(*v);
      break;
    }
    if (s.P[kPSize] == 0) return false;
    blankAnswer(19, 23, a.size() + 40);
  }
  // Floor 0 sends the whole roster to town, not just the party, so no square is asked for.
  if (floor == 0) {
    everyoneToTown(s);
    return true;
  }
  s.P[kPPosition] = static_cast<float>(floor * 100 + readDigits(s.P[kPPosition], {0, 2}));
  blank(19, 23, 55);
  NumberQuestion q;
  q.col = 19;
  q.row = 23;
  q.hi = 19;
  q.prompt = "北にいくつにしますか ?  ";
  // The same question object serves both coordinates, so the limit of 19 holds for north and for
  // east.
  int north = static_cast<int>(ask(q));
  blank(19, 23, 55);
  q.prompt = "東にいくつにしますか ?  ";
  int east = static_cast<int>(ask(q));
  moveParty(s, floor, east, north);
  return true;
}

}  // namespace

void LOOK(State& s) {
  const int c = std::clamp(static_cast<int>(s.TT[kTTRosterRow]), 0, scenario::kRoster - 1);
  bool redraw = true;
  for (;;) {
    if (redraw) drawScreen(s, c);
    redraw = false;
    blankRows(20, 23);
    // With at most 10 slots the highest value is 33, which leaves 34 and 35 free for the two
    // commands handled before the range test.
    const int top = 23 + slotsOf(s);
    con::printAt(32, 23, "Input  0 -" + num(top) + "      0 で戻る", kValue);
    std::string a = askNumberLine(29, 21, "どれを変更しますか ?  ");
    std::optional<double> v = answerValue(a);
    // The range is tested before the cast, because converting a double that an int can't hold is
    // undefined. Anything unusable becomes -1 and is asked again.
    int n = v && *v >= -1 && *v <= 99 ? static_cast<int>(*v) : -1;
    if (n == 0) return;
    if (n == 34) {
      runField(s, c, 34);
      redraw = true;
      continue;
    }
    if (n == 35) {
      blank(9, 18, 65);
      blank(9, 19, 65);
      redraw = partyFromCharacter(s);
      continue;
    }
    if (n < 1 || n > top) continue;
    if ((n == 5 && s.S[kSNoRaces] == 1) || (n == 3 && s.S[kSAlignments] == 0) || (n == 4 && s.S[kSSexes] == 0))
      continue;
    // Fields 10 to 17 look at S(4) to S(11), one switch for each ability.
    if (n >= 10 && n <= 17 && s.S[n - 6] == 0) continue;
    // From the second slot on, a field opens only if cell n - 11 is filled: field 25 looks at cell
    // 14, field 26 at cell 15. Field 24 has no such condition.
    if (n >= 25 && s.C[c][n - 11] == 0) continue;
    for (int r = 18; r <= 23; ++r) blank(9, r, 65);
    redraw = runField(s, c, n);
  }
}

void PARTY(State& s) {
  con::cls();
  con::color(kValue);
  con::printAt(23, 7, "パーティの座標はどこにしますか");
  con::printAt(27, 10, "現在は  地下" + num(readDigits(s.P[kPPosition], {2, 0})) + "階");
  con::printAt(35, 11, "北に" + num(readDigits(s.P[kPSquare], {0, 2})));
  con::printAt(35, 12, "東に" + num(readDigits(s.P[kPSquare], {2, 0})) + "  です");
  NumberQuestion q;
  q.col = 27;
  q.row = 16;
  q.prompt = "地下何階にしますか ?  ";
  // At least one floor can be chosen even if the setting is 0, and the answer can't go beyond the
  // number of floors the tables hold.
  q.hi = std::clamp(static_cast<int>(s.S[kSFloors]), 1, scenario::kFloors);
  int floor = static_cast<int>(ask(q));
  int north = 0, east = 0;
  // In town there is no square to ask for; north and east stay 0 and moveParty stores them so.
  if (floor > 0) {
    q.hi = 19;
    q.prompt = "北にいくつにしますか ?  ";
    north = static_cast<int>(ask(q));
    q.prompt = "東にいくつにしますか ?  ";
    east = static_cast<int>(ask(q));
  }
  moveParty(s, floor, east, north);
  // In town the lasting effects held with the party's position end, as when the
  // character editor sends the party to town.
  if (floor == 0)
    for (int k = kPLight; k <= kPInvisible; ++k) s.P[k] = 0;
}

Screen characterEditor(State& s) {
  LOOK(s);
  return Screen::CharacterList;
}

Screen partyPosition(State& s) {
  PARTY(s);
  return Screen::CharacterList;
}

}  // namespace editor
