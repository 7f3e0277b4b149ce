// The sample scenarios 1, 2 and 3 as kept in the source tree, checked as the player
// checks a scenario it loads: the two main files through the player's own load, every
// floor of the scenario through the player's own floor load, and the facts that matter
// read again from the files' layout, independently of scenario/'s readers.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/flow.h"
#include "console/testing.h"
#include "editor_flow.h"
#include "editor_rules_decode.h"
#include "floor_layout.h"
#include "flow_scenario.h"
#include "flow_harness.h"
#include "player/combat/common.h"
#include "player/combat/fight.h"
#include "player/dungeon/floor.h"
#include "player/dungeon/view.h"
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

// A second and a half (2000 is one second).
constexpr double kMessageTime = 3000;

const char* const kFloorNames[] = {"1", "2", "3", "4", "5", "6", "7", "8",
                                   "9", "A", "B", "C", "D", "E", "F"};

class Sample : public ::testing::TestWithParam<const char*> {
 protected:
  std::string letter() const { return GetParam(); }
  fs::path files() const { return kSamples / letter() / "files"; }
  fs::path file(const std::string& suffix) const { return files() / (letter() + suffix); }
  // A scratch copy of the kept files, removed with the test: an opening takes the
  // scenario's save lock, whose file must never appear among the kept files (another
  // test copying them meanwhile would find it gone under its feet).
  fs::path scratchCopy() {
    std::string tmpl = (fs::temp_directory_path() / "quorle-sample-XXXXXX").string();
    if (mkdtemp(tmpl.data()) == nullptr) return {};
    scratch_ = tmpl;
    for (const auto& e : fs::directory_iterator(files())) fs::copy_file(e.path(), scratch_ / e.path().filename());
    return scratch_;
  }
  void TearDown() override {
    std::error_code ec;
    if (!scratch_.empty()) fs::remove_all(scratch_, ec);
  }

 private:
  fs::path scratch_;
};

// The layout of the kept files, read here: the seventeen files and nothing else, CR LF
// lines ending in 0x1A with the line count of each kind of file, the definition file's
// number lines each one number in the file form, a floor count of 1 to 15, and each of
// those floors naming its scenario and its own number in its header. A scenario with
// characters ready in its roster can be entered: floor 1 has an up staircase.
TEST_P(Sample, TheKeptFilesHaveTheLayoutOfAScenario) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(files()))
    if (e.path().extension() != ".BMP") names.insert(e.path().filename().string());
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
  // The message time the player starts with (kept in the roster's first shop-stock
  // value): long enough to read a timed message, and not a wait for a key at every hit.
  EXPECT_EQ(rules_decode::Roster(file("-C.DAT")).B(0), kMessageTime);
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
    EXPECT_EQ(st->TT[player::kTTPause], kMessageTime);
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

// A monster picture file read here from its layout: an uncompressed 24-bit BMP, its
// pixels as 0xRRGGBB from the top row down.
struct Bmp {
  int w = 0, h = 0;
  std::vector<uint32_t> px;
  uint32_t at(int x, int y) const { return px[size_t(y) * size_t(w) + size_t(x)]; }
};

bool readBmp(const fs::path& p, Bmp& out) {
  const std::vector<unsigned char> b = flow::readBytes(p);
  auto u16 = [&](size_t o) { return uint32_t(b[o]) | uint32_t(b[o + 1]) << 8; };
  auto u32 = [&](size_t o) { return u16(o) | u16(o + 2) << 16; };
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M' || u32(14) < 40 || u16(28) != 24 || u32(30) != 0) return false;
  const int32_t h = int32_t(u32(22));
  out.w = int32_t(u32(18));
  out.h = h < 0 ? -h : h;
  const size_t row = (size_t(out.w) * 3 + 3) / 4 * 4, data = u32(10);
  if (out.w <= 0 || data + row * size_t(out.h) > b.size()) return false;
  out.px.assign(size_t(out.w) * size_t(out.h), 0);
  for (int y = 0; y < out.h; ++y) {
    const size_t r = data + row * size_t(h < 0 ? y : out.h - 1 - y);
    for (int x = 0; x < out.w; ++x) {
      const size_t o = r + size_t(x) * 3;
      out.px[size_t(y) * size_t(out.w) + size_t(x)] = uint32_t(b[o + 2]) << 16 | uint32_t(b[o + 1]) << 8 | b[o];
    }
  }
  return true;
}

