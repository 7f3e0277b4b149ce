// The window's close button pressed on a program waiting for its first key: the
// window system's close message, sent by another client as a window manager sends
// it. The program ends at once with status 0 and says nothing, every time (the end
// must not depend on the order in which the window system serves its connections).
// With unsaved work, a double click on the close button (two close messages) leaves
// the question showing for its answer; an interrupt asks the same question, and a
// second one while it shows ends the program at once.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <sstream>

#include "flow_harness.h"
#include "flow_scenario.h"

// Last: Xlib's macros (None, Bool, Status) would clash with names above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/keysym.h>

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

// The close message a window manager sends for the close button.
void sendClose(Display* d, Window w) {
  XEvent e{};
  e.xclient.type = ClientMessage;
  e.xclient.window = w;
  e.xclient.message_type = XInternAtom(d, "WM_PROTOCOLS", False);
  e.xclient.format = 32;
  e.xclient.data.l[0] = long(XInternAtom(d, "WM_DELETE_WINDOW", False));
  e.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &e);
  XFlush(d);
}

class WindowClose : public flow::FreshFolder {
 protected:
  WindowClose() : FreshFolder("window-close") {}
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "no display";
    FreshFolder::SetUp();
  }
};

// One program in its window, driven from outside as a person would: key presses and
// the close button through the window system, interrupts as signals. Its log tells
// when it has taken each key.
class WindowRun {
 public:
  // `ignored` (when not 0) is a signal the program finds ignored at its start, as nohup
  // leaves SIGHUP.
  WindowRun(Display* d, const char* bin, const fs::path& work, const fs::path& root, int ignored = 0)
      : d_(d), log_(root / "window.log"), err_(root / "window.err") {
    // The system libraries' leaks SDL's start leaves (D-Bus) are not the programs'.
    const std::string lsan = std::string("print_suppressions=0:suppressions=") + OSK_LSAN_SUPPRESSIONS;
    fs::remove(log_);  // a run before this one's
    pid_ = fork();
    if (pid_ == 0) {
      if (chdir(work.c_str()) != 0 || !freopen(err_.c_str(), "w", stderr)) _exit(96);
      setenv("LSAN_OPTIONS", lsan.c_str(), 1);
      if (ignored) std::signal(ignored, SIG_IGN);
      execl(bin, bin, "--log", log_.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    for (double until = now() + 30; !w_ && now() < until && running();) {
      w_ = windowOf(d_, DefaultRootWindow(d_), pid_);
      if (!w_) usleep(5000);
    }
  }
  ~WindowRun() {
    if (running()) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool shown() const { return w_ != 0; }

  // The log lines so far.
  std::vector<std::string> log() const { return flow::readLines(log_); }
  size_t count(const std::string& line) const {
    const std::vector<std::string> l = log();
    return size_t(std::count(l.begin(), l.end(), line));
  }
  size_t countContaining(const std::string& text) const {
    size_t n = 0;
    for (const std::string& l : log()) n += l.find(text) != std::string::npos;
    return n;
  }
  // Waits until the log has stood still for a while: the program waits for a key.
  void settle() {
    uintmax_t size = ~uintmax_t(0);
    double since = now();
    for (double until = now() + 20; now() < until && running(); usleep(10000)) {
      std::error_code ec;
      const uintmax_t s = fs::file_size(log_, ec);
      if (s != size) {
        size = s;
        since = now();
      } else if (now() - since > 0.25) {
        return;
      }
    }
  }
  // Presses the keys one at a time, each once the program has taken the one before.
  void type(const std::string& keys) {
    for (char c : keys) {
      settle();
      const KeySym sym = c == '\r' ? XK_Return : KeySym(static_cast<unsigned char>(c));
      for (int type : {KeyPress, KeyRelease}) {
        XEvent e{};
        e.xkey.type = type;
        e.xkey.display = d_;
        e.xkey.window = w_;
        e.xkey.root = DefaultRootWindow(d_);
        e.xkey.time = CurrentTime;
        e.xkey.same_screen = True;
        e.xkey.keycode = XKeysymToKeycode(d_, sym);
        XSendEvent(d_, w_, True, type == KeyPress ? KeyPressMask : KeyReleaseMask, &e);
      }
      XFlush(d_);
    }
    settle();
  }
  void close() { sendClose(d_, w_); }
  void signal(int sig) { kill(pid_, sig); }

  bool running() {
    if (ended_) return false;
    if (waitpid(pid_, &status_, WNOHANG) == pid_) ended_ = true;
    return !ended_;
  }
  // The exit status once it ended within `seconds`; -1 while it still runs.
  int endsWithin(double seconds) {
    for (double until = now() + seconds; running() && now() < until;) usleep(2000);
    if (running()) return -1;
    return WIFEXITED(status_) ? WEXITSTATUS(status_) : 128 + WTERMSIG(status_);
  }
  std::string stderrText() const {
    std::ifstream in(err_);
    std::stringstream said;
    said << in.rdbuf();
    return said.str();
  }

 private:
  Display* d_;
  fs::path log_, err_;
  pid_t pid_ = -1;
  Window w_ = 0;
  int status_ = 0;
  bool ended_ = false;
};

}  // namespace

TEST_F(WindowClose, EachProgramEndsCleanlyEveryTime) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) GTEST_SKIP() << "the display does not answer";
  XSetErrorHandler(ignoreErrors);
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
      sendClose(d, w);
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

// The editor with a monster renamed: a double click on the close button asks once and
// waits for the answer; Y saves and ends.
TEST_F(WindowClose, TheEditorsQuestionStandsThroughADoubleClick) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) GTEST_SKIP() << "the display does not answer";
  XSetErrorHandler(ignoreErrors);
  ASSERT_EQ(flow::run(ZINTAK_BIN, work, root, "17{enter}{enter}").status, 3);
  const std::vector<unsigned char> before = bytes("7-S.DAT");
  {
    WindowRun e(d, ZINTAK_BIN, work, root);
    ASSERT_TRUE(e.shown());
    e.type("27\r" "3" "99\r" "1\r" "orc\r");
    ASSERT_EQ(e.count("key 13"), 4u) << "the keys did not reach the editor";
    e.close();
    usleep(100000);
    e.close();
    for (double until = now() + 10; e.count("close") < 2 && now() < until;) usleep(5000);
    e.settle();
    EXPECT_EQ(e.count("close"), 2u);
    EXPECT_EQ(e.countContaining(flow::utf8(u8"変更をＳＡＶＥしていません")), 1u);
    ASSERT_EQ(e.endsWithin(0.5), -1) << "ended by the second close";
    e.type("y");
    EXPECT_EQ(e.endsWithin(10), 0) << e.stderrText();
  }
  EXPECT_NE(bytes("7-S.DAT"), before);
  XCloseDisplay(d);
}

