// The cost of drawing a full screen: 24 rows of full-width text and 200 lines, in
// the software renderer alone and (with a display) shown in the window; and of a key
// that redraws a whole text screen (a menu: the screen cleared, 24 rows of text),
// headless and in the window.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/testing.h"

namespace {

std::string fullWidthRow(int r) {
  static const char* kRows[] = {"漢字のテキストを全角で表示します。",
                                "パーティーは休息しています。何をしますか"};
  std::string row;
  while (row.size() < 80) row += kRows[r % 2];
  return row.substr(0, 80);  // 40 full-width characters
}

void redraw() {
  con::cls();
  for (int r = 0; r < con::kRows; ++r) con::printAt(0, r, fullWidthRow(r), r % 8);
  for (int i = 0; i < 200; ++i) con::line(i * 3, 0, 639 - i * 3, 431, i % 16);
}

void BM_Redraw(benchmark::State& state) {
  con::testing::start({"--headless"});
  con::testing::keepLog(false);
  for (auto _ : state) {
    redraw();
    benchmark::DoNotOptimize(con::pixelAt(320, 216));
  }
  con::testing::reset();
}
BENCHMARK(BM_Redraw)->Unit(benchmark::kMicrosecond);

// The same, then shown: the frame is scaled into the window's surface and sent
// when the program next reads a key.
void BM_RedrawAndPresent(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !con::testing::start({})) {
    state.SkipWithError("no display");
    return;
  }
  con::testing::keepLog(false);
  for (auto _ : state) {
    redraw();
    benchmark::DoNotOptimize(con::inkey());
  }
  con::testing::reset();
}
BENCHMARK(BM_RedrawAndPresent)->Unit(benchmark::kMicrosecond);

void menuScreen(int key) {
  con::cls();
  for (int r = 0; r < con::kRows; ++r) con::printAt(0, r, fullWidthRow(r + key), (r + key) % 8);
}

void BM_MenuKey(benchmark::State& state) {
  con::testing::start({"--headless"});
  con::testing::keepLog(false);
  int key = 0;
  for (auto _ : state) {
    con::testing::type("k");  // the key, then the screen it brings
    benchmark::DoNotOptimize(con::inkey());
    menuScreen(++key);
  }
  con::testing::reset();
}
BENCHMARK(BM_MenuKey)->Unit(benchmark::kMicrosecond);

void BM_MenuKeyInWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !con::testing::start({})) {
    state.SkipWithError("no display");
    return;
  }
  con::testing::keepLog(false);
  int key = 0;
  for (auto _ : state) {
    con::testing::type("k");  // the key, then the screen it brings
    benchmark::DoNotOptimize(con::inkey());
    menuScreen(++key);
  }
  con::testing::reset();
}
BENCHMARK(BM_MenuKeyInWindow)->Unit(benchmark::kMicrosecond);

// The usual full-screen key: the screen cleared and drawn again much as it was (a
// menu with its cursor moved, a town's screen with one figure changed): one row
// differs.
void BM_SameMenuKeyInWindow(benchmark::State& state) {
  if (!std::getenv("DISPLAY") || !con::testing::start({})) {
    state.SkipWithError("no display");
    return;
  }
  con::testing::keepLog(false);
  int key = 0;
  for (auto _ : state) {
    con::testing::type("k");
    benchmark::DoNotOptimize(con::inkey());
    menuScreen(0);
    con::printAt(0, ++key % con::kRows, "＞", 7);
  }
  con::testing::reset();
}
BENCHMARK(BM_SameMenuKeyInWindow)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
