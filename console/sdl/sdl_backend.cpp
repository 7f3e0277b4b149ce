// The window (part of the SDL module): SDL2 shows the software frame in the window's
// own surface, scaled by whole multiples, and turns key and input-method events into
// key bytes.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cerrno>
#include <atomic>
#include <iterator>
#include <thread>
#ifdef __SSE2__
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>

#include "console/backend.h"
#include "console/font.h"
#include "console/sdl/host.h"
#include "console/sjis.h"

namespace con::sdl {
namespace {

using detail::Backend;
using detail::Overlay;
using detail::Renderer;
using detail::CellLines;
using detail::kByteMasks;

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

class SdlBackend;
SdlBackend* gActive = nullptr;  // the window of the process, for the handler below

// Xlib's handler of a lost connection (the X server ended or went away). Xlib's own
// prints a line and calls exit(), whose clean-up then destroys the window through
// the dead connection, and that can wait for an answer for ever, busy. Nothing may
// use the connection after this, and Xlib ends the process if the handler returns:
// so the program ends here, as after a closed window.
int displayLost(void*);
using IoErrorHandler = int (*)(void*);
using SetIoErrorHandler = IoErrorHandler (*)(IoErrorHandler);

// Xlib's report of a failed request (XErrorEvent, whose layout is part of Xlib's
// interface), as far as the handler below reads it.
struct XErrorReport {
  int type;
  void* display;
  unsigned long resourceId;
  unsigned long serial;
  unsigned char errorCode;
  unsigned char requestCode;
  unsigned char minorCode;
};
using ErrorHandler = int (*)(void*, XErrorReport*);
using SetErrorHandler = ErrorHandler (*)(ErrorHandler);
ErrorHandler gPreviousErrorHandler = nullptr;

// SDL wakes its own wait for events by sending an
// event to the window over a second connection; the server may carry out the
// window's destruction, asked on the first connection, before that event, and then
// reports the event's window as unknown. Xlib's own handler prints that report and
// ends the process with status 1, after a close that went well. An event for a window
// that is gone is of no account; any other failure is reported as before.
int windowGoneErrors(void* display, XErrorReport* e) {
  constexpr unsigned char kBadWindow = 3, kSendEvent = 25;
  if (e->errorCode == kBadWindow && e->requestCode == kSendEvent) return 0;
  return gPreviousErrorHandler ? gPreviousErrorHandler(display, e) : 0;
}

// Interrupts (SIGINT, SIGTERM, and SIGHUP, which a terminal sends when it is closed)
// are the console's own. SDL would turn the first two into the quit event a closed last
// window makes too: a terminal's Ctrl+C must be told apart from the close button, since
// a second interrupt ends the program while a second press of the button is no answer.
// SIGHUP would end the program outright, yet the window outlives the terminal it was
// started from, and work not saved is asked about first. The handler only writes a byte
// into a pipe (about all a signal handler may safely do, on whatever thread it runs); a
// thread that waits on the pipe posts an event for each, which wakes the window's wait
// for events.
class Interrupts {
 public:
  // Takes over the interrupts that end the process now (one ignored, as under nohup,
  // stays ignored); `eventType` is what the window's events show of each.
  void start(Uint32 eventType) {
    if (started_) return;
    if (fds_[0] < 0) {
      if (pipe2(fds_, O_CLOEXEC) != 0) return;
      fcntl(fds_[1], F_SETFL, O_NONBLOCK);
    }
    gWriteEnd = fds_[1];
    waker_ = std::thread([this, eventType] {
      char buf[64];
      for (;;) {
        const ssize_t n = read(fds_[0], buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0 || ending_.load()) return;  // the window is going
        for (ssize_t i = 0; i < n; ++i) {
          SDL_Event e{};
          e.type = eventType;
          SDL_PushEvent(&e);
        }
      }
    });
    for (size_t k = 0; k < std::size(kSignals); ++k) {
      struct sigaction now {};
      if (sigaction(kSignals[k], nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
      struct sigaction ours {};
      ours.sa_handler = onInterrupt;
      sigemptyset(&ours.sa_mask);
      ours.sa_flags = SA_RESTART;
      taken_[k] = sigaction(kSignals[k], &ours, &previous_[k]) == 0;
    }
    started_ = true;
  }
  // Gives the interrupts back, then lets the thread end. The pipe is never closed: a
  // handler already running on another thread may still write to the number it read,
  // and a closed number could by then belong to a file being saved.
  void stop() {
    if (!started_) return;
    for (size_t k = 0; k < std::size(kSignals); ++k)
      if (taken_[k]) sigaction(kSignals[k], &previous_[k], nullptr);
    gWriteEnd = -1;
    ending_.store(true);
    const char wake = 0;
    if (write(fds_[1], &wake, 1) < 0) {
      // A full pipe wakes the thread all the same.
    }
    waker_.join();
    ending_.store(false);
    started_ = false;
  }
  ~Interrupts() { stop(); }

 private:
  static constexpr int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
  static inline volatile sig_atomic_t gWriteEnd = -1;
  static void onInterrupt(int) {
    const int saved = errno;
    const char one = 1;
    // A full pipe already holds more interrupts than anyone needs answered.
    if (gWriteEnd >= 0 && write(gWriteEnd, &one, 1) < 0) {
    }
    errno = saved;
  }
  bool started_ = false;
  std::atomic<bool> ending_{false};
  int fds_[2] = {-1, -1};
  std::thread waker_;
  bool taken_[std::size(kSignals)] = {};
  struct sigaction previous_[std::size(kSignals)] {};
};

// The window shows the frame through its own surface, scaled by a whole number
// and centred; only the part of the frame that changed is scaled and sent, so a
// blinking prompt costs next to nothing.
class SdlBackend final : public Backend {
 public:
  bool open(const char* title) {
    // Send the surface straight to the window system: a GPU renderer costs far
    // more per frame for a picture this small.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
#ifdef SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE
    // One press of the close button is one close request: the window's close event
    // alone, without the quit event SDL would add for the last window.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
#endif
    // The interrupts are the console's own (see Interrupts).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    leaveOutUnreachableWayland();
    // Before SDL's X11 driver starts, which keeps the handler it finds and hands on to
    // it what it does not handle itself, and puts it back when it ends.
    if (std::getenv("DISPLAY")) x11_ = SDL_LoadObject("libX11.so.6");
    if (x11_) setErrorHandler_ = reinterpret_cast<SetErrorHandler>(SDL_LoadFunction(x11_, "XSetErrorHandler"));
    if (setErrorHandler_) gPreviousErrorHandler = setErrorHandler_(windowGoneErrors);
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      std::fprintf(stderr, "console: %s\n", SDL_GetError());
      return false;
    }
    inited_ = true;
    // A window system that is there but did not take the connection this once (a
    // busy server, one with many clients coming and going) is asked again for a
    // moment before the program gives up on it.
    for (int tries = 0; tries < 20 && drawsIntoMemoryOnly() && std::getenv("DISPLAY"); ++tries) {
      SDL_VideoQuit();
      SDL_Delay(50);
      if (SDL_VideoInit("x11") != 0) SDL_VideoInit(nullptr);
    }
    if (!showsAWindow()) return false;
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
    SDL_StopTextInput();
    start_ = SDL_GetPerformanceCounter();
    watchConnection();
    const Uint32 type = SDL_RegisterEvents(1);
    interruptEvent_ = type == Uint32(-1) ? Uint32(SDL_USEREVENT) : type;
    interrupts_.start(interruptEvent_);
    return true;
  }

  ~SdlBackend() override {
    // The connection can also be found lost while the window is taken down: the
    // handler stays until the connection is closed.
    closing_ = true;
    // Before SDL goes: the thread posts its events through it.
    interrupts_.stop();
    if (arrow_) SDL_FreeCursor(arrow_);
    if (wait_) SDL_FreeCursor(wait_);
    if (window_) SDL_DestroyWindow(window_);
    if (inited_) SDL_Quit();
    if (setIoErrorHandler_) setIoErrorHandler_(previousIoErrorHandler_);
    if (setErrorHandler_) setErrorHandler_(gPreviousErrorHandler);
    if (gActive == this) gActive = nullptr;
    if (x11_) SDL_UnloadObject(x11_);
  }

  // The connection to the window system is gone: the console ends the program
  // (unless it is already ending it).
  void connectionLost() {
    lost_ = true;
    quitRequested = true;
    if (closing_) return;
    std::fprintf(stderr, "console: the connection to the display was lost\n");
    if (onDisplayLost) onDisplayLost();
  }

  bool windowed() const override { return true; }

  void present(Renderer& r, Overlay& o) override {
    lastRenderer_ = &r;
    if (lost_) return;
    Renderer::Damage d = r.takeDamage();
    if (o.changed) {
      // The overlay sits on the caret's row (the composition runs to its end).
      addRow(d, shownCaretRow_);
      if (o.caret) addRow(d, std::clamp(o.row, 0, kRows - 1));
      shownCaretRow_ = o.caret ? std::clamp(o.row, 0, kRows - 1) : -1;
      o.changed = false;
    }
    if (repaint_)
      for (int row = 0; row < kRows; ++row) addRow(d, row);
    if (d.empty()) return;
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) return;
    if (s != surface_ || s->w != surfaceW_ || s->h != surfaceH_) {
      // A new surface (the window was resized) holds nothing yet.
      surface_ = s;
      surfaceW_ = s->w;
      surfaceH_ = s->h;
      if (!repaint_) {
        repaint_ = true;
        for (int row = 0; row < kRows; ++row) addRow(d, row);
      }
    }
    Placement at = place(s);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    if (repaint_) clearMargins(s, at);
    // The caret's row band with the overlay drawn over the frame.
    int band = o.caret ? std::clamp(o.row, 0, kRows - 1) : -1;
    if (band >= 0) composeBand(r, o, band);
    SDL_Rect rects[kRows];
    int n = 0;
    auto send = [&](const SDL_Rect& rect) {
      // A band that continues the one above it with the same columns joins it: a
      // full screen goes as one rectangle.
      if (n > 0 && rects[n - 1].x == rect.x && rects[n - 1].w == rect.w &&
          rects[n - 1].y + rects[n - 1].h == rect.y)
        rects[n - 1].h += rect.h;
      else
        rects[n++] = rect;
    };
    const uint32_t f = s->format->format;
    const bool whole = at.visible.x0 == 0 && at.visible.y0 == 0 && at.visible.x1 == kWidth - 1 &&
                       at.visible.y1 == kHeight - 1;
    const bool direct = !repaint_ && whole && at.scale == 2 &&
                        (f == SDL_PIXELFORMAT_RGB888 || f == SDL_PIXELFORMAT_ARGB8888);
    for (int row = 0; row < kRows; ++row) {
      Renderer::Rect b = d.band[row];
      if (b.empty()) continue;
      if (direct && !d.drawn[row] && row != band) {
        // Only characters written over black changed in the row: they go straight
        // from their glyphs into the surface, and the frame is not read (nor, in a
        // window showing only text, ever painted).
        paintTextTwice(r, s, at, row, b.x0 / kCellW, b.x1 / kCellW,
                       f == SDL_PIXELFORMAT_ARGB8888 ? 0xFF000000u : 0);
        send(SDL_Rect{at.ox + b.x0 * 2, at.oy + b.y0 * 2, (b.x1 - b.x0 + 1) * 2,
                      (b.y1 - b.y0 + 1) * 2});
        continue;
      }
      forgetTextTwice(row);
      const uint32_t* frameBand = host().band(r, row);
      // Only the logical pixels that lie wholly inside the window are sent (all of
      // them unless the window is smaller than the picture).
      b.x0 = std::max(b.x0, at.visible.x0);
      b.y0 = std::max(b.y0, at.visible.y0);
      b.x1 = std::min(b.x1, at.visible.x1);
      b.y1 = std::min(b.y1, at.visible.y1);
      if (b.empty()) continue;
      // A screen cleared and drawn again is mostly what was shown: of each row only
      // the pixels from the first to the last that differ from the shown ones go.
      Renderer::Rect sent{kWidth, kHeight, -1, -1};
      for (int y = b.y0; y <= b.y1; ++y) {
        const uint32_t* src = row == band ? &band_[size_t(y - row * kCellH) * kWidth]
                                          : frameBand + size_t(y - row * kCellH) * kWidth;
        uint32_t* was = &shown_[size_t(y) * kWidth];
        int x0 = b.x0, x1 = b.x1;
        if (!repaint_ && !differing(src, was, x0, x1)) continue;
        scaleRow(s, at, src, was, y, x0, x1, repaint_);
        sent.x0 = std::min(sent.x0, x0);
        sent.x1 = std::max(sent.x1, x1);
        sent.y0 = std::min(sent.y0, y);
        sent.y1 = std::max(sent.y1, y);
      }
      if (sent.empty()) continue;
      send(SDL_Rect{at.ox + sent.x0 * at.scale, at.oy + sent.y0 * at.scale,
                    (sent.x1 - sent.x0 + 1) * at.scale, (sent.y1 - sent.y0 + 1) * at.scale});
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
    if (repaint_)
      SDL_UpdateWindowSurface(window_);
    else if (n > 0)
      SDL_UpdateWindowSurfaceRects(window_, rects, n);
    repaint_ = false;
  }

  void events(double waitMs) override {
    if (lost_) {
      quitRequested = true;
      return;
    }
    SDL_Event e;
    if (waitMs < 0) {
      // A wait for ever that fails (the window system is gone) would otherwise be
      // retried at once, for ever: it ends the program as a closed window does.
      if (SDL_WaitEvent(&e))
        handle(e);
      else
        quitRequested = true;
    } else if (waitMs > 0) {
      int ms = int(std::ceil(std::min(waitMs, 1e9)));
      double t0 = nowMs();
      if (SDL_WaitEventTimeout(&e, ms)) {
        handle(e);
        failedWaits_ = 0;
      } else if (ms > 2 && nowMs() - t0 < ms - 2) {
        // No event and the time not over: the wait failed. Failing again and again
        // it would turn every wait into a busy loop.
        if (++failedWaits_ >= 3) quitRequested = true;
      } else {
        failedWaits_ = 0;
      }
    }
    while (SDL_PollEvent(&e)) handle(e);
  }

  void sleep(double ms) override {
    double deadline = nowMs() + ms;
    for (;;) {
      double left = deadline - nowMs();
      if (left <= 0 || quitRequested || closePending()) break;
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
    // Made when first shown: the cursor theme's files are read then (the animated
    // busy pointer alone is megabytes), not at every start.
    SDL_Cursor*& c = busy ? wait_ : arrow_;
    if (!c) c = SDL_CreateSystemCursor(busy ? SDL_SYSTEM_CURSOR_WAIT : SDL_SYSTEM_CURSOR_ARROW);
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
    // What is pending is sent first; then the surface is read as the partial
    // presents left it.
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

  // The video driver the user named (SDL_VIDEODRIVER), if any.
  static const char* askedDriver() {
    static const char* asked = [] {
      const char* v = SDL_GetHint(SDL_HINT_VIDEODRIVER);
      return v && *v ? v : nullptr;
    }();
    return asked;
  }

  // SDL tries each of its drivers in turn. Its Wayland driver asks libwayland to
  // connect, and libwayland prints an error line of its own at each try when it has
  // no runtime folder to find a compositor in, where it can never connect: without
  // an X server that is twenty-one lines before the program can say why there is no
  // window. Unless the user named a driver, that driver is left out of the list
  // whenever it cannot succeed; every other driver is tried as before.
  static void leaveOutUnreachableWayland() {
    if (askedDriver()) return;
    if (std::getenv("WAYLAND_SOCKET")) return;
    const char* display = std::getenv("WAYLAND_DISPLAY");
    if (display && display[0] == '/') return;
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    if (runtime && runtime[0] == '/') return;
    std::string others;
    for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
      const char* name = SDL_GetVideoDriver(i);
      if (!name || std::strcmp(name, "wayland") == 0) continue;
      if (!others.empty()) others += ',';
      others += name;
    }
    if (!others.empty()) SDL_SetHint(SDL_HINT_VIDEODRIVER, others.c_str());
  }

  // When no window system answers, SDL falls back on drivers that draw into memory
  // only: the program would then wait for ever for keys from a window nobody can
  // see (or, once the display it was started on goes away, never notice). Such a
  // driver is used only when it was asked for by name.
  // SDL fell back on a driver that draws into memory only, without being asked to.
  static bool drawsIntoMemoryOnly() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return true;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return false;
    const char* asked = askedDriver();
    return !(asked && std::strstr(asked, driver));
  }

  static bool showsAWindow() {
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver) return false;
    if (std::strcmp(driver, "offscreen") != 0 && std::strcmp(driver, "dummy") != 0) return true;
    const char* asked = askedDriver();
    if (asked && std::strstr(asked, driver)) return true;
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "console: no window system to show the window on (DISPLAY=%s)\n",
                 display ? display : "");
    return false;
  }

