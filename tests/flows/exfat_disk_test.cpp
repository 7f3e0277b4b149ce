// Both programs on a real exFAT disk, as a USB stick holds one: an image made and
// mounted through FUSE by the test, where this machine lets it (root, /dev/fuse, a loop
// device and the exFAT tools), unmounted whatever happens; skipped with the reason
// elsewhere. Such a disk folds letter case (one file for "z-S.DAT" and "Z-S.DAT"),
// keeps no hard links and no modes.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "carried_scenario.h"
#include "console/files.h"
#include "editor_flow.h"
#include "player_flow.h"
#include "scenario/datafiles.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

constexpr const char8_t* kRefusals[] = {u8"ＤＡＴＡが違います", u8"ＤＩＳＫがセットされてません",
                                         u8"ＤＩＳＫが書き込み禁止です", u8"ＤＩＳＫにスペースがないです",
                                         u8"その名のシナリオはありません"};

constexpr const char8_t* kBeingSaved = u8"他のプログラムがＳＡＶＥ中です";

using two_programs::atTheMenu;
using two_programs::said;

// Whether the run said why something was not done.
bool refused(const two_programs::Stopped& r) { return two_programs::saidAny(r, kRefusals); }

// The same of a program run whole in a process of its own.
bool says(const Played& r, const char8_t* text) {
  for (const std::string& line : r.log)
    if (line.rfind("print ", 0) == 0 && line.find(flow::utf8(text)) != std::string::npos) return true;
  return false;
}
bool refused(const Played& r) {
  for (const char8_t* text : kRefusals)
    if (says(r, text)) return true;
  return false;
}
bool atTheMenu(bool editorRuns, const Played& r) { return editorRuns ? editMenuShown(r.screen) : townShown(r.screen); }
// What such a run said of the disk and of the save lock, for a failure's message.
std::string sayings(const Played& r) {
  std::string out = "said:";
  for (const char8_t* text : kRefusals)
    if (says(r, text)) out += " " + flow::utf8(text);
  if (says(r, kBeingSaved)) out += " " + flow::utf8(kBeingSaved);
  return out + "\n" + r.screen.dump();
}

// What a shell command printed (its first line), or nothing when it failed.
std::optional<std::string> output(const std::string& command) {
  FILE* p = ::popen(command.c_str(), "r");
  if (!p) return std::nullopt;
  char line[512] = {};
  const bool got = std::fgets(line, sizeof line, p) != nullptr;
  if (::pclose(p) != 0 || !got) return std::nullopt;
  std::string s(line);
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

bool runs(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

class ExfatDisk : public two_programs::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    if (::geteuid() != 0) GTEST_SKIP() << "mounting a disk image needs root";
    if (::access("/dev/fuse", R_OK | W_OK) != 0) GTEST_SKIP() << "no /dev/fuse here";
    for (const char* tool : {"mkfs.exfat", "mount.exfat-fuse", "losetup", "umount"})
      if (!runs(std::string("command -v ") + tool)) GTEST_SKIP() << tool << " is not installed (exfatprogs, exfat-fuse)";
    image_ = root / "stick.img";
    mnt_ = root / "stick";
    fs::create_directories(mnt_);
    std::ofstream(image_).close();
    fs::resize_file(image_, 64 << 20);
    if (!runs("mkfs.exfat '" + image_.string() + "'")) GTEST_SKIP() << "mkfs.exfat cannot make an image here";
    const std::optional<std::string> loop = output("losetup -f --show '" + image_.string() + "' 2>/dev/null");
    if (!loop) GTEST_SKIP() << "no loop device can be had here";
    loop_ = *loop;
    // Should this process end before its TearDown (a crash), a watcher unmounts the disk
    // and lets the loop device go: only while the image still stands, which TearDown
    // removes once it has done both itself.
    const std::string watcher = "while kill -0 " + std::to_string(::getpid()) +
                                " 2>/dev/null; do sleep 1; done; if [ -e '" + image_.string() + "' ]; then umount -l '" +
                                mnt_.string() + "'; losetup -d '" + loop_ + "'; fi";
    std::system(("setsid sh -c \"" + watcher + "\" </dev/null >/dev/null 2>&1 &").c_str());
    if (!runs("mount.exfat-fuse '" + loop_ + "' '" + mnt_.string() + "'")) {
      runs("losetup -d '" + loop_ + "'");
      loop_.clear();
      GTEST_SKIP() << "the exFAT image cannot be mounted here";
    }
    mounted_ = true;
    work = mnt_;
  }
  void TearDown() override {
    if (mounted_) {
      // Out of the disk before it goes; FUSE lets it go once no one uses it.
      for (int i = 0; i < 50 && !runs("umount '" + mnt_.string() + "'"); ++i) ::usleep(100000);
      runs("umount -l '" + mnt_.string() + "'");
    }
    if (!loop_.empty()) {
      for (int i = 0; i < 50 && !runs("losetup -d '" + loop_ + "'"); ++i) ::usleep(100000);
    }
    Fixture::TearDown();
  }

  two_programs::Stopped open(bool editorRuns, const std::string& letter) {
    return editorRuns ? editor({"2" + letter + "{enter}"}, [](size_t) {}) : player({letter + "{enter}"}, [](size_t) {});
  }
  // A look through FUSE may be answered for a second from what the disk told of the same
  // spelling before: the files as a later opening (another process, a moment later)
  // finds them, after a save made under another spelling.
  static void aMomentLater() { ::usleep(1100000); }
  // Whether the folder's listing holds `name` under any spelling.
  bool listed(const std::string& name) const {
    for (const auto& e : fs::directory_iterator(work))
      if (folded(e.path().filename().string()) == folded(name)) return true;
    return false;
  }
  static std::string folded(std::string s) {
    for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
    return s;
  }
  // Z's definition and roster read by their own layout, from copies of the files under
  // the spellings the listing gives.
  carried::OnDisk readBack() {
    const fs::path scratch = root / "decoded";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string n = folded(e.path().filename().string());
      if (n == "Z-S.DAT" || n == "Z-C.DAT") fs::copy_file(e.path(), scratch / n);
    }
    return carried::read(scratch);
  }
  // The hidden names saves leave (the lock aside, which every opening takes).
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string n = e.path().filename().string();
      if (n[0] == '.' && n.find("-SAVE.lock") == std::string::npos) out.push_back(n);
    }
    return out;
  }

  // One program's opening of `letter`, run whole in a process of its own.
  Played elsewhere(bool editorRuns, const std::string& letter) {
    return editorRuns ? runEditor("2" + letter + "{enter}") : run(letter + "{enter}");
  }
  // An opening of `letter` by each program, at once: both reach their menu, neither says
  // a word of the disk.
  void opensAtOnce(const std::string& letter) {
    for (const bool editorRuns : {false, true}) {
      const Played r = elsewhere(editorRuns, letter);
      SCOPED_TRACE(std::string(editorRuns ? "then the editor's 2" : "then the player's ") + letter);
      EXPECT_TRUE(atTheMenu(editorRuns, r)) << sayings(r);
      EXPECT_FALSE(refused(r)) << sayings(r);
    }
  }

  fs::path image_, mnt_;
  std::string loop_;
  bool mounted_ = false;
};

