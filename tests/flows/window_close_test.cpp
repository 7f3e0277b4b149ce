// The window's close button pressed on a program waiting for its first key: the
// window system's close message, sent by another client as a window manager sends
// it. The program ends at once with status 0 and says nothing, every time (the end
// must not depend on the order in which the window system serves its connections).
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "flow_harness.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace {

namespace fs = std::filesystem;

double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// Windows of other tests come and go on the same display meanwhile.
int ignoreErrors(Display*, XErrorEvent*) { return 0; }

// The top-level window of process `pid` that takes the close message, or 0.
Window windowOf(Display* d, Window w, long pid) {
  const Atom pidAtom = XInternAtom(d, "_NET_WM_PID", False);
  Atom type = 0;
  int format = 0;
  unsigned long n = 0, after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(d, w, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &n, &after, &data) ==
          Success &&
      data) {
    const long owner = n == 1 ? *reinterpret_cast<long*>(data) : -1;
    XFree(data);
    if (owner == pid) return w;
  }
  Window root = 0, parent = 0, *children = nullptr;
  unsigned count = 0;
  if (!XQueryTree(d, w, &root, &parent, &children, &count)) return 0;
  Window found = 0;
  for (unsigned i = 0; i < count && !found; ++i) found = windowOf(d, children[i], pid);
  if (children) XFree(children);
  return found;
}

class WindowClose : public flow::FreshFolder {
 protected:
  WindowClose() : FreshFolder("window-close") {}
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    FreshFolder::SetUp();
  }
};

}  // namespace

TEST_F(WindowClose, EachProgramEndsCleanlyEveryTime) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) GTEST_SKIP() << "the display does not answer";
  XSetErrorHandler(ignoreErrors);
  const Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  const Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  const fs::path err = root / "stderr.txt";
  // The system libraries' leaks SDL's start leaves (D-Bus) are not the programs'.
  const std::string lsan = std::string("print_suppressions=0:suppressions=") + OSK_LSAN_SUPPRESSIONS;
  for (const char* bin : {ZINTAK_BIN, QUORLE_BIN}) {
    for (int run = 0; run < 15; ++run) {
      SCOPED_TRACE(testing::Message() << bin << ", run " << run);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        if (chdir(work.c_str()) != 0 || !freopen(err.c_str(), "w", stderr)) _exit(96);
        setenv("LSAN_OPTIONS", lsan.c_str(), 1);
        execl(bin, bin, static_cast<char*>(nullptr));
        _exit(127);
      }
      Window w = 0;
      int st = 0;
      bool ended = false;
      for (double until = now() + 30; !w && now() < until;) {
        if (waitpid(child, &st, WNOHANG) == child) {
          ended = true;
          break;
        }
        w = windowOf(d, DefaultRootWindow(d), child);
        if (!w) usleep(5000);
      }
      ASSERT_FALSE(ended) << "ended before its window showed";
      if (!w) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "no window";
      }
      // At its key wait by now: the window shows the first screen at once.
      usleep(100000);
      XEvent e{};
      e.xclient.type = ClientMessage;
      e.xclient.window = w;
      e.xclient.message_type = protocols;
      e.xclient.format = 32;
      e.xclient.data.l[0] = long(deleteWindow);
      e.xclient.data.l[1] = CurrentTime;
      XSendEvent(d, w, False, NoEventMask, &e);
      XFlush(d);
      for (double until = now() + 10; !ended && now() < until;) {
        if (waitpid(child, &st, WNOHANG) == child)
          ended = true;
        else
          usleep(2000);
      }
      if (!ended) {
        kill(child, SIGKILL);
        waitpid(child, nullptr, 0);
        FAIL() << "still running 10 s after the close";
      }
      ASSERT_TRUE(WIFEXITED(st));
      std::ifstream in(err);
      std::stringstream said;
      said << in.rdbuf();
      EXPECT_EQ(WEXITSTATUS(st), 0) << said.str();
      EXPECT_EQ(said.str(), "");
      EXPECT_TRUE(files().empty());
    }
  }
  XCloseDisplay(d);
}

// With a window and no session bus to find (SDL's start then leaves D-Bus's buffer
// behind), each program ends with status 0 under the suppressions every sanitizer run
// takes: only system libraries' leaks are suppressed there, and the file says so.
TEST_F(WindowClose, WithoutASessionBusEachProgramEndsWithStatusZero) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) GTEST_SKIP() << "the display does not answer";
  XCloseDisplay(d);
  for (const std::string& line : flow::readLines(OSK_LSAN_SUPPRESSIONS)) {
    if (line.empty() || line[0] == '#') continue;
    EXPECT_TRUE(line.starts_with("leak:lib") && line.find(".so") != std::string::npos)
        << "not a system library: " << line;
  }
  const fs::path keys = root / "keys", err = root / "stderr.txt";
  std::ofstream(keys) << "{close}";
  for (const char* bin : {ZINTAK_BIN, QUORLE_BIN}) {
    SCOPED_TRACE(bin);
    const std::string cmd = "cd '" + work.string() + "' && env -u DBUS_SESSION_BUS_ADDRESS LSAN_OPTIONS=" +
                            "suppressions='" + OSK_LSAN_SUPPRESSIONS + "':print_suppressions=0 '" + bin +
                            "' --keys '" + keys.string() + "' 2> '" + err.string() + "'";
    const int st = std::system(cmd.c_str());
    std::ifstream in(err);
    std::stringstream said;
    said << in.rdbuf();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 0) << said.str();
    EXPECT_EQ(said.str().find("Sanitizer"), std::string::npos) << said.str();
    EXPECT_TRUE(files().empty());
  }
}
