// Working on the chest's trap: disarming it by naming it, inspecting it, and the two
// chest spells that identify or disarm it. Inspection and the identifying spell report
// through one step, true or not, beside the member's panel row.
#include <cstdint>
#include <vector>

#include "console/console.h"
#include "player/combat/chest_detail.h"
#include "player/spells/spells.h"
#include "player/spells/spm.h"

namespace player::chest {

namespace {

int memberClass(const State& st, int slot) { return whole(st.C[memberRow(st, slot)][kCType]) % 100; }

// The class's trap skill: 10 without the thief skill, 50 with it alone, 45 with it and
// any other skill.
int trapSkill(const State& st, int slot) {
  const int k = memberClass(st, slot);
  if (k < 0 || k >= scenario::kClasses) return 10;
  const double skills = st.L[k][0];
  if (digit(skills, 1) != 1) return 10;
  const bool other = digit(skills, 2) == 1 || digit(skills, 3) == 1 || digit(skills, 4) == 1;
  return other ? 45 : 50;
}

// A difficulty kept as (n + 50) MOD 100 in the hundreds and up of a setting.
int difficulty(double setting) {
  const int h = whole(setting / 100);
  return h > 49 ? h - 50 : h + 50;
}

double ability(const State& st, int slot, int k) { return st.A[slot - 1][kAAbility + k]; }

// The member question of entries 2 and 3: the slot chosen, or 0 for the menu. A
// refused member is asked again, except in a party of one, which goes back.
int chooseMember(Chest& ch, int col, const char* question, bool onceOnly) {
  State& st = ch.st;
  const auto refused = [&](int slot) { return !ableSlot(st, slot) || (onceOnly && ch.inspected[slot]); };
  if (partySize(st) == 1) return refused(1) ? 0 : 1;
  for (;;) {
    memberPrompt(st, col);
    con::printAt(24, 7, question);
    const int v = waitKeyValue();
    if (v == 0) return 0;
    if (v <= partySize(st) && !refused(v)) return v;
  }
}

// The adopted traps in table order.
std::vector<int> adoptedTraps(const State& st) {
  std::vector<int> out;
  for (int t = 0; t < kTraps; ++t)
    if (trapAdopted(st, t)) out.push_back(t);
  return out;
}

// The panel report: the trap shown, in colour 3 + the menu entry, beside the member's
// panel row, where it stays while the chest lasts. A long name is cut to 12 bytes
// without parting a double-byte character.
Step panelReport(Chest& ch, int slot, int shown) {
  State& st = ch.st;
  con::color(3 + ch.choice);
  con::locate(67, 15 + slot);
  con::print(shown == kNoTrap ? std::string("罠は無い") : scenario::fieldCut(st.TX[shown], 12));
  TMWAIT(st);
  return Step::Menu;
}

// The trap found, as the cursor's place receives it.
void reportTrap(const State& st, int t) {
  if (t == kNoTrap)
    con::print("罠は仕掛けられていない");
  else
    con::print("罠は " + st.TX[t] + " です");
}

// A random report worded like a true one: every adopted trap and no trap alike.
Step falseReport(Chest& ch, int slot) {
  int r;
  do {
    r = whole(con::rnd() * 16);
  } while (r != kNoTrap && !trapAdopted(ch.st, r));
  reportTrap(ch.st, r);
  return panelReport(ch, slot, r);
}

Step trueReport(Chest& ch, int slot) {
  reportTrap(ch.st, ch.trap);
  return panelReport(ch, slot, ch.trap);
}

}  // namespace

// ---- entry 2: disarming ----------------------------------------------------------------

Step trapDisarming(Chest& ch) {
  State& st = ch.st;
  const int slot = chooseMember(ch, 28, "誰が罠を解除しますか ?", false);
  if (slot == 0) return Step::Menu;
  const int c = memberRow(st, slot);

  blankRows(0, 15, 4, 70);
  const std::vector<int> listed = adoptedTraps(st);
  const int n = static_cast<int>(listed.size());
  for (int k = 1; k <= n; ++k)
    con::printAt(13, k - 1, fieldText(k, 2) + " " + st.TX[listed[static_cast<size_t>(k - 1)]]);
  int named;
  for (;;) {
    con::printAt(41, 9, st.CX[c] + " は");
    con::printAt(45, 13, "0 -" + numberText(n) + "     0 で戻る");
    con::locate(39, 11);
    const double v = answerValue(con::inputRaw("どの罠を解除しますか ?  "));
    if (v == 0) return Step::Menu;
    if (v >= 1 && v <= n) {
      named = listed[static_cast<size_t>(v - 1)];
      break;
    }
  }
  blankRows(0, 15, 4, 70);
  con::locate(26, 9);

  if (ch.trap == kNoTrap) {
    con::print("宝箱に罠は無かった");
    TMWAIT(st);
    return Step::Items;
  }
  const int t = ch.trap;
  if (named == t) {
    const double skill = ability(st, slot, 5) * trapSkill(st, slot);
    const double against =
        con::rnd() * (st.TT[kTTAbilityMax] * 50.0) + trapLevel(st, t) * difficulty(st.S[kSTrapDisarm]) * 4.0;
    if (skill > against) {
      con::print("罠の解除に成功した");
      TMWAIT(st);
      return Step::Items;
    }
    con::print("罠は解除できなかった");
    TMWAIT(st);
    return Step::Menu;
  }
  if (ability(st, slot, 6) > con::rnd() * (st.TT[kTTAbilityMax] * 5.0 + 10)) {
    con::print("罠は解除できなかった");
    TMWAIT(st);
    return Step::Menu;
  }
  con::print("罠は " + st.TX[t] + " だった");
  TMWAIT(st);
  con::printAt(26, 9, st.TX[t] + " の罠が作動してしまった !");
  con::sleep10(20);
  TMWAIT(st);
  return setOff(ch, slot);
}

// ---- entry 3: inspection ---------------------------------------------------------------

Step trapInspection(Chest& ch) {
  State& st = ch.st;
  const int slot = chooseMember(ch, 29, "誰が罠の判別をしますか ?", true);
  if (slot == 0) return Step::Menu;
  // Marked first: a failed try uses up the member's turn too.
  ch.inspected[slot] = true;
  con::printAt(24, 7, blanks(50));
  con::printAt(29, 9, blanks(40));
  const double skill = ability(st, slot, 5) * trapSkill(st, slot);
  con::locate(24, 6);
  const int level = ch.trap == kNoTrap ? 1 : trapLevel(st, ch.trap);
  const double against =
      con::rnd() * (st.TT[kTTAbilityMax] * 50.0) + level * static_cast<double>(difficulty(st.S[kSTrapIdentify]));
  if (skill < against) return falseReport(ch, slot);
  return trueReport(ch, slot);
}

// ---- entries 4 and 5: the chest spells ---------------------------------------------------

namespace {

// Whether the member may cast the chest spell now: able, with the points or the use
// of the spell's level in the list's counter, and knowing the spell.
bool mayCast(const State& st, int slot, const ChestSpell& sp) {
  if (!ableSlot(st, slot)) return false;
  const int c = memberRow(st, slot);
  const int32_t counter = st.ZC[c][sp.spell > 40 ? kZCMagicNow : kZCDivineNow];
  if (spellPointsMode(st)) {
    if (counter < sp.requirement) return false;
  } else {
    int64_t p = 1;
    for (int e = 1; e < sp.requirement; ++e) p *= 10;
    if (counter < 0 || (counter / p) % 10 < 1) return false;
  }
  return knownSpellDigit(st, c, sp.spell) >= 1;
}

// The caster question: the slot chosen and paid for, or 0 for the menu.
int chooseCaster(Chest& ch, const ChestSpell& sp, const char* question) {
  State& st = ch.st;
  int slot = 0;
  if (partySize(st) == 1) {
    if (!mayCast(st, 1, sp)) return 0;
    slot = 1;
  } else {
    memberPrompt(st, 29);
    con::printAt(24, 7, question);
    for (;;) {
      const int v = waitKeyValue();
      if (v == 0) return 0;
      if (v <= partySize(st) && mayCast(st, v, sp)) {
        slot = v;
        break;
      }
    }
  }
  // Paid before the effect is decided: on an anti-magic square it is spent for nothing.
  st.TT[kTTRow] = static_cast<float>(memberRow(st, slot));
  st.TT[kTTSpell] = static_cast<float>(sp.spell);
  if (!SPU(st)) return 0;
  return slot;
}

}  // namespace

Step castIdentifyingSpell(Chest& ch) {
  if (!ch.identify.offered()) return Step::Menu;
  const int slot = chooseCaster(ch, ch.identify, "誰が判別の呪文を唱えますか ?");
  if (slot == 0) return Step::Menu;
  con::printAt(24, 7, blanks(50));
  con::printAt(29, 9, blanks(40));
  if (magicForbiddenHere(ch.st)) return Step::Menu;
  con::locate(24, 6);
  if (ch.identify.rate > con::rnd() * 100) return trueReport(ch, slot);
  return falseReport(ch, slot);
}

Step castDisarmingSpell(Chest& ch) {
  if (!ch.disarm.offered()) return Step::Menu;
  const int slot = chooseCaster(ch, ch.disarm, "誰が解除の呪文を唱えますか ?");
  if (slot == 0) return Step::Menu;
  con::printAt(24, 7, blanks(50));
  con::printAt(26, 9, blanks(43));
  con::locate(26, 9);
  if (ch.disarm.rate < con::rnd() * 100 || magicForbiddenHere(ch.st)) {
    con::print("罠は解除できなかった");
    TMWAIT(ch.st);
    return Step::Menu;
  }
  con::print("罠の解除に成功した");
  TMWAIT(ch.st);
  return Step::Items;
}

}  // namespace player::chest
