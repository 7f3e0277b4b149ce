// Scenario Z's files spelt in another letter case (as a disk that folds names leaves
// them: "Z-s.dat" for "Z-S.DAT") are found by looking through the folder, and that look
// can fail as any other call can: the folder cannot be opened or listed, a spelling
// cannot be looked at. A look that fails tells nothing of which files are there, so it
// is the disk's error: an opening must not say the scenario is missing, nor take a
// stopped save's record for one naming other files; a save must not write a second
// spelling beside the first; a create must not take the name for a free one. Each road
// here is walked over four such folders with one failing call at each call it makes:
// every outcome is either the folder as it was, byte for byte, with the disk's message
// on the screen, or the road's work done whole, read back by the files' own layout as
// the same road does it when nothing fails.
#include <cctype>
#include <cerrno>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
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

// The sanitizer build runs each program many times slower: its walks take every fourth
// call (each fault and folder from another first call, so that the walks of a road
// together still meet every call), and every listing.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kStride = 4;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr long kStride = 4;
#else
constexpr long kStride = 1;
#endif
#else
constexpr long kStride = 1;
#endif

const std::string kOpen = "2Z{enter}";
std::string fee(int v) { return "1" "5" "2" "1" + std::to_string(v) + "{enter}" "0" "0" "0"; }

constexpr const char8_t* kMissing = u8"その名のシナリオはありません";
constexpr const char8_t* kNameInUse = u8"その名のシナリオは既に存在しています";
constexpr const char8_t* kPinPrompt = u8"暗証番号は ?  ";
constexpr const char8_t* kDataWrong = u8"ＤＡＴＡが違います";
// The other scenario's title: shown, it was taken for Z.
constexpr const char8_t* kOtherTitle = u8"シナリオ名   LOWER";

const char8_t* diskMessage(int err) {
  return err == EIO ? u8"ＤＩＳＫがセットされてません" : u8"ＤＩＳＫが書き込み禁止です　";
}

