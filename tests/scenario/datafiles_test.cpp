// Writing, reading and checking the three scenario files through the file layer:
// a new scenario's files, the checks against tampering, long save/read cycles, failed
// saves, the forms a reader accepts, the PIN halves and the range checks.
#include "scenario/datafiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>

#include "console/console.h"
#include "console/file_helpers.h"
#include "console/files.h"
#include "scenario/basic.h"
#include "scenario/defaults.h"
#include "scenario/renumber.h"
#include "scenario/saved.h"
#include "scenario/squares.h"
#include "test_support.h"

namespace {

using scenario::Check;
using scenario::MainFiles;
using scenario::Tables;
using testsupport::bytesOf;
using testsupport::linesOf;

std::vector<unsigned char> fileBytes(const std::string& name) { return con::readFile(name); }

// Both main files of t as bytes, with fresh check values.
struct Pair {
  std::vector<unsigned char> definition, roster;
};
Pair filesOf(Tables& t, int32_t keyS = 4000, int32_t keyC = 6000) {
  scenario::setCharacterCheckValues(t);
  return {scenario::definitionFileBytes(t, keyS), scenario::rosterFileBytes(t, keyC)};
}

Check readBack(const Pair& p, Tables& out) {
  MainFiles f;
  Check c = scenario::parseDefinitionFile(p.definition, out, f);
  if (c != Check::Ok) return c;
  c = scenario::parseRosterFile(p.roster, out, f);
  if (c != Check::Ok) return c;
  return scenario::verifyMainData(out, f);
}

// Adds delta to the number on line n (1-based) of a file.
std::vector<unsigned char> bumped(const std::vector<unsigned char>& bytes, int n, double delta) {
  auto lines = linesOf(bytes);
  double v = std::strtod(lines.at(size_t(n - 1)).c_str(), nullptr) + delta;
  lines[size_t(n - 1)] = v == std::floor(v) ? scenario::integerText(int64_t(v)) : scenario::numberText(v);
  return bytesOf(lines);
}

// The tables a round trip must reproduce, compared through the bytes they write.
void expectSameTables(const Tables& a, const Tables& b) {
  EXPECT_EQ(scenario::definitionFileBytes(a, 5555), scenario::definitionFileBytes(b, 5555));
  EXPECT_EQ(scenario::rosterFileBytes(a, 5555), scenario::rosterFileBytes(b, 5555));
  EXPECT_EQ(a.ZL, b.ZL);
}

TEST(MainFiles, RoundTripOfVariedTablesKeepsEveryValue) {
  auto t = testsupport::variedTables();
  Pair p = filesOf(*t);
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  ASSERT_EQ(readBack(p, *back), Check::Ok);
  expectSameTables(*t, *back);
  EXPECT_EQ(back->S[0], 4000);
  EXPECT_EQ(back->ZC[0][0], 2147483647);
  EXPECT_EQ(back->ZC[0][1], -2147483647 - 1);
  EXPECT_EQ(back->IX[3][1], t->IX[3][1]);  // commas, colons, quotes and blanks kept
}

TEST(MainFiles, NewScenarioFilesHaveTheirLayoutAndReadBackAsTheDefaults) {
  testsupport::TempDir dir;
  con::randomize(99);
  auto t = std::make_unique<Tables>();
  scenario::fillDefaultTables(*t);
  t->DA1 = "N";
  t->RD[0] = 4321;
  int32_t rosterKey = scenario::saveMainData(*t, 0);
  t->F = {};
  t->FS = {};
  for (auto& m : t->MSX) m = std::string(28, ' ');
  for (int f = 1; f <= 15; ++f) scenario::writeFloorFile(*t, f);

  std::regex number("^[ -][0-9]+ $"), key("^ [3-9][0-9]{3} $");
  struct Expect {
    std::string name;
    size_t lines, firstNumber, keyLine;
  };
  std::vector<Expect> files = {{"N-S.DAT", 6546, 613, 1002}, {"N-C.DAT", 2283, 20, 941}};
  for (int f = 1; f <= 15; ++f) files.push_back({scenario::floorFileName("N", f), 1747, 0, 401});
  for (const auto& e : files) {
    auto bytes = fileBytes(e.name);
    ASSERT_EQ(bytes.back(), 0x1A) << e.name;
    auto lines = linesOf(bytes);
    ASSERT_EQ(lines.size(), e.lines) << e.name;
    for (size_t i = e.firstNumber; i < lines.size(); ++i)
      ASSERT_TRUE(std::regex_match(lines[i], number)) << e.name << " line " << i + 1;
    EXPECT_TRUE(std::regex_match(lines[e.keyLine - 1], key)) << e.name;
  }
  auto rosterLines = linesOf(fileBytes("N-C.DAT"));
  EXPECT_EQ(std::atoi(rosterLines[940].c_str()), rosterKey);
  EXPECT_EQ(std::atoi(linesOf(fileBytes("N-S.DAT"))[1001].c_str()), int(t->S[0]));

  // Read back: the defaults, the new key, no PIN, every floor empty with blank messages.
  auto back = std::make_unique<Tables>();
  back->DA1 = "N";
  ASSERT_EQ(scenario::loadMainData(*back), Check::Ok);
  auto defaults = std::make_unique<Tables>();
  scenario::fillDefaultTables(*defaults);
  defaults->RD = {4321, 0, 0};
  defaults->S[0] = back->S[0];
  scenario::setCharacterCheckValues(*defaults);
  expectSameTables(*defaults, *back);
  EXPECT_EQ(back->RD[0], 4321);
  for (int f = 1; f <= 15; ++f) {
    ASSERT_EQ(scenario::readFloorFile(*back, f), Check::Ok) << f;
    for (const auto& m : back->MSX) EXPECT_EQ(m, std::string(28, ' '));
  }
}

TEST(MainFiles, SaveLeavesTheTablesAsTheyWereExceptKeyPinHalvesAndCheckDigits) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  t->C[4][9] = 21999;  // school digits 2, 1 and a stale check value
  auto before = std::make_unique<Tables>(*t);
  int32_t key = scenario::saveMainData(*t, 12345678);
  EXPECT_GE(key, 3000);
  EXPECT_LE(key, 9999);
  EXPECT_EQ(t->RD[1], 4321);
  EXPECT_EQ(t->RD[2], 8765);
  EXPECT_GE(t->S[0], 3000);
  EXPECT_EQ(int(t->C[4][9]) / 1000, 21);
  EXPECT_EQ(int(t->C[4][9]) % 1000, scenario::characterCheckValue(*t, 4));
  // Put back the three things a save changes: everything else is as before.
  before->S[0] = t->S[0];
  before->RD[1] = t->RD[1];
  before->RD[2] = t->RD[2];
  for (int c = 0; c < 20; ++c) before->C[c][9] = t->C[c][9];
  expectSameTables(*before, *t);

