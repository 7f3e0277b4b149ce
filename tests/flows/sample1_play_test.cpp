// Sample scenario 1 played as a first-time player would play it, from the kept files:
// the title, the town, a party of the six ready characters formed in the tavern and
// their equipment put on, a new descent onto floor 1's up staircase (not climbed), a
// walk in the entrance hall until the first fight, the fight fought to its end, the
// walk back to the staircase, the climb to the town, and the save on leaving the game.
//
// The monsters and the encounter rate belong to the scenario and may be tuned, so the
// run is not a fixed key script: the program is started again with the keys typed so
// far plus one more, and each key is chosen from the screen the program stopped on
// (the run is reproducible: the seed is fixed, so every replay reaches the same
// screen). The checks are what a player sees: the town again, the roster as saved,
// the party's members in town with what the fight gave them, and the kept sample
// untouched.
#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <ranges>
#include <sstream>
#include <map>
#include <regex>

#include "editor_rules_decode.h"
#include "floor_layout.h"
#include "player_flow.h"
#include "sample1_playthrough.h"
#include "scenario/codes.h"

#ifndef OSK_SAMPLES_DIR
#error "OSK_SAMPLES_DIR names the source tree's samples folder"
#endif

using namespace player_flow;

namespace {

const fs::path kKept = fs::path(OSK_SAMPLES_DIR) / "1" / "files";

// Every kept file of sample 1, by name, with its bytes.
std::map<std::string, std::vector<unsigned char>> keptFiles() {
  std::map<std::string, std::vector<unsigned char>> out;
  for (const auto& e : fs::directory_iterator(kKept)) out[e.path().filename().string()] = flow::readBytes(e.path());
  return out;
}

// The walk in the entrance hall, from the up staircase (1, 0) facing south, round the
// squares (1, 2) and (2, 2) where wandering monsters may meet the party, and back: about,
// north over the welcome (1, 1) to (1, 2), right, east to (2, 2), about, west to (1, 2),
// left, south over the welcome onto the staircase again. A new descent arrives on the
// staircase facing north, so the walk starts at its second key.
const std::string kRound = "2" "88" "68" "28" "488";

// The sum of the amounts a line like "それぞれ  5  の経験値を得た" reports in the log.
long reported(const Played& p, const std::string& what) {
  const std::regex amount(flow::utf8(u8"それぞれ +([0-9]+) +の") + what);
  long sum = 0;
  for (const std::string& line : p.log) {
    std::smatch m;
    if (std::regex_search(line, m, amount)) sum += std::stol(m[1]);
  }
  return sum;
}

class SampleOnePlay : public PlayerFlow {
 protected:
  // The keys played from the start on fresh copies of the kept files: the program
  // writes the roster as it goes (the descent itself saves), so every replay must
  // begin where the first one began.
  Played replay(const std::string& keys) {
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    for (const auto& e : fs::directory_iterator(kKept)) fs::copy_file(e.path(), work / e.path().filename());
    return run(keys, kSeed);
  }
  static constexpr unsigned kSeed = 11;
};

TEST_F(SampleOnePlay, AFirstPartyGoesDownFightsComesBackAndIsSaved) {
  const auto kept = keptFiles();
  size_t scenarioFiles = 0;
  for (const auto& [name, bytes] : kept) scenarioFiles += name.ends_with(".DAT");
  ASSERT_EQ(scenarioFiles, 17u) << kKept;
  const rules_decode::Roster before(kKept / "1-C.DAT");

  // The scenario typed at the title; the tavern (1) takes the first waiting character
  // six times over (the list closes up after each). The editor gives the ready
  // characters their items carried, so each one's sheet is looked at next and its
  // equipment put on, as a player would before the first descent.
  std::string keys = "1{enter}" "1";
  for (int i = 0; i < 6; ++i) keys += "21{enter}";

  int looked = 0;           // the party member whose sheet is open (1-6)
  bool equipped = false;    // that member's equipment put on
  bool descended = false;   // the town's dungeon key (7) typed
  size_t step = 1;          // into kRound
  bool fought = false, climbed = false;
  Screen town;
  Played p;
  for (int turn = 0; turn < 800; ++turn) {
    p = replay(keys);
    ASSERT_NE(p.status, 0) << "the program ended before the party was back in town\n" << p.screen.dump() << keys;
    ASSERT_EQ(p.status, 3) << p.stderrText << p.screen.dump();
    const Screen& s = p.screen;
    ASSERT_FALSE(s.anywhere(u8"全員倒れてしまった")) << "the party was lost at keys " << keys;
    fought = p.logged("note encounter");
    std::string next;
    if (s.anywhere(u8"どこへ行きますか")) {
      if (climbed) {
        town = s;
        break;
      }
      // A new descent stops in the camp first.
      ASSERT_FALSE(descended) << s.dump();
      descended = true;
      next = "7";
    } else if (s.anywhere(u8"パーティーは休息しています")) {
      next = "0";  // on: the party stands on floor 1's up staircase
    } else if (s.anywhere(u8"パーティーに加える")) {
      // The tavern's menu: look at the members, then go out.
      next = looked < 6 ? "1" : "0";
    } else if (s.anywhere(u8"誰を見ますか")) {
      next = looked < 6 ? std::to_string(++looked) : "0";
      equipped = false;
    } else if (s.anywhere(u8"はどれを使用しますか")) {
      next = "1";  // of each kind, the first item that fits
    } else if (s.anywhere(u8"アイテムの装備 (E)")) {
      next = equipped ? "0" : "E";
      equipped = true;
    } else if (s.anywhere(u8"交渉を求めています")) {
      next = "1";  // fight
    } else if (s.anywhere(u8"宝箱をどうしますか")) {
      next = "0";  // leave the chest where it stands
    } else if (s.anywhere(u8"どのモンスターグループを")) {
      next = "1";
    } else if (s.anywhere(u8"よろしいですか")) {
      next = "Y";
    } else if (s.anywhere(u8"は どうしますか ?")) {
      // Those who can strike fight, the others guard.
      next = s.colour(27, 8) == 6 ? "F" : "G";
    } else if (s.anywhere(u8"登りますか")) {
      climbed = fought;
      next = fought ? "Y" : "N";
    } else if (s.anywhere(u8"Hit Any Key")) {
      next = " ";
    } else {
      // Walking: the next key of the round, the fight or not.
      next = kRound.substr(step, 1);
      step = (step + 1) % kRound.size();
    }
    keys += next;
  }
  ASSERT_TRUE(town.valid()) << "the party never came back to town\n" << p.screen.dump();
  EXPECT_EQ(p.count("note encounter"), 1u);

  // Leaving the game from the town saves the roster.
  const Played left = replay(keys + "0");
  ASSERT_EQ(left.status, 0) << left.stderrText << left.screen.dump();
  EXPECT_EQ(left.stderrText, "");

  const long experience = reported(p, flow::utf8(u8"経験値を得た"));
  const long gold = reported(p, flow::utf8(u8"金を手にいれた"));
  const rules_decode::Roster after(work / "1-C.DAT");
  // The party of six, in the order formed, in town.
  ASSERT_EQ(after.P(0), 6);
  EXPECT_EQ(after.P(9), 0);
  for (int i = 1; i <= 6; ++i) {
    const int c = i - 1;
    SCOPED_TRACE(con::sjis::toUtf8(after.CX(c)));
    EXPECT_EQ(after.P(i), i);
    EXPECT_EQ(after.CX(c), before.CX(c));
    // Alive (no death, spirit or loss), on no floor, at level 1.
    EXPECT_GE(after.C(c, 0), 1);
    EXPECT_LT(after.C(c, 0), 20000);
    EXPECT_EQ(after.C(c, 2), 1);
    EXPECT_EQ(after.C(c, 3), 0);
    // The items the character was given, still carried in the same slots, and put on
    // (the state digit 1: equipped), as far as the class may use them: each one wears
    // at least one.
    int worn = 0;
    for (int j = 14; j < 22; ++j) {
      const double code = after.C(c, j);
      EXPECT_EQ(int64_t(code) % 1000, int64_t(before.C(c, j)) % 1000) << j;
      worn += (int64_t(code) / 1000) % 10 == 1;
    }
    EXPECT_GE(worn, 1);
    // What the fight gave (nothing after an escape), and nothing else.
    EXPECT_EQ(after.ZC(c, 0), before.ZC(c, 0) + experience);
    EXPECT_EQ(after.ZC(c, 1), before.ZC(c, 1) + gold);
  }
  // Rows 7-20 are still empty.
  for (int c = 6; c < 20; ++c) EXPECT_EQ(after.C(c, 0), 0) << c;

  // The sample in the source tree is as it was.
  EXPECT_EQ(keptFiles(), kept);
}

// The kept floors as their files read, independently of the program's reader: the
// stairs join town, floor 1, floor 2 and floor 3 both ways (floor 3's way up behind
// floor 2's gatekeeper), and the squares the
// adventure needs hold what the scenario's monsters and items expect.
TEST(SampleOneFloors, TheStairsJoinUpAndTheSquaresHoldTheirPrizes) {
  using namespace scenario::codes;
  floor_layout::FloorFile floors[4];
  for (int f = 1; f <= 3; ++f) {
    floors[f] = floor_layout::decodeFloorFile(flow::readBytes(kKept / ("1-" + std::to_string(f) + "F.DAT")));
    EXPECT_EQ(floors[f].floor, f);
    EXPECT_EQ(floors[f].identity, floors[1].identity);
  }
  auto code = [&](int f, int x, int y) { return int64_t(floors[f].F[x][y][0]) % 100; };
  auto param = [&](int f, int x, int y, int plane) { return int64_t(floors[f].F[x][y][plane]) / 100; };
  // Every square of a code on a floor, x before y (the order the new descent searches).
  auto squares = [&](int f, int c) {
    std::vector<std::pair<int, int>> out;
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y)
        if (code(f, x, y) == c) out.push_back({x, y});
    return out;
  };
  // Floor 1's first up staircase is where a new descent arrives, and it leads to town.
  ASSERT_FALSE(squares(1, kSquareUpStairs).empty());
  EXPECT_TRUE(squares(3, kSquareDownStairs).empty());
  for (int f = 1; f <= 3; ++f) {
    SCOPED_TRACE(f);
    for (auto [x, y] : squares(f, kSquareDownStairs)) {
      ASSERT_LT(f, 3);
      // Planes 1 and 2 carry the east and north of the square arrived on below.
      const int ex = int(param(f, x, y, 1)), ny = int(param(f, x, y, 2));
      EXPECT_EQ(code(f + 1, ex, ny), kSquareUpStairs) << x << "," << y;
    }
    if (f == 1) continue;
    EXPECT_FALSE(squares(f, kSquareUpStairs).empty());
    for (auto [x, y] : squares(f, kSquareUpStairs)) {
      const int ex = int(param(f, x, y, 1)), ny = int(param(f, x, y, 2));
      // Floor 3's way up comes out on floor 2 on the town side of the gatekeeper (the
      // riddle lets a party pass only towards the stairs down): on a plain square west
      // of the riddle.
      if (f == 3) {
        EXPECT_EQ(code(2, ex, ny), kSquareFloor) << x << "," << y;
        const auto riddle = squares(2, kSquareRiddle);
        ASSERT_EQ(riddle.size(), 1u);
        EXPECT_LT(ex, riddle[0].first);
      } else {
        EXPECT_EQ(code(f - 1, ex, ny), kSquareDownStairs) << x << "," << y;
      }
    }
  }
  EXPECT_EQ(squares(1, kSquareDownStairs).size(), 1u);
  EXPECT_EQ(squares(2, kSquareDownStairs).size(), 1u);

