#pragma once

namespace player {
// Runs the player with the program's command line; returns the exit status.
int run(int argc, char** argv);
}
