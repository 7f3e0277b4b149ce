// A stopped save of Z copied as other systems spell names: a system that shows short
// names in lower case gives "z-s.dat" for "Z-S.DAT" (and may do so for the save's hidden
// files too), another spells a file "Z-s.dat". On an exFAT stick (an image mounted
// through FUSE, as in exfat_disk_test.cpp) and on a local folder, each program's opening
// finishes the save whole under the spellings it finds, never reads the new definition
// beside the old roster, leaves nothing of the save behind, and the disk still answers.
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "carried_scenario.h"
#include "flow_scenario.h"
#include "player_flow.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

constexpr const char8_t* kRefusals[] = {u8"ＤＡＴＡが違います", u8"ＤＩＳＫがセットされてません",
                                         u8"ＤＩＳＫが書き込み禁止です", u8"ＤＩＳＫにスペースがないです",
                                         u8"その名のシナリオはありません"};

// Whether a run said why something was not done, and what it said, for a failure's message.
bool refused(const two_programs::Stopped& r) { return two_programs::saidAny(r, kRefusals); }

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
std::string sayings(const two_programs::Stopped& r) {
  std::string out = "said:";
  for (const char8_t* text : kRefusals)
    if (two_programs::said(r, text)) out += " " + flow::utf8(text);
  return out + "\n" + r.stops.back().all();
}
std::string sayings(const Played& r) {
  std::string out = "said:";
  for (const char8_t* text : kRefusals)
    if (says(r, text)) out += " " + flow::utf8(text);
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

// ---- a copy spelt in lower case, on an exFAT stick --------------------------------

enum class Copied { DataFilesOnly, EveryName };
struct Case {
  Copied copied;
  bool editorRuns;
};
void PrintTo(const Case& c, std::ostream* os) {
  *os << (c.copied == Copied::DataFilesOnly ? "data files" : "every name") << ", "
      << (c.editorRuns ? "the editor opens" : "the player opens");
}

class ExfatDiskCopiedStoppedSave : public two_programs::Fixture, public ::testing::WithParamInterface<Case> {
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
    // Should this process end before its TearDown, a watcher unmounts the disk and lets
    // the loop device go, while the image still stands (TearDown removes it once done).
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
      for (int i = 0; i < 50 && !runs("umount '" + mnt_.string() + "'"); ++i) ::usleep(100000);
      runs("umount -l '" + mnt_.string() + "'");
    }
    if (!loop_.empty()) {
      for (int i = 0; i < 50 && !runs("losetup -d '" + loop_ + "'"); ++i) ::usleep(100000);
    }
    Fixture::TearDown();
  }

  // FUSE answers a look for a second from what the disk told before.
  static void aMomentLater() { ::usleep(1100000); }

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

  fs::path image_, mnt_;
  std::string loop_;
  bool mounted_ = false;
};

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
                           return std::string(i.param.copied == Copied::DataFilesOnly ? "DataFilesLowerCase"
                                                                                      : "EveryNameLowerCase") +
                                  (i.param.editorRuns ? "EditorOpens" : "PlayerOpens");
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

}  // namespace
