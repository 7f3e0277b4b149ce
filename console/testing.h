// Hooks for tests that drive the console in-process (GoogleTest): start it as a
// program would, type keys, and read back what it logged and showed.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace con::testing {

// con::init with argv = {"test", args...}; as often as a test likes.
bool start(const std::vector<std::string>& args = {"--headless"});
// Back to the start state without options: headless, no keys typed or scripted,
// screen clear, colour 7, clock at noon, generator unseeded, log empty.
void reset();
// Queues keys as typing would (each byte one key; a full queue drops with "beep").
void type(std::string_view keys);
void typeKey(int key);
size_t queuedKeys();
// Types keys `afterMs` of the console's clock from now: until then key reads find
// nothing, and a wait for a key lets the clock run on to that time. Headless only.
void typeLater(std::string_view keys, double afterMs);
// Keys chosen as a run goes (a soak that looks at the screen before it types): when
// the key script of a headless run is used up, `more` is asked for the next keys (key
// codes as a --keys file gives them); none ends the run as before (status 3). It stays
// set across start(), reset() and con::init; an empty function removes it.
void feedScript(std::function<std::vector<int>()> more);
// The key code of a script's {close} (the window's close button), for feedScript.
constexpr int kCloseRequest = -3;
// An interrupt (SIGINT, SIGTERM or SIGHUP) arriving at that key read, for feedScript.
constexpr int kInterrupt = -4;
// `n` interrupts waiting to be noticed, as when they come while the program is busy.
void interruptNow(int n);
// The log lines so far (UTF-8, the format of --log) and forgetting them.
std::vector<std::string> log();
void clearLog();
// Whether the log is kept in memory at all (on after start and reset; a benchmark
// turns it off).
void keepLog(bool on);
// The screen dump as --screen writes it (UTF-8).
std::string screenDump();
// The drawing layer under the text, 0xRRGGBB.
uint32_t drawingPixelAt(int x, int y);
// The whole frame (640 x 432, 0xRRGGBB) as the console holds it.
std::vector<uint32_t> frame();
// How many characters have been painted into the frame so far: what writing text costs.
unsigned long charactersPainted();
// The window's own pixels read back from the screen at 640 x 432 (empty without a
// window).
std::vector<uint32_t> windowPixels();

}  // namespace con::testing
