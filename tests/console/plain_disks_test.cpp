// Saves on disks with fewer calls than a local folder has: no hard links (FAT, exFAT,
// many shares), no modes (FAT through FUSE answers ENOSYS), a medium that goes away
// (ENXIO, ENODEV, ENOMEDIUM). The fault layer stands in for such a disk: every call of
// a kind fails.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>

#include "console/files.h"
#include "file_helpers.h"

namespace {

namespace fs = std::filesystem;
using namespace file_helpers;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kSanitized = true;
#else
constexpr bool kSanitized = false;
#endif
#else
constexpr bool kSanitized = false;
#endif

// The most a scenario file can hold, as the scenario's own rule says.
constexpr unsigned long long kLargest = 4ull << 20;

class PlainDisks : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "plain_disks.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    con::injectEveryCallFault(con::FileCall::Link, 0);
    con::injectEveryCallFault(con::FileCall::Fchmod, 0);
    con::injectCallFault(-1, 0);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  con::FileSet set() const {
    return con::FileSet(path(".A-SAVE.commit"), {}, [](const std::string&) { return kLargest; });
  }
  // The names in the folder that saves leave behind (hidden ones), the lock aside.
  std::vector<std::string> hidden() const {
    std::vector<std::string> out;
    for (const std::string& n : entries(dir_))
      if (n[0] == '.' && n != ".A-SAVE.lock") out.push_back(n);
    return out;
  }
  static mode_t modeOf(const std::string& p) {
    struct stat st{};
    ::stat(p.c_str(), &st);
    return st.st_mode & 0777;
  }
  std::string dir_;
};

// Runs `work` in a child process: its exit status (128 + signal when it was killed, 99
// when an exception escaped) and the most memory it held, in bytes.
struct ChildRun {
  int status = -1;
  long long maxResident = 0;
};
ChildRun inChild(const std::function<int()>& work, rlim_t addressLimit = 0) {
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (addressLimit != 0) {
      const rlimit limit{addressLimit, addressLimit};
      if (::setrlimit(RLIMIT_AS, &limit) != 0) _exit(120);
    }
    // Nothing may leave the child but its status: an exception that escapes ends a
    // program (as an uncaught one ends the programs), never the test's own run.
    try {
      _exit(work());
    } catch (...) {
      _exit(99);
    }
  }
  ChildRun out;
  int status = 0;
  struct rusage use{};
  if (::wait4(pid, &status, 0, &use) != pid) return out;
  out.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  out.maxResident = static_cast<long long>(use.ru_maxrss) * 1024;
  return out;
}

TEST_F(PlainDisks, AModeIsSetOnlyWhereTheNewFileLacksItAndADiskThatCannotSetOneSavesWithout) {
  struct Case {
    const char* what;
    mode_t old;
    int fchmodFails;  // every fchmod fails so (0: none does)
    bool lands;
    mode_t after;
  };
  const Case cases[] = {
      {"the mode kept where it can be set", 0640, 0, true, 0640},
      {"a private file needs no mode set, whatever the disk", 0600, EPERM, true, 0600},
      {"no modes on the disk (ENOSYS)", 0640, ENOSYS, true, 0600},
      {"no modes on the disk (EOPNOTSUPP)", 0640, EOPNOTSUPP, true, 0600},
      {"a mode the disk refuses to keep", 0640, EPERM, false, 0640},
  };
  for (const Case& c : cases) {
    for (const bool ofSet : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (ofSet ? ", a set" : ", one file"));
      for (const std::string& n : entries(dir_)) fs::remove_all(path(n));
      put(path("A-S.DAT"), "old definition");
      put(path("A-C.DAT"), "old roster");
      ::chmod(path("A-S.DAT").c_str(), c.old);
      ::chmod(path("A-C.DAT").c_str(), c.old);
      con::injectEveryCallFault(con::FileCall::Fchmod, c.fchmodFails);
      bool landed = true;
      try {
        if (ofSet) {
          con::FileSet s = set();
          s.add(path("A-S.DAT"), bytesOf("new definition"));
          s.add(path("A-C.DAT"), bytesOf("new roster"));
          s.commit();
        } else {
          con::writeFileAtomic(path("A-C.DAT"), bytesOf("new roster"));
        }
      } catch (const con::FileError& e) {
        landed = false;
        EXPECT_EQ(e.number, con::kErrInUse);
      }
      con::injectEveryCallFault(con::FileCall::Fchmod, 0);
      EXPECT_EQ(landed, c.lands);
      EXPECT_EQ(slurp(path("A-C.DAT")), c.lands ? "new roster" : "old roster");
      if (ofSet) {
        EXPECT_EQ(slurp(path("A-S.DAT")), c.lands ? "new definition" : "old definition");
      }
      EXPECT_EQ(modeOf(path("A-C.DAT")), c.after);
      EXPECT_TRUE(hidden().empty()) << hidden().front();
    }
  }
}

