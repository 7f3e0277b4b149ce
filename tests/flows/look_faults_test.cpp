// A save looks at the disk before it writes: whether the other program (or another
// copy of the same one) saved the scenario's files since they were read. A look that
// fails is the disk's error, as a failed write is: never "no such file", "unchanged" or
// "holds nobody's game". Each road here is walked with one failing call at each call
// the save makes once the other program has saved: every outcome is either the files
// as the other program left them, byte for byte, with the disk's message on the
// screen, or the save written whole, its characters read back by the files' own layout
// as the same save makes them when nothing fails.
#include <cerrno>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "carried_scenario.h"
#include "console/files.h"
#include "floor_layout.h"
#include "player_flow.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

using namespace carried;

constexpr const char8_t* kQuestion = u8"他のプログラムがＳＡＶＥしました　上書きしますか ?";
const std::string kOpen = "2Z{enter}";
const std::string kFloorOne = kOpen + "2" "1{enter}" "1";  // floor 1 in wall mode
std::string fee(int v) { return "1" "5" "2" "1" + std::to_string(v) + "{enter}" "0" "0" "0"; }
const std::string kItemDeleted = "4J{enter}5{enter}66{enter}2Y0{enter}";
// The descent's own refusal of a floor file it cannot use.
constexpr const char8_t* kFloorRefused = u8"プログラムを終了します";
const std::string kGoldChange = "5" "1{enter}" "20{enter}5000{enter}" "0{enter}" "0{enter}";

// The scenario's files as they stand (the hidden names a save uses left out).
using two_programs::Files;
using two_programs::putBack;
Files filesOf(const fs::path& work) {
  Files out;
  for (const auto& e : fs::directory_iterator(work))
    if (e.is_regular_file() && e.path().filename().string()[0] != '.')
      out[e.path().filename().string()] = flow::readBytes(e.path());
  return out;
}

// What a save wrote: the main files as carried::read gives them, and floor 1's squares.
struct Written {
  OnDisk main;
  std::vector<double> floorOne;
  bool operator==(const Written&) const = default;
};
Written written(const fs::path& work) {
  Written w{read(work), {}};
  const floor_layout::FloorFile f = floor_layout::decodeFloorFile(flow::readBytes(work / "Z-1F.DAT"));
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int p = 0; p < 4; ++p) w.floorOne.push_back(f.sq(x, y, p));
  return w;
}

// The message a save that meets the error shows.
const char8_t* diskMessage(int err) {
  return err == EIO || err == 0 ? u8"ＤＩＳＫがセットされてません" : u8"ＤＩＳＫが書き込み禁止です　";
}

// What the other program saves while the saving one has the scenario open.
enum class Other { ItemDeletion, Game, Disbanding, Character, Floor, DeletionAndGame, DeletionAndNoFloorOne };

struct Road {
  const char* name;
  bool editorSaves;
  // Chunk 0 opens the scenario; the other program saves after it; the next chunks
  // make the save.
  std::vector<std::string> chunks;
  Other other;
  // What the road says when a file it reads before its save cannot be used (the
  // descent's floor): refused before the save, as that read refuses.
  const char8_t* readRefusal = nullptr;
  // What the road shows on its way to the save when nothing fails.
  const char8_t* onTheWay = nullptr;
};
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

// The faults of the walk: a disk error at every call (each look, each write, rename and
// sync), the errors a look may meet besides at every look, and a read that ends early.
struct Fault {
  int err;
  con::FileCall kind;
};
constexpr Fault kFaults[] = {{EIO, con::FileCall::Any},       {ENOMEM, con::FileCall::Stat},
                             {ENOMEM, con::FileCall::Open},   {ENOMEM, con::FileCall::Read},
                             {EACCES, con::FileCall::Stat},   {EACCES, con::FileCall::Open},
                             {EACCES, con::FileCall::Read},   {0, con::FileCall::Read}};

