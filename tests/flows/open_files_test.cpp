// Files the programs have opened, and the opening's own lock, on disks that answer
// oddly: a look at an open file that fails with a name error (a FUSE or network disk may
// give one for a file it has just opened) is the disk's error, never a missing file; a
// floor file that went missing between its look and its open is never written over by
// the map editor's empty floor when it is there after all; a lock whose flock keeps
// being interrupted ends the opening within its wait; and a save made by root leaves
// each replaced file to its owner.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "console/files.h"
#include "player_flow.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

const std::string kOpen = "2Z{enter}";
std::string fee(int v) { return "1" "5" "2" "1" + std::to_string(v) + "{enter}" "0" "0" "0"; }

constexpr const char8_t* kNoScenario = u8"その名のシナリオはありません";
constexpr const char8_t* kNoFloorData = u8"ＤＡＴＡがありません";
constexpr const char8_t* kCreateFloor = u8"ＭＡＰ ＤＡＴＡ を作成しますか ?";
constexpr const char8_t* kNoFloorFile = u8"移動先のマップデータファイルがありません";
constexpr const char8_t* kWriteProtected = u8"ＤＩＳＫが書き込み禁止です";
constexpr const char8_t* kUnreadable = u8"ＤＡＴＡが違います";
constexpr const char8_t* kBeingSaved = u8"他のプログラムがＳＡＶＥ中です";

using two_programs::Files;
using two_programs::said;

using two_programs::changed;
using two_programs::everything;
const std::vector<std::string> kNone;

bool atTheFloorPrompt(const flow::Dump& d) {
  return d.has(29, 3, u8"ＭＡＰ　ＥＤＩＴＯＲ") && d.has(27, 9, u8"地下何階を変更しますか ?");
}

class OpenFiles : public two_programs::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    two_programs::makeScenario(work);
  }
  void TearDown() override {
    con::injectOpenedFault("", 0);
    con::injectAfterLook("", {});
    con::injectCallFault(-1, 0);
    con::injectEveryCallFault(con::FileCall::Flock, 0);
    con::setSaveLockWait(3);
    Fixture::TearDown();
  }
};

// ---- a name error at the look at an opened file ------------------------------------

// Each road with the look at its opened file failing, for each name error: the file was
// open, so it is there. The road says the disk's message, never one of the texts for a
// file that is not there (nor the map editor's offer to create the floor, whose Y would
// write an empty floor over floor 2), and every file stays byte for byte.
TEST_F(OpenFiles, ANameErrorAtAnOpenedFilesLookIsTheDisksNeverAMissingFile) {
  struct Road {
    const char* what;
    const char* file;  // the file whose open look fails, from where chunk 0 ends
    bool editorRuns;
    std::vector<std::string> chunks;
    const char8_t* message;                 // what the road says
    std::vector<const char8_t*> neverSaid;  // the texts of a missing file
  };
  const Road roads[] = {
      {"the map editor's floor 2, Y typed anyway", "Z-2F.DAT", true, {kOpen + "2", "2{enter}" "Y"},
       kWriteProtected, {kNoFloorData, kCreateFloor}},
      {"the player's opening", "Z-S.DAT", false, {"Z", "{enter}"}, kWriteProtected, {kNoScenario}},
      {"the editor's opening", "Z-S.DAT", true, {"2Z", "{enter}"}, kWriteProtected, {kNoScenario}},
      {"the player's opening", "Z-C.DAT", false, {"Z", "{enter}"}, kWriteProtected, {kNoScenario}},
      {"the editor's opening", "Z-C.DAT", true, {"2Z", "{enter}"}, kWriteProtected, {kNoScenario}},
      // The descent words a floor file it cannot use as one that does not read.
      {"the player's descent", "Z-1F.DAT", false, {"Z{enter}", "7"}, kUnreadable, {kNoFloorFile}},
  };
  const Files start = everything(work);
  for (const Road& road : roads) {
    for (const int err : {EINVAL, EILSEQ, ENAMETOOLONG, ELOOP}) {
      SCOPED_TRACE(std::string(road.file) + " at " + road.what + ", " + strerror(err));
      two_programs::putBack(work, start);
      const two_programs::Stopped r =
          runRoad(road.editorRuns, road.chunks, [&] { con::injectOpenedFault(road.file, err); });
      con::injectOpenedFault("", 0);
      EXPECT_TRUE(said(r, road.message)) << r.stops.back().all();
      for (const char8_t* text : road.neverSaid) EXPECT_FALSE(said(r, text)) << r.stops.back().all();
      EXPECT_EQ(changed(everything(work), start), kNone);
      if (HasFailure()) return;
    }
  }
}

// ---- a floor file gone between its look and its open -------------------------------

