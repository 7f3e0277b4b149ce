// The chest traps: the dispatch of the fifteen effects, and the effects that poison,
// wound, call monsters, paralyse or stone. The others are in chest_traps_*.cpp.
#include "console/console.h"
#include "player/combat/chest_detail.h"

namespace player {

namespace chest::traps {

bool spared(const State& st, int slot, double a, double b) {
  return a * st.A[slot - 1][kAAbility + 6] > con::rnd() * (st.TT[kTTAbilityMax] * b);
}

void deathCheck(State& st, int row) {
  auto& rec = st.C[row];
  if (rec[kCHp] >= 1) return;
  rec[kCHp] = 0;
  rec[kCStatus] = kStatusDead;
  con::printAt(24, 10, blanks(30));
  con::printAt(24, 10, st.CX[row] + " は死んだ");
  TMWAIT(st);
}

namespace {

// Every member not dead, a spirit or lost, in party order, the party size read once.
template <class Fn>
void livingMembers(State& st, Fn fn) {
  const int size = partySize(st);
  for (int i = 1; i <= size; ++i) {
    const int r = memberRow(st, i);
    if (st.C[r][kCStatus] > kStatusDeadOrWorse) continue;
    fn(i, r);
  }
}

void poisonedMembers(State& st) {
  livingMembers(st, [&](int i, int r) {
    if (spared(st, i, 3, 5)) return;
    float& status = st.C[r][kCStatus];
    scenario::setDigit(status, 3, 1);  // poisoned; sleep, paralysis and stone kept
  });
}

void woundedMembers(State& st) {
  livingMembers(st, [&](int i, int r) {
    if (spared(st, i, 3, 5)) return;
    auto& rec = st.C[r];
    rec[kCHp] = static_cast<float>(rec[kCHp] - whole(rec[kCMaxHp] / 5 + con::rnd() * 2));
    deathCheck(st, r);
  });
}

void woundedParty(State& st) {
  livingMembers(st, [&](int, int r) {
    auto& rec = st.C[r];
    rec[kCHp] = static_cast<float>(rec[kCHp] - whole(rec[kCMaxHp] / 10));
    deathCheck(st, r);
  });
}

// Effects 7-9: the users of one class skill are paralysed or stoned.
enum class Skill { Magic, Divine, Thief };

void skillUsers(State& st, Skill skill) {
  const int place = skill == Skill::Thief ? 1 : skill == Skill::Magic ? 2 : 3;
  const double limit = skill == Skill::Thief ? 9999 : kStatusDeadOrWorse;
  for (int i = 1; i <= partySize(st); ++i) {
    const int r = memberRow(st, i);
    float& status = st.C[r][kCStatus];
    const int k = whole(st.C[r][kCType]) % 100;
    if (status > limit || k < 0 || k >= scenario::kClasses) continue;
    const double skills = st.L[k][0];
    if (digit(skills, place) == 0) continue;
    if (spared(st, i, skill == Skill::Thief ? 2 : 1, 5)) continue;
    bool paralysed;
    if (skill == Skill::Thief) {
      paralysed = con::rnd() * 9 > 3;
    } else {
      // Another skill of the class (thief, the other spell list, combat) saves it from stone.
      const int other = skill == Skill::Magic ? 3 : 2;
      paralysed = digit(skills, 1) == 1 || digit(skills, other) == 1 || digit(skills, 4) == 1 ||
                  2 * st.A[i - 1][kAAbility + 6] > con::rnd() * 100;
    }
    if (paralysed)
      scenario::setDigit(status, 2, 1);
    else
      status = static_cast<float>(kStatusStoned + whole(status) % 10000);
  }
}

}  // namespace
}  // namespace chest::traps

TrapOutcome runTrapEffect(State& st, const TrapStrike& strike) {
  using namespace chest::traps;
  TrapOutcome out;
  const int victim = memberRow(st, strike.victim);
  switch (strike.trap + 1) {
    case 1:  // the opener poisoned
      st.C[victim][kCStatus] = kStatusNormal + kStatusPoisoned;
      break;
    case 2: {  // the opener wounded, 3 to 47
      const int damage = whole(con::rnd() * 15 + con::rnd() * 15 + con::rnd() * 15 + 3);
      st.C[victim][kCHp] -= static_cast<float>(damage);
      deathCheck(st, victim);
      break;
    }
    case 3: woundedParty(st); break;
    case 4: poisonedMembers(st); break;
    case 5: woundedMembers(st); break;
    case 6:  // the alarm: the victory starts a follow-up fight
      st.TT[chest::kTTAlarm] = 1;
      out.alarm = true;
      break;
    case 7: skillUsers(st, Skill::Magic); break;
    case 8: skillUsers(st, Skill::Divine); break;
    case 9: skillUsers(st, Skill::Thief); break;
    case 10: teleport(st, strike.floor, out); break;
    case 11: lostItems(st); break;
    case 12: lostSpellUses(st); break;
    case 13: ageing(st); break;
    case 14: abilityLoss(st); break;
    case 15: spirit(st); break;
    default: break;
  }
  return out;
}

}  // namespace player
