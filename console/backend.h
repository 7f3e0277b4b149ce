// The small interface between the console's core (key queue, line input, script,
// log) and the place its frame is shown: a real window, or nothing at all.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/renderer.h"

namespace con::detail {

// What the window draws over the frame without changing it: the caret of line
// input and the input method's composition text.
struct Overlay {
  bool caret = false;
  int col = 0, row = 0, colour = 7;
  std::string composition;  // UTF-8
  bool changed = true;
};

class Backend {
 public:
  virtual ~Backend() = default;
  virtual bool windowed() const = 0;
  // Shows the frame (and overlay) if either changed since the last call. The
  // renderer's stale cells are blanked (Renderer::blankStale) before it is handed
  // over; the frame is read a row at a time through Renderer::band.
  virtual void present(Renderer& r, Overlay& o) = 0;
  // Handles the window's pending events; with `waitMs` > 0 (or < 0: for ever)
  // first waits that long for one. Keys go to the key callback.
  virtual void events(double waitMs) = 0;
  // Waits `ms` while the window stays responsive (headless: advances the clock).
  virtual void sleep(double ms) = 0;
  // Monotonic milliseconds (headless: the virtual clock).
  virtual double nowMs() = 0;
  // Seconds since local midnight.
  virtual double timeOfDay() = 0;
  virtual void pointer(bool busy) = 0;
  virtual void textInput(bool on, int col, int row) = 0;
  // The window's own pixels read back at 640 x 432 (empty when there is no window).
  // (The renderer settled, as for present.)
  virtual std::vector<uint32_t> readBack(Renderer&, Overlay&) { return {}; }
  // The window system went away, or waiting on it fails: the program must end now.
  bool quitRequested = false;
  // The person asked the window to close (its close button, the window manager's
  // close): the console asks the program what to do. One press is one request.
  bool closeRequested = false;
  // Interrupts (SIGINT, SIGTERM, SIGHUP) not answered yet: the first asks as the close
  // button does; one more while the question stands ends the program at once.
  int interrupts = 0;
  bool closePending() const { return closeRequested || interrupts > 0; }
  std::function<void(int)> onKey;
  // Called when the connection to the window system is lost where no error can be
  // returned (the window system's library would end the process): the console does
  // what ending the program after a closed window does, without the window; the
  // process then ends with status 0.
  std::function<void()> onDisplayLost;
  Overlay* overlay = nullptr;  // where the composition text goes
};

std::unique_ptr<Backend> makeHeadlessBackend();
// nullptr (after printing why) when no window can be opened.
std::unique_ptr<Backend> makeSdlBackend(const char* title);

// Screen files: the text dump (24 rows then 24 colour rows) and the PNG image.
std::string screenDump(const Renderer& r);
std::vector<unsigned char> encodePng(const uint32_t* rgb, int w, int h);

}  // namespace con::detail
