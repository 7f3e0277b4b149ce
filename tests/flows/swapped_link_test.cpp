// A scenario file replaced by a symbolic link while a program has the scenario open:
// the link leads to a file of the user's outside the work folder (notes, or a copy of
// the scenario file itself, so that a look before the save sees nothing changed). No
// save of either program may write or create anything out there through it: the save
// puts a whole file of the folder under the name (the link gone), or it refuses with a
// message and leaves the link as it was. A link the scenario was opened through stays
// one a save follows, also after the other program saved through it meanwhile.
#include <fcntl.h>
#include <sys/stat.h>

#include <array>
#include <fstream>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "carried_scenario.h"
#include "floor_layout.h"
#include "player_flow.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

using namespace carried;

const std::string kOpen = "2Z{enter}";
const std::string kFloorOne = kOpen + "2" "1{enter}" "1";  // floor 1 in wall mode
std::string fee(int v) { return "1" "5" "2" "1" + std::to_string(v) + "{enter}" "0" "0" "0"; }
const std::string kGoldChange = "5" "1{enter}" "20{enter}5000{enter}" "0{enter}" "0{enter}";
constexpr const char8_t* kQuestion = u8"他のプログラムがＳＡＶＥしました　上書きしますか ?";
// A user's notes: no scenario file of any kind.
const std::string kNotes = "buy milk; map floor 3\n";

// The definition's identity and the two halves of its PIN, unmasked by the layout.
std::array<double, 3> identityAndPin(const fs::path& work) {
  const rules_decode::Definition d(work / "Z-S.DAT");
  std::array<double, 3> out{};
  for (int h = 0; h < 3; ++h) out[size_t(h)] = d.f.num(1697 + h) - double(d.K % 997 + 1000 + 211 * h);
  return out;
}

// What a save left in the folder, read by the files' own layouts: the main files as
// carried::read gives them, the identity and the PIN, and every floor's planes,
// messages and settings.
struct Written {
  OnDisk main;
  std::array<double, 3> identityAndPin;
  std::vector<std::vector<double>> floors;
  std::vector<std::string> messages;
  bool operator==(const Written&) const = default;
};
Written written(const fs::path& work) {
  Written w{read(work), identityAndPin(work), {}, {}};
  for (int floor = 1; floor <= scenario::kFloors; ++floor) {
    const fs::path p = work / scenario::floorFileName("Z", floor);
    std::vector<double>& v = w.floors.emplace_back();
    if (!fs::exists(p)) continue;
    const floor_layout::FloorFile f = floor_layout::decodeFloorFile(flow::readBytes(p));
    for (int x = 0; x < 20; ++x)
      for (int y = 0; y < 20; ++y)
        for (int plane = 0; plane < 4; ++plane) v.push_back(f.sq(x, y, plane));
    v.insert(v.end(), {f.FS[0], f.FS[1], f.FS[2], f.FS[3], f.identity, f.floor});
    w.messages.insert(w.messages.end(), std::begin(f.messages), std::end(f.messages));
  }
  return w;
}

// A file as a writer through a link would leave its traces: its bytes, its inode and
// its modification time to the nanosecond.
struct Trace {
  std::vector<unsigned char> bytes;
  ino_t inode = 0;
  long seconds = 0, nanoseconds = 0;
  bool operator==(const Trace&) const = default;
};
std::map<std::string, Trace> tracesIn(const fs::path& folder) {
  std::map<std::string, Trace> out;
  for (const auto& e : fs::directory_iterator(folder)) {
    struct stat st{};
    ::lstat(e.path().c_str(), &st);
    out[e.path().filename().string()] =
        Trace{flow::readBytes(e.path()), st.st_ino, long(st.st_mtim.tv_sec), long(st.st_mtim.tv_nsec)};
  }
  return out;
}

std::map<std::string, std::vector<unsigned char>> contentsOf(const fs::path& folder) {
  std::map<std::string, std::vector<unsigned char>> out;
  for (const auto& e : fs::directory_iterator(folder)) out[e.path().filename().string()] = flow::readBytes(e.path());
  return out;
}

