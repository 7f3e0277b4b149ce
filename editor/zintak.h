#pragma once

namespace editor {
// Runs the editor with the program's command line; returns the exit status.
int run(int argc, char** argv);
}
