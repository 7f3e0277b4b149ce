/*
 * Hands out one shared, replaceable table of spell routines, filled on first use.
 */
#include "player/characters/spell_calls.h"

#include "player/spells/spells.h"

namespace player {

SpellCalls realSpellCalls() { return {SPS, SPK, SPU, SPL, MRCH, MIRACLE}; }

SpellCalls& spellCalls() {
  static SpellCalls calls = realSpellCalls();
  return calls;
}

}  // namespace player
