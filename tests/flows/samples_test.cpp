// The sample scenarios 1, 2 and 3 as kept in the source tree, checked as the player
// checks a scenario it loads: the two main files through the player's own load, every
// floor of the scenario through the player's own floor load, and the facts that matter
// read again from the files' layout, independently of scenario/'s readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/flow.h"
#include "console/testing.h"
#include "editor_flow.h"
#include "floor_layout.h"
#include "flow_scenario.h"
#include "flow_harness.h"
#include "player/dungeon/floor.h"
#include "player/routines.h"
#include "player/screens.h"
#include "player/state.h"
#include "scenario/codes.h"

namespace {

namespace fs = std::filesystem;

const fs::path kSamples = OSK_SAMPLES_DIR;

// A data file's lines as written: each must end in CR LF, and one 0x1A follows the last.
struct Lines {
  std::vector<std::string> lines;
  bool crlf = true;     // every line ends in CR LF, nothing after the 0x1A
  bool endByte = false;
};

Lines splitDataFile(const fs::path& p) {
  const std::vector<unsigned char> bytes = flow::readBytes(p);
  Lines out;
  std::string cur;
  size_t i = 0;
  for (; i < bytes.size() && bytes[i] != 0x1A; ++i) {
    if (bytes[i] == '\n') {
      if (cur.empty() || cur.back() != '\r') out.crlf = false;
      else cur.pop_back();
      out.lines.push_back(cur);
      cur.clear();
    } else {
      cur.push_back(char(bytes[i]));
    }
  }
  if (!cur.empty()) out.crlf = false;  // a last line without its line end
  out.endByte = i + 1 == bytes.size();
  return out;
}

// The masking of the definition file's settings S(1..73): the key's remainder by
// 127 + j, plus 500 + 7 j; its identity line: the remainder by 997, plus 1000.
constexpr int kTextLines = 613;
constexpr int kKeyLine = 1002;       // S(0), the plain key; S(j) follows on line 1002 + j
constexpr int kIdentityLine = 1697;

struct Layout {
  int64_t key = 0;
  double floors = 0;    // S(28)
  double identity = 0;  // the scenario's identity number, RD(0)
};

Layout readDefinitionLayout(const Lines& f) {
  Layout l;
  auto num = [&](int line) { return std::strtod(f.lines.at(size_t(line - 1)).c_str(), nullptr); };
  l.key = int64_t(num(kKeyLine));
  l.floors = num(kKeyLine + 28) - double(l.key % (127 + 28) + 500 + 7 * 28);
  l.identity = num(kIdentityLine) - double(l.key % 997 + 1000);
  return l;
}

const char* const kFloorNames[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                   "9", "A", "B", "C", "D", "E", "F"};

class Sample : public ::testing::TestWithParam<const char*> {
 protected:
  std::string letter() const { return GetParam(); }
  fs::path files() const { return kSamples / letter() / "files"; }
  fs::path file(const std::string& suffix) const { return files() / (letter() + suffix); }
};

// The layout of the kept files, read here: the seventeen files and nothing else, CR LF
// lines ending in 0x1A with the line count of each kind of file, the definition file's
// number lines each one number in the file form, a floor count of 1 to 15, and each of
// those floors naming its scenario and its own number in its header. A scenario with
// characters ready in its roster can be entered: floor 1 has an up staircase.
TEST_P(Sample, TheKeptFilesHaveTheLayoutOfAScenario) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(files())) names.insert(e.path().filename().string());
  EXPECT_EQ(names, editor_flow::scenarioFiles(letter()));

  const Lines def = splitDataFile(file("-S.DAT"));
  ASSERT_EQ(def.lines.size(), 6546u);
  EXPECT_TRUE(def.crlf);
  EXPECT_TRUE(def.endByte);
  const std::regex number(R"([ -]([0-9]+|[0-9](\.[0-9]+)?E[+-][0-9]{2,}) )");
  for (size_t n = kTextLines; n < def.lines.size(); ++n)
    ASSERT_TRUE(std::regex_match(def.lines[n], number)) << "line " << n + 1 << ": " << def.lines[n];
  const Layout l = readDefinitionLayout(def);
  EXPECT_GE(l.key, 3000);
  EXPECT_LE(l.key, 9999);
  ASSERT_GE(l.floors, 1);
  ASSERT_LE(l.floors, 15);
  EXPECT_EQ(l.floors, std::floor(l.floors));

  const Lines roster = splitDataFile(file("-C.DAT"));
  EXPECT_EQ(roster.lines.size(), 2283u);
  EXPECT_TRUE(roster.crlf);
  EXPECT_TRUE(roster.endByte);
  // The twenty names come first: a character is ready when its name is not empty.
  bool ready = false;
  for (int c = 0; c < 20 && c < int(roster.lines.size()); ++c) ready |= !roster.lines[size_t(c)].empty();

  for (int f = 1; f <= int(l.floors); ++f) {
    SCOPED_TRACE(testing::Message() << "floor " << f);
    const fs::path p = file(std::string("-") + kFloorNames[f - 1] + "F.DAT");
    const Lines lines = splitDataFile(p);
    EXPECT_EQ(lines.lines.size(), 1747u);
    EXPECT_TRUE(lines.crlf);
    EXPECT_TRUE(lines.endByte);
    const floor_layout::FloorFile floor = floor_layout::decodeFloorFile(flow::readBytes(p));
    EXPECT_EQ(floor.identity, l.identity);
    EXPECT_EQ(floor.floor, f);
    if (f == 1 && ready) {
      bool up = false;
      for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y)
          up |= int64_t(floor.sq(x, y, 0)) % 100 == scenario::codes::kSquareUpStairs;
      EXPECT_TRUE(up) << "characters are ready, but floor 1 has no up staircase to enter on";
    }
  }
}

