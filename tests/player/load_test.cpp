// The load-time corrections and derived values: a scenario written through scenario/
// in a fresh folder, read back by the player's own load.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>
#include <vector>

#include "console/files.h"
#include "player/close.h"
#include "player/routines.h"
#include "player/screens.h"
#include "scenario/datafiles.h"
#include "player_fixture.h"

using namespace player;

namespace {

class LoadTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    workInFreshFolder("load");
    st->DA1 = "L";
    st->RD[0] = 4321;
  }
  void TearDown() override {
    PlayerTest::TearDown();
  }
  // Saves the fixture's tables as scenario "L" and loads them into `loaded`.
  Screen saveAndLoad() {
    scenario::saveMainData(*st, 0);
    loaded = std::make_unique<State>();
    loaded->DA1 = "L";
    return loadScenario(*loaded);
  }
  // Race r uses these base values for abilities 0 to 7.
  void race(int r, std::array<int, 8> base) {
    st->G[r][0] = 1;
    for (int k = 0; k < 8; ++k) st->G[r][k + 1] = static_cast<float>(base[k]);
  }

  std::unique_ptr<State> loaded;
};

}  // namespace

TEST_F(LoadTest, HitPointsAndAbilityPairsAreCappedKeepingTheOtherDigits) {
  makeCharacter(0, "A", 15, 12);
  makeCharacter(1, "B");
  st->S[2] = 1;                   // races not in use: the cap is still S(14) itself
  st->S[14] = 20;
  st->C[1][10] = 12519;           // once-only flag 1, 体力 25, 健康 19
  st->C[1][13] = 1925;
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->C[0][kCHp], 12);
  EXPECT_EQ(loaded->C[1][10], 12019);
  EXPECT_EQ(loaded->C[1][13], 1920);

  // Relative caps: race 3's base value plus S(14) - 50, each ability its own.
  st->S[2] = 0;
  st->S[14] = 60;
  race(3, {12, 15, 10, 10, 10, 10, 10, 10});
  st->C[1][1] = 3200;
  st->C[1][10] = 12525;
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->C[1][10], 12225);

  // A stored 99 caps at the race value + 49 and becomes 65 afterwards.
  st->S[14] = 99;
  st->C[1][10] = 16464;
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->C[1][10], 16164);
  EXPECT_EQ(loaded->S[14], 65);
}

TEST_F(LoadTest, MessagePauseSpellCostsAndTheNormalAbilityMaximum) {
  struct Pause { float stored; float taken; };
  for (Pause p : {Pause{10001, 777}, Pause{-5, 777}, Pause{777, 777}, Pause{0, 0}, Pause{10000, 10000}}) {
    st->B[0] = p.stored;
    ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
    EXPECT_EQ(loaded->TT[kTTPause], p.taken) << p.stored;
    EXPECT_EQ(loaded->B[0], p.stored);
  }

  st->W[1][1] = 3;
  st->W[2][1] = 0;
  st->W[3][1] = 1005;
  st->S[13] = 99;
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->W[1][1], 3003);
  EXPECT_EQ(loaded->W[2][1], 0);
  EXPECT_EQ(loaded->W[3][1], 1005);
  EXPECT_EQ(loaded->S[13], 60);

  struct Maximum { int races; int limit; std::array<int, 8> base; int expected; };
  const Maximum cases[] = {
      {0, 55, {18, 15, 10, 10, 10, 10, 10, 10}, 20},  // second-highest 15 + 5
      {0, 55, {10, 10, 10, 10, 10, 10, 10, 10}, 5},   // no second value
      {0, 45, {10, 10, 10, 10, 10, 10, 10, 10}, 1},   // 0 - 5, but never below 1
      {1, 60, {18, 15, 10, 10, 10, 10, 10, 10}, 60},  // races not in use
      {0, 30, {18, 15, 10, 10, 10, 10, 10, 10}, 30},  // absolute form
  };
  for (const Maximum& m : cases) {
    st->S[2] = static_cast<float>(m.races);
    st->S[13] = static_cast<float>(m.limit);
    race(5, m.base);
    ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
    EXPECT_EQ(loaded->TT[kTTAbilityMax], m.expected) << m.limit << " " << m.base[0];
  }
}

TEST_F(LoadTest, MapKeyOnlyWhenTheMapSwitchIsOnOrRowsTwoOnAreAllFallen) {
  // An empty roster: off unless BO(0) > 0.
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->mapKey, 0);
  st->BO[0] = 1;
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->mapKey, 1);
  // Rows 1 to 19 dead, spirits or lost, row 0 as it likes.
  st->BO[0] = 0;
  makeCharacter(0, "A");
  for (int c = 1; c < scenario::kRoster; ++c) {
    makeCharacter(c, "X");
    st->C[c][kCStatus] = static_cast<float>(c % 3 == 0 ? kStatusDead : c % 3 == 1 ? kStatusSpirit : kStatusLost);
  }
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->mapKey, 1);
  st->C[19][kCStatus] = 11001;  // stoned counts as living
  ASSERT_EQ(saveAndLoad(), Screen::TownMenu);
  EXPECT_EQ(loaded->mapKey, 0);
}

// The load and the town's save each look through the folder once, whatever else it
// holds: the exact names directly, the leftovers of killed saves from one listing.
TEST_F(LoadTest, TheLoadAndTheTownSaveListTheFolderOnceEach) {
  scenario::saveMainData(*st, 0);
  for (int i = 0; i < 40; ++i) std::ofstream(std::to_string(i) + "M.BMP") << "picture";
  loaded = std::make_unique<State>();
  loaded->DA1 = "L";
  unsigned long before = con::folderListingCount();
  ASSERT_EQ(loadScenario(*loaded), Screen::TownMenu);
  EXPECT_EQ(con::folderListingCount() - before, 1u);
  before = con::folderListingCount();
  EXPECT_TRUE(CHWRT(*loaded));
  EXPECT_EQ(con::folderListingCount() - before, 1u);
}

// The load builds no roster file and no image of the roster, the town's save one file,
// the file it writes, and no image: what the player keeps to compare with later comes
// from those bytes and from the tables as they stood, made into images only when a
// comparison needs them, and still tells the game in memory from the file.
TEST_F(LoadTest, TheLoadBuildsNoRosterFileNorImageTheTownSaveOneFile) {
  scenario::saveMainData(*st, 0);
  loaded = std::make_unique<State>();
  loaded->DA1 = "L";
  using Built = std::pair<unsigned long, unsigned long>;  // files, images
  auto count = [] { return Built{scenario::rosterFilesBuilt(), scenario::rosterImagesBuilt()}; };
  Built before = count();
  ASSERT_EQ(loadScenario(*loaded), Screen::TownMenu);
  rememberSavedGame(*loaded);
  EXPECT_EQ(count(), before);
  EXPECT_FALSE(gameUnsaved(*loaded));
  loaded->TT[kTTPause] = loaded->TT[kTTPause] + 1;  // saved as B(0)
  EXPECT_TRUE(gameUnsaved(*loaded));
  before = count();
  EXPECT_TRUE(CHWRT(*loaded));
  EXPECT_EQ(count(), (Built{before.first + 1, before.second}));
  EXPECT_FALSE(gameUnsaved(*loaded));
  std::ifstream in("L-C.DAT", std::ios::binary);
  const std::vector<unsigned char> file{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  EXPECT_EQ(loaded->rosterSeen, scenario::contentHash(file));
}