  // The files open with the PIN, and only with it.
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  MainFiles f;
  ASSERT_EQ(scenario::readDefinitionFile(*back, f), Check::Ok);
  ASSERT_EQ(scenario::readRosterFile(*back, f), Check::Ok);
  scenario::PinHalves h = scenario::unmaskIdentityAndPin(*back, f);
  EXPECT_EQ(back->RD[0], t->RD[0]);
  EXPECT_TRUE(scenario::pinIsSet(h));
  EXPECT_TRUE(scenario::pinMatches(h, 12345678));
  EXPECT_FALSE(scenario::pinMatches(h, 12345679));
  ASSERT_EQ(scenario::verifyMainData(*back, f), Check::Ok);
  EXPECT_EQ(back->RD[1], 4321);
  EXPECT_EQ(back->RD[2], 8765);
}

TEST(MainFiles, FailedSaveKeepsOldFilesAndTables) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  scenario::saveMainData(*t, 77);
  auto oldS = fileBytes("Z-S.DAT"), oldC = fileBytes("Z-C.DAT");
  auto before = std::make_unique<Tables>(*t);
  t->C[2][9] += 5;  // a stale check value that a completed save would rewrite
  before->C[2][9] = t->C[2][9];

  // The disk fills up half-way through the definition file.
  con::injectWriteFault(con::kErrDiskFull, 3000);
  try {
    scenario::saveMainData(*t, 1234);
    FAIL() << "no error";
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrDiskFull);
  }
  con::clearWriteFault();
  EXPECT_EQ(fileBytes("Z-S.DAT"), oldS);
  EXPECT_EQ(fileBytes("Z-C.DAT"), oldC);
  EXPECT_EQ(t->S[0], before->S[0]);
  EXPECT_EQ(t->RD, before->RD);
  expectSameTables(*before, *t);

  // The roster file cannot be replaced (a folder in its place): the definition file
  // is new, the tables are still as they were.
  std::filesystem::remove("Z-C.DAT");
  std::filesystem::create_directory("Z-C.DAT");
  std::filesystem::create_directory("Z-C.DAT/x");
  EXPECT_THROW(scenario::saveMainData(*t, 1234), con::FileError);
  EXPECT_EQ(t->RD, before->RD);
  EXPECT_EQ(t->S[0], before->S[0]);
  expectSameTables(*before, *t);

  // The player's roster writer: the same.
  EXPECT_THROW(scenario::writeRosterFile(*t, 3000), con::FileError);
  EXPECT_EQ(t->B[0], 3000);  // the setting is taken whatever happens
  before->B[0] = 3000;
  expectSameTables(*before, *t);
}

TEST(MainFiles, ASaveKilledAtAnyStepOpensAsTheOldPairOrTheNewOne) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  // The definition, the roster and, as a new scenario's create adds them, a floor.
  auto floor = [&](con::FileSet& set) { set.add("Z-1F.DAT", scenario::floorFileBytes(*t, 1, 4000)); };
  const int files = 3;
  for (int step = 0; step <= 2 * files + 1; ++step) {
    SCOPED_TRACE(step);
    scenario::saveMainData(*t, 77, floor);
    const auto oldS = fileBytes("Z-S.DAT"), oldC = fileBytes("Z-C.DAT");
    t->C[3][0] = float(step);  // a change of the roster, so that the new pair differs
    con::injectCommitStop(step);
    EXPECT_THROW(scenario::saveMainData(*t, 77, floor), con::SimulatedKill);
    // The next open finishes or drops the set, and the pair belongs together.
    auto back = std::make_unique<Tables>();
    back->DA1 = "Z";
    ASSERT_EQ(scenario::loadMainData(*back), Check::Ok);
    const bool oldDefinition = fileBytes("Z-S.DAT") == oldS, oldRoster = fileBytes("Z-C.DAT") == oldC;
    EXPECT_EQ(oldDefinition, oldRoster);
    EXPECT_EQ(oldDefinition, step <= files);
    EXPECT_FALSE(std::filesystem::exists(scenario::commitRecordName("Z")));
  }
}

