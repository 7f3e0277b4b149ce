// What a roster's numbers name in the definition beside it, and how they follow a change
// of that definition: the items of the characters' slots and of the shop's stock, the
// spells the characters know, their alignments, their spell capacity.
//
// The editor carries each of its own changes of the definition into the roster as it
// makes it (the routines below, on the roster tables of a Tables: C, ZC, B). A roster
// that another program wrote beside another state of the definition is carried over to
// the definition it is to stand beside by the same routines (carryRoster, saved.h).
#pragma once

#include <array>
#include <string>

#include "scenario/tables.h"

namespace scenario {

// ---- the roster's part of the editor's changes ----------------------------------------------

// Where each item 1-120 of one numbering goes in another (index 0 unused): `to` 0 when
// the item is gone; `unworn` when the number now names another item, which no character
// wears.
struct ItemMove {
  int to = 0;
  bool unworn = false;
  bool replaced = false;  // found in place of a record replaced there, not by its own
};
using ItemMoves = std::array<ItemMove, kItems>;

// The items moved by `moves`: a slot of an item gone is taken out and the slots behind
// it close up; every other slot follows its item, its flag digits kept (the worn digit
// cleared where `unworn`). The shop's stock follows its item; an item of the new
// numbering that no item comes to has `freshStock`'s stock. `slots`: the item slots a
// character has (S(37)).
void moveRosterItems(Tables& t, const ItemMoves& moves, const std::array<float, kItems>& freshStock, int slots);
// Items n (1-120) on moved: deleted (n gone, the items above one lower, a new empty
// record at 120) or inserted (n..119 one higher, 120 pushed off, a new empty record at
// n). The new empty record has no stock.
void renumberRosterItems(Tables& t, int n, bool deleting, int slots);
// Another item's record copied over item `item`: the characters' copies of it are
// another item now, which they no longer wear.
void unwearItem(Tables& t, int item, int slots);
// Spells moved: what was known as spell sp (1-80) is known as where[sp] (0: nothing).
void moveKnownSpells(Tables& t, const std::array<int, kSpells>& where);
// Spell capacity changed from use counts to spell points: each level's uses weighed by
// the level, for the maximum and the current value alike; the current value never
// above the maximum. `tops`: the top spell level of each list.
void spellUsesToPoints(Tables& t, std::array<int, 2> tops);
// Alignments switched on: every character is neutral.
void makeCharactersNeutral(Tables& t);

// ---- the definition a roster's numbers follow ------------------------------------------------

// What of a definition the roster's numbers depend on: the settings (S(0), the file's
// masking key, left out), the items with their names and initial stock, the spells
// with their names (a spell's cost stored without one taken as both programs take it
// when they open the scenario). Two definitions with equal bases number a roster alike.
struct RosterBasis {
  std::array<float, kSettings> S{};
  Grid<float, kItems, 16> I{};
  Grid<std::string, kItems, 2> IX{};
  std::array<float, kItems> BO{};
  Grid<float, kSpells, 6> W{};
  std::array<std::string, kSpells> WX{};
  bool operator==(const RosterBasis&) const = default;
};
RosterBasis rosterBasisOf(const Tables& t);

// Where the items of `from` are in `to`: an item is found by its whole record (the
// references it holds to other items and spells left out, as renumberings change
// them), in order, as deletions and insertions move records; then by its name, where
// one item of each bears it; then, in a stretch where records were replaced, in its
// place (worn no more when the record there is a copy of another). Any other item is
// gone.
ItemMoves itemMovesBetween(const RosterBasis& from, const RosterBasis& to);
// Where the spells of `from` are in `to`, within each list: by record, then by name,
// else in place; 0 when the place is taken.
std::array<int, kSpells> spellMovesBetween(const RosterBasis& from, const RosterBasis& to);

}  // namespace scenario