// Every file in the folder with its bytes, the hidden ones (a stopped save's record and
// staged files) included. The save lock is left out: every opening and save takes it,
// and it stays as an empty file that holds nothing of the scenario.
using two_programs::Files;
Files everything(const fs::path& work) {
  Files out;
  for (const auto& e : fs::directory_iterator(work))
    if (e.is_regular_file() && e.path().filename() != ".Z-SAVE.lock")
      out[e.path().filename().string()] = flow::readBytes(e.path());
  return out;
}
std::set<std::string> visibleNames(const fs::path& work) {
  std::set<std::string> out;
  for (const auto& e : fs::directory_iterator(work))
    if (e.path().filename().string()[0] != '.') out.insert(e.path().filename().string());
  return out;
}
std::string folded(std::string s) {
  for (char& c : s) c = char(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// What differs between two pictures of the folder, by name ("" when nothing).
std::string differences(const Files& was, const Files& is) {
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

// The one file of scenario Z that stands for `exact` ("Z-S.DAT"): the owner part as it
// is, the rest in any case; "" when there is none or more than one.
std::string spelling(const fs::path& work, const std::string& exact) {
  std::string found;
  int n = 0;
  for (const std::string& name : visibleNames(work))
    if (name.rfind("Z-", 0) == 0 && folded(name) == exact) {
      found = name;
      ++n;
    }
  return n == 1 ? found : "";
}

// Z's definition and roster as carried::read reads them by their own layout, from
// copies under the exact names; none when either is not there under one spelling.
std::optional<carried::OnDisk> readSpelt(const fs::path& work, const fs::path& scratch) {
  fs::remove_all(scratch);
  fs::create_directories(scratch);
  for (const char* exact : {"Z-S.DAT", "Z-C.DAT"}) {
    const std::string name = spelling(work, exact);
    if (name.empty()) return std::nullopt;
    fs::copy_file(work / name, scratch / exact);
  }
  return carried::read(scratch);
}

// Which of Z's files are spelt otherwise, and what is beside them.
enum class Spelt { Everything, Definition, Roster, BesideLowerZ };
struct Folder {
  const char* name;
  Spelt spelt;
};
constexpr Folder kFolders[] = {{"EveryFileLowerCase", Spelt::Everything},
                               {"OnlyTheDefinition", Spelt::Definition},
                               {"OnlyTheRoster", Spelt::Roster},
                               {"BesideScenarioLowerZ", Spelt::BesideLowerZ}};

void PrintTo(const Folder& f, std::ostream* os) { *os << f.name; }

enum class Kind { Opening, Save, Create, Finish };
struct Road {
  const char* name;
  bool editorRuns;
  Kind kind;
  // Chunk 0 leads up to the step walked; the fault is set between it and chunk 1.
  std::vector<std::string> chunks;
};
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

// The disk error at every call (the folder's open, fstat and listing among them); the
// errors a look may meet besides at every look, open and listing; and an interrupted
// open or listing, which is no answer either (a look at a name is not interrupted).
struct Fault {
  int err;
  con::FileCall kind;
};
constexpr Fault kFaults[] = {{EIO, con::FileCall::Any},     {ENOMEM, con::FileCall::Stat}, {ENOMEM, con::FileCall::Open},
                             {ENOMEM, con::FileCall::List}, {EACCES, con::FileCall::Stat}, {EACCES, con::FileCall::Open},
                             {EACCES, con::FileCall::List}, {EINTR, con::FileCall::Open},  {EINTR, con::FileCall::List}};

class SpeltFolderFaults : public two_programs::Fixture,
                          public ::testing::WithParamInterface<std::tuple<Road, Folder>> {
 protected:
  // Scenario Z of the carried tests, its files spelt as the folder has them; beside it,
  // for the last folder, scenario z under its exact names ("z-S.DAT"), which differ from
  // the names Z's files stand for only in the owner's letter: the nearest a look could
  // come to taking another scenario's files for Z's.
  void makeFolder(Spelt spelt) {
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    carried::makeScenario(work);
    for (const std::string& name : visibleNames(work)) {
      std::string rest = name.substr(2);
      const bool respell = spelt == Spelt::Everything || spelt == Spelt::BesideLowerZ ||
                           (spelt == Spelt::Definition && name == "Z-S.DAT") ||
                           (spelt == Spelt::Roster && name == "Z-C.DAT");
      if (!respell) continue;
      for (char& c : rest) c = char(std::tolower(static_cast<unsigned char>(c)));
      fs::rename(work / name, work / ("Z-" + rest));
    }
    if (spelt == Spelt::BesideLowerZ) {
      const fs::path other = root / "other";
      fs::remove_all(other);
      fs::create_directories(other);
      auto t = flow::newScenario("z", 8765);
      t->SN[0] = "LOWER";
      flow::character(*t, 0, u8"ZED", 0, 3, 12, 15, 12);
      flow::party(*t, {0});
      flow::saveScenario(other, *t);
      for (const char* name : {"z-S.DAT", "z-C.DAT"}) fs::copy_file(other / name, work / name);
    }
  }

  // The editor's save of a change of the inn fee (to 9) and of ALICE's gold (to 5000),
  // stopped with its record and its new definition in place and its roster still
  // staged: an opening that does not finish it reads the new definition with the old
  // roster.
  void stopASave() {
    ASSERT_TRUE(flow::stopAMainSave(work, "Z", [](scenario::Tables& t) {
      t.S[20] = 9;
      t.ZC[0][scenario::kZCGold] = 5000;
    }));
  }

  two_programs::Stopped runRoad(const Road& road, const std::function<void()>& atTheStep) {
    const auto between = [&](size_t i) {
      if (i == 0) atTheStep();
    };
    return road.editorRuns ? editor(road.chunks, between) : player(road.chunks, between);
  }
  // An opening of the scenario with nothing failing, by the road's own program.
  two_programs::Stopped openAgain(const Road& road) {
    return road.editorRuns ? editor({kOpen}, [](size_t) {}) : player({"Z{enter}"}, [](size_t) {});
  }

  static bool said(const two_programs::Stopped& r, const char8_t* text) {
    for (const std::string& line : r.log)
      if (line.find(flow::utf8(text)) != std::string::npos) return true;
    return false;
  }
  static bool atTheMenu(const Road& road, const two_programs::Stopped& r) {
    const flow::Dump& d = r.stops.back();
    return road.editorRuns ? d.has(27, 6, u8"どれを変更しますか ?") : d.has(31, 1, u8"どこへ行きますか ?");
  }

  void walk(const Road& road, const Folder& folder) {
    makeFolder(folder.spelt);
    if (road.kind == Kind::Finish) stopASave();
    if (HasFailure()) return;
    const Files start = everything(work);
    const std::set<std::string> names = visibleNames(work);
    const std::string record = scenario::commitRecordName("Z");
    const fs::path scratch = root / "decoded";
    const std::optional<carried::OnDisk> before = readSpelt(work, scratch);
    ASSERT_TRUE(before);
    // The other scenario's files, which no road may touch.
    Files others;
    for (const auto& [name, bytes] : start)
      if (name[0] == 'z') others[name] = bytes;

    // The road when nothing fails.
    const two_programs::Stopped sound = runRoad(road, [] {});
    const std::optional<carried::OnDisk> expected = readSpelt(work, scratch);
    ASSERT_EQ(visibleNames(work), names) << sound.stops.back().all();
    ASSERT_TRUE(expected);
    ASSERT_FALSE(said(sound, kOtherTitle));
    switch (road.kind) {
      case Kind::Opening:
        ASSERT_TRUE(atTheMenu(road, sound)) << sound.stops.back().all();
        ASSERT_EQ(expected, before);
        break;
      case Kind::Save:
        ASSERT_NE(expected, before) << "the road saves nothing\n" << sound.stops.back().all();
        break;
      case Kind::Create:
        ASSERT_TRUE(said(sound, kNameInUse)) << sound.stops.back().all();
        ASSERT_EQ(differences(start, everything(work)), "");
        break;
      case Kind::Finish:
        // Stopped, the folder holds the new definition beside the old roster.
        ASSERT_EQ(before->fee, 9);
        ASSERT_EQ(before->gold[0], 100000);
        ASSERT_TRUE(atTheMenu(road, sound)) << sound.stops.back().all();
        ASSERT_FALSE(fs::exists(work / record));
        ASSERT_EQ(expected->fee, 9);
        ASSERT_EQ(expected->gold[0], 5000);
        break;
    }

    for (size_t f = 0; f < std::size(kFaults); ++f) {
      const Fault& fault = kFaults[f];
      const long stride = fault.kind == con::FileCall::List ? 1 : kStride;
      long runs = 0;
      for (long n = long(f + size_t(folder.spelt)) % stride;; n += stride) {
        SCOPED_TRACE("errno " + std::to_string(fault.err) + ", call " + std::to_string(n) + " of kind " +
                     std::to_string(int(fault.kind)));
        two_programs::putBack(work, start);
        const two_programs::Stopped r = runRoad(road, [&] { con::injectCallFault(n, fault.err, fault.kind); });
        const bool met = con::callFaultMet();
        con::injectCallFault(-1, 0);
        if (!met) break;
        ++runs;
        const Files now = everything(work);
        // Never a second spelling, never a file of another name, never the other
        // scenario's files touched or shown.
        EXPECT_EQ(visibleNames(work), names) << r.stops.back().all();
        for (const auto& [name, bytes] : others) EXPECT_TRUE(now.count(name) && now.at(name) == bytes) << name;
        EXPECT_FALSE(said(r, kOtherTitle));
        EXPECT_FALSE(said(r, kMissing)) << r.stops.back().all();
        // The disk's error, or (for a read of a file it found, not a look) the
        // program's own text for a file it cannot read.
        const bool told = said(r, diskMessage(fault.err)) ||
                          (fault.err != EIO && fault.kind != con::FileCall::List && said(r, kDataWrong));
        const bool untouched = differences(start, now).empty();
        switch (road.kind) {
          case Kind::Opening:
            EXPECT_TRUE(untouched) << differences(start, now);
            EXPECT_TRUE(atTheMenu(road, r) || told) << "no menu, and nothing said\n" << r.stops.back().all();
            break;
          case Kind::Save:
            if (untouched) {
              EXPECT_TRUE(said(r, diskMessage(fault.err))) << "nothing written, and nothing said\n"
                                                          << r.stops.back().all();
            } else {
              EXPECT_EQ(readSpelt(work, scratch), expected) << differences(start, now);
            }
            break;
          case Kind::Create:
            EXPECT_TRUE(untouched) << differences(start, now);
            EXPECT_FALSE(said(r, kPinPrompt)) << r.stops.back().all();
            EXPECT_TRUE(said(r, kNameInUse) || said(r, diskMessage(fault.err))) << r.stops.back().all();
            break;
          case Kind::Finish:
            if (untouched) {
              EXPECT_TRUE(said(r, diskMessage(fault.err))) << "nothing finished, and nothing said\n"
                                                          << r.stops.back().all();
            } else {
              // Finished whole (a read after it may still have failed), or the record
              // left for the next opening: never gone with the save not in place.
              EXPECT_EQ(readSpelt(work, scratch), expected) << differences(start, now);
            }
            // The next opening puts the save in place whole, whatever the fault did.
            const two_programs::Stopped next = openAgain(road);
            EXPECT_TRUE(atTheMenu(road, next)) << next.stops.back().all();
            EXPECT_FALSE(fs::exists(work / record));
            EXPECT_EQ(readSpelt(work, scratch), expected);
            EXPECT_EQ(visibleNames(work), names);
            break;
        }
        if (HasFailure()) return;
      }
      // The walk met the road's calls: several (one at least with a stride), a listing
      // only where a file is spelt otherwise.
      if (fault.kind == con::FileCall::Any) {
        EXPECT_GT(runs, stride == 1 ? 3 : 0) << "errno " << fault.err;
      } else if (fault.kind != con::FileCall::List && stride == 1) {
        EXPECT_GT(runs, 0) << "errno " << fault.err << " kind " << int(fault.kind);
      }
    }
  }
};

TEST_P(SpeltFolderFaults, EveryOutcomeIsTheFolderAsItWasWithTheDisksMessageOrTheWorkWhole) {
  walk(std::get<0>(GetParam()), std::get<1>(GetParam()));
}

INSTANTIATE_TEST_SUITE_P(
    BothPrograms, SpeltFolderFaults,
    ::testing::Combine(
        ::testing::Values(Road{"PlayerOpening", false, Kind::Opening, {"Z", "{enter}"}},
                          Road{"EditorOpening", true, Kind::Opening, {"2Z", "{enter}"}},
                          Road{"EditorZero", true, Kind::Save, {kOpen + fee(9), "00"}},
                          Road{"PlayerTownSave", false, Kind::Save, {"Z{enter}", "15" "500{enter}" "0" "0"}},
                          Road{"EditorCreate", true, Kind::Create, {"1Z", "{enter}"}},
                          Road{"PlayerFinishingAStoppedSave", false, Kind::Finish, {"Z", "{enter}"}},
                          Road{"EditorFinishingAStoppedSave", true, Kind::Finish, {"2Z", "{enter}"}}),
        ::testing::ValuesIn(kFolders)),
    [](const ::testing::TestParamInfo<std::tuple<Road, Folder>>& i) {
      return std::string(std::get<0>(i.param).name) + "_" + std::get<1>(i.param).name;
    });

}  // namespace