TEST(MainFiles, RosterWriterStoresMessagePauseAndReadsBackInBothPrograms) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  scenario::saveMainData(*t, 0);
  auto defBefore = fileBytes("Z-S.DAT");
  t->ZC[3][1] = 99;
  scenario::writeRosterFile(*t, 777);
  EXPECT_EQ(fileBytes("Z-S.DAT"), defBefore);
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  ASSERT_EQ(scenario::loadMainData(*back), Check::Ok);
  EXPECT_EQ(back->B[0], 777);
  EXPECT_EQ(back->ZC[3][1], 99);
}

// ---- the tamper table -----------------------------------------------------------------

TEST(MainFiles, EachChangeIsRefusedByItsCheckAndUncheckedValuesPass) {
  auto t = testsupport::variedTables(21);
  t->C[3][9] = 12000;
  Pair good = filesOf(*t);
  auto other = testsupport::variedTables(21);
  other->RD[0] = t->RD[0] + 1;  // the same roster, another scenario
  Pair foreign = filesOf(*other);

  struct Row {
    const char* what;
    bool roster;  // false: the definition file
    int line;
    double delta;
    Check expected;
  };
  const Row rows[] = {
      {"a D value", true, 944 + 60 * 7 + 3 * 2 + 1, 1, Check::RosterChecksum},
      {"a B value", true, 2163 + 5, 1, Check::RosterChecksum},
      {"a C field", true, 21 + 40 * 3 + 2, 1, Check::CharacterCheck},
      {"a ZC counter", true, 821 + 6 * 3 + 1, 1, Check::CharacterCheck},
      {"C(c,9) check digits", true, 21 + 40 * 3 + 9, 1, Check::CharacterCheck},
      {"C(c,9) school digits", true, 21 + 40 * 3 + 9, 1000, Check::Ok},
      {"B(0)", true, 2163, 1, Check::Ok},
      {"P(16)", true, 2144 + 16, 1, Check::Ok},
      {"the identity line", true, 942, 1, Check::Identity},
      {"the checksum line", true, 943, 1, Check::RosterChecksum},
      {"a member number out of range", true, 2144 + 1, 30, Check::OutOfRange},
      {"S(37) out of range", false, 1002 + 37, 50, Check::OutOfRange},
      {"a setting that is no index", false, 1002 + 40, 1, Check::Ok},
  };
  for (const Row& r : rows) {
    Pair p = good;
    auto& bytes = r.roster ? p.roster : p.definition;
    bytes = bumped(bytes, r.line, r.delta);
    auto back = std::make_unique<Tables>();
    EXPECT_EQ(readBack(p, *back), r.expected) << r.what;
  }
  // A name changed: accepted.
  {
    Pair p = good;
    auto lines = linesOf(p.roster);
    lines[4] = "別の名前";
    p.roster = bytesOf(lines);
    auto back = std::make_unique<Tables>();
    EXPECT_EQ(readBack(p, *back), Check::Ok);
    EXPECT_EQ(back->CX[4], "別の名前");
  }
  // The roster file of another scenario.
  {
    Pair p{good.definition, foreign.roster};
    auto back = std::make_unique<Tables>();
    EXPECT_EQ(readBack(p, *back), Check::Identity);
  }
}

TEST(FloorFiles, AnotherScenarioOrAnotherFloorIsRefused) {
  testsupport::TempDir dir;
  Tables t;
  t.DA1 = "Q";
  t.RD[0] = 2000;
  t.F[3][4][0] = 7;
  t.F[3][4][1] = 501;
  t.F[3][4][2] = 1202;  // an up staircase to (5, 12)
  t.FS = {1, 0, 1, 3};
  t.MSX = {"HELLO", "", "\x93\xfa\x96\x7b\x8c\xea", std::string(28, 'x'), "y"};
  scenario::writeFloorFile(t, 3);
  scenario::writeFloorFile(t, 10);
  EXPECT_TRUE(std::filesystem::exists("Q-3F.DAT"));
  EXPECT_TRUE(std::filesystem::exists("Q-AF.DAT"));

  Tables back;
  back.DA1 = "Q";
  back.RD[0] = 2000;
  ASSERT_EQ(scenario::readFloorFile(back, 3), Check::Ok);
  EXPECT_EQ(back.F, t.F);
  EXPECT_EQ(back.FS, t.FS);
  EXPECT_EQ(back.MSX[0], std::string("HELLO") + std::string(23, '\0'));
  EXPECT_EQ(back.MSX[1], std::string(28, '\0'));
  EXPECT_EQ(back.MSX[2].substr(0, 6), "\x93\xfa\x96\x7b\x8c\xea");
  EXPECT_EQ(back.MSX[3], std::string(28, 'x'));
  for (const auto& m : back.MSX) EXPECT_EQ(m, scenario::floorMessageAsStored(m));
  EXPECT_EQ(scenario::floorMessageAsStored("y"), back.MSX[4]);

  // Floor 10's file copied under floor 3's name; then the files of another scenario.
  std::filesystem::copy_file("Q-AF.DAT", "Q-3F.DAT", std::filesystem::copy_options::overwrite_existing);
  EXPECT_EQ(scenario::readFloorFile(back, 3), Check::FloorNumber);
  EXPECT_EQ(back.F, t.F);  // the file's contents are in the tables all the same
  EXPECT_EQ(scenario::readFloorFile(back, 3, false), Check::Ok);
  back.RD[0] = 2001;
  EXPECT_EQ(scenario::readFloorFile(back, 10), Check::FloorIdentity);

  // Missing files are the numbered error 63, also for a floor that names no file.
  EXPECT_THROW(scenario::readFloorFile(back, 5), con::FileError);
  try {
    scenario::readFloorFile(back, 0);
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrNotFound);
  }
  EXPECT_EQ(scenario::floorFileName("7", 12), "7-CF.DAT");
  EXPECT_EQ(scenario::floorFileName("5", 9), "5-9F.DAT");
  EXPECT_EQ(scenario::floorFileName("5", 15), "5-FF.DAT");
}