std::string pictureName(int n) {
  char name[16];
  std::snprintf(name, sizeof name, "%XM.BMP", unsigned(n));
  return name;
}

// The pixels of the group's 120 x 120 box on the fight screen are the picture's.
::testing::AssertionResult drawnAt(const Bmp& bmp, int left, int top) {
  for (int y = 0; y < 120; ++y)
    for (int x = 0; x < 120; ++x)
      if (con::testing::drawingPixelAt(left + x, top + y) != bmp.at(x, y))
        return ::testing::AssertionFailure() << "pixel (" << x << "," << y << ") of the box at (" << left << ","
                                             << top << ")";
  return ::testing::AssertionSuccess();
}

// The samples with monsters to fight show their pictures: the scenario has pictures on
// (so the camp offers the setting), every monster of it has a picture under its true
// name and, where it has an unidentified name, one for that too; each is a 120 x 120
// BMP kept beside the scenario's files and none is kept that no monster shows. The
// fight draws each into a group's box, and a fight on floor 1 begun with every group's
// picture chosen in the camp shows its groups' pictures in their corners.
TEST_P(Sample, EveryMonsterShowsItsPictureInAFight) {
  if (letter() == "3") GTEST_SKIP() << "the starter scenario, to be changed, has no pictures of its own";
  ASSERT_TRUE(con::testing::start({"--headless", "--seed", "3"}));
  auto st = std::make_unique<player::State>();
  const fs::path work = scratchCopy();
  ASSERT_FALSE(work.empty());
  flow::InFolder in(work);  // the pictures are read from the current folder
  player::setNameTables(*st);
  st->DA1 = letter();
  ASSERT_EQ(player::loadScenario(*st), player::Screen::TownMenu);
  ASSERT_EQ(st->S[scenario::codes::kSMonsterPictures], 1);
  const bool aliases = st->S[scenario::codes::kSNoMonsterAliases] == 0;

  std::map<int, Bmp> pictures;
  std::set<std::string> shown;
  auto picture = [&](int n) -> const Bmp* {
    if (pictures.count(n)) return &pictures[n];
    Bmp b;
    if (!readBmp(files() / pictureName(n), b) || b.w != 120 || b.h != 120) return nullptr;
    shown.insert(pictureName(n));
    return &(pictures[n] = b);
  };
  player::CCHEC3(*st);
  int monsters = 0;
  for (int t = 0; t < 120; ++t) {
    if (st->MX[size_t(t)][0].empty()) continue;
    SCOPED_TRACE(testing::Message() << "monster " << t + 1);
    ++monsters;
    const int known = int(st->M[size_t(t)][19]) / 100, unknown = int(st->M[size_t(t)][19]) % 100;
    EXPECT_GT(known, 0);
    if (aliases) {
      EXPECT_GT(unknown, 0);
    }
    for (int ml = 0; ml <= (aliases ? 1 : 0); ++ml) {
      const int n = ml == 0 ? known : unknown;
      const Bmp* bmp = picture(n);
      ASSERT_NE(bmp, nullptr) << pictureName(n) << " is missing or not a 120 x 120 picture";
      player::combat::Fight f(*st);
      con::Scoped<player::combat::CombatTables*> inFight(st->fight, &f);
      st->TT[player::kTTPictureGroups] = 4;
      const int g = t % 4;  // each corner in turn
      f.MS[size_t(g)] = float(t);
      f.MK[size_t(g)] = 1;
      f.ML[size_t(g)] = float(ml);
      f.pictureGroup = g;
      con::cls();
      player::combat::showMonsterPicture(f);
      EXPECT_TRUE(drawnAt(*bmp, g % 2 ? 510 : 10, g < 2 ? 10 : 150)) << pictureName(n);
    }
  }
  EXPECT_GT(monsters, 0);
  std::set<std::string> kept;
  for (const auto& e : fs::directory_iterator(files()))
    if (e.path().extension() == ".BMP") kept.insert(e.path().filename().string());
  EXPECT_EQ(kept, shown) << "a picture no monster shows";

  // A wandering fight on floor 1 with the first ready characters: set up with the
  // camp's setting of four groups, it stops at the first key it waits for.
  st->P[scenario::codes::kPSize] = 0;
  for (int c = 0; c < 4 && !st->CX[size_t(c)].empty(); ++c) {
    st->P[scenario::codes::kPSize] = float(c + 1);
    st->P[size_t(scenario::codes::kPMembers + c)] = float(c + 1);
  }
  st->P[scenario::codes::kPPosition] = 100;
  st->TT[player::kTTPictureGroups] = 4;
  st->TT[player::kTTEncounter] = 1;
  player::CCHEC3(*st);
  con::cls();
  player::combat::Fight f(*st);
  try {
    player::combat::runFight(f);
  } catch (const con::Quit&) {
  }
  int drawn = 0;
  for (int g = 0; g < 4; ++g) {
    if (f.MS[size_t(g)] < 0 || f.MK[size_t(g)] < 1) continue;
    const int t = int(f.MS[size_t(g)]);
    const int n = f.ML[size_t(g)] == 0 ? int(st->M[size_t(t)][19]) / 100 : int(st->M[size_t(t)][19]) % 100;
    ASSERT_NE(picture(n), nullptr);
    EXPECT_TRUE(drawnAt(*picture(n), g % 2 ? 510 : 10, g < 2 ? 10 : 150)) << "group " << g + 1;
    ++drawn;
  }
  EXPECT_GT(drawn, 0);
  con::testing::reset();
}

