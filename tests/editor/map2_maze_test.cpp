// The maze generator: every floor of a 999 run, read back from its floor file by the
// layout's own line numbers and masking constants, walked from its up staircase, and
// compared with the floors above and below it.
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <set>
#include <string>
#include <vector>

#include "editor/map/maze.h"
#include "editor_fixture.h"
#include "map2_floor_file.h"
#include "scenario/view.h"

namespace {

namespace fs = std::filesystem;
using editor::Screen;
using editor_test::EditorTest;
using scenario::Square;

using map2::decode;
using map2::Floor;

std::string asText(const std::vector<unsigned char>& b) { return {b.begin(), b.end()}; }

int code(int64_t v) { return int(v % 100); }
int param(int64_t v) { return int(v / 100); }

// The wall between a square and its neighbour in a direction, as the floor stores it.
int64_t wallToward(const Floor& f, Square q, int d) {
  const auto w = scenario::wallBetween(q, d);
  return f.F[size_t(w.x)][size_t(w.y)][size_t(w.plane)];
}

// Squares reachable from `from` by the moves a party can make: through every wall the
// crossing rule does not call a wall.
std::set<std::pair<int, int>> reachable(const Floor& f, Square from) {
  std::set<std::pair<int, int>> seen{{from.x, from.y}};
  std::deque<Square> todo{from};
  while (!todo.empty()) {
    Square q = todo.front();
    todo.pop_front();
    for (int d = 0; d < 4; ++d) {
      if (scenario::crossingClass(code(wallToward(f, q, d)), d) == scenario::kViewWall) continue;
      Square n = scenario::stepFrom(q, d);
      if (seen.insert({n.x, n.y}).second) todo.push_back(n);
    }
  }
  return seen;
}

std::vector<Square> squaresWith(const Floor& f, int squareCode) {
  std::vector<Square> out;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      if (code(f.F[size_t(x)][size_t(y)][0]) == squareCode) out.push_back({x, y});
  return out;
}

class MazeTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    s->DA1 = "M";
    s->RD[0] = 2468;
  }
  std::string fileOf(int floor) const { return scenario::floorFileName("M", floor); }
  // A 999 run on a console whose generator starts from `seed`; where the error handler
  // sent the editor, if it did.
  std::optional<Screen> generate(int floors, const std::string& seed = "1") {
    con::testing::reset();
    EXPECT_TRUE(con::testing::start({"--headless", "--seed", seed}));
    s->S[28] = float(floors);
    return resumedBy([&] { editor::generateAllFloors(*s); });
  }
  std::vector<Floor> decodedFloors(int floors) const {
    std::vector<Floor> out;
    for (int n = 1; n <= floors; ++n) out.push_back(decode(bytes(fileOf(n))));
    return out;
  }
};

TEST_F(MazeTest, TheSameSeedWritesTheSameFloorFiles) {
  ASSERT_EQ(generate(15, "77"), std::nullopt);
  std::vector<std::vector<unsigned char>> first;
  for (int n = 1; n <= 15; ++n) first.push_back(bytes(fileOf(n)));
  ASSERT_EQ(generate(15, "77"), std::nullopt);
  for (int n = 1; n <= 15; ++n) EXPECT_EQ(bytes(fileOf(n)), first[size_t(n - 1)]) << "floor " << n;
  ASSERT_EQ(generate(15, "78"), std::nullopt);
  EXPECT_NE(decode(bytes(fileOf(1))).F, decode(first[0]).F);
}

