// Casting spells and working miracles: the routines combat, the character actions and
// the camp call. Everything passes through the argument block (slots named in
// player/spells/spell_args.h) and the program-wide tables.
#pragma once

#include "player/spells/spell_args.h"
#include "player/state.h"

namespace player {

// ---- carrying out a spell -------------------------------------------------------------

// SPL. In: TT(11) = s (out of combat), 100 + s (a member in combat, also an item's
// spell), 200 + s (a monster); TT(12) = caster row x 100 + target (a monster target is
// group x 10 + place, a member target his roster row), or for a monster caster
// place x 1000 + group x 100 + target party slot (0 = none). Shows the casting line,
// refuses sealed casters in combat, carries out the spell's effect kind and tidies the
// message rows. Out: TT(11) = an outcome code (kOutcome...), the new level after a
// level restoration, or the input unchanged. Never called for effect kind 15.
void SPL(State& st);

// MIRACLE. In: TT(10) = kind 1-38 (0 and anything else outside does nothing), TT(9) =
// party slot to work on (0 = ask; kinds 37 and 38 need it), TT(12) = caster row x 100.
// Out: TT(11) = 2500 after kind 9; see the kinds for the scratch slots left behind.
void MIRACLE(State& st);

// ---- spell lists, castability, payment, miracle choice -----------------------------

// SPS. In: TT(1) caster row, TT(18) the row of the list question, TT(19) the base row
// of the list. Chooses the list (asks "1"/"2" only when both capacities are not 0),
// shows the caster's known listable spells. Out: TT(18) = list code, TT(19) = entries.
// When neither list has a listable spell it returns at once with TT(19) = 0.
void SPS(State& st);

// SPK. In: TT(1), TT(18), TT(20) = the number typed. Out: TT(20) = the spell, or 0
// when the number names no entry, the caster cannot pay, or a level-losing spell is
// above the caster's level. Prints nothing.
void SPK(State& st);

// SPU. In: TT(1) caster row, TT(11) the spell. Tests the payment again: a caster who
// cannot pay now (no points, no use at the level, the spell not known) pays nothing
// and the result is false, and the spell must not be carried out. Otherwise takes the
// cost (points) or one use and the casting consequence (use counts: forget, and a
// level lost but never below level 1) and returns true.
bool SPU(State& st);

// What every road that casts a paid spell does after the payment, the same under both
// payment modes (SPU takes a level only under use counts): a forgetting spell is
// forgotten by caster row c. True when spell s costs its caster a level: the road then
// sets the caster's experience back to the start of the level (levelStartExperience),
// at once outside a fight, at the fight's settlement of lost levels inside one.
bool spellConsequenceAfterPayment(State& st, int c, int s);
// Sets roster row c's experience to what its present level needs (0 below level 2).
// Leaves TT(1) = c.
void levelStartExperience(State& st, int c);

// MRCH. In: TT(16) a miracle spell. Out: TT(10) = the miracle kind (fixed, drawn or
// chosen from the offers on rows 7-15); mode 3 also writes the offers into TT(2..6).
// Always ends; never yields 37 or 38; a damaged record gives kind 0 (no miracle).
void MRCH(State& st);

// ---- shared rules for the callers ---------------------------------------------------

// Whether a spell cast here has no effect: the party is in the dungeon and the floor
// forbids magic (FS(0) = 1) or the party stands on an anti-magic square (code 5).
bool magicForbiddenHere(const State& st);

// Whether a miracle of kind k from a spell may be worked out of combat: not kinds 1, 2
// and 6, and not 9 while the party is in town.
bool miracleAllowedOutOfCombat(const State& st, int kind);

// The miracle of an item's spell used out of combat (the character actions' use
// action): blanks rows 16-23, MRCH for spell s, then, unless the kind is refused
// (miracleAllowedOutOfCombat) or magic is forbidden here, MIRACLE with TT(9) = 0 and
// TT(12) = user row x 100. TT(1) is the user's row again afterwards.
void itemSpellMiracle(State& st, int spell, int userRow);

// The end of a fight for the identification spell: one of duration "that fight only"
// (P(13) MOD 1000 = 1) ends, whoever cast it. Combat calls it when every fight ends.
void endFightIdentification(State& st);

}  // namespace player
