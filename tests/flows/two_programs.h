// Two programs at work on one folder, as when both windows are open: one runs in this
// process through the headless console and stops wherever one of its key chunks is
// used up; there the test runs the other program (a process of its own, flow::run) on
// the same folder, and then the first goes on with its next chunk. So the first has
// read the scenario before the other's save and saves after it.
#pragma once

#include <cctype>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/console.h"
#include "console/sjis.h"
#include "console/testing.h"
#include "editor/zintak.h"
#include "flow_harness.h"
#include "flow_scenario.h"
#include "player_flow.h"
#include "player/quorle.h"
#include "scenario/codes.h"
#include "scenario/datafiles.h"

namespace two_programs {

namespace fs = std::filesystem;
using Program = int (*)(int, char**);

// The --keys notation of the chunks (ASCII, {enter} and {close}) as key codes.
inline std::vector<int> keyCodes(std::string_view text) {
  std::vector<int> out;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text.substr(i, 7) == "{enter}") {
      out.push_back(con::kKeyEnter);
      i += 6;
    } else if (text.substr(i, 7) == "{close}") {
      out.push_back(con::testing::kCloseRequest);
      i += 6;
    } else {
      out.push_back(static_cast<unsigned char>(text[i]));
    }
  }
  return out;
}

// The console's screen dump (UTF-8 rows, then colour rows) as a Dump.
inline flow::Dump dumpOf(const std::string& text) {
  flow::Dump d;
  size_t from = 0;
  for (int row = 0; row < 48 && from <= text.size(); ++row) {
    size_t end = text.find('\n', from);
    std::string line = text.substr(from, end == std::string::npos ? std::string::npos : end - from);
    if (row < 24) d.rows.push_back(con::sjis::fromUtf8(line));
    else d.colours.push_back(line);
    if (end == std::string::npos) break;
    from = end + 1;
  }
  return d;
}

// What the program run in this process left.
struct Stopped {
  int status = -1;
  std::vector<flow::Dump> stops;  // the screen at each stop, the last one where the keys ran out
  std::vector<std::string> log;
  // Whether any stop showed the text.
  bool anyStopShows(const char8_t* u8) const {
    for (const flow::Dump& d : stops)
      if (d.anywhere(u8)) return true;
    return false;
  }
};

// Runs `program` in `work` with chunks[0]; each time its keys are used up, `between(i)`
// runs (i counted from 0) and chunks[i + 1] follows. Chunks must not be empty.
inline Stopped runStopping(Program program, const fs::path& work, const fs::path& root,
                           const std::vector<std::string>& chunks,
                           const std::function<void(size_t)>& between, unsigned seed = 1) {
  const fs::path keys = root / "in-process.keys", log = root / "in-process.log";
  std::ofstream(keys, std::ios::binary) << chunks.at(0);
  Stopped out;
  size_t next = 1;
  con::testing::feedScript([&]() -> std::vector<int> {
    out.stops.push_back(dumpOf(con::testing::screenDump()));
    if (next >= chunks.size()) return {};
    between(next - 1);
    return keyCodes(chunks[next++]);
  });
  std::vector<std::string> args = {"program", "--headless", "--keys", keys.string(),
                                   "--seed", std::to_string(seed), "--log", log.string()};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  {
    flow::InFolder in(work);
    out.status = program(static_cast<int>(args.size()), argv.data());
  }
  con::testing::feedScript({});
  out.log = flow::readLines(log);
  return out;
}

// Whether the run printed `text` (in a print of its log, wherever on the screen).
inline bool said(const Stopped& r, const char8_t* text) {
  for (const std::string& line : r.log)
    if (line.rfind("print ", 0) == 0 && line.find(flow::utf8(text)) != std::string::npos) return true;
  return false;
}
// Whether the run printed any of `texts`.
inline bool saidAny(const Stopped& r, std::span<const char8_t* const> texts) {
  for (const char8_t* text : texts)
    if (said(r, text)) return true;
  return false;
}
// Whether the run ended at its program's menu: the editor's edit menu, the player's town.
inline bool atTheMenu(bool editorRuns, const Stopped& r) {
  const flow::Dump& d = r.stops.back();
  return editorRuns ? d.has(27, 6, u8"どれを変更しますか ?") : d.has(31, 1, u8"どこへ行きますか ?");
}

