// Whole runs of the editor against files and folders that refuse it: a create that
// cannot write every file, main files that cannot be read, a disk that stays
// write-protected; and of both programs opening a stopped save they cannot finish.
#include <sys/stat.h>

#include <time.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>

#include "console/files.h"
#include "editor_flow.h"
#include "flow_scenario.h"
#include "scenario/codes.h"
#include "scenario/datafiles.h"

namespace {

using namespace editor_flow;

double monotonicSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class EditorFileFaults : public EditorFlow {
 protected:
  // Every name in the work folder with its bytes.
  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(work)) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }

  // A scenario Z whose editor save of a rule (S(20) to 77) and a character (the first
  // one's gold to 123456) stopped with its record and its new definition in place and
  // its roster still staged: an opening that does not finish it reads a mix.
  void stopASaveOfARuleAndACharacter() {
    ASSERT_TRUE(editMenu(run("1Z{enter}{enter}").screen));
    ASSERT_TRUE(flow::stopAMainSave(work, "Z", [](scenario::Tables& t) {
      t.S[20] = 77;
      t.ZC[0][scenario::kZCGold] = 123456;
    }));
  }
  // That save in place whole, its record gone.
  void expectTheWholeSave() {
    EXPECT_FALSE(fs::exists(work / scenario::commitRecordName("Z")));
    flow::InFolder in(work);
    auto t = std::make_unique<scenario::Tables>();
    t->DA1 = "Z";
    EXPECT_EQ(scenario::loadMainData(*t), scenario::Check::Ok);
    EXPECT_EQ(t->S[20], 77);
    EXPECT_EQ(t->ZC[0][scenario::kZCGold], 123456);
  }
  static bool topMenu(const Dump& d) { return d.has(29, 10, u8"どれにしますか ?"); }
  static bool editMenu(const Dump& d) { return d.has(31, 23, u8"Hit 0 - 6 Key"); }
  static bool pinPrompt(const Dump& d) { return d.has(29, 10, u8"暗証番号は ?  "); }
};

TEST_F(EditorFileFaults, ACreateStoppedByAFolderInTheWayLeavesNoScenario) {
  fs::create_directories(work / "Y-5F.DAT");
  Outcome r = run("1Y{enter}{enter}{snap}");
  ASSERT_EQ(r.status, 3) << r.stderrText;
  EXPECT_EQ(r.count("print 23 11 3 " + utf8(u8"ＤＩＳＫが書き込み禁止です　")), 1u);
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(topMenu(r.snaps[0])) << r.snaps[0].all();
  EXPECT_EQ(files(), (std::set<std::string>{"Y-5F.DAT"}));
  EXPECT_TRUE(fs::is_directory(work / "Y-5F.DAT"));

  // The name is still free, and the folder out of the way lets the create through.
  Outcome again = run("1Y{enter}{snap}");
  ASSERT_EQ(again.snaps.size(), 1u);
  EXPECT_TRUE(pinPrompt(again.snaps[0])) << again.snaps[0].all();
  fs::remove(work / "Y-5F.DAT");
  Outcome made = run("1Y{enter}{enter}");
  EXPECT_TRUE(editMenu(made.screen));
  EXPECT_EQ(files(), scenarioFiles("Y"));
}

// Run as an ordinary user, so that a file without read permission really refuses the
// read (the tests may run as root, whom permissions do not stop).
TEST_F(EditorFileFaults, AMainFileThatCannotBeReadIsReportedAndTheNameAskedAgain) {
  // Skipped where the test cannot take another user's identity.
  if (std::system("setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null") != 0)
    GTEST_SKIP() << "cannot run as another user here";
  ASSERT_TRUE(editMenu(run("1Z{enter}{enter}").screen));
  fs::permissions(root, fs::perms::all);
  fs::permissions(work, fs::perms::all);
  for (const char* name : {"Z-S.DAT", "Z-C.DAT"}) {
    SCOPED_TRACE(name);
    for (const auto& e : fs::directory_iterator(work)) fs::permissions(e.path(), fs::perms::all);
    fs::permissions(work / name, fs::perms::none);
    std::ofstream(root / "keys-locked", std::ios::binary) << "2Z{enter}{snap}";
    const std::string screen = (root / "screen-locked").string(), log = (root / "log-locked").string();
    fs::remove(screen + ".1");
    std::string command = "cd '" + work.string() +
                          "' && setpriv --reuid=65534 --regid=65534 --clear-groups '" ZINTAK_BIN
                          "' --headless --keys '" + (root / "keys-locked").string() +
                          "' --screen '" + screen + "' --log '" + log + "' --seed 1 2>/dev/null";
    int rc = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(rc));
    // Still running when the keys ran out: the refused file did not end the editor.
    EXPECT_EQ(WEXITSTATUS(rc), 3);
    std::vector<std::string> lines = readLines(log);
    size_t said = 0, asked = 0;
    for (const std::string& l : lines) {
      said += l == "print 23 11 3 " + utf8(u8"ＤＡＴＡが違います");
      asked += l.find(utf8(u8"変更するシナリオのファイル名は ?  ")) != std::string::npos;
    }
    EXPECT_EQ(said, 1u);
    EXPECT_EQ(asked, 2u);  // the name is asked again after the message
    Dump snap = Dump::load(screen + ".1");
    EXPECT_TRUE(snap.has(23, 13, u8"数字または英字１文字 (半角に限る)")) << snap.all();
  }
}