// A new descent's first view, as a party of the ready characters without a light sees
// it from floor 1's first up staircase facing north: the wire frame draws more than its
// border (a wall or a door of the two near rows), so the first sight of the dungeon is
// a place and not an empty frame.
TEST_P(Sample, TheFirstViewOfTheDungeonShowsWalls) {
  using namespace scenario::codes;
  ASSERT_TRUE(con::testing::start({"--headless", "--seed", "3"}));
  auto st = std::make_unique<player::State>();
  const fs::path work = scratchCopy();
  ASSERT_FALSE(work.empty());
  flow::InFolder in(work);
  player::setNameTables(*st);
  st->DA1 = letter();
  ASSERT_EQ(player::loadScenario(*st), player::Screen::TownMenu);
  for (int c = 0; c < int(st->S[kSMaxParty]) && !st->CX[size_t(c)].empty(); ++c) {
    st->P[kPSize] = float(c + 1);
    st->P[size_t(kPMembers + c)] = float(c + 1);
  }
  ASSERT_GT(st->P[kPSize], 0);
  st->P[kPPosition] = 100;  // floor 1, facing north
  st->TT[player::kTTRow] = 1000;
  player::dungeon::FLREAD(*st, player::dungeon::LoadFrom::Entry);
  bool found = false;
  for (int x = 0; x < 20 && !found; ++x)
    for (int y = 0; y < 20 && !found; ++y)
      if (int64_t(st->F[size_t(x)][size_t(y)][0]) % 100 == kSquareUpStairs) {
        st->P[kPSquare] = float(x * 100 + y);
        found = true;
      }
  ASSERT_TRUE(found);
  ASSERT_EQ(st->P[kPLight], 0);
  player::dungeon::redrawView(*st);
  // Inside the frame, above the party panel's rows.
  int lit = 0;
  for (int y = player::dungeon::kFrameY1 + 2; y < 270; ++y)
    for (int x = player::dungeon::kFrameX1 + 2; x < player::dungeon::kFrameX2 - 1; ++x)
      lit += con::testing::drawingPixelAt(x, y) != 0;
  EXPECT_GT(lit, 200) << "the first view is an empty frame";
  con::testing::reset();
}

INSTANTIATE_TEST_SUITE_P(Samples, Sample, ::testing::Values("1", "2", "3"),
                         [](const auto& info) { return std::string("Sample") + info.param; });

}  // namespace