TEST(FloorFiles, SquaresOutsideTheirTablesAreReadWholeAndFlagged) {
  Tables t;
  t.RD[0] = 1500;
  // Square (2, 9) holding the four plane values (walls 1 and 2, room state 1 kept
  // under the parameters).
  auto withSquare = [&](std::array<float, 4> planes) {
    Tables w = t;
    w.F[2][9] = planes;
    return scenario::floorFileBytes(w, 4, 3333);
  };
  struct Row {
    const char* what;
    std::array<float, 4> planes;
    Check expected;
  };
  const Check Bad = Check::SquareValue;
  const Row rows[] = {
      {"square code 32", {32, 0, 0, 0}, Bad},
      {"square code 99", {99, 0, 0, 0}, Bad},
      {"negative square", {-1, 0, 0, 0}, Bad},
      {"a wall code is not checked", {0, 77, 0, 0}, Check::Ok},
      {"stairs to (0, 0)", {7, 1, 2, 0}, Check::Ok},
      {"stairs arriving at x 20", {8, 2001, 0, 0}, Bad},
      {"elevator 1 to 15", {102, 1500, 0, 0}, Check::Ok},
      {"elevator from floor 0", {2, 300, 0, 0}, Bad},
      {"elevator 3 to 3", {302, 300, 0, 0}, Bad},
      {"anti-magic 2", {205, 0, 0, 0}, Bad},
      {"warp to floor 15", {1509, 1901, 1902, 1}, Check::Ok},
      {"warp to floor 16", {1609, 0, 0, 0}, Bad},
      {"warp to (20, 0) of floor 3", {309, 2001, 2, 0}, Bad},
      // A way to the town goes to no square: its coordinates are read by nothing.
      {"warp to the town, coordinates 25 and 99", {9, 2501, 9902, 0}, Check::Ok},
      {"chute to the town, coordinates 20", {18, 2001, 2002, 0}, Check::Ok},
      {"warp with item 5 to the town, coordinate 20", {16, 2001, 2, 501}, Check::Ok},
      {"up staircase of floor 4 arriving at x 25", {7, 2501, 2, 0}, Bad},
      {"warp unless item 0", {12, 0, 0, 1}, Bad},
      {"monster 120", {11910, 12001, 2, 1}, Check::Ok},
      {"monster 121", {12010, 0, 0, 0}, Bad},
      {"monster's reward 121", {10, 12101, 0, 0}, Bad},
      {"condition item 0", {29, 0, 0, 1}, Bad},
      {"free item 120", {12011, 1, 2, 1}, Check::Ok},
      {"free item 0", {11, 0, 0, 0}, Bad},
      {"free item 150", {15011, 0, 0, 0}, Bad},
      {"altar item 121", {13, 101, 12102, 0}, Bad},
      {"shop price 1", {524, 1, 2, 101}, Check::Ok},
      {"shop price 1 000 000", {524, 10001, 2, 1}, Check::Ok},
      {"shop price 0", {524, 1, 2, 1}, Bad},
      {"shop price 1 000 001", {524, 10001, 2, 101}, Bad},
      {"shop price below 0", {524, 1, 2, -100}, Bad},
      {"fountain effect 14, fixed status 6", {1414, 1, 102, 601}, Check::Ok},
      {"fountain effect 149", {14914, 101, 102, 1}, Bad},
      {"fountain effect 0", {14, 101, 102, 1}, Bad},
      {"fountain amount 11", {114, 1101, 102, 1}, Bad},
      {"fountain fixed class 16", {914, 1, 102, 1501}, Bad},
      {"fountain random class", {914, 1, 202, 1501}, Check::Ok},
      {"message 5", {519, 1401, 0, 0}, Check::Ok},
      {"message 6", {619, 1, 0, 0}, Bad},
      {"message 9", {919, 1, 0, 0}, Bad},
      {"message 15", {1519, 1, 0, 0}, Bad},
      {"facing combination 16", {119, 1501, 0, 0}, Bad},
      {"picture 200", {20022, 1, 0, 0}, Check::Ok},
      {"picture 201", {20122, 1, 0, 0}, Bad},
      {"message file 201", {20131, 1, 0, 0}, Bad},
      {"message file 0", {31, 1, 0, 0}, Bad},
      {"riddle", {19325, 19401, 1900, 1900}, Check::Ok},
      {"riddle answer message 0", {19325, 19001, 0, 0}, Bad},
  };
  for (const Row& r : rows) {
    Tables back;
    back.RD[0] = 1500;
    EXPECT_EQ(scenario::parseFloorFile(withSquare(r.planes), back, 4), r.expected) << r.what;
    // The whole floor is read all the same: the editor opens it to be mended.
    EXPECT_EQ(back.F[2][9], r.planes) << r.what;
  }
  // The header checks come first: another floor's file is that, whatever it holds.
  {
    Tables back;
    back.RD[0] = 1500;
    EXPECT_EQ(scenario::parseFloorFile(withSquare({32, 0, 0, 0}), back, 5), Check::FloorNumber);
  }
  // On floor 1 an up staircase leads to the town: its arrival square is read by
  // nothing, whatever it holds; on any other floor it is checked.
  {
    Tables w = t;
    w.F[2][9] = {7, 2501, 9902, 0};
    for (int floor : {1, 2}) {
      Tables back;
      back.RD[0] = 1500;
      EXPECT_EQ(scenario::parseFloorFile(scenario::floorFileBytes(w, floor, 3333), back, floor),
                floor == 1 ? Check::Ok : Bad)
          << floor;
      EXPECT_EQ(scenario::floorRangeProblem(w, floor) == nullptr, floor == 1) << floor;
    }
  }
}