  // On X11, takes the lost connection over from Xlib (through the library SDL has
  // already loaded, found the way SDL finds its own functions).
  void watchConnection() {
    gActive = this;
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) return;
    if (!x11_) x11_ = SDL_LoadObject("libX11.so.6");
    if (!x11_) return;
    auto set = reinterpret_cast<SetIoErrorHandler>(SDL_LoadFunction(x11_, "XSetIOErrorHandler"));
    if (!set) return;
    previousIoErrorHandler_ = set(displayLost);
    setIoErrorHandler_ = set;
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

  static void addRow(Renderer::Damage& d, int row) {
    if (row >= 0) d.add(0, row * kCellH, kWidth - 1, (row + 1) * kCellH - 1);
  }

  // Paints the parts of the window around the picture black.
  static void clearMargins(SDL_Surface* s, const Placement& at) {
    SDL_Rect pic{at.ox, at.oy, kWidth * at.scale, kHeight * at.scale};
    Uint32 black = SDL_MapRGB(s->format, 0, 0, 0);
    SDL_Rect margins[4] = {{0, 0, s->w, pic.y},
                           {0, pic.y + pic.h, s->w, s->h - pic.y - pic.h},
                           {0, pic.y, pic.x, pic.h},
                           {pic.x + pic.w, pic.y, s->w - pic.x - pic.w, pic.h}};
    for (SDL_Rect& m : margins)
      if (m.w > 0 && m.h > 0) SDL_FillRect(s, &m, black);
  }

