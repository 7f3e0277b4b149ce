/*
 * Passes the command line to editor::run, whose result becomes the exit status.
 */
#include "editor/zintak.h"

int main(int argc, char** argv) { return editor::run(argc, argv); }
