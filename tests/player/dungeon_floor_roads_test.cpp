// Every road to another floor after the party has left the town, onto a floor whose
// file belongs to another scenario: the program ends after offering the save, and the
// save holds the party on the square it left.
#include <functional>

#include "dungeon_squares_fixture.h"
#include "player/combat/chest.h"
#include "player/combat/tables.h"
#include "player/spells/spells.h"

using namespace player;
using namespace player::dungeon;
using namespace scenario::codes;

namespace {

constexpr int kTeleport = 54;  // a spell of the teleport kind

class FloorRoadsTest : public SquaresTest {
 protected:
  void SetUp() override {
    SquaresTest::SetUp();
    st->floorReader = [](State& s) { FLREAD(s); };
    auto& w = st->W[kTeleport];
    w[0] = 1001;
    w[1] = 1001;
    w[2] = 14;
    st->WX[kTeleport] = "ジュモン";
    for (auto& g : monsters.MS) g = -1;
  }
  void TearDown() override {
    st->fight = nullptr;
    SquaresTest::TearDown();
  }
  // Floor `floor` written as a floor of another scenario.
  void foreign(int floor) { writeFloor(newFloor(), floor, 1357); }
  // The screen a routine that loads a floor left for.
  static std::optional<Screen> ending(const std::function<void()>& run) {
    try {
      run();
    } catch (const con::ResumeAt<Screen>& r) {
      return r.screen;
    }
    return std::nullopt;
  }
  void cast(bool inFight) {
    st->fight = inFight ? &monsters : nullptr;
    st->TT[kTTCastMode] = static_cast<float>(inFight ? 100 + kTeleport : kTeleport);
    st->TT[kTTCaster] = 0;
    SPL(*st);
  }
  std::unique_ptr<scenario::Tables> roster() const {
    auto t = std::make_unique<scenario::Tables>();
    t->DA1 = "A";
    EXPECT_EQ(scenario::loadMainData(*t), scenario::Check::Ok);
    return t;
  }
  combat::CombatTables monsters;
};

TEST_F(FloorRoadsTest, EveryRoadOntoAForeignFloorOffersTheSaveOnTheSquareItLeft) {
  struct Road {
    const char* name;
    std::function<std::optional<Screen>()> go;
    float position, square;  // P(9), P(10) of the square left
  };
  const std::vector<Road> roads = {
      {"stairs down", [&] {
         square(5, 6, kSquareDownStairs, 0, 3, 4);
         foreign(2);
         return stepOnto(5, 6, "YY");
       }, 100 + kNorth, 506},
      {"stairs up", [&] {
         square(5, 6, kSquareUpStairs, 0, 3, 4);
         foreign(1);
         return stepOnto(5, 6, "YY", 2);
       }, 200 + kNorth, 506},
      {"elevator", [&] {
         square(5, 6, kSquareElevator, 1, 3);
         foreign(3);
         return stepOnto(5, 6, "3\rY");
       }, 100 + kNorth, 506},
      {"warp", [&] {
         square(5, 6, kSquareWarp, 2, 7, 8);
         foreign(2);
         return stepOnto(5, 6, "Y");
       }, 100 + kNorth, 506},
      {"chute", [&] {
         square(5, 6, kSquareChute, 3, 7, 8);
         foreign(3);
         return stepOnto(5, 6, "Y");
       }, 100 + kNorth, 506},
      {"teleporter trap", [&] {
         // Floor 2 bans teleports in: the trap takes the party up to floor 1.
         st->TL[1][kTLNoTeleportIn] = 1;
         place(2, 9, 10, kWest);
         st->P[kPPrevPosition] = 200;
         st->P[kPPrevSquare] = 911;
         foreign(1);
         con::testing::typeLater("Y", 10);
         return ending([&] {
           TrapStrike s;
           s.trap = 9;
           s.victim = 1;
           s.floor = 2;
           runTrapEffect(*st, s);
         });
       }, 200 + kWest, 910},
      {"teleport spell to a chosen floor", [&] {
         place(1, 9, 10, kSouth);
         foreign(2);
         con::testing::type("-1\r0\r1\r");
         con::testing::typeLater("Y", 10);
         return ending([&] { cast(false); });
       }, 100 + kSouth, 910},
      {"teleport spell in a fight", [&] {
         st->TL[2][kTLNoTeleportIn] = 1;
         place(3, 9, 10, kEast);
         foreign(2);
         con::testing::typeLater("Y", 10);
         return ending([&] { cast(true); });
       }, 300 + kEast, 910},
  };
  for (const Road& r : roads) {
    SCOPED_TRACE(r.name);
    f = newFloor();
    for (auto& t : st->TL) t.fill(0);
    con::testing::clearLog();
    EXPECT_EQ(r.go(), Screen::End);
    EXPECT_TRUE(logHas(con::sjis::toUtf8("print 31 11 6 ＤＡＴＡが違います")));
    EXPECT_TRUE(logHas(con::sjis::toUtf8("print 15 16 6 ここまでのキャラクターデータをＳＡＶＥしますか ?")));
    const auto saved = roster();
    EXPECT_EQ(saved->P[kPPosition], r.position);
    EXPECT_EQ(saved->P[kPSquare], r.square);
  }
}

}  // namespace
