// Every kind of save of several files the programs make (a create, the editor's save,
// a PIN change, the map editor's 999), under a fault at each file-system call in turn,
// each in a process of its own as a program's save is; then the next open, more saves
// and another open. And records that name anything but the scenario's own files.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>

#include "console/console.h"
#include "console/files.h"
#include "scenario/datafiles.h"
#include "test_support.h"

namespace {

namespace fs = std::filesystem;
using scenario::Check;
using scenario::Tables;

// Every entry of the current folder (hidden ones too) with its bytes.
using Folder = std::map<std::string, std::string>;

Folder folder() {
  Folder out;
  for (const auto& e : fs::directory_iterator(".")) {
    std::ifstream in(e.path(), std::ios::binary);
    out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
  }
  return out;
}

Folder visible(const Folder& f) {
  Folder out;
  for (const auto& [n, b] : f)
    if (n[0] != '.') out[n] = b;
  return out;
}

void restore(const Folder& f) {
  for (const auto& e : fs::directory_iterator(".")) fs::remove_all(e.path());
  for (const auto& [n, b] : f) std::ofstream(n, std::ios::binary) << b;
}

void addFloors(con::FileSet& set, const Tables& t) {
  for (int floor = 1; floor <= scenario::kFloors; ++floor)
    set.add(scenario::floorFileName(t.DA1, floor), scenario::floorFileBytes(t, floor, scenario::drawMaskingKey()));
}

struct Kind {
  const char* name;
  bool fromEmptyFolder;
  void (*save)(Tables&);
};

const Kind kKinds[] = {
    {"create", true, [](Tables& t) { scenario::saveMainData(t, 0, [&](con::FileSet& s) { addFloors(s, t); }); }},
    {"editor save", false, [](Tables& t) { scenario::saveMainData(t, 0); }},
    {"pin change", false, [](Tables& t) { scenario::saveMainData(t, 4321); }},
    {"999", false,
     [](Tables& t) {
       con::FileSet set = scenario::scenarioFileSet(t.DA1);
       addFloors(set, t);
       set.commit();
     }},
};

// What the save in a process of its own did: 0 made, 1 failed, 2 made without meeting
// the fault (there are fewer calls than `n`).
int saveInChild(const Kind& k, Tables& t, long n, int err) {
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    con::randomize(99);  // the same keys every time, so the new files are known
    if (n >= 0) con::injectCallFault(n, err);
    int status = 0;
    try {
      k.save(t);
    } catch (const con::FileError&) {
      status = 1;
    }
    if (n >= 0 && !con::callFaultMet()) status = 2;
    _exit(status);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The next open as a program makes it; empty when every file opens and passes.
std::string openAll(const std::string& letter, bool expectScenario) {
  auto t = std::make_unique<Tables>();
  t->DA1 = letter;
  try {
    Check c = scenario::loadMainData(*t);
    if (c != Check::Ok) return "main files refused";
    for (int floor = 1; floor <= scenario::kFloors; ++floor)
      if (scenario::readFloorFile(*t, floor) != Check::Ok) return "floor refused";
  } catch (const con::FileError& e) {
    if (!expectScenario && e.number == con::kErrNotFound) return {};
    return "error " + std::to_string(e.number) + " " + e.fileName;
  }
  return expectScenario ? "" : "a scenario that was never made opens";
}

// A folder in memory where there is one: the walk makes thousands of saves, and each
// syncs its files.
struct QuickFolder {
  fs::path old = fs::current_path(), path;
  QuickFolder() {
    std::string tmpl = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()).string() +
                       "/save-faults-XXXXXX";
    path = ::mkdtemp(tmpl.data());
    fs::current_path(path);
  }
  ~QuickFolder() {
    fs::current_path(old);
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

// One kind of save per test, so that the four walks run side by side. The failing call
// fails with EIO, ENOSPC and EPERM in turn.
class SaveFaultWalk : public ::testing::TestWithParam<int> {};

TEST_P(SaveFaultWalk, AFaultAtAnyCallLeavesTheOldFilesOrTheNewOnesWhole) {
  const Kind& k = kKinds[GetParam()];
  QuickFolder dir;
  auto t = testsupport::variedTables();
  if (!k.fromEmptyFolder) kKinds[0].save(*t);
  const Folder before = folder();
  ASSERT_EQ(saveInChild(k, *t, -1, 0), 0);
  const Folder after = folder();
  ASSERT_NE(visible(after), visible(before));
  ASSERT_EQ(after.size(), visible(after).size()) << "an undisturbed save leaves hidden files";
  restore(before);
  const int errnos[] = {EIO, ENOSPC, EPERM};
  int faults = 0;
  for (long n = 0;; ++n) {
    const int err = errnos[n % 3];
    SCOPED_TRACE("call " + std::to_string(n) + ", errno " + std::to_string(err));
    const int r = saveInChild(k, *t, n, err);
    ASSERT_TRUE(r >= 0 && r <= 2);
    if (r == 2) {
      EXPECT_EQ(folder(), after);
      break;
    }
    ++faults;
    const bool made = r == 0;
    // What the save reported is on the disk, whole, before any open.
    EXPECT_EQ(visible(folder()), visible(made ? after : before));
    EXPECT_EQ(openAll(t->DA1, made || !k.fromEmptyFolder), "");
    // The open tidies up: nothing but the files of the old or the new state stay.
    EXPECT_EQ(folder(), made ? after : before);
    // More saves go through, and the next open takes the newest.
    if (made || !k.fromEmptyFolder) {
      scenario::saveMainData(*t, 0);
      const Folder newest = folder();
      scenario::writeFloorFile(*t, 3);
      EXPECT_EQ(scenario::loadMainData(*t), Check::Ok);
      EXPECT_EQ(folder().at("Z-S.DAT"), newest.at("Z-S.DAT"));
      EXPECT_EQ(folder().size(), visible(folder()).size());
    }
    restore(before);
  }
  EXPECT_GT(faults, 20);
}

std::string kindName(const ::testing::TestParamInfo<int>& info) {
  static const char* const names[] = {"Create", "EditorSave", "PinChange", "MazeRun"};
  return names[info.param];
}

INSTANTIATE_TEST_SUITE_P(EveryKind, SaveFaultWalk, ::testing::Range(0, 4), kindName);

// Records that a scenario received from elsewhere may hold: none of them makes an open
// write, move or delete anything outside the scenario's own files, and the open goes
// on as if the save had not happened.
TEST(SaveFaults, AnOpenActsOnNoRecordThatNamesMoreThanTheScenariosOwnFiles) {
  testsupport::TempDir root;
  fs::create_directories("outside");
  fs::create_directories("scen");
  fs::current_path("scen");
  auto t = testsupport::variedTables();
  kKinds[0].save(*t);
  {
    auto other = testsupport::variedTables(8);
    other->DA1 = "Y";
    scenario::saveMainData(*other, 0);
  }
  const std::string outside = fs::canonical("../outside").string();
  const std::string dead = std::to_string(0x7ffffff0);
  const std::string staged = ".Z-S.DAT." + dead + ".0.set";
  auto current = [&](const std::string& name, const std::string& stagedName) {
    return "FILESET 2\nOWNER " + dead + " 1\nSTATE FORWARDS\n\nFILES 1\n" + name + "\n" + stagedName +
           "\n1 2 3 4\n\n-\n-\nEND\n";
  };
  const std::pair<const char*, std::string> cases[] = {
      {"an absolute path", "FILESET 1\n" + staged + "\n" + outside + "/victim\nEND 1\n"},
      {"up the tree", "FILESET 1\n" + staged + "\n../outside/victim\nEND 1\n"},
      {"a private file moved in", "FILESET 1\n" + outside + "/secret\nZ-S.DAT\nEND 1\n"},
      {"a file to drop", "FILESET 1\n" + outside + "/secret\nZ-S.DAT\nEND 9\n"},
      {"another scenario's file", "FILESET 1\n.Y-S.DAT." + dead + ".0.set\nY-S.DAT\nEND 1\n"},
      {"a name through a link out", "FILESET 1\n.Z-9F.DAT." + dead + ".0.set\nZ-9F.DAT\nEND 1\n"},
      {"current: absolute", current(outside + "/victim", staged)},
      {"current: up the tree", current("../outside/victim", staged)},
      {"current: staged elsewhere", current("Z-S.DAT", "../outside/secret")},
      {"current: another scenario's file", current("Y-S.DAT", ".Y-S.DAT." + dead + ".0.set")},
      {"current: a file of no scenario", current("notes.txt", ".notes.txt." + dead + ".0.set")},
  };
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    std::ofstream("../outside/victim") << "victim";
    std::ofstream("../outside/secret") << "secret";
    // Floor 9 is a link to a file outside (as an author may keep one).
    fs::remove("Z-9F.DAT");
    fs::copy_file(fs::path(outside) / "victim", fs::path(outside) / "floor9", fs::copy_options::overwrite_existing);
    scenario::writeFloorFile(*t, 9);
    fs::rename("Z-9F.DAT", "../outside/floor9");
    const std::string floor9 = [] {
      std::ifstream in("../outside/floor9", std::ios::binary);
      return std::string(std::istreambuf_iterator<char>(in), {});
    }();
    fs::create_symlink("../outside/floor9", "Z-9F.DAT");
    for (const std::string& n : {staged, ".Y-S.DAT." + dead + ".0.set", ".Z-9F.DAT." + dead + ".0.set",
                                 ".notes.txt." + dead + ".0.set"})
      std::ofstream(n) << "evil";
    std::ofstream("../outside/.floor9." + dead + ".0.set") << "evil";
    const Folder mine = visible(folder());
    std::ofstream(scenario::commitRecordName("Z")) << text;
    EXPECT_EQ(openAll("Z", true), "");
    EXPECT_FALSE(fs::exists(scenario::commitRecordName("Z")));
    EXPECT_EQ(visible(folder()), mine);
    {
      Folder out;
      for (const auto& e : fs::directory_iterator("../outside")) {
        std::ifstream in(e.path(), std::ios::binary);
        out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
      }
      EXPECT_EQ(out.at("victim"), "victim");
      EXPECT_EQ(out.at("secret"), "secret");
      EXPECT_EQ(out.at("floor9"), floor9);
    }
    EXPECT_TRUE(fs::is_symlink("Z-9F.DAT"));
  }
}

// A received folder whose record names a staged file of 8 GiB (sparse: it costs no disk
// space), its size written in the record or not: the open refuses or puts back the
// record without reading that file, at the cost of a normal open and a listing of the
// folder before the record is acted on, counted in file-system calls (reading the file
// would be some 130 000 of them).
TEST(SaveFaults, AnOpenOfARecordNamingAHugeFileCostsWhatANormalOpenDoes) {
  testsupport::TempDir root;
  auto t = testsupport::variedTables();
  kKinds[0].save(*t);
  const Folder saved = folder();
  unsigned long before = con::fileCallCount();
  EXPECT_EQ(openAll("Z", true), "");
  const unsigned long normal = con::fileCallCount() - before;
  const auto huge = std::uintmax_t(8) << 30;
  const std::string staged = ".Z-S.DAT.1.0.set";
  auto record = [&](const std::string& stagedSize) {
    return "FILESET 3\nOWNER 1 1\nSTATE FORWARDS\n..Z-SAVE.commit.1.4.set\nFILES 1\nZ-S.DAT\n" + staged +
           "\n" + stagedSize + " 0000000000000000\n.Z-S.DAT.1.2.bak\n1 0000000000000000\n1 0000000000000000\nEND\n";
  };
  for (const std::string& size : {std::to_string(huge), std::string("1")}) {
    SCOPED_TRACE("the staged file said to hold " + size + " bytes");
    restore(saved);
    std::ofstream(scenario::commitRecordName("Z")) << record(size);
    std::ofstream(staged).close();
    fs::resize_file(staged, huge);
    before = con::fileCallCount();
    EXPECT_EQ(openAll("Z", true), "");
    EXPECT_LT(con::fileCallCount() - before, normal + 50);
    EXPECT_FALSE(fs::exists(scenario::commitRecordName("Z")));
    fs::remove(staged);
    EXPECT_EQ(visible(folder()), visible(saved));
  }
}

}  // namespace
