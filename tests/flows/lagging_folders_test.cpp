// Both programs on folders whose listing does not tell what is there: a share that lists
// a folder as it was seconds ago (files copied in since are found by a look at their
// names and missing from every listing), and a folder that cannot be listed at all. A
// listing that lags never makes one scenario's files another's, a stopped save is
// known by its record however the listing shows it, and what needs no listing goes on
// by the exact names.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "carried_scenario.h"
#include "console/file_faults.h"
#include "console/files.h"
#include "player_flow.h"
#include "scenario/datafiles.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

constexpr const char8_t* kRefusals[] = {u8"ＤＡＴＡが違います", u8"ＤＩＳＫがセットされてません",
                                         u8"ＤＩＳＫが書き込み禁止です", u8"ＤＩＳＫにスペースがないです",
                                         u8"その名のシナリオはありません"};
constexpr const char8_t* kBeingSaved = u8"他のプログラムがＳＡＶＥ中です";
constexpr const char8_t* kWriteOver = u8"他のプログラムがＳＡＶＥしました　上書きしますか ?";

using two_programs::atTheMenu;
using two_programs::said;
bool refused(const two_programs::Stopped& r) { return two_programs::saidAny(r, kRefusals); }
// Whether the road's opening reached its program's menu (where its first chunk ran out).
bool opened(bool editorRuns, const two_programs::Stopped& r) {
  two_programs::Stopped first;
  first.stops = {r.stops.front()};
  return atTheMenu(editorRuns, first);
}

// The everyday saves: the player's message pause set to 500 in town, the editor's inn
// fee set to 9; each split where its opening has reached the menu.
std::vector<std::string> townSave(const std::string& letter) { return {letter + "{enter}", "15" "500{enter}" "0" "0"}; }
std::vector<std::string> editorZero(const std::string& letter) {
  return {"2" + letter + "{enter}", "1" "5" "2" "1" "9{enter}" "0" "0" "0" "00"};
}

// An environment variable set for as long as this lives (for the programs run as
// processes of their own).
struct Env {
  const char* name;
  Env(const char* n, const std::string& value) : name(n) { ::setenv(n, value.c_str(), 1); }
  ~Env() { ::unsetenv(name); }
};

class LaggingFolders : public two_programs::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    // The hooks take the environment at their first use: before any test sets it.
    con::injectListingLeavesOut({});
  }
  void TearDown() override {
    con::injectListingLeavesOut({});
    con::injectEveryCallFault(con::FileCall::List, 0);
    con::injectCallFault(-1, 0);
    Fixture::TearDown();
  }

  // A program's road, in this process (the hooks set) or run whole in a process of its
  // own (the environment set): the screen where each chunk ran out (a process snaps
  // it), and the log.
  two_programs::Stopped road(bool inProcess, bool editorRuns, const std::vector<std::string>& chunks) {
    if (inProcess) return editorRuns ? editor(chunks, [](size_t) {}) : player(chunks, [](size_t) {});
    std::string keys;
    for (const std::string& c : chunks) keys += (keys.empty() ? "" : "{snap}") + c;
    const Played p = editorRuns ? runEditor(keys) : run(keys);
    two_programs::Stopped out;
    out.status = p.status;
    for (const Screen& s : p.snaps) out.stops.push_back(s);
    out.stops.push_back(p.screen);
    out.log = p.log;
    return out;
  }

  // Scenario `letter`'s definition and roster read by their own layout.
  carried::OnDisk readBack(const std::string& letter) {
    const fs::path scratch = root / "decoded";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    fs::copy_file(work / (letter + "-S.DAT"), scratch / "Z-S.DAT");
    fs::copy_file(work / (letter + "-C.DAT"), scratch / "Z-C.DAT");
    return carried::read(scratch);
  }

  // Scenario z of its own, made elsewhere and copied in: inn fee 55, ALICE alone in the
  // party with 777 gold.
  void copyInLowerZ() {
    const fs::path made = root / "made";
    fs::create_directories(made);
    auto t = flow::newScenario("z", 5678);
    t->S[20] = 55;
    flow::character(*t, 0, u8"ALICE", 0, 3, 12, 15, 12);
    t->ZC[0][scenario::kZCGold] = 777;
    flow::party(*t, {0});
    flow::saveScenario(made, *t);
    for (const char* name : {"z-S.DAT", "z-C.DAT"}) fs::copy_file(made / name, work / name);
  }

  // The files of the folder whose names begin with `prefix`, with their bytes.
  two_programs::Files filesOf(const std::string& prefix) const {
    two_programs::Files out;
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string n = e.path().filename().string();
      if (n.rfind(prefix, 0) == 0) out[n] = flow::readBytes(e.path());
    }
    return out;
  }
};