// The editor's save of Z (inn fee 7, ALICE's gold 5000) stopped between its renames,
// then opened as "z" by each program: the disk gives the opening Z's files and Z's
// record, which is this scenario's here. The save is finished whole, never thrown away.
TEST_F(ExfatDisk, AStoppedSaveOpenedUnderTheOtherLetterCaseIsFinishedWhole) {
  for (const bool editorRuns : {false, true}) {
    SCOPED_TRACE(editorRuns ? "the editor's 2z" : "the player's z");
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    carried::makeScenario(work);
    ASSERT_TRUE(flow::stopAMainSave(work, "Z", [](scenario::Tables& t) {
      t.S[20] = 7;
      t.ZC[0][scenario::kZCGold] = 5000;
    }));
    const carried::OnDisk stopped = readBack();
    ASSERT_EQ(stopped.fee, 7);
    ASSERT_EQ(stopped.gold[0], 100000);  // the old roster still in place

    aMomentLater();
    const two_programs::Stopped r = open(editorRuns, "z");
    EXPECT_TRUE(atTheMenu(editorRuns, r)) << r.stops.back().all();
    EXPECT_FALSE(refused(r)) << r.stops.back().all();
    EXPECT_FALSE(listed(scenario::commitRecordName("Z")));
    EXPECT_TRUE(leftovers().empty()) << leftovers().front();
    const carried::OnDisk now = readBack();
    EXPECT_EQ(now.fee, 7);
    EXPECT_EQ(now.gold[0], 5000);
    // Under either letter the scenario opens, whole.
    aMomentLater();
    for (const char* letter : {"Z", "z"}) {
      scenario::Tables back;
      EXPECT_EQ(flow::loadScenario(work, letter, back), scenario::Check::Ok) << letter;
      EXPECT_EQ(back.S[20], 7) << letter;
    }
  }
}

