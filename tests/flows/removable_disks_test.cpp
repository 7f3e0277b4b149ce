// Scenarios on USB sticks and shares, by the fault layer: a disk that keeps no hard links
// and no modes (every link and every mode set refused, as on FAT through FUSE), a medium
// that goes away (ENXIO, ENODEV, ENOMEDIUM at an open or a look), an open that fails with
// a name error where the file was just seen (as a FUSE or network file system may
// answer), and a name that holds no file (a dangling link, a FIFO) beside the scenario
// file spelt otherwise.
#include <sys/stat.h>

#include <cctype>
#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "carried_scenario.h"
#include "console/files.h"
#include "player_flow.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

const std::string kOpen = "2Z{enter}";
const std::string kFloorOne = kOpen + "2" "1{enter}" "1";  // floor 1 in wall mode
std::string fee(int v) { return "1" "5" "2" "1" + std::to_string(v) + "{enter}" "0" "0" "0"; }

constexpr const char8_t* kMissing = u8"その名のシナリオはありません";
constexpr const char8_t* kNameInUse = u8"その名のシナリオは既に存在しています";
constexpr const char8_t* kPinPrompt = u8"暗証番号は ?  ";
constexpr const char8_t* kNotReady = u8"ＤＩＳＫがセットされてません";
constexpr const char8_t* kWriteProtected = u8"ＤＩＳＫが書き込み禁止です";
constexpr const char8_t* kRefusals[] = {u8"ＤＡＴＡが違います", u8"ＤＩＳＫがセットされてません",
                                         u8"ＤＩＳＫが書き込み禁止です", u8"ＤＩＳＫにスペースがないです"};

using two_programs::atTheMenu;
using two_programs::said;

// Whether the run said why something was not done.
bool refused(const two_programs::Stopped& r) { return two_programs::saidAny(r, kRefusals); }

using two_programs::Files;

using two_programs::everything;

