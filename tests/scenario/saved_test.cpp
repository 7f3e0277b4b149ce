// What a save finds on the disk: the fingerprint the readers record is that of the
// bytes read, a new save of the same tables is no change, other tables are, and a
// file that is gone or damaged is told apart.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <memory>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include "console/files.h"
#include "scenario/datafiles.h"
#include "scenario/saved.h"
#include "test_support.h"

namespace {

using scenario::Tables;

TEST(SavedFiles, TheReadersRecordTheFingerprintOfTheBytesRead) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  t->DA1 = "Z";
  scenario::saveMainData(*t, 0);
  auto back = std::make_unique<Tables>();
  back->DA1 = "Z";
  scenario::MainFiles f;
  ASSERT_EQ(scenario::readDefinitionFile(*back, f), scenario::Check::Ok);
  ASSERT_EQ(scenario::readRosterFile(*back, f), scenario::Check::Ok);
  EXPECT_EQ(f.definitionHash, scenario::contentHash(con::readFile("Z-S.DAT")));
  EXPECT_EQ(f.rosterHash, scenario::contentHash(con::readFile("Z-C.DAT")));
  EXPECT_EQ(f.rosterHash, scenario::fileHash("Z-C.DAT"));
  EXPECT_EQ(scenario::fileHash("Y-C.DAT"), 0u);
}

TEST(SavedFiles, WhatTheRosterOnTheDiskHoldsSinceItWasRead) {
  struct Row {
    const char* name;
    std::function<void(Tables&)> then;  // what happens to the file after the read
    bool changed, opens;
  };
  const Row rows[] = {
      {"untouched", [](Tables&) {}, false, false},
      {"saved again, same tables", [](Tables& t) { scenario::writeRosterFile(t, t.B[0]); }, false, true},
      {"saved with other gold",
       [](Tables& t) {
         t.ZC[0][1] += 1;
         scenario::writeRosterFile(t, t.B[0]);
       },
       true, true},
      {"saved by another scenario",
       [](Tables& t) {
         t.RD[0] += 1;
         scenario::writeRosterFile(t, t.B[0]);
       },
       true, false},
      {"damaged", [](Tables&) { std::ofstream("Z-C.DAT", std::ios::binary) << "x\r\n"; }, true, false},
      {"gone", [](Tables&) { con::deleteFile("Z-C.DAT"); }, false, false},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.name);
    testsupport::TempDir dir;
    auto t = testsupport::variedTables();
    t->DA1 = "Z";
    scenario::saveMainData(*t, 0);
    const uint64_t seen = scenario::fileHash("Z-C.DAT");
    const scenario::Roster read = scenario::rosterOf(*t);
    auto other = std::make_unique<Tables>(*t);
    r.then(*other);
    const scenario::OnDisk d = scenario::rosterOnDisk(*t, seen, read);
    EXPECT_EQ(d.changed, r.changed);
    EXPECT_EQ(d.opens, r.opens);
    if (r.opens) {
      EXPECT_EQ(d.roster.ZC, other->ZC);
    }
    // Tables that no read gave have nothing to compare with.
    EXPECT_FALSE(scenario::rosterOnDisk(*t, 0, read).changed);
  }
}

TEST(SavedFiles, AFloorSavedAgainIsNoChangeAnotherSquareIs) {
  testsupport::TempDir dir;
  auto t = std::make_unique<Tables>();
  t->DA1 = "Z";
  t->RD[0] = 77;
  t->MSX[0] = "ABC";  // read back filled up with NUL bytes
  scenario::writeFloorFile(*t, 3);
  const uint64_t seen = scenario::fileHash("Z-3F.DAT");
  const scenario::Floor read = scenario::floorOf(*t);
  EXPECT_FALSE(scenario::floorChangedOnDisk(*t, 3, seen, read));
  scenario::writeFloorFile(*t, 3);
  EXPECT_FALSE(scenario::floorChangedOnDisk(*t, 3, seen, read));
  t->F[4][5][0] = 7;
  scenario::writeFloorFile(*t, 3);
  EXPECT_TRUE(scenario::floorChangedOnDisk(*t, 3, seen, read));
}

// Whether another process can take the scenario's save lock now. The child locks the
// lock file through an open of its own: the lock table it inherits is this process's.
bool anotherProcessGetsTheLock(const char* letter) {
  const std::string path = "." + std::string(letter) + "-SAVE.lock";
  const pid_t pid = ::fork();
  if (pid == 0) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CREAT, 0644);
    if (fd < 0) _exit(2);
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) _exit(errno == EWOULDBLOCK ? 1 : 2);
    ::unlink(path.c_str());
    _exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) < 2) << status;
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The check and the write are one step for every other process: the save lock is held
// from the check through the write (which takes it again, nested, as every save does);
// a file changed since the decision writes nothing; a failed write lets the lock go.
TEST(SavedFiles, AWriteIfUnchangedChecksAndWritesUnderOneHoldOfTheLock) {
  testsupport::TempDir dir;
  auto t = testsupport::variedTables();
  t->DA1 = "Z";
  scenario::saveMainData(*t, 0);
  const std::vector<scenario::Fingerprint> basis = {{"Z-C.DAT", scenario::fileHash("Z-C.DAT")}};

  bool lockedDuringWrite = false;
  EXPECT_TRUE(scenario::writeIfUnchanged("Z", basis, [&] {
    lockedDuringWrite = !anotherProcessGetsTheLock("Z");
    scenario::writeRosterFile(*t, 0);
  }));
  EXPECT_TRUE(lockedDuringWrite);
  EXPECT_NE(scenario::fileHash("Z-C.DAT"), basis[0].hash);
  EXPECT_TRUE(anotherProcessGetsTheLock("Z"));

  // The roster was saved since `basis` was taken: nothing runs.
  bool wrote = false;
  EXPECT_FALSE(scenario::writeIfUnchanged("Z", basis, [&] { wrote = true; }));
  EXPECT_FALSE(wrote);
  EXPECT_TRUE(anotherProcessGetsTheLock("Z"));

  try {
    scenario::writeIfUnchanged("Z", {}, [] { throw con::FileError{con::kErrDiskFull, "Z-C.DAT"}; });
    ADD_FAILURE() << "the write's error was lost";
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrDiskFull);
    EXPECT_TRUE(anotherProcessGetsTheLock("Z")) << "the lock was held while the error was handled";
  }
}

}  // namespace
