// The SDL window: the same pixels as the headless console, its key events and its
// close button. Needs a display (the test script gives one through Xvfb).
#include <SDL.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "console_fixture.h"
#include "lsan_suppressions.h"

// SDL's video start leaves system libraries' leaks (D-Bus) to the end of the process:
// the suppressions every sanitizer run takes (scripts/lsan.supp), for this process too.
extern "C" const char* __lsan_default_suppressions() { return kLsanSuppressions; }

namespace {

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) GTEST_SKIP() << "no display";
    ASSERT_TRUE(con::testing::start({}));
    ASSERT_FALSE(con::headless());
  }
  void TearDown() override { con::testing::reset(); }
};

void drawScreen() {
  con::cls();
  for (int c = 0; c < 8; ++c) con::printAt(c * 10, 0, "Colour #", c);
  con::printAt(0, 2, "漢字とかなの全角テキスト×←↑→↓", 6);
  con::printAt(0, 3, "ﾊﾝｶｸ ｶﾀｶﾅ", 5);
  con::line(0, 100, 639, 300, 15);
  con::dashedLine(62, 320, 639, 320, 13);
  con::box(5, 17, 635, 413, 15);
  con::fillBox(300, 150, 340, 190, 4);
  con::line(400, 150, 450, 200, 9);
  con::line(450, 200, 400, 250, 9);
  con::line(400, 250, 350, 200, 9);
  con::line(350, 200, 400, 150, 9);
  con::paint(400, 200, 9);
  con::printAt(45, 11, "over the fill", 7);
  con::graphText(297, 206, "  Go  ", 13);
  con::printAt(75, 23, "12345", 3);
}

// A headless run that writes its screen as PNG files: its frame is the picture the
// window shows (without them the scalable text takes the bitmap glyphs). Nothing is
// written before the run ends, which these tests never let it do.
std::vector<std::string> headlessAsPictured() {
  return {"--headless", "--png", (std::filesystem::temp_directory_path() / "window_test_unwritten.png").string()};
}

void pushKey(SDL_Keycode sym, Uint16 mod) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  e.key.keysym.mod = mod;
  e.key.state = SDL_PRESSED;
  SDL_PushEvent(&e);
}

}  // namespace

TEST_F(WindowTest, WindowPixelsEqualTheHeadlessFrame) {
  drawScreen();
  std::vector<uint32_t> window = con::testing::windowPixels();
  ASSERT_EQ(window.size(), size_t(con::kWidth) * con::kHeight);
  ASSERT_TRUE(con::testing::start(headlessAsPictured()));
  drawScreen();
  std::vector<uint32_t> headless = con::testing::frame();
  int differ = 0, ink = 0;
  for (size_t i = 0; i < window.size(); ++i) {
    differ += window[i] != headless[i];
    ink += headless[i] != 0;
  }
  EXPECT_EQ(differ, 0);
  EXPECT_GT(ink, 5000);
}