std::string folded(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// The regular files of scenario Z that stand for `exact` by the letter case rule.
std::vector<std::string> regularSpellings(const fs::path& work, const std::string& exact) {
  std::vector<std::string> out;
  for (const auto& e : fs::directory_iterator(work)) {
    const std::string name = e.path().filename().string();
    if (name.rfind("Z-", 0) == 0 && folded(name) == exact && fs::is_regular_file(fs::symlink_status(e.path())))
      out.push_back(name);
  }
  return out;
}

class RemovableDisks : public two_programs::Fixture {
 protected:
  void TearDown() override {
    con::injectEveryCallFault(con::FileCall::Link, 0);
    con::injectEveryCallFault(con::FileCall::Fchmod, 0);
    con::injectCallFault(-1, 0);
    Fixture::TearDown();
  }
  // Z's definition and roster as carried::read reads them, from copies under the exact
  // names of the one regular file that stands for each; none when not exactly one does.
  std::optional<carried::OnDisk> readBack() {
    const fs::path scratch = root / "decoded";
    fs::remove_all(scratch);
    fs::create_directories(scratch);
    for (const char* exact : {"Z-S.DAT", "Z-C.DAT"}) {
      const std::vector<std::string> names = regularSpellings(work, exact);
      if (names.size() != 1) return std::nullopt;
      fs::copy_file(work / names[0], scratch / exact);
    }
    return carried::read(scratch);
  }
};

// ---- a disk without hard links and modes ----------------------------------------------

struct SaveRoad {
  const char* name;
  bool editorRuns;
  std::vector<std::string> chunks;
  std::vector<std::string> saved;  // the files the save replaces
};
void PrintTo(const SaveRoad& r, std::ostream* os) { *os << r.name; }

class NoLinksNoModes : public RemovableDisks, public ::testing::WithParamInterface<SaveRoad> {};

// Each save of both programs on such a disk writes what it writes on a local folder:
// the old files (of mode 0644, which the new file made private must be given) replaced,
// nothing left beside them, nothing refused.
TEST_P(NoLinksNoModes, EverySaveLandsAsOnALocalFolder) {
  const SaveRoad& road = GetParam();
  auto savedBytes = [&] {
    std::vector<std::vector<unsigned char>> out;
    for (const std::string& n : road.saved) out.push_back(flow::readBytes(work / n));
    return out;
  };
  two_programs::makeScenario(work);
  const auto before = savedBytes();
  const two_programs::Stopped sound = runRoad(road.editorRuns, road.chunks);
  const auto expected = savedBytes();
  ASSERT_NE(expected, before) << "the road saves nothing\n" << sound.stops.back().all();

  for (const int noModes : {ENOSYS, EOPNOTSUPP}) {
    SCOPED_TRACE(strerror(noModes));
    fs::remove_all(work);
    fs::create_directories(work);
    two_programs::makeScenario(work);
    con::injectEveryCallFault(con::FileCall::Link, EPERM);
    con::injectEveryCallFault(con::FileCall::Fchmod, noModes);
    const two_programs::Stopped r = runRoad(road.editorRuns, road.chunks);
    con::injectEveryCallFault(con::FileCall::Link, 0);
    con::injectEveryCallFault(con::FileCall::Fchmod, 0);
    EXPECT_FALSE(refused(r)) << r.stops.back().all();
    EXPECT_EQ(savedBytes(), expected);
    for (const auto& e : fs::directory_iterator(work)) {
      const std::string n = e.path().filename().string();
      EXPECT_TRUE(n[0] != '.' || n == ".Z-SAVE.lock") << n << " left behind";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EverySave, NoLinksNoModes,
    ::testing::Values(SaveRoad{"PlayerTownSave", false, {"Z{enter}" "15" "500{enter}" "0" "0"}, {"Z-C.DAT"}},
                      SaveRoad{"PlayerDescent", false, {"Z{enter}" "7"}, {"Z-C.DAT"}},
                      SaveRoad{"PlayerCampSave", false, {"Z{enter}7" "81" "500{enter}" "0" "6"}, {"Z-C.DAT"}},
                      SaveRoad{"EditorZero", true, {kOpen + fee(9) + "0" "0"}, {"Z-S.DAT", "Z-C.DAT"}},
                      SaveRoad{"EditorPinChange", true, {kOpen + "6" "5555{enter}" "00"}, {"Z-S.DAT", "Z-C.DAT"}},
                      SaveRoad{"MapEditorFloorSave", true, {kFloorOne + "A" "QY" "000"}, {"Z-1F.DAT"}},
                      SaveRoad{"MapEditor999", true, {kOpen + "2" "999{enter}"}, {"Z-1F.DAT", "Z-FF.DAT"}}),
    [](const ::testing::TestParamInfo<SaveRoad>& i) { return std::string(i.param.name); });

// ---- a medium that goes away --------------------------------------------------------

struct OpenRoad {
  const char* name;
  bool editorRuns;
  bool create;
  std::vector<std::string> chunks;  // the fault is set between the two
};
void PrintTo(const OpenRoad& r, std::ostream* os) { *os << r.name; }

// A road walked with one failing call: the scenario as it stands (its fixed parts spelt
// otherwise by the second parameter, as another system may have spelt them), then the
// road once for each of `errors` at each call of each of `kinds` it makes after its
// first chunk. The scenario is never taken for missing, a create never for a free name
// (it would write a new scenario over Z), and nothing is written; `diskMessage` is
// said, or the road reaches its menu (or, for a create, refuses the name) when the
// call was no decisive one.
class OpenFaults : public RemovableDisks, public ::testing::WithParamInterface<std::tuple<OpenRoad, bool>> {
 protected:
  void walk(std::initializer_list<int> errors, std::initializer_list<con::FileCall> kinds,
            const char8_t* diskMessage) {
    const OpenRoad& road = std::get<0>(GetParam());
    carried::makeScenario(work);
    if (std::get<1>(GetParam())) {
      for (const auto& e : fs::directory_iterator(work)) {
        const std::string name = e.path().filename().string();
        if (name.rfind("Z-", 0) != 0) continue;
        std::string rest = name.substr(2);
        for (char& c : rest) c = char(std::tolower(static_cast<unsigned char>(c)));
        fs::rename(e.path(), work / ("Z-" + rest));
      }
    }
    const Files start = everything(work);
    long total = 0;
    const two_programs::Stopped sound = runRoad(road.editorRuns, road.chunks);
    if (road.create) {
      ASSERT_TRUE(said(sound, kNameInUse)) << sound.stops.back().all();
    } else {
      ASSERT_TRUE(atTheMenu(road.editorRuns, sound)) << sound.stops.back().all();
    }
    ASSERT_EQ(everything(work), start);

    for (const int err : errors) {
      for (const con::FileCall kind : kinds) {
        long runs = 0;
        for (long n = 0;; ++n) {
          SCOPED_TRACE(std::string(strerror(err)) + " at " + (kind == con::FileCall::Open ? "open " : "look ") +
                       std::to_string(n));
          two_programs::putBack(work, start);
          const two_programs::Stopped r =
              runRoad(road.editorRuns, road.chunks, [&] { con::injectCallFault(n, err, kind); });
          const bool met = con::callFaultMet();
          con::injectCallFault(-1, 0);
          if (!met) break;
          ++runs;
          EXPECT_EQ(everything(work), start);
          EXPECT_FALSE(said(r, kMissing)) << r.stops.back().all();
          if (road.create) {
            EXPECT_FALSE(said(r, kPinPrompt)) << r.stops.back().all();
            EXPECT_TRUE(said(r, kNameInUse) || said(r, diskMessage)) << r.stops.back().all();
          } else {
            EXPECT_TRUE(atTheMenu(road.editorRuns, r) || said(r, diskMessage)) << r.stops.back().all();
          }
          if (HasFailure()) return;
        }
        EXPECT_GT(runs, 0);
        total += runs;
      }
    }
    RecordProperty("runs", std::to_string(total));
  }
};

class MediumGone : public OpenFaults {};

// ENXIO, ENODEV and ENOMEDIUM at each open and each look that the road makes.
TEST_P(MediumGone, NoOpenOrLookThatFailsFreesTheName) {
  walk({ENXIO, ENODEV, ENOMEDIUM}, {con::FileCall::Open, con::FileCall::Stat}, kNotReady);
}

class NameErrorAtOpen : public OpenFaults {};

// An open that fails with an error of a name no file can have, where the look before it
// found the file (or at any other open the road makes): the file is there, so this is
// the disk failing, told as a disk that may not be used, never as no such file.
TEST_P(NameErrorAtOpen, OnlyNoSuchFileFreesTheName) {
  walk({EINVAL, EILSEQ, ENAMETOOLONG, ELOOP}, {con::FileCall::Open}, kWriteProtected);
}

const auto kOpenRoads =
    ::testing::Combine(::testing::Values(OpenRoad{"PlayerOpening", false, false, {"Z", "{enter}"}},
                                         OpenRoad{"EditorOpening", true, false, {"2Z", "{enter}"}},
                                         OpenRoad{"EditorCreate", true, true, {"1Z", "{enter}{enter}"}}),
                       ::testing::Bool());
std::string openRoadName(const ::testing::TestParamInfo<std::tuple<OpenRoad, bool>>& i) {
  return std::string(std::get<0>(i.param).name) + (std::get<1>(i.param) ? "SpeltOtherwise" : "ExactNames");
}

INSTANTIATE_TEST_SUITE_P(CreateAndOpenings, MediumGone, kOpenRoads, openRoadName);
INSTANTIATE_TEST_SUITE_P(CreateAndOpenings, NameErrorAtOpen, kOpenRoads, openRoadName);

// A create whose lock cannot be taken (the medium gone at a flock, at each one the create
// makes): refused with the disk's message and nothing left, the lock file it made
// included; or, where that flock was no decisive one, the new scenario whole. Either way
// no hidden file stays.
TEST_F(RemovableDisks, ACreateRefusedAtItsLockLeavesNoLockFile) {
  long refusals = 0;
  for (long n = 0;; ++n) {
    SCOPED_TRACE("ENOMEDIUM at flock " + std::to_string(n));
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    const two_programs::Stopped r =
        runRoad(true, {"1Z", "{enter}{enter}"}, [&] { con::injectCallFault(n, ENOMEDIUM, con::FileCall::Flock); });
    const bool met = con::callFaultMet();
    con::injectCallFault(-1, 0);
    if (!met) break;
    for (const auto& e : fs::directory_iterator(work))
      EXPECT_NE(e.path().filename().string()[0], '.') << e.path().filename() << " left behind";
    if (said(r, kNotReady)) {
      ++refusals;
      EXPECT_TRUE(fs::is_empty(work));
    } else {
      EXPECT_TRUE(atTheMenu(true, r)) << r.stops.back().all();
    }
    if (HasFailure()) return;
  }
  EXPECT_GT(refusals, 0);
}

// ---- no file at the exact name, the file spelt otherwise beside it --------------------

// A dangling link or a FIFO under the exact name, the scenario file beside it spelt
// otherwise: the reads look past the name that holds no file, and so does the save.
// After it one regular file stands for the name, holding what was saved, and the next
// opening reads it.
TEST_F(RemovableDisks, ASaveBesideANameThatHoldsNoFileWritesTheSpellingTheReadsTake) {
  struct Case {
    const char* road;
    bool editorRuns;
    std::vector<std::string> chunks;
    const char* exact;
  };
  const Case cases[] = {
      {"the editor's 0", true, {kOpen + fee(9) + "00"},
       "Z-S.DAT"},
      {"the player's town save", false, {"Z{enter}" "15" "500{enter}" "0" "0"}, "Z-C.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.road);
    fs::remove_all(work);
    fs::create_directories(work);
    carried::makeScenario(work);
    const two_programs::Stopped sound = runRoad(c.editorRuns, c.chunks);
    const std::optional<carried::OnDisk> expected = readBack();
    ASSERT_TRUE(expected);
    ASSERT_FALSE(refused(sound)) << sound.stops.back().all();

    for (const bool fifo : {false, true}) {
      SCOPED_TRACE(fifo ? "a FIFO" : "a dangling link");
      fs::remove_all(work);
      fs::create_directories(work);
      carried::makeScenario(work);
      std::string spelt = c.exact;
      for (size_t i = 2; i < spelt.size(); ++i) spelt[i] = char(std::tolower(static_cast<unsigned char>(spelt[i])));
      fs::rename(work / c.exact, work / spelt);
      if (fifo) {
        ASSERT_EQ(::mkfifo((work / c.exact).c_str(), 0644), 0);
      } else {
        fs::create_symlink("nowhere", work / c.exact);
      }
      const two_programs::Stopped r = runRoad(c.editorRuns, c.chunks);
      EXPECT_FALSE(refused(r)) << r.stops.back().all();
      EXPECT_EQ(regularSpellings(work, c.exact), std::vector<std::string>{spelt});
      EXPECT_EQ(readBack(), expected);
      // The name that holds no file is left as it was.
      EXPECT_EQ(fifo ? fs::is_fifo(fs::symlink_status(work / c.exact)) : fs::is_symlink(work / c.exact), true);
      const two_programs::Stopped next = runRoad(false, {"Z{enter}"});
      EXPECT_TRUE(atTheMenu(false, next)) << next.stops.back().all();
      EXPECT_FALSE(refused(next)) << next.stops.back().all();
    }
  }
}

}  // namespace