// The player's own loads, in a scratch copy of the files (opening a scenario may
// finish or clear what a stopped save left, which must never touch the kept files):
// the two main files read and pass the load checks, the town menu next; then each floor
// 1 to S(28) is read and passes the checks the player makes on entering it.
TEST_P(Sample, ThePlayerLoadsItAndEveryFloor) {
  std::string tmpl = (fs::temp_directory_path() / "quorle-sample-XXXXXX").string();
  ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
  const fs::path work = tmpl;
  for (const auto& e : fs::directory_iterator(files())) fs::copy_file(e.path(), work / e.path().filename());

  ASSERT_TRUE(con::testing::start({"--headless", "--seed", "1"}));
  auto st = std::make_unique<player::State>();
  {
    flow::InFolder in(work);
    player::setNameTables(*st);
    st->DA1 = letter();
    player::Screen next = player::Screen::End;
    try {
      next = player::loadScenario(*st);
    } catch (const con::ResumeAt<player::Screen>& r) {
      next = r.screen;
    } catch (const con::Quit&) {
      next = player::Screen::End;  // a refusal waited for a key
    }
    EXPECT_EQ(next, player::Screen::TownMenu);
    if (next == player::Screen::TownMenu) {
      // The castle takes the goal item only identified (or when items have no other
      // names), and the shop identifies only an item with a price: a goal without one
      // could be found but never handed in. (A starter without a quest leaves the goal
      // on the new scenario's nameless last item.)
      const int goal = int(st->S[scenario::codes::kSGoalItem]);
      const bool named = goal > 0 && goal <= 120 && !st->IX[size_t(goal)][0].empty() &&
                         st->IX[size_t(goal)][0].find_first_not_of(' ') != std::string::npos;
      if (named && st->S[scenario::codes::kSNoItemAliases] != 1) {
        EXPECT_GT(player::itemPrice(*st, goal), 0) << "goal item " << goal << " cannot be identified";
      }
      const int floors = int(st->S[scenario::codes::kSFloors]);
      EXPECT_EQ(floors, readDefinitionLayout(splitDataFile(file("-S.DAT"))).floors);
      for (int f = 1; f <= floors; ++f) {
        SCOPED_TRACE(testing::Message() << "floor " << f);
        st->P[scenario::codes::kPPosition] = float(f * 100);
        st->TT[player::kTTRow] = 1000;  // silent, as on a descent
        st->F = {};
        bool loaded = true;
        try {
          player::dungeon::FLREAD(*st, player::dungeon::LoadFrom::Entry);
        } catch (const con::ResumeAt<player::Screen>&) {
          loaded = false;
        } catch (const con::Quit&) {
          loaded = false;  // the refusal waits for a key, and none is typed here
        }
        EXPECT_TRUE(loaded) << "the player refuses the floor file";
        EXPECT_EQ(st->TT[player::kTTLoadPhase], 0);
      }
    }
  }
  con::testing::reset();
  std::error_code ec;
  fs::remove_all(work, ec);
}

INSTANTIATE_TEST_SUITE_P(Samples, Sample, ::testing::Values("1", "2", "3"),
                         [](const auto& info) { return std::string("Sample") + info.param; });

}  // namespace
