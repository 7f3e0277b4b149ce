// The argument block slots and outcome codes that the spell routines, the miracle
// routine and their callers (combat, the character actions, the camp) pass between
// them, and the one reading of the spell-use rule.
#pragma once

#include "player/state.h"

namespace player {

// ---- argument block slots ----------------------------------------------------------
// TT(1) (kTTRow) is the caster or member row the routines below are handed.
constexpr int kTTOffer = 2;          // MRCH: TT(1 + i) = the kind offered under number i (TT(2..6))
constexpr int kTTMiracleSlot = 9;    // MIRACLE: party slot to work on, 0 = ask
constexpr int kTTMiracleKind = 10;   // MIRACLE: the miracle kind 1-38
constexpr int kTTCastMode = 11;      // SPL in: s, 100 + s (member in combat), 200 + s (monster)
                                     // SPL/MIRACLE out: outcome code (kTTOutcome)
constexpr int kTTSpell = 11;         // SPU: the spell paid for
constexpr int kTTCaster = 12;        // SPL: caster x 100 + target (monster: place x 1000 + group x 100 + slot)
constexpr int kTTMiracleSpell = 16;  // MRCH: the miracle spell
constexpr int kTTListRow = 18;       // SPS in: row of the list question; out (and SPK in): list code
constexpr int kTTListBase = 19;      // SPS in: base row of the spell list; out: entries listed
constexpr int kTTSpellNumber = 20;   // SPK in: the number typed; out: the spell, 0 = refused
constexpr int kTTMapMode = 29;       // XMAP: 0 position, 1 walked squares, 2 whole floor

// Casting modes in TT(11).
constexpr int kCastInFight = 100;    // + s: a party member casts in combat
constexpr int kCastByMonster = 200;  // + s: a monster casts

// The outcome codes SPL and MIRACLE leave in TT(11) are the shared ones (kOutcomeMoved,
// kOutcomeScattered, kOutcomeTown, kOutcomeOffFloor, kOutcomeAboveGround).

// Spell lists.
constexpr int kDivineList = 0;
constexpr int kMagicList = 1;

// The spell-use rule: spell points when S(39) = 2, use counts per spell level for
// every other value. Every routine that reads or writes a spell stock asks this.
inline bool spellPointsMode(const State& st) { return st.S[kSSpellUse] == 2; }

}  // namespace player
