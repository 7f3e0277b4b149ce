// The console's public calls: start-up and options, text, drawing, pictures, keys,
// time, chance and the pointer. Line input lives in line_input.cpp.
#include "console/console.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/core.h"
#include "console/files.h"
#include "console/font.h"
#include "console/sdl_module.h"
#include "console/sjis.h"

namespace con {
namespace detail {
namespace {

std::unique_ptr<State>& statePtr() {
  static std::unique_ptr<State> s = std::make_unique<State>();
  return s;
}

std::string number(double v) {
  char buf[64];
  if (v == std::floor(v) && std::fabs(v) < 1e15)
    std::snprintf(buf, sizeof buf, "%.0f", v);
  else
    std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

bool writeWhole(const std::string& name, const void* data, size_t n) {
  FILE* f = std::fopen(name.c_str(), "wb");
  if (!f) return false;
  bool ok = std::fwrite(data, 1, n, f) == n;
  ok = (std::fclose(f) == 0) && ok;
  return ok;
}

// How often printing also handles the window's events: a window that is printed
// into for a long time still shows its text and can be closed.
constexpr double kPrintPumpMs = 50;

}  // namespace

State& state() { return *statePtr(); }

void resetState() {
  State& s = state();
  if (s.logOut) std::fclose(s.logOut);
  s.logOut = nullptr;
  s.backend.reset();
  statePtr() = std::make_unique<State>();
}

bool logging() {
  State& s = state();
  return s.logOut || s.keepLog;
}

void logLine(const std::string& utf8) {
  State& s = state();
  if (s.logOut) {
    std::fputs(utf8.c_str(), s.logOut);
    std::fputc('\n', s.logOut);
    std::fflush(s.logOut);
  }
  if (s.keepLog) s.logLines.push_back(utf8);
}

void pump(double waitMs) {
  State& s = state();
  s.screen.blankStale();
  s.backend->present(s.screen, s.overlay);
  s.backend->events(waitMs);
  s.lastPumpMs = s.backend->nowMs();
  if (s.backend->quitRequested) throw Quit{0};
}

void answerCloseRequest() {
  State& s = state();
  Backend& b = *s.backend;
  if (!b.closePending()) return;
  const int interrupts = b.interrupts;
  b.closeRequested = false;
  b.interrupts = 0;
  logLine(interrupts ? "interrupt" : "close");
  if (s.answeringClose) {
    // The question already stands. A double click on the close button comes as two
    // requests: the second is no answer. A second interrupt is how a terminal user
    // insists, and ends the program.
    if (interrupts) throw Quit{0};
    return;
  }
  if (!s.closeHandler || interrupts > 1) throw Quit{0};
  // A copy: the handler may install another one while it runs.
  std::function<void()> handler = s.closeHandler;
  struct Answering {
    State& s;
    Answering(State& st, bool byInterrupt) : s(st) {
      s.answeringClose = true;
      s.closeByInterrupt = byInterrupt;
    }
    ~Answering() { s.answeringClose = s.closeByInterrupt = false; }
  } answering(s, interrupts > 0);
  handler();
}

void typeKey(uint8_t key) {
  State& s = state();
  if (s.keys.size() >= kKeyQueueSize) {
    logLine("beep");
    return;
  }
  s.keys.push_back(key);
}

void writeScreenFiles(const std::string& suffix) {
  State& s = state();
  if (!s.screenFile.empty()) {
    std::string dump = screenDump(s.screen);
    if (!writeWhole(s.screenFile + suffix, dump.data(), dump.size()))
      std::fprintf(stderr, "console: cannot write %s%s\n", s.screenFile.c_str(), suffix.c_str());
  }
  if (!s.pngFile.empty()) {
    std::vector<unsigned char> png = encodePng(s.screen.frame(), kWidth, kHeight);
    if (png.empty() || !writeWhole(s.pngFile + suffix, png.data(), png.size()))
      std::fprintf(stderr, "console: cannot write %s%s\n", s.pngFile.c_str(), suffix.c_str());
  }
}

namespace {

// Moves the keys a test typed for later into the queue once their time has come.
// While the queue is empty and the program waits, the clock runs on to the next
// one's time (within the wait), as if the person had typed it then.
void arriveLaterKeys(double waitMs) {
  State& s = state();
  if (s.laterKeys.empty()) return;
  if (s.keys.empty()) {
    double due = s.laterKeys.front().first - s.backend->nowMs();
    if (due > 0 && (waitMs < 0 || due <= waitMs)) s.backend->sleep(due);
  }
  while (!s.laterKeys.empty() && s.laterKeys.front().first <= s.backend->nowMs()) {
    typeKey(s.laterKeys.front().second);
    s.laterKeys.pop_front();
  }
}

}  // namespace

std::function<std::vector<int>()>& scriptFeeder() {
  static std::function<std::vector<int>()> feeder;
  return feeder;
}

int takeKey(double waitMs) {
  State& s = state();
  pump(0);
  answerCloseRequest();
  if (!s.laterKeys.empty()) {
    arriveLaterKeys(waitMs);
    if (s.keys.empty()) {
      // Nothing yet: the whole wait passes.
      if (waitMs > 0) s.backend->sleep(waitMs);
      return -1;
    }
  }
  if (s.keys.empty() && s.scripted) {
    for (;;) {
      if (s.scriptPos >= s.script.size() && scriptFeeder()) {
        std::vector<int> more = scriptFeeder()();
        s.script.clear();
        s.scriptPos = 0;
        s.script.insert(s.script.end(), more.begin(), more.end());
      }
      if (s.scriptPos >= s.script.size()) break;
      const int token = s.script[s.scriptPos];
      if (token != kSnapKey && token != kCloseKey && token != kInterruptKey) break;
      ++s.scriptPos;
      if (token == kCloseKey || token == kInterruptKey) {
        // As if the close button were pressed (or an interrupt came) while the
        // program waits for this key; the handler reads its answer from the script's
        // next keys (and may use them all: the feeder is asked again afterwards).
        if (token == kCloseKey)
          s.backend->closeRequested = true;
        else
          ++s.backend->interrupts;
        answerCloseRequest();
        continue;
      }
      ++s.snaps;
      logLine("snap " + std::to_string(s.snaps));
      writeScreenFiles("." + std::to_string(s.snaps));
    }
    if (s.scriptPos < s.script.size()) {
      int k = s.script[s.scriptPos++];
      logLine("key " + std::to_string(k));
      return k;
    }
    logLine("end of keys");
    writeScreenFiles("");
    throw Quit{3};
  }
  if (s.keys.empty() && waitMs != 0) {
    double deadline = s.backend->nowMs() + waitMs;
    while (s.keys.empty()) {
      double left = waitMs < 0 ? -1 : deadline - s.backend->nowMs();
      if (waitMs >= 0 && left <= 0) break;
      pump(left);
      answerCloseRequest();
    }
  }
  if (s.keys.empty()) return -1;
  int k = s.keys.front();
  s.keys.pop_front();
  logLine("key " + std::to_string(k));
  return k;
}

int printQuiet(std::string_view sjis, bool lineEnd) {
  State& s = state();
  int scrolls = s.screen.print(sjis, lineEnd);
  if (s.backend->windowed() && s.backend->nowMs() - s.lastPumpMs >= kPrintPumpMs) pump(0);
  return scrolls;
}

void logPrint(const char* what, std::string_view sjis) {
  State& s = state();
  if (!logging()) return;
  logLine(std::string(what) + " " + std::to_string(s.screen.col()) + " " +
          std::to_string(s.screen.row()) + " " + std::to_string(s.screen.colour()) + " " +
          sjis::toUtf8(sjis));
}

namespace {

bool readScript(const std::string& name, std::vector<int>& out, std::string& why) {
  FILE* f = std::fopen(name.c_str(), "rb");
  if (!f) {
    why = "cannot read the keys file " + name + ": " + std::strerror(errno);
    return false;
  }
  std::string text;
  char buf[4096];
  size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) text.append(buf, n);
  std::fclose(f);
  static const struct {
    const char* name;
    int key;
  } kNames[] = {{"enter", kKeyEnter}, {"esc", kKeyEsc},     {"bs", kKeyBackspace},
                {"tab", kKeyTab},     {"right", kKeyRight}, {"left", kKeyLeft},
                {"up", kKeyUp},       {"down", kKeyDown},   {"snap", kSnapKey},
                {"close", kCloseKey}};
  size_t i = 0;
  while (i < text.size()) {
    char c = text[i];
    if (c == '\r' || c == '\n') {
      ++i;
    } else if (c == '{' && i + 1 < text.size() && text[i + 1] == '{') {
      out.push_back('{');
      i += 2;
    } else if (c == '{') {
      size_t end = text.find('}', i);
      if (end == std::string::npos) {
        why = "keys file " + name + ": '{' without '}'";
        return false;
      }
      std::string token = text.substr(i + 1, end - i - 1);
      int key = 0;
      for (const auto& k : kNames)
        if (token == k.name) key = k.key;
      if (key == 0) {
        why = "keys file " + name + ": unknown key {" + token + "}";
        return false;
      }
      out.push_back(key);
      i = end + 1;
    } else {
      size_t start = i;
      sjis::nextUtf8(text, i);
      int dropped = 0;
      std::string bytes = sjis::fromUtf8(std::string_view(text).substr(start, i - start), &dropped);
      if (dropped) {
        why = "keys file " + name + ": \"" + text.substr(start, i - start) +
              "\" cannot be typed (no such character in Shift-JIS)";
        return false;
      }
      for (unsigned char b : bytes) out.push_back(b);
    }
  }
  return true;
}

}  // namespace
}  // namespace detail

using detail::state;

// ---- start-up and end -----------------------------------------------------------------

bool init(int argc, char** argv, const char* title) {
  detail::resetState();
  detail::State& s = state();
  bool headlessRun = false;
  std::string keysFile;
  bool haveSeed = false;
  uint32_t seed = 0;
  auto fail = [&](const std::string& why) {
    std::fprintf(stderr, "%s: %s\n", argc > 0 && argv[0] ? argv[0] : "console", why.c_str());
    std::fprintf(stderr,
                 "options: --headless --keys FILE --seed N --screen FILE --png FILE --log FILE\n");
    detail::resetState();
    return false;
  };
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i] ? argv[i] : "";
    auto value = [&](std::string& out) {
      if (i + 1 >= argc || !argv[i + 1]) return false;
      out = argv[++i];
      return true;
    };
    std::string v;
    if (a == "--headless") {
      headlessRun = true;
    } else if (a == "--keys" || a == "--screen" || a == "--png" || a == "--log" || a == "--seed") {
      if (!value(v) || v.empty()) return fail(a + " needs a value");
      if (a == "--keys")
        keysFile = v;
      else if (a == "--screen")
        s.screenFile = v;
      else if (a == "--png")
        s.pngFile = v;
      else if (a == "--log")
        s.logFile = v;
      else {
        char* end = nullptr;
        errno = 0;
        unsigned long long n = std::strtoull(v.c_str(), &end, 10);
        if (errno || !end || *end || v[0] == '-' || n > 0xFFFFFFFFull)
          return fail("--seed needs a whole number from 0 to 4294967295");
        haveSeed = true;
        seed = uint32_t(n);
      }
    } else {
      return fail("unknown option " + a);
    }
  }
  if (!keysFile.empty()) {
    std::string why;
    if (!detail::readScript(keysFile, s.script, why)) return fail(why);
  }
  if (!s.logFile.empty()) {
    s.logOut = std::fopen(s.logFile.c_str(), "wb");
    if (!s.logOut) return fail("cannot write the log " + s.logFile + ": " + std::strerror(errno));
  }
  s.scripted = headlessRun || !keysFile.empty();
  if (!headlessRun) {
    auto window = detail::makeSdlBackend(title ? title : "");
    if (!window) return fail("cannot open the window (use --headless to run without one)");
    s.backend = std::move(window);
  }
  s.backend->overlay = &s.overlay;
  s.backend->onKey = [](int k) { detail::typeKey(uint8_t(k)); };
  s.backend->onDisplayLost = [] {
    detail::writeScreenFiles("");
    detail::State& st = state();
    if (st.logOut) std::fclose(st.logOut);
    st.logOut = nullptr;
  };
  if (haveSeed) {
    s.rng.seed(seed);
    s.seedFixed = true;
  }
  s.screen.reset();
  s.lastPumpMs = s.backend->nowMs();
  return true;
}