// A message code that unmasks outside 0..255 is no character: it reads as the byte
// 0, a blank, and the floor opens and plays with the rest of its messages whole.
TEST(FloorFiles, AMessageCodeThatIsNoCharacterReadsAsABlank) {
  Tables t;
  t.RD[0] = 1500;
  t.MSX = {"ABCD", "x", "", "", "\x93\xfa\x96\x7b"};
  t.F[2][9] = {7, 101, 202, 0};
  // Line 804 holds message 0's byte 1, line 805 its byte 2; message 4's byte 3 is on
  // line 804 + 4 * 28 + 2.
  auto lines = linesOf(scenario::floorFileBytes(t, 4, 3333));
  auto shift = [&](size_t line, double by) {
    lines[line] = scenario::fileNumberText(std::strtod(lines[line].c_str(), nullptr) + by);
  };
  shift(803, 256);
  shift(804, -200.5);
  shift(803 + 4 * 28 + 2, -1000);
  Tables back;
  back.RD[0] = 1500;
  EXPECT_EQ(scenario::parseFloorFile(bytesOf(lines), back, 4), Check::Ok);
  EXPECT_EQ(back.MSX[0], std::string("\0\0CD", 4) + std::string(24, '\0'));
  EXPECT_EQ(back.MSX[1], std::string("x") + std::string(27, '\0'));
  EXPECT_EQ(back.MSX[4].substr(0, 4), std::string("\x93\xfa\0\x7b", 4));
  EXPECT_EQ(scenario::shownMessage(back.MSX[0]).substr(0, 4), "  CD");
  EXPECT_EQ(back.F[2][9], t.F[2][9]);
  // Written again, the blank is an ordinary code 0.
  Tables again;
  again.RD[0] = 1500;
  EXPECT_EQ(scenario::parseFloorFile(scenario::floorFileBytes(back, 4, 4444), again, 4), Check::Ok);
  EXPECT_EQ(again.MSX, back.MSX);
}

// ---- cycles -------------------------------------------------------------------------------

TEST(MainFiles, GrowthFactorsSurviveFiftySaves) {
  con::randomize(5);
  auto t = testsupport::variedTables();
  // 1.000001 x 1,000,000 is a hair below 1,000,001 as a double: truncating it
  // instead of rounding loses the last decimal at the first save.
  const double factors[] = {1, 1.004, 1.25, 2.000001, 3, 1.000001, 1.001, 2.999999};
  constexpr int kFactors = int(std::size(factors));
  for (int c = 0; c < 15; ++c) t->ZL[c] = factors[c % kFactors];
  for (int cycle = 0; cycle < 50; ++cycle) {
    Pair p = filesOf(*t, scenario::drawMaskingKey(), scenario::drawMaskingKey());
    auto back = std::make_unique<Tables>();
    ASSERT_EQ(readBack(p, *back), Check::Ok) << cycle;
    t = std::move(back);
  }
  for (int c = 0; c < 15; ++c) EXPECT_EQ(t->ZL[c], factors[c % kFactors]) << c;
  auto parts = scenario::growthParts(2.000001);
  EXPECT_EQ(parts.a, 2000);
  EXPECT_EQ(parts.b, 1);
  parts = scenario::growthParts(1.000001);
  EXPECT_EQ(parts.a, 1000);
  EXPECT_EQ(parts.b, 1);
  parts = scenario::growthParts(1.004);
  EXPECT_EQ(parts.a, 1004);
  EXPECT_EQ(parts.b, 0);
  EXPECT_DOUBLE_EQ(scenario::growthFactor(1200, 1500), 1.2015);
}

TEST(MainFiles, NegativeRowSumsStayReadableAndKeepSchoolDigits) {
  con::randomize(6);
  auto t = testsupport::variedTables();
  for (int c = 0; c < 20; ++c) {
    for (int f = 2; f < 40; ++f)
      if (f != 9) t->C[c][f] = float(-1000 - 37 * f - c);  // every row sum negative
    t->C[c][6] = -32000;
    for (int f = 14; f < 24; ++f) t->C[c][f] = 0;
    for (auto& z : t->ZC[c]) z = -12345;
    t->C[c][9] = 21000;
  }
  MainFiles f;
  auto back = std::make_unique<Tables>();
  ASSERT_EQ(scenario::parseDefinitionFile(scenario::definitionFileBytes(*t, 4444), *back, f), Check::Ok);
  for (int cycle = 0; cycle < 2000; ++cycle) {
    scenario::setCharacterCheckValues(*t);
    ASSERT_EQ(scenario::parseRosterFile(scenario::rosterFileBytes(*t, scenario::drawMaskingKey()), *back, f),
              Check::Ok);
    ASSERT_EQ(scenario::verifyMainData(*back, f), Check::Ok) << cycle;
    t->C = back->C;
    t->ZC = back->ZC;
  }
  for (int c = 0; c < 20; ++c) {
    EXPECT_EQ(int(t->C[c][9]) / 1000, 21) << c;
    int32_t check = scenario::characterCheckValue(*t, c);
    EXPECT_GE(check, 0);
    EXPECT_EQ(int(t->C[c][9]) % 1000, check);
  }
}

