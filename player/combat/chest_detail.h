// Inside the chest: its steps, the state one chest lives on and the readings its
// files share. Not for code outside player/combat/chest*.
#pragma once

#include <array>
#include <string>

#include "player/combat/chest.h"
#include "player/detail.h"
#include "player/routines.h"

namespace player::chest {

constexpr int kTTKind = 14;   // the encounter kind (plus 10 x the victors before the chest)
constexpr int kTTAlarm = 26;  // 1: a chest trap called monsters
constexpr int kNoTrap = 15;   // the chest trap of a chest without one
constexpr int kTraps = 15;

// The steps of one chest; each returns the next.
enum class Step {
  Start,          // no chest, the follow-up chest, or the trap drawn and the chest shown
  Menu,           // the menu drawn, the chest spells looked up
  Prompt,         // "Hit 0 - n Key" and the menu key
  Forced,         // entry 1
  Disarm,         // entry 2
  Inspect,        // entry 3
  IdentifySpell,  // entry 4 with the trap-identifying spell
  DisarmSpell,    // entry 4 or 5 with the trap-disarming spell
  Items,          // the opened chest's items
  Gold,           // the gold, then the clean-up
  CleanUp,
  Done,
};

// A chest spell as the menu found it: the spell, its success rate and what casting it
// needs (its level, or its point cost under spell points); requirement 0 = not offered.
struct ChestSpell {
  int spell = 0;
  int rate = 0;
  int requirement = 0;
  bool offered() const { return requirement > 0; }
};

struct Chest {
  State& st;
  const ChestInput& in;
  ChestOutcome out{};
  int rank = 0;            // the treasure rank row that decided the chest
  int trap = kNoTrap;      // 0-14, or kNoTrap
  int choice = 0;          // the menu entry chosen, 1-5
  ChestSpell identify{}, disarm{};
  int highestKey = 3;
  // Who has inspected this chest, by party slot (1-8). The chest keeps them itself:
  // the argument block slots they once lived in also carry the dungeon's floor-change
  // guard and the encounter kind.
  std::array<bool, kPartySlots + 1> inspected{};
};

// ---- the steps (chest.cpp, chest_checks.cpp, chest_items.cpp) -----------------------
Step start(Chest& ch);
Step menu(Chest& ch);
Step prompt(Chest& ch);
Step forcedOpening(Chest& ch);
Step trapDisarming(Chest& ch);
Step trapInspection(Chest& ch);
Step castIdentifyingSpell(Chest& ch);
Step castDisarmingSpell(Chest& ch);
Step chestItems(Chest& ch);
Step chestGold(Chest& ch);
Step cleanUp(Chest& ch);

// The trap goes off on party slot `victim`; the outcome is folded into the chest's.
// Returns CleanUp after the alarm, Items otherwise.
Step setOff(Chest& ch, int victim);

// ---- shared readings -------------------------------------------------------------------

// A single-key choice: the digit keys give 0-9, every other key 0.
int keyValue(int key);
int waitKeyValue();
// The member's status code, its able test.
double statusOfSlot(const State& st, int slot);
bool ableSlot(const State& st, int slot);
// An empty item slot: its code names no item (code MOD 1000 = 0).
bool emptySlot(double code);
// An item number from a square, a rank row or a chest: 1-120, anything else none (0).
int checkedItem(double i);
// The monster table row the fight's first group came from, kept inside the table.
int monsterRow(const ChestInput& in);
// A treasure rank field's row INT(x / 100) MOD 100, or -1 for a row the table lacks.
int rankRow(double field);
// A trap row's adopted flag and level.
bool trapAdopted(const State& st, int t);
int trapLevel(const State& st, int t);
// "Hit 1 - n Key      0 で戻る" at (col, 9).
void memberPrompt(const State& st, int col);
// Rows `from` to `to` blanked from column `col`, `n` blanks each.
void blankRows(int from, int to, int col, int n);

// ---- the trap effects' shared pieces (chest_traps*.cpp) ------------------------------
namespace traps {
// The saving roll a x A(s,16) > RND x (TT(23) x b) of party slot s + 1.
bool spared(const State& st, int slot, double a, double b);
// A member whose HP fell below 1 dies and is named at column 24, row 10.
void deathCheck(State& st, int row);
void teleport(State& st, int floor, TrapOutcome& out);
void lostItems(State& st);
void lostSpellUses(State& st);
void ageing(State& st);
void abilityLoss(State& st);
void spirit(State& st);
}  // namespace traps

}  // namespace player::chest