void shutdown() {
  detail::writeScreenFiles("");
  detail::resetState();
}

// ---- text ---------------------------------------------------------------------------

void cls() {
  state().screen.cls();
  detail::logLine("cls");
}
void locate(int col, int row) { state().screen.locate(col, row); }
int cursorCol() { return state().screen.col(); }
int cursorRow() { return state().screen.row(); }
void color(int c) { state().screen.setColour(c); }
int currentColor() { return state().screen.colour(); }

void print(std::string_view s) {
  detail::logPrint("print", s);
  detail::printQuiet(s, false);
}

void printLine(std::string_view s) {
  detail::logPrint("printline", s);
  detail::printQuiet(s, true);
}

void printAt(int col, int row, std::string_view s, int textColour) {
  locate(col, row);
  if (textColour >= 0) color(textColour);
  print(s);
}

Cell cellAt(int col, int row) {
  if (unsigned(col) >= unsigned(kCols) || unsigned(row) >= unsigned(kRows)) return {};
  return state().screen.cell(col, row);
}

std::string rowText(int row) {
  std::string out(kCols, ' ');
  if (unsigned(row) >= unsigned(kRows)) return out;
  for (int c = 0; c < kCols; ++c) {
    const Cell& cell = state().screen.cell(c, row);
    if (cell.kind != Cell::Empty) out[size_t(c)] = char(cell.byte);
  }
  return out;
}

