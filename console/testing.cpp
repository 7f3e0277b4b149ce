/*
 * Thin hooks through which a test drives the console in its own process. They act on the one state
 * that detail::state() returns: keys and interrupts go in, and the log, screen and pixels come
 * out, mostly as copies. start comes before the hooks that use the backend.
 */
#include "console/testing.h"

#include "console/console.h"
#include "console/core.h"

static_assert(con::testing::kCloseRequest == con::detail::kCloseKey);
static_assert(con::testing::kInterrupt == con::detail::kInterruptKey);

namespace con::testing {

using detail::state;

bool start(const std::vector<std::string>& args) {
  std::vector<std::string> copy{"test"};
  copy.insert(copy.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // The pointers lead into the strings of `copy`, so they are taken once it has stopped growing.
  for (auto& a : copy) argv.push_back(a.data());
  argv.push_back(nullptr);
  bool ok = init(int(copy.size()), argv.data(), "test");
  state().keepLog = true;
  return ok;
}

void reset() {
  detail::resetState();
  state().keepLog = true;
}

void keepLog(bool on) {
  state().keepLog = on;
  if (!on) state().logLines.clear();
}

void type(std::string_view keys) {
  for (unsigned char b : keys) detail::typeKey(b);
}

// The code is cut to one byte: kCloseRequest (-3) would arrive as 253, so such codes go through
// feedScript.
void typeKey(int key) { detail::typeKey(uint8_t(key)); }

size_t queuedKeys() { return state().keys.size(); }

void typeLater(std::string_view keys, double afterMs) {
  detail::State& s = state();
  // One time is worked out for the whole text, so its keys fall due together, in order.
  const double at = s.backend->nowMs() + afterMs;
  for (unsigned char b : keys) s.laterKeys.emplace_back(at, b);
}

void interruptNow(int n) { state().backend->interrupts += n; }

void feedScript(std::function<std::vector<int>()> more) { detail::scriptFeeder() = std::move(more); }

std::vector<std::string> log() { return state().logLines; }

void clearLog() { state().logLines.clear(); }

std::string screenDump() { return detail::screenDump(state().screen); }

uint32_t drawingPixelAt(int x, int y) { return state().screen.drawingPixel(x, y); }

std::vector<uint32_t> frame() {
  const uint32_t* f = state().screen.frame();
  return std::vector<uint32_t>(f, f + size_t(kWidth) * kHeight);
}

unsigned long charactersPainted() { return detail::charactersPainted(); }

std::vector<uint32_t> windowPixels() {
  detail::State& s = state();
  s.screen.settle();
  return s.backend->readBack(s.screen, s.overlay);
}

}  // namespace con::testing
