// The window system going away under a waiting console (its X server ended): the
// program ends at once, with status 0 as after a closed window, and does not spin.
#include "console/console.h"
#include "console/testing.h"
#include "console/lost_display.h"

using namespace xlost;

TEST(DisplayLost, AWaitingConsoleEndsAsAfterAClosedWindow) {
  std::string dir = tempDir();
  ASSERT_FALSE(dir.empty());
  fs::path ready = fs::path(dir) / "ready";
  auto signalReady = [ready] { std::ofstream(ready) << "1"; };
  // In the child: the console in a window, then a wait; a Quit ends it as a program's
  // main does.
  auto inWindow = [signalReady](std::function<void()> wait) {
    return [signalReady, wait] {
      if (!con::testing::start({})) _exit(98);
      con::printAt(0, 0, "waiting", 7);
      con::sleep10(1);
      signalReady();
      try {
        wait();
      } catch (const con::Quit& q) {
        con::testing::reset();
        _exit(q.status);
      }
      _exit(97);
    };
  };
  const Case cases[] = {
      {"a key wait", inWindow([] { con::waitKey(); })},
      {"a blinking key wait", inWindow([] {
         for (;;) con::waitKey(200);
       })},
      {"line input", inWindow([] { con::inputText("? "); })},
      {"a sleep", inWindow([] { con::sleep10(100000); })},
  };
  for (const Case& c : cases) expectEndsWithTheDisplay(c, ready);
  fs::remove_all(dir);
}


// Where no window system answers, the console does not open a window that draws into
// memory only (a program would wait there for keys nobody can type, and would never
// see its display go): it cannot open the window.
TEST(DisplayLost, NoWindowSystemOpensNoWindow) {
  if (fs::exists("/dev/dri")) GTEST_SKIP() << "a graphics device could show the window itself";
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A display nobody serves; no other window system either.
    setenv("DISPLAY", ":59999", 1);
    unsetenv("WAYLAND_DISPLAY");
    unsetenv("SDL_VIDEODRIVER");
    freopen("/dev/null", "w", stderr);
    bool opened = con::testing::start({});
    _exit(opened ? 1 : 0);
  }
  int st = 0;
  rusage use{};
  bool ended = reap(child, 30, st, use);
  if (!ended) {
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  ASSERT_TRUE(ended);
  ASSERT_TRUE(WIFEXITED(st));
  EXPECT_EQ(WEXITSTATUS(st), 0) << "a window was opened with no window system to show it";
}