// ---- what readers accept and refuse ----------------------------------------------------------

TEST(MainFiles, ReadersAcceptBareLineFeedsNoEndByteExtraLinesAndBothNumberForms) {
  auto t = testsupport::variedTables();
  Pair p = filesOf(*t);
  auto defLines = linesOf(p.definition);
  auto rosLines = linesOf(p.roster);
  // Blanks around a number, an exponent form, a plus sign: the same values.
  defLines[1002] = "   " + defLines[1002] + "  ";
  double d = std::strtod(rosLines[2163].c_str(), nullptr);
  char buf[64];
  std::snprintf(buf, sizeof buf, " %.5E ", d);
  rosLines[2163] = buf;
  for (int n : {2164, 2165}) {  // a plus sign in the sign position
    double v = std::strtod(rosLines[size_t(n)].c_str(), nullptr);
    if (v >= 0) rosLines[size_t(n)] = "+" + std::to_string(int64_t(v)) + " ";
  }
  rosLines.push_back("whatever follows is never read");
  Pair q{bytesOf(defLines, "\n", false), bytesOf(rosLines, "\r\n", true)};
  auto back = std::make_unique<Tables>();
  ASSERT_EQ(readBack(q, *back), Check::Ok);
  expectSameTables(*t, *back);
}

// A number line reads as the double nearest to the number written, whole numbers and
// the general form alike: compared bit for bit (so -0 is told from 0) with a reading of
// the line form of its own, strtod on the number once its form is checked.
TEST(MainFiles, NumberLinesReadAsTheNearestDoubleInEveryForm) {
  const std::regex form(" *([+-]?(?:[0-9]+\\.?[0-9]*|\\.[0-9]+)(?:[EeDd][+-]?[0-9]+)?) *");
  auto reference = [&](const std::string& line, double& out) {
    std::smatch m;
    if (!std::regex_match(line, m, form)) return false;
    std::string number = m[1];
    for (char& c : number)
      if (c == 'D' || c == 'd') c = 'E';
    const double v = std::strtod(number.c_str(), nullptr);
    if (!std::isfinite(v) || std::fabs(v) > FLT_MAX) return false;
    out = v;
    return true;
  };
  const char* const lines[] = {
      // whole numbers, as the files hold nearly every value
      "0", " 0 ", "-0", " -0 ", "+0", "7", " 2225 ", "-123 ", "   -4321   ", "+45", "0042", "-00",
      "16777216", "16777217 ", "-2147483648", "2147483647", "4294967296",
      "9007199254740992", "9007199254740993", "-9007199254740995", "123456789012345678",
      "999999999999999999", "-999999999999999999", "1234567890123456789", "99999999999999999999",
      "000000000000000000001", "340282346638528859811704183484516925440",
      "340282356779733661637539395458142568448",
      // fractions and exponents
      "1.5", "-0.0", " .5", "5.", "-.25 ", "1E3", "1e+03", " 2.5D2 ", "-7.125d-1", "1E-50",
      "3.4028234E+38", "3.5E38", "1E39", "-1E39", "1E400",
      // not numbers
      "", " ", "-", "+", "--1", "+-1", "-+1", "1 2", "12a", "a12", "1-", "\t1", "1\t", "1,5", "0x10",
      "1E", "1E+", ".", "E5", "1.2.3",
  };
  for (const std::string line : lines) {
    double want = 12345, got = 12345;
    const bool wanted = reference(line, want);
    ASSERT_EQ(scenario::readNumberLine(line, got), wanted) << '"' << line << '"';
    if (!wanted) continue;
    EXPECT_EQ(std::signbit(got), std::signbit(want)) << '"' << line << '"';
    EXPECT_EQ(got, want) << '"' << line << '"';
  }
}

TEST(MainFiles, MalformedFilesAreMismatchesAndLeaveTheTables) {
  auto t = testsupport::variedTables();
  Pair p = filesOf(*t);
  auto lines = linesOf(p.definition);
  struct Row {
    const char* what;
    std::vector<std::string> lines;
  };
  auto change = [&](size_t n, std::string s) {
    auto l = lines;
    l[n - 1] = std::move(s);
    return l;
  };
  std::vector<Row> rows = {
      {"one line short", std::vector<std::string>(lines.begin(), lines.end() - 1)},
      {"an empty number line", change(2000, "")},
      {"a text on a number line", change(700, " 12x ")},
      {"two numbers on a line", change(700, " 12 13 ")},
      {"an exponent without digits", change(700, " 1E ")},
      {"two signs", change(700, "+-12 ")},
      {"beyond a 4-byte real", change(700, " 1E+99 ")},
      {"a key of 10000", change(1002, " 10000 ")},
      {"a key that is no whole number", change(1002, " 4000.5 ")},
      {"nothing at all", {}},
  };
  for (const auto& r : rows) {
    auto back = std::make_unique<Tables>();
    back->SN[0] = "untouched";
    MainFiles f;
    EXPECT_EQ(scenario::parseDefinitionFile(bytesOf(r.lines), *back, f), Check::Malformed) << r.what;
    EXPECT_EQ(back->SN[0], "untouched") << r.what;
  }
  // A roster file cut short, and one whose counter does not fit in 32 bits.
  auto rl = linesOf(p.roster);
  MainFiles f;
  auto back = std::make_unique<Tables>();
  EXPECT_EQ(scenario::parseRosterFile(bytesOf(std::vector<std::string>(rl.begin(), rl.begin() + 2000)), *back, f),
            Check::Malformed);
  rl[820] = " 99999999999 ";
  Pair q{p.definition, bytesOf(rl)};
  EXPECT_EQ(readBack(q, *back), Check::OutOfRange);
  // Verifying without both files read is a mismatch too.
  MainFiles empty;
  EXPECT_EQ(scenario::verifyMainData(*back, empty), Check::Malformed);
}