// The player with a member joined: a double click asks once and N goes on; then an
// interrupt asks the same, and a second one while the question shows ends at once,
// without saving. A terminal that closes (SIGHUP) interrupts as SIGTERM does, unless
// the program was started with it ignored (nohup): then it goes on as if nothing came.
TEST_F(WindowClose, ThePlayersQuestionStandsThroughADoubleClickButNotASecondInterrupt) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) GTEST_SKIP() << "the display does not answer";
  XSetErrorHandler(ignoreErrors);
  {
    auto t = flow::newScenario("7", 4321);
    flow::character(*t, 0, u8"ALDA", 0, 1, 10, 10, 10);
    flow::character(*t, 1, u8"BREN", 0, 1, 10, 10, 10);
    flow::saveScenario(work, *t);
  }
  const std::vector<unsigned char> before = bytes("7-C.DAT");
  const std::string question = flow::utf8(u8"冒険をＳＡＶＥしていません");
  const struct {
    const char* what;
    int signal;
    bool ignoredAtStart;
  } rows[] = {
      {"SIGTERM", SIGTERM, false},
      {"SIGHUP", SIGHUP, false},
      {"SIGHUP under nohup", SIGHUP, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.what);
    WindowRun p(d, QUORLE_BIN, work, root, row.ignoredAtStart ? row.signal : 0);
    ASSERT_TRUE(p.shown());
    p.type("7\r" "1" "21\r" "0");
    ASSERT_EQ(p.count("key 13"), 2u) << "the keys did not reach the player";
    p.close();
    usleep(100000);
    p.close();
    for (double until = now() + 10; p.count("close") < 2 && now() < until;) usleep(5000);
    p.settle();
    EXPECT_EQ(p.count("close"), 2u);
    EXPECT_EQ(p.countContaining(question), 1u);
    ASSERT_EQ(p.endsWithin(0.5), -1) << "ended by the second close";
    p.type("n");
    ASSERT_TRUE(p.running()) << "N did not go on";

    p.signal(row.signal);
    if (row.ignoredAtStart) {
      // Given the time an interrupt takes to ask; then the close button still does.
      usleep(300000);
      p.settle();
      ASSERT_TRUE(p.running()) << "ended by an ignored signal";
      EXPECT_EQ(p.count("interrupt"), 0u);
      EXPECT_EQ(p.countContaining(question), 1u) << "an ignored signal asked";
      p.close();
      for (double until = now() + 10; p.countContaining(question) < 2 && now() < until;) usleep(5000);
      p.type("y");
      EXPECT_EQ(p.endsWithin(10), 0) << p.stderrText();
      continue;
    }
    for (double until = now() + 10; p.countContaining(question) < 2 && now() < until;) usleep(5000);
    p.settle();
    EXPECT_EQ(p.count("interrupt"), 1u);
    EXPECT_EQ(p.countContaining(question), 2u) << "the interrupt did not ask";
    ASSERT_TRUE(p.running()) << "ended by the first interrupt";
    p.signal(row.signal);
    EXPECT_EQ(p.endsWithin(10), 0) << p.stderrText();
    EXPECT_EQ(p.stderrText(), "");
  }
  EXPECT_EQ(bytes("7-C.DAT"), before);
  XCloseDisplay(d);
}