// The program's one window (SDL numbers windows from 1 on).
SDL_Window* theWindow() {
  for (Uint32 id = 1; id < 1000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

// The window made `scale` times the picture's size; false (after a failure) when the
// display cannot hold it.
bool resizeToScale(SDL_Window* w, int scale) {
  SDL_SetWindowSize(w, con::kWidth * scale, con::kHeight * scale);
  con::waitKey(40);  // the window handles its resize
  int sw = 0, sh = 0;
  SDL_GetWindowSize(w, &sw, &sh);
  if (sw == con::kWidth * scale && sh == con::kHeight * scale) return true;
  ADD_FAILURE() << "the display cannot hold the window at scale " << scale;
  return false;
}

// How many of the window's pixels differ from the frame's.
int pixelsOffTheFrame() {
  std::vector<uint32_t> shown = con::testing::windowPixels();
  std::vector<uint32_t> frame = con::testing::frame();
  if (shown.size() != frame.size()) return -1;
  int differ = 0;
  for (size_t i = 0; i < frame.size(); ++i) differ += shown[i] != frame[i];
  return differ;
}

// Resizing the window, as its user or a window manager may: the picture is scaled by
// whole multiples and centred; a window smaller than the picture shows its middle
// (and never draws outside the window).
TEST_F(WindowTest, ResizedWindowShowsTheFrameScaledAndCentred) {
  ASSERT_TRUE(con::testing::start(headlessAsPictured()));
  drawScreen();
  std::vector<uint32_t> frame = con::testing::frame();
  ASSERT_TRUE(con::testing::start({}));
  SDL_Window* w = theWindow();
  ASSERT_NE(w, nullptr);
  int minW = 0, minH = 0;
  SDL_GetWindowMinimumSize(w, &minW, &minH);
  EXPECT_EQ(minW, con::kWidth);
  EXPECT_EQ(minH, con::kHeight);
  SDL_SetWindowMinimumSize(w, 1, 1);  // a window manager that ignores the hint
  struct {
    int w, h;
  } sizes[] = {{400, 300}, {1300, 900}, {640, 1000}};
  for (auto& size : sizes) {
    SDL_SetWindowSize(w, size.w, size.h);
    con::waitKey(40);  // the window handles its resize
    int sw = 0, sh = 0;
    SDL_GetWindowSize(w, &sw, &sh);
    ASSERT_EQ(sw, size.w);
    ASSERT_EQ(sh, size.h);
    drawScreen();
    std::vector<uint32_t> shown = con::testing::windowPixels();
    ASSERT_EQ(shown.size(), frame.size());
    // Logical pixels the window cannot hold read back as 0.
    int ox = std::min(0, (sw - con::kWidth) / 2), oy = std::min(0, (sh - con::kHeight) / 2);
    int differ = 0, outside = 0;
    for (int y = 0; y < con::kHeight; ++y)
      for (int x = 0; x < con::kWidth; ++x) {
        size_t i = size_t(y) * con::kWidth + x;
        bool visible = x + ox >= 0 && x + ox < sw && y + oy >= 0 && y + oy < sh;
        if (visible)
          differ += shown[i] != frame[i];
        else
          outside += shown[i] != 0;
      }
    EXPECT_EQ(differ, 0) << size.w << "x" << size.h;
    EXPECT_EQ(outside, 0) << size.w << "x" << size.h;
  }
}

TEST_F(WindowTest, KeyEventsBecomeKeyCodes) {
  struct {
    SDL_Keycode sym;
    Uint16 mod;
    int key;
  } cases[] = {
      {SDLK_a, KMOD_NONE, 'a'},        {SDLK_a, KMOD_LSHIFT, 'A'},
      {SDLK_a, KMOD_CAPS, 'A'},        {SDLK_1, KMOD_RSHIFT, '!'},
      {SDLK_SLASH, KMOD_NONE, '/'},    {SDLK_EQUALS, KMOD_LSHIFT, '+'},
      {SDLK_RETURN, KMOD_NONE, 13},    {SDLK_KP_ENTER, KMOD_NONE, 13},
      {SDLK_BACKSPACE, KMOD_NONE, 8},  {SDLK_TAB, KMOD_NONE, 9},
      {SDLK_ESCAPE, KMOD_NONE, 27},    {SDLK_RIGHT, KMOD_NONE, 28},
      {SDLK_LEFT, KMOD_NONE, 29},      {SDLK_UP, KMOD_NONE, 30},
      {SDLK_DOWN, KMOD_NONE, 31},      {SDLK_KP_8, KMOD_NONE, '8'},
      {SDLK_KP_MINUS, KMOD_NONE, '-'}, {SDLK_KP_MULTIPLY, KMOD_NONE, '*'},
  };
  for (auto& c : cases) {
    pushKey(SDLK_F1, KMOD_NONE);  // no key for the programs
    pushKey(SDLK_c, KMOD_LCTRL);  // nor this
    pushKey(c.sym, c.mod);
    EXPECT_EQ(con::waitKey(400), c.key) << SDL_GetKeyName(c.sym);
  }
  EXPECT_EQ(con::inkey(), -1);
  EXPECT_EQ(con::waitKey(4), -1);  // a short wait that times out
  pushKey(SDLK_b, KMOD_NONE);
  con::sleep10(1);
  con::flushKeys();
  EXPECT_EQ(con::inkey(), -1);
}

// Typing while the line is read (from a timer, since the read blocks): the input
// method's text is taken, the key event of the same key is not taken twice.
Uint32 typeLine(Uint32, void*) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, utf8(u8"あｱ1").c_str(), sizeof e.text.text);
  SDL_PushEvent(&e);
  pushKey(SDLK_x, KMOD_NONE);
  pushKey(SDLK_RETURN, KMOD_NONE);
  return 0;
}

TEST_F(WindowTest, TypedTextArrivesAsShiftJisWhileALineIsRead) {
  con::printAt(0, 4, "Name");  // the font is loaded before the timer runs
  con::locate(0, 5);
  SDL_TimerID timer = SDL_AddTimer(500, typeLine, nullptr);
  ASSERT_NE(timer, 0);
  EXPECT_EQ(con::inputRaw("? "), "あｱ1");
}

// What the window system sends for the close button: the window's close event, or the
// quit event that follows it.
void pushCloseEvent(bool quitEvent) {
  SDL_Event e{};
  if (quitEvent) {
    e.type = SDL_QUIT;
  } else {
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(theWindow());
  }
  SDL_PushEvent(&e);
}