// A new scenario Y stopped with 8 of its 17 files in place, opened as "y" by the editor:
// all 17 go in and it opens.
TEST_F(ExfatDisk, AStoppedCreateOpenedUnderTheOtherLetterCaseIsFinishedWhole) {
  // The seventeen files as a create writes them, made on a local folder first.
  const fs::path made = root / "made";
  fs::create_directories(made);
  auto t = flow::newScenario("Y", 2345);
  flow::saveScenario(made, *t);
  two_programs::writeFloors(made, *t);
  {
    flow::InFolder in(work);
    con::FileSet set = scenario::scenarioFileSet("Y");
    for (const std::string& name : {scenario::definitionFileName("Y"), scenario::rosterFileName("Y")})
      set.add(name, flow::readBytes(made / name));
    for (int floor = 1; floor <= scenario::kFloors; ++floor)
      set.add(scenario::floorFileName("Y", floor), flow::readBytes(made / scenario::floorFileName("Y", floor)));
    // 17 files: steps 0-16 stage them, 17 writes the record, 18 on rename.
    con::injectCommitStop(18 + 8);
    EXPECT_THROW(set.commit(), con::SimulatedKill);
    con::injectCommitStop(-1);
  }
  ASSERT_TRUE(listed(scenario::commitRecordName("Y")));
  ASSERT_FALSE(listed("Y-FF.DAT"));

  aMomentLater();
  const two_programs::Stopped r = open(true, "y");
  EXPECT_TRUE(atTheMenu(true, r)) << r.stops.back().all();
  EXPECT_FALSE(refused(r)) << r.stops.back().all();
  EXPECT_FALSE(listed(scenario::commitRecordName("Y")));
  for (const std::string& name : editor_flow::scenarioFiles("Y")) EXPECT_TRUE(listed(name)) << name;
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

// The everyday saves of both programs land on the stick as on a local folder, and a
// scenario saved under one letter case is the one the other opens.
TEST_F(ExfatDisk, EverydaySavesLandAndZAndLowerZAreOneScenario) {
  const two_programs::Stopped create = editor({"1Y{enter}{enter}"}, [](size_t) {});
  EXPECT_TRUE(atTheMenu(true, create)) << create.stops.back().all();
  for (const std::string& name : editor_flow::scenarioFiles("Y")) EXPECT_TRUE(fs::exists(work / name)) << name;

  carried::makeScenario(work);
  const carried::OnDisk start = readBack();
  // The player's town save (the inn's lobby) and descent, the editor's 0 of a new fee.
  const two_programs::Stopped town = player({"Z{enter}" "15" "500{enter}" "0" "0"}, [](size_t) {});
  EXPECT_FALSE(refused(town)) << town.stops.back().all();
  const two_programs::Stopped descent = player({"Z{enter}" "7"}, [](size_t) {});
  EXPECT_FALSE(refused(descent)) << descent.stops.back().all();
  EXPECT_EQ(readBack().floor, 1);
  aMomentLater();
  const two_programs::Stopped zero =
      editor({"2z{enter}" "1" "5" "2" "1" "9{enter}" "0" "0" "0" "00"}, [](size_t) {});
  EXPECT_FALSE(refused(zero)) << zero.stops.back().all();
  const carried::OnDisk now = readBack();
  EXPECT_EQ(now.fee, 9);
  EXPECT_EQ(now.party, start.party);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  // One spelling of each file: the save of "z" replaced Z's.
  int definitions = 0;
  for (const auto& e : fs::directory_iterator(work)) {
    std::string n = e.path().filename().string();
    for (char& c : n) c = char(std::toupper(static_cast<unsigned char>(c)));
    definitions += n == "Z-S.DAT";
  }
  EXPECT_EQ(definitions, 1);
  aMomentLater();
  const two_programs::Stopped upper = open(false, "Z");
  EXPECT_TRUE(atTheMenu(false, upper)) << upper.stops.back().all();
  EXPECT_FALSE(refused(upper)) << upper.stops.back().all();
}

// ---- the other letter case at once: each case on a stick of its own ----------------

// A save held alive at a step of its commit under one letter case, and in that moment
// each program opening the other, which is the same scenario on this disk.
struct HeldSave {
  const char* name;
  const char* saved;   // the letter the saving program types
  const char* opened;  // the letter the other programs type meanwhile
};
void PrintTo(const HeldSave& c, std::ostream* os) { *os << c.name; }

class ExfatDiskHeldSave : public ExfatDisk, public ::testing::WithParamInterface<HeldSave> {
 protected:
  // The editor run in this process with `keys`, its commit held at `step` while each
  // program opens the other letter case in a process of its own: those openings.
  std::vector<Played> openedWhileHeld(int step, const std::string& keys, two_programs::Stopped& saving) {
    std::vector<Played> kept;
    con::injectCommitPause(step, [&] {
      for (const bool editorRuns : {false, true}) kept.push_back(elsewhere(editorRuns, GetParam().opened));
    });
    saving = editor({keys}, [](size_t) {});
    con::injectCommitPause(-1, {});
    return kept;
  }
  // Each opening waited for the save lock and heard that another program is saving.
  static void keptOut(const std::vector<Played>& kept) {
    EXPECT_EQ(kept.size(), 2u) << "the save never reached the step it is held at";
    for (const Played& r : kept) {
      EXPECT_TRUE(says(r, kBeingSaved)) << sayings(r);
      EXPECT_FALSE(refused(r)) << sayings(r);
    }
  }
};

// A create held between its renames (8 of its 17 files in place) keeps both programs'
// openings of the other spelling out. The create then ends whole, and the stick still
// answers: the scenario opens under either spelling at once.
TEST_P(ExfatDiskHeldSave, ACreateHeldBetweenItsRenamesKeepsOutOpeningsOfTheOtherLetterCase) {
  const HeldSave& c = GetParam();
  two_programs::Stopped create;
  // 17 files: steps 0-16 stage them, 17 writes the record, 18 on rename.
  keptOut(openedWhileHeld(18 + 8, std::string("1") + c.saved + "{enter}{enter}", create));
  EXPECT_TRUE(atTheMenu(true, create)) << create.stops.back().all();
  EXPECT_FALSE(refused(create)) << create.stops.back().all();
  for (const std::string& name : editor_flow::scenarioFiles(c.saved)) EXPECT_TRUE(listed(name)) << name;
  EXPECT_FALSE(listed(scenario::commitRecordName(c.saved)));
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  opensAtOnce(c.opened);
  opensAtOnce(c.saved);
}

// The editor's 0 (inn fee 9) held after its second rename, its record still standing:
// the other spelling's openings are kept out as from a create, and the save ends whole,
// the roster as it was.
TEST_P(ExfatDiskHeldSave, AnEditorSaveHeldAfterItsRenamesKeepsOutOpeningsOfTheOtherLetterCase) {
  const HeldSave& c = GetParam();
  carried::makeScenario(work);
  carried::OnDisk expected = readBack();
  ASSERT_NE(expected.fee, 9);
  expected.fee = 9;
  two_programs::Stopped zero;
  // Two files: steps 0 and 1 stage them, 2 writes the record, 3 and 4 rename, 5
  // removes the record.
  keptOut(openedWhileHeld(5, std::string("2") + c.saved + "{enter}" "1" "5" "2" "1" "9{enter}" "0" "0" "0" "00", zero));
  EXPECT_FALSE(refused(zero)) << zero.stops.back().all();
  EXPECT_FALSE(listed(scenario::commitRecordName(c.saved)));
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  EXPECT_EQ(readBack(), expected);
  opensAtOnce(c.opened);
}

INSTANTIATE_TEST_SUITE_P(, ExfatDiskHeldSave,
                         ::testing::Values(HeldSave{"UpperHeldLowerOpened", "Z", "z"},
                                           HeldSave{"LowerHeldUpperOpened", "z", "Z"}),
                         [](const ::testing::TestParamInfo<HeldSave>& i) { return std::string(i.param.name); });

// One program's save under "z" and, at once, the other's opening and save under "Z";
// on a stick where a program under "Z" may have been killed while it held the save
// lock, whose file then stays for the next opening to take away.
struct SavesInTurn {
  const char* name;
  bool editorFirst;
};
void PrintTo(const SavesInTurn& c, std::ostream* os) { *os << c.name; }

class ExfatDiskSavesInTurn : public ExfatDisk,
                             public ::testing::WithParamInterface<std::tuple<SavesInTurn, bool>> {};

// The second reads what the first wrote, so both changes are kept (the editor's inn
// fee 9 in the definition, the player's message pause 500 in the roster), and neither
// says a word of the disk.
TEST_P(ExfatDiskSavesInTurn, BothChangesAreKeptAndNeitherSaysAWordOfTheDisk) {
  const bool editorFirst = std::get<0>(GetParam()).editorFirst;
  carried::makeScenario(work);
  carried::OnDisk expected = readBack();
  ASSERT_NE(expected.fee, 9);
  ASSERT_NE(expected.pause, 500);
  expected.fee = 9;
  expected.pause = 500;
  const bool lockLeft = std::get<1>(GetParam());
  if (lockLeft) {
    ASSERT_NO_FATAL_FAILURE(two_programs::killedHoldingTheLock(work));
  }
  const auto save = [&](bool editorRuns, const std::string& letter) {
    return editorRuns ? editor({"2" + letter + "{enter}" "1" "5" "2" "1" "9{enter}" "0" "0" "0" "00"}, [](size_t) {})
                      : player({letter + "{enter}" "15" "500{enter}" "0" "0"}, [](size_t) {});
  };
  const two_programs::Stopped first = save(editorFirst, "z");
  const two_programs::Stopped second = save(!editorFirst, "Z");
  EXPECT_FALSE(refused(first)) << first.stops.back().all();
  EXPECT_FALSE(refused(second)) << second.stops.back().all();
  EXPECT_EQ(readBack(), expected);
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
}

INSTANTIATE_TEST_SUITE_P(
    , ExfatDiskSavesInTurn,
    ::testing::Combine(::testing::Values(SavesInTurn{"EditorZeroThenPlayerTownSave", true},
                                         SavesInTurn{"PlayerTownSaveThenEditorZero", false}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<SavesInTurn, bool>>& i) {
      return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "AfterAKilledLockHolder" : "");
    });

// Z's editor save (inn fee 7, ALICE's gold 5000) killed before a step of its commit.
struct KilledSave {
  const char* name;
  int step;     // two files: steps 0 and 1 stage them, 2 writes the record, 3 and 4 rename
  bool lands;   // whether the opening finishes it (else the old files stay)
};
void PrintTo(const KilledSave& c, std::ostream* os) { *os << c.name; }

class ExfatDiskKilledSave : public ExfatDisk,
                            public ::testing::WithParamInterface<std::tuple<KilledSave, bool>> {};

// Opened as "z" at once by each program (a process of its own, as a program started
// after the kill is): the opening reaches its menu without a word of the disk and
// leaves no hidden file of the save, which is there whole or not at all; and then
// both programs open "Z" at once.
TEST_P(ExfatDiskKilledSave, AnOpeningUnderTheOtherLetterCaseAtOnceLeavesNothingBehind) {
  const KilledSave& c = std::get<0>(GetParam());
  const bool editorRuns = std::get<1>(GetParam());
  carried::makeScenario(work);
  carried::OnDisk expected = readBack();
  {
    flow::InFolder in(work);
    auto t = std::make_unique<scenario::Tables>();
    t->DA1 = "Z";
    ASSERT_EQ(scenario::loadMainData(*t), scenario::Check::Ok);
    t->S[20] = 7;
    t->ZC[0][scenario::kZCGold] = 5000;
    con::injectCommitStop(c.step);
    EXPECT_THROW(scenario::saveMainData(*t, 0), con::SimulatedKill);
    con::injectCommitStop(-1);
  }
  // Looked at by its name alone, as the killed program left it: a listing of the folder
  // here would refresh what the disk remembers of the names, which nothing does between
  // a kill and the next opening.
  ASSERT_EQ(fs::exists(work / scenario::commitRecordName("Z")), c.lands);
  if (c.lands) {
    expected.fee = 7;
    expected.gold[0] = 5000;
  }

  const Played r = elsewhere(editorRuns, "z");
  EXPECT_TRUE(atTheMenu(editorRuns, r)) << sayings(r);
  EXPECT_FALSE(refused(r)) << sayings(r);
  EXPECT_FALSE(listed(scenario::commitRecordName("Z")));
  EXPECT_TRUE(leftovers().empty()) << leftovers().front();
  EXPECT_EQ(readBack(), expected);
  // What the opening took away under "z" is gone for an opening under "Z" too.
  opensAtOnce("Z");
}

INSTANTIATE_TEST_SUITE_P(
    , ExfatDiskKilledSave,
    ::testing::Combine(::testing::Values(KilledSave{"BetweenItsRenames", 4, true},
                                         KilledSave{"BeforeItsRecord", 2, false}),
                       ::testing::Bool()),
    [](const ::testing::TestParamInfo<std::tuple<KilledSave, bool>>& i) {
      return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "EditorOpens" : "PlayerOpens");
    });

