// Started without a window system to show the window on (DISPLAY naming no server, no
// Wayland runtime folder): each program says so in its own words and ends, without
// the lines a library prints while it looks for a window system that cannot be there.
#include <sys/stat.h>

#include <cstdlib>
#include <sstream>

#include "flow_harness.h"

namespace {

namespace fs = std::filesystem;

class NoDisplay : public flow::FreshFolder {
 protected:
  NoDisplay() : FreshFolder("no-display") {}
};

// A display number no X server listens on.
std::string unusedDisplay() {
  for (int n = 731; n < 800; ++n) {
    struct stat st;
    if (stat(("/tmp/.X11-unix/X" + std::to_string(n)).c_str(), &st) != 0 &&
        stat(("/tmp/.X" + std::to_string(n) + "-lock").c_str(), &st) != 0)
      return ":" + std::to_string(n);
  }
  return ":799";
}

}  // namespace

TEST_F(NoDisplay, EachProgramPrintsOnlyItsOwnLines) {
  const std::string display = unusedDisplay();
  for (const char* bin : {ZINTAK_BIN, QUORLE_BIN}) {
    const fs::path err = root / "stderr.txt";
    // The system libraries' leaks SDL's start leaves (D-Bus) are not the programs'.
    const std::string suppressions = OSK_LSAN_SUPPRESSIONS;
    const std::string cmd = "cd '" + work.string() +
                            "' && env -u WAYLAND_DISPLAY -u WAYLAND_SOCKET -u XDG_RUNTIME_DIR "
                            "-u SDL_VIDEODRIVER DISPLAY=" + display +
                            " LSAN_OPTIONS=print_suppressions=0:suppressions='" + suppressions +
                            "' '" + bin + "' 2> '" + err.string() + "'";
    const int st = std::system(cmd.c_str());
    ASSERT_TRUE(WIFEXITED(st)) << bin;
    EXPECT_EQ(WEXITSTATUS(st), 2) << bin;
    std::ifstream in(err);
    std::stringstream text;
    text << in.rdbuf();
    const std::string out = text.str();
    EXPECT_NE(out.find("cannot open the window (use --headless"), std::string::npos) << out;
    EXPECT_EQ(out.find("XDG_RUNTIME_DIR"), std::string::npos) << out;
    // The console's reason, the program's line and its options: nothing else.
    std::istringstream lines(out);
    std::string line;
    int n = 0;
    while (std::getline(lines, line)) ++n;
    EXPECT_LE(n, 3) << out;
    EXPECT_TRUE(files().empty()) << bin << ": wrote into its folder";
  }
}