  // Narrows x0..x1 of a frame row to the pixels from the first to the last that
  // differ from the shown row `was`, widened to whole groups of eight (which keeps the
  // surface stores aligned to its cache lines); false when none differs. A screen cleared and drawn
  // again is mostly what was shown, so most rows end at the first test.
  static bool differing(const uint32_t* src, const uint32_t* was, int& x0, int& x1) {
    const int lo = x0, hi = x1;
#ifdef __SSE2__
    auto same4 = [&](int x) {
      __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
      __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(was + x));
      return _mm_movemask_epi8(_mm_cmpeq_epi32(a, b)) == 0xFFFF;
    };
    // Whole groups of four inside lo..hi are compared four at a time.
    int g0 = (lo + 3) & ~3, g1 = ((hi + 1) & ~3) - 4;  // first and last whole group
    int x = lo;
    for (; x < g0 && x <= hi && src[x] == was[x]; ++x) {
    }
    if (x == g0)
      for (; x <= g1 && same4(x); x += 4) {
      }
    for (; x <= hi && src[x] == was[x]; ++x) {
    }
    if (x > hi) return false;
    x0 = x;
    x = hi;
    for (; x > g1 + 3 && src[x] == was[x]; --x) {
    }
    if (x == g1 + 3)
      for (; x - 3 >= g0 && x - 3 > x0 && same4(x - 3); x -= 4) {
      }
    for (; src[x] == was[x]; --x) {
    }
    x1 = x;
#else
    if (std::memcmp(src + lo, was + lo, sizeof(uint32_t) * size_t(hi - lo + 1)) == 0) return false;
    while (src[x0] == was[x0]) ++x0;
    while (src[x1] == was[x1]) --x1;
#endif
    x0 = std::max(lo, x0 & ~7);
    x1 = std::min(hi, x1 | 7);
    return true;
  }

