// What the reliability tools share: running a built program headless in a folder (and
// killing it at a chosen moment, or when it hangs), folders and files read back raw,
// and the checks that every scenario file in a folder decodes and opens.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <functional>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "console/files.h"
#include "scenario/datafiles.h"
#include "scenario/codes.h"
#include "scenario/defaults.h"
#include "scenario/tables.h"

namespace rel {

namespace fs = std::filesystem;
using Bytes = std::vector<unsigned char>;

// Seconds on the monotonic clock (<chrono> does not build with the CP932 literals).
inline double now() {
  timespec t;
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
}

inline Bytes readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string readText(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeText(const fs::path& p, const std::string& s) {
  std::ofstream(p, std::ios::binary) << s;
}

// The names in a folder, hidden ones too.
inline std::set<std::string> listing(const fs::path& dir) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(dir)) out.insert(e.path().filename().string());
  return out;
}

inline void emptyFolder(const fs::path& dir) {
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(dir)) fs::remove_all(e.path());
}

inline void copyFolder(const fs::path& from, const fs::path& to) {
  emptyFolder(to);
  for (const auto& e : fs::directory_iterator(from))
    fs::copy(e.path(), to / e.path().filename(), fs::copy_options::recursive);
}

// How a run ended.
struct Ended {
  bool exited = false;     // by itself, with `status`
  int status = 0;
  int signal = 0;          // or by this signal
  bool killedByUs = false; // the kill was ours (a trial's, or a hang's)
  double seconds = 0;
};

// Runs `program --headless --keys keys --seed seed [extra...]` in `dir`, its error
// output to `errFile`. `killAfter`: sends SIGKILL that many seconds after the start
// (a trial's kill, or the bound of a run that hangs). With a `trigger`, it is watched
// closely while the program runs, and once it holds the kill comes `afterTrigger`
// seconds later (or at `killAfter`, whichever is first).
inline Ended runProgram(const std::string& program, const fs::path& dir, const fs::path& keys,
                        unsigned seed, const std::vector<std::string>& extra,
                        const fs::path& errFile, double killAfter,
                        const std::function<bool()>& trigger = {}, double afterTrigger = 0) {
  std::vector<std::string> args = {program, "--headless", "--keys", fs::absolute(keys).string(),
                                   "--seed", std::to_string(seed)};
  args.insert(args.end(), extra.begin(), extra.end());
  // What this process has buffered must not be written again by the child.
  std::fflush(nullptr);
  const double start = now();
  const pid_t pid = ::fork();
  if (pid < 0) return {};
  if (pid == 0) {
    if (::chdir(dir.c_str()) != 0) _exit(126);
    if (!errFile.empty() && !std::freopen(errFile.c_str(), "w", stderr)) _exit(126);
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    ::execv(argv[0], argv.data());
    _exit(127);
  }
  Ended out;
  int status = 0;
  double deadline = start + killAfter;
  bool triggered = false;
  for (;;) {
    if (trigger && !triggered && trigger()) {
      triggered = true;
      deadline = std::min(deadline, now() + afterTrigger);
    }
    pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) break;
    if (now() >= deadline) {
      ::kill(pid, SIGKILL);
      out.killedByUs = true;
      ::waitpid(pid, &status, 0);
      break;
    }
    // Short naps near the deadline, so that a kill lands close to its moment.
    const double left = deadline - now();
    const long ns = trigger && !triggered ? 20000 : left > 0.002 ? 500000 : 20000;
    timespec t{0, ns};
    ::nanosleep(&t, nullptr);
  }
  out.seconds = now() - start;
  if (WIFEXITED(status)) {
    out.exited = true;
    out.status = WEXITSTATUS(status);
  } else if (WIFSIGNALED(status)) {
    out.signal = WTERMSIG(status);
  }
  return out;
}

// scenario/ works in the current folder: this moves there for as long as it lives.
struct InFolder {
  fs::path saved;
  explicit InFolder(const fs::path& p) : saved(fs::current_path()) { fs::current_path(p); }
  ~InFolder() { fs::current_path(saved); }
};