// ---- a stopped save copied as other systems spell names ----------------------------

// A system that shows short names in lower case gives "z-s.dat" for "Z-S.DAT" (and may do
// so for the save's hidden files too); another spells a file "Z-s.dat". Each program's
// opening finishes the save whole under the spellings it finds, never reads the new
// definition beside the old roster, leaves nothing of the save behind, and the disk
// still answers.

std::string sayings(const two_programs::Stopped& r) {
  std::string out = "said:";
  for (const char8_t* text : kRefusals)
    if (two_programs::said(r, text)) out += " " + flow::utf8(text);
  return out + "\n" + r.stops.back().all();
}

std::string upper(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
std::string lower(std::string s) {
  for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The folder's names, or nothing when the folder cannot be listed (a disk whose driver
// is gone).
std::optional<std::vector<std::string>> names(const fs::path& folder) {
  std::error_code ec;
  std::vector<std::string> out;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec))
    out.push_back(it->path().filename().string());
  if (ec) return std::nullopt;
  return out;
}
std::string shown(const std::optional<std::vector<std::string>>& listing) {
  if (!listing) return "(the folder cannot be listed)";
  std::string out;
  for (const std::string& n : *listing) out += " " + n;
  return out;
}

// Z's stopped save: the editor's save of inn fee 77 and ALICE's gold 5000, killed with
// its record and its new definition in place, the roster still staged.
bool stopTheSave(const fs::path& work) {
  carried::makeScenario(work);
  return flow::stopAMainSave(work, "Z", [](scenario::Tables& t) {
    t.S[20] = 77;
    t.ZC[0][scenario::kZCGold] = 5000;
  });
}