  // Logical pixels x0..x1 of frame row y (from `src`, a whole row) into the window
  // surface, each as a scale x scale block, and into `was`, the row as shown.
#ifdef __SSE2__
  // Four pixels, each twice side by side, on two surface rows.
  static void put(__m128i* row0, __m128i* row1, __m128i p, bool stream) {
    __m128i lo = _mm_unpacklo_epi32(p, p), hi = _mm_unpackhi_epi32(p, p);
    if (stream) {
      _mm_stream_si128(row0, lo);
      _mm_stream_si128(row0 + 1, hi);
      _mm_stream_si128(row1, lo);
      _mm_stream_si128(row1 + 1, hi);
    } else {
      _mm_storeu_si128(row0, lo);
      _mm_storeu_si128(row0 + 1, hi);
      _mm_storeu_si128(row1, lo);
      _mm_storeu_si128(row1 + 1, hi);
    }
  }
#endif

#ifdef __SSE2__
  // The loop over groups of eight below with the wider stores of AVX2, where the
  // processor has them (measured: a few per cent cheaper); returns where it stopped.
  __attribute__((target("avx2"))) static int scale8Avx2(const uint32_t* src, uint32_t* was,
                                                        uint32_t* out, uint32_t* below, int x,
                                                        int n, uint32_t alpha, bool whole) {
    const __m256i a = _mm256_set1_epi32(int(alpha));
    for (; x + 8 <= n; x += 8) {
      __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
      auto* w = reinterpret_cast<__m256i*>(was + x);
      if (!whole && _mm256_movemask_epi8(_mm256_cmpeq_epi32(p, _mm256_loadu_si256(w))) == -1)
        continue;
      _mm256_storeu_si256(w, p);
      // Pixels 0 1 4 5 | 2 3 6 7, so that doubling within each half gives 0 0 1 1 2 2 3 3
      // and 4 4 5 5 6 6 7 7.
      p = _mm256_or_si256(_mm256_permute4x64_epi64(p, 0xD8), a);
      __m256i lo = _mm256_unpacklo_epi32(p, p), hi = _mm256_unpackhi_epi32(p, p);
      auto* o0 = reinterpret_cast<__m256i*>(out + 2 * x);
      auto* o1 = reinterpret_cast<__m256i*>(below + 2 * x);
      _mm256_stream_si256(o0, lo);
      _mm256_stream_si256(o0 + 1, hi);
      _mm256_stream_si256(o1, lo);
      _mm256_stream_si256(o1 + 1, hi);
    }
    return x;
  }
#endif