// What every generated floor promises, over several seeds: the codes it may hold, the
// stairs and their arrival squares, a way from the up staircase to the down staircase,
// and rooms that are whole and closed.
TEST_F(MazeTest, EveryFloorJoinsItsStairsAndMeetsTheFloorsAroundIt) {
  for (const char* seed : {"1", "2", "3", "4", "5", "6"}) {
    SCOPED_TRACE(seed);
    ASSERT_EQ(generate(15, seed), std::nullopt);
    std::vector<Floor> floors = decodedFloors(15);
    // Each file passes the checks the player's floor loading makes.
    for (int n = 1; n <= 15; ++n) EXPECT_EQ(scenario::readFloorFile(*s, n), scenario::Check::Ok) << n;
    Square above{0, 0};
    for (int n = 1; n <= 15; ++n) {
      SCOPED_TRACE(n);
      const Floor& f = floors[size_t(n - 1)];
      EXPECT_EQ(f.FS, (std::array<int64_t, 4>{0, 0, 0, 0}));
      for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) {
          const auto& sq = f.F[size_t(x)][size_t(y)];
          EXPECT_TRUE(std::set<int>({0, 3, 4, 7, 8, 21}).count(code(sq[0]))) << x << "," << y;
          EXPECT_TRUE(std::set<int>({0, 1, 2, 16}).count(code(sq[1])));
          EXPECT_TRUE(std::set<int>({0, 1, 2, 16}).count(code(sq[2])));
          EXPECT_TRUE(sq[3] == 0 || sq[3] == 1);
          if (code(sq[0]) != 7 && code(sq[0]) != 8) {
            EXPECT_TRUE(param(sq[1]) == 0 && param(sq[2]) == 0);
          }
        }

      // The up staircase stands where the down staircase above leads, and names its
      // own square; floor 1 starts at (0, 0) with a first step north.
      auto up = squaresWith(f, scenario::kSquareUpStairs);
      ASSERT_EQ(up.size(), 1u);
      EXPECT_EQ(up[0], above);
      const auto& u = f.F[size_t(up[0].x)][size_t(up[0].y)];
      EXPECT_EQ(param(u[1]), up[0].x);
      EXPECT_EQ(param(u[2]), up[0].y);
      if (n == 1) {
        EXPECT_EQ(code(f.F[0][1][2]), scenario::kWallNone);
      }

      auto down = squaresWith(f, scenario::kSquareDownStairs);
      if (n == 15) {
        EXPECT_TRUE(down.empty());
        continue;
      }
      ASSERT_EQ(down.size(), 1u);
      const auto& d = f.F[size_t(down[0].x)][size_t(down[0].y)];
      EXPECT_EQ(param(d[1]), down[0].x);
      EXPECT_EQ(param(d[2]), down[0].y);
      // The first walk alone made 80 steps or more.
      const auto reach = reachable(f, up[0]);
      EXPECT_TRUE(reach.count({down[0].x, down[0].y}));
      EXPECT_GE(reach.size(), 81u);
      above = down[0];
    }

    // Rooms: the squares of room state 1 joined by open walls (code 0) form whole
    // rooms of one, four or six squares, every open wall of a room leads into the same
    // room, and each room has a door.
    std::set<size_t> roomSizes;
    for (const Floor& f : floors) {
      std::set<std::pair<int, int>> done;
      for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 20; ++y) {
          if (f.F[size_t(x)][size_t(y)][3] != 1 || done.count({x, y})) continue;
          std::vector<Square> room{{x, y}};
          done.insert({x, y});
          bool door = false;
          for (size_t i = 0; i < room.size(); ++i)
            for (int dir = 0; dir < 4; ++dir) {
              const int c = code(wallToward(f, room[i], dir));
              door = door || c == scenario::kWallDoor;
              if (c != scenario::kWallNone) continue;
              Square n = scenario::stepFrom(room[i], dir);
              EXPECT_EQ(f.F[size_t(n.x)][size_t(n.y)][3], 1) << "room open to the corridor at " << n.x << "," << n.y;
              if (done.insert({n.x, n.y}).second) room.push_back(n);
            }
          EXPECT_TRUE(room.size() == 1 || room.size() == 4 || room.size() == 6) << room.size();
          roomSizes.insert(room.size());
          EXPECT_TRUE(door);
        }
    }
    EXPECT_TRUE(roomSizes.count(4) || roomSizes.count(6));
  }
}

