// The processor time a program takes while it waits at a key prompt in the window
// for 5 seconds: one blocking wait, and the blinking "Hit Any Key" pattern (a wait
// of 200 poll periods, then a redraw, over and over). Needs a display; run it under
// xvfb-run when there is none.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <time.h>

#include <cstdlib>

#include "console/console.h"
#include "console/testing.h"

namespace {

// (<chrono> cannot be used: its unit suffixes do not convert to the CP932 literals.)
double wallSeconds() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double cpuSeconds() {
  rusage u;
  getrusage(RUSAGE_SELF, &u);
  return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
         double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

template <class Wait>
void idle(benchmark::State& state, Wait wait) {
  if (!std::getenv("DISPLAY") || !con::testing::start({})) {
    state.SkipWithError("no display");
    return;
  }
  con::testing::keepLog(false);
  con::cls();
  con::printAt(31, 16, "Hit Any Key", 4);
  con::waitKey(200);  // the window's first frame (and its start-up costs) come before
  for (auto _ : state) {
    double cpu0 = cpuSeconds();
    double t0 = wallSeconds();
    wait();
    double wall = wallSeconds() - t0;
    state.counters["cpu_percent_of_core"] = 100.0 * (cpuSeconds() - cpu0) / wall;
    state.counters["wall_s"] = wall;
  }
  con::testing::reset();
}

void BM_IdleBlockingWait(benchmark::State& state) {
  idle(state, [] { con::waitKey(2000); });  // 2000 polls of 2.5 ms: 5 s
}
BENCHMARK(BM_IdleBlockingWait)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleBlinkingPrompt(benchmark::State& state) {
  idle(state, [] {
    for (int phase = 0; phase < 10; ++phase) {
      con::printAt(31, 16, phase % 2 ? "Hit Any Key" : "           ", 4);
      con::waitKey(200);
    }
  });
}
BENCHMARK(BM_IdleBlinkingPrompt)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
