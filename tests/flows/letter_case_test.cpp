// The scenario letter's case is part of the name, in both programs: "z" and "Z" are two
// scenarios, whatever other spellings of their files' fixed parts are on the disk.
#include <fstream>
#include <map>
#include <string>

#include "carried_scenario.h"
#include "console/files.h"
#include "editor_flow.h"
#include "player_flow.h"
#include "two_programs.h"

using namespace player_flow;

namespace {

class LetterCaseFlow : public PlayerFlow {
 protected:
  // Scenario `letter` with its title, both main files written.
  void scenarioNamed(const char* letter, int identity, const char* title) {
    auto t = scenarioTables(letter, identity);
    t->SN[0] = title;
    save(*t);
  }
  std::vector<unsigned char> raw(const std::string& name) const { return flow::readBytes(file(name)); }
};

TEST_F(LetterCaseFlow, OnlyTheUpperCaseScenarioThereMakesTheLowerCaseNameFree) {
  scenarioNamed("Z", 1234, "UPPER");
  const auto definition = raw("Z-S.DAT"), roster = raw("Z-C.DAT");

  const Played play = run("z{enter}{snap}x");
  ASSERT_EQ(play.snaps.size(), 1u);
  EXPECT_TRUE(play.snaps[0].at(23, 11, u8"その名のシナリオはありません")) << play.snaps[0].dump();

  const Played open = runEditor("2z{enter}0{enter}0");
  EXPECT_EQ(open.status, 0);
  EXPECT_TRUE(open.logged(printed(23, 11, 3, u8"その名のシナリオはありません")));
  EXPECT_FALSE(open.countContaining(utf8(u8"シナリオ名   UPPER")));

  // Creating "z" is no name in use: z's seventeen files appear beside Z's, which stay.
  const Played create = runEditor("1z{enter}{enter}");
  ASSERT_EQ(create.status, 3) << create.stderrText;
  EXPECT_FALSE(create.logged(printed(23, 12, 3, u8"その名のシナリオは既に存在しています")));
  EXPECT_TRUE(editMenuShown(create.screen)) << create.screen.dump();
  std::set<std::string> expected = editor_flow::scenarioFiles("z");
  expected.insert({"Z-S.DAT", "Z-C.DAT"});
  EXPECT_EQ(files(), expected);
  EXPECT_EQ(raw("Z-S.DAT"), definition);
  EXPECT_EQ(raw("Z-C.DAT"), roster);
  scenario::Tables back;
  EXPECT_EQ(reload("z", back), scenario::Check::Ok);
}

TEST_F(LetterCaseFlow, BothCasesThereEachNameOpensAndSavesItsOwn) {
  // z's files as a case-insensitive system may have spelt them.
  scenarioNamed("Z", 1234, "UPPER");
  scenarioNamed("z", 5678, "lower");
  fs::rename(file("z-S.DAT"), file("z-s.dat"));
  fs::rename(file("z-C.DAT"), file("z-c.dat"));
  const auto upperS = raw("Z-S.DAT"), upperC = raw("Z-C.DAT"), lowerS = raw("z-s.dat");

  for (const char* letter : {"Z", "z"}) {
    SCOPED_TRACE(letter);
    const Played play = run(std::string(letter) + "{enter}");
    EXPECT_TRUE(townShown(play.screen)) << play.screen.dump();
    const bool upper = letter[0] == 'Z';
    EXPECT_TRUE(play.countContaining(utf8(upper ? u8"シナリオ名   UPPER" : u8"シナリオ名   lower")));
    EXPECT_FALSE(play.countContaining(utf8(upper ? u8"シナリオ名   lower" : u8"シナリオ名   UPPER")));
  }

  // The editor opens z, saves it over z's own files and leaves Z's alone.
  const Played edit = runEditor("2z{enter}00");
  EXPECT_EQ(edit.status, 0) << edit.stderrText;
  EXPECT_TRUE(edit.countContaining(utf8(u8"シナリオ名   lower")));
  EXPECT_EQ(raw("Z-S.DAT"), upperS);
  EXPECT_EQ(raw("Z-C.DAT"), upperC);
  EXPECT_NE(raw("z-s.dat"), lowerS);  // saved, under a new key
  EXPECT_EQ(files(), (std::set<std::string>{"Z-S.DAT", "Z-C.DAT", "z-s.dat", "z-c.dat"}));
  scenario::Tables back;
  ASSERT_EQ(reload("z", back), scenario::Check::Ok);
  EXPECT_EQ(back.SN[0], "lower");
  ASSERT_EQ(reload("Z", back), scenario::Check::Ok);
  EXPECT_EQ(back.SN[0], "UPPER");
}

// Z's main save stopped before its first rename, and a copy of its record under z's name
// (as a copy or sync tool may leave one), removed while z is opened, right after each
// look the opening makes at that name: the folder is never taken for one that folds
// letter case on that. The opening opens z or says that another program is saving; z's
// files and everything of Z's stay as they were, and Z's next opening finishes Z's save.
TEST_F(LetterCaseFlow, ARecordCopyGoneWhileZIsOpenedNeverTakesZsSaveForZs) {
  scenarioNamed("z", 5678, "lower");
  carried::makeScenario(work);
  ASSERT_TRUE(flow::stopAMainSave(work, "Z", [](scenario::Tables& t) { t.S[20] = 77; }, 3));
  const two_programs::Files start = [&] {
    two_programs::Files out;
    for (const auto& e : fs::directory_iterator(work)) out[e.path().filename().string()] = flow::readBytes(e.path());
    return out;
  }();
  const std::string copy = scenario::commitRecordName("z");
  long runs = 0;
  for (int k = 0;; ++k) {
    SCOPED_TRACE("the copy removed after look " + std::to_string(k));
    two_programs::putBack(work, start);
    fs::copy_file(work / scenario::commitRecordName("Z"), work / copy);
    int looks = 0;
    con::injectAfterLook(copy, [&] {
      if (looks++ == k) fs::remove(work / copy);
    });
    const two_programs::Stopped r = two_programs::runStopping(editor::run, work, root, {"2z{enter}"}, [](size_t) {});
    con::injectAfterLook(copy, {});
    if (looks <= k) break;
    ++runs;
    EXPECT_TRUE(two_programs::atTheMenu(true, r) || two_programs::said(r, u8"他のプログラムがＳＡＶＥ中です"))
        << r.stops.back().all();
    for (const auto& [name, bytes] : start) {
      ASSERT_TRUE(fs::exists(work / name)) << name;
      EXPECT_EQ(flow::readBytes(work / name), bytes) << name;
    }
    scenario::Tables back;
    EXPECT_EQ(flow::loadScenario(work, "Z", back), scenario::Check::Ok);
    EXPECT_EQ(back.S[20], 77);
    if (HasFailure()) return;
  }
  EXPECT_GT(runs, 0);
}

// A stopped save's record that names Z's definition spelt otherwise ("Z-s.dat"), on a
// folder that tells letter cases apart: not a record of Z's, so nothing is acted on, and
// the same opening (another process's) removes it with the staged files, backups and
// twin its save left.
TEST_F(LetterCaseFlow, ARecordNamingAFileSpeltOtherwiseGoesWithItsFilesAtOneOpening) {
  carried::makeScenario(work);
  const auto definition = raw("Z-S.DAT"), roster = raw("Z-C.DAT");
  ASSERT_TRUE(flow::stopAMainSave(work, "Z", [](scenario::Tables& t) { t.S[20] = 77; }, 3));
  const fs::path record = work / scenario::commitRecordName("Z");
  std::vector<unsigned char> text = flow::readBytes(record);
  const std::string exact = "\nZ-S.DAT\n";
  std::string s(text.begin(), text.end());
  ASSERT_NE(s.find(exact), std::string::npos);
  s.replace(s.find(exact), exact.size(), "\nZ-s.dat\n");
  std::ofstream(record, std::ios::binary | std::ios::trunc) << s;

  const Played open = run("Z{enter}");
  EXPECT_TRUE(townShown(open.screen)) << open.screen.dump();
  EXPECT_EQ(raw("Z-S.DAT"), definition);
  EXPECT_EQ(raw("Z-C.DAT"), roster);
  for (const auto& e : fs::directory_iterator(work)) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n[0] != '.' || n == ".Z-SAVE.lock") << n << " left behind";
  }
}

}  // namespace