  // With `whole` false, the surface already shows `was`, and pixels equal to it
  // may be left as they are.
  static void scaleRow(SDL_Surface* s, const Placement& at, const uint32_t* src, uint32_t* was,
                       int y, int x0, int x1, bool whole) {
    const int scale = at.scale;
    char* rowStart = static_cast<char*>(s->pixels) + size_t(at.oy + y * scale) * size_t(s->pitch);
    auto* out = reinterpret_cast<uint32_t*>(rowStart) + (at.ox + x0 * scale);
    const uint32_t f = s->format->format;
    // The frame is 0x00RRGGBB: the surface's usual formats take it as it is (with
    // the alpha byte set where the format has one).
    const bool xrgb = f == SDL_PIXELFORMAT_RGB888;
    const bool argb = f == SDL_PIXELFORMAT_ARGB8888;
    const int n = x1 - x0 + 1;
    src += x0;
    was += x0;
    if (xrgb && scale == 1) {
      std::memcpy(was, src, sizeof(uint32_t) * size_t(n));
      std::memcpy(out, src, sizeof(uint32_t) * size_t(n));
    } else if ((xrgb || argb) && scale == 2) {
      const uint32_t alpha = argb ? 0xFF000000u : 0;
      int x = 0;
#ifdef __SSE2__
      // Each pixel is written twice side by side on both surface rows of its block,
      // and once into the shown row. The window system reads the
      // surface, this program never does: where the rows are aligned the stores
      // bypass the cache (measured under Xvfb, cheaper for this program than plain
      // stores, which first read each line of the surface).
      auto* below = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(out) + s->pitch);
      const __m128i a = _mm_set1_epi32(int(alpha));
      if (reinterpret_cast<uintptr_t>(out) % 16 == 8 && x < n) {
        was[0] = src[0];
        out[0] = out[1] = below[0] = below[1] = src[0] | alpha;
        ++x;
      }
      const bool aligned =
          (reinterpret_cast<uintptr_t>(out + 2 * x) | reinterpret_cast<uintptr_t>(below + 2 * x)) %
              16 ==
          0;
      // Eight pixels at a time (a cache line of each of the two surface rows at
      // twice the size): of a screen written again, the parts of a row that stay
      // as they were (the black between the characters, mostly) are left alone.
      static const bool avx2 = __builtin_cpu_supports("avx2");
      if (avx2 && aligned &&
          (reinterpret_cast<uintptr_t>(out + 2 * x) | reinterpret_cast<uintptr_t>(below + 2 * x)) %
                  32 ==
              0)
        x = scale8Avx2(src, was, out, below, x, n, alpha, whole);
      for (; x + 8 <= n; x += 8) {
        auto* s0 = reinterpret_cast<const __m128i*>(src + x);
        auto* w0 = reinterpret_cast<__m128i*>(was + x);
        __m128i p0 = _mm_loadu_si128(s0), p1 = _mm_loadu_si128(s0 + 1);
        if (!whole) {
          __m128i same = _mm_and_si128(_mm_cmpeq_epi32(p0, _mm_loadu_si128(w0)),
                                       _mm_cmpeq_epi32(p1, _mm_loadu_si128(w0 + 1)));
          if (_mm_movemask_epi8(same) == 0xFFFF) continue;
        }
        _mm_storeu_si128(w0, p0);
        _mm_storeu_si128(w0 + 1, p1);
        auto* o0 = reinterpret_cast<__m128i*>(out + 2 * x);
        auto* o1 = reinterpret_cast<__m128i*>(below + 2 * x);
        put(o0, o1, _mm_or_si128(p0, a), aligned);
        put(o0 + 2, o1 + 2, _mm_or_si128(p1, a), aligned);
      }
      for (; x + 4 <= n; x += 4) {
        __m128i p = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + x));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(was + x), p);
        put(reinterpret_cast<__m128i*>(out + 2 * x), reinterpret_cast<__m128i*>(below + 2 * x),
            _mm_or_si128(p, a), aligned);
      }
      if (aligned) _mm_sfence();
      for (; x < n; ++x) {
        was[x] = src[x];
        out[2 * x] = out[2 * x + 1] = below[2 * x] = below[2 * x + 1] = src[x] | alpha;
      }
      return;
