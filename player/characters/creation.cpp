// Creating a character in the training grounds: the first free roster row gets a name,
// an alignment, a sex and a race, its abilities (bonus points spent on the race's
// values, or rolled without races), a class, hit points, gold, age and first spells.
#include <algorithm>
#include <array>

#include "console/console.h"
#include "player/characters/common.h"
#include "player/characters/training.h"
#include "player/routines.h"

namespace player::chars {

namespace {

constexpr int kNameBytes = 12;

struct Creation {
  State& st;
  int c = 0;                    // the roster row being made
  int abilitiesUsed = 0;        // n
  int race = 0;
  int bonus = 0;                // b
  std::array<int, 8> start{};   // lowest value spending may leave
  std::array<int, 8> upper{};   // U(a)
};

int modifier(const State& st, int a) {
  return abilityUsed(st, a) ? whole(st.TT[kTTSexMod + a]) : 0;
}

// Prints the classes open to the character from (53, k + 2); 22 blanks for a class in
// use that is not open. Returns whether any class is open.
bool classList(Creation& cr) {
  const State& st = cr.st;
  bool any = false;
  for (int k = 0; k < scenario::kClasses; ++k) {
    if (!classUsed(st, k)) continue;
    if (classOpen(st, cr.c, k)) {
      any = true;
      con::printAt(53, k + 2, numberText(k + 1), 7);
      con::color(6);
      con::print("  " + st.LX[k]);
    } else {
      con::printAt(53, k + 2, blanks(22));
    }
  }
  return any;
}

bool anyClassOpen(const Creation& cr) {
  for (int k = 0; k < scenario::kClasses; ++k)
    if (classOpen(cr.st, cr.c, k)) return true;
  return false;
}

// The row is given back: it counts as free again, with an empty name.
TrainStep abandon(Creation& cr) {
  cr.st.CX[cr.c].clear();
  cr.st.C[cr.c][kCStatus] = kStatusEmpty;
  return TrainStep::Menu;
}

// A creation that cannot come to an end: one line says why, a key gives the row back.
TrainStep cannotCreate(Creation& cr, std::string_view why) {
  blankRows(18, 23);
  con::printAt(19, 21, why, 6);
  con::printAt(29, 23, "Hit Any Key");
  readDigitKey(cr.st);
  return abandon(cr);
}

// Whether any roll of the abilities can open a class: a class in use that takes the
// alignment and asks no ability in use above the best roll (4 to 16 plus the sex
// modifier, never above S(13)). A roll whose lowest value lies above S(13) never ends.
bool rollCanOpenAClass(const Creation& cr) {
  const State& st = cr.st;
  const int top = whole(st.S[13]);
  for (int a = 0; a < 8; ++a)
    if (4 + modifier(st, a) > top) return false;
  for (int k = 0; k < scenario::kClasses; ++k) {
    if (!classUsed(st, k)) continue;
    if (whole(st.S[3]) != 0) {
      const int g = digit(st.C[cr.c][kCType], 2);
      if (g >= 1 && g <= 3 && whole(st.L[k][8 + g]) == 1) continue;
    }
    bool reachable = true;
    for (int a = 0; a < 8 && reachable; ++a)
      if (abilityUsed(st, a) && st.L[k][a + 1] > std::min(top, 16 + modifier(st, a))) reachable = false;
    if (reachable) return true;
  }
  return false;
}

int rollOne(const State& st, int a) {
  const int top = whole(st.S[13]);
  for (;;) {
    const int x = 4 + whole(con::rnd() * 5) + whole(con::rnd() * 5) + whole(con::rnd() * 5);
    if (x + modifier(st, a) <= top) return x + modifier(st, a);
  }
}

void rollAbilities(Creation& cr) {
  State& st = cr.st;
  for (;;) {
    cr.bonus = 0;
    for (int a = 0; a < 8; ++a) setAbility(st, cr.c, a, rollOne(st, a));
    for (int a = 0; a < 8; ++a) {
      if (!abilityUsed(st, a)) continue;
      con::printAt(12, a + 7, numberText(a + 1) + st.N[a] + "度  " + numberText(ability(st, cr.c, a)), 6);
    }
    if (classList(cr)) return;
  }
}

void rollBonus(Creation& cr) {
  const int n = cr.abilitiesUsed;
  int d = 0;
  while (con::rnd() * 50 < 38 - d) ++d;
  int b = con::rnd() * 10 > 5 ? (n + 3) + d : (n + 3) - d;
  if (b < n - 1 || b > 5 * n - 1) b = (n - 1) + whole(whole(con::rnd() * 11) / 2.0);
  cr.bonus = b;
}

enum class Stage { Spend, Register, ClassQuestion, Abandon, Done };

// The spending screen: the ability question and the raise-or-lower question.
Stage spend(Creation& cr) {
  State& st = cr.st;
  for (;;) {
    con::color(6);
    con::printAt(17, 18, "ボーナスポイント  " + numberText(cr.bonus));
    con::printAt(15, 21, "どの能力値を変えますか ?                   ");
    con::printAt(17, 23, "Hit 0 - 8 Key   クラス選択 あるいは 登録取り止め をするには 0");
    int a = -1;
    while (a < 0) {
      const int v = readDigitKey(st);
      if (v == 0) return Stage::Register;
      if (v <= 8 && abilityUsed(st, v - 1)) a = v - 1;
    }
    for (bool back = false; !back;) {
      con::printAt(35, 18, numberText(cr.bonus));
      con::printAt(15, 21, "増やしますか (1) 減らしますか (2) ?");
      con::printAt(9, 23, blanks(70));
      con::printAt(19, 23, "Hit 0 - 2 Key   他の能力値の変更は 0  ");
      for (;;) {
        const int v = readDigitKey(st);
        const int value = ability(st, cr.c, a);
        if (v == 0) {
          back = true;
          break;
        }
        if (v == 1 && cr.bonus > 0 && value < cr.upper[a]) {
          setAbility(st, cr.c, a, value + 1);
          --cr.bonus;
        } else if (v == 2 && value > cr.start[a]) {
          setAbility(st, cr.c, a, value - 1);
          ++cr.bonus;
        } else {
          continue;
        }
        con::printAt(28, a + 7, fieldText(ability(st, cr.c, a), 2));
        classList(cr);
        break;
      }
    }
  }
}

Stage registration(Creation& cr) {
  State& st = cr.st;
  for (;;) {
    blankRows(18, 23);
    con::printAt(31, 23, "Input Y or N", 6);
    const Answer a = yesNoAnswer(askLine(st, 19, 21, "このキャラクターを登録しますか ?  "));
    if (a == Answer::No) return Stage::Abandon;
    if (a == Answer::Other) continue;
    if (cr.bonus > 0 || !anyClassOpen(cr)) return Stage::Spend;
    return Stage::ClassQuestion;
  }
}

bool divineClass(int k) {
  return k == 1 || k == 4 || k == 7 || k == 8 || k == 10 || k == 11 || k == 13 || k == 14;
}
bool magicClass(int k) {
  return k == 2 || k == 5 || k == 7 || k == 9 || k == 10 || k == 12 || k == 13 || k == 14;
}

// One spell list's school question and first spells: list 0 divine, 1 magic.
void firstSpells(Creation& cr, int k, int list) {
  State& st = cr.st;
  const int c = cr.c;
  const int schoolPlace = list == 0 ? 3 : 4;
  if (whole(st.S[72]) != 0) {
    for (;;) {
      blankRows(21, 23, 77);
      con::printAt(27, 23, "Input 1 - 3");
      const int n = answerNumber(askLine(st, 19, 21,
                                         list == 0 ? "使用できる神聖呪文の系統はどれにしますか ?  "
                                                   : "使用できる魔法呪文の系統はどれにしますか ?  "));
      if (n >= 1 && n <= 3) {
        setDigit(st.C[c][kCCheck], schoolPlace, n - 1);
        break;
      }
    }
  }
  if (st.L[k][list == 0 ? 13 : 15] > 1) return;
  const int bonusAbility = ability(st, c, list == 0 ? 3 : 2);
  const int learnBonus = (bonusAbility - 10) * 2;
  int count = 0;
  const int first = list == 0 ? 1 : 41;
  for (int s = first; s < first + 40; ++s) {
    if (digit(st.W[s][0], 0) == 0 || digit(st.W[s][1], 0) > 1) continue;
    const int school = digit(st.W[s][1], 2);
    if (whole(st.S[72]) != 0 && school != 0 && school - 1 != digit(st.C[c][kCCheck], schoolPlace)) continue;
    ++count;
    const double r = con::rnd();
    if (r * 100 <= (whole(st.W[s][0]) / 10) % 1000 + learnBonus)
      setDigit(st.C[c][kCKnownSpells + (s - 1) / 5], (s - 1) % 5, 1);
  }
  const int32_t uses = std::min(count, 2);
  st.ZC[c][2 + 2 * list] = uses;
  st.ZC[c][3 + 2 * list] = uses;
}

// The class question; false when "0" goes back to the registration question.
bool classQuestion(Creation& cr) {
  State& st = cr.st;
  const int c = cr.c;
  int k = 0;
  for (;;) {
    blankRows(21, 23);
    const std::string answer = askLine(st, 19, 21, "どのクラスにしますか ?  ");
    if (answer == "0") return false;
    const int n = answerNumber(answer);
    if (n < 1 || n > scenario::kClasses) continue;
    k = n - 1;
    if (classOpen(st, c, k)) break;
  }
  auto& rec = st.C[c];
  rec[kCType] = static_cast<float>(whole(rec[kCType]) / 100 * 100 + k);
  const int dice = whole(st.L[k][17]);
  const int sides = (dice / 100) % 10;
  const int base = (dice / 10) % 10;
  // Hit points and gold are drawn apart, so that a strong character is not also rich.
  rec[kCMaxHp] = static_cast<float>(base + whole(con::rnd() * sides) + 1);
  rec[kCHp] = rec[kCMaxHp];
  const int gold = whole(st.S[62]);
  st.ZC[c][kZCGold] = whole(con::rnd() * (gold % 100)) + gold / 100;
  rec[kCFloorLevel] = 1;
  int days = 0;
  for (int i = 0; i < 3; ++i) days += whole(con::rnd() * 365);
  rec[kCAge] = static_cast<float>(days - 32000);
  st.TT[kTTRow] = static_cast<float>(c);
  NCHEC(st);
  if (divineClass(k)) firstSpells(cr, k, 0);
  if (magicClass(k)) firstSpells(cr, k, 1);
  return true;
}

// Name, alignment and sex; the sex modifiers end in TT(2..9).
void identity(Creation& cr) {
  State& st = cr.st;
  const int c = cr.c;
  std::string name;
  for (;;) {
    blankRosterRow(st, c);
    st.C[c][kCStatus] = kStatusNormal;
    con::color(6);
    con::printAt(23, 1, "キャラクター　" + numberText(c + 1));
    con::printAt(29, 11, "１２字（全角６字）以内");
    name = askLine(st, 19, 9, "名前は何にしますか ?  ");
    if (!name.empty()) break;
  }
  st.CX[c] = cutText(name, kNameBytes);
  con::printAt(19, 3, "Name   " + st.CX[c]);

  if (whole(st.S[3]) != 0) {
    con::printAt(19, 9, blanks(50));
    con::printAt(29, 11, blanks(24));
    con::printAt(23, 9, "性格は何にしますか ?");
    con::printAt(29, 12, "１　善");
    con::printAt(29, 14, "２　中立");
    con::printAt(29, 16, "３　悪");
    con::printAt(27, 20, "Hit 1 - 3 Key");
    int v = 0;
    while (v < 1 || v > 3) v = readDigitKey(st);
    setDigit(st.C[c][kCType], 2, v);
    con::printAt(26, 4, st.AX[v]);
  }

  for (int a = 0; a < 8; ++a) st.TT[kTTSexMod + a] = 0;
  if (whole(st.S[34]) != 0) {
    blankRows(9, 20, 55, 19);
    con::printAt(27, 9, "性別は何にしますか ?");
    con::printAt(23, 14, "１　男性");
    con::printAt(23, 16, "２　女性");
    for (int a = 0; a < 8; ++a) {
      if (!abilityUsed(st, a)) continue;
      con::printAt(35 + 5 * a, 12, st.N[a]);
      for (int s = 0; s < 2; ++s) {
        const int m = digit(st.S[47 + 2 * s + a / 4], a % 4) - 5;
        con::printAt(36 + 5 * a, 14 + 2 * s, numberText(m));
      }
    }
    con::printAt(29, 19, "Hit 1 - 2 Key");
    int v = 0;
    while (v < 1 || v > 2) v = readDigitKey(st);
    setDigit(st.C[c][kCType], 4, v - 1);
    con::printAt(31, 4, v == 1 ? "男性" : "女性");
    st.TT[kTTRow] = static_cast<float>(c);
    SEI(st);
  }
}

// The race question and the starting values; false when no race is offered.
bool chooseRace(Creation& cr) {
  State& st = cr.st;
  const int c = cr.c;
  std::array<int, scenario::kRaces> listed{};
  int count = 0;
  for (int r = 0; r < scenario::kRaces; ++r)
    if (whole(st.G[r][0]) != 0) listed[count++] = r;
  if (count == 0) return false;
  for (int a = 0; a < 8; ++a)
    if (abilityUsed(st, a)) con::printAt(25 + 5 * a, 7, st.N[a]);
  con::printAt(69, 7, "寿命  暗視");
  for (int n = 1; n <= count; ++n) {
    const int r = listed[n - 1];
    const int y = 7 + 2 * n;
    con::printAt(3, y, numberText(n) + " ", 7);
    con::color(6);
    con::print(st.GX[r]);
    for (int a = 0; a < 8; ++a) {
      if (!abilityUsed(st, a)) continue;
      con::printAt(26 + 5 * a, y, fieldText(std::clamp(whole(st.G[r][a + 1]) + modifier(st, a), 0, 99), 2));
    }
    con::printAt(70, y, fieldText(st.G[r][10], 3) + blanks(4) + fieldText(st.G[r][9], 1));
  }
  con::printAt(19, 5, "種族は何にしますか ?      Hit 1 -" + numberText(count) + "Key");
  int v = 0;
  while (v < 1 || v > count) v = readDigitKey(st);
  cr.race = listed[v - 1];
  con::printAt(39, 4, st.GX[cr.race]);
  setDigit(st.C[c][kCType], 3, cr.race);
  blankRows(5, 23);
  const int top = whole(st.S[13]);
  for (int a = 0; a < 8; ++a) {
    const int raceValue = whole(st.G[cr.race][a + 1]);
    // A starting value below 0 is stored as 0: an ability pair holds 0 to 99 only.
    setAbility(st, c, a, raceValue + modifier(st, a));
    cr.start[a] = ability(st, c, a);
    cr.upper[a] = std::min(top > 40 ? raceValue + (top - 50) + modifier(st, a) : top, 99);
    if (!abilityUsed(st, a)) continue;
    con::printAt(14, a + 7, numberText(a + 1), 7);
    con::printAt(19, a + 7, st.N[a] + "度   " + fieldText(cr.start[a], 2), 6);
  }
  return true;
}

}  // namespace

TrainStep createCharacter(Training& t) {
  State& st = t.st;
  con::cls();
  int c = -1;
  for (int r = 0; r < scenario::kRoster; ++r)
    if (whole(st.C[r][kCStatus]) == kStatusEmpty) {
      c = r;
      break;
    }
  if (c < 0) {
    con::printAt(19, 9, "これ以上つくれません");
    con::sleep10(30);
    return TrainStep::Menu;
  }
  Creation cr{st, c};
  identity(cr);
  for (int a = 0; a < 8; ++a) cr.abilitiesUsed += abilityUsed(st, a) ? 1 : 0;
  blankRows(7, 20, 76, 3);

  Stage stage = Stage::Register;
  if (whole(st.S[2]) == 1) {
    if (!rollCanOpenAClass(cr)) return cannotCreate(cr, "このキャラクターがなれるクラスはありません");
    rollAbilities(cr);
  } else {
    if (!chooseRace(cr)) return cannotCreate(cr, "選べる種族がありません");
    rollBonus(cr);
    stage = Stage::Spend;
  }
  for (;;) {
    switch (stage) {
      case Stage::Spend: stage = spend(cr); break;
      case Stage::Register: stage = registration(cr); break;
      case Stage::ClassQuestion: stage = classQuestion(cr) ? Stage::Done : Stage::Register; break;
      case Stage::Abandon: return abandon(cr);
      case Stage::Done: return TrainStep::Menu;
    }
  }
}

}  // namespace player::chars