// ---- drawing ---------------------------------------------------------------------------

using detail::graphicsRgb;

void line(int x1, int y1, int x2, int y2, int c) {
  state().screen.line(x1, y1, x2, y2, graphicsRgb(c), false);
}
void dashedLine(int x1, int y1, int x2, int y2, int c) {
  state().screen.line(x1, y1, x2, y2, graphicsRgb(c), true);
}
void box(int x1, int y1, int x2, int y2, int c) {
  state().screen.box(x1, y1, x2, y2, graphicsRgb(c));
}
void fillBox(int x1, int y1, int x2, int y2, int c) {
  state().screen.fillBox(x1, y1, x2, y2, graphicsRgb(c));
}
void pset(int x, int y, int c) { state().screen.pset(x, y, graphicsRgb(c)); }
void paint(int x, int y, int c) { state().screen.paint(x, y, graphicsRgb(c)); }

void graphText(int x, int y, std::string_view sjisText, int c, int pixelHeight) {
  detail::State& s = state();
  uint32_t rgb = graphicsRgb(c);
  std::string utf8 = sjis::toUtf8(sjisText);
  font::Mask mask;
  // The TrueType font is for what someone sees: the window, or a headless run's PNG
  // files. A headless run that writes none draws the bitmap glyphs instead, so it never
  // loads the font's libraries (and the sixty SDL brings with them) for a picture no one
  // looks at; its cells and its log are the same either way.
  const bool seen = s.backend->windowed() || !s.pngFile.empty();
  if (seen && font::renderScalable(utf8, pixelHeight, mask)) {
    s.screen.drawMask(x, y, mask.width, mask.height,
                      reinterpret_cast<const uint8_t*>(mask.bits.data()), rgb);
    return;
  }
  // Without the TrueType font: the bitmap glyphs, scaled to the height asked for.
  if (pixelHeight < 1 || pixelHeight > 1000) return;
  double scale = pixelHeight / 16.0;
  int penX = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    uint32_t cp = sjis::nextUtf8(utf8, i);
    font::Glyph g = font::glyph(cp);
    int w = g.rows ? g.width : 8;
    int outW = int(std::lround(w * scale));
    if (int64_t(x) + penX >= kWidth) break;
    if (g.rows) {
      std::vector<uint8_t> bits(size_t(outW) * size_t(pixelHeight));
      for (int yy = 0; yy < pixelHeight; ++yy)
        for (int xx = 0; xx < outW; ++xx)
          bits[size_t(yy) * outW + xx] =
              g.pixel(std::min(w - 1, int(xx / scale)), std::min(15, int(yy / scale)));
      s.screen.drawMask(x + penX, y, outW, pixelHeight, bits.data(), rgb);
    }
    penX += outW;
  }
}

