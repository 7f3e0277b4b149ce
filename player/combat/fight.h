// FIGHT: one fight from the encounter to its end, and the fight object that holds
// everything that lives for one call of it.
//
// The walking loop's protocol (argument block TT, see player/state.h):
//   in   TT(9)  the encounter kind 1-4 (corridor, room, guardians, the square's monster)
//        TT(24) 1 when the party came onto the square through a door
//        TT(22), TT(23), TT(27), TT(31) the message pause, the normal ability maximum,
//        the pictured groups and the display mode
//   out  TT(11) 0 after a won fight, an escape, a negotiation or a lost fight (FIGHT sets
//        0 as it begins, so a stale 2500 never sends the walk to town); 2000 or 2500 when a
//        spell or an item ended the fight; 2500 when a chest's teleport reached a floor
//        that barred a member (the party is in town)
//        TT(26) 0 always
//        statuses, hit points, levels, experience and gold in the roster; the floor
//        planes of the party's square marked (room cleared, a returning monster gone)
// After the call the walk reads the statuses: nobody at 1 or 1001 (after waking the
// sleepers) ends the expedition.
//
// The fight runs as a flow of steps (console/flow.h): set-up, the round's steps, the
// victory and the ways out. A redone command entry, a follow-up fight called by a chest
// and an end from inside the countdown are steps of that flow, never recursion.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "player/combat/tables.h"
#include "player/state.h"
#include "scenario/view.h"

namespace player::combat {



// Combat actions A(s,0) MOD 10.
constexpr int kActNone = 0;
constexpr int kActFight = 1;
constexpr int kActSpell = 2;
constexpr int kActDispel = 3;
constexpr int kActItem = 4;         // stored as item slot x 10 + 4
constexpr int kActGuard = 5;
constexpr int kActEscape = 6;

// Monster actions H(g,m,8) MOD 10.
constexpr int kMonAttack = 0;
constexpr int kMonSpell = 1;
constexpr int kMonBreath = 2;
constexpr int kMonHelp = 3;
constexpr int kMonFlee = 4;
constexpr int kMonStare = 5;
constexpr int kMonNothing = 6;

enum class Step {
  Start,            // first entry: screen, party panel, floor
  FollowUp,         // every entry: title, resets, group 0, surprise and negotiation
  FurtherGroups,    // groups 1-3, kill counters, then the first round's group list
  RoundStart,       // rounds 2 on: side columns, identification rolls
  GroupList,        // every round: group lines, swamp, initiative
  CommandEntry,     // every round and after a redo: status column, the members' commands
  Confirm,          // "よろしいですか　?" and the escape
  FreeRoundCheck,
  MonsterTactics,
  TurnOrder,        // the countdown 100 to 1
  RoundEnd,
  Victory,
  Aftermath,        // pending level losses settled
  RoomClearing,
  Close,            // CCHEC3, then the exit
  Leave,
};

struct Fight : CombatTables {
  explicit Fight(State& state) : st(state) {}
  State& st;

  std::array<int, kGroups> kills{};  // monsters of the slot the party killed

  // Fight state.
  int encounterClass = 0;
  int fightFloor = 0;
  scenario::Square fightSquare{};
  int bestLevel = 0;
  double bestKnowledge = 0;
  double bestLuck = 0;
  int surpriseState = 0;
  int swampFight = 0;
  int ableCount = 0;
  int escapeChosen = 0;
  int escapeFailed = 0;
  int monsterTargetCursor = 1;
  int pictureGroup = 0;
  int victorCount = 0;
  int rounds = 0;             // rounds fought (countdowns run), for the caller's tests
  bool escaped = false;
  bool negotiated = false;
  bool lost = false;
  bool floorLeft = false;     // a chest trap loaded another floor: the fight's square is gone
  bool monstersMet = false;   // some monster of this set-up stood: a won fight pays
  // The set-up's chain of companions: the monster the next group is drawn from, and the
  // groups formed so far. A group that rolled no monsters takes no slot and passes the
  // chain on.
  int chainMonster = -1;
  int groupsFormed = 0;

  // A stand-in for the treasure chest after a won fight with a member able to act (the
  // real chest when empty), for tests of the fight's own steps. A chest trap that calls
  // monsters sets TT(26) = 1, and the victory then starts a follow-up fight.
  std::function<void(Fight&)> treasureChest;
};

// The combat routine the walking loop calls.
void FIGHT(State& st);
// Runs a prepared fight object to its end (FIGHT builds one and runs it).
void runFight(Fight& f);

// ---- the rules, for the steps and their tests -----------------------------------------

// Attacks of a member's direct combat (item extras from A(s,32), A(s,3..8)).
int partyAttackCount(const State& st, int s, int c);
// Hit value of a member's direct combat against monster m of group g.
int partyHitValue(const Fight& f, int s, int c, int g, int m);
// One hit's damage after the armour rule (S(38)) against a monster armour field 1-99.
int64_t partyArmourCut(const State& st, int64_t damage, int armourField);
// Hit value of monster t's attack on party slot s (row c).
int monsterHitValue(const State& st, int t, int s, int c);
// One monster hit's damage after the target's armour shown d (A(s,9) - C(c,8)).
int64_t monsterArmourCut(const State& st, int64_t damage, int shownArmour);
// Attacks a stored monster record makes: the hundreds digit, 7-9 counting as 6.
int monsterAttackCount(const State& st, int t);
// A monster's initiative for the round from its base and a draw, kept to 1-100.
int monsterInitiative(double base, double draw);
// Whether monster m of group g can pay for spell k now.
bool monsterCanCast(const Fight& f, int g, int m, int k);
// Takes one cast of spell k from monster m of group g (its points, or one use of the
// spell's level); a slot never goes below 0: false, and nothing taken, when it cannot pay.
bool spendMonsterSpell(Fight& f, int g, int m, int k);
// The monsters' choice of actions for one round.
void monsterTactics(Fight& f);
// The end-of-round compaction: living records first, then groups without a gap.
void compactGroups(Fight& f);
// Settles the pending level losses of every member (messages, experience, lost).
void settleLevelLosses(Fight& f);

}  // namespace player::combat
