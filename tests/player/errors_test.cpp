// The screen table, the error context and what the player does when a file fails:
// the roster save reports and goes back to the town, an unreadable scenario is
// reported and the prompt comes again.
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>

#include "console/files.h"
#include "player/screens.h"
#include "scenario/datafiles.h"
#include "player_fixture.h"

using namespace player;

namespace {

using Context = State::ErrorContext;

std::string fileBytes(const char* name) {
  std::ifstream in(name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A fresh folder holding scenario "A", for the tests that read or write its files.
class FileErrorTest : public PlayerTest {
 protected:
  void SetUp() override {
    PlayerTest::SetUp();
    workInFreshFolder("errors");
    st->DA1 = "A";
    st->RD[0] = 2468;
    scenario::saveMainData(*st, 0);
  }
  void TearDown() override {
    con::clearWriteFault();
    PlayerTest::TearDown();
  }
  // The main flow's handler, as the program installs it.
  Screen resumedAt(const std::function<void()>& op) {
    con::HandlerScope handler([this](const con::FileError& e) { playerErrorHandler(*st, e.number, e.finishing); });
    try {
      op();
    } catch (const con::ResumeAt<Screen>& r) {
      return r.screen;
    }
    ADD_FAILURE() << "the handler did not resume";
    return Screen::End;
  }

};

}  // namespace

TEST(ScreenTable, EveryScreenHasOneConsistentEntry) {
  const std::set<Screen> notBuilt = {};
  for (int v = 0; v <= static_cast<int>(kLastScreen); ++v) {
    const auto s = static_cast<Screen>(v);
    EXPECT_EQ(screenEntry(s).built(), notBuilt.count(s) == 0) << v;
    EXPECT_EQ(screenAvailable(s), screenEntry(s).built()) << v;
  }
}

TEST_F(PlayerTest, TheEndScreenEndsTheDispatch) {
  EXPECT_EQ(dispatch(*st, Screen::End), Screen::End);
}

TEST_F(FileErrorTest, RosterSaveThatFailsSaysWhyAndTheTownSavesAgainLater) {
  struct Case {
    int error;
    const char* text;
  } cases[] = {
      {con::kErrDiskFull, "ＤＩＳＫにスペースがないです"},
      {con::kErrNotReady, "ＤＩＳＫがセットされてません"},
      {con::kErrWriteProtected, "ＤＩＳＫが書き込み禁止です　"},
      {con::kErrInUse, "ＤＩＳＫが書き込み禁止です　"},
      {con::kErrAccess, "ＤＩＳＫが書き込み禁止です　"},
      {con::kErrBeingSaved, "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ"},
  };
  makeCharacter(0, "Ann");
  st->ZC[0][1] = 4321;  // progress not yet saved
  for (const Case& c : cases) {
    const auto before = fileBytes("A-C.DAT");
    con::injectWriteFault(c.error, 100);
    con::testing::type("0k");
    con::testing::clearLog();
    EXPECT_EQ(townMenu(*st), Screen::TownMenu) << c.error;
    EXPECT_EQ(cells(23, 11, std::string(c.text).size()), c.text) << c.error;
    EXPECT_EQ(cells(33, 15, 11), "Hit Any Key");
    EXPECT_EQ(fileBytes("A-C.DAT"), before) << c.error;
    EXPECT_EQ(st->errorContext, Context::None);
  }
  // The disk mended, the same key saves and quits.
  con::testing::type("0");
  EXPECT_EQ(townMenu(*st), Screen::QuitPlayer);
  scenario::Tables back;
  back.DA1 = "A";
  ASSERT_EQ(scenario::loadMainData(back), scenario::Check::Ok);
  EXPECT_EQ(back.ZC[0][1], 4321);
}

TEST_F(FileErrorTest, UnreadableScenarioFilesAreReportedAndThePromptComesAgain) {
  // Files that are there but cannot be read: the error comes through the handler as
  // the readers raise it (the tests run as root, where permissions never refuse).
  // A stopped save that the load could not finish (`finishing`) damaged nothing: the
  // disk's error is told as a save's failure is.
  struct Case {
    int error;
    const char* text;
    bool finishing = false;
  } cases[] = {
      {con::kErrInUse, "ＤＡＴＡが違います"},
      {con::kErrAccess, "ＤＡＴＡが違います"},
      {con::kErrPastEnd, "ＤＡＴＡが違います"},
      {con::kErrNotReady, "ＤＩＳＫがセットされてません"},
      {con::kErrBeingSaved, "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ"},
      {con::kErrNotFound, "その名のシナリオはありません"},
      {con::kErrInUse, "ＤＩＳＫが書き込み禁止です　", true},
      {con::kErrAccess, "ＤＩＳＫが書き込み禁止です　", true},
      {con::kErrWriteProtected, "ＤＩＳＫが書き込み禁止です　", true},
      {con::kErrDiskFull, "ＤＩＳＫにスペースがないです", true},
      {con::kErrNotReady, "ＤＩＳＫがセットされてません", true},
      {con::kErrBeingSaved, "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ", true},
      {con::kErrIllegal, "ＤＩＳＫが書き込み禁止です　", true},
  };
  for (const Case& c : cases) {
    con::testing::type("k");
    const Screen next = resumedAt([&] {
      con::Scoped context(st->errorContext, Context::ScenarioLoad);
      con::guarded([&] { throw con::FileError{c.error, "A-S.DAT", c.finishing}; });
    });
    EXPECT_EQ(next, Screen::StartScenario) << c.error;
    EXPECT_EQ(cells(23, 11, std::string(c.text).size()), c.text) << c.error << " " << c.finishing;
    EXPECT_EQ(cells(33, 15, 11), "Hit Any Key");
    EXPECT_EQ(st->errorContext, Context::None) << "the scope ended with the resume";
  }
}

// Another process holds the scenario's save lock (a save of its own, stopped half-way)
// for as long as it lives.
class LockHolder {
 public:
  explicit LockHolder(const std::string& record) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      char c = 1;
      {
        con::SaveLock held(record);
        if (::write(up[1], &c, 1) != 1) _exit(1);
        if (::read(down[0], &c, 1) < 0) _exit(1);
      }
      _exit(0);
    }
    ::close(up[1]);
    ::close(down[0]);
    up_ = up[0];
    down_ = down[1];
    char c;
    held_ = ::read(up_, &c, 1) == 1;
  }
  ~LockHolder() {
    ::close(down_);
    ::close(up_);
    if (pid_ > 0) ::waitpid(pid_, nullptr, 0);
  }
  bool held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int up_ = -1, down_ = -1;
  bool held_ = false;
};

