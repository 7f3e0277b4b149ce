// The lord's castle: the quest reward for the goal item, and the level judgement with
// its hit points, ability changes and spell learning.
#include <algorithm>

#include "console/console.h"
#include "player/detail.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/spells/spm.h"
#include "player/town/facility.h"
#include "player/town/level_up.h"

namespace player {

namespace {

using town::readKeyValue;
using town::readMemberKey;
using town::showMemberChoice;

constexpr int kMaxLevel = 999;
constexpr int kMaxHp = 9999;
// The re-roll of the hit points (all dice rolled again) repeats while the new maximum
// is not above the old one and a chance on ability 1 succeeds; with dice that cannot
// beat the old maximum that would never end, so it stops after this many rolls.
constexpr int kMaxHpRolls = 100;

// The goal item S(33); 0 when the setting names no item (nothing is then the goal).
int goalItem(const State& st) {
  const int goal = whole(st.S[33]);
  return goal >= 1 && goal < scenario::kItems ? goal : 0;
}

bool carriesGoalItem(const State& st) {
  const int goal = goalItem(st);
  if (goal == 0) return false;
  for (int k = 1; k <= partySize(st); ++k) {
    const int c = memberRow(st, k);
    for (int j = 1; j <= itemSlots(st); ++j) {
      const double code = st.C[c][13 + j];
      if (slotItem(code) == goal && showsTrueName(st, code)) return true;
    }
  }
  return false;
}

void lordsOrder() {
  con::printAt(21, 7, "探索を命じた品はまだ見つからんのか");
  con::printAt(27, 10, "早く探して持って参れ");
  con::printAt(25, 13, "良い知らせを待っておるぞ");
  con::printAt(33, 18, "Hit Any Key");
  con::waitKey();
}

void addCapped(int32_t& counter, int64_t amount) {
  counter = static_cast<int32_t>(std::min<int64_t>(int64_t{counter} + amount, kCounterCap));
}

// The quest reward: CONGRATULATION, the offer, and on Y the goal items for the reward.
void questReward(State& st) {
  for (int i = 1; i <= 7; ++i) con::printAt(23, 2 * i + 4, "ＣＯＮＧＲＡＴＵＬＡＴＩＯＮ", i);
  con::color(6);
  TMWAIT(st);
  TMWAIT(st);
  const int goal = goalItem(st);
  con::printAt(25, 20, st.IX[goal][0] + " を領主に献上しますか");
  con::printAt(31, 22, "Hit Y - N Key");
  if (askYesNo(st) == 'Y') {
    for (int b = 1; b <= partySize(st); ++b) {
      const int d = memberRow(st, b);
      // Every copy goes, also one that moves up into the slot just emptied: the reward
      // is paid once for all of them, so none may stay to be handed over again.
      for (int j = 1; j <= itemSlots(st);) {
        if (slotItem(st.C[d][13 + j]) == goal) {
          town::removeItemSlot(st, d, j);
        } else {
          ++j;
        }
      }
      addCapped(st.ZC[d][kZCExperience], whole64(st.S[64]) * 10000);
      addCapped(st.ZC[d][kZCGold], whole64(st.S[65]) * 10000);
    }
  }
  con::cls();
}

// One roll of the increase die: 1 to u, and 1 when u is 0.
int increaseRoll(int u) { return static_cast<int>(scenario::INT(con::rnd() * u + 1)); }

// The new maximum HP of the level-up to level n.
int64_t newMaximum(const State& st, int c, int n, int64_t old) {
  const int cls = whole(st.C[c][kCType]) % 100;
  const int dice = whole(st.L[std::clamp(cls, 0, scenario::kClasses - 1)][17]);
  const int h = dice / 100 % 10;
  const int t = dice / 10 % 10;
  const int u = dice % 10;
  if (whole(st.S[71]) != 1) return old + increaseRoll(u);
  const int health = pair(st.C[c][kCAbilities], 0);
  int64_t value = 0;
  for (int roll = 1; roll <= kMaxHpRolls; ++roll) {
    value = t + static_cast<int64_t>(scenario::INT(h * con::rnd() + 0.999));
    for (int k = 1; k <= n - 1; ++k) value += increaseRoll(u);
    if (value > old) break;
    if (!(health * 2 > con::rnd() * (st.TT[kTTAbilityMax] * 5))) break;
  }
  return value <= old ? old + 1 : value;
}

// The level-up of roster row c to level n.
void levelUp(State& st, int c, int n) {
  con::printAt(19, 4, st.CX[c] + " は " + numberText(n) + " レベルになった");
  st.C[c][kCFloorLevel] += 1;
  const int64_t old = whole64(st.C[c][kCMaxHp]);
  int64_t value = std::min<int64_t>(newMaximum(st, c, n, old), kMaxHp);
  if (!(value == kMaxHp && old == kMaxHp)) {
    con::printAt(49, 6, numberText(static_cast<double>(value)));
    con::printAt(23, 6, "ＨＰが " + numberText(static_cast<double>(value - old)) + " 上昇した");
    st.C[c][kCMaxHp] = static_cast<float>(value);
    st.C[c][kCHp] = static_cast<float>(st.C[c][kCHp] - old + value);
  }
  // A maximum brought down to 9999 lowers the current HP too; a living member never
  // leaves the castle at 0 HP or below because of that.
  if (st.C[c][kCStatus] < kStatusDeadOrWorse && st.C[c][kCHp] < 1) st.C[c][kCHp] = 1;

  if (whole(st.S[69]) % 100 != 0) town::levelUpAbilityChanges(st);
  // finishLevelUp
  NCHEC(st);
  st.TT[kTTLevel] = static_cast<float>(n);
  st.TT[kTTSpmMode] = 0;
  SPM(st);
}

void shortfall(const State& st, int c, int64_t r, int64_t e) {
  con::printAt(29, 4, st.CX[c]);
  con::printAt(37, 6, className(st, c));
  con::printAt(37, 7, "LEVEL  " + numberText(whole(st.C[c][kCFloorLevel]) % 1000));
  con::printAt(19, 9, "次のレベルになるには 経験値が " + scenario::integerText(r - e) + " 不足です");
}

// ---- the castle's flow --------------------------------------------------------------

enum class Step { Audience, MemberChoice, KeyWait, AgeCheck, Judgement, Leave };

// What the castle keeps while the party is inside.
struct Castle {
  State& st;
  int member = 1;  // party slot of the member being judged
  Screen next = Screen::TownMenu;
};

Step audience(Castle& f) {
  State& st = f.st;
  con::cls();
  con::printAt(town::centredColumn(st.SN[5], 38), 3, st.SN[5]);
  if (carriesGoalItem(st)) {
    questReward(st);
  } else {
    lordsOrder();
  }
  return Step::MemberChoice;
}

Step memberChoice(Castle& f) {
  if (partySize(f.st) == 1) {
    f.member = 1;
    return Step::AgeCheck;
  }
  con::cls();
  showMemberChoice(f.st, 15);
  return Step::KeyWait;
}

// The member choice's key wait, also where a member at the highest level comes back
// to without a redraw.
Step keyWait(Castle& f) {
  f.member = readMemberKey(f.st);
  return f.member == 0 ? Step::Leave : Step::AgeCheck;
}

Step ageCheck(Castle& f) {
  State& st = f.st;
  st.TT[kTTRow] = static_cast<float>(memberRow(st, f.member));
  st.chosenSlot = f.member;
  retirementCheck(st);
  return st.retired == 1 ? Step::MemberChoice : Step::Judgement;
}

// The level judgement of the member and the question after it.
Step judgement(Castle& f) {
  State& st = f.st;
  const int m = f.member;
  const int c = memberRow(st, m);
  st.TT[kTTRow] = static_cast<float>(c);
  const int64_t e = st.ZC[c][kZCExperience];
  const int n = whole(st.C[c][kCFloorLevel]) % 1000 + 1;
  if (n > kMaxLevel) return Step::KeyWait;
  LVCALC(st);
  const int64_t r = st.ZT[0];
  con::cls();
  if (r > e) {
    shortfall(st, c, r, e);
  } else {
    levelUp(st, c, n);
  }
  if (whole(st.C[c][kCStatus]) == kStatusLost) {
    // A member lost by the ability changes leaves the party as a retired one does;
    // the castle says so and asks nothing more about that member.
    removePartySlot(st, m);
    con::printAt(23, 21, st.CX[c] + " は消失した !");
    con::printAt(27, 23, "        Hit Any Key");
    st.key = std::string(1, static_cast<char>(con::waitKey()));
    return Step::MemberChoice;
  }
  con::printAt(23, 21, st.CX[c] + " はさらにレベル判定を受けますか ?");
  con::printAt(27, 23, "        Hit Y - N Key");
  if (askYesNo(st) == 'Y') return Step::Judgement;
  return partySize(st) == 1 ? Step::Leave : Step::MemberChoice;
}

con::StepFn<Step, Castle> castleStep(Step s) {
  switch (s) {
    case Step::Audience: return audience;
    case Step::MemberChoice: return memberChoice;
    case Step::KeyWait: return keyWait;
    case Step::AgeCheck: return ageCheck;
    case Step::Judgement: return judgement;
    case Step::Leave: return nullptr;
  }
  return nullptr;
}

}  // namespace

Screen castleAudience(State& st) {
  Castle castle{st};
  con::runSteps(castle, Step::Audience, castleStep);
  return castle.next;
}

}  // namespace player