uint32_t pixelAt(int x, int y) { return state().screen.pixel(x, y); }

// ---- pictures ----------------------------------------------------------------------------

namespace {

// Whether a BMP's header names a picture of a size a picture can have. The decoder
// sizes its pixel buffer from the header alone, so a damaged header (a width of two
// thousand million, say) would have it ask for more memory than the machine has, or
// take gigabytes and fill them, before it ever finds the file too short. The bound is
// that of the file (a 4096 x 4096 picture); the decoder checks everything else.
bool pictureSizeFits(const std::vector<unsigned char>& b) {
  auto u16 = [&](size_t at) { return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8; };
  auto u32 = [&](size_t at) { return u16(at) | u16(at + 2) << 16; };
  if (b.size() < 2 || b[0] != 'B' || b[1] != 'M') return true;  // the decoder refuses it
  // A file too short for its sizes is no picture: the decoder would read the missing
  // bytes as sizes of its own making (a width of -1 became a 4 GB buffer).
  if (b.size() < 26) return false;
  int64_t w, h;
  if (u32(14) == 12) {  // the old OS/2 header: 16-bit sizes
    w = int16_t(u16(18));
    h = int16_t(u16(20));
  } else {
    w = int32_t(u32(18));
    h = int32_t(u32(22));
  }
  constexpr int64_t kMaxPixels = int64_t(4096) * 4096;
  if (h < 0) h = -h;
  return w > 0 && h > 0 && w <= kMaxPixels && h <= kMaxPixels && w * h <= kMaxPixels;
}

}  // namespace