// The map editor's open of floor 2 meets "no such file" where its look had found the
// file (a share's passing answer): it offers to create the floor, and Y looks at the
// name again, finds the file and writes nothing over it. The author is back at the
// floor prompt, and floor 2 then opens.
TEST_F(OpenFiles, TheOfferToCreateAFloorNeverWritesOverAFileThatIsThere) {
  const Files start = everything(work);
  bool armed = true;
  const two_programs::Stopped r = runRoad(true, {kOpen + "2", "2{enter}" "Y", "2{enter}"}, [&] {
    con::injectAfterLook("Z-2F.DAT", [&] {
      if (!armed) return;
      armed = false;
      con::injectCallFault(0, ENOENT, con::FileCall::Open);
    });
  });
  con::injectAfterLook("", {});
  ASSERT_TRUE(con::callFaultMet());
  ASSERT_TRUE(said(r, kNoFloorData)) << "the fault missed the floor's open\n" << r.stops.back().all();
  ASSERT_TRUE(said(r, kCreateFloor)) << r.stops.back().all();
  EXPECT_EQ(changed(everything(work), start), kNone);
  ASSERT_EQ(r.stops.size(), 3u);
  EXPECT_TRUE(atTheFloorPrompt(r.stops[1])) << r.stops[1].all();
  EXPECT_TRUE(r.stops[2].has(49, 7, u8"どれにしますか ?")) << r.stops[2].all();
}

// ---- a lock whose every try is interrupted --------------------------------------------

// flock answering EINTR at every try: each opening ends within the lock's wait, saying
// that another program is saving, and writes nothing. The road runs in a child process
// that an alarm stops, so that an opening that never ends fails the test instead of
// holding it.
TEST_F(OpenFiles, AnOpeningWhoseLockIsAlwaysInterruptedEndsWithinItsWait) {
  struct Road {
    const char* what;
    bool editorRuns;
    std::string keys;
  };
  const Road roads[] = {{"the player's opening", false, "Z{enter}"}, {"the editor's opening", true, "2Z{enter}"}};
  const Files start = everything(work);
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    const fs::path log = root / "in-process.log";
    fs::remove(log);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::alarm(10);
      con::setSaveLockWait(0.3);
      con::injectEveryCallFault(con::FileCall::Flock, EINTR);
      runRoad(road.editorRuns, {road.keys});
      _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    if (!WIFEXITED(status)) {
      ADD_FAILURE() << "the opening never ended (signal " << WTERMSIG(status) << ")";
      continue;
    }
    EXPECT_EQ(WEXITSTATUS(status), 0);
    two_programs::Stopped r;
    r.log = flow::readLines(log);
    EXPECT_TRUE(said(r, kBeingSaved));
    EXPECT_FALSE(said(r, kNoScenario));
    EXPECT_EQ(changed(everything(work), start), kNone);
  }
}

// ---- root's saves --------------------------------------------------------------------

// A save made by root in a folder whose files belong to another user (the definition
// 65534:100 0644, the roster 65534:100 0640, the floors 65534:100 0644): each file the
// save replaces keeps its owner, group and mode, and so does every other.
TEST_F(OpenFiles, RootsSavesLeaveEachFileItsOwnerGroupAndMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another owner";
  struct Road {
    const char* what;
    bool editorRuns;
    std::string keys;
    std::vector<std::string> replaced;
  };
  const Road roads[] = {
      {"the player's town save", false, "Z{enter}" "15" "500{enter}" "0" "0", {"Z-C.DAT"}},
      {"the editor's 0", true, kOpen + fee(9) + "0" "0", {"Z-S.DAT"}},
      {"the map editor's floor save", true, kOpen + "2" "1{enter}" "1" "A" "QY" "000", {"Z-1F.DAT"}},
  };
  const Files start = everything(work);
  for (const Road& road : roads) {
    SCOPED_TRACE(road.what);
    two_programs::putBack(work, start);
    struct Before {
      ino_t inode;
      mode_t mode;
    };
    std::map<std::string, Before> before;
    for (const auto& [name, bytes] : start) {
      const fs::path p = work / name;
      const mode_t mode = name == "Z-C.DAT" ? 0640 : 0644;
      ASSERT_EQ(::chown(p.c_str(), 65534, 100), 0) << strerror(errno);
      ASSERT_EQ(::chmod(p.c_str(), mode), 0);
      struct stat st;
      ASSERT_EQ(::stat(p.c_str(), &st), 0);
      before[name] = {st.st_ino, mode};
    }
    const two_programs::Stopped r = runRoad(road.editorRuns, {road.keys});
    for (const std::string& name : road.replaced) {
      struct stat st;
      ASSERT_EQ(::stat((work / name).c_str(), &st), 0) << name;
      EXPECT_NE(st.st_ino, before[name].inode) << name << " was not replaced\n" << r.stops.back().all();
    }
    for (const auto& [name, was] : before) {
      struct stat st;
      ASSERT_EQ(::stat((work / name).c_str(), &st), 0) << name;
      EXPECT_EQ(st.st_uid, 65534u) << name;
      EXPECT_EQ(st.st_gid, 100u) << name;
      EXPECT_EQ(st.st_mode & 07777, was.mode) << name;
    }
  }
}

}  // namespace
