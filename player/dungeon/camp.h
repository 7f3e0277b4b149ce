// The camp menu and its settings menu.
#pragma once

#include <optional>

#include "player/screens.h"
#include "player/state.h"

namespace player::dungeon {

// campMenu: the camp, until the player resumes walking (empty result: the caller goes
// on) or the camp leaves the dungeon for good (the screen to go to).
std::optional<Screen> campMenu(State& st);

// campSettingsMenu: the four settings; returns when the player goes back to the camp.
void campSettingsMenu(State& st);

}  // namespace player::dungeon
