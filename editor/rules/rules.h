// The rules editor: its menu and the pages behind it. Each page is entered from the
// menu and goes back to it; SYSTM returns to the edit menu.
#pragma once

#include "editor/state.h"

namespace editor {

Screen rulesEditor(State& s);  // SYSTM, then the edit menu
void SYSTM(State& s);

// The pages.
void structurePage(State& s);   // "1"
void classEditor(State& s);     // "2"
void SPLED(State& s);           // "6", the spell editor
void difficultyPage(State& s);  // "8", with the encounter table behind it
void abilityPage(State& s);     // "3"
void racesMenu(State& s);       // "4", races, alignments and sexes
void townPage(State& s);        // "5"
void treasureMenu(State& s);    // "7", treasure ranks and chest traps
void WANA();                    // the fifteen chest trap effects at column 39
// The spell effect kinds: the name panel of a list, and the dialog of entry 4.
void drawEffectPanel(const State& s, bool divine);
void effectDialog(State& s, int spell);

// True when any roster row holds a character.
bool charactersExist(const State& s);

}  // namespace editor