void loadPicture(const std::string& fileName) {
  detail::State& s = state();
  freePicture();
  // The file service finds the file (letter case too) and numbers its errors. A
  // picture is drawn into a box of a few hundred pixels: a file beyond the bound (a
  // 4096 x 4096 picture of 32-bit pixels) is no picture for it.
  constexpr size_t kMaxPictureBytes = size_t(64) << 20;
  std::vector<unsigned char> bytes;
  try {
    bytes = readFile(fileName, kMaxPictureBytes);
  } catch (const FileError& e) {
    // Missing, or the disk gone: as the file service says. Any other failure (a file
    // that may not be opened, one beyond the bound) is a picture that cannot be read.
    if (e.number == kErrNotFound || e.number == kErrNotReady) throw;
    throw FileError{kErrPictureUnreadable, fileName};
  }
  // SDL reads the BMP, in the SDL module.
  const detail::SdlModule* m = bytes.empty() || !pictureSizeFits(bytes) ? nullptr
                                                                        : detail::sdlModule();
  std::vector<uint32_t> pixels;
  int w = 0, h = 0;
  if (!m || !m->decodeBmp(bytes.data(), bytes.size(), pixels, w, h))
    throw FileError{kErrPictureUnreadable, fileName};
  s.picture = std::move(pixels);
  s.pictureW = w;
  s.pictureH = h;
}

void drawPicture(int x1, int y1, int x2, int y2) {
  detail::State& s = state();
  if (s.picture.empty()) return;
  s.screen.drawImage(s.picture.data(), s.pictureW, s.pictureH, x1, y1, x2, y2);
}

void freePicture() {
  detail::State& s = state();
  s.picture.clear();
  s.picture.shrink_to_fit();
  s.pictureW = s.pictureH = 0;
}

// ---- keys --------------------------------------------------------------------------------

int inkey() { return detail::takeKey(0); }

void flushKeys() {
  detail::pump(0);
  detail::answerCloseRequest();
  state().keys.clear();
}

int waitKey(long polls) {
  return detail::takeKey(polls < 0 ? -1.0 : double(polls) * kPollPeriodMs);
}

