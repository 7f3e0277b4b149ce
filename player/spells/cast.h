// Inside the spell routine: the values one cast works from, the message line helpers,
// the resistances, the target walks and the kill credits that the effect families
// share. Not for callers outside player/spells/.
#pragma once

#include <functional>
#include <string>

#include "player/detail.h"
#include "player/spells/spell_args.h"
#include "player/state.h"

namespace player::spell {

// What the frame decoded; the effect code never changes it.
struct Cast {
  State& st;
  int s = 0;   // spell number 1-80
  int k = 0;   // effect kind W(s,2)
  int t = 0;   // target code TT(12) MOD 100
  int c0 = 0;  // party caster's roster row
  int gc = 0;  // monster caster's group
  int mc = 0;  // monster caster's place in it

  // The casting mode, read afresh: a step that wrote an outcome code is seen by every
  // later test of the same call.
  double mode() const { return st.TT[kTTCastMode]; }
  bool inFight() const { return mode() > 90; }
  int w(int field) const { return whole(st.W[s][field]); }
  int range() const { return w(3); }
};

// ---- message lines ------------------------------------------------------------------
void positionMessageLine(const Cast& x);
void clearCombatMessageLine();
void clearCombatMessageArea(const Cast& x);
void spellExit(const Cast& x);
void pause(State& st);  // TMWAIT

// Names, safe for a group or row that holds nothing.
std::string monsterName(const State& st, int g);
std::string memberName(const State& st, int c);
void showMonsterResisted(const State& st, int g);
void showMemberResisted(State& st, int slot);
std::string num(double v);  // the number form: sign position, digits, one blank

// ---- resistances ----------------------------------------------------------------------
int memberSpellResistance(const State& st, int slot);
int monsterLevelResistance(const State& st, int g, int c0);
int memberLevelResistance(const State& st, int slot, int gc);
int monsterLevel(const State& st, int g);

// ---- walks ------------------------------------------------------------------------------
// The monster walk of a party caster's hostile kind: fn(g, m) for every monster with HP
// that the range reaches; group(g) runs once before a group's first place.
void monsterWalk(const Cast& x, const std::function<void(int g, int m)>& fn,
                 const std::function<void(int g)>& group = nullptr);
// The party walk of a friendly kind: below range 3 only the member whose roster row is
// t. fn(slot, row).
void friendlyWalk(const Cast& x, const std::function<void(int slot, int c)>& fn);
// The party walk of a monster caster: range 1 only slot t; members whose status is
// above `statusLimit` are passed over.
void hostileWalk(const Cast& x, int statusLimit, const std::function<void(int slot, int c)>& fn);

// A monster that a member's spell or miracle made fall or vanish: HP 0 and the credits.
void creditKill(State& st, int g, int m, int c0);

// The dice roll: n dice of `sides`, each INT(RND x sides + 1).
int damageRoll(int sides, int n);

// ---- the effect families ------------------------------------------------------------------
void divineEffect(Cast& x);
void magicEffect(Cast& x);
// The divine kind 3 and kind 4 steps, which magic kinds 10 and 11 share.
void friendlyArmour(Cast& x);
void friendlyAbility(Cast& x);

}  // namespace player::spell