// The close button (the window's close event, or the quit event that follows it) ends
// the program from whatever it is waiting in: a key, a sleep, a typed line.
TEST_F(WindowTest, ClosingTheWindowEndsTheProgram) {
  struct {
    const char* during;
    bool quitEvent;
    void (*wait)();
  } cases[] = {
      {"a key wait", false, [] { con::waitKey(); }},
      {"a sleep", false, [] { con::sleep10(500); }},
      {"line input", false, [] { con::inputText("? "); }},
      {"a key wait (quit event)", true, [] { con::waitKey(); }},
  };
  for (auto& c : cases) {
    ASSERT_TRUE(con::testing::start({}));
    pushCloseEvent(c.quitEvent);
    try {
      c.wait();
      ADD_FAILURE() << "no Quit during " << c.during;
    } catch (const con::Quit& q) {
      EXPECT_EQ(q.status, 0) << c.during;
    }
  }
}

// With a close handler the close button asks instead: the handler runs inside the
// key wait or sleep that notices it, and the program goes on when it returns. A
// second press while it runs is no answer: the handler still reads its key.
TEST_F(WindowTest, TheCloseButtonRunsTheCloseHandler) {
  bool quitEvent = false;
  auto pushClose = [&] { pushCloseEvent(quitEvent); };
  int asked = 0;
  bool pressAgain = false;
  con::CloseHandlerScope handler([&] {
    ++asked;
    con::printAt(0, 23, "ask?", 7);
    if (pressAgain) pushClose();
    EXPECT_EQ(con::waitKey(), 'y');
  });
  struct {
    const char* during;
    bool quitEvent;
    void (*wait)();
  } cases[] = {
      {"a key wait", false, [] { EXPECT_EQ(con::waitKey(40), 'k'); }},
      {"a sleep", false, [] { con::sleep10(20); }},
      {"a key wait (quit event)", true, [] { EXPECT_EQ(con::waitKey(40), 'k'); }},
  };
  for (auto& c : cases) {
    SCOPED_TRACE(c.during);
    asked = 0;
    quitEvent = c.quitEvent;
    pushClose();
    pushKey(SDLK_y, KMOD_NONE);  // the answer
    pushKey(SDLK_k, KMOD_NONE);  // for the program, after the handler
    c.wait();
    EXPECT_EQ(asked, 1);
    con::flushKeys();
  }
  // Pressed again while the handler asks; and the window's close event with the quit
  // event an SDL without the hint adds after it, which are one press.
  for (bool quitAfter : {false, true}) {
    SCOPED_TRACE(quitAfter ? "with the quit event after it" : "pressed again");
    pressAgain = !quitAfter;
    quitEvent = false;
    asked = 0;
    pushClose();
    if (quitAfter) pushCloseEvent(true);
    pushKey(SDLK_y, KMOD_NONE);
    pushKey(SDLK_k, KMOD_NONE);
    EXPECT_EQ(con::waitKey(400), 'k');
    EXPECT_EQ(asked, 1);
  }
}

// An interrupt (a real signal: SIGTERM, or SIGHUP from a terminal that closed) asks as
// the close button does; a second one while the handler asks, of either kind, ends the
// program.
TEST_F(WindowTest, AnInterruptAsksAndASecondOneEnds) {
  const struct {
    int first, second;
  } rows[] = {{SIGTERM, SIGTERM}, {SIGHUP, SIGHUP}, {SIGHUP, SIGINT}, {SIGTERM, SIGHUP}};
  for (const auto& row : rows) {
    SCOPED_TRACE(testing::Message() << "signal " << row.first << ", then " << row.second);
    std::vector<bool> byInterrupt;
    bool again = false;
    con::CloseHandlerScope handler([&] {
      byInterrupt.push_back(con::closeByInterrupt());
      if (again) {
        raise(row.second);
      } else {
        pushKey(SDLK_y, KMOD_NONE);  // the answer
        pushKey(SDLK_k, KMOD_NONE);  // for the program, after the handler
      }
      EXPECT_EQ(con::waitKey(4000), 'y');
    });
    raise(row.first);
    EXPECT_EQ(con::waitKey(4000), 'k');
    EXPECT_EQ(byInterrupt, std::vector<bool>{true});
    again = true;
    raise(row.first);
    try {
      con::waitKey(4000);
      ADD_FAILURE() << "no Quit";
    } catch (const con::Quit& q) {
      EXPECT_EQ(q.status, 0);
    }
    EXPECT_EQ(byInterrupt, (std::vector<bool>{true, true}));
  }
}