TEST_F(FileErrorTest, AScenarioAnotherProgramIsSavingIsReportedAsSuchOnLoadAndOnSave) {
  const std::string inUse = "他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ";
  con::setSaveLockWait(0.2);
  makeCharacter(0, "Ann");
  st->ZC[0][1] = 4321;  // progress not yet saved
  {
    LockHolder other(scenario::commitRecordName("A"));
    ASSERT_TRUE(other.held());
    const auto before = fileBytes("A-C.DAT");
    con::testing::type("0k");
    EXPECT_EQ(townMenu(*st), Screen::TownMenu);
    EXPECT_EQ(cells(23, 11, inUse.size()), inUse);
    EXPECT_EQ(fileBytes("A-C.DAT"), before);
    con::testing::type("k");
    EXPECT_EQ(resumedAt([&] { loadScenario(*st); }), Screen::StartScenario);
    EXPECT_EQ(cells(23, 11, inUse.size()), inUse);
  }
  con::setSaveLockWait(3);
  // Let go, the same key saves.
  con::testing::type("0");
  EXPECT_EQ(townMenu(*st), Screen::QuitPlayer);
  scenario::Tables back;
  back.DA1 = "A";
  ASSERT_EQ(scenario::loadMainData(back), scenario::Check::Ok);
  EXPECT_EQ(back.ZC[0][1], 4321);
}

// A folder under the scenario's save lock's name, as a received folder may hold one:
// the scenario opens all the same; the town's save is refused with the disk's message
// while the folder holds something (named on standard error, and left as it is), and
// goes through once it is empty, which makes it a leftover.
TEST_F(FileErrorTest, AFolderUnderTheLocksNameRefusesTheTownSaveUntilItIsEmpty) {
  const std::string lock = ".A-SAVE.lock", refused = "ＤＩＳＫが書き込み禁止です　";
  std::filesystem::create_directories(lock + "/inside");
  EXPECT_EQ(loadScenario(*st), Screen::TownMenu);
  makeCharacter(0, "Ann");
  st->ZC[0][1] = 4321;  // progress not yet saved
  const auto before = fileBytes("A-C.DAT");
  con::testing::type("0k");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(townMenu(*st), Screen::TownMenu);
  const std::string said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(cells(23, 11, refused.size()), refused);
  EXPECT_NE(said.find(lock + " is in the way"), std::string::npos) << said;
  EXPECT_EQ(fileBytes("A-C.DAT"), before);
  EXPECT_TRUE(std::filesystem::is_directory(lock + "/inside"));
  // Emptied, the same key saves and quits.
  std::filesystem::remove(lock + "/inside");
  con::testing::type("0");
  EXPECT_EQ(townMenu(*st), Screen::QuitPlayer);
  EXPECT_FALSE(std::filesystem::exists(lock));
  scenario::Tables back;
  back.DA1 = "A";
  ASSERT_EQ(scenario::loadMainData(back), scenario::Check::Ok);
  EXPECT_EQ(back.ZC[0][1], 4321);
}

TEST_F(FileErrorTest, TheLoadContextEndsWithTheLoadHoweverItEnds) {
  // A missing scenario resumes at the prompt from inside the load.
  st->DA1 = "B";
  con::testing::type("k");
  EXPECT_EQ(resumedAt([&] { loadScenario(*st); }), Screen::StartScenario);
  EXPECT_EQ(st->errorContext, Context::None);
  // Outside the load an unexpected error is the fatal error screen's, as before.
  EXPECT_EQ(resumedAt([&] { con::guarded([] { throw con::FileError{con::kErrInUse, "X"}; }); }),
            Screen::FatalError);
  EXPECT_EQ(st->errorNumber, con::kErrInUse);
  // A load that succeeds leaves no context behind either.
  st->DA1 = "A";
  EXPECT_EQ(loadScenario(*st), Screen::TownMenu);
  EXPECT_EQ(st->errorContext, Context::None);
}