// A save on a file system mounted read-only: a small private tmpfs (through a user and
// mount namespace; the test is skipped where the system allows none).
TEST_F(EditorFileFaults, AReadOnlyDiskIsReportedOnceMoreAfterTheKeyThenTheEditMenuComesBack) {
  ASSERT_TRUE(editMenu(run("1Z{enter}{enter}").screen));
  std::vector<unsigned char> definition = bytes("Z-S.DAT"), roster = bytes("Z-C.DAT");
  fs::path disk = root / "disk";
  fs::create_directories(disk);
  std::ofstream(root / "keys-ro", std::ios::binary) << "2Z{enter}0k{snap}";
  std::string script =
      "set -e\n"
      "mount -t tmpfs -o size=1m none '" + disk.string() + "'\n"
      "cp '" + (work / "Z-S.DAT").string() + "' '" + (work / "Z-C.DAT").string() + "' '" +
      disk.string() + "'\n"
      "mount -o remount,ro '" + disk.string() + "'\n"
      "cd '" + disk.string() + "'\n"
      "set +e\n"
      "'" ZINTAK_BIN "' --headless --keys '" + (root / "keys-ro").string() + "' --screen '" +
      (root / "screen-ro").string() + "' --log '" + (root / "log-ro").string() +
      "' --seed 1 2>/dev/null\n"
      "echo $? > '" + (root / "status-ro").string() + "'\n"
      "cmp -s Z-S.DAT '" + (work / "Z-S.DAT").string() + "' && cmp -s Z-C.DAT '" +
      (work / "Z-C.DAT").string() + "' && echo same > '" + (root / "same-ro").string() + "'\n";
  std::ofstream(root / "ro.sh") << script;
  std::string command = "unshare -rm sh '" + (root / "ro.sh").string() + "' >/dev/null 2>&1";
  int rc = std::system(command.c_str());
  if (rc != 0 || !fs::exists(root / "status-ro"))
    GTEST_SKIP() << "no private tmpfs here (user and mount namespaces not available)";

  std::vector<std::string> status = readLines(root / "status-ro");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0], "3");  // still running when the keys ran out
  EXPECT_TRUE(fs::exists(root / "same-ro"));  // both files as they were
  size_t said = 0, waited = 0;
  for (const std::string& l : readLines(root / "log-ro")) {
    said += l == "print 23 11 3 " + utf8(u8"ＤＩＳＫが書き込み禁止です　");
    waited += l == "print 24 15 3 Hit Any Key";
  }
  EXPECT_EQ(said, 2u);
  EXPECT_EQ(waited, 1u);
  Dump screen = Dump::load(root / "screen-ro.1");
  EXPECT_TRUE(editMenu(screen)) << screen.all();
  EXPECT_EQ(bytes("Z-S.DAT"), definition);
  EXPECT_EQ(bytes("Z-C.DAT"), roster);
}