  // One square of each kind where the plan puts it, with its item or monster.
  auto only = [&](int f, int c) {
    const auto all = squares(f, c);
    EXPECT_EQ(all.size(), 1u) << "floor " << f << ", code " << c;
    return all.empty() ? std::pair<int, int>{-1, -1} : all[0];
  };
  auto [sx, sy] = only(1, kSquareSearch);
  if (sx >= 0) {
    EXPECT_EQ(int64_t(floors[1].F[sx][sy][0]) / 100, 7);  // item 7, found for free
  }
  only(1, kSquarePit);
  only(1, kSquareFountain);
  auto [hx, hy] = only(2, kSquareShop);
  if (hx >= 0) {
    EXPECT_EQ(int64_t(floors[2].F[hx][hy][0]) / 100, 6);  // item 6 sold
  }
  auto [mx, my] = only(2, kSquareOnceMonster);
  if (mx >= 0) {
    EXPECT_EQ(int64_t(floors[2].F[mx][my][0]) / 100, 8 - 1);  // monster 8, stored minus 1
    EXPECT_EQ(param(2, mx, my, 1), 8);                       // its prize: item 8
    EXPECT_EQ(param(2, mx, my, 2), 0);
  }
  auto [gx, gy] = only(3, kSquareOnceMonster);
  if (gx >= 0) {
    EXPECT_EQ(int64_t(floors[3].F[gx][gy][0]) / 100, 12 - 1);  // the guardian, monster 12
    EXPECT_EQ(param(3, gx, gy, 1), 13);                        // its prize: the goal item
    EXPECT_EQ(param(3, gx, gy, 2), 0);
  }