// Opens scenario `letter` in `dir` as the programs do (which finishes or drops what a
// killed save left) and checks every file of it: an empty text when all is well, else
// what is wrong. `floorsToo`: the fifteen floor files must be there and open as well.
inline std::string openAndCheck(const fs::path& dir, const std::string& letter, bool floorsToo) {
  InFolder in(dir);
  auto t = std::make_unique<scenario::Tables>();
  t->DA1 = letter;
  scenario::Check c;
  try {
    c = scenario::loadMainData(*t);
  } catch (const con::FileError& e) {
    return "main files do not open: error " + std::to_string(e.number) + " " + e.fileName;
  }
  if (c != scenario::Check::Ok) return "main files refused: check " + std::to_string(int(c));
  if (!floorsToo) return {};
  for (int floor = 1; floor <= scenario::kFloors; ++floor) {
    try {
      if (scenario::readFloorFile(*t, floor) != scenario::Check::Ok)
        return "floor " + std::to_string(floor) + " refused";
    } catch (const con::FileError& e) {
      return "floor " + std::to_string(floor) + " does not open: error " + std::to_string(e.number);
    }
  }
  return {};
}

// A scenario `letter` in `dir` as a player's would stand after some play: default
// tables, four characters with two items and gold each (one can rise a level, one is
// dead, one carries the quest item), two of them in the party, all fifteen
// floors, and `pin` (0: none).
inline void makeScenario(const fs::path& dir, const std::string& letter, int pin = 0,
                         float identity = 4321) {
  InFolder in(dir);
  auto t = std::make_unique<scenario::Tables>();
  scenario::fillDefaultTables(*t);
  t->DA1 = letter;
  t->RD = {identity, 0, 0};
  const char* names[] = {"ALDA", "BREN", "CORA", "DORN"};
  for (int c = 0; c < 4; ++c) {
    auto& r = t->C[c];
    r.fill(0);
    r[0] = 1;
    r[1] = float(200 + c);
    r[2] = float(3 + c);
    r[4] = 12;
    r[5] = 15;
    r[6] = 5 * 365 - 32000;
    for (int e = 10; e <= 13; ++e) r[e] = float(12 * 100 + 12);
    r[14] = float(10000 + 1 + c);  // an item known for what it is, one not yet
    r[15] = float(2 + c);
    t->CX[c] = names[c];
    t->ZC[c][scenario::kZCGold] = 100000;
    t->ZC[c][scenario::kZCExperience] = c == 0 ? 5000000 : 100;  // the first one can rise
  }
  t->C[3][scenario::kCStatus] = 2;  // one is dead, for the temple
  // The first carries the quest's goal item, for the castle's reward.
  if (int goal = int(t->S[33]); goal >= 1 && goal < scenario::kItems) t->C[0][14] = float(10000 + goal);
  else t->S[33] = 1;
  // Rising a level asks which abilities to raise.
  if (int(t->S[69]) % 100 == 0) t->S[69] += 1;
  if (t->S[57] < 2) t->S[57] = 2;
  t->P.fill(0);
  t->P[0] = 2;
  t->P[1] = 1;
  t->P[2] = 2;
  scenario::saveMainData(*t, pin);
  for (int floor = 1; floor <= scenario::kFloors; ++floor) {
    // Floor 1 has the up staircase a descent from the town arrives on.
    for (auto& column : t->F)
      for (auto& square : column) square.fill(0);
    if (floor == 1) t->F[0][0][0] = scenario::kSquareUpStairs;
    scenario::writeFloorFile(*t, floor);
  }
}

// The seventeen file names of a scenario.
inline std::vector<std::string> scenarioFileNames(const std::string& letter) {
  std::vector<std::string> out = {scenario::definitionFileName(letter), scenario::rosterFileName(letter)};
  for (int floor = 1; floor <= scenario::kFloors; ++floor) out.push_back(scenario::floorFileName(letter, floor));
  return out;
}

// Whether the error output holds a sanitizer's report.
inline bool sanitizerReport(const std::string& err) {
  return err.find("ERROR: AddressSanitizer") != std::string::npos ||
         err.find("runtime error:") != std::string::npos ||
         err.find("ERROR: LeakSanitizer") != std::string::npos ||
         err.find("SUMMARY: UndefinedBehaviorSanitizer") != std::string::npos;
}

}  // namespace rel
