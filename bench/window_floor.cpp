// The floor of a full-screen key in the window, for comparison with
// bench_console_redraw: a frame of 640 x 432 filled (every pixel changed) and scaled
// twice its size with a plain loop, into memory of its own, and into an SDL window's
// surface then sent to the window system, as the console's window does.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

constexpr int kW = 640, kH = 432;

void fill(std::vector<uint32_t>& frame, uint32_t n) {
  uint32_t c = 0x010101u * (n & 0x7F);
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = (i & 3) ? c : 0;
}

void scale2x(const uint32_t* src, char* out, size_t pitch) {
  for (int y = 0; y < kH; ++y, src += kW) {
    auto* o = reinterpret_cast<uint32_t*>(out + size_t(2 * y) * pitch);
    for (int x = 0; x < kW; ++x) o[2 * x] = o[2 * x + 1] = src[x];
    std::memcpy(reinterpret_cast<char*>(o) + pitch, o, sizeof(uint32_t) * 2 * kW);
  }
}

void BM_FillAndScaleIntoMemory(benchmark::State& state) {
  std::vector<uint32_t> frame(size_t(kW) * kH), out(size_t(4) * kW * kH);
  uint32_t n = 0;
  for (auto _ : state) {
    fill(frame, ++n);
    scale2x(frame.data(), reinterpret_cast<char*>(out.data()), sizeof(uint32_t) * 2 * kW);
    benchmark::DoNotOptimize(out.data());
  }
}
BENCHMARK(BM_FillAndScaleIntoMemory)->Unit(benchmark::kMicrosecond);

void BM_FillScaleAndSend(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* w = nullptr;
  if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 ||
      !(w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 2 * kW,
                             2 * kH, 0))) {
    state.SkipWithError("no display");
    return;
  }
  std::vector<uint32_t> frame(size_t(kW) * kH);
  SDL_Event e;
  uint32_t n = 0;
  for (auto _ : state) {
    fill(frame, ++n);
    SDL_Surface* s = SDL_GetWindowSurface(w);
    scale2x(frame.data(), static_cast<char*>(s->pixels), size_t(s->pitch));
    SDL_UpdateWindowSurface(w);
    while (SDL_PollEvent(&e)) {
    }
  }
  SDL_DestroyWindow(w);
  SDL_Quit();
}
BENCHMARK(BM_FillScaleAndSend)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
