// The built-in tables a new scenario starts from.
//
// fillDefaultTables overwrites every scenario table, every roster table, the auto-map
// memory, the party record and both shop stocks with the defaults of a new scenario,
// whatever they held before (they may still hold a scenario that was read and then
// refused). It sets S(0), the definition file's masking key, to 0: the save that writes
// the new scenario draws the real key.
//
// It does not touch, and the create road must still set:
//   - the scenario PIN (kept by the editor, outside Tables), from the PIN prompt;
//   - RD(0), the scenario identity number, drawn once as 1000 + INT(x * 8000);
//   - RD(1) and RD(2), the PIN halves: set them to 0 (the save rebuilds both from the
//     PIN before it writes them);
//   - DA1, the scenario letter;
//   - the current floor (F, FS, MSX): the floor files are written empty one by one
//     after the main files, each from cleared planes, cleared settings and five
//     messages of 28 blanks.
#pragma once

#include <array>

#include "scenario/tables.h"

namespace scenario {

// The record every item slot holds by default (also what the item editor puts into a
// slot it empties): kind "not set", usable by every class, no effects, item 1
// ("Broken Item") as its successor, price 0. Item 0, the empty slot, differs only in
// its kind: kEmptySlotItemKind.
extern const std::array<float, 16> kDefaultItemRecord;
constexpr float kEmptySlotItemKind = 5006;  // I(0,0): carried item, otherwise as above

// The record every monster slot holds by default (also what the monster editor puts
// into a slot it empties): a lone level-1 monster of type 0 with 2 HP, AC 10 and one
// attack of 1, worth 1 experience point.
extern const std::array<float, 20> kDefaultMonsterRecord;

void fillDefaultTables(Tables& t);

}  // namespace scenario
