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