// Another program holds the scenario (a save or an open in progress, or a program
// stopped in the middle of one): the open waits a few seconds, then says the data
// cannot be read and asks for the name again, rather than reading half a save.
TEST_F(EditorFileFaults, AScenarioAnotherProgramHoldsIsReportedAfterABoundedWait) {
  ASSERT_TRUE(editMenu(run("1Z{enter}{enter}").screen));
  const std::set<std::string> made = files();
  {
    con::SaveLock held((work / scenario::commitRecordName("Z")).string());
    const double start = monotonicSeconds();
    Outcome r = run("2Z{enter}{snap}");
    const double waited = monotonicSeconds() - start;
    EXPECT_GE(waited, 2.5);
    EXPECT_LT(waited, 20);
    // Nothing is damaged: the author hears that another program is saving.
    EXPECT_EQ(r.count("print 23 11 3 " + utf8(u8"他のプログラムがＳＡＶＥ中です　後でもう一度どうぞ")), 1u);
    EXPECT_EQ(r.count(utf8(u8"ＤＡＴＡが違います")), 0u);
    ASSERT_EQ(r.snaps.size(), 1u);
    EXPECT_TRUE(r.snaps[0].has(23, 13, u8"数字または英字１文字 (半角に限る)")) << r.snaps[0].all();
  }
  // Once it is let go, the scenario opens.
  EXPECT_TRUE(editMenu(run("2Z{enter}").screen));
  EXPECT_EQ(files(), made);
}

// The map editor's 999 writes every floor as one save. One floor that cannot be
// replaced (immutable here) fails the whole run: every floor keeps its old file,
// nothing of the run stays behind, and once the file can be written again no open
// puts the run's stale floors in place; the next 999 goes through.
TEST_F(EditorFileFaults, A999RunWithOneFloorThatCannotBeReplacedLeavesEveryOldFloor) {
  ASSERT_TRUE(editMenu(run("1Z{enter}{enter}").screen));
  auto floors = [&] {
    std::vector<std::vector<unsigned char>> out;
    for (int floor = 1; floor <= scenario::kFloors; ++floor) out.push_back(bytes(scenario::floorFileName("Z", floor)));
    return out;
  };
  const auto before = floors();
  const std::set<std::string> made = files();
  const std::string locked = (work / "Z-7F.DAT").string();
  if (std::system(("chattr +i '" + locked + "' 2>/dev/null").c_str()) != 0)
    GTEST_SKIP() << "no immutable files here";
  struct Unlock {
    std::string path;
    ~Unlock() { (void)std::system(("chattr -i '" + path + "' 2>/dev/null").c_str()); }
  } unlock{locked};
  Outcome r = run("2Z{enter}2999{enter}");
  EXPECT_GE(r.count("print 23 11 3 " + utf8(u8"ＤＩＳＫが書き込み禁止です　")), 1u);
  EXPECT_EQ(floors(), before);
  for (const auto& e : fs::directory_iterator(work)) EXPECT_NE(e.path().filename().string()[0], '.') << e.path();

  ASSERT_EQ(std::system(("chattr -i '" + locked + "'").c_str()), 0);
  EXPECT_TRUE(editMenu(run("2Z{enter}").screen));
  EXPECT_EQ(floors(), before);
  run("2Z{enter}2999{enter}");
  const auto after = floors();
  for (int floor = 0; floor < scenario::kFloors; ++floor) EXPECT_NE(after[size_t(floor)], before[size_t(floor)]) << floor + 1;
  EXPECT_EQ(files(), made);
}

// An editor save of a rule and a character stopped with its record and its new
// definition in place and its roster still staged, opened by the editor or the player
// with each file-system call of the opening failing in turn, with one error of a disk.
// An opening whose finish of the save fails says what the disk's error is, as a save
// that fails does, never that the data is damaged, and leaves the record; the next
// opening puts the whole save in place, whichever call failed.
struct FinishFault {
  const char* name;
  const char* program;
  const char* keys;  // an opening of the scenario
  int err;
  const char8_t* message;
};

void PrintTo(const FinishFault& f, std::ostream* os) { *os << f.name; }

class StoppedSaveFaults : public EditorFileFaults, public ::testing::WithParamInterface<FinishFault> {};

TEST_P(StoppedSaveFaults, AnOpeningThatCannotFinishAStoppedSaveSaysWhyAndTheNextFinishesIt) {
  const FinishFault& p = GetParam();
  stopASaveOfARuleAndACharacter();
  const std::string record = scenario::commitRecordName("Z");
  const std::map<std::string, std::string> stopped = folder();
  auto restore = [&] {
    for (const auto& e : fs::directory_iterator(work)) fs::remove(e.path());
    for (const auto& [n, b] : stopped) std::ofstream(work / n, std::ios::binary) << b;
  };
  const fs::path marker = root / "fault-met";
  size_t told = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE(n);
    restore();
    fs::remove(marker);
    ::setenv("OSK_FILE_FAULT", (std::to_string(n) + ":" + std::to_string(p.err) + ":" + marker.string()).c_str(), 1);
    Outcome r = flow::run(p.program, work, root, p.keys, 1);
    ::unsetenv("OSK_FILE_FAULT");
    if (!fs::exists(marker)) break;
    told += r.countContaining(utf8(p.message)) > 0;
    if (fs::exists(work / record)) {
      // Refused with the record still there: the fault met the finish. The program
      // goes on at the name prompt (a fault later, in reading the files, is refused as
      // the reading's own error, with the save already in place).
      EXPECT_EQ(r.status, 3) << r.stderrText;
      EXPECT_GT(r.countContaining(utf8(p.message)), 0u) << r.screen.all();
      EXPECT_EQ(r.countContaining(utf8(u8"ＤＡＴＡが違います")), 0u) << r.screen.all();
    }
    // Whatever the fault did, the next opening finds the whole save.
    ASSERT_EQ(flow::run(p.program, work, root, p.keys, 1).status, 3);
    expectTheWholeSave();
  }
  EXPECT_GT(told, 3u);
}