TEST(MainFiles, MissingFilesAreTheNumberedErrorNotFound) {
  testsupport::TempDir dir;
  Tables t;
  t.DA1 = "X";
  MainFiles f;
  try {
    scenario::readDefinitionFile(t, f);
    FAIL();
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrNotFound);
  }
  EXPECT_THROW(scenario::loadMainData(t), con::FileError);
}

TEST(MainFiles, AValueOfMillionsSurvivesASaveAndTheNextStart) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  t->C[0][7] = 9999999;     // kills, as another tool may write them
  t->C[1][7] = 16777216;
  t->L[2][3] = 1000000;
  scenario::saveMainData(*t, 0);
  scenario::writeRosterFile(*t, 0);
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  ASSERT_EQ(scenario::loadMainData(*back), Check::Ok);
  EXPECT_EQ(back->C[0][7], 9999999);
  EXPECT_EQ(back->C[1][7], 16777216);
  EXPECT_EQ(back->L[2][3], 1000000);
  t->F[4][5][2] = 12345678;
  scenario::writeFloorFile(*t, 2);
  ASSERT_EQ(scenario::readFloorFile(*back, 2), Check::Ok);
  EXPECT_EQ(back->F[4][5][2], 12345678);
}

TEST(MainFiles, FilesThatAreNoFilesAreMissingAndHugeOnesDamaged) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  scenario::saveMainData(*t, 0);
  scenario::writeFloorFile(*t, 1);
  ::alarm(20);  // a read that blocked or never ended would stop the test here
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  MainFiles f;
  auto number = [&](auto read) {
    try {
      read();
    } catch (const con::FileError& e) {
      return e.number;
    }
    return 0;
  };
  // A device and a FIFO under the names: missing files, found without blocking.
  std::filesystem::rename("Z-C.DAT", "kept-C.DAT");
  std::filesystem::create_symlink("/dev/zero", "Z-C.DAT");
  EXPECT_EQ(number([&] { scenario::readRosterFile(*back, f); }), con::kErrNotFound);
  std::filesystem::rename("Z-S.DAT", "kept-S.DAT");
  ASSERT_EQ(::mkfifo("Z-S.DAT", 0644), 0);
  EXPECT_EQ(number([&] { scenario::readDefinitionFile(*back, f); }), con::kErrNotFound);

  // A file beyond every real size is damaged: a mismatch, read no further than 4 MiB.
  auto huge = [](const char* name, const char* from) {
    std::filesystem::remove(name);
    std::filesystem::copy_file(from, name);
    std::ofstream(name, std::ios::binary | std::ios::app) << std::string(size_t(4) << 20, ' ');
  };
  huge("Z-S.DAT", "kept-S.DAT");
  huge("Z-C.DAT", "kept-C.DAT");
  std::filesystem::rename("Z-1F.DAT", "kept-1F.DAT");
  huge("Z-1F.DAT", "kept-1F.DAT");
  EXPECT_EQ(scenario::readDefinitionFile(*back, f), Check::Malformed);
  EXPECT_EQ(scenario::readRosterFile(*back, f), Check::Malformed);
  EXPECT_EQ(scenario::readFloorFile(*back, 1), Check::Malformed);
  ::alarm(0);
}

// An empty file is a damaged one to every reader of the scenario's files, the looks
// before a save included: no lines, nothing read out of bounds.
TEST(MainFiles, EmptyFilesAreDamaged) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  scenario::saveMainData(*t, 0);
  scenario::writeFloorFile(*t, 1);
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  MainFiles f;
  const std::span<const unsigned char> nothing;
  EXPECT_EQ(scenario::parseDefinitionFile(nothing, *back, f), Check::Malformed);
  EXPECT_EQ(scenario::parseRosterFile(nothing, *back, f), Check::Malformed);
  EXPECT_EQ(scenario::parseFloorFile(nothing, *back, 1), Check::Malformed);
  const uint64_t seen = scenario::fileHash("Z-S.DAT");
  for (const char* name : {"Z-S.DAT", "Z-C.DAT", "Z-1F.DAT"}) std::ofstream(name, std::ios::trunc);
  EXPECT_EQ(scenario::readDefinitionFile(*back, f), Check::Malformed);
  EXPECT_EQ(scenario::readRosterFile(*back, f), Check::Malformed);
  EXPECT_EQ(scenario::readFloorFile(*back, 1), Check::Malformed);
  // The player's look before a roster save: an emptied definition is none of this
  // scenario's.
  EXPECT_FALSE(scenario::definitionBasisOnDisk(*t, seen, scenario::rosterBasisOf(*t)));
}

