#include "console/files.h"
#include "file_helpers.h"
#include "console/flow.h"

#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using namespace file_helpers;

int errorOf(const std::function<void()>& op) {
  try {
    op();
  } catch (const con::FileError& e) {
    return e.number;
  }
  return 0;
}

class FilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "files_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    con::clearWriteFault();
    if (mounted_) ::umount2(mnt_.c_str(), MNT_DETACH);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  // A small tmpfs under the test folder; false (test skipped) where mounting is not
  // permitted.
  bool mountTmpfs(const char* options) {
    mnt_ = path("mnt");
    fs::create_directory(mnt_);
    if (::mount("tmpfs", mnt_.c_str(), "tmpfs", 0, options) != 0) return false;
    mounted_ = true;
    return true;
  }

  std::string dir_;
  std::string mnt_;
  bool mounted_ = false;
};

}  // namespace

TEST(FileErrors, ErrnoTable) {
  struct Row {
    int err, reading, writing;
  };
  const Row rows[] = {
      {ENOENT, 63, 75},   {ENOTDIR, 63, 75}, {ENAMETOOLONG, 63, 75}, {EINVAL, 63, 75},
      {EILSEQ, 63, 75},   {EISDIR, 63, 75},  {EEXIST, 64, 64},       {ENOSPC, 67, 67},
      {EDQUOT, 67, 67},   {EFBIG, 67, 67},   {EROFS, 73, 73},        {EACCES, 70, 70},
      {EPERM, 70, 70},    {EBUSY, 70, 70},   {ETXTBSY, 70, 70},      {EIO, 72, 72},
      {ENXIO, 72, 72},    {ENODEV, 72, 72},  {ENOMEDIUM, 72, 72},    {EMFILE, 75, 75},
      {ENOMEM, 75, 75},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(con::errnoToError(r.err, true), r.reading) << strerror(r.err);
    EXPECT_EQ(con::errnoToError(r.err, false), r.writing) << strerror(r.err);
  }
}

TEST_F(FilesTest, LookupPrefersExactNameThenAnyLetterCase) {
  put(path("A-s.dat"), "lower");
  EXPECT_EQ(con::resolveForReading(path("A-S.DAT")), path("A-s.dat"));
  EXPECT_EQ(slurp(path("A-s.dat")), "lower");
  EXPECT_EQ(con::readFile(path("A-S.DAT")), bytesOf("lower"));
  EXPECT_TRUE(con::fileExists(path("A-S.Dat")));

  put(path("A-S.DAT"), "exact");
  EXPECT_EQ(con::resolveForReading(path("A-S.DAT")), path("A-S.DAT"));
  EXPECT_EQ(con::readFile(path("A-S.DAT")), bytesOf("exact"));
  // Two case variants and no exact match: always the same one.
  EXPECT_EQ(con::resolveForReading(path("A-S.dat")), path("A-S.DAT"));

  // Only the last component is compared without case; a folder is not a file.
  fs::create_directory(path("Sub"));
  put(path("Sub/1G.BMP"), "x");
  fs::create_directory(path("2G.BMP"));
  EXPECT_EQ(con::resolveForReading(path("Sub/1g.bmp")), path("Sub/1G.BMP"));
  EXPECT_EQ(con::resolveForReading(path("sub/1G.BMP")), "");
  EXPECT_EQ(con::resolveForReading(path("2g.bmp")), "");
  EXPECT_EQ(con::resolveForReading(path("A-s.da")), "");
  EXPECT_EQ(errorOf([&] { con::readFile(path("NONE.DAT")); }), 63);
  EXPECT_EQ(errorOf([&] { con::readFile(path("A-s.dat/x")); }), 63);
  EXPECT_EQ(errorOf([&] { con::readFile(path("2G.BMP")); }), 63);
  EXPECT_FALSE(con::fileExists(path("NONE.DAT")));

  // Bare names are looked up in the current folder, as the programs use them.
  std::string old = fs::current_path();
  fs::current_path(dir_);
  EXPECT_EQ(con::resolveForReading("A-s.dat"), "A-s.dat");
  EXPECT_EQ(con::resolveForReading("Sub/1G.bmp"), "Sub/1G.BMP");
  fs::current_path(old);
}