ino_t inodeOf(const fs::path& p) {
  struct stat st{};
  return ::lstat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The messages a save that does not write shows.
constexpr const char8_t* kRefusals[] = {u8"ＤＡＴＡが違います", u8"ＤＩＳＫがセットされてません",
                                         u8"ＤＩＳＫが書き込み禁止です"};

struct Road {
  const char* name;
  bool editorSaves;
  // Chunk 0 opens the scenario; the link goes in after it; the next chunks make the
  // save, the last one answering a write-over question where one may come (unused,
  // or harmless, where none does).
  std::vector<std::string> chunks;
  // The scenario files the save replaces, each swapped for a link in turn.
  std::vector<std::string> linked;
  // Floor 1 taken away with the swap: the descent then offers to save.
  bool noFloorOne = false;
  // What the road shows on its way to the save.
  const char8_t* onTheWay = nullptr;
};
void PrintTo(const Road& r, std::ostream* os) { *os << r.name; }

class SwappedLink : public two_programs::Fixture {
 protected:
  void SetUp() override {
    Fixture::SetUp();
    home = root / "home";
    fs::create_directories(home);
  }
  two_programs::Stopped runRoad(bool editorSaves, const std::vector<std::string>& chunks,
                                const std::function<void()>& afterOpening) {
    const auto between = [&](size_t i) {
      if (i == 0) afterOpening();
    };
    return editorSaves ? editor(chunks, between) : player(chunks, between);
  }
  static bool shows(const two_programs::Stopped& r, const char8_t* text) {
    for (const std::string& line : r.log)
      if (line.rfind("print ", 0) == 0 && line.find(flow::utf8(text)) != std::string::npos) return true;
    return false;
  }
  // Every file in the user's folder an old time of its own, so that any write shows.
  void ageHome() {
    for (const auto& e : fs::directory_iterator(home)) {
      const struct timespec times[2] = {{1000000000, 123456789}, {1000000000, 123456789}};
      ASSERT_EQ(::utimensat(AT_FDCWD, e.path().c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
    }
  }
  fs::path home;
};

class SwappedLinkRoads : public SwappedLink, public ::testing::WithParamInterface<Road> {};

TEST_P(SwappedLinkRoads, TheSaveWritesNothingOutsideTheFolder) {
  const Road& road = GetParam();
  // The road as it goes on plain files: what its save writes.
  two_programs::makeScenario(work);
  std::map<std::string, ino_t> before;
  const two_programs::Stopped sound = runRoad(road.editorSaves, road.chunks, [&] {
    if (road.noFloorOne) fs::remove(work / "Z-1F.DAT");
    for (const std::string& name : road.linked) before[name] = inodeOf(work / name);
  });
  for (const std::string& name : road.linked)
    ASSERT_NE(inodeOf(work / name), before[name]) << name << " is not saved\n" << sound.stops.back().all();
  if (road.onTheWay) {
    ASSERT_TRUE(shows(sound, road.onTheWay)) << sound.stops.back().all();
  }
  const Written expected = written(work);

  struct Link {
    const char* what;
    bool absolute;
    bool copy;  // a copy of the scenario file as it was, else the notes
  };
  for (const std::string& name : road.linked) {
    for (const Link& link : {Link{"absolute, to notes", true, false}, Link{"relative, to a copy", false, true}}) {
      SCOPED_TRACE(name + ", " + link.what);
      fs::remove_all(work);
      fs::remove_all(home);
      fs::create_directories(work);
      fs::create_directories(home);
      two_programs::makeScenario(work);
      std::map<std::string, Trace> homeBefore;
      std::map<std::string, std::vector<unsigned char>> folderBefore;
      fs::path target;
      const two_programs::Stopped r = runRoad(road.editorSaves, road.chunks, [&] {
        if (road.noFloorOne) fs::remove(work / "Z-1F.DAT");
        std::ofstream(home / "notes.txt", std::ios::binary) << kNotes;
        if (link.copy) fs::copy_file(work / name, home / name);
        const fs::path outside = link.copy ? home / name : home / "notes.txt";
        target = link.absolute ? outside : fs::path("..") / "home" / outside.filename();
        fs::remove(work / name);
        fs::create_symlink(target, work / name);
        ageHome();
        homeBefore = tracesIn(home);
        folderBefore = contentsOf(work);
      });
      ASSERT_FALSE(homeBefore.empty()) << "the road never got past its opening\n" << r.stops.back().all();
      // Anything written out there is the fault, whatever else the save did.
      const std::map<std::string, Trace> homeAfter = tracesIn(home);
      if (homeAfter != homeBefore) {
        std::string what;
        for (const auto& [file, trace] : homeAfter) {
          const auto was = homeBefore.find(file);
          if (was == homeBefore.end()) what += " " + file + " made;";
          else if (trace != was->second)
            what += " " + file + " written, " + std::to_string(was->second.bytes.size()) + " bytes then " +
                    std::to_string(trace.bytes.size()) + " now;";
        }
        for (const auto& [file, trace] : homeBefore)
          if (!homeAfter.count(file)) what += " " + file + " gone;";
        ADD_FAILURE() << "written outside the folder:" << what << " the link "
                      << (fs::is_symlink(work / name) ? "kept" : "gone") << ", "
                      << (shows(r, kQuestion) ? "asked first" : "nothing asked");
        continue;
      }
      // A copy is the file as the program read it: the look finds nothing changed.
      if (link.copy) {
        EXPECT_FALSE(shows(r, kQuestion)) << r.stops.back().all();
      }
      if (fs::is_symlink(work / name)) {
        // Refused: the link as it was, nothing else written, and the screen says why.
        EXPECT_EQ(fs::read_symlink(work / name), target);
        EXPECT_EQ(contentsOf(work), folderBefore);
        bool said = false;
        for (const char8_t* text : kRefusals) said = said || shows(r, text);
        EXPECT_TRUE(said) << "refused in silence\n" << r.stops.back().all();
      } else {
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / name)));
        EXPECT_EQ(written(work), expected) << "\n  expected: " << expected.main << "\n  written:  "
                                           << read(work) << "\n" << r.stops.back().all();
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    EverySave, SwappedLinkRoads,
    ::testing::Values(
        Road{"PlayerTownSave", false, {"Z{enter}", "15" "500{enter}" "0" "0", "Y"}, {"Z-C.DAT"}},
        Road{"PlayerDescent", false, {"Z{enter}", "7", "Y"}, {"Z-C.DAT"}},
        // The descent saved before the link went in; the camp's save comes after it.
        Road{"PlayerCampSave", false, {"Z{enter}7", "81" "500{enter}" "0" "6", "Y"}, {"Z-C.DAT"}},
        Road{"PlayerMissingFloorYes", false, {"Z{enter}", "7", "Y", "Y"}, {"Z-C.DAT"}, true,
             u8"ここまでのキャラクターデータをＳＡＶＥしますか ?"},
        Road{"EditorZero", true, {kOpen + fee(9), "0", "Y0"}, {"Z-S.DAT", "Z-C.DAT"}},
        Road{"EditorCloseYes", true, {kOpen + fee(9), "{close}Y", "Y"}, {"Z-S.DAT", "Z-C.DAT"}},
        Road{"EditorPinChange", true, {kOpen, "6" "5555{enter}", "Y00"}, {"Z-S.DAT", "Z-C.DAT"}},
        Road{"MapEditorFloorSave", true, {kFloorOne + "A", "QY", "Y000"}, {"Z-1F.DAT"}},
        Road{"MapEditor999", true, {kOpen, "2" "999{enter}"}, {"Z-1F.DAT", "Z-FF.DAT"}}),
    [](const ::testing::TestParamInfo<Road>& i) { return std::string(i.param.name); });

// A link the scenario was opened through is one the save follows: the other program
// loads through it too and saves through it meanwhile, and the save that follows still
// replaces the file at the link's end, the link kept, with what it writes on plain files.
TEST_F(SwappedLink, ALinkOpenedThroughIsWrittenThroughAlsoAfterTheOtherProgramsSave) {
  struct Case {
    const char* name;
    bool editorSaves;
    std::vector<std::string> chunks;
    std::vector<std::string> linked;
    std::function<void()> other;
  };
  const Case cases[] = {
      {"player's town save after an editor's", false, {"Z{enter}", "15" "500{enter}" "0" "0", "Y"},
       {"Z-C.DAT"}, [&] { otherEditor(kOpen + kGoldChange + "00"); }},
      {"editor's 0 after a player's descent", true, {kOpen + fee(9), "0", "Y0"}, {"Z-S.DAT", "Z-C.DAT"},
       [&] { otherPlayer("Z{enter}7"); }},
      {"map editor's floor save after another's", true, {kFloorOne + "A", "QY", "Y000"}, {"Z-1F.DAT"},
       [&] { otherEditor(kFloorOne + "6A" "QY"); }},
  };
  const fs::path store = root / "store";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work);
    fs::create_directories(work);
    two_programs::makeScenario(work);
    runRoad(c.editorSaves, c.chunks, c.other);
    const Written expected = written(work);

    fs::remove_all(work);
    fs::remove_all(store);
    fs::create_directories(work);
    fs::create_directories(store);
    two_programs::makeScenario(work);
    for (const std::string& name : c.linked) {
      fs::rename(work / name, store / name);
      fs::create_symlink(fs::path("..") / "store" / name, work / name);
    }
    const auto opened = contentsOf(store);
    std::map<std::string, std::vector<unsigned char>> theirs;
    const two_programs::Stopped r = runRoad(c.editorSaves, c.chunks, [&] {
      c.other();
      theirs = contentsOf(store);
    });
    EXPECT_NE(theirs, opened) << "the other program saved nothing through the link";
    const auto ours = contentsOf(store);
    bool linksKept = true;
    for (const std::string& name : c.linked)
      if (!fs::is_symlink(work / name)) {
        ADD_FAILURE() << name << " is no longer the link";
        linksKept = false;
      } else {
        EXPECT_EQ(fs::read_symlink(work / name), fs::path("..") / "store" / name) << name;
      }
    if (!linksKept) continue;
    // (The editor keeps the game the player saved: its roster may stay as it is.)
    EXPECT_NE(ours, theirs) << "not saved through the links\n" << r.stops.back().all();
    EXPECT_EQ(ours.size(), c.linked.size()) << "something else left in the linked folder";
    EXPECT_EQ(written(work), expected) << "\n  expected: " << expected.main << "\n  written:  " << read(work);
  }
}

}  // namespace