// Files of a folder by name, with their bytes.
using Files = std::map<std::string, std::vector<unsigned char>>;
// Every regular file of the folder with its bytes (a link is none); the save lock is
// left out (every opening takes it).
inline Files everything(const fs::path& work) {
  Files out;
  for (const auto& e : fs::directory_iterator(work))
    if (fs::is_regular_file(fs::symlink_status(e.path())) && e.path().filename() != ".Z-SAVE.lock")
      out[e.path().filename().string()] = flow::readBytes(e.path());
  return out;
}
// The names whose files differ between two states of a folder: gone, come or changed.
inline std::vector<std::string> changed(const Files& a, const Files& b) {
  std::vector<std::string> out;
  for (const auto& [name, bytes] : a)
    if (!b.count(name) || b.at(name) != bytes) out.push_back(name);
  for (const auto& [name, bytes] : b)
    if (!a.count(name)) out.push_back(name);
  return out;
}
// A program killed while it held scenario `letter`'s save lock in `work`: its lock file
// stays.
inline void killedHoldingTheLock(const fs::path& work, const char* letter = "Z") {
  const pid_t pid = ::fork();
  if (pid == 0) {
    flow::InFolder in(work);
    con::SaveLock held(scenario::commitRecordName(letter));
    ::_exit(9);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 9) << status;
  ASSERT_TRUE(fs::exists(work / ("." + std::string(1, char(std::toupper(letter[0]))) + "-SAVE.lock")));
}

// The folder emptied, then holding exactly `files`.
inline void putBack(const fs::path& work, const Files& files) {
  for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
  for (const auto& [name, bytes] : files)
    std::ofstream(work / name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Every floor of the scenario of `t` empty, floor 1 with the up staircase a descent
// arrives on at (0, 0).
inline void writeFloors(const fs::path& work, scenario::Tables& t) {
  flow::InFolder in(work);
  for (int floor = 1; floor <= scenario::kFloors; ++floor) {
    for (auto& column : t.F)
      for (auto& square : column) square.fill(0);
    if (floor == 1) t.F[0][0][0] = scenario::kSquareUpStairs;
    scenario::writeFloorFile(t, floor);
  }
}

// A scenario "Z" as play leaves it: two characters with 100000 gold each, the first
// carrying items 101 and 102 of which the shop has 7 and 9 and knowing divine spell 1,
// both in the party, in town; the message pause set; floor 1 with the up staircase a
// descent arrives on.
inline void makeScenario(const fs::path& work) {
  auto t = flow::newScenario("Z", 4321);
  flow::character(*t, 0, u8"ALDA", 0, 3, 12, 15, 12);
  flow::character(*t, 1, u8"BREN", 1, 3, 12, 15, 12);
  t->ZC[0][scenario::kZCGold] = t->ZC[1][scenario::kZCGold] = 100000;
  t->C[0][14] = 10000 + 101;
  t->C[0][15] = 102;
  t->C[0][scenario::kCKnownSpells] = 1;
  t->B[101] = 7;
  t->B[102] = 9;
  t->B[0] = 0;
  flow::party(*t, {0, 1});
  flow::saveScenario(work, *t);
  writeFloors(work, *t);
}

// The two programs on one folder: the one run in this process (stopping at each of its
// key chunks) and the other, run whole in a process of its own.
class Fixture : public player_flow::PlayerFlow {
 protected:
  Stopped editor(const std::vector<std::string>& chunks, const std::function<void(size_t)>& between) {
    return runStopping(editor::run, work, root, chunks, between);
  }
  Stopped player(const std::vector<std::string>& chunks, const std::function<void(size_t)>& between) {
    return runStopping(player::run, work, root, chunks, between);
  }
  // One program's road run in this process; `afterChunkZero` runs where its first chunk
  // ends (the opening done, say).
  Stopped runRoad(bool editorRuns, const std::vector<std::string>& chunks,
                  const std::function<void()>& afterChunkZero = [] {}) {
    const auto between = [&](size_t i) {
      if (i == 0) afterChunkZero();
    };
    return editorRuns ? editor(chunks, between) : player(chunks, between);
  }
  void otherPlayer(const std::string& keys) { ASSERT_EQ(run(keys).status, 3); }
  void otherEditor(const std::string& keys) {
    const int status = runEditor(keys).status;
    ASSERT_TRUE(status == 0 || status == 3) << status;
  }
};

}  // namespace two_programs
