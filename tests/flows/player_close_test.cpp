// The player's close button: at once while nothing is unsaved (the scenario prompt, a
// game as loaded or as last saved); with unsaved play, a one-line question whose
// answers end without saving or go on.
#include "flows/town_flow.h"

using namespace town_flow;

namespace {

const char8_t* const kQuestion =
    u8"冒険をＳＡＶＥしていません  ＳＡＶＥしないで終了しますか ?  Hit Y - N Key";

class PlayerClose : public TownFlow {
 protected:
  void SetUp() override {
    TownFlow::SetUp();
    if (HasFatalFailure()) return;
    character(0, u8"アレン");
    character(1, u8"ボブ");
  }
  std::vector<unsigned char> rosterFile() const { return flow::readBytes(work / "7-C.DAT"); }
  // Plays scenario 7 as saved last (run writes it anew, under a new key).
  Outcome play(const std::string& keys) {
    return Outcome{flow::run(QUORLE_BIN, work, root, "7{enter}" + keys)};
  }
};

// アレン joins the party at the tavern, and the town menu is back.
const std::string kJoined = "1" "21{enter}" "0";

}  // namespace

TEST_F(PlayerClose, NothingUnsavedEndsAtOnce) {
  save();
  const std::vector<unsigned char> before = rosterFile();
  // At the scenario prompt, and half-way through typing the name.
  for (const char* keys : {"{close}x", "7{close}x"}) {
    SCOPED_TRACE(keys);
    Outcome o{flow::run(QUORLE_BIN, work, root, keys)};
    EXPECT_EQ(o.status, 0) << o.stderrText;
    EXPECT_TRUE(o.logged("close"));
  }
  // In the town as loaded, and in the tavern before anything is changed.
  for (const char* keys : {"{close}x", "1{close}x"}) {
    SCOPED_TRACE(keys);
    Outcome o = play(keys);
    EXPECT_EQ(o.status, 0) << o.stderrText;
    EXPECT_EQ(o.count(utf8(u8"冒険をＳＡＶＥしていません")), 0u);
  }
  EXPECT_EQ(rosterFile(), before);
}

TEST_F(PlayerClose, UnsavedPlayAsksAndEachAnswerDoesWhatItSays) {
  save();
  const std::vector<unsigned char> before = rosterFile();
  // Y: ends without writing anything.
  Outcome o = play(kJoined + "{snap}{close}{snap}y");
  EXPECT_EQ(o.status, 0) << o.stderrText;
  ASSERT_EQ(o.snaps.size(), 2u);
  EXPECT_TRUE(o.snaps[1].has(3, 23, kQuestion)) << o.snaps[1].all();
  EXPECT_EQ(o.snaps[1].colourSet(0, 23, 80), std::set<char>{'7'});
  EXPECT_EQ(rosterFile(), before);

  // N (and the other keys of a No: '-' and Esc): the town as it was, and play goes on;
  // the town's 0 then saves the party and ends.
  for (const char* no : {"n", "-", "{esc}"}) {
    SCOPED_TRACE(no);
    save();
    o = play(kJoined + "{snap}{close}x" + no + "{snap}0");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    ASSERT_EQ(o.snaps.size(), 2u);
    EXPECT_EQ(o.snaps[1].rows, o.snaps[0].rows);
    EXPECT_EQ(o.snaps[1].colours, o.snaps[0].colours);
    EXPECT_EQ(reload()->P[0], 1);
  }
}

// A double click on the close button comes as two close requests: the second, while
// the question shows, is no answer, and only Y or N decide.
TEST_F(PlayerClose, ADoubleClickIsNoAnswer) {
  save();
  const std::vector<unsigned char> before = rosterFile();
  // The question stands as it was; Y then ends without saving.
  Outcome o = play(kJoined + "{close}{snap}{close}{snap}y");
  EXPECT_EQ(o.status, 0) << o.stderrText;
  EXPECT_EQ(std::count(o.log.begin(), o.log.end(), "close"), 2);
  ASSERT_EQ(o.snaps.size(), 2u);
  EXPECT_TRUE(o.snaps[1].has(3, 23, kQuestion)) << o.snaps[1].all();
  EXPECT_EQ(o.snaps[1].rows, o.snaps[0].rows);
  EXPECT_EQ(o.snaps[1].colours, o.snaps[0].colours);
  EXPECT_EQ(rosterFile(), before);

  // N and Esc go on: the town as it was, and its 0 saves the party.
  for (const char* no : {"n", "{esc}"}) {
    SCOPED_TRACE(no);
    save();
    o = play(kJoined + "{snap}{close}{close}" + no + "{snap}0");
    EXPECT_EQ(o.status, 0) << o.stderrText;
    ASSERT_EQ(o.snaps.size(), 2u);
    EXPECT_EQ(o.snaps[1].rows, o.snaps[0].rows);
    EXPECT_EQ(o.snaps[1].colours, o.snaps[0].colours);
    EXPECT_EQ(reload()->P[0], 1);
  }
}

// A roster write during play (the descent into the dungeon writes it) leaves nothing
// unsaved: the camp that follows ends at once.
TEST_F(PlayerClose, AfterARosterWriteNothingIsUnsaved) {
  save();
  {
    scenario::Tables floor = *t;
    for (auto& col : floor.F)
      for (auto& sq : col) sq.fill(0);
    for (auto& m : floor.MSX) m = std::string(28, ' ');
    floor.F[2][15][0] = 7;  // floor 1's up staircase, where the descent starts
    flow::InFolder in(work);
    scenario::writeFloorFile(floor, 1);
  }
  // In the camp, and at the staircase question right after leaving it (the arrival
  // on the square the descent saved the party on changes nothing).
  for (const char* keys : {"7{close}x", "7" "0{close}x"}) {
    SCOPED_TRACE(keys);
    save();
    Outcome o = play(kJoined + keys);
    EXPECT_EQ(o.status, 0) << o.stderrText;
    EXPECT_TRUE(o.logged("close"));
    EXPECT_EQ(o.count(utf8(u8"冒険をＳＡＶＥしていません")), 0u);
    EXPECT_EQ(reload()->P[0], 1);
    if (keys[1] == '0') {
      EXPECT_EQ(o.count(utf8(u8"登り階段があります")), 1u);
    }
  }
}
