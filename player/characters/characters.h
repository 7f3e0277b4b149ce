// The characters: the training grounds (TRAIN) where characters are made and kept, the
// character sheet (LOOK) and the character actions screen (CHARA) that party assembly
// and the camp open.
#pragma once

#include <cstdint>

#include "player/screens.h"
#include "player/state.h"

namespace player {

// The training grounds, town entry 6. Returns to the town menu.
Screen trainingGrounds(State& st);

// The character actions screen: member choice, sheet, action menu and the actions.
// TT(11) is 0 at the start and holds a teleport's outcome code (8000, 9000, 1000) when
// one ended the screen; the camp reads it with the party's floor.
void CHARA(State& st);

// The character sheet of roster row TT(1), drawn from a cleared screen in colour 7;
// for a party member it also stores the armour class into the party combat values.
void LOOK(State& st);

// The numbered list of the item slots of TT(1) on rows 10 onwards; the count of used
// slots. Ends in colour 6.
int carriedItemList(State& st);

// The armour class of roster row r without the protection bonus: 10 plus the AC change
// of every item worn (thousands digit exactly 1), or the class rule of fighters with the
// thief skill when nothing but carried items is worn. The sheet and CCHEC3 both use it.
int armourClass(const State& st, int r);

// The experience class k needs for level n (n = 2 gives L(k,12)), computed in 64 bits;
// LVCALC stores it into the 32-bit ZT(0) and the experience table shows it.
int64_t requiredExperience(const State& st, int k, int64_t n);

}  // namespace player
