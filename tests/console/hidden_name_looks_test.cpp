// Looks at a save's hidden names (its commit record's and its lock's) that keep
// failing, as a disk that fails on one name does: what cannot be looked at is never
// taken for a free name. A stopped set stays for the next finish, a save lands nothing,
// and taking the lock ends with the disk's error instead of trying again for ever.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <functional>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "console/files.h"
#include "file_helpers.h"
#include "file_set_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace file_helpers;

// A name that keeps failing, and the numbered error its failure is told as.
struct NameFault {
  const char* bareName;
  int err;
  int number;
};

std::string describe(const NameFault& f) { return std::string(f.bareName) + " errno " + std::to_string(f.err); }

const NameFault kFaults[] = {
    {".A-SAVE.commit", EIO, con::kErrNotReady},   {".A-SAVE.commit", ENOMEM, con::kErrAccess},
    {".A-SAVE.commit", EACCES, con::kErrInUse},   {".A-SAVE.commit", ELOOP, con::kErrAccess},
    {".A-SAVE.lock", EIO, con::kErrNotReady},     {".A-SAVE.lock", ENOMEM, con::kErrAccess},
    {".A-SAVE.lock", EACCES, con::kErrInUse},     {".A-SAVE.lock", ELOOP, con::kErrAccess},
};