TEST_F(MazeTest, TheDeepestFloorHasNoDownStaircaseAndDeeperFilesAreNotTouched) {
  std::ofstream(work / fileOf(3)) << "old floor 3";
  std::ofstream(work / fileOf(4)) << "old floor 4";
  for (int n = 0; n < 15; ++n) s->TL[size_t(n)] = {1, 2};
  s->savedFloorRestrictions = s->TL;
  s->MSX = {"a", "b", "c", "d", "e"};
  ASSERT_EQ(generate(2), std::nullopt);
  // The run asks nothing and shows nothing.
  EXPECT_EQ(countLog("key"), 0u);
  EXPECT_EQ(countLog("print"), 0u);
  EXPECT_EQ(squaresWith(decode(bytes(fileOf(1))), scenario::kSquareDownStairs).size(), 1u);
  EXPECT_TRUE(squaresWith(decode(bytes(fileOf(2))), scenario::kSquareDownStairs).empty());
  EXPECT_EQ(asText(bytes(fileOf(3))), "old floor 3");
  EXPECT_EQ(asText(bytes(fileOf(4))), "old floor 4");
  // The generated floors' restrictions are 0 in TL as in their files; the rest stay.
  EXPECT_EQ(s->TL[0], (std::array<float, 2>{0, 0}));
  EXPECT_EQ(s->TL[1], (std::array<float, 2>{0, 0}));
  EXPECT_EQ(s->TL[2], (std::array<float, 2>{1, 2}));
  EXPECT_EQ(s->TT[editor::kTTFloorNumber], 2);
  for (const auto& m : s->MSX) EXPECT_TRUE(m.empty());
  // The quit path sees the change and asks for the main-data save.
  s->TT[editor::kTTScenarioOpen] = 1;
  con::testing::type(" ");
  EXPECT_EQ(go(editor::quitEditor), Screen::EditMenu);
  EXPECT_TRUE(has(19, 12, "ＭＡＩＮ ＤＡＴＡをＳＡＶＥしてください"));
}

// When the restrictions saved last were already 0, the run leaves TL as saved.
TEST_F(MazeTest, RestrictionsThatWereZeroNeedNoMainSave) {
  ASSERT_EQ(generate(15), std::nullopt);
  s->TT[editor::kTTScenarioOpen] = 1;
  EXPECT_EQ(go(editor::quitEditor), Screen::End);
}

TEST_F(MazeTest, OneFloorScenarioGetsNoDownStaircase) {
  ASSERT_EQ(generate(1), std::nullopt);
  Floor f = decode(bytes(fileOf(1)));
  EXPECT_TRUE(squaresWith(f, scenario::kSquareDownStairs).empty());
  EXPECT_EQ(squaresWith(f, scenario::kSquareUpStairs), (std::vector<Square>{{0, 0}}));
  EXPECT_FALSE(fs::exists(work / fileOf(2)));
}

TEST_F(MazeTest, AFloorThatCannotBeWrittenLeavesEveryOldFloorFile) {
  for (int n = 1; n <= 5; ++n) std::ofstream(work / fileOf(n)) << "old " << n;
  for (int n = 0; n < 15; ++n) s->TL[size_t(n)] = {1, 3};
  // Floor 3's name is taken by a folder: its save cannot replace it, so none lands.
  fs::remove(work / fileOf(3));
  fs::create_directories(work / fileOf(3) / "inside");
  EXPECT_EQ(generate(5), Screen::MapEditorFloorPrompt);
  for (int n : {1, 2, 4, 5}) EXPECT_EQ(asText(bytes(fileOf(n))), "old " + std::to_string(n)) << n;
  EXPECT_TRUE(fs::is_directory(work / fileOf(3)));
  for (int n = 0; n < 5; ++n) EXPECT_EQ(s->TL[size_t(n)], (std::array<float, 2>{1, 3})) << n;
  // No temporary file and no commit record stays behind.
  for (const auto& e : fs::directory_iterator(work)) {
    const std::string n = e.path().filename().string();
    EXPECT_FALSE(n.ends_with(".set") || n.ends_with(".tmp") || n.ends_with(".commit")) << n;
  }
  // The author is told.
  EXPECT_NE(con::rowText(11).find("ＤＩＳＫ"), std::string::npos);
  // A disk that fills up part way through the files: the same.
  fs::remove_all(work / fileOf(3));
  std::ofstream(work / fileOf(3)) << "old 3";
  con::testing::reset();
  ASSERT_TRUE(con::testing::start({"--headless", "--seed", "1"}));
  con::injectWriteFault(con::kErrDiskFull, 3);
  EXPECT_NE(resumedBy([&] { editor::generateAllFloors(*s); }), std::nullopt);
  con::clearWriteFault();
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(asText(bytes(fileOf(n))), "old " + std::to_string(n)) << n;
}

