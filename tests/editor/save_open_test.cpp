// Saving and opening through the shell: failed saves keep the files and the tables,
// the PIN check, the title line and the load-time correction.
#include <array>
#include <functional>
#include <utility>

#include "console/files.h"
#include "console/sjis.h"
#include "editor/close.h"
#include "editor/map/maze.h"
#include "editor_fixture.h"
#include "scenario/basic.h"
#include "scenario/datafiles.h"

namespace {

using namespace editor_test;

// Every table the two main files hold, in a form that compares whole: the files'
// bytes under one fixed key.
std::vector<unsigned char> tablesImage(const scenario::Tables& t) {
  std::vector<unsigned char> a = scenario::definitionFileBytes(t, 5000);
  std::vector<unsigned char> b = scenario::rosterFileBytes(t, 5000);
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class SaveTest : public EditorTest {
 protected:
  void SetUp() override {
    EditorTest::SetUp();
    makeScenario("Z");
    // Edits since the last save: a floor restriction and a character.
    s->TL[2][1] = 3;
    s->CX[0] = "Ann";
    s->C[0][0] = 1;
    s->TT[editor::kTTScenarioOpen] = 1;
    remember();
  }
  // The files and the tables as they are now, for expectNothingChanged.
  void remember() {
    definitionBefore = bytes("Z-S.DAT");
    rosterBefore = bytes("Z-C.DAT");
    tablesBefore = tablesImage(*s);
    savedBefore = s->savedFloorRestrictions;
  }
  void expectNothingChanged() {
    EXPECT_EQ(bytes("Z-S.DAT"), definitionBefore);
    EXPECT_EQ(bytes("Z-C.DAT"), rosterBefore);
    EXPECT_EQ(tablesImage(*s), tablesBefore);
    EXPECT_EQ(s->savedFloorRestrictions, savedBefore);
    EXPECT_EQ(files(), fileSet);
  }
  std::vector<unsigned char> definitionBefore, rosterBefore, tablesBefore;
  scenario::Grid<float, scenario::kFloors, 2> savedBefore{};
  std::set<std::string> fileSet = [] {
    std::set<std::string> out = {"Z-S.DAT", "Z-C.DAT"};
    for (const char* f : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"})
      out.insert(std::string("Z-") + f + "F.DAT");
    return out;
  }();
};

TEST_F(SaveTest, AFullDiskKeepsBothFilesAndTheTablesAndReturnsToTheEditMenu) {
  con::injectWriteFault(con::kErrDiskFull, 100);
  EXPECT_EQ(go(editor::saveAndEndMenu), Screen::EditMenu);
  EXPECT_TRUE(has(23, 11, "ＤＩＳＫにスペースがないです"));
  EXPECT_EQ(countLog("sleep 1000"), 1u);
  EXPECT_FALSE(has(25, 9, "１　ＭＥＮＵに戻る"));  // the end question never came
  expectNothingChanged();
  // The restrictions still count as unsaved, so ending warns.
  con::testing::type("k");
  EXPECT_EQ(go(editor::quitEditor), Screen::EditMenu);

  // The disk has room again: the same save goes through.
  con::testing::type("0");
  EXPECT_EQ(go(editor::saveAndEndMenu), Screen::QuitEditor);
  EXPECT_NE(bytes("Z-S.DAT"), definitionBefore);
  EXPECT_EQ(s->savedFloorRestrictions, s->TL);
  EXPECT_EQ(go(editor::quitEditor), Screen::End);
}

TEST_F(SaveTest, ARosterFileThatCannotBeWrittenPutsTheDefinitionFileBack) {
  // Something that is no file stands under the roster file's name.
  fs::remove(work / "Z-C.DAT");
  fs::create_directories(work / "Z-C.DAT" / "inside");
  con::testing::type("\r");
  EXPECT_EQ(go(editor::changePin), Screen::EditMenu);
  EXPECT_TRUE(has(23, 11, "ＤＩＳＫが書き込み禁止です　"));
  EXPECT_EQ(bytes("Z-S.DAT"), definitionBefore);
  EXPECT_EQ(tablesImage(*s), tablesBefore);
  EXPECT_EQ(s->savedFloorRestrictions, savedBefore);
}

// A received scenario folder may hold a folder under the hidden name of the scenario's
// commit record or of its save lock. One that holds something stays as it is: the main
// save is refused with the disk's message and the name on standard error, and the
// scenario still opens. An empty one is a leftover, which the save removes and lands.
TEST_F(SaveTest, AFolderUnderTheRecordsOrTheLocksNameRefusesTheSaveUnlessItIsEmpty) {
  for (const std::string name : {".Z-SAVE.commit", ".Z-SAVE.lock"}) {
    SCOPED_TRACE(name);
    remember();
    fs::create_directories(work / name / "inside");
    startConsole("");
    ::testing::internal::CaptureStderr();
    EXPECT_EQ(go(editor::saveAndEndMenu), Screen::EditMenu);
    const std::string said = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(has(23, 11, "ＤＩＳＫが書き込み禁止です　"));
    EXPECT_NE(said.find(name + " is in the way"), std::string::npos) << said;
    EXPECT_TRUE(fs::is_directory(work / name / "inside"));
    fs::remove_all(work / name);
    expectNothingChanged();
    fs::create_directories(work / name / "inside");
    EXPECT_EQ(openScenario("Z"), Screen::EditMenu);
    EXPECT_TRUE(fs::is_directory(work / name / "inside"));

    fs::remove(work / name / "inside");
    s->CX[1] = name.substr(8);
    const std::vector<unsigned char> roster = bytes("Z-C.DAT");
    startConsole("0");
    EXPECT_EQ(go(editor::saveAndEndMenu), Screen::QuitEditor);
    EXPECT_FALSE(fs::exists(work / name));
    EXPECT_NE(bytes("Z-C.DAT"), roster);
    EXPECT_EQ(files(), fileSet);
    EXPECT_EQ(openScenario("Z"), Screen::EditMenu);
    EXPECT_EQ(s->CX[1], name.substr(8));
  }
}

TEST_F(SaveTest, AWriteProtectedDiskIsReportedAndTriedAgainAfterAKey) {
  con::injectWriteFault(con::kErrWriteProtected, 0);
  con::testing::type("k1");
  EXPECT_EQ(go(editor::saveAndEndMenu), Screen::EditMenu);
  EXPECT_EQ(countLog(utf8(u8"print 23 11 3 ＤＩＳＫが書き込み禁止です　")), 1u);
  EXPECT_EQ(countLog("print 24 15 3 Hit Any Key"), 1u);
  EXPECT_NE(bytes("Z-S.DAT"), definitionBefore);  // the retry wrote it
  EXPECT_EQ(s->savedFloorRestrictions, s->TL);
}

TEST_F(SaveTest, ADiskThatStaysWriteProtectedGoesBackToTheEditMenuAfterOneKeyWait) {
  struct Case {
    int number;
    const char* message;
  };
  const Case cases[] = {{con::kErrWriteProtected, "ＤＩＳＫが書き込み禁止です　"},
                        {con::kErrNotReady, "ＤＩＳＫがセットされてません"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.number);
    startConsole("");
    // Every write fails: the handler finds the disk as it was after each key.
    con::HandlerScope stays([&](const con::FileError& e) {
      con::injectWriteFault(c.number, 0);
      return editor::editorErrorHandler(*s, e);
    });
    con::injectWriteFault(c.number, 0);
    con::testing::type("k");
    EXPECT_EQ(go(editor::saveAndEndMenu), Screen::EditMenu);
    con::clearWriteFault();
    EXPECT_EQ(countLog("print 23 11 3 " + con::sjis::toUtf8(c.message)), 2u);
    EXPECT_EQ(countLog("print 24 15 3 Hit Any Key"), 1u);
    EXPECT_EQ(countLog("sleep 1000"), 1u);
    EXPECT_EQ(con::testing::queuedKeys(), 0u);
    expectNothingChanged();
  }
}

TEST_F(EditorTest, ANewScenarioIsCompleteOnDiskAndCountsAsSaved) {
  std::set<float> identities;
  for (int seed = 1; seed <= 4; ++seed) {
    SCOPED_TRACE(seed);
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    // The first number drawn after start-up is the identity number's.
    ASSERT_TRUE(con::testing::start({"--headless", "--seed", std::to_string(seed)}));
    const float identity = float(1000 + scenario::INT(con::rnd() * 8000));
    ASSERT_TRUE(con::testing::start({"--headless", "--seed", std::to_string(seed)}));
    s->TT[editor::kTTFloorSettingsChanged] = 1;
    makeScenario("Z");
    EXPECT_EQ(s->RD[0], identity);
    EXPECT_GE(s->RD[0], 1000);
    EXPECT_LE(s->RD[0], 8999);
    identities.insert(s->RD[0]);
    EXPECT_EQ(files().size(), 17u);
    EXPECT_EQ(s->savedFloorRestrictions, s->TL);
    EXPECT_EQ(s->TT[editor::kTTFloorSettingsChanged], 0);
    EXPECT_EQ(s->currentFloor, 16);
    EXPECT_EQ(s->ZP[0], 0);
    EXPECT_EQ(s->RD[1], 0);
    EXPECT_EQ(s->RD[2], 0);
    // The two keys stand in plain where the files keep them: S(0) after the 1001 texts
    // and numbers before it, the roster's key after its 940 names, records and counters
    // (TT(8) has carried the floor numbers since).
    std::vector<std::string> definition = flow::readDataLines(work / "Z-S.DAT");
    std::vector<std::string> roster = flow::readDataLines(work / "Z-C.DAT");
    ASSERT_EQ(definition.size(), size_t(scenario::kDefinitionLines));
    ASSERT_EQ(roster.size(), size_t(scenario::kRosterLines));
    EXPECT_EQ(definition[1001], " " + std::to_string(int(s->S[0])) + " ");
    int rosterKey = std::stoi(roster[940]);
    EXPECT_GE(rosterKey, 3000);
    EXPECT_LE(rosterKey, 9999);
    EXPECT_EQ(s->TT[editor::kTTFloorNumber], 15);

    // Every floor opens: its header holds the scenario and its own floor number, its
    // messages are 28 blanks each.
    s->TT[editor::kTTScenarioOpen] = 1;
    for (int floor = 1; floor <= scenario::kFloors; ++floor) {
      SCOPED_TRACE(floor);
      s->currentFloor = floor;
      s->F[1][2][3] = 5;
      ASSERT_EQ(resumedBy([&] { editor::readFloorFile(*s); }), std::nullopt);
      EXPECT_EQ(s->F[1][2][3], 0);
      for (const std::string& m : s->MSX) EXPECT_EQ(m, std::string(28, ' '));
    }
    // The roster belongs to it: the scenario opens again.
    const float created = s->RD[0];
    EXPECT_EQ(openScenario("Z"), Screen::EditMenu);
    EXPECT_EQ(s->RD[0], created);
  }
  EXPECT_GT(identities.size(), 1u);
}

TEST_F(EditorTest, ACreateThatCannotWriteEveryFileLeavesNoneAndGoesBackToTheTopMenu) {
  struct Case {
    const char* what;
    void (*arrange)(const fs::path& work);
    const char* message;  // the handler's, at column 23 of row 11
  };
  const Case cases[] = {
      {"the disk fills up in the definition file",
       [](const fs::path&) { con::injectWriteFault(con::kErrDiskFull, 10); },
       "ＤＩＳＫにスペースがないです"},
      {"a folder stands under the fifth floor's name",
       [](const fs::path& w) { fs::create_directories(w / "Q-5F.DAT" / "inside"); },
       "ＤＩＳＫが書き込み禁止です　"},
      {"a folder stands under the last floor's name",
       [](const fs::path& w) { fs::create_directories(w / "Q-FF.DAT"); },
       "ＤＩＳＫが書き込み禁止です　"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& e : fs::directory_iterator(work)) fs::remove_all(e.path());
    startConsole("");
    // A stray floor file of a free name, and a file of another scenario.
    std::ofstream(work / "Q-9F.DAT", std::ios::binary) << "old floor";
    std::ofstream(work / "R-S.DAT", std::ios::binary) << "other";
    c.arrange(work);
    const std::set<std::string> before = files();

    s->DA1 = "Q";
    con::testing::type("\r");
    EXPECT_EQ(go(editor::createScenario), Screen::EditorTitle);
    EXPECT_TRUE(has(23, 11, c.message));
    EXPECT_EQ(countLog("sleep 1000"), 1u);
    EXPECT_EQ(files(), before);
    EXPECT_EQ(bytes("Q-9F.DAT"), std::vector<unsigned char>({'o', 'l', 'd', ' ', 'f', 'l', 'o', 'o', 'r'}));
    EXPECT_EQ(bytes("R-S.DAT").size(), 5u);

    // The name is still free: asked for again, it leads to the create road.
    startConsole("");
    con::testing::type("Q\r");
    EXPECT_EQ(go(editor::askScenarioToCreate), Screen::CreateScenario);
  }
  // With the way clear the same create writes all seventeen files.
  fs::remove_all(work / "Q-FF.DAT");
  makeScenario("Q");
  EXPECT_EQ(files().size(), 17u + 1u);
}

TEST_F(EditorTest, OpeningAScenarioWithoutAPinClearsThePinOfTheOneBefore) {
  makeScenario("A", "4321");
  makeScenario("B");
  s->ZP[0] = 4321;
  EXPECT_EQ(openScenario("B"), Screen::EditMenu);
  EXPECT_EQ(s->ZP[0], 0);
  EXPECT_EQ(s->savedFloorRestrictions, s->TL);
  EXPECT_EQ(s->TT[editor::kTTRosterKey], float(s->mainFiles.rosterKey));
  EXPECT_EQ(openScenario("A", "4321"), Screen::EditMenu);
  EXPECT_EQ(s->ZP[0], 4321);
  EXPECT_TRUE(has(35, 15, "ＯＫ"));
}

TEST_F(EditorTest, TheTitleIsCutToThirtySixBytesAndCentred) {
  struct Case {
    std::string title;
    std::string kept;
    int col;
  };
  const std::string k36(36, 'T');
  const Case cases[] = {
      {k36, k36, 15},
      {k36 + "XXXX", k36, 15},
      {std::string(35, 'T'), std::string(35, 'T'), 16},
      {"Seven77", "Seven77", 30},
      {"T", "T", 33},
      // A full-width character across the 36th byte is left out whole.
      {std::string(35, 'T') + "ア", std::string(35, 'T'), 16},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.title);
    makeScenario("Z");
    s->SN[0] = c.title;
    ASSERT_EQ(resumedBy([&] { editor::saveMainData(*s); }), std::nullopt);
    s->SN[0] = "";
    s->DA1 = "Z";
    EXPECT_EQ(go(editor::loadDefinitionFile), Screen::LoadRosterFile);
    EXPECT_EQ(s->SN[0], c.kept);
    EXPECT_TRUE(has(c.col, 19, "シナリオ名   " + c.kept));
    EXPECT_TRUE(has(25, 11, "ただいま ＤＡＴＡ 読み込み中"));
    EXPECT_TRUE(has(30, 15, "しばらくお待ち下さい"));
  }
  // No title: no line.
  makeScenario("Z");
  s->SN[0] = "old";
  EXPECT_EQ(go(editor::loadDefinitionFile), Screen::LoadRosterFile);
  EXPECT_EQ(s->SN[0], "");
  EXPECT_TRUE(rowBlank(19));
}

TEST_F(EditorTest, ASpellWithoutACostCostsItsLevelAfterOpening) {
  makeScenario("Z");
  s->W[1][1] = 1;
  s->W[2][1] = 305;
  s->W[3][1] = 0;
  s->W[4][1] = 2103;
  s->W[0][1] = 7;
  ASSERT_EQ(resumedBy([&] { editor::saveMainData(*s); }), std::nullopt);
  EXPECT_EQ(openScenario("Z"), Screen::EditMenu);
  EXPECT_EQ(s->W[1][1], 1001);
  EXPECT_EQ(s->W[2][1], 5305);
  EXPECT_EQ(s->W[3][1], 0);
  EXPECT_EQ(s->W[4][1], 2103);
  EXPECT_EQ(s->W[0][1], 7);
  // Only in memory: the file keeps the old value until the next save.
  EXPECT_EQ(openScenario("Z"), Screen::EditMenu);
  EXPECT_EQ(s->W[2][1], 5305);
}

TEST_F(EditorTest, ChangedRosterValuesAreRefused) {
  makeScenario("Z");
  auto tamper = [&](auto change) {
    makeScenario("Z");
    change(*s);
    // Written with the check values of the unchanged roster.
    std::vector<unsigned char> roster = scenario::rosterFileBytes(*s, 4000);
    con::writeFileAtomic("Z-C.DAT", roster);
  };
  // The roster as saved opens; with a changed check digit it does not.
  tamper([](scenario::Tables&) {});
  EXPECT_EQ(openScenario("Z"), Screen::EditMenu);
  tamper([](scenario::Tables& t) { t.C[5][9] += 1; });
  EXPECT_EQ(openScenario("Z"), Screen::DataMismatch);
  EXPECT_EQ(go(editor::editorDataMismatch), Screen::EditorTitle);
  EXPECT_TRUE(has(29, 15, "  ＤＡＴＡが違います  "));
  EXPECT_EQ(countLog("sleep 1000"), 1u);
}

// Each opening and each save looks through the scenario's folder once, however many
// names it looks up there and whatever else the folder holds: the exact names
// directly, the letter case rule and the leftovers of killed saves from one listing.
TEST_F(EditorTest, EachOpeningAndEachSaveListsTheFolderOnce) {
  for (int i = 0; i < 40; ++i) std::ofstream(work / (std::to_string(i) + "M.BMP")) << "picture";
  auto listings = [](const std::function<void()>& f) {
    const unsigned long before = con::folderListingCount();
    f();
    return con::folderListingCount() - before;
  };
  EXPECT_EQ(listings([&] { makeScenario("Z"); }), 1u);  // seventeen files, none there before
  // A killed save's leftover, and a floor file that is gone: found in the same listing.
  const std::string leftover = ".Z-3F.DAT.999999999.0.tmp";  // above any process number
  std::ofstream(work / leftover) << "partial";
  fs::remove(work / "Z-5F.DAT");
  EXPECT_EQ(listings([&] { EXPECT_EQ(openScenario("Z"), Screen::EditMenu); }), 1u);
  EXPECT_FALSE(fs::exists(work / leftover));

  s->CX[0] = "Ann";
  EXPECT_EQ(listings([&] { editor::saveMainData(*s); }), 1u);
  s->TT[editor::kTTFloorNumber] = 5;
  EXPECT_EQ(listings([&] { EXPECT_TRUE(editor::writeFloorFile(*s)); }), 1u);
  EXPECT_EQ(listings([&] { editor::generateAllFloors(*s); }), 1u);
  EXPECT_EQ(files().size(), 17u + 40u);
}

// An opening builds neither main file nor any image of the tables, a save each file
// once and no image: what the editor keeps to compare with later (the fingerprints of
// the files, the state the close question compares with) comes from the bytes it wrote
// and from the tables as they stood, made into images only when a comparison needs
// them, and still tells the work in memory from the files.
TEST_F(EditorTest, AnOpeningBuildsNoMainFileNorImageASaveEachFileOnce) {
  makeScenario("Z");
  // The definition files, the roster files and the images of each built.
  using Built = std::array<unsigned long, 4>;
  auto count = [] {
    return Built{scenario::definitionFilesBuilt(), scenario::rosterFilesBuilt(),
                 scenario::definitionImagesBuilt(), scenario::rosterImagesBuilt()};
  };
  auto built = [&](const std::function<void()>& f) {
    const Built before = count();
    f();
    Built after = count();
    for (size_t i = 0; i < after.size(); ++i) after[i] -= before[i];
    return after;
  };
  auto open = [&] {
    EXPECT_EQ(openScenario("Z"), Screen::EditMenu);
    editor::rememberSavedMainData(*s);  // as the dispatcher does on entering the edit menu
  };
  EXPECT_EQ(built(open), (Built{0, 0, 0, 0}));
  EXPECT_FALSE(editor::mainDataUnsaved(*s));
  s->CX[0] = "Ann";
  s->TL[2][1] = 3;
  EXPECT_TRUE(editor::mainDataUnsaved(*s));
  EXPECT_EQ(built([&] { editor::saveMainData(*s); }), (Built{1, 1, 0, 0}));
  EXPECT_FALSE(editor::mainDataUnsaved(*s));
  EXPECT_EQ(s->definitionSeen, scenario::contentHash(bytes("Z-S.DAT")));
  EXPECT_EQ(s->rosterSeen, scenario::contentHash(bytes("Z-C.DAT")));
  s->TL[2][1] = 0;
  EXPECT_TRUE(editor::mainDataUnsaved(*s));
  s->TL[2][1] = 3;
  s->ZP[0] = 12;  // a PIN typed but not saved yet
  EXPECT_TRUE(editor::mainDataUnsaved(*s));
  s->ZP[0] = 0;
  // A save of nothing new leaves nothing unsaved, and the next opening agrees.
  EXPECT_EQ(built([&] { editor::saveMainData(*s); }), (Built{1, 1, 0, 0}));
  open();
  EXPECT_FALSE(editor::mainDataUnsaved(*s));
  EXPECT_EQ(s->CX[0], "Ann");
}

}  // namespace

// An I/O error anywhere in the open of a scenario that is there is the disk's error
// (the key wait, then the open again), never a scenario that does not exist.
TEST_F(EditorTest, AnIOErrorOpeningAScenarioIsTheDisksErrorNotAMissingScenario) {
  makeScenario("Z");
  bool met = true;
  for (long n = 0; met; ++n) {
    SCOPED_TRACE(n);
    startConsole("k");
    con::injectCallFault(n, EIO);
    const Screen next = openScenario("Z");
    met = con::callFaultMet();
    con::injectCallFault(-1, 0);
    EXPECT_EQ(countLog("print 23 11 3 " + con::sjis::toUtf8("その名のシナリオはありません")), 0u);
    EXPECT_EQ(countLog("print 23 11 3 " + con::sjis::toUtf8("ＤＡＴＡが違います")), 0u);
    EXPECT_EQ(next, Screen::EditMenu);
  }
}