INSTANTIATE_TEST_SUITE_P(
    BothProgramsEveryError, StoppedSaveFaults,
    ::testing::Values(FinishFault{"EditorEIO", ZINTAK_BIN, "2Z{enter}", EIO, u8"ＤＩＳＫがセットされてません"},
                      FinishFault{"EditorEROFS", ZINTAK_BIN, "2Z{enter}", EROFS, u8"ＤＩＳＫが書き込み禁止です　"},
                      FinishFault{"EditorEACCES", ZINTAK_BIN, "2Z{enter}", EACCES, u8"ＤＩＳＫが書き込み禁止です　"},
                      FinishFault{"EditorENOSPC", ZINTAK_BIN, "2Z{enter}", ENOSPC, u8"ＤＩＳＫにスペースがないです"},
                      FinishFault{"EditorENOMEM", ZINTAK_BIN, "2Z{enter}", ENOMEM, u8"ＤＩＳＫが書き込み禁止です　"},
                      FinishFault{"EditorELOOP", ZINTAK_BIN, "2Z{enter}", ELOOP, u8"ＤＩＳＫが書き込み禁止です　"},
                      FinishFault{"PlayerEIO", QUORLE_BIN, "Z{enter}", EIO, u8"ＤＩＳＫがセットされてません"},
                      FinishFault{"PlayerEROFS", QUORLE_BIN, "Z{enter}", EROFS, u8"ＤＩＳＫが書き込み禁止です　"},
                      FinishFault{"PlayerEPERM", QUORLE_BIN, "Z{enter}", EPERM, u8"ＤＩＳＫが書き込み禁止です　"},
                      FinishFault{"PlayerENOSPC", QUORLE_BIN, "Z{enter}", ENOSPC, u8"ＤＩＳＫにスペースがないです"},
                      FinishFault{"PlayerENOMEM", QUORLE_BIN, "Z{enter}", ENOMEM, u8"ＤＩＳＫが書き込み禁止です　"},
                      FinishFault{"PlayerELOOP", QUORLE_BIN, "Z{enter}", ELOOP, u8"ＤＩＳＫが書き込み禁止です　"}),
    [](const ::testing::TestParamInfo<FinishFault>& i) { return std::string(i.param.name); });

// Both programs opening a save stopped half-way on a disk that keeps failing the looks
// at one of its hidden names (the commit record's, the save lock's): the opening is
// refused with the disk's error, promptly, and the stopped save stays for the next
// opening, which puts it in place whole.
class HiddenNameLooksFlow : public EditorFileFaults {
 protected:
  // What differs between two such pictures of the folder, by name ("" when nothing):
  // the files are too large to be told apart in a message by their bytes.
  static std::string differences(const std::map<std::string, std::string>& was,
                                 const std::map<std::string, std::string>& is) {
    std::string out;
    for (const auto& [n, b] : was) {
      auto it = is.find(n);
      if (it == is.end()) out += " gone: " + n;
      else if (it->second != b) out += " changed: " + n;
    }
    for (const auto& [n, b] : is)
      if (!was.count(n)) out += " added: " + n;
    return out;
  }
  // A program run that cannot outlast a minute, so that one that never ends fails the
  // test (killed: its status is 128 + 9) instead of holding it up.
  std::string bounded(const char* program) const {
    const fs::path script = root / ("bounded-" + fs::path(program).filename().string());
    std::ofstream(script) << "#!/bin/sh\nexec timeout -s KILL 60 '" << program << "' \"$@\"\n";
    fs::permissions(script, fs::perms::owner_all);
    return script.string();
  }
};