// The folder's files and what a stopped save's opening leaves there, for both fixtures.
struct Looks {
  fs::path work, root;
  // Z's definition and roster read by their own layout from the one file of each that
  // the folder lists under any spelling; a second spelling of either is a failure.
  carried::OnDisk readBack() const {
    const fs::path scratch = root / "decoded";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    const std::vector<std::string> listing = names(work).value();
    for (const std::string& n : listing) {
      const std::string bare = upper(n);
      if (bare == "Z-S.DAT" || bare == "Z-C.DAT") {
        EXPECT_FALSE(fs::exists(scratch / bare)) << "two spellings of " << bare << ":" << shown(names(work));
        fs::copy_file(work / n, scratch / bare, fs::copy_options::overwrite_existing);
      }
    }
    return carried::read(scratch);
  }
  // The hidden names left, the save lock aside.
  std::vector<std::string> leftovers() const {
    std::vector<std::string> out;
    const std::vector<std::string> listing = names(work).value_or(std::vector<std::string>{"(no listing)"});
    for (const std::string& n : listing)
      if (n[0] == '.' && upper(n).find("-SAVE.LOCK") == std::string::npos) out.push_back(n);
    return out;
  }
  // The save finished whole: the new fee beside the new gold, nothing of it hidden.
  void finished() const {
    ASSERT_TRUE(names(work)) << "the disk no longer answers";
    const carried::OnDisk now = readBack();
    EXPECT_EQ(now.fee, 77) << shown(names(work));
    EXPECT_EQ(now.gold[0], 5000) << "fee " << now.fee << " beside the roster as it was:" << shown(names(work));
    EXPECT_TRUE(leftovers().empty()) << shown(names(work));
  }
};

enum class Copied { DataFilesOnly, EveryName };
struct Case {
  Copied copied;
  bool editorRuns;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.copied == Copied::DataFilesOnly ? "data files" : "every name") << ", "
      << (c.editorRuns ? "the editor opens" : "the player opens");
}

// The parts of a case's test name.
std::string copiedName(Copied c) { return c == Copied::DataFilesOnly ? "DataFilesLowerCase" : "EveryNameLowerCase"; }
std::string openerName(bool editorRuns) { return editorRuns ? "EditorOpens" : "PlayerOpens"; }