// ---- time and chance -----------------------------------------------------------------------

void sleep10(int units) { sleepMs(units * 10.0); }

void sleepMs(double ms) {
  detail::State& s = state();
  detail::logLine("sleep " + detail::number(ms));
  s.screen.blankStale();
  s.backend->present(s.screen, s.overlay);
  // A close request cuts the window's sleep short; once it is answered (and the
  // program goes on) the rest of the sleep passes.
  const double end = s.backend->nowMs() + ms;
  for (;;) {
    const double left = end - s.backend->nowMs();
    if (left > 0) s.backend->sleep(left);
    detail::pump(0);
    if (!s.backend->closePending()) break;
    detail::answerCloseRequest();
  }
}

double secondsSinceMidnight() { return state().backend->timeOfDay(); }
int localSeconds() { return int(state().backend->timeOfDay()) % 60; }
void timerEvents(bool on) { state().timer = on; }

double rnd() {
  // 24-bit steps from 1/2^24 to 1 - 1/2^24: strictly inside (0, 1), also once stored
  // in a 4-byte real.
  detail::State& s = state();
  uint32_t k;
  do k = s.rng() >> 8;
  while (k == 0);
  return double(k) / 16777216.0;
}

void randomize(uint32_t seed) {
  detail::State& s = state();
  if (!s.seedFixed) s.rng.seed(seed);
}

// ---- mouse pointer -----------------------------------------------------------------------

void busyPointer(bool busy) {
  detail::State& s = state();
  s.busy = busy;
  detail::logLine(busy ? "pointer busy" : "pointer arrow");
  s.backend->pointer(busy);
}

// ---- closing the window ------------------------------------------------------------------

CloseHandlerScope::CloseHandlerScope(std::function<void()> handler)
    : previous_(std::move(state().closeHandler)) {
  state().closeHandler = std::move(handler);
}

CloseHandlerScope::~CloseHandlerScope() { state().closeHandler = std::move(previous_); }

bool closeByInterrupt() { return state().closeByInterrupt; }

SavedScreen::SavedScreen() {
  detail::State& s = state();
  cells_.reserve(size_t(kCols) * kRows);
  for (int row = 0; row < kRows; ++row)
    for (int col = 0; col < kCols; ++col) cells_.push_back(s.screen.cell(col, row));
  drawing_.resize(size_t(kWidth) * kHeight);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      uint32_t p = s.screen.drawingPixel(x, y);
      drawing_[size_t(y) * kWidth + size_t(x)] = p;
      drawn_ = drawn_ || p != 0;
    }
  col_ = s.screen.col();
  row_ = s.screen.row();
  colour_ = s.screen.colour();
}

void SavedScreen::restore() const {
  // Cleared, the drawings put back, then every character printed again where it
  // stood: printing draws a character over the drawings as it was drawn before.
  // Nothing of it goes into the log: the program prints nothing new.
  detail::State& s = state();
  s.screen.cls();
  if (drawn_) s.screen.drawImage(drawing_.data(), kWidth, kHeight, 0, 0, kWidth - 1, kHeight - 1);
  for (int row = 0; row < kRows; ++row) {
    const Cell* r = &cells_[size_t(row) * kCols];
    for (int col = 0; col < kCols; ++col) {
      const Cell& c = r[col];
      std::string bytes;
      if (c.kind == Cell::Single || c.kind == Cell::Lead) bytes.push_back(char(c.byte));
      if (c.kind == Cell::Lead && col + 1 < kCols && r[col + 1].kind == Cell::Trail)
        bytes.push_back(char(r[col + 1].byte));
      if (bytes.empty()) continue;
      s.screen.locate(col, row);
      s.screen.setColour(c.colour);
      s.screen.print(bytes, false);
      col += int(bytes.size()) - 1;
    }
  }
  s.screen.setCursor(col_, row_);
  s.screen.setColour(colour_);
}

bool headless() { return !state().backend->windowed(); }

void note(std::string_view utf8) { detail::logLine("note " + std::string(utf8)); }

}  // namespace con
