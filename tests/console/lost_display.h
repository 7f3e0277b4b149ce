// Running a child on an X server of its own and ending that server under it: what
// the tests of a lost display share.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace xlost {

namespace fs = std::filesystem;

inline double now() {
  timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

// An X server of its own, on a free display it names.
struct Xserver {
  pid_t pid = -1;
  std::string display;

  bool start() {
    int fds[2];
    if (pipe(fds) != 0) return false;
    pid = fork();
    if (pid == 0) {
      close(fds[0]);
      std::string fd = std::to_string(fds[1]);
      freopen("/dev/null", "w", stderr);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten",
             "tcp", static_cast<char*>(nullptr));
      _exit(127);
    }
    close(fds[1]);
    // The server writes the number and its newline separately, and ends itself if
    // the newline cannot be written: the pipe stays open until the newline is read.
    std::string number;
    char c = 0;
    for (;;) {
      ssize_t n = read(fds[0], &c, 1);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0 || c == '\n') break;
      number += c;
    }
    close(fds[0]);
    if (number.empty() || c != '\n') return false;
    display = ":" + number;
    return true;
  }
  void stop() {
    if (pid > 0) {
      kill(pid, SIGTERM);
      waitpid(pid, nullptr, 0);
    }
    pid = -1;
  }
  ~Xserver() { stop(); }
};

// Waits up to `seconds` for the child; true when it ended, with its status in `st`.
inline bool reap(pid_t child, double seconds, int& st, rusage& use) {
  double end = now() + seconds;
  while (now() < end) {
    pid_t r = wait4(child, &st, WNOHANG, &use);
    if (r == child) return true;
    usleep(10000);
  }
  return false;
}

struct Case {
  const char* what;
  std::function<void()> run;  // in the child, on the display; may not return
};

inline void expectEndsWithTheDisplay(const Case& c, const fs::path& ready) {
  Xserver x;
  ASSERT_TRUE(x.start()) << "cannot start Xvfb";
  fs::remove(ready);
  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    // A group of its own, so that a failed case takes the program it started with it
    // (a process left behind would keep the test's output open for ever).
    setpgid(0, 0);
    setenv("DISPLAY", x.display.c_str(), 1);
    c.run();
    _exit(99);
  }
  // The child is waiting once it says so. A loaded machine may take its time.
  double until = now() + 60;
  int early = 0;
  rusage ignored{};
  bool gone = false;
  while (!fs::exists(ready) && now() < until && !(gone = wait4(child, &early, WNOHANG, &ignored) == child))
    usleep(10000);
  usleep(200000);
  if (!fs::exists(ready)) {
    if (!gone) {
      kill(-child, SIGKILL);
      waitpid(child, nullptr, 0);
    }
    FAIL() << c.what << ": never got to its wait";
  }
  x.stop();
  int st = 0;
  rusage use{};
  // "At once" on an idle machine is well under a second; the bound leaves room for a
  // machine busy with other work, and the processor time shows that nothing spun.
  bool ended = reap(child, 5, st, use);
  if (!ended) {
    kill(-child, SIGKILL);
    waitpid(child, nullptr, 0);
  }
  ASSERT_TRUE(ended) << c.what << ": still running 5 s after the display went away";
  const double cpu = double(use.ru_utime.tv_sec + use.ru_stime.tv_sec) +
                     double(use.ru_utime.tv_usec + use.ru_stime.tv_usec) / 1e6;
  EXPECT_LT(cpu, 5.0) << c.what << ": used the processor while the display was gone";
  ASSERT_TRUE(WIFEXITED(st)) << c.what << ": ended by signal " << WTERMSIG(st);
  EXPECT_EQ(WEXITSTATUS(st), 0) << c.what;
}

inline std::string tempDir() {
  std::string t = (fs::temp_directory_path() / "display-lost-XXXXXX").string();
  return mkdtemp(t.data()) ? t : "";
}

}  // namespace xlost
