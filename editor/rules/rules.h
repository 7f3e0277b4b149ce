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

// ---- the refusals that guard the roster ------------------------------------------------
//
// What the rules may not be changed to while the roster holds someone they would strand.
// Each reads only the roster's tables of `t` (CX, C, ZC, D, P, B).

// Their texts, the same in the rules editor's pages and in a refused save.
inline constexpr const char kRefuseFewerFloors[] = "パーティーかキャラクターのいる階より少なくはできません";
inline constexpr const char kRefuseSmallerParty[] = "現在のパーティーの人数より少なくはできません";
inline constexpr const char kRefuseClassOutOfUse[] = "そのクラスのキャラクターが存在するので不使用にはできません";
inline constexpr const char kRefuseFewerSlots[] = "キャラクターが存在しているときは少なくはできません";
inline constexpr const char kRefuseUseCounts[] = "キャラクターが存在しているときは回数制にはできません";
inline constexpr const char kRefuseSchools[] = "キャラクターが存在しているときは変更できません";

// True when any roster row holds a character.
bool charactersExist(const scenario::Tables& t);
// The lowest floor count that keeps the party and every character on a floor that exists.
int lowestFloors(const scenario::Tables& t);
// A character with a level holds class `c` (0-14) in use.
bool classHeld(const scenario::Tables& t, int c);

// The refusal, among those above, that the roster of `written` meets with the rules
// of `s` and that the roster of `s` did not meet when the rules were changed (for the
// refusals of a change, the rules against `s.settingsSeen`, the settings of the last
// read or save; or, when the roster of `written` stood beside another editor's
// definition, against that definition's settings `otherSettings`): its text, or null.
// A save that keeps the roster another program saved meanwhile holds the rules to it,
// as the rules editor held them to the roster it had.
const char* rosterRefusal(const State& s, const scenario::Tables& written,
                          const std::array<float, scenario::kSettings>* otherSettings = nullptr);

}  // namespace editor