// The run's files are one save: a kill at any step of its commit leaves, once the
// scenario is opened again, every old floor file or every new one.
TEST_F(MazeTest, ARunKilledAtAnyStepOpensWithEveryOldFloorOrEveryNewOne) {
  const int files = 3;
  for (int step = 0; step <= 2 * files + 1; ++step) {
    SCOPED_TRACE(step);
    for (int n = 1; n <= files + 1; ++n) std::ofstream(work / fileOf(n), std::ios::trunc) << "old " << n;
    con::testing::reset();
    ASSERT_TRUE(con::testing::start({"--headless", "--seed", "5"}));
    s->S[28] = float(files);
    con::injectCommitStop(step);
    EXPECT_THROW(editor::generateAllFloors(*s), con::SimulatedKill);
    con::injectCommitStop(-1);
    // The next open of the scenario finishes or drops the set (this folder holds no
    // definition file, so the open itself then fails).
    EXPECT_THROW(scenario::readDefinitionFile(*s, s->mainFiles), con::FileError);
    EXPECT_FALSE(fs::exists(work / scenario::commitRecordName("M")));
    int old = 0;
    for (int n = 1; n <= files; ++n) {
      const std::string text = asText(bytes(fileOf(n)));
      if (text == "old " + std::to_string(n)) {
        ++old;
      } else {
        EXPECT_EQ(squaresWith(decode(bytes(fileOf(n))), scenario::kSquareUpStairs).size(), 1u) << n;
      }
    }
    EXPECT_EQ(old, step <= files ? files : 0);
    EXPECT_EQ(asText(bytes(fileOf(files + 1))), "old " + std::to_string(files + 1));
  }
}

// A floor below the first is carved from the square the previous call ended on; a
// call for floor 1 always starts at (0, 0), whatever was kept.
TEST_F(MazeTest, ACallCarvesFromTheSquareTheCallBeforeEndedOn) {
  s->S[28] = 15;
  editor::MazeCarry carry{{7, 13}};
  s->TT[editor::kTTFloorNumber] = 4;
  editor::MAPM(*s, carry);
  EXPECT_EQ(scenario::lowCode(s->F[7][13][0]), scenario::kSquareUpStairs);
  EXPECT_EQ(s->F[7][13][1] - scenario::lowCode(s->F[7][13][1]), 700);
  EXPECT_EQ(s->F[7][13][2] - scenario::lowCode(s->F[7][13][2]), 1300);
  const Square end = carry.nextStart;
  EXPECT_EQ(scenario::lowCode(s->F[size_t(end.x)][size_t(end.y)][0]), scenario::kSquareDownStairs);
  EXPECT_EQ(s->TT[editor::kTTFloorNumber], 4);

  s->TT[editor::kTTFloorNumber] = 1;
  editor::MAPM(*s, carry);
  EXPECT_EQ(s->F[0][0][0], scenario::kSquareUpStairs);
  EXPECT_LT(s->F[0][0][1], 100);
}

}  // namespace