class ExfatDiskStoppedSave : public ExfatDisk {
 protected:
  // `name` renamed to `to` on this disk, which takes a rename that only changes the
  // letter case through a name of its own in between.
  void respell(const std::string& name, const std::string& to) {
    const fs::path between = work / (".respelt." + to);
    fs::rename(work / name, between);
    fs::rename(between, work / to);
  }
  // The stopped save in `work`, copied as the case says: the names respelt in lower
  // case, as the listing then shows them.
  void copyInLowerCase(Copied copied) {
    std::vector<std::string> respelt;
    const std::vector<std::string> stopped = names(work).value();
    for (const std::string& n : stopped) {
      const std::string bare = upper(n);
      const bool data = bare == "Z-S.DAT" || bare == "Z-C.DAT";
      const bool ofTheSave = bare.find("Z-S.DAT") != std::string::npos ||
                             bare.find("Z-C.DAT") != std::string::npos || bare.find("Z-SAVE.COMMIT") != std::string::npos;
      if (data || (copied == Copied::EveryName && ofTheSave)) respelt.push_back(n);
    }
    for (const std::string& n : respelt) respell(n, lower(n));
    const std::vector<std::string> listing = names(work).value();
    for (const std::string& n : respelt)
      ASSERT_NE(std::find(listing.begin(), listing.end(), lower(n)), listing.end()) << lower(n) << ":" << shown(listing);
  }
  // Either the opening finished the save whole, or it refused with `message` and left
  // every file as it was, and the next opening (the disk answering again) finishes it.
  void finishedOrLeftAsItWas(bool editorRuns, const two_programs::Stopped& r, const char8_t* message,
                             const two_programs::Files& before, const std::function<void()>& putRight);
};

class ExfatDiskCopiedStoppedSave : public ExfatDiskStoppedSave, public ::testing::WithParamInterface<Case> {};