// Only what changed is sent to the window: a change in one corner, then one far from
// it, then both again after a resize; each time the whole window shows the frame,
// at scale 1 and at scale 2.
TEST_F(WindowTest, PartialPresentsKeepTheWholeWindowRight) {
  SDL_Window* w = theWindow();
  ASSERT_NE(w, nullptr);
  auto expectSame = [](const char* what, int scale) {
    EXPECT_EQ(pixelsOffTheFrame(), 0) << what << " at scale " << scale;
  };
  for (int scale : {1, 2}) {
    if (!resizeToScale(w, scale)) continue;
    drawScreen();
    con::waitKey(1);  // shown
    con::printAt(0, 0, "ＡＢ", 2);  // the top left corner
    con::waitKey(1);
    con::pset(639, 431, 14);  // the bottom right pixel
    con::fillBox(600, 400, 610, 405, 3);
    con::waitKey(1);
    // Two changes at once, far apart on different rows, and one row's text shortened.
    con::printAt(70, 1, "xy", 5);
    con::line(0, 300, 10, 300, 12);
    con::printAt(45, 11, "    ", 7);
    con::waitKey(1);
    expectSame("after changes in two corners", scale);
    // The line input's caret, then its removal, redraw their row only.
    con::testing::type("\r");
    con::locate(10, 20);
    con::inputText("? ");
    con::waitKey(1);
    expectSame("after line input", scale);
    // The screen cleared and written again much as it was: only what differs goes.
    con::cls();
    con::printAt(0, 2, "漢字とかなの全角テキスト×←↑→↓", 6);
    con::printAt(1, 3, "ﾊﾝｶｸ ｶﾀｶﾅ", 5);
    con::waitKey(1);
    con::cls();
    con::printAt(0, 2, "漢字とかなの全角テキスト×←↑→↓", 3);
    con::printAt(1, 3, "ﾊﾝｶｸ", 5);
    con::printAt(3, 4, "字", 5);
    con::waitKey(1);
    expectSame("after a screen cleared and written again", scale);
  }
}

// A screen of text alone goes into the window straight from the glyphs, without the
// frame: each step, then shown, leaves the window showing what the frame holds, at
// scale 1 and at scale 2, whichever way the next change reaches the window (text
// again, a drawing over the same row, a read of the frame before it was shown, the
// line input's caret).
TEST_F(WindowTest, TextShownFromItsGlyphsMatchesTheFrame) {
  SDL_Window* w = theWindow();
  ASSERT_NE(w, nullptr);
  // Each row changed is as long as the row it replaces (the window takes its text
  // from the glyphs only where every cell that changed was written again).
  auto text = [](int changedRow, const char* changed) {
    static const char* kRows[] = {"漢字とかなの全角テキスト×←↑→↓", "ﾊﾝｶｸ ｶﾀｶﾅ and ASCII 0123",
                                  "パーティーは休息しています。"};
    con::cls();
    for (int r = 0; r < con::kRows; ++r)
      con::printAt(r % 3, r, r == changedRow ? changed : kRows[r % 3], r % 8);
  };
  struct Step {
    const char* what;
    std::function<void()> change;
  } steps[] = {
      {"a screen of text", [&] { text(-1, ""); }},
      {"the same screen with one row changed", [&] { text(5, "ほかの行です。ほかの行です。"); }},
      // The row as it was before the last change, with a line across it: the window
      // must not take the row for what it showed before that change.
      {"a row written back, a line over it",
       [&] {
         text(-1, "");
         con::line(0, 5 * con::kCellH + 9, 639, 5 * con::kCellH + 9, 12);
       }},
      {"halves of full-width characters written over",
       [&] {
         text(-1, "");
         con::printAt(0, 9, "漢字かな", 3);
         con::printAt(1, 9, "a", 5);
         con::printAt(4, 9, "b", 6);
       }},
      {"a screen of text again", [&] { text(10, "線の下になる行0123456789"); }},
      {"text read back before it was shown",
       [&] {
         text(7, "読まれた行です0123456789");
         (void)con::pixelAt(20, 7 * con::kCellH + 8);
       }},
      {"a line over a row of text",
       [&] { con::line(0, 10 * con::kCellH + 4, 300, 10 * con::kCellH + 12, 9); }},
      {"text over the line", [&] { con::printAt(2, 10, "線の上", 2); }},
      {"text once more", [&] { text(-1, ""); }},
      {"part of a row blanked", [&] { con::printAt(5, 14, "      ", 7); }},
      {"the caret on a row of text",
       [&] {
         text(12, "");
         con::testing::type("\r");
         con::locate(10, 12);
         con::inputText("? ");
       }},
  };
  for (int scale : {1, 2}) {
    if (!resizeToScale(w, scale)) continue;
    for (const Step& s : steps) {
      s.change();
      con::waitKey(1);  // shown
      EXPECT_EQ(pixelsOffTheFrame(), 0) << s.what << " at scale " << scale;
    }
  }
}