  // The riddle's answer is what floor 2's password message tells.
  auto [rx, ry] = only(2, kSquareRiddle);
  if (rx >= 0) {
    const int answer = int(int64_t(floors[2].F[rx][ry][1]) / 100 % 10);
    ASSERT_GE(answer, 1);
    std::string word = floors[2].messages[answer - 1];
    word.erase(word.find_last_not_of(' ') + 1);
    ASSERT_FALSE(word.empty());
    int told = 0;
    for (int m = 0; m < 5; ++m)
      told += m != answer - 1 && floors[2].messages[m].find(word) != std::string::npos;
    EXPECT_EQ(told, 1) << con::sjis::toUtf8(word);
  }
  // Floor 1 greets the player in the message of its first message square.
  EXPECT_EQ(floors[1].messages[0].substr(0, 26), sjis(u8"ようこそ、はじまりの迷宮へ"));
}

}  // namespace

class SampleOnePlayThrough : public flow::FreshFolder {
 protected:
  SampleOnePlayThrough() : FreshFolder("sample1-through") {}
};

// The whole adventure, played plainly to its end by the six ready characters (see
// sample1_playthrough.h for what the player does), with five seeds: what the
// README promises a first party. Nearly every party finishes (a wipe at the guardian or
// on the way home can happen, and then the game is lost as it would be for anyone);
// the ones that finish need about 40 to 60 fights, a fight comes every dozen or two steps,
// the guardian falls to a party of level 5, and nobody ends much above it. The camp's
// setting shows every group's picture, and no fight misses one.
// SAMPLE1_SEEDS="1 2 3 ..." plays other seeds and prints their figures; SAMPLE1_WAY
// changes how the party meets the guardian (words of sample1_play::Way: "level=6"
// seeks it at level 6, "rest=camp" heals with the priests' spells in the camp instead
// of the inn's big room, "heal=0" keeps the priests from healing in fights,
// "mage=strongest" has the mage cast 炎の嵐), and the summary counts the guardian's wins.
TEST_F(SampleOnePlayThrough, SixReadyCharactersFinishItAtLowLevelsInAFewDozenFights) {
  std::vector<unsigned> seeds = {1, 2, 3, 4, 5};
  if (const char* e = std::getenv("SAMPLE1_SEEDS")) {
    seeds.clear();
    for (std::istringstream in(e); unsigned s : std::views::istream<unsigned>(in)) seeds.push_back(s);
  }
  sample1_play::Way way;
  if (const char* e = std::getenv("SAMPLE1_WAY")) {
    for (std::istringstream in(e); const std::string& w : std::views::istream<std::string>(in)) {
      if (w.starts_with("level=")) way.guardianLevel = std::stoi(w.substr(6));
      else if (w == "rest=camp") way.rest = sample1_play::Way::Rest::Camp;
      else if (w == "heal=0") way.priestsHeal = false;
      else if (w == "mage=strongest") way.mageStrongest = true;
      else FAIL() << "SAMPLE1_WAY: unknown word " << w;
    }
  }
  std::vector<int> fights;
  int metGuardian = 0, lostToGuardian = 0;
  for (unsigned seed : seeds) {
    SCOPED_TRACE(testing::Message() << "seed " << seed);
    const sample1_play::Figures f = sample1_play::play(work, seed, 60000, way);
    metGuardian += f.guardianFought;
    lostToGuardian += f.guardianLost;
    if (f.guardianFought)
      std::cout << "seed " << seed << ": the guardian " << (f.guardianLost ? "wiped out" : "fell to")
                << " a party of level " << f.levelAtGuardian << " with " << f.hpAtGuardian << " of "
                << f.maxHpAtGuardian << " HP\n";
    std::cout << "seed " << seed << ": " << (f.finished ? "finished" : "not finished") << " after " << f.fights
              << " fights (floor 1 " << f.fightsOnFloor[1] << ", 2 " << f.fightsOnFloor[2] << ", 3 "
              << f.fightsOnFloor[3] << "; the whole party at level 2, 3, 4, 5 after " << f.fightsToLevel[2] << ", "
              << f.fightsToLevel[3] << ", " << f.fightsToLevel[4] << ", " << f.fightsToLevel[5]
              << "), guardian beaten at level " << f.guardianLevel << " after " << f.fightsBeforeGuardian
              << " fights, " << f.returns << " returns to town, " << f.steps << " moves (the first fight after "
              << f.stepsToFirstFight << "), levels " << f.lowestLevel << "-" << f.highestLevel << " at the end\n";
    if (!f.finished) {
      std::cout << f.stuck << "\n";
      continue;
    }
    fights.push_back(f.fights);
    EXPECT_TRUE(f.picturesOn);
    EXPECT_EQ(f.missingPictures, 0);
    EXPECT_GE(f.fights, 30);
    EXPECT_LE(f.fights, 90);
    EXPECT_LE(f.guardianLevel, way.guardianLevel);
    EXPECT_LE(f.highestLevel, way.guardianLevel + 1);
    EXPECT_LT(f.steps, 30 * f.fights) << "fights come too seldom";
  }
  std::cout << "the guardian met in " << metGuardian << " games: beaten in " << metGuardian - lostToGuardian
            << ", the party wiped out in " << lostToGuardian << "\n";
  ASSERT_GE(fights.size() * 5, seeds.size() * 4) << "fewer than four parties in five finish";
  std::sort(fights.begin(), fights.end());
  const int median = fights[fights.size() / 2];
  EXPECT_GE(median, 40);
  EXPECT_LE(median, 60);
}