// The program with the keys of its opening of scenario Z, the hidden name whose looks
// fail with `err`, the message the failure is told by, and the keys that answer the
// message's waits ("Hit Any Key") on the way back to the name prompt.
struct Opening {
  const char* name;
  const char* program;
  const char* keys;
  const char* bareName;
  int err;
  const char8_t* message;
  const char* answers;
};

void PrintTo(const Opening& o, std::ostream* os) { *os << o.name; }

class HiddenNameOpenings : public HiddenNameLooksFlow, public ::testing::WithParamInterface<Opening> {};

// The editor's save of a rule and a character, stopped with its record and its new
// definition in place and its roster still staged: an opening that took the record
// for missing would read the new definition with the old roster.
TEST_P(HiddenNameOpenings, AnOpeningThatCannotLookAtAHiddenNameSaysTheDisksErrorAndTheNextFinishesTheSave) {
  const Opening& p = GetParam();
  stopASaveOfARuleAndACharacter();
  const std::string record = scenario::commitRecordName("Z");
  const auto stopped = folder();
  const std::string program = bounded(p.program);

  ::setenv("OSK_NAME_FAULT", (std::string(p.bareName) + ":" + std::to_string(p.err)).c_str(), 1);
  const double start = monotonicSeconds();
  Outcome refused = flow::run(program.c_str(), work, root, std::string(p.keys) + p.answers, 1);
  const double took = monotonicSeconds() - start;
  ::unsetenv("OSK_NAME_FAULT");
  // Still running when the keys ran out, at the name prompt again: no wait on the
  // lock, no spinning.
  EXPECT_EQ(refused.status, 3) << refused.stderrText;
  EXPECT_LT(took, 30);
  EXPECT_EQ(refused.countContaining(utf8(u8"シナリオのファイル名は ?")), 2u) << refused.screen.all();
  EXPECT_TRUE(refused.screen.anywhere(u8"シナリオのファイル名は ?")) << refused.screen.all();
  EXPECT_GT(refused.countContaining(utf8(p.message)), 0u) << refused.screen.all();
  EXPECT_EQ(refused.countContaining(utf8(u8"ＤＡＴＡが違います")), 0u) << refused.screen.all();
  // The record and what it names as the stop left them, and nothing else.
  EXPECT_EQ(differences(stopped, folder()), "");

  Outcome r = flow::run(program.c_str(), work, root, p.keys, 1);
  ASSERT_EQ(r.status, 3) << r.stderrText;
  EXPECT_EQ(r.countContaining(utf8(p.message)), 0u) << r.screen.all();
  EXPECT_EQ(r.countContaining(utf8(u8"ＤＡＴＡが違います")), 0u) << r.screen.all();
  expectTheWholeSave();
}

INSTANTIATE_TEST_SUITE_P(
    BothProgramsBothNames, HiddenNameOpenings,
    ::testing::Values(
        Opening{"EditorRecordEIO", ZINTAK_BIN, "2Z{enter}", ".Z-SAVE.commit", EIO, u8"ＤＩＳＫがセットされてません", " "},
        Opening{"EditorRecordENOMEM", ZINTAK_BIN, "2Z{enter}", ".Z-SAVE.commit", ENOMEM, u8"ＤＩＳＫが書き込み禁止です　", ""},
        Opening{"EditorLockEIO", ZINTAK_BIN, "2Z{enter}", ".Z-SAVE.lock", EIO, u8"ＤＩＳＫがセットされてません", " "},
        Opening{"EditorLockENOMEM", ZINTAK_BIN, "2Z{enter}", ".Z-SAVE.lock", ENOMEM, u8"ＤＩＳＫが書き込み禁止です　", ""},
        Opening{"PlayerRecordEIO", QUORLE_BIN, "Z{enter}", ".Z-SAVE.commit", EIO, u8"ＤＩＳＫがセットされてません", " "},
        Opening{"PlayerRecordENOMEM", QUORLE_BIN, "Z{enter}", ".Z-SAVE.commit", ENOMEM, u8"ＤＩＳＫが書き込み禁止です　", " "},
        Opening{"PlayerLockEIO", QUORLE_BIN, "Z{enter}", ".Z-SAVE.lock", EIO, u8"ＤＩＳＫがセットされてません", " "},
        Opening{"PlayerLockENOMEM", QUORLE_BIN, "Z{enter}", ".Z-SAVE.lock", ENOMEM, u8"ＤＩＳＫが書き込み禁止です　", " "}),
    [](const ::testing::TestParamInfo<Opening>& i) { return std::string(i.param.name); });

}  // namespace