// ---- a share's listing that lags ----------------------------------------------------

class LaggingListing : public LaggingFolders, public ::testing::WithParamInterface<bool> {};

// Scenario z copied into a folder that tells letter cases apart and holds Z (and the
// lock file of a program killed while it saved Z), every listing still without z's
// files. The player's town save of z, and the editor's 0 of z, read and write z's own
// files: z keeps its own fee and gold, Z's files stay byte for byte, and neither
// program takes Z's files for what z's save would write over.
TEST_P(LaggingListing, ZIsNeverTakenForUpperZ) {
  const bool inProcess = GetParam();
  struct Road {
    const char* name;
    bool editorRuns;
    std::vector<std::string> chunks;
    double fee, pause;  // z's, after the save
  };
  const Road roads[] = {{"the player's town save of z", false, townSave("z"), 55, 500},
                        {"the editor's 0 of z", true, editorZero("z"), 9, 0}};
  for (const Road& road : roads) {
    SCOPED_TRACE(road.name);
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    carried::makeScenario(work);
    ASSERT_NO_FATAL_FAILURE(two_programs::killedHoldingTheLock(work));
    copyInLowerZ();
    const two_programs::Files upper = filesOf("Z-");
    con::injectListingLeavesOut({"z-S.DAT", "z-C.DAT"});
    const Env env("OSK_LISTING_LEAVES_OUT", "z-S.DAT,z-C.DAT");
    const two_programs::Stopped r = this->road(inProcess, road.editorRuns, road.chunks);
    con::injectListingLeavesOut({});
    EXPECT_TRUE(opened(road.editorRuns, r)) << r.stops.front().all();
    EXPECT_FALSE(said(r, kWriteOver)) << r.stops.back().all();
    EXPECT_FALSE(refused(r)) << r.stops.back().all();
    const carried::OnDisk z = readBack("z");
    EXPECT_EQ(z.fee, road.fee);
    EXPECT_EQ(z.pause, road.pause);
    EXPECT_EQ(z.party, 1);
    EXPECT_EQ(z.gold[0], 777);
    EXPECT_EQ(two_programs::changed(upper, filesOf("Z-")), std::vector<std::string>{});
  }
}

INSTANTIATE_TEST_SUITE_P(, LaggingListing, ::testing::Bool(), [](const ::testing::TestParamInfo<bool>& i) {
  return std::string(i.param ? "InThisProcess" : "AsProcesses");
});

// Z's main save (inn fee 7, ALICE's gold 5000) stopped between its renames, as a program
// on another machine may have left it, in a folder whose every listing leaves out its
// record, its staged roster and the rest its save left. Each program's opening of Z and
// save through that listing finishes the stopped save first (or says that another
// program is saving, and saves nothing); then an opening elsewhere, the listing caught
// up, finds the stopped save's definition and roster whole, with what the program saved.
TEST_F(LaggingFolders, AStoppedSaveHiddenFromTheListingIsFinishedWhole) {
  struct Case {
    const char* name;
    bool editorRuns;
    std::vector<std::string> chunks;
    double fee, pause;  // what the program's save leaves
  };
  const Case cases[] = {{"the player's town save", false, townSave("Z"), 7, 500},
                        {"the editor's 0", true, editorZero("Z"), 9, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    carried::makeScenario(work);
    ASSERT_TRUE(flow::stopAMainSave(work, "Z", [](scenario::Tables& t) {
      t.S[20] = 7;
      t.ZC[0][scenario::kZCGold] = 5000;
    }));
    std::vector<std::string> hidden;
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string n = e.path().filename().string();
      if (n[0] == '.' && n != ".Z-SAVE.lock") hidden.push_back(n);
    }
    // The record and its twin, the staged roster, the backups.
    ASSERT_GE(hidden.size(), 2u);
    const carried::OnDisk stopped = readBack("Z");
    ASSERT_EQ(stopped.fee, 7);
    ASSERT_EQ(stopped.gold[0], 100000);  // the old roster still in place

    con::injectListingLeavesOut(hidden);
    const two_programs::Stopped r = road(true, c.editorRuns, c.chunks);
    con::injectListingLeavesOut({});
    EXPECT_FALSE(refused(r)) << r.stops.back().all();
    const bool kept = said(r, kBeingSaved);
    if (!kept) {
      EXPECT_TRUE(opened(c.editorRuns, r)) << r.stops.front().all();
    }

    const Played next = run("Z{enter}");
    EXPECT_TRUE(townShown(next.screen)) << next.screen.dump();
    const carried::OnDisk after = readBack("Z");
    EXPECT_EQ(after.fee, kept ? 7 : c.fee);
    EXPECT_EQ(after.pause, kept ? 0 : c.pause);
    EXPECT_EQ(after.gold[0], 5000);
    EXPECT_EQ(after.held[0], carried::kAlice);
    EXPECT_FALSE(fs::exists(work / scenario::commitRecordName("Z")));
    if (HasFailure()) return;
  }
}