// The stopped save copied in lower case: only Z-S.DAT and Z-C.DAT (the hidden files as
// they were), or every name of the save (the record, the staged roster, the backups,
// the record's twin). Opened under Z and under z (each in a folder of its own on the
// stick), the save is finished whole without a word of the disk, nothing of it is
// left, and the stick still answers: both programs then open the scenario at once.
TEST_P(ExfatDiskCopiedStoppedSave, IsFinishedWholeUnderEitherLetter) {
  const Case& c = GetParam();
  for (const std::string letter : {"Z", "z"}) {
    SCOPED_TRACE((c.editorRuns ? "the editor's 2" : "the player's ") + letter);
    ASSERT_TRUE(names(mnt_)) << "the disk no longer answers";
    work = mnt_ / ("opened-as-" + std::string(letter == "Z" ? "upper" : "lower"));
    fs::create_directories(work);
    ASSERT_TRUE(stopTheSave(work));
    const Looks looks{work, root};
    const carried::OnDisk stopped = looks.readBack();
    ASSERT_EQ(stopped.fee, 77);
    ASSERT_EQ(stopped.gold[0], 100000);  // the old roster still in place
    ASSERT_NO_FATAL_FAILURE(copyInLowerCase(c.copied));

    const two_programs::Stopped r =
        c.editorRuns ? editor({"2" + letter + "{enter}"}, [](size_t) {}) : player({letter + "{enter}"}, [](size_t) {});
    EXPECT_TRUE(two_programs::atTheMenu(c.editorRuns, r)) << sayings(r);
    EXPECT_FALSE(refused(r)) << sayings(r);
    looks.finished();
    ASSERT_TRUE(names(work)) << "the disk no longer answers";
    aMomentLater();
    for (const bool editorRuns : {false, true}) {
      const Played again = editorRuns ? runEditor("2" + letter + "{enter}") : run(letter + "{enter}");
      SCOPED_TRACE(std::string(editorRuns ? "then the editor's 2" : "then the player's ") + letter);
      EXPECT_TRUE(atTheMenu(editorRuns, again)) << sayings(again);
      EXPECT_FALSE(refused(again)) << sayings(again);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(, ExfatDiskCopiedStoppedSave,
                         ::testing::Values(Case{Copied::DataFilesOnly, false}, Case{Copied::DataFilesOnly, true},
                                           Case{Copied::EveryName, false}, Case{Copied::EveryName, true}),
                         [](const ::testing::TestParamInfo<Case>& i) {
                           return copiedName(i.param.copied) + openerName(i.param.editorRuns);
                         });

// ---- data files spelt otherwise, on a local folder --------------------------------

class SpeltDataFilesStoppedSave : public two_programs::Fixture {};

// The stopped save's data files spelt Z-s.dat and Z-c.dat on a folder that tells letter
// cases apart, its hidden files as they were: each program's opening under Z finishes
// the save whole into those files (no second spelling beside them) and leaves nothing
// of it but the lock.
TEST_F(SpeltDataFilesStoppedSave, EachProgramsOpeningFinishesItWhole) {
  for (const bool editorRuns : {false, true}) {
    SCOPED_TRACE(editorRuns ? "the editor's 2Z" : "the player's Z");
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    ASSERT_TRUE(stopTheSave(work));
    fs::rename(work / "Z-S.DAT", work / "Z-s.dat");
    fs::rename(work / "Z-C.DAT", work / "Z-c.dat");
    const two_programs::Stopped r = editorRuns ? editor({"2Z{enter}"}, [](size_t) {}) : player({"Z{enter}"}, [](size_t) {});
    EXPECT_TRUE(two_programs::atTheMenu(editorRuns, r)) << sayings(r);
    EXPECT_FALSE(refused(r)) << sayings(r);
    Looks{work, root}.finished();
    EXPECT_TRUE(fs::exists(work / "Z-s.dat") && fs::exists(work / "Z-c.dat")) << shown(names(work));
  }
}

// ---- stopped saves where the disk cannot tell ---------------------------------------

// Every file of the folder with its bytes, the save lock under any spelling aside (an
// opening takes it and lets it go).
two_programs::Files filesOf(const fs::path& work) {
  two_programs::Files out;
  const std::vector<std::string> listing = names(work).value();
  for (const std::string& n : listing)
    if (upper(n).find("-SAVE.LOCK") == std::string::npos && fs::is_regular_file(fs::symlink_status(work / n)))
      out[n] = flow::readBytes(work / n);
  return out;
}

void ExfatDiskStoppedSave::finishedOrLeftAsItWas(bool editorRuns, const two_programs::Stopped& r,
                                                 const char8_t* message, const two_programs::Files& before,
                                                 const std::function<void()>& putRight) {
  ASSERT_TRUE(names(work)) << "the disk no longer answers";
  const Looks looks{work, root};
  if (two_programs::atTheMenu(editorRuns, r)) {
    EXPECT_FALSE(refused(r)) << sayings(r);
    looks.finished();
    return;
  }
  EXPECT_TRUE(two_programs::said(r, message)) << sayings(r);
  EXPECT_EQ(two_programs::changed(before, filesOf(work)), std::vector<std::string>{}) << shown(names(work));
  putRight();
  aMomentLater();
  const two_programs::Stopped again = open(editorRuns, "z");
  EXPECT_TRUE(two_programs::atTheMenu(editorRuns, again)) << sayings(again);
  EXPECT_FALSE(refused(again)) << sayings(again);
  looks.finished();
}

// The stopped save copied in lower case (as above), the killed editor's lock with it, on a
// stick where no file can be made (full to its last entry, or a folder that may not be
// written): the disk cannot be asked whether it folds letter case. Opened as "z", the
// save is never taken for another scenario's and thrown away: it is finished whole, or
// the opening says the disk's message and leaves every file as it was, and the next
// opening, the disk writable again, finishes it whole.
struct UnaskedCase {
  Copied copied;
  bool editorRuns;
  int err;
};
void PrintTo(const UnaskedCase& c, std::ostream* os) {
  PrintTo(Case{c.copied, c.editorRuns}, os);
  *os << ", creates refused with " << c.err;
}

class ExfatDiskUnaskedStoppedSave : public ExfatDiskStoppedSave, public ::testing::WithParamInterface<UnaskedCase> {
 protected:
  void TearDown() override {
    con::injectEveryCallFault(con::FileCall::Create, 0);
    ExfatDiskStoppedSave::TearDown();
  }
};

TEST_P(ExfatDiskUnaskedStoppedSave, IsFinishedWholeOrLeftAsItWasWithTheDisksMessage) {
  const UnaskedCase& c = GetParam();
  ASSERT_TRUE(stopTheSave(work));
  ASSERT_NO_FATAL_FAILURE(two_programs::killedHoldingTheLock(work));
  ASSERT_NO_FATAL_FAILURE(copyInLowerCase(c.copied));
  const two_programs::Files before = filesOf(work);
  con::injectEveryCallFault(con::FileCall::Create, c.err);
  const two_programs::Stopped r = open(c.editorRuns, "z");
  con::injectEveryCallFault(con::FileCall::Create, 0);
  finishedOrLeftAsItWas(c.editorRuns, r, c.err == ENOSPC ? u8"ＤＩＳＫにスペースがないです" : u8"ＤＩＳＫが書き込み禁止です",
                        before, [] {});
}

INSTANTIATE_TEST_SUITE_P(
    , ExfatDiskUnaskedStoppedSave,
    ::testing::Values(UnaskedCase{Copied::DataFilesOnly, false, ENOSPC}, UnaskedCase{Copied::DataFilesOnly, true, ENOSPC},
                      UnaskedCase{Copied::EveryName, false, EACCES}, UnaskedCase{Copied::EveryName, true, EACCES},
                      UnaskedCase{Copied::DataFilesOnly, true, EACCES}, UnaskedCase{Copied::EveryName, false, ENOSPC}),
    [](const ::testing::TestParamInfo<UnaskedCase>& i) {
      return copiedName(i.param.copied) + openerName(i.param.editorRuns) +
             (i.param.err == ENOSPC ? "DiskFull" : "MayNotWrite");
    });

// The stopped save put on the stick after the listing the opening gets (a share lists a
// folder as it was a while ago): every hidden name of the save, or every name of it,
// left out of the listings while a look at each finds it. Opened as "z", the save is
// finished whole, or the opening says that a save is under way and leaves every file as
// it was, and an opening with a fresh listing finishes it whole.
struct LateCase {
  Copied copied;
  bool everyName;  // the data files left out too
  bool editorRuns;
};
void PrintTo(const LateCase& c, std::ostream* os) {
  PrintTo(Case{c.copied, c.editorRuns}, os);
  *os << (c.everyName ? ", every name listed late" : ", the hidden names listed late");
}

class ExfatDiskStoppedSaveListedLate : public ExfatDiskStoppedSave, public ::testing::WithParamInterface<LateCase> {
 protected:
  void TearDown() override {
    con::injectListingLeavesOut({});
    ExfatDiskStoppedSave::TearDown();
  }
};

TEST_P(ExfatDiskStoppedSaveListedLate, IsFinishedWholeOrLeftForAFreshListing) {
  const LateCase& c = GetParam();
  ASSERT_TRUE(stopTheSave(work));
  ASSERT_NO_FATAL_FAILURE(copyInLowerCase(c.copied));
  std::vector<std::string> late;
  const std::vector<std::string> listing = names(work).value();
  for (const std::string& n : listing)
    if (n[0] == '.' || c.everyName) late.push_back(n);
  const two_programs::Files before = filesOf(work);
  con::injectListingLeavesOut(late);
  const two_programs::Stopped r = open(c.editorRuns, "z");
  finishedOrLeftAsItWas(c.editorRuns, r, kBeingSaved, before, [] { con::injectListingLeavesOut({}); });
}

INSTANTIATE_TEST_SUITE_P(, ExfatDiskStoppedSaveListedLate,
                         ::testing::Values(LateCase{Copied::DataFilesOnly, false, false},
                                           LateCase{Copied::DataFilesOnly, false, true},
                                           LateCase{Copied::EveryName, false, false}, LateCase{Copied::EveryName, false, true},
                                           LateCase{Copied::DataFilesOnly, true, false},
                                           LateCase{Copied::EveryName, true, true}),
                         [](const ::testing::TestParamInfo<LateCase>& i) {
                           return copiedName(i.param.copied) +
                                  (i.param.everyName ? "EveryNameLate" : "HiddenNamesLate") +
                                  openerName(i.param.editorRuns);
                         });

// Z on the stick with the empty lock an earlier build made for a name typed "z"
// (".z-SAVE.lock": on this disk the one file of ".Z-SAVE.lock" too), where no file can be
// made: each program's opening as "z" ends at its menu, the stick still answers, and Z's
// files stay byte for byte. The lock is never taken for a file of its own and removed
// while it is held.
TEST_F(ExfatDisk, AnEarlierLowerCaseLockIsLeftAloneWhereTheDiskCannotBeAsked) {
  carried::makeScenario(work);
  std::ofstream(work / ".z-SAVE.lock").close();
  const two_programs::Files before = filesOf(work);
  for (const bool editorRuns : {false, true}) {
    SCOPED_TRACE(editorRuns ? "the editor's 2z" : "the player's z");
    con::injectEveryCallFault(con::FileCall::Create, ENOSPC);
    const two_programs::Stopped r = open(editorRuns, "z");
    con::injectEveryCallFault(con::FileCall::Create, 0);
    ASSERT_TRUE(names(work)) << "the disk no longer answers";
    EXPECT_TRUE(two_programs::atTheMenu(editorRuns, r)) << sayings(r);
    EXPECT_EQ(two_programs::changed(before, filesOf(work)), std::vector<std::string>{}) << shown(names(work));
    aMomentLater();
  }
}

// The same on a real stick full to its last entry: a file takes every free cluster, then
// empty files fill each folder's entries, so that no file can be made there. Each
// program's opening as "z" leaves its stopped save as it was (or finishes it whole), and
// once the stick has room again the next opening finishes it whole.
TEST_F(ExfatDiskStoppedSave, AStoppedSaveOnAStickFullToItsLastEntryIsNeverThrownAway) {
  const fs::path folders[] = {mnt_ / "player", mnt_ / "editor"};
  for (const fs::path& folder : folders) {
    fs::create_directories(folder);
    work = folder;
    ASSERT_TRUE(stopTheSave(work));
    ASSERT_NO_FATAL_FAILURE(two_programs::killedHoldingTheLock(work));
    ASSERT_NO_FATAL_FAILURE(copyInLowerCase(Copied::DataFilesOnly));
  }
  {
    std::ofstream filler(mnt_ / "filler", std::ios::binary);
    const std::string block(1 << 16, 'x');
    while (filler.write(block.data(), static_cast<std::streamsize>(block.size()))) {
    }
  }
  for (const fs::path& folder : folders) {
    int made = 0;
    for (;; ++made) {
      const std::string name = (folder / ("FILL" + std::to_string(made))).string();
      const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
      if (fd < 0) {
        ASSERT_EQ(errno, ENOSPC) << name;
        break;
      }
      ::close(fd);
    }
    ASSERT_GT(made, 0);
  }
  two_programs::Files before[2];
  for (int i = 0; i < 2; ++i) before[i] = filesOf(folders[i]);
  two_programs::Stopped opened[2];
  for (int i = 0; i < 2; ++i) {
    work = folders[i];
    opened[i] = open(i == 1, "z");
  }
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i == 1 ? "the editor's 2z" : "the player's z");
    work = folders[i];
    finishedOrLeftAsItWas(i == 1, opened[i], u8"ＤＩＳＫにスペースがないです", before[i],
                          [&] { fs::remove(mnt_ / "filler"); });
  }
}

}  // namespace
