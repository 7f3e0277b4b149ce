// The floors of bench_console_redraw's figures, plain loops doing the same work: for a
// full-screen key in the window, a frame of 640 x 432 filled (every pixel changed) and
// scaled twice its size, into memory of its own, and into an SDL window's surface then
// sent to the window system, as the console's window does; the same for one text row;
// and a screen of text and 200 lines drawn into a frame.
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

// A window of twice the screen's size with a surface of its own, as the console's; null
// (and the benchmark skipped) without a display.
SDL_Window* openWindow(benchmark::State& state) {
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Window* w = nullptr;
  if (!std::getenv("DISPLAY") || SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0 ||
      !(w = SDL_CreateWindow("floor", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, 2 * kW,
                             2 * kH, 0))) {
    state.SkipWithError("no display");
    return nullptr;
  }
  return w;
}

void closeWindow(SDL_Window* w) {
  SDL_DestroyWindow(w);
  SDL_Quit();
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
  SDL_Window* w = openWindow(state);
  if (!w) return;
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
  closeWindow(w);
}
BENCHMARK(BM_FillScaleAndSend)->Unit(benchmark::kMicrosecond);

// The floor of a key that changes one text row (18 pixels high) of a screen much the
// same as before: that band of the frame filled, scaled into the window's surface and
// only its rectangle sent.
void BM_FillScaleAndSendOneRow(benchmark::State& state) {
  SDL_Window* w = openWindow(state);
  if (!w) return;
  constexpr int kRowH = 18;
  std::vector<uint32_t> frame(size_t(kW) * kH);
  SDL_Event e;
  uint32_t n = 0;
  for (auto _ : state) {
    const int row = int(++n % (kH / kRowH));
    uint32_t* band = frame.data() + size_t(row) * kRowH * kW;
    const uint32_t c = 0x010101u * (n & 0x7F);
    for (size_t i = 0; i < size_t(kRowH) * kW; ++i) band[i] = (i & 3) ? c : 0;
    SDL_Surface* s = SDL_GetWindowSurface(w);
    char* out = static_cast<char*>(s->pixels) + size_t(2 * row * kRowH) * size_t(s->pitch);
    for (int y = 0; y < kRowH; ++y) {
      auto* o = reinterpret_cast<uint32_t*>(out + size_t(2 * y) * size_t(s->pitch));
      for (int x = 0; x < kW; ++x) o[2 * x] = o[2 * x + 1] = band[size_t(y) * kW + size_t(x)];
      std::memcpy(reinterpret_cast<char*>(o) + s->pitch, o, sizeof(uint32_t) * 2 * kW);
    }
    SDL_Rect r{0, 2 * row * kRowH, 2 * kW, 2 * kRowH};
    SDL_UpdateWindowSurfaceRects(w, &r, 1);
    while (SDL_PollEvent(&e)) {
    }
  }
  closeWindow(w);
}
BENCHMARK(BM_FillScaleAndSendOneRow)->Unit(benchmark::kMicrosecond);

// The floor of a full screen with 200 lines across it (bench_console_redraw's
// BM_Redraw): the frame cleared, 24 rows of 40 characters of 16 x 16 pixels set from a
// bitmap pattern, and 200 lines drawn with a plain Bresenham loop.
void BM_FloorScreenWithLines(benchmark::State& state) {
  std::vector<uint32_t> frame(size_t(kW) * kH);
  uint16_t glyph[16];
  for (int i = 0; i < 16; ++i) glyph[i] = uint16_t(0x5A5Au ^ (0x1111u * unsigned(i)));
  uint32_t n = 0;
  for (auto _ : state) {
    std::memset(frame.data(), 0, frame.size() * sizeof(uint32_t));
    const uint32_t ink = 0x010101u * (++n & 0x7F) | 0xFF000000u;
    for (int r = 0; r < 24; ++r)
      for (int c = 0; c < 40; ++c)
        for (int y = 0; y < 16; ++y) {
          uint32_t* o = frame.data() + size_t(r * 18 + y) * kW + size_t(c * 16);
          for (int x = 0; x < 16; ++x)
            if (glyph[y] & (0x8000u >> x)) o[x] = ink;
        }
    for (int i = 0; i < 200; ++i) {
      int x0 = i * 3, y0 = 0, x1 = 639 - i * 3, y1 = 431;
      const int dx = x1 > x0 ? x1 - x0 : x0 - x1, sx = x0 < x1 ? 1 : -1;
      const int dy = -(y1 - y0), sy = 1;
      for (int err = dx + dy;;) {
        frame[size_t(y0) * kW + size_t(x0)] = ink + uint32_t(i);
        if (x0 == x1 && y0 == y1) break;
        const int e2 = 2 * err;
        if (e2 >= dy) { err += dy; x0 += sx; }
        if (e2 <= dx) { err += dx; y0 += sy; }
      }
    }
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_FloorScreenWithLines)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
