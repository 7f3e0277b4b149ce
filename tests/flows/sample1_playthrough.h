// Sample scenario 1 played to its end by a plain player: the six ready characters form
// one party and put on what they carry, go down, talk to monsters that offer to talk
// (fighting them may turn a good member evil, and the party would then break up), fight
// whatever else comes (the fighters and the thief strike, the mage casts her first
// attack spell, a priest heals a badly hurt member with his first spell), go back up to
// rest at the inn and be judged at the castle when they are worn out, go one floor
// deeper once the whole party has the level the floor asks, answer the riddle, beat the guardian, have the orb identified at the
// shop and hand it in at the castle.
//
// The player runs in this process on a copy of the kept files, through its own
// dispatcher; the keys are chosen when the program waits for one, from the screen it
// shows and from where the party stands (the player's tables are read, never written).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "flow_harness.h"

namespace sample1_play {

struct Figures {
  bool finished = false;    // the orb handed in at the castle
  int fights = 0;           // every fight, random, room or placed
  int fightsBeforeGuardian = 0;
  int fightsOnFloor[4] = {};
  int returns = 0;          // times the party climbed back to town
  int stepsToFirstFight = -1;
  int steps = 0;            // moves
  int guardianLevel = 0;    // the party's lowest level when the guardian was beaten
  int lowestLevel = 0;      // at the end
  int highestLevel = 0;
  int fightsToLevel[10] = {};  // fights until the whole party had level n
  bool picturesOn = false;  // the camp's setting chose the pictures of all four groups
  int missingPictures = 0;  // fights that showed "Graphic Data ... Not Found" instead
  long keys = 0;
  std::string stuck;        // why the run stopped, when it did not finish
  // The guardian's fight (the one begun on its square): the party as it began, and
  // whether the party was lost in it. The party cannot run from it, so the first try
  // is the only one.
  bool guardianFought = false;
  bool guardianLost = false;
  int levelAtGuardian = 0;  // the party's lowest level then
  int hpAtGuardian = 0, maxHpAtGuardian = 0;  // the party's hit points then
};

// How the plain player meets the guardian, to measure what it takes to beat it.
struct Way {
  int guardianLevel = 5;  // the whole party's level before it seeks the guardian out
  // How the party is healed: in the inn's big room when hurt (the lobby otherwise), or
  // only by the priests' spells, cast in the camp at each descent and beside the
  // guardian's square (the inn's lobby, which costs nothing, gives the spells back).
  enum class Rest { Inn, Camp } rest = Rest::Inn;
  bool priestsHeal = true;      // in fights, a priest heals a badly hurt member
  bool mageStrongest = false;   // the mage casts her last spell (炎の嵐) instead of 炎の矢
};

// Plays the kept sample 1 in `work` (emptied first) with the seed: the party goes down to
// floor 2 once all its members have level 2, to floor 3 at level 4 and seeks out the
// guardian at level 5, the plain player's caution (`way` changes how it meets the
// guardian). SAMPLE1_TRACE set in the environment prints every answer with the screen
// it was given to.
Figures play(const std::filesystem::path& work, unsigned seed, long keyBudget = 60000, const Way& way = {});

}  // namespace sample1_play
