// The party's magic in a fight: the spell and item commands of the command entry with
// the spell's target, and the turns that cast the spell, use the item or dispel.
#include <cmath>
#include <string>

#include "player/combat/common.h"
#include "player/spells/spells.h"
#include "player/town/facility.h"
#include "scenario/basic.h"

namespace player::combat {

namespace {

constexpr int kKindMiracle = 15;
constexpr int kTypeUndead = 9;

// The number an answer begins with, rounded down; 0 when it begins with none.
int typedNumber(const std::string& answer) {
  const double v = std::clamp(answerValue(answer), -1.0, 1000.0);
  return static_cast<int>(std::floor(v));
}

int pointsOrUses(const State& st, int c, int list) { return st.ZC[c][2 + 2 * list]; }

// The casting line of a miracle spell and the choice of its miracle (TT(10)).
void castChosenMiracle(Fight& f, int s) {
  State& st = f.st;
  const int c = memberRow(st, s + 1);
  const int k = whole(st.A[s][kASpell]);
  con::color(5);
  con::printAt(24, 8, st.CX[c] + " は " + st.WX[k] + " を唱えた");
  TMWAIT(st);
  con::color(6);
  st.TT[kTTMiracleSpell] = static_cast<float>(k);
  MRCH(st);
  blankRows(12, 7, 15, 56);
}

// The spell or miracle of a member's turn against the target chosen at the command
// entry; true when it moved the party away or sent it to town.
bool castOn(Fight& f, int s, bool miracle) {
  State& st = f.st;
  const int c = memberRow(st, s + 1);
  const int k = whole(st.A[s][kASpell]);
  st.TT[kTTCaster] = static_cast<float>(c * 100 + whole(st.A[s][kATarget]));
  if (miracle) {
    st.TT[kTTMiracleSlot] = 0;
    MIRACLE(st);
  } else {
    st.TT[kTTCastMode] = static_cast<float>(kCastInFight + k);
    SPL(st);
  }
  const int outcome = whole(st.TT[kTTOutcome]);
  return outcome == kOutcomeScattered || outcome == kOutcomeTown;
}

}  // namespace

// ---- commands -------------------------------------------------------------------------------

bool spellCommand(Fight& f, int p) {
  State& st = f.st;
  const int c = memberRow(st, p);
  st.TT[kTTRow] = static_cast<float>(c);
  st.TT[kTTListRow] = 10;
  st.TT[kTTListBase] = 9;
  con::fillBox(10, 140, 135, 270, 0);
  con::fillBox(510, 1, 638, 270, 0);
  SPS(st);
  const int list = whole(st.TT[kTTListRow]) == 1 ? 1 : 0;
  const int n = whole(st.TT[kTTListBase]);
  con::color(7);
  con::printAt(55, 6, "ＭＰ");
  if (spellPointsMode(st)) {
    con::printAt(63, 6, numberText(pointsOrUses(st, c, list)));
  } else {
    const int highest = whole(st.S[44 + list]);
    for (int k = 0; k <= 8 && k < highest; ++k)
      con::printAt(62 + 2 * k, 6, std::to_string(digit(pointsOrUses(st, c, list), k)));
  }
  town::LineQuestion question(19, 6, "どの呪文を唱えますか ?  ");
  for (;;) {
    con::color(6);
    con::printAt(25, 7, "1 -" + numberText(n) + "     0 で戻る");
    con::printAt(19, 6, blanks(35));
    const int a = typedNumber(question.ask(st));
    if (a == 0) {
      blankRows(0, 6, 15, 80);
      return false;
    }
    if (a < 1 || a > n) continue;
    st.TT[kTTSpellNumber] = static_cast<float>(a);
    st.TT[kTTRow] = static_cast<float>(c);
    SPK(st);
    const int k = whole(st.TT[kTTSpellNumber]);
    if (!validSpell(k)) continue;
    const int kind = whole(st.W[k][2]);
    if (kind > 16 || (k > 40 && kind == 16)) continue;  // outside combat only
    spellTargetSteps(f, p, k);
    return true;
  }
}

bool itemCommand(Fight& f, int p) {
  State& st = f.st;
  const int r = memberRow(st, p);
  const int slots = itemSlots(st);
  // The answers run to the highest slot listed: an item broken to nothing or stolen in
  // this fight leaves its slot empty in place, and the items after it keep their numbers.
  int listed = 0;
  // The tenth slot's line falls on the first party row, which no blanking of the
  // command entry reaches: it is taken off again, and the panel's name restored, as
  // soon as the question closes.
  size_t onPartyRow = 0;
  con::color(6);
  for (int k = 1; k <= slots; ++k) {
    const double code = st.C[r][13 + k];
    if (whole(code) % 1000 == 0) continue;
    listed = k;
    const int i = slotItem(code);
    const std::string line = fieldText(k, 2) + " " + st.IX[i][code >= 10000 ? 0 : 1];
    con::printAt(19, 6 + k, line);
    if (6 + k >= 16) onPartyRow = line.size();
  }
  auto closeList = [&] {
    if (onPartyRow == 0) return;
    con::color(6);
    con::printAt(19, 16, blanks(static_cast<int>(onPartyRow)));
    if (partySize(st) >= 1) printPanelName(st, 1, 16);
  };
  con::printAt(49, 8, "0 -" + numberText(listed));
  town::LineQuestion question(19, 6, "どのアイテムを使いますか ?  ");
  for (;;) {
    con::printAt(19, 6, blanks(45));
    const int k = typedNumber(question.ask(st));
    if (k == 0) {
      closeList();
      con::printAt(70, 15 + p, blanks(8));
      return false;
    }
    if (k < 1 || k > listed) continue;
    const double code = st.C[r][13 + k];
    const int i = slotItem(code);
    const int spell = whole(st.I[i][11]) % 100;
    if (!validSpell(spell)) continue;
    if (whole(st.I[i][0]) % 10 != 6 && digit(code, 3) == 0) {
      con::color(3);
      con::printAt(19, 6, "このアイテムは装備していないと使えません");
      TMWAIT(st);
      con::color(6);
      continue;
    }
    if (st.W[spell][0] == 0) continue;
    st.A[p - 1][kAAction] = static_cast<float>(k * 10 + kActItem);
    closeList();
    spellTargetSteps(f, p, spell);
    return true;
  }
}

void spellTargetSteps(Fight& f, int p, int k) {
  State& st = f.st;
  const int s = p - 1;
  const int c = memberRow(st, p);
  con::color(6);
  con::printAt(69, 15 + p, scenario::fieldCut(st.WX[k], 10));
  st.A[s][kASpell] = static_cast<float>(k);
  const bool magic = k > 40;
  blankRows(0, 6, 15, 80);
  const int kind = whole(st.W[k][2]);
  const int scope = whole(st.W[k][3]);
  if (kind == kKindMiracle || (!magic && kind > 12) || (magic && kind > 13) || scope == 3) return;
  if ((!magic && kind < 6 && scope == 1) || (magic && kind > 9 && scope == 1)) {
    st.A[s][kATarget] = static_cast<float>(c);
    return;
  }
  if ((!magic && kind > 5) || (magic && kind < 10)) {
    monsterGroupTarget(f, p);
    return;
  }
  const int size = partySize(st);
  con::color(7);
  for (int n = 1; n <= size; ++n) con::printAt(9, 15 + n, fieldText(n, 2));
  con::color(6);
  con::printAt(19, 9, "呪文の対象はだれにしますか ?    ");
  con::printAt(49, 12, "Hit 1 - " + std::to_string(size) + " Key");
  int n = 0;
  while (n < 1 || n > size) {
    const int key = con::waitKey();
    n = (key >= '0' && key <= '9') ? key - '0' : 0;
  }
  con::printAt(77, 15 + p, fieldText(n, 2));
  for (int j = 1; j <= std::clamp(whole(st.S[kSMaxParty]), 0, kPartySlots) && 15 + j < con::kRows; ++j)
    con::printAt(9, 15 + j, "  ");
  st.A[s][kATarget] = static_cast<float>(memberRow(st, n));
}

// ---- turns ----------------------------------------------------------------------------------

bool partyCastSpell(Fight& f, int s) {
  State& st = f.st;
  const int c = memberRow(st, s + 1);
  const int k = whole(st.A[s][kASpell]);
  if (!validSpell(k)) {
    st.A[s][kAAction] = 0;
    return false;
  }
  const bool miracle = whole(st.W[k][2]) == kKindMiracle;
  if (miracle) castChosenMiracle(f, s);
  st.TT[kTTRow] = static_cast<float>(c);
  st.TT[kTTSpell] = static_cast<float>(k);
  if (!SPU(st)) {
    // What paid for the spell at the command entry is gone (a trap or a monster took
    // it): the spell is not cast.
    st.A[s][kAAction] = 0;
    return false;
  }
  const bool ended = !magicForbiddenHere(st) && castOn(f, s, miracle);
  // The casting consequence, as on the character actions' road and in either payment
  // mode: the spell forgotten; a level-losing spell counts one level lost in this
  // fight, whose experience the settlement sets back and which can never be restored.
  if (spellConsequenceAfterPayment(st, c, k)) st.A[s][kALostLevels] += 1001;
  if (ended) return true;
  st.A[s][kAAction] = 0;
  return false;
}

bool partyUseItem(Fight& f, int s) {
  State& st = f.st;
  const int c = memberRow(st, s + 1);
  const int n = whole(st.A[s][kAAction]) / 10;
  st.TT[kTTRow] = static_cast<float>(c);
  st.TT[kTTItemSlot] = static_cast<float>(n);
  const int i = (n >= 1 && n <= itemSlots(st)) ? slotItem(st.C[c][13 + n]) : 0;
  if (whole(st.I[i][11]) / 100 > con::rnd() * 100) ITBR(st);
  const int k = whole(st.A[s][kASpell]);
  if (!magicForbiddenHere(st) && validSpell(k)) {
    const bool miracle = whole(st.W[k][2]) == kKindMiracle;
    if (miracle) castChosenMiracle(f, s);
    if (castOn(f, s, miracle)) return true;
  }
  st.A[s][kAAction] = 0;
  return false;
}

void partyDispel(Fight& f, int s) {
  State& st = f.st;
  const int c = memberRow(st, s + 1);
  con::color(5);
  con::printAt(24, 8, st.CX[c] + " は ");
  const int g = std::clamp(whole(st.A[s][kATarget]) / 10, 0, kGroups - 1);
  const int t = groupMonster(f, g);
  int count = 0;
  if (t >= 0) {
    con::printAt(26, 10, groupName(f, g) + " の 解呪を行った");
    const auto& M = st.M[t];
    if (whole(M[1]) / 1000 == kTypeUndead && f.MK[g] >= 1 && whole(f.ML[g]) != 1) {
      const double chance = (3 + levelOf(st, c) - whole(M[2]) / 100) * 5.0 +
                            (st.A[s][kAAbility + 3] - whole(st.TT[kTTAbilityMax] / 2)) * 2.0;
      for (int m = 0; m < kGroupSize; ++m) {
        if (f.H[g][m][kHHp] < 1) continue;
        if (con::rnd() * 100 <= chance) {
          ++count;
          f.H[g][m][kHHp] = 0;
          f.MK[g] = std::max(0.0f, f.MK[g] - 1);
        }
      }
    }
  }
  if (count > 0) {
    con::printAt(26, 12, numberText(count) + " 匹の " + st.MX[t][0] + " の呪いを解いた");
    if (st.S[kSDispelExperience] != 0)
      st.ZT[1] = addCapped32(st.ZT[1], (static_cast<int64_t>(st.M[t][0]) + 30000) * count);
  } else {
    con::printAt(30, 12, "しかし　効果は無かった");
  }
  TMWAIT(st);
  con::color(6);
  st.A[s][kAAction] = 0;
}

}  // namespace player::combat
