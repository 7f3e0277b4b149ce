// The spell routines the cast and item actions call, through one table so that the
// actions' own tests can put stand-ins with known answers in their place.
#pragma once

#include "player/state.h"

namespace player {

struct SpellCalls {
  void (*SPS)(State&);
  void (*SPK)(State&);
  bool (*SPU)(State&);  // false: the caster could not pay, and nothing was paid
  void (*SPL)(State&);
  void (*MRCH)(State&);
  void (*MIRACLE)(State&);
};

// The routines in use; the real spell routines unless a test replaced them.
SpellCalls& spellCalls();
// The real spell routines.
SpellCalls realSpellCalls();

}  // namespace player