TEST(MainFiles, OpeningAScenarioRemovesTheLeftoversOfItsKilledSaves) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  scenario::saveMainData(*t, 0);
  const pid_t child = file_helpers::endedProcessId();
  ASSERT_GT(child, 0);
  const std::string dead = "." + std::to_string(child) + ".4.tmp";
  // Opened under the scenario's save lock, which every save of its files takes: a
  // running process of a leftover's number (1, or the test's parent) got it again after
  // the killed saver, so those go too. Other scenarios' are not the lock's to judge.
  const std::string running = "." + std::to_string(::getppid()) + ".5.set";
  const std::vector<std::string> theirs = {".Z-S.DAT" + dead,     ".Z-C.DAT" + dead,  ".Z-1F.DAT" + dead,
                                           ".Z-FF.DAT" + dead,    ".Z-S.DAT.1.4.tmp", ".Z-C.DAT" + running,
                                           "..Z-SAVE.commit" + running};
  const std::vector<std::string> others = {".Y-S.DAT" + dead, ".z-S.DAT" + dead, ".Y-S.DAT.1.4.tmp",
                                           ".Y-C.DAT" + running};
  for (const auto& n : theirs) std::ofstream(n) << "partial";
  for (const auto& n : others) std::ofstream(n) << "partial";
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  ASSERT_EQ(scenario::loadMainData(*back), Check::Ok);
  for (const auto& n : theirs) EXPECT_FALSE(std::filesystem::exists(n)) << n;
  for (const auto& n : others) EXPECT_TRUE(std::filesystem::exists(n)) << n;
}

// ---- PIN halves ----------------------------------------------------------------------------

TEST(Pin, HalvesAndMatching) {
  struct Row {
    int32_t pin;
    int32_t first, second;
  };
  const Row rows[] = {{0, 0, 0},           {12345678, 4321, 8765}, {9999, 0, 9999},
                      {1, 0, 1000},        {10000, 1000, 0},       {99990000, 9999, 0},
                      {99999999, 9999, 9999}, {-5, 0, 0},          {100000000, 0, 0}};
  for (const Row& r : rows) {
    auto h = scenario::pinHalves(r.pin);
    EXPECT_EQ(h.first, r.first) << r.pin;
    EXPECT_EQ(h.second, r.second) << r.pin;
  }
  auto h = scenario::pinHalves(1234);
  EXPECT_TRUE(scenario::pinIsSet(h));
  EXPECT_TRUE(scenario::pinMatches(h, 1234));
  EXPECT_FALSE(scenario::pinMatches(h, 0));
  EXPECT_FALSE(scenario::pinMatches(h, -1234));
  EXPECT_FALSE(scenario::pinMatches(h, 12340000));
  EXPECT_FALSE(scenario::pinIsSet(scenario::pinHalves(0)));
}

// ---- range checks ------------------------------------------------------------------------

TEST(Ranges, DefaultsAndVariedTablesPassEachBadIndexFails) {
  auto d = std::make_unique<Tables>();
  scenario::fillDefaultTables(*d);
  EXPECT_EQ(scenario::rangeProblem(*d), nullptr) << scenario::rangeProblem(*d);
  auto t = testsupport::variedTables();
  ASSERT_EQ(scenario::rangeProblem(*t), nullptr) << scenario::rangeProblem(*t);
  struct Row {
    const char* what;
    void (*spoil)(Tables&);
  };
  const Row rows[] = {
      {"S(28) 16", [](Tables& x) { x.S[28] = 16; }},
      {"S(30) 9", [](Tables& x) { x.S[30] = 9; }},
      {"S(37) 0", [](Tables& x) { x.S[37] = 0; }},
      {"S(37) 7", [](Tables& x) { x.S[37] = 7; }},
      {"negative item kind", [](Tables& x) { x.I[9][0] = -3; }},
      {"E monster 120", [](Tables& x) { x.E[3][2] = 120; }},
      {"E groups 5", [](Tables& x) { x.E[0][0] = 5; }},
      {"M type 15", [](Tables& x) { x.M[5][1] = 15000; }},
      {"M rank 30", [](Tables& x) { x.M[5][14] = 3000; }},
      {"M companion 120", [](Tables& x) { x.M[5][17] = 12000; }},
      {"I successor 121", [](Tables& x) { x.I[9][13] = 12100; }},
      {"I spell 81", [](Tables& x) { x.I[9][11] = 81; }},
      {"I ability 8", [](Tables& x) { x.I[9][7] = 8; }},
      {"Q items past 120", [](Tables& x) { x.Q[20][8] = 12001, x.Q[20][7] = 2; }},
      {"class 15", [](Tables& x) { x.C[2][1] = 15; }},
      {"race 8", [](Tables& x) { x.C[2][1] = 8000; }},
      {"sex 2", [](Tables& x) { x.C[2][1] = 20000; }},
      {"alignment 4", [](Tables& x) { x.C[2][1] = 400; }},
      {"negative type code", [](Tables& x) { x.C[2][1] = -1; }},
      {"item 121 in a slot", [](Tables& x) { x.C[2][20] = 1121; }},
      {"party of 9", [](Tables& x) { x.P[0] = 9; }},
      {"member 0", [](Tables& x) { x.P[2] = 0; }},
      {"floor 16", [](Tables& x) { x.P[9] = 1600; }},
      {"facing 4", [](Tables& x) { x.P[9] = 104; }},
      {"x 20", [](Tables& x) { x.P[10] = 2000; }},
      {"previous y 20", [](Tables& x) { x.P[15] = 120; }},
  };
  for (const Row& r : rows) {
    auto x = std::make_unique<Tables>(*t);
    r.spoil(*x);
    EXPECT_NE(scenario::rangeProblem(*x), nullptr) << r.what;
  }
  // Class, race and sex of an empty row are not looked at.
  auto x = std::make_unique<Tables>(*t);
  x->C[2][0] = 0;
  x->C[2][1] = 28015;
  EXPECT_EQ(scenario::rangeProblem(*x), nullptr);
}

}  // namespace