TEST_F(PlainDisks, WithoutHardLinksASetCopiesItsBackupsAndPutsThemBack) {
  put(path("A-S.DAT"), "old definition");
  put(path("A-C.DAT"), "old roster");
  con::injectEveryCallFault(con::FileCall::Link, EPERM);
  // The second file's rename fails: the first is put back from its copied backup.
  con::injectCallFault(1, EIO, con::FileCall::Rename);
  con::FileSet s = set();
  s.add(path("A-S.DAT"), bytesOf("new definition"));
  s.add(path("A-C.DAT"), bytesOf("new roster"));
  EXPECT_THROW(s.commit(), con::FileError);
  con::injectCallFault(-1, 0);
  EXPECT_EQ(slurp(path("A-S.DAT")), "old definition");
  EXPECT_EQ(slurp(path("A-C.DAT")), "old roster");
  EXPECT_TRUE(hidden().empty()) << hidden().front();

  con::FileSet again = set();
  again.add(path("A-S.DAT"), bytesOf("new definition"));
  again.add(path("A-C.DAT"), bytesOf("new roster"));
  again.commit();
  EXPECT_EQ(slurp(path("A-S.DAT")), "new definition");
  EXPECT_EQ(slurp(path("A-C.DAT")), "new roster");
  EXPECT_TRUE(hidden().empty()) << hidden().front();
}

TEST_F(PlainDisks, WithoutHardLinksAFileFarTooLargeIsToldByItsSizeNeitherReadNorCopied) {
  // Sparse: they take no room on the disk, but a copy would read every byte of them.
  struct Case {
    const char* what;
    unsigned long long size;
    rlim_t addressLimit;
  };
  const Case cases[] = {{"1 GiB", 1ull << 30, 0},
                        // The sanitizers' shadow memory does not fit under an address limit.
                        {"2 GiB under a limit of 1 GiB of memory", 2ull << 30, kSanitized ? 0 : rlim_t(1) << 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const std::string& n : entries(dir_)) fs::remove_all(path(n));
    put(path("A-S.DAT"), "old definition");
    put(path("A-C.DAT"), "");
    fs::resize_file(path("A-C.DAT"), c.size);
    const ChildRun run = inChild(
        [&] {
          con::injectEveryCallFault(con::FileCall::Link, EPERM);
          try {
            con::FileSet s = set();
            s.add(path("A-S.DAT"), bytesOf("new definition"));
            s.add(path("A-C.DAT"), bytesOf("new roster"));
            s.commit();
          } catch (const con::FileError& e) {
            return 10 + (e.number % 100);
          }
          return 0;
        },
        c.addressLimit);
    EXPECT_EQ(run.status, 0);
    EXPECT_LT(run.maxResident, 256ll << 20);
    RecordProperty(c.size > (1ull << 30) ? "max_resident_bytes_2GiB" : "max_resident_bytes_1GiB",
                   std::to_string(run.maxResident));
    EXPECT_EQ(slurp(path("A-S.DAT")), "new definition");
    EXPECT_EQ(slurp(path("A-C.DAT")), "new roster");
    EXPECT_TRUE(hidden().empty()) << hidden().front();
  }
}

TEST_F(PlainDisks, AStoppedSetOverAFileTooLargeWithoutLinksIsFinishedByTheNextOpening) {
  put(path("A-S.DAT"), "old definition");
  put(path("A-C.DAT"), "");
  fs::resize_file(path("A-C.DAT"), 1ull << 30);
  con::injectEveryCallFault(con::FileCall::Link, EPERM);
  // Two files: steps 0 and 1 stage them, 2 writes the record, 3 and 4 rename.
  con::injectCommitStop(4);
  con::FileSet s = set();
  s.add(path("A-S.DAT"), bytesOf("new definition"));
  s.add(path("A-C.DAT"), bytesOf("new roster"));
  EXPECT_THROW(s.commit(), con::SimulatedKill);
  con::injectCommitStop(-1);
  ASSERT_EQ(slurp(path("A-S.DAT")), "new definition");
  ASSERT_EQ(fs::file_size(path("A-C.DAT")), 1ull << 30);
  EXPECT_TRUE(con::finishFileSet(path(".A-SAVE.commit"), {}, [](const std::string&) { return kLargest; }));
  EXPECT_EQ(slurp(path("A-C.DAT")), "new roster");
  for (const char* n : {"A-S.DAT", "A-C.DAT"}) con::removeLeftovers(path(n));
  EXPECT_TRUE(hidden().empty()) << hidden().front();
}

TEST_F(PlainDisks, AMediumGoneAtAnOpenOrALookIsTheDisksErrorNeverAMissingFile) {
  put(path("A-S.DAT"), "definition");
  put(path("b-s.dat"), "spelt otherwise");
  for (const int err : {ENXIO, ENODEV, ENOMEDIUM}) {
    for (const con::FileCall kind : {con::FileCall::Open, con::FileCall::Stat, con::FileCall::List}) {
      for (const char* name : {"A-S.DAT", "b-S.DAT"}) {
        SCOPED_TRACE(std::string(strerror(err)) + " at call kind " + std::to_string(int(kind)) + " for " + name);
        for (long n = 0;; ++n) {
          con::injectCallFault(n, err, kind);
          int number = 0;
          std::vector<unsigned char> read;
          try {
            read = con::readFile(path(name));
          } catch (const con::FileError& e) {
            number = e.number;
          }
          const bool met = con::callFaultMet();
          con::injectCallFault(-1, 0);
          if (!met) break;
          // A look that only tidies up (a link remembered by an earlier load, say) may
          // fail without harm: the read is whole then. Never a missing file.
          if (number != 0) {
            EXPECT_EQ(number, con::kErrNotReady) << "call " << n;
          } else {
            EXPECT_EQ(read, bytesOf(name[0] == 'A' ? "definition" : "spelt otherwise")) << "call " << n;
          }
        }
      }
    }
  }
}

}  // namespace
