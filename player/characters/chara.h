// The character actions screen's flow: its steps and the actions it dispatches to.
#pragma once

#include <string>

#include "player/state.h"

namespace player::chars {

enum class CharaStep {
  ChooseMember,
  Sheet,        // the member's sheet, then the action menu (or back, once he has left)
  ActionMenu,
  GoBack,
  Cast,
  GiveGold,
  GiveItem,
  Equip,
  UseItem,
  UsePower,
  Discard,
  Identify,
  Leave,
};

struct Chara {
  State& st;
};

CharaStep castSpell(Chara& ch);
CharaStep useItem(Chara& ch, bool power);
CharaStep equipItems(Chara& ch);

// The place rules of spells cast or used outside combat: whether effect kind k of the
// divine (magic = false) or magic list is refused here.
bool placeRefuses(int k, bool magic, bool inTown);
// Magic does not work where the party stands: in the dungeon, on a floor without magic
// or on an anti-magic square.
bool magicBlocked(const State& st);
// The target screen of a spell: the party panel from row 13 and the key. The chosen
// party slot, or 0 for the way back.
int askSpellTarget(State& st);
// A slot number the member's item list shows (1 to S(37), a used slot).
bool listedSlot(const State& st, int c, int q);
// The name an item list shows for a slot code (true or unidentified, without "?").
std::string slotName(const State& st, double code);

}  // namespace player::chars