#else
      std::memcpy(was, src, sizeof(uint32_t) * size_t(n));
      for (; x < n; ++x) out[2 * x] = out[2 * x + 1] = src[x] | alpha;
#endif
    } else {
      std::memcpy(was, src, sizeof(uint32_t) * size_t(n));
      for (int x = 0; x < n; ++x) {
        uint32_t p = src[x];
        uint32_t px = xrgb   ? p
                      : argb ? p | 0xFF000000u
                             : SDL_MapRGB(s->format, uint8_t(p >> 16), uint8_t(p >> 8), uint8_t(p));
        std::fill_n(out + size_t(x) * scale, scale, px);
      }
    }
    // The block's other surface rows repeat its first.
    const size_t bytes = sizeof(uint32_t) * size_t(n) * size_t(scale);
    for (int k = 1; k < scale; ++k)
      std::memcpy(reinterpret_cast<char*>(out) + size_t(k) * size_t(s->pitch), out, bytes);
  }

  // The characters of row `row` waiting to be painted whose first cell lies in
  // columns col0..col1, drawn into the 2x surface from their glyphs: the pixels the
  // renderer will paint into the frame (over black), as scaleRow would scale them.
  // Their cells' pixels in shown_ are then no longer what the surface shows.
  void paintTextTwice(const Renderer& r, SDL_Surface* s, const Placement& at, int row, int col0,
                      int col1, uint32_t alpha) {
    char* top = static_cast<char*>(s->pixels) + size_t(at.oy + 2 * row * kCellH) * size_t(s->pitch);
#ifdef __SSE2__
    // Where the surface's rows are aligned the stores bypass the cache (see scaleRow).
    const uintptr_t starts =
        reinterpret_cast<uintptr_t>(s->pixels) | uintptr_t(s->pitch) | uintptr_t(at.ox) * 4;
    const bool stream = starts % 16 == 0;
    static const bool avx2 = __builtin_cpu_supports("avx2");
    const bool wide = avx2 && starts % 32 == 0;
    const __m128i a = _mm_set1_epi32(int(alpha));
#endif
    r.eachPending(row, col0, col1, [&](int col, uint16_t code, int cells, int colour) {
      const CellLines lines(host().textGlyph(code), cells);
      const uint32_t ink = host().textRgb(colour);
      for (int c = col; c < col + cells; ++c) textTwice_[row][c / 64] |= uint64_t(1) << (c % 64);
#ifdef __SSE2__
      const __m128i inkv = _mm_set1_epi32(int(ink));
      if (wide) {
        charTwiceAvx2(top + size_t(at.ox + 2 * kCellW * col) * 4, size_t(s->pitch), lines, cells,
                      ink, alpha);
        return;
      }
#endif
      for (int y = 0; y < kCellH; ++y) {
        auto* out = reinterpret_cast<uint32_t*>(top + size_t(2 * y) * size_t(s->pitch)) + at.ox +
                    2 * kCellW * col;
        auto* below = reinterpret_cast<uint32_t*>(reinterpret_cast<char*>(out) + s->pitch);
        const uint32_t bits = lines.line(y);
        for (int k = 0; k < cells; ++k) {
          const uint32_t* m = kByteMasks.m[CellLines::cell(bits, k)];
#ifdef __SSE2__
          const __m128i* mv = reinterpret_cast<const __m128i*>(m);
          auto* o0 = reinterpret_cast<__m128i*>(out) + 4 * k;
          auto* o1 = reinterpret_cast<__m128i*>(below) + 4 * k;
          put(o0, o1, _mm_or_si128(_mm_and_si128(_mm_load_si128(mv), inkv), a), stream);
          put(o0 + 2, o1 + 2, _mm_or_si128(_mm_and_si128(_mm_load_si128(mv + 1), inkv), a), stream);
#else
          for (int x = 0; x < kCellW; ++x) {
            uint32_t p = (m[x] & ink) | alpha;
            int at2 = 2 * (kCellW * k + x);
            out[at2] = out[at2 + 1] = below[at2] = below[at2 + 1] = p;
          }
#endif
        }
      }
    });
#ifdef __SSE2__
    if (stream) _mm_sfence();
#endif
  }