double monotonicSeconds() {
  timespec t{};
  ::clock_gettime(CLOCK_MONOTONIC, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

class HiddenNameLooks : public file_set_fixture::FileSetTest {
 public:
  void TearDown() override {
    con::injectNameFault("", 0);
    con::injectCallFault(-1, 0);
    con::setSaveLockWait(3);
    FileSetTest::TearDown();
  }
  // The set of three files stopped right before step `step` (4: its record written,
  // nothing renamed; 5: the first file renamed in).
  void stopSetAt(int step) {
    arrangeOld();
    con::FileSet set = newSet();
    con::injectCommitStop(step);
    EXPECT_THROW(set.commit(), con::SimulatedKill);
    con::injectCommitStop(-1);
    ASSERT_TRUE(fs::exists(record()));
  }
  // Every name in the folder, hidden ones included, with its bytes.
  std::map<std::string, std::string> folder() const {
    std::map<std::string, std::string> out;
    for (const std::string& n : entries(dir_)) out[n] = slurp(path(n));
    return out;
  }
};

// Whether another process takes the record's save lock now: nothing of a failed lock
// is left holding it.
bool anotherProcessTakesTheLock(const std::string& record) {
  const pid_t child = ::fork();
  if (child == 0) {
    con::setSaveLockWait(0.5);
    try {
      con::SaveLock lock(record);
    } catch (const con::FileError&) {
      _exit(1);
    }
    _exit(0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A set stopped after its record (before any rename, and after the first one: a mix
// of old and new files) whose record's or lock's name cannot be looked at: the finish
// is the disk's error, as one of finishing, never "no record" (the opening would go on
// with the mix); once the name can be looked at, the whole set goes in.
TEST_F(HiddenNameLooks, AStoppedSetWaitsUntilItsNamesCanBeLookedAtAndIsThenFinishedWhole) {
  for (int step : {4, 5}) {
    for (const NameFault& f : kFaults) {
      SCOPED_TRACE("stopped before step " + std::to_string(step) + ", " + describe(f));
      stopSetAt(step);
      const auto stopped = folder();
      con::injectNameFault(f.bareName, f.err);
      try {
        con::finishFileSet(record());
        ADD_FAILURE() << "finished (or taken for no record) without a look at " << f.bareName;
      } catch (const con::FileError& e) {
        EXPECT_EQ(e.number, f.number);
        EXPECT_TRUE(e.finishing);
        EXPECT_EQ(e.fileName, path(f.bareName));
      }
      con::injectNameFault("", 0);
      // Nothing moved, nothing dropped: the record and everything it names as the stop left them.
      EXPECT_EQ(folder(), stopped);

      EXPECT_TRUE(con::finishFileSet(record()));
      EXPECT_TRUE(allNew());
      EXPECT_EQ(entries(dir_), (std::vector<std::string>{"A-1F.DAT", "A-C.DAT", "A-S.DAT"}));
    }
  }
}

// A save whose record's or lock's name cannot be looked at lands nothing, whether the
// folder holds only the old files or a stopped set too (whose record a new one must
// never replace unfinished): the folder stays exactly as it was. Once the name can be
// looked at, the stopped set goes in first and the save over it.
TEST_F(HiddenNameLooks, ASaveWhoseHiddenNamesCannotBeLookedAtLeavesTheFolderAsItWas) {
  for (bool stoppedSet : {false, true}) {
    for (const NameFault& f : kFaults) {
      SCOPED_TRACE(std::string(stoppedSet ? "a stopped set there, " : "the old files, ") + describe(f));
      if (stoppedSet) {
        stopSetAt(4);
      } else {
        arrangeOld();
      }
      const auto before = folder();
      con::FileSet newer(record());
      newer.add(path("A-C.DAT"), bytesOf("newer roster"));
      newer.add(path("A-2F.DAT"), bytesOf("newer floor"));
      con::injectNameFault(f.bareName, f.err);
      try {
        newer.commit();
        ADD_FAILURE() << "saved without a look at " << f.bareName;
      } catch (const con::FileError& e) {
        EXPECT_EQ(e.number, f.number);
        EXPECT_EQ(e.fileName, path(f.bareName));
      }
      con::injectNameFault("", 0);
      EXPECT_EQ(folder(), before);

      newer.commit();
      EXPECT_EQ(slurp(path("A-C.DAT")), "newer roster");
      EXPECT_EQ(slurp(path("A-2F.DAT")), "newer floor");
      EXPECT_EQ(slurp(path("A-S.DAT")), stoppedSet ? "new definition" : "old definition");
      EXPECT_EQ(fs::exists(path("A-1F.DAT")), stoppedSet);
      EXPECT_FALSE(fs::exists(record()));
    }
  }
}

// What taking the record's lock ends with, tried in a child process (with the faults
// set here) that a lock trying again for ever cannot hold up: it is killed after 20 s
// (-1). Else the number of the FileError, once the child has seen that the error names
// the lock (1 if not) and that nothing of the failed lock stays held (2 if it does);
// 0 when the lock was taken.
int lockAttemptInChild(const std::string& record, const std::string& lockName, bool forReading) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::alarm(20);
    int number = 0;
    try {
      con::SaveLock lock(record, forReading);
      _exit(0);
    } catch (const con::FileError& e) {
      if (e.fileName != lockName) _exit(1);
      number = e.number;
    }
    con::injectNameFault("", 0);
    con::injectCallFault(-1, 0);
    _exit(anotherProcessTakesTheLock(record) ? number : 2);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Taking the lock when a look at its name fails, before the locking or after it: the
// disk's error, at once, for a save and for reading alike (a lock that cannot be
// looked at is not one that may not be made). A look that fails after the locking is
// no sign of a lock file removed meanwhile, to be tried again.
TEST_F(HiddenNameLooks, TakingTheLockEndsWithTheDisksErrorWhenItsNameCannotBeLookedAt) {
  const std::string lockName = path(".A-SAVE.lock");
  struct Look {
    const char* what;
    std::function<void(int err)> fail;
  };
  const Look looks[] = {
      {"every look at the name", [](int err) { con::injectNameFault(".A-SAVE.lock", err); }},
      {"the look at the file locked", [](int err) { con::injectCallFault(1, err, con::FileCall::Stat); }},
      {"the look at the name after locking", [](int err) { con::injectCallFault(2, err, con::FileCall::Stat); }},
  };
  con::setSaveLockWait(3);
  for (bool forReading : {false, true}) {
    for (bool leftBehind : {false, true}) {
      for (const Look& look : looks) {
        for (const NameFault& f : kFaults) {
          if (std::string(f.bareName) != ".A-SAVE.lock") continue;
          SCOPED_TRACE(std::string(forReading ? "reading, " : "saving, ") +
                       (leftBehind ? "a lock file left by a killed holder, " : "") + look.what + ", errno " +
                       std::to_string(f.err));
          arrangeOld();
          if (leftBehind) put(lockName, "");
          look.fail(f.err);
          const double start = monotonicSeconds();
          EXPECT_EQ(lockAttemptInChild(record(), lockName, forReading), f.number);
          EXPECT_LT(monotonicSeconds() - start, 2.5);
          con::injectNameFault("", 0);
          con::injectCallFault(-1, 0);
        }
      }
    }
  }
}

}  // namespace
