// The monster, item and character editors and the party position: each is a screen
// of the editor's dispatcher that runs its editor and goes back where it was opened
// from (the edit menu, or the character list for LOOK and PARTY).
#pragma once

#include <string>

#include "editor/state.h"

namespace editor {

Screen monsterEditor(State& s);     // MONST, then the edit menu
Screen itemEditor(State& s);        // ITEM, then the edit menu
Screen characterEditor(State& s);   // LOOK on roster row TT(8), then the character list
Screen partyPosition(State& s);     // PARTY, then the character list

void MONST(State& s);
void ITEM(State& s);
void LOOK(State& s);
void PARTY(State& s);

// ---- references between records ---------------------------------------------------------
//
// Deleting or inserting a monster or an item moves records under their numbers; every
// place that names a record by number follows in the same step, so it keeps naming
// the same record. When a reference that play would meet cannot follow (it names the
// record a deletion removes, or one an insertion pushes off the end, or a range would
// have to take in the new empty record), nothing is moved and the reason comes back,
// one line. A reference that nothing in play reads (the encounter rows and the floor
// files of floors past S(28), a companion that never comes, a treasure rank whose items have no chance) or
// one that names only empty records never refuses: it follows as far as it can, and
// one whose record is gone takes the value a new scenario has there.

// Empty when the monsters n (1-120) on could be shifted; else why not.
std::string monsterShiftRefused(State& s, int n, bool deleting);
std::string itemShiftRefused(State& s, int n, bool deleting);
// The renumbering itself, after the records have moved.
void renumberMonsterReferences(State& s, int n, bool deleting);
void renumberItemReferences(State& s, int n, bool deleting);
}  // namespace editor