TEST_F(FilesTest, OwnerPartBeforeTheHyphenKeepsItsCase) {
  // The part up to the first "-" names the owner (a scenario letter): matched exactly.
  // The rest, and a name without "-" as a whole, may differ in letter case.
  struct Case {
    std::vector<std::string> present;
    std::string asked, found;  // "" for no file
  };
  const Case cases[] = {
      {{"Z-S.DAT"}, "z-S.DAT", ""},
      {{"Z-S.DAT"}, "z-s.dat", ""},
      {{"z-s.dat"}, "Z-S.DAT", ""},
      {{"Z-S.DAT", "z-s.dat"}, "z-S.DAT", "z-s.dat"},
      {{"Z-S.DAT", "z-s.dat"}, "Z-s.dat", "Z-S.DAT"},
      {{"z-1f.dat"}, "z-1F.DAT", "z-1f.dat"},
      {{"Ab-x.dat"}, "AB-X.DAT", ""},
      {{"Ab-x.dat"}, "Ab-X.DAT", "Ab-x.dat"},
      {{"am.bmp"}, "AM.BMP", "am.bmp"},  // no owner part: every letter folds
      {{"AC.DAT"}, "ac.dat", "AC.DAT"},
      {{"1m.bmp"}, "1M.BMP", "1m.bmp"},
  };
  for (const Case& c : cases) {
    const std::string folder = path("case" + std::to_string(&c - cases));
    fs::create_directory(folder);
    for (const std::string& f : c.present) put(folder + "/" + f, f);
    const std::string want = c.found.empty() ? "" : folder + "/" + c.found;
    SCOPED_TRACE(c.asked);
    EXPECT_EQ(con::resolveForReading(folder + "/" + c.asked), want);
    EXPECT_EQ(con::fileExists(folder + "/" + c.asked), !c.found.empty());
    if (c.found.empty()) {
      EXPECT_EQ(errorOf([&] { con::readFile(folder + "/" + c.asked); }), 63);
      // A save of the name is a new file beside the other owner's, which stays.
      con::writeFileAtomic(folder + "/" + c.asked, bytesOf("new"));
      EXPECT_EQ(slurp(folder + "/" + c.asked), "new");
      for (const std::string& f : c.present) EXPECT_EQ(slurp(folder + "/" + f), f);
    } else {
      EXPECT_EQ(con::readFile(folder + "/" + c.asked), bytesOf(c.found));
      // A save replaces the file the reads take, and only that one.
      con::writeFileAtomic(folder + "/" + c.asked, bytesOf("new"));
      EXPECT_EQ(slurp(want), "new");
      for (const std::string& f : c.present) {
        if (f != c.found) {
          EXPECT_EQ(slurp(folder + "/" + f), f);
        }
      }
      EXPECT_EQ(entries(folder).size(), c.present.size());
    }
  }
}

TEST_F(FilesTest, SavingReplacesTheFileThatReadsTakeForTheName) {
  // Only a case variant is there: it is replaced, no second file appears beside it,
  // so what is read back under the name is what was saved.
  put(path("A-c.dat"), "old");
  con::writeFileAtomic(path("A-C.DAT"), bytesOf("new"));
  EXPECT_FALSE(fs::exists(path("A-C.DAT")));
  EXPECT_EQ(slurp(path("A-c.dat")), "new");
  EXPECT_EQ(con::readFile(path("A-C.DAT")), bytesOf("new"));
  EXPECT_EQ(errorOf([&] { con::writeFileAtomic(path("A-C.DAT"), bytesOf("x"), false); }), 64);
  EXPECT_EQ(slurp(path("A-c.dat")), "new");
  // The exact name, when it is there, is the one written.
  put(path("A-C.DAT"), "exact");
  con::writeFileAtomic(path("A-C.DAT"), bytesOf("newer"));
  EXPECT_EQ(slurp(path("A-C.DAT")), "newer");
  EXPECT_EQ(slurp(path("A-c.dat")), "new");
}

TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingBlocks) {
  // A read that blocked or never ended would stop the test here.
  ::alarm(20);
  ASSERT_EQ(::mkfifo(path("F-S.DAT").c_str(), 0644), 0);
  fs::create_symlink("/dev/zero", path("Z-C.DAT"));
  fs::create_directory(path("D-S.DAT"));
  for (const char* name : {"F-S.DAT", "Z-C.DAT", "D-S.DAT"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(errorOf([&] { con::readFile(path(name)); }), 63);
    EXPECT_EQ(errorOf([&] { con::LineReader r(path(name)); }), 63);
    EXPECT_FALSE(con::fileExists(path(name)));
  }
  // A regular file spelt otherwise is still found beside a FIFO of the exact name.
  put(path("F-s.dat"), "file");
  EXPECT_EQ(con::readFile(path("F-S.DAT")), bytesOf("file"));

  // The bound: a file of exactly that size is read, one byte more is refused; a file
  // that reports no size (as /proc files do) is refused once it has given more.
  put(path("B.DAT"), std::string(1000, 'b'));
  EXPECT_EQ(con::readFile(path("B.DAT"), 1000).size(), 1000u);
  EXPECT_EQ(errorOf([&] { con::readFile(path("B.DAT"), 999); }), con::kErrTooLarge);
  EXPECT_EQ(errorOf([&] { con::LineReader r(path("B.DAT"), 999); }), con::kErrTooLarge);
  struct stat st;
  ASSERT_EQ(::stat("/proc/self/status", &st), 0);
  ASSERT_EQ(st.st_size, 0);
  EXPECT_EQ(errorOf([&] { con::readFile("/proc/self/status", 16); }), con::kErrTooLarge);
  EXPECT_GT(con::readFile("/proc/self/status").size(), 16u);
  // A reader of a file's start takes that much of a longer file, all of a shorter one,
  // and knows no file too large; the other errors are readFile's.
  EXPECT_EQ(con::readFileStart(path("B.DAT"), 10), bytesOf(std::string(10, 'b')));
  EXPECT_EQ(con::readFileStart(path("B.DAT"), 5000).size(), 1000u);
  EXPECT_EQ(con::readFileStart("/proc/self/status", 16).size(), 16u);
  EXPECT_EQ(errorOf([&] { con::readFileStart(path("F-S.DAT"), 10); }), 0);  // the file spelt otherwise
  EXPECT_EQ(errorOf([&] { con::readFileStart(path("D-S.DAT"), 10); }), 63);
  ::alarm(0);
}

TEST_F(FilesTest, SavingThroughLinksWritesTheFileTheyName) {
  fs::create_directories(path("work/sub"));
  fs::create_directories(path("store"));
  put(path("store/real-s.dat"), "old");
  // A chain: an absolute link to a relative one, relative to its own folder, read
  // through before it is saved.
  fs::create_symlink("../../store/real-s.dat", path("work/sub/hop"));
  fs::create_symlink(path("work/sub/hop"), path("work/Z-S.DAT"));
  EXPECT_EQ(con::readFile(path("work/Z-S.DAT"), con::kDefaultReadLimit, con::ReadFor::Loading), bytesOf("old"));
  con::writeFileAtomic(path("work/Z-S.DAT"), bytesOf("new"));
  EXPECT_TRUE(fs::is_symlink(path("work/Z-S.DAT")));
  EXPECT_TRUE(fs::is_symlink(path("work/sub/hop")));
  EXPECT_EQ(slurp(path("store/real-s.dat")), "new");
  EXPECT_EQ(entries(path("store")), std::vector<std::string>{"real-s.dat"});
  EXPECT_EQ(entries(path("work")), (std::vector<std::string>{"Z-S.DAT", "sub"}));
  // Our own save made a new file there: the next save goes through again, unread.
  con::writeFileAtomic(path("work/Z-S.DAT"), bytesOf("again"));
  EXPECT_EQ(slurp(path("store/real-s.dat")), "again");
  EXPECT_TRUE(fs::is_symlink(path("work/Z-S.DAT")));
  // A link found by the letter case rule is followed too.
  fs::create_symlink("../store/real-s.dat", path("work/Y-s.dat"));
  EXPECT_EQ(con::readFile(path("work/Y-S.DAT"), con::kDefaultReadLimit, con::ReadFor::Loading), bytesOf("again"));
  con::writeFileAtomic(path("work/Y-S.DAT"), bytesOf("newer"));
  EXPECT_EQ(slurp(path("store/real-s.dat")), "newer");
  EXPECT_TRUE(fs::is_symlink(path("work/Y-s.dat")));

  // A link to something that is no file is replaced itself; a loop is refused.
  fs::create_symlink("/dev/null", path("work/N.DAT"));
  con::writeFileAtomic(path("work/N.DAT"), bytesOf("plain"));
  EXPECT_FALSE(fs::is_symlink(path("work/N.DAT")));
  EXPECT_EQ(slurp(path("work/N.DAT")), "plain");
  fs::create_symlink("B.DAT", path("work/A.DAT"));
  fs::create_symlink("A.DAT", path("work/B.DAT"));
  EXPECT_EQ(errorOf([&] { con::writeFileAtomic(path("work/A.DAT"), bytesOf("x")); }), 75);
  EXPECT_TRUE(fs::is_symlink(path("work/A.DAT")));
}

// A link that came with a folder and was never read through (or no longer leads to
// the file read through it) is no way out of the folder: a save replaces the link
// itself with a file of the folder, and nothing elsewhere is written or created.
TEST_F(FilesTest, SavingNeverWritesThroughALinkItDidNotReadThrough) {
  fs::create_directories(path("work"));
  fs::create_directories(path("home"));
  put(path("home/notes.txt"), "notes");
  put(path("home/other.txt"), "other");
  auto home = [&] { return entries(path("home")); };
  const std::vector<std::string> homeBefore = home();
  struct Case {
    const char* what;
    std::string link;  // where the link points
    bool readFirst;    // read through it before the save
    std::string retarget;  // after the read, the link is made to point here instead
    bool create;       // a create (no replace) rather than a replace
  };
  const Case cases[] = {
      {"unread", "../home/notes.txt", false, "", false},
      {"unread, created", "../home/notes.txt", false, "", true},
      {"dangling", "../home/new.txt", false, "", false},
      {"dangling, created", "../home/new.txt", false, "", true},
      {"absolute, unread", path("home/notes.txt"), false, "", false},
      {"read, then pointed elsewhere", "../home/other.txt", true, "../home/notes.txt", false},
      {"read, then pointed nowhere", "../home/notes.txt", true, "../home/gone.txt", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string name = path("work/Z-5F.DAT");
    fs::remove(name);
    fs::create_symlink(c.link, name);
    if (c.readFirst) {
      con::readFile(name, con::kDefaultReadLimit, con::ReadFor::Loading);
      fs::remove(name);
      fs::create_symlink(c.retarget, name);
    }
    if (c.create) {
      // Sequential output meets the link as a file in the way; the handlers delete it.
      EXPECT_EQ(errorOf([&] { con::writeFileAtomic(name, bytesOf("floor"), false); }), 64);
      con::deleteFile(name);
      con::writeFileAtomic(name, bytesOf("floor"), false);
    } else {
      con::writeFileAtomic(name, bytesOf("floor"));
    }
    EXPECT_FALSE(fs::is_symlink(name));
    EXPECT_EQ(slurp(name), "floor");
    EXPECT_EQ(slurp(path("home/notes.txt")), "notes");
    EXPECT_EQ(slurp(path("home/other.txt")), "other");
    EXPECT_EQ(home(), homeBefore);
  }
  // A link read through when it led elsewhere, then pointed back at a file read
  // through another link: still the file it was read through that counts.
  fs::remove(path("work/Z-5F.DAT"));
  fs::create_symlink("../home/notes.txt", path("work/Z-6F.DAT"));
  con::readFile(path("work/Z-6F.DAT"), con::kDefaultReadLimit, con::ReadFor::Loading);
  fs::create_symlink("../home/notes.txt", path("work/Z-7F.DAT"));
  con::writeFileAtomic(path("work/Z-7F.DAT"), bytesOf("seven"));
  EXPECT_FALSE(fs::is_symlink(path("work/Z-7F.DAT")));
  EXPECT_EQ(slurp(path("home/notes.txt")), "notes");
  con::writeFileAtomic(path("work/Z-6F.DAT"), bytesOf("six"));
  EXPECT_TRUE(fs::is_symlink(path("work/Z-6F.DAT")));
  EXPECT_EQ(slurp(path("home/notes.txt")), "six");
  EXPECT_EQ(home(), homeBefore);
}

// The look that finds a file under another spelling answers three ways: no such file
// (the exact name is not there and a whole listing holds no spelling of it), found, or
// failed. Each of its calls (the exact name, the folder's open, fstat and listing, the
// spelling found) fails once in turn: a read then either finds the spelling or is the
// disk's error, never a missing file; a save either replaces the spelling or writes
// nothing, never a second spelling beside it.
TEST_F(FilesTest, ALookUnderAnotherSpellingThatFailsIsTheDisksErrorNeverAMissingFile) {
  fs::create_directories(path("work"));
  const std::string asked = path("work/Z-S.DAT"), spelt = path("work/Z-s.dat"), none = path("work/Z-C.DAT");
  struct Looked {
    int number = 0;
    bool looking = false;
  };
  auto looked = [](const std::function<void()>& op) {
    Looked out;
    try {
      op();
    } catch (const con::FileError& e) {
      out = {e.number, e.looking};
    }
    return out;
  };
  for (int err : {EIO, ENOMEM, EACCES, EINTR}) {
    long walked = 0;
    for (long n = 0;; ++n, ++walked) {
      SCOPED_TRACE("errno " + std::to_string(err) + ", call " + std::to_string(n));
      put(spelt, "old");
      con::injectCallFault(n, err);
      std::string found;
      const Looked read = looked([&] { found = con::resolveForReading(asked); });
      const bool reached = con::callFaultMet();
      con::injectCallFault(-1, 0);
      if (!reached) break;
      // An interrupted open of the folder is tried again; every other failure tells.
      if (read.number == 0) {
        EXPECT_EQ(found, spelt);
      } else {
        EXPECT_TRUE(read.looking);
        EXPECT_NE(read.number, con::kErrNotFound);
      }
      // The same look for a name that has no spelling at all: "none" only from a whole look.
      con::injectCallFault(n, err);
      const Looked missing = looked([&] { found = con::resolveForReading(none); });
      const bool met = con::callFaultMet();
      con::injectCallFault(-1, 0);
      if (missing.number == 0) EXPECT_TRUE(found.empty() && (!met || err == EINTR));
      else EXPECT_TRUE(missing.looking);

      con::injectCallFault(n, err);
      const int saved = errorOf([&] { con::writeFileAtomic(asked, bytesOf("new")); });
      con::injectCallFault(-1, 0);
      EXPECT_EQ(entries(path("work")), std::vector<std::string>{"Z-s.dat"});
      EXPECT_EQ(slurp(spelt), saved == 0 ? "new" : "old");
    }
    EXPECT_GE(walked, 4);  // the exact name, the folder's open, fstat, listing and the spelling
  }
  // The folder itself missing, or no folder: no such file under any spelling.
  EXPECT_EQ(con::resolveForReading(path("gone/Z-S.DAT")), "");
  put(path("plain"), "x");
  EXPECT_EQ(con::resolveForReading(path("plain/Z-S.DAT")), "");
  EXPECT_FALSE(con::fileExists(path("gone/Z-S.DAT")));
}

// Only a load lets a save follow a link: the program's own read of a file it goes on to
// save. A look (what another program saved, read before a save) follows no new link, so
// a link put in a file's place while the program runs, or one that now names another
// file, is replaced by a file of the folder. A link the file was loaded through stays
// followed, also once another program has saved through it and a look saw that save.
TEST_F(FilesTest, OnlyALoadLetsASaveFollowALink) {
  fs::create_directories(path("work"));
  fs::create_directories(path("home"));
  fs::create_directories(path("store"));
  const std::string name = path("work/Z-C.DAT");
  auto load = [&] { con::readFile(name, con::kDefaultReadLimit, con::ReadFor::Loading); };
  auto look = [&] { con::readFile(name); };
  auto link = [&](const std::string& to) {
    fs::remove(name);
    fs::create_symlink(to, name);
  };
  struct Case {
    const char* what;
    std::function<void()> before;  // after the notes and the store are put back
    bool through;                  // the save writes the store's file through the link
  };
  const Case cases[] = {
      {"a link only looked through", [&] { link("../home/notes.txt"); look(); }, false},
      {"a link swapped in after the load, then looked through",
       [&] { put(name, "plain"); load(); link("../home/notes.txt"); look(); }, false},
      {"a loaded link that now names another file, looked through",
       [&] { link("../store/real"); load(); link("../home/notes.txt"); look(); }, false},
      {"a loaded link", [&] { link("../store/real"); load(); }, true},
      {"a loaded link another program saved through, looked at since",
       [&] {
         link("../store/real");
         load();
         put(path("store/.other"), "theirs");
         fs::rename(path("store/.other"), path("store/real"));
         look();
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put(path("home/notes.txt"), "notes");
    put(path("store/real"), "real");
    struct stat notesBefore {};
    ASSERT_EQ(::stat(path("home/notes.txt").c_str(), &notesBefore), 0);
    c.before();
    con::writeFileAtomic(name, bytesOf("saved"));
    EXPECT_EQ(fs::is_symlink(name), c.through);
    EXPECT_EQ(slurp(name), "saved");
    EXPECT_EQ(slurp(path("store/real")), c.through ? "saved" : "real");
    struct stat notesAfter {};
    ASSERT_EQ(::stat(path("home/notes.txt").c_str(), &notesAfter), 0);
    EXPECT_EQ(slurp(path("home/notes.txt")), "notes");
    EXPECT_TRUE(notesAfter.st_mtim.tv_sec == notesBefore.st_mtim.tv_sec &&
                notesAfter.st_mtim.tv_nsec == notesBefore.st_mtim.tv_nsec);
    EXPECT_EQ(notesAfter.st_ino, notesBefore.st_ino);
    EXPECT_EQ(entries(path("home")), std::vector<std::string>{"notes.txt"});
    EXPECT_EQ(entries(path("store")), std::vector<std::string>{"real"});
    fs::remove(name);
  }
}

TEST_F(FilesTest, SavesRemoveTheLeftoversOfKilledSaves) {
  const pid_t child = endedProcessId();
  ASSERT_GT(child, 0);
  const std::string dead = std::to_string(child), self = std::to_string(::getpid());

  put(path("Z-S.DAT"), "old");
  const std::vector<std::string> stale = {
      ".Z-S.DAT." + dead + ".0.tmp", ".Z-S.DAT." + dead + ".17.tmp",
      ".Z-S.DAT." + self + ".99999999.tmp",  // this number, but not from this run
  };
  const std::vector<std::string> kept = {
      ".Z-S.DAT.1.3.tmp",                     // process 1 is running
      ".Z-C.DAT." + dead + ".0.tmp",          // another file's
      ".Z-S.DAT." + dead + ".0.tmp.keep",     // no name of ours
      ".Z-S.DAT.x.0.tmp", "Z-S.DAT." + dead + ".0.tmp",
  };
  for (const auto& n : stale) put(path(n), "partial");
  for (const auto& n : kept) put(path(n), "other");
  fs::create_directory(path(".Z-S.DAT." + dead + ".5.tmp"));  // never a folder

  con::writeFileAtomic(path("Z-S.DAT"), bytesOf("new"));
  EXPECT_EQ(slurp(path("Z-S.DAT")), "new");
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(path(n))) << n;
  for (const auto& n : kept) EXPECT_TRUE(fs::exists(path(n))) << n;
  EXPECT_TRUE(fs::is_directory(path(".Z-S.DAT." + dead + ".5.tmp")));

  // Without writing: removeLeftovers, through a link to the folder of the file it names
  // once that file was read through it; never through a link it did not read through.
  fs::create_directory(path("store"));
  put(path("store/real"), "x");
  fs::create_symlink("store/real", path("Z-C.DAT"));
  put(path("store/.real." + dead + ".2.tmp"), "partial");
  con::removeLeftovers(path("Z-C.DAT"));
  EXPECT_TRUE(fs::exists(path("store/.real." + dead + ".2.tmp")));
  // Unread, the link is replaced by a save like a file of the folder: what such saves
  // left beside it goes.
  EXPECT_FALSE(fs::exists(path(".Z-C.DAT." + dead + ".0.tmp")));
  put(path(".Z-C.DAT." + dead + ".0.tmp"), "partial");
  con::readFile(path("Z-C.DAT"), con::kDefaultReadLimit, con::ReadFor::Loading);
  con::removeLeftovers(path("Z-C.DAT"));
  EXPECT_FALSE(fs::exists(path("store/.real." + dead + ".2.tmp")));
  // Read through, the link leads the save elsewhere: beside it nothing is a leftover.
  EXPECT_TRUE(fs::exists(path(".Z-C.DAT." + dead + ".0.tmp")));
}

TEST_F(FilesTest, DeleteTakesTheExactNameOnly) {
  put(path("x.dat"), "1");
  con::deleteFile(path("x.dat"));
  EXPECT_FALSE(fs::exists(path("x.dat")));
  EXPECT_EQ(errorOf([&] { con::deleteFile(path("x.dat")); }), 63);
  put(path("y.dat"), "1");
  EXPECT_EQ(errorOf([&] { con::deleteFile(path("Y.DAT")); }), 63);
  EXPECT_TRUE(fs::exists(path("y.dat")));
}

TEST(LineReader, LineEndsAndEndByte) {
  struct Case {
    std::string bytes;
    std::vector<std::string> lines;
  };
  const Case cases[] = {
      {"A\r\nB\r\n\x1A", {"A", "B"}},
      {"A\nB\n", {"A", "B"}},                         // bare LF, no end byte
      {"A\r\nB", {"A", "B"}},                         // last line without a line end
      {"A\r\n\r\n\x1A", {"A", ""}},                   // an empty last line counts
      {"A\r\n\x1A" "B\r\n", {"A"}},                   // nothing after the end byte
      {"A\r\nB\x1A\r\n", {"A", "B"}},                 // end byte inside a line
      {"", {}},
      {"\x1A", {}},
      {"\r\n", {""}},
      {" 12 \r\n,a: \"b\"\r\nx\ry\r\n", {" 12 ", ",a: \"b\"", "x\ry"}},
      {"\x83\x41\x83\x8B\r\n", {"\x83\x41\x83\x8B"}}, // Shift-JIS bytes unchanged
  };
  for (const Case& c : cases) {
    con::LineReader r(bytesOf(c.bytes), "T.DAT");
    std::vector<std::string> got;
    while (!r.atEnd()) got.push_back(r.line());
    EXPECT_EQ(got, c.lines) << testing::PrintToString(c.bytes);
    try {
      r.line();
      ADD_FAILURE() << "no error past the end";
    } catch (const con::FileError& e) {
      EXPECT_EQ(e.number, 54);
      EXPECT_EQ(e.fileName, "T.DAT");
    }
  }
}

TEST_F(FilesTest, LineReaderOpensByNameWithCaseFallback) {
  put(path("1c.dat"), "HELLO\r\n\x1A");
  con::LineReader r(path("1C.DAT"));
  EXPECT_EQ(r.line(), "HELLO");
  EXPECT_TRUE(r.atEnd());
  try {
    con::LineReader missing(path("2C.DAT"));
    ADD_FAILURE();
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, 63);
    EXPECT_EQ(e.fileName, path("2C.DAT"));
  }
}

TEST_F(FilesTest, LineWriterBytesAndNoReplace) {
  con::LineWriter w(path("A-C.DAT"));
  w.line(" 1234 ");
  w.line("");
  w.line("名前");
  w.close(false);
  EXPECT_EQ(slurp(path("A-C.DAT")), " 1234 \r\n\r\n\x96\xBC\x91\x4F\r\n\x1A");

  // Output never replaces: 64, nothing written, old file and folder as they were.
  con::LineWriter again(path("A-C.DAT"));
  again.line("new");
  EXPECT_EQ(errorOf([&] { again.close(false); }), 64);
  EXPECT_EQ(slurp(path("A-C.DAT")), " 1234 \r\n\r\n\x96\xBC\x91\x4F\r\n\x1A");
  EXPECT_EQ(entries(dir_), std::vector<std::string>{"A-C.DAT"});

  // The handlers' answer: delete and close again; the end byte is added once.
  con::deleteFile(path("A-C.DAT"));
  again.close(false);
  EXPECT_EQ(slurp(path("A-C.DAT")), "new\r\n\x1A");

  con::LineWriter empty(path("E.DAT"));
  empty.close();
  EXPECT_EQ(slurp(path("E.DAT")), "\x1A");
  con::writeFileAtomic(path("E.DAT"), bytesOf("replaced"));
  EXPECT_EQ(slurp(path("E.DAT")), "replaced");
  struct stat st;
  ASSERT_EQ(::stat(path("E.DAT").c_str(), &st), 0);
  mode_t mask = ::umask(0);
  ::umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
}

// A file that replaces none gets what programs give a new file: 0666 less the umask.
TEST_F(FilesTest, NewFilesGetReadAndWriteForAllLessTheUmask) {
  struct Kind {
    const char* what;
    std::function<void(const std::string&)> make;
  };
  const Kind kinds[] = {
      {"single save", [](const std::string& p) { con::writeFileAtomic(p, bytesOf("one")); }},
      {"create", [](const std::string& p) { con::writeFileAtomic(p, bytesOf("new"), false); }},
      {"set",
       [this](const std::string& p) {
         con::FileSet set(path(".A-SAVE.commit"));
         set.add(p, bytesOf("set"));
         set.commit();
       }},
  };
  put(path("kept.DAT"), "old");
  ASSERT_EQ(::chmod(path("kept.DAT").c_str(), 0640), 0);
  const mode_t before = ::umask(0);
  for (mode_t mask : {mode_t(000), mode_t(002), mode_t(022), mode_t(077)}) {
    ::umask(mask);
    for (const Kind& k : kinds) {
      char umaskText[8];
      std::snprintf(umaskText, sizeof umaskText, "%03o", unsigned(mask));
      SCOPED_TRACE(std::string(k.what) + " under umask " + umaskText);
      fs::remove(path("new.DAT"));
      k.make(path("new.DAT"));
      struct stat st;
      ASSERT_EQ(::stat(path("new.DAT").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);
      if (std::string(k.what) == "create") continue;
      // A file replaced keeps its own mode whatever the umask.
      k.make(path("kept.DAT"));
      ASSERT_EQ(::stat(path("kept.DAT").c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, 0640u);
    }
  }
  ::umask(before);
}

// A saved file keeps the permissions of the file it replaces, also one read through a
// link and one of a set; a read-only one does not stop our own save.
TEST_F(FilesTest, SavesKeepTheModeOfTheFileTheyReplace) {
  fs::create_directories(path("kept"));
  for (mode_t mode : {mode_t(0600), mode_t(0444), mode_t(0664), mode_t(0640)}) {
    SCOPED_TRACE(mode);
    for (const char* n : {"A-S.DAT", "A-C.DAT", "kept/A-1F.DAT"}) {
      put(path(n), "old");
      ASSERT_EQ(::chmod(path(n).c_str(), mode), 0);
    }
    fs::remove(path("A-1F.DAT"));
    fs::create_symlink(path("kept/A-1F.DAT"), path("A-1F.DAT"));
    con::readFile(path("A-1F.DAT"), con::kDefaultReadLimit, con::ReadFor::Loading);
    con::writeFileAtomic(path("A-S.DAT"), bytesOf("new"));
    con::writeFileAtomic(path("A-1F.DAT"), bytesOf("new"));
    con::FileSet set(path(".A-SAVE.commit"));
    set.add(path("A-C.DAT"), bytesOf("set"));
    set.add(path("A-1F.DAT"), bytesOf("set"));
    set.commit();
    for (const char* n : {"A-S.DAT", "A-C.DAT", "kept/A-1F.DAT"}) {
      struct stat st;
      ASSERT_EQ(::stat(path(n).c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 0777, mode) << n;
    }
    EXPECT_EQ(slurp(path("kept/A-1F.DAT")), "set");
    EXPECT_TRUE(fs::is_symlink(path("A-1F.DAT")));
  }
}

TEST_F(FilesTest, SaveFailingHalfWayKeepsOldFile) {
  const std::string old = std::string("old content\r\n\x1A");
  put(path("A-S.DAT"), old);
  Bytes big(100000, 'x');

  for (size_t after : {size_t{0}, size_t{4096}, big.size()}) {
    con::injectWriteFault(67, after);
    EXPECT_EQ(errorOf([&] { con::writeFileAtomic(path("A-S.DAT"), big); }), 67) << after;
    EXPECT_EQ(slurp(path("A-S.DAT")), old);
    EXPECT_EQ(entries(dir_), std::vector<std::string>{"A-S.DAT"});
  }
  // A failed first save leaves no file at all; the fault fires once.
  con::injectWriteFault(72, 10);
  EXPECT_EQ(errorOf([&] { con::writeFileAtomic(path("NEW.DAT"), big, false); }), 72);
  EXPECT_FALSE(fs::exists(path("NEW.DAT")));
  con::writeFileAtomic(path("NEW.DAT"), big, false);
  EXPECT_EQ(slurp(path("NEW.DAT")).size(), big.size());
}

TEST_F(FilesTest, RealFullDiskKeepsOldFile) {
  if (!mountTmpfs("size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
  const std::string name = mnt_ + "/A-S.DAT";
  const std::string old(20000, 'o');
  put(name, old);
  EXPECT_EQ(errorOf([&] { con::writeFileAtomic(name, Bytes(200000, 'n')); }), 67);
  EXPECT_EQ(slurp(name), old);
  EXPECT_EQ(entries(mnt_), std::vector<std::string>{"A-S.DAT"});
  // The space of the failed attempt was given back: a save that fits still works.
  con::writeFileAtomic(name, Bytes(30000, 'm'));
  EXPECT_EQ(slurp(name), std::string(30000, 'm'));
}

TEST_F(FilesTest, ReadOnlyFolder) {
  std::string folder;
  int expected;
  if (::geteuid() == 0) {
    // Folder permissions do not stop root: a read-only file system does.
    if (!mountTmpfs("size=64k")) GTEST_SKIP() << "cannot mount a tmpfs here: " << strerror(errno);
    put(mnt_ + "/A-S.DAT", "kept");
    ASSERT_EQ(::mount("tmpfs", mnt_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
    folder = mnt_;
    expected = 73;
  } else {
    folder = path("ro");
    fs::create_directory(folder);
    put(folder + "/A-S.DAT", "kept");
    ::chmod(folder.c_str(), 0555);
    expected = 70;
  }
  EXPECT_EQ(errorOf([&] { con::writeFileAtomic(folder + "/A-S.DAT", bytesOf("new")); }), expected);
  EXPECT_EQ(errorOf([&] { con::writeFileAtomic(folder + "/B.DAT", bytesOf("new"), false); }),
            expected);
  EXPECT_EQ(errorOf([&] { con::deleteFile(folder + "/A-S.DAT"); }), expected);
  EXPECT_EQ(con::readFile(folder + "/A-s.dat"), bytesOf("kept"));
  EXPECT_EQ(entries(folder), std::vector<std::string>{"A-S.DAT"});
  if (::geteuid() != 0) ::chmod(folder.c_str(), 0755);
}

// ---- handler stack ---------------------------------------------------------------------

namespace {
// An operation that fails `failures` times with `number`, then succeeds.
struct Flaky {
  int failures;
  int number = 72;
  int runs = 0;
  void operator()() {
    ++runs;
    if (runs <= failures) throw con::FileError{number, "F.DAT"};
  }
};
}  // namespace

TEST(Handlers, RetryReplaceAndRestore) {
  Flaky none{1};
  EXPECT_EQ(errorOf([&] { con::guarded(std::ref(none)); }), 72);  // no handler: propagates

  std::vector<std::string> calls;
  con::HandlerScope outer([&](const con::FileError& e) { calls.push_back("outer" + std::to_string(e.number)); });
  Flaky op{3};
  con::guarded(std::ref(op));
  EXPECT_EQ(op.runs, 4);
  EXPECT_EQ(calls, (std::vector<std::string>{"outer72", "outer72", "outer72"}));

  calls.clear();
  {
    con::HandlerScope inner([&](const con::FileError&) { calls.push_back("inner"); });
    Flaky op2{1};
    con::guarded(std::ref(op2));
    {
      con::HandlerScope off{con::Handler{}};  // handling switched off inside
      Flaky op3{1};
      EXPECT_EQ(errorOf([&] { con::guarded(std::ref(op3)); }), 72);
    }
    Flaky op4{1};
    con::guarded(std::ref(op4));
  }
  Flaky op5{1};
  con::guarded(std::ref(op5));
  EXPECT_EQ(calls, (std::vector<std::string>{"inner", "inner", "outer72"}));

  int n = 0;
  EXPECT_EQ(con::guardedValue<int>([&] {
              if (++n < 2) throw con::FileError{63, ""};
              return 42;
            }),
            42);
}

TEST(Handlers, ResumeLeavesAndHandlerStaysUsable) {
  int handled = 0;
  con::HandlerScope scope([&](const con::FileError& e) {
    ++handled;
    if (e.number == 67) con::resumeAt(7);
  });
  Flaky full{5, 67};
  try {
    con::guarded(std::ref(full));
    ADD_FAILURE();
  } catch (const con::ResumeAt<int>& r) {
    EXPECT_EQ(r.screen, 7);
  }
  EXPECT_EQ(full.runs, 1);
  // After a resume the handler is not "running": the next error is handled again.
  Flaky later{1};
  con::guarded(std::ref(later));
  EXPECT_EQ(handled, 2);
}

TEST(Handlers, ErrorWhileHandlerRunsIsFatal) {
  // A file error escaping from the handler itself.
  {
    con::HandlerScope scope([](const con::FileError&) { throw con::FileError{73, "G.DAT"}; });
    try {
      con::guarded(Flaky{1});
      ADD_FAILURE();
    } catch (const con::FatalError& f) {
      EXPECT_EQ(f.number, 73);
      EXPECT_EQ(f.fileName, "G.DAT");
    }
  }
  // A guarded operation inside the handler meets the same, running handler: not
  // handled again, even by an outer handler.
  {
    int outerCalls = 0;
    con::HandlerScope outer([&](const con::FileError&) { ++outerCalls; });
    int calls = 0;
    con::HandlerScope scope([&](const con::FileError&) {
      ++calls;
      con::guarded(Flaky{1, 67});
    });
    try {
      con::guarded(Flaky{1});
      ADD_FAILURE();
    } catch (const con::FatalError& f) {
      EXPECT_EQ(f.number, 67);
    }
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(outerCalls, 0);
  }
}

TEST_F(FilesTest, HandlerRunningARoutineWithItsOwnHandler) {
  // The player's pattern: a floor file is missing, the handler saves the roster
  // through a writer that installs its own handler (delete the file in the way,
  // retry), then resumes elsewhere.
  put(path("A-C.DAT"), "old roster");
  auto writeRoster = [&] {
    con::HandlerScope own([&](const con::FileError& e) {
      if (e.number != 64) con::resumeAt(-1);
      con::deleteFile(e.fileName);
    });
    con::LineWriter w(path("A-C.DAT"));
    w.line("new roster");
    con::guarded([&] { w.close(false); });
  };
  con::HandlerScope floorLoader([&](const con::FileError& e) {
    ASSERT_EQ(e.number, 63);
    writeRoster();
    con::resumeAt(3);
  });
  try {
    con::guarded([&] { con::LineReader r(path("A-1F.DAT")); });
    ADD_FAILURE();
  } catch (const con::ResumeAt<int>& r) {
    EXPECT_EQ(r.screen, 3);
  }
  EXPECT_EQ(slurp(path("A-C.DAT")), "new roster\r\n\x1A");
}