#ifdef __SSE2__
  // One character's lines into the surface (`first`: its top left pixel) with the
  // wider stores of AVX2, the surface's rows aligned to them.
  __attribute__((target("avx2"))) static void charTwiceAvx2(char* first, size_t pitch,
                                                           const CellLines& lines, int cells,
                                                           uint32_t ink, uint32_t alpha) {
    const __m256i inkv = _mm256_set1_epi32(int(ink)), a = _mm256_set1_epi32(int(alpha));
    for (int y = 0; y < kCellH; ++y, first += 2 * pitch) {
      const uint32_t bits = lines.line(y);
      auto* o0 = reinterpret_cast<__m256i*>(first);
      auto* o1 = reinterpret_cast<__m256i*>(first + pitch);
      for (int k = 0; k < cells; ++k, o0 += 2, o1 += 2) {
        __m256i p = _mm256_loadu_si256(
            reinterpret_cast<const __m256i*>(kByteMasks.m[CellLines::cell(bits, k)]));
        // Pixels 0 1 4 5 | 2 3 6 7, so that doubling within each half gives 0 0 1 1 2 2 3 3
        // and 4 4 5 5 6 6 7 7.
        p = _mm256_permute4x64_epi64(_mm256_or_si256(_mm256_and_si256(p, inkv), a), 0xD8);
        const __m256i lo = _mm256_unpacklo_epi32(p, p), hi = _mm256_unpackhi_epi32(p, p);
        _mm256_stream_si256(o0, lo);
        _mm256_stream_si256(o0 + 1, hi);
        _mm256_stream_si256(o1, lo);
        _mm256_stream_si256(o1 + 1, hi);
      }
    }
  }
