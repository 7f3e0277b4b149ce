// The window: SDL2 shows the software frame through a streaming texture, scaled by
// whole multiples, and turns key and input-method events into key bytes.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>

#include "console/backend.h"
#include "console/font.h"
#include "console/sjis.h"

namespace con::detail {
namespace {

// The shifted symbols of a US keyboard.
int shifted(int c) {
  static const char kFrom[] = "`1234567890-=[]\\;',./";
  static const char kTo[] = "~!@#$%^&*()_+{}|:\"<>?";
  for (int i = 0; kFrom[i]; ++i)
    if (kFrom[i] == c) return uint8_t(kTo[i]);
  return c;
}

// A key event as a key byte; -1 for keys the programs do not see. While a line is
// typed, printable keys come as text from the input method instead.
int keyByte(const SDL_Keysym& k, bool textOn) {
  switch (k.sym) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_TAB:
      return 9;
    case SDLK_ESCAPE:
      return 27;
    case SDLK_RIGHT:
      return 28;
    case SDLK_LEFT:
      return 29;
    case SDLK_UP:
      return 30;
    case SDLK_DOWN:
      return 31;
    default:
      break;
  }
  if (textOn) return -1;
  if (k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return -1;
  switch (k.sym) {
    case SDLK_KP_0:
      return '0';
    case SDLK_KP_1:
      return '1';
    case SDLK_KP_2:
      return '2';
    case SDLK_KP_3:
      return '3';
    case SDLK_KP_4:
      return '4';
    case SDLK_KP_5:
      return '5';
    case SDLK_KP_6:
      return '6';
    case SDLK_KP_7:
      return '7';
    case SDLK_KP_8:
      return '8';
    case SDLK_KP_9:
      return '9';
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_DIVIDE:
      return '/';
    case SDLK_KP_PERIOD:
      return '.';
    default:
      break;
  }
  if (k.sym < 32 || k.sym >= 127) return -1;
  bool shift = (k.mod & KMOD_SHIFT) != 0;
  int c = int(k.sym);
  if (c >= 'a' && c <= 'z') return (shift != ((k.mod & KMOD_CAPS) != 0)) ? c - 'a' + 'A' : c;
  return shift ? shifted(c) : c;
}

// The window shows the frame through its own surface, scaled by a whole number
// and centred; only the part of the frame that changed is scaled and sent, so a
// blinking prompt costs next to nothing.
class SdlBackend final : public Backend {
 public:
  bool open(const char* title) {
    // Send the surface straight to the window system: a GPU renderer costs far
    // more per frame for a picture this small.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "console: %s\n", SDL_GetError());
      return false;
    }
    inited_ = true;
    int scale = 1;
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0)
      scale = std::max(1, std::min(usable.w / kWidth, (usable.h - 32) / kHeight));
    std::string utf8Title = sjis::toUtf8(title);
    window_ = SDL_CreateWindow(utf8Title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                               kWidth * scale, kHeight * scale,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) return fail();
    // The picture never needs less room; a window made smaller all the same (by a
    // window manager that ignores the hint) shows the middle of the picture.
    SDL_SetWindowMinimumSize(window_, kWidth, kHeight);
    if (!SDL_GetWindowSurface(window_)) return fail();
    arrow_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_ARROW);
    wait_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_WAIT);
    SDL_StopTextInput();
    start_ = SDL_GetPerformanceCounter();
    return true;
  }

  ~SdlBackend() override {
    if (arrow_) SDL_FreeCursor(arrow_);
    if (wait_) SDL_FreeCursor(wait_);
    if (window_) SDL_DestroyWindow(window_);
    if (inited_) SDL_Quit();
  }

  bool windowed() const override { return true; }

  void present(Renderer& r, Overlay& o) override {
    lastRenderer_ = &r;
    Renderer::Rect d = r.takeDamage();
    if (o.changed) {
      // The overlay sits on the caret's row (the composition runs to its end).
      addRows(d, shownCaretRow_);
      if (o.caret) addRows(d, std::clamp(o.row, 0, kRows - 1));
      shownCaretRow_ = o.caret ? std::clamp(o.row, 0, kRows - 1) : -1;
      o.changed = false;
    }
    if (repaint_) d = Renderer::Rect{};
    if (d.empty()) return;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    compose(r, o, d);
    Placement at = place(s);
    // Only the logical pixels that lie wholly inside the window are sent (all of them
    // unless the window is smaller than the picture).
    d.x0 = std::max(d.x0, at.visible.x0);
    d.y0 = std::max(d.y0, at.visible.y0);
    d.x1 = std::min(d.x1, at.visible.x1);
    d.y1 = std::min(d.y1, at.visible.y1);
    const int scale = at.scale, ox = at.ox, oy = at.oy;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (repaint_)
      SDL_memset4(s->pixels, SDL_MapRGB(s->format, 0, 0, 0), size_t(s->pitch / 4) * s->h);
    bool native = s->format->format == SDL_PIXELFORMAT_RGB888 ||
                  s->format->format == SDL_PIXELFORMAT_ARGB8888;
    for (int y = d.y0; y <= d.y1 && !d.empty(); ++y) {
      for (int k = 0; k < scale; ++k) {
        // The first surface pixel of logical pixel d.x0 on this surface row.
        auto* out = reinterpret_cast<uint32_t*>(static_cast<char*>(s->pixels) +
                                                size_t(oy + y * scale + k) * s->pitch) +
                    (ox + d.x0 * scale);
        const size_t run = size_t(d.x1 - d.x0 + 1) * size_t(scale);
        if (k > 0) {
          const uint32_t* above =
              reinterpret_cast<const uint32_t*>(reinterpret_cast<const char*>(out) - s->pitch);
          std::copy(above, above + run, out);
          continue;
        }
        for (int x = d.x0; x <= d.x1; ++x) {
          uint32_t p = shown_[size_t(y) * kWidth + x];
          uint32_t px = native
                            ? (p | 0xFF000000u)
                            : SDL_MapRGB(s->format, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
          for (int j = 0; j < scale; ++j) *out++ = px;
        }
      }
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (repaint_) {
      SDL_UpdateWindowSurface(window_);
    } else if (!d.empty()) {
      SDL_Rect rect{ox + d.x0 * scale, oy + d.y0 * scale, (d.x1 - d.x0 + 1) * scale,
                    (d.y1 - d.y0 + 1) * scale};
      SDL_UpdateWindowSurfaceRects(window_, &rect, 1);
    }
    repaint_ = false;
  }

  void events(double waitMs) override {
    SDL_Event e;
    if (waitMs != 0) {
      int got = waitMs < 0 ? SDL_WaitEvent(&e)
                           : SDL_WaitEventTimeout(&e, int(std::ceil(std::min(waitMs, 1e9))));
      if (got) handle(e);
    }
    while (SDL_PollEvent(&e)) handle(e);
  }

  void sleep(double ms) override {
    double deadline = nowMs() + ms;
    for (;;) {
      double left = deadline - nowMs();
      if (left <= 0 || quitRequested) break;
      events(left);
      if (overlay && lastRenderer_) present(*lastRenderer_, *overlay);
    }
  }

  double nowMs() override {
    return double(SDL_GetPerformanceCounter() - start_) * 1000.0 /
           double(SDL_GetPerformanceFrequency());
  }

  double timeOfDay() override {
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    tm local;
    localtime_r(&ts.tv_sec, &local);
    return local.tm_hour * 3600.0 + local.tm_min * 60.0 + local.tm_sec + ts.tv_nsec / 1e9;
  }

  void pointer(bool busy) override {
    if (!busy) SDL_CaptureMouse(SDL_FALSE);
    SDL_Cursor* c = busy ? wait_ : arrow_;
    if (c) SDL_SetCursor(c);
  }

  void textInput(bool on, int col, int row) override {
    textOn_ = on;
    if (on) {
      int ww = kWidth, wh = kHeight;
      SDL_GetWindowSize(window_, &ww, &wh);
      int s = std::max(1, std::min(ww / kWidth, wh / kHeight));
      SDL_Rect rect{(ww - kWidth * s) / 2 + col * kCellW * s,
                    (wh - kHeight * s) / 2 + row * kCellH * s, kCellW * s, kCellH * s};
      SDL_SetTextInputRect(&rect);
      if (!SDL_IsTextInputActive()) SDL_StartTextInput();
    } else {
      if (SDL_IsTextInputActive()) SDL_StopTextInput();
      if (overlay && !overlay->composition.empty()) {
        overlay->composition.clear();
        overlay->changed = true;
      }
    }
  }

  std::vector<uint32_t> readBack(Renderer& r, Overlay& o) override {
    repaint_ = true;
    present(r, o);
    std::vector<uint32_t> out;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return out;
    Placement at = place(s);
    const int scale = at.scale, ox = at.ox, oy = at.oy;
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    out.resize(size_t(kWidth) * kHeight);  // pixels the window does not show stay 0
    for (int y = at.visible.y0; y <= at.visible.y1; ++y)
      for (int x = at.visible.x0; x <= at.visible.x1; ++x) {
        // The middle of the block that shows logical pixel (x, y).
        int px = ox + x * scale + scale / 2, py = oy + y * scale + scale / 2;
        uint32_t v = *reinterpret_cast<const uint32_t*>(static_cast<const char*>(s->pixels) +
                                                        size_t(py) * s->pitch + size_t(px) * 4);
        uint8_t cr, cg, cb;
        SDL_GetRGB(v, s->format, &cr, &cg, &cb);
        out[size_t(y) * kWidth + x] = uint32_t(cr) << 16 | uint32_t(cg) << 8 | cb;
      }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    return out;
  }

 private:
  bool fail() {
    std::fprintf(stderr, "console: %s\n", SDL_GetError());
    return false;
  }

  // Where the picture stands in a window surface: scaled by the largest whole multiple
  // that fits (at least 1), centred, and the logical pixels wholly inside the surface.
  struct Placement {
    int scale = 1, ox = 0, oy = 0;
    Renderer::Rect visible;
  };
  static Placement place(const SDL_Surface* s) {
    Placement p;
    p.scale = std::max(1, std::min(s->w / kWidth, s->h / kHeight));
    p.ox = (s->w - kWidth * p.scale) / 2;
    p.oy = (s->h - kHeight * p.scale) / 2;
    auto first = [&](int o) { return o >= 0 ? 0 : (-o + p.scale - 1) / p.scale; };
    p.visible.x0 = first(p.ox);
    p.visible.y0 = first(p.oy);
    p.visible.x1 = std::min(kWidth - 1, (s->w - p.ox) / p.scale - 1);
    p.visible.y1 = std::min(kHeight - 1, (s->h - p.oy) / p.scale - 1);
    return p;
  }

  static void addRows(Renderer::Rect& d, int row) {
    if (row < 0) return;
    if (d.empty()) d = Renderer::Rect{kWidth, kHeight, -1, -1};
    d.x0 = 0;
    d.x1 = kWidth - 1;
    d.y0 = std::min(d.y0, row * kCellH);
    d.y1 = std::max(d.y1, (row + 1) * kCellH - 1);
  }

  // The frame with the overlay over it, for the rectangle that is sent.
  void compose(const Renderer& r, const Overlay& o, const Renderer::Rect& d) {
    const uint32_t* f = r.frame();
    for (int y = d.y0; y <= d.y1; ++y)
      std::copy(f + size_t(y) * kWidth + d.x0, f + size_t(y) * kWidth + d.x1 + 1,
                shown_.begin() + long(size_t(y) * kWidth + d.x0));
    if (!o.caret) return;
    auto put = [&](int x, int y, uint32_t rgb) {
      if (x >= d.x0 && x <= d.x1 && y >= d.y0 && y <= d.y1) shown_[size_t(y) * kWidth + x] = rgb;
    };
    // The caret is a bar under the input position; the input method's composition
    // stands white on black, underlined, from the caret on.
    int col = std::min(o.col, kCols - 1);
    int row = std::clamp(o.row, 0, kRows - 1);
    int x0 = col * kCellW, y0 = row * kCellH;
    size_t i = 0;
    while (i < o.composition.size() && x0 < kWidth) {
      uint32_t cp = sjis::nextUtf8(o.composition, i);
      font::Glyph g = font::glyph(cp);
      int w = g.rows ? g.width : 8;
      for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < w; ++x) {
          bool ink = g.rows && y >= 1 && y <= 16 && g.pixel(x, y - 1);
          put(x0 + x, y0 + y, ink || y == kCellH - 1 ? 0xFFFFFF : 0x000000);
        }
      x0 += w;
    }
    uint32_t rgb = textRgb(o.colour);
    for (int y = y0 + kCellH - 3; y < y0 + kCellH - 1; ++y)
      for (int x = x0; x < x0 + kCellW; ++x) put(x, y, rgb);
  }

  void handle(const SDL_Event& e) {
    switch (e.type) {
      case SDL_QUIT:
        quitRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          quitRequested = true;
        else if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
                 e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 e.window.event == SDL_WINDOWEVENT_RESIZED ||
                 e.window.event == SDL_WINDOWEVENT_SHOWN)
          repaint_ = true;
        break;
      case SDL_KEYDOWN: {
        int k = keyByte(e.key.keysym, textOn_);
        if (k >= 0 && onKey) onKey(k);
        break;
      }
      case SDL_TEXTINPUT:
        if (textOn_ && onKey) {
          for (unsigned char b : sjis::fromUtf8(e.text.text)) onKey(b);
          if (overlay && !overlay->composition.empty()) {
            overlay->composition.clear();
            overlay->changed = true;
          }
        }
        break;
      case SDL_TEXTEDITING:
        if (textOn_ && overlay) {
          overlay->composition = e.edit.text;
          overlay->changed = true;
        }
        break;
      default:
        break;
    }
  }

  bool inited_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* wait_ = nullptr;
  Renderer* lastRenderer_ = nullptr;
  std::vector<uint32_t> shown_ = std::vector<uint32_t>(size_t(kWidth) * kHeight);
  int shownCaretRow_ = -1;
  Uint64 start_ = 0;
  bool repaint_ = true;
  bool textOn_ = false;
};

}  // namespace

std::unique_ptr<Backend> makeSdlBackend(const char* title) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->open(title)) return nullptr;
  return b;
}

}  // namespace con::detail