// ---- folders that cannot be listed --------------------------------------------------

// Each program's opening of Z and its everyday save in a folder whose listing fails:
// every listing refused (as a folder that may be searched and not read, mode 0300), or
// the first one failing once (a disk's error, memory that cannot be had). Every file
// is found under its exact name, so nothing needs a listing: each reaches its menu,
// says no word of the disk, and the save is read back.
TEST_F(LaggingFolders, AFolderThatCannotBeListedIsOpenedAndSavedByTheExactNames) {
  struct Fault {
    const char* name;
    bool every;
    int err;
  };
  const Fault faults[] = {{"every listing refused", true, EACCES},
                          {"the first listing failing with EIO", false, EIO},
                          {"the first listing failing with ENOMEM", false, ENOMEM}};
  for (const Fault& f : faults) {
    for (const bool editorRuns : {false, true}) {
      SCOPED_TRACE(std::string(f.name) + (editorRuns ? ", the editor's 0" : ", the player's town save"));
      for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
      carried::makeScenario(work);
      if (f.every) con::injectEveryCallFault(con::FileCall::List, f.err);
      else con::injectCallFault(0, f.err, con::FileCall::List);
      const two_programs::Stopped r = road(true, editorRuns, editorRuns ? editorZero("Z") : townSave("Z"));
      const bool met = con::callFaultMet();
      con::injectEveryCallFault(con::FileCall::List, 0);
      con::injectCallFault(-1, 0);
      if (!f.every) {
        EXPECT_TRUE(met) << "the road lists nothing";
      }
      EXPECT_TRUE(opened(editorRuns, r)) << r.stops.front().all();
      EXPECT_FALSE(refused(r)) << r.stops.back().all();
      const carried::OnDisk now = readBack("Z");
      if (editorRuns) {
        EXPECT_EQ(now.fee, 9);
      } else {
        EXPECT_EQ(now.pause, 500);
      }
      EXPECT_EQ(now.held[0], carried::kAlice);
      if (HasFailure()) return;
    }
  }
}

// ---- the lock file earlier programs named after the record as typed -----------------

// A ".z-SAVE.lock" left beside scenario z in a folder that tells letter cases apart (the
// lock ".Z-SAVE.lock" is another file here): each program's opening of z removes it
// when no process holds it, and leaves it to a process that holds it.
TEST_F(LaggingFolders, AnEarlierLockOfTheTypedLetterGoesWhenNoOneHoldsIt) {
  const std::string earlier = ".z-SAVE.lock";
  for (const bool held : {false, true}) {
    for (const bool editorRuns : {false, true}) {
      SCOPED_TRACE(std::string(held ? "held" : "left") + (editorRuns ? ", the editor's 2z" : ", the player's z"));
      for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
      copyInLowerZ();
      std::ofstream(work / earlier).close();
      int fd = -1;
      if (held) {
        fd = ::open((work / earlier).c_str(), O_RDONLY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(::flock(fd, LOCK_EX), 0);
      }
      const two_programs::Stopped r = road(true, editorRuns, {editorRuns ? "2z{enter}" : "z{enter}"});
      if (fd >= 0) ::close(fd);
      EXPECT_TRUE(atTheMenu(editorRuns, r)) << r.stops.back().all();
      EXPECT_FALSE(refused(r)) << r.stops.back().all();
      EXPECT_EQ(fs::exists(work / earlier), held);
      EXPECT_EQ(readBack("z").gold[0], 777);
      if (HasFailure()) return;
    }
  }
}

}  // namespace