#endif

  // Before row `row` is next sent from the frame: the cells drawn straight from their
  // glyphs differ from every pixel the frame can hold in shown_, so that they are
  // sent again wherever the frame then changes.
  void forgetTextTwice(int row) {
    for (int word = 0; word < 2; ++word)
      for (uint64_t bits = textTwice_[row][word]; bits; bits &= bits - 1) {
        const int col = 64 * word + __builtin_ctzll(bits);
        for (int y = row * kCellH; y < (row + 1) * kCellH; ++y)
          std::fill_n(&shown_[size_t(y) * kWidth + size_t(col) * kCellW], kCellW, kNotShown);
      }
    textTwice_[row][0] = textTwice_[row][1] = 0;
  }
  // The frame's pixels are 0xRRGGBB: this is none of them.
  static constexpr uint32_t kNotShown = 0xFF000000u;

  // The frame's band of text row `row` with the overlay over it.
  void composeBand(Renderer& r, const Overlay& o, int row) {
    const uint32_t* f = host().band(r, row);
    std::copy(f, f + band_.size(), band_.begin());
    auto put = [&](int x, int y, uint32_t rgb) {
      if (x >= 0 && x < kWidth && y >= 0 && y < kCellH) band_[size_t(y) * kWidth + x] = rgb;
    };
    // The caret is a bar under the input position; the input method's composition
    // stands white on black, underlined, from the caret on.
    int col = std::min(o.col, kCols - 1);
    int x0 = col * kCellW;
    size_t i = 0;
    while (i < o.composition.size() && x0 < kWidth) {
      uint32_t cp = sjis::nextUtf8(o.composition, i);
      font::Glyph g = host().glyph(cp);
      int w = g.rows ? g.width : 8;
      for (int y = 0; y < kCellH; ++y)
        for (int x = 0; x < w; ++x) {
          bool ink = g.rows && y >= 1 && y <= 16 && g.pixel(x, y - 1);
          put(x0 + x, y, ink || y == kCellH - 1 ? 0xFFFFFF : 0x000000);
        }
      x0 += w;
    }
    uint32_t rgb = host().textRgb(o.colour);
    for (int y = kCellH - 3; y < kCellH - 1; ++y)
      for (int x = x0; x < x0 + kCellW; ++x) put(x, y, rgb);
  }

  void handle(const SDL_Event& e) {
    if (e.type == interruptEvent_) {
      ++interrupts;
      return;
    }
    switch (e.type) {
      case SDL_QUIT:
        // Without SDL's signal handlers, only a closed last window (an SDL that does
        // not know the hint above) or the session ending: a close of the window. With
        // the window's close event in the same batch it is the same request.
        closeRequested = true;
        break;
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_CLOSE)
          closeRequested = true;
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
  Interrupts interrupts_;
  Uint32 interruptEvent_ = Uint32(-1);
  void* x11_ = nullptr;
  SetIoErrorHandler setIoErrorHandler_ = nullptr;
  SetErrorHandler setErrorHandler_ = nullptr;
  IoErrorHandler previousIoErrorHandler_ = nullptr;
  SDL_Window* window_ = nullptr;
  SDL_Cursor* arrow_ = nullptr;
  SDL_Cursor* wait_ = nullptr;
  Renderer* lastRenderer_ = nullptr;
  std::vector<uint32_t> band_ = std::vector<uint32_t>(size_t(kWidth) * kCellH);
  // The logical pixels the window surface shows, and that surface.
  std::vector<uint32_t> shown_ = std::vector<uint32_t>(size_t(kWidth) * kHeight);
  // Of each row, the cells drawn straight from their glyphs since it was last sent
  // from the frame (one bit per column).
  uint64_t textTwice_[kRows][2] = {};
  SDL_Surface* surface_ = nullptr;
  int surfaceW_ = 0, surfaceH_ = 0;
  int failedWaits_ = 0;
  bool lost_ = false;
  bool closing_ = false;
  int shownCaretRow_ = -1;
  Uint64 start_ = 0;
  bool repaint_ = true;
  bool textOn_ = false;
};

int displayLost(void*) {
  if (gActive) gActive->connectionLost();
  std::fflush(nullptr);
  _exit(0);
}

}  // namespace

std::unique_ptr<Backend> openWindow(const char* title) {
  auto b = std::make_unique<SdlBackend>();
  if (!b->open(title)) return nullptr;
  return b;
}

}  // namespace con::sdl
