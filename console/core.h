// The console's state and the internal calls its parts share (not for programs).
#pragma once

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "console/backend.h"
#include "console/renderer.h"

namespace con::detail {

constexpr size_t kKeyQueueSize = 256;
constexpr int kSnapKey = -2;   // a {snap} in the key script
constexpr int kCloseKey = -3;  // a {close} in the key script
constexpr int kInterruptKey = -4;  // an interrupt, in a script fed by a test

struct State {
  Renderer screen;
  Overlay overlay;
  std::unique_ptr<Backend> backend = makeHeadlessBackend();
  std::deque<uint8_t> keys;
  // Keys a test types later: each arrives once the clock reaches its time (ms).
  std::deque<std::pair<double, uint8_t>> laterKeys;

  // The key script: in a headless run (an empty script without --keys) or with --keys.
  bool scripted = true;
  std::vector<int> script;
  size_t scriptPos = 0;
  int snaps = 0;

  std::string screenFile, pngFile, logFile;
  FILE* logOut = nullptr;
  bool keepLog = false;  // tests read the log back in memory
  std::vector<std::string> logLines;

  bool seedFixed = false;
  std::mt19937 rng;
  bool timer = true;
  bool busy = false;

  std::vector<uint32_t> picture;  // the picture object, 0xRRGGBB
  int pictureW = 0, pictureH = 0;

  double lastPumpMs = 0;

  // What a close request runs (none: the program ends at once), whether it is
  // running now (a further close of the window is then no answer, an interrupt ends
  // the program), and whether the request it answers came as an interrupt.
  std::function<void()> closeHandler;
  bool answeringClose = false;
  bool closeByInterrupt = false;
};

State& state();
// Asked for more keys when the key script runs out (con::testing::feedScript); it
// outlives every state, so that one soak drives run after run.
std::function<std::vector<int>()>& scriptFeeder();
// Replaces the state by a fresh one (closing the log and the window).
void resetState();

// Whether anything reads the log (a --log file, or a test).
bool logging();
// One line of the log (UTF-8, without its line end).
void logLine(const std::string& utf8);
// Shows the frame and handles the window's events; throws Quit when the window
// system is gone. A close request is left for answerCloseRequest.
void pump(double waitMs = 0);
// Runs the program's close handler for a pending close request (key waits and
// sleeps call it, prints do not); throws Quit{0} without a handler, and for an
// interrupt while the handler is already running or right behind another one. A
// close of the window while the handler runs is no answer: the handler goes on.
void answerCloseRequest();
// Takes one key for the program: typed ahead, else from the script, else from the
// window within `waitMs` (< 0: for ever). -1 when none came. Throws Quit{3} when a
// script has run out.
int takeKey(double waitMs);
// Writes the screen files of the run, with `suffix` after each name.
void writeScreenFiles(const std::string& suffix);
// Queues one typed key; a full queue drops it with a beep.
void typeKey(uint8_t key);
// Prints without writing the log (the echo of line input).
int printQuiet(std::string_view sjis, bool lineEnd);
// The log line of a print ("print" or "printline") at the cursor, before it is made.
void logPrint(const char* what, std::string_view sjis);

}  // namespace con::detail