class LookFaults : public two_programs::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    makeScenario(work);
  }

  void otherSaves(Other other) {
    switch (other) {
      case Other::ItemDeletion: otherEditor(kOpen + kItemDeleted + "00"); break;
      case Other::Game: otherPlayer("Z{enter}7"); break;
      case Other::Disbanding: otherPlayer("Z{enter}73Y"); break;
      case Other::Character: otherEditor(kOpen + kGoldChange + "00"); break;
      case Other::Floor: otherEditor(kFloorOne + "6A" "QY"); break;
      case Other::DeletionAndGame:
        otherEditor(kOpen + kItemDeleted + "00");
        otherPlayer("Z{enter}7");
        break;
      case Other::DeletionAndNoFloorOne:
        otherEditor(kOpen + kItemDeleted + "00");
        fs::remove(work / "Z-1F.DAT");
        break;
    }
  }

  two_programs::Stopped runRoad(const Road& road, const std::function<void()>& afterOther) {
    const auto between = [&](size_t i) {
      if (i == 0) afterOther();
    };
    return road.editorSaves ? editor(road.chunks, between) : player(road.chunks, between);
  }

  static size_t questions(const two_programs::Stopped& r) {
    size_t n = 0;
    for (const std::string& line : r.log) n += line.find(flow::utf8(kQuestion)) != std::string::npos;
    return n;
  }
  static bool shows(const two_programs::Stopped& r, const char8_t* text) {
    for (const std::string& line : r.log)
      if (line.rfind("print ", 0) == 0 && line.find(flow::utf8(text)) != std::string::npos) return true;
    return false;
  }

  // The walk: the road once as it goes when nothing fails, then once for each call
  // of its save failing, for each fault.
  void walk(const Road& road) {
    makeScenario(work);
    const Files start = filesOf(work);
    Files theirs;
    const two_programs::Stopped sound = runRoad(road, [&] {
      otherSaves(road.other);
      theirs = filesOf(work);
    });
    const Written expected = written(work);
    ASSERT_TRUE(filesOf(work) != theirs) << "the road saves nothing\n" << sound.stops.back().all();
    if (road.onTheWay) {
      ASSERT_TRUE(shows(sound, road.onTheWay)) << sound.stops.back().all();
    }
    const size_t asked = questions(sound);
    for (const Fault& fault : kFaults) {
      long n = 0;
      for (;; ++n) {
        SCOPED_TRACE("errno " + std::to_string(fault.err) + ", call " + std::to_string(n) + " of kind " +
                     std::to_string(int(fault.kind)));
        putBack(work, start);
        const two_programs::Stopped r = runRoad(road, [&] {
          putBack(work, theirs);
          con::injectCallFault(n, fault.err, fault.kind);
        });
        const bool met = con::callFaultMet();
        con::injectCallFault(-1, 0);
        if (!met) break;
        // No question put again and again in place of the disk's error.
        EXPECT_LE(questions(r), asked + 1);
        if (filesOf(work) == theirs) {
          EXPECT_TRUE(shows(r, diskMessage(fault.err)) || (road.readRefusal && shows(r, road.readRefusal)))
              << "nothing written, and nothing said\n" << r.stops.back().all();
        } else {
          EXPECT_EQ(written(work), expected) << "\n  expected: " << expected.main;
          scenario::Tables t;
          EXPECT_EQ(reload("Z", t), scenario::Check::Ok);
        }
        if (HasFailure()) return;
      }
      // The walk went through the save's looks (and, for the disk error, its write).
      EXPECT_GT(n, fault.kind == con::FileCall::Any ? 10 : 1) << "errno " << fault.err;
    }
  }
};

class LookFaultRoads : public LookFaults, public ::testing::WithParamInterface<Road> {};

TEST_P(LookFaultRoads, EveryOutcomeIsTheOtherProgramsFilesWithTheDisksMessageOrTheSaveWhole) {
  walk(GetParam());
}

