// The window system going away under a waiting program (its X server ended): both
// programs end at once, with status 0 as after a closed window, and do not spin.
#include "console/lost_display.h"

using namespace xlost;

// Both programs at their first waits: the editor's top menu (a key) and the player's
// scenario name (a line), with the screen files written as at any end.
TEST(DisplayLost, TheProgramsEndAtTheirFirstWait) {
  struct Program {
    const char* what;
    const char* bin;
  } programs[] = {{"zintak's top menu", ZINTAK_BIN}, {"quorle's scenario name", QUORLE_BIN}};
  for (const Program& p : programs) {
    std::string dir = tempDir();
    ASSERT_FALSE(dir.empty());
    fs::path log = fs::path(dir) / "run.log", screen = fs::path(dir) / "screen.txt";
    fs::path ready = fs::path(dir) / "ready";
    // The log is written as the program prints: its first key or line read follows.
    std::string bin = p.bin;
    Case c{p.what, [=] {
             if (chdir(dir.c_str()) != 0) _exit(96);
             std::string logArg = log.string(), screenArg = screen.string();
             pid_t prog = fork();
             if (prog == 0) {
               freopen("/dev/null", "w", stderr);
               execl(bin.c_str(), bin.c_str(), "--log", logArg.c_str(), "--screen",
                     screenArg.c_str(), static_cast<char*>(nullptr));
               _exit(127);
             }
             // Ready once the log has stopped growing for a moment; a program that
             // ended before that never gets there.
             uintmax_t last = 0;
             for (int stable = 0; stable < 30;) {
               usleep(10000);
               int early = 0;
               if (waitpid(prog, &early, WNOHANG) == prog) _exit(95);
               std::error_code ec;
               uintmax_t size = fs::file_size(log, ec);
               stable = !ec && size > 0 && size == last ? stable + 1 : 0;
               last = ec ? 0 : size;
             }
             std::ofstream(ready) << "1";
             int st = 0;
             waitpid(prog, &st, 0);
             _exit(WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st));
           }};
    expectEndsWithTheDisplay(c, ready);
    EXPECT_TRUE(fs::exists(screen)) << p.what << ": the screen file at the end";
    fs::remove_all(dir);
  }
}