INSTANTIATE_TEST_SUITE_P(
    EverySave, LookFaultRoads,
    ::testing::Values(
        Road{"PlayerTownSaveOverADeletion", false, {"Z{enter}", "15" "500{enter}" "0" "0"}, Other::ItemDeletion},
        Road{"PlayerDescentOverADeletion", false, {"Z{enter}", "7"}, Other::ItemDeletion, kFloorRefused},
        // In the camp after the descent's save, the message pause changed: the game
        // has something of its own to save.
        Road{"PlayerCampSaveOverADeletion", false, {"Z{enter}7", "81" "500{enter}" "0" "6", "Y"}, Other::ItemDeletion},
        // The descent finds no floor 1 and offers to save before it ends.
        Road{"PlayerMissingFloorYesOverADeletion", false, {"Z{enter}", "7", "Y"}, Other::DeletionAndNoFloorOne,
             nullptr, u8"ここまでのキャラクターデータをＳＡＶＥしますか ?"},
        Road{"PlayerTownSaveAndYesOverAGame", false, {"Z{enter}", "15" "500{enter}" "0" "0", "Y"}, Other::Game},
        Road{"PlayerDescentAndYesOverADisbanding", false, {"Z{enter}", "7", "Y"}, Other::Disbanding, kFloorRefused},
        Road{"EditorZeroAndYesOverADeletion", true, {kOpen + fee(9), "0", "Y0"}, Other::ItemDeletion},
        Road{"EditorPinChangeAndYesOverADeletion", true, {kOpen, "6" "5555{enter}", "Y00"}, Other::ItemDeletion},
        Road{"EditorCloseYesKeepingAGameBesideADeletion", true, {kOpen + fee(9), "{close}Y", "Y"},
             Other::DeletionAndGame},
        Road{"EditorZeroKeepingAnotherEditorsCharacter", true, {kOpen + fee(9), "00"}, Other::Character},
        Road{"EditorZeroKeepingAGame", true, {kOpen + fee(9), "00"}, Other::Game},
        Road{"EditorZeroAndNoOverAGameWithItsOwnCharacter", true, {kOpen + kGoldChange, "0", "N0"}, Other::Game},
        Road{"MapEditorFloorSaveAndYesOverAnotherEditorsFloor", true, {kFloorOne + "A", "QY", "Y000"},
             Other::Floor}),
    [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

// A definition that reads whole but is none of this scenario's after the other program
// saved: the player writes no roster beside it, says the data is wrong and keeps the
// game; once the definition is right again, the same game is saved.
TEST_F(LookFaults, ThePlayerWritesNoRosterBesideADefinitionOfNoneOfThisScenario) {
  struct Case {
    const char* name;
    std::function<void(std::vector<unsigned char>&)> make;
  };
  const fs::path elsewhere = root / "elsewhere";
  const Case cases[] = {
      {"another scenario's", [&](std::vector<unsigned char>& bytes) {
         fs::create_directories(elsewhere);
         auto t = flow::newScenario("Z", 1234);
         flow::saveScenario(elsewhere, *t);
         bytes = flow::readBytes(elsewhere / "Z-S.DAT");
       }},
      {"cut short", [](std::vector<unsigned char>& bytes) { bytes.resize(bytes.size() / 2); }},
      {"emptied", [](std::vector<unsigned char>& bytes) { bytes.clear(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    makeScenario(work);
    const std::vector<unsigned char> definition = bytes("Z-S.DAT");
    Files theirs;
    const auto put = [&](const std::vector<unsigned char>& b) {
      std::ofstream(work / "Z-S.DAT", std::ios::binary)
          .write(reinterpret_cast<const char*>(b.data()), static_cast<std::streamsize>(b.size()));
    };
    const auto p = player({"Z{enter}", "15" "500{enter}" "0" "0", "x0"}, [&](size_t i) {
      if (i == 0) {
        std::vector<unsigned char> other = definition;
        c.make(other);
        put(other);
        theirs = filesOf(work);
      } else {
        EXPECT_TRUE(filesOf(work) == theirs) << "a roster was written beside it";
        put(definition);
      }
    });
    ASSERT_EQ(p.stops.size(), 2u);
    EXPECT_TRUE(p.stops[1].has(23, 11, u8"ＤＡＴＡが違います")) << p.stops[1].all();
    EXPECT_FALSE(p.anyStopShows(kQuestion));
    EXPECT_EQ(p.status, 0);
    EXPECT_EQ(read(work).pause, 500);
  }
}

}  // namespace
