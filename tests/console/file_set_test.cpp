// Saves of several files: a set lands whole or not at all, whatever step a kill ends
// it at, and the next open finishes or drops what the kill left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <functional>
#include <optional>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "console/files.h"
#include "file_helpers.h"
#include "file_set_fixture.h"

namespace fs = std::filesystem;

namespace {

using namespace file_helpers;

using file_set_fixture::FileSetTest;

TEST_F(FileSetTest, AKillAtAnyStepLeavesTheOldSetOrTheNewOneAfterTheNextOpen) {
  const int files = 3;
  // Steps 0..2 write the temporary files, 3 the record, 4..6 rename, 7 removes the record.
  for (int step = 0; step <= 2 * files + 1; ++step) {
    SCOPED_TRACE(step);
    arrangeOld();
    con::FileSet set = newSet();
    con::injectCommitStop(step);
    EXPECT_THROW(set.commit(), con::SimulatedKill);
    // Right after the kill, the files are mixed only between two renames.
    if (step <= files) {
      EXPECT_TRUE(allOld());
      EXPECT_FALSE(fs::exists(record()));
    } else {
      EXPECT_TRUE(fs::exists(record()));
    }
    // The killed process is gone: its number is another one's now. The leftovers of
    // this process's own saves are recognised by their numbers, so a fresh process is
    // what the open below stands for.
    nextOpen();
    EXPECT_TRUE(step <= files ? allOld() : allNew());
    // A temporary file is kept only while this process might still be writing it.
    for (const std::string& n : entries(dir_))
      EXPECT_TRUE(n == "A-S.DAT" || n == "A-C.DAT" || n == "A-1F.DAT" || n.ends_with(".set") ||
                  n.ends_with(".bak"))
          << n;
    EXPECT_FALSE(fs::exists(record()));

    // The next save goes through whatever the kill left, and lands whole.
    con::FileSet again = newSet();
    again.add(path("A-C.DAT"), bytesOf("newer roster"));
    again.commit();
    EXPECT_EQ(slurp(path("A-C.DAT")), "newer roster");
    EXPECT_EQ(slurp(path("A-1F.DAT")), "new floor");
  }
}

// One listing of the folder serves a whole set (the letter case rule for the files not
// there under their exact names, the leftovers beside every target), and the opening's
// tidying of many names; exact names are looked up without one.
TEST_F(FileSetTest, ASetAndTheTidyingOfManyNamesListTheFolderOnce) {
  const pid_t child = endedProcessId();
  ASSERT_GT(child, 0);
  const std::string dead = std::to_string(child);
  arrangeOld();
  put(path("A-1f.dat"), "old floor");  // the floor spelt otherwise: the one the set replaces
  for (int i = 0; i < 30; ++i) put(path(std::to_string(i) + "M.BMP"), "picture");
  const std::vector<std::string> stale = {".A-S.DAT." + dead + ".0.tmp", ".A-C.DAT." + dead + ".1.set",
                                          ".A-1f.dat." + dead + ".2.tmp"};
  auto listings = [](const std::function<void()>& f) {
    const unsigned long before = con::folderListingCount();
    f();
    return con::folderListingCount() - before;
  };

  for (const auto& n : stale) put(path(n), "partial");
  EXPECT_EQ(listings([&] { newSet().commit(); }), 1u);
  EXPECT_EQ(slurp(path("A-1f.dat")), "new floor");
  EXPECT_FALSE(fs::exists(path("A-1F.DAT")));
  EXPECT_EQ(slurp(path("A-S.DAT")), "new definition");
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(path(n))) << n;

  for (const auto& n : stale) put(path(n), "partial");
  EXPECT_EQ(listings([&] {
              con::removeLeftovers({record(), path("A-S.DAT"), path("A-C.DAT"), path("A-1F.DAT"), path("A-2F.DAT")});
            }),
            1u);
  for (const auto& n : stale) EXPECT_FALSE(fs::exists(path(n))) << n;

  EXPECT_EQ(listings([&] {
              EXPECT_EQ(con::readFile(path("A-S.DAT")), bytesOf("new definition"));
              EXPECT_TRUE(con::fileExists(path("A-C.DAT")));
              con::writeFileAtomic(path("A-C.DAT"), bytesOf("newer roster"));
            }),
            1u);  // the one of the write's tidying
  EXPECT_EQ(listings([&] { con::writeFileAtomic(path("A-1F.DAT"), bytesOf("newer floor")); }), 1u);
  EXPECT_EQ(slurp(path("A-1f.dat")), "newer floor");
}

// The tidying of an opening's many names beside many other files, hidden ones among
// them: exactly the leftovers of the files those names lead to go, from one listing.
TEST_F(FileSetTest, TheTidyingOfManyNamesBesideManyFilesRemovesExactlyTheirLeftovers) {
  const pid_t child = endedProcessId();
  ASSERT_GT(child, 0);
  const std::string dead = std::to_string(child);
  arrangeOld();
  put(path("A-1f.dat"), "old floor");  // A-1F.DAT as the folder spells it
  std::vector<std::string> names = {record(), path("A-S.DAT"), path("A-C.DAT"), path("log.2")};
  for (const char* floor : {"1", "2", "9", "A", "F"}) names.push_back(path(std::string("A-") + floor + "F.DAT"));
  std::set<std::string> kept;
  for (int i = 0; i < 3000; ++i) {
    const std::string n = i % 3 ? "other-" + std::to_string(i) + ".BMP" : ".other-" + std::to_string(i) + ".A-S.DAT.tmp";
    put(path(n), "x");
    kept.insert(n);
  }
  for (const std::string& n : entries(dir_)) kept.insert(n);
  const std::vector<std::string> stale = {
      ".A-S.DAT." + dead + ".0.tmp",   ".A-S.DAT." + dead + ".7.set",   ".A-C.DAT." + dead + ".1.bak",
      ".A-1f.dat." + dead + ".2.tmp",  ".A-FF.DAT." + dead + ".3.tmp",  ".A-9F.DAT.000" + dead + ".4.set",
      ".log.2." + dead + ".5.tmp",     "..A-SAVE.commit." + dead + ".6.set",
      ".A-2F.DAT.999999999999.8.tmp",  // no process has such a number
      ".A-SAVE.lock",                  // the save lock file that no process holds
  };
  const std::vector<std::string> alike = {
      ".A-S.DAT." + dead + ".0.tmp.keep", ".A-S.DAT." + dead + ".tmp",     ".A-S.DAT.." + dead + ".0.tmp",
      ".A-S.DAT." + dead + ".0.TMP",      "A-S.DAT." + dead + ".0.tmp",    ".A-S.DAT.1.0.tmp",  // 1 runs
      ".B-S.DAT." + dead + ".0.tmp",      ".log." + dead + ".2.tmp",       ".A-1F.DAT." + dead + ".1.tmp",
      ".A-S.DAT.99999999999999.0.tmp",    ".A-S.DAT." + dead + "x.0.tmp", ".." + dead + ".0.tmp",
  };
  for (const auto& n : stale) put(path(n), "partial");
  for (const auto& n : alike) put(path(n), "other");
  kept.insert(alike.begin(), alike.end());
  fs::create_directory(path(".A-C.DAT." + dead + ".9.tmp"));  // never a folder
  kept.insert(".A-C.DAT." + dead + ".9.tmp");

  const unsigned long before = con::folderListingCount();
  con::removeLeftovers(names);
  EXPECT_EQ(con::folderListingCount() - before, 1u);
  const std::vector<std::string> left = entries(dir_);
  EXPECT_EQ(std::set<std::string>(left.begin(), left.end()), kept);

  // While a commit record stands, a set's files stay for it; single saves' go.
  put(path(".Q-SAVE.commit"), "another scenario's record");
  for (const auto& n : stale) put(path(n), "partial");
  con::removeLeftovers(names);
  for (const auto& n : stale) EXPECT_EQ(fs::exists(path(n)), n.ends_with(".set") || n.ends_with(".bak")) << n;
}

// What a killed save left under the number of a running process (one that got the
// number again) goes when the tidying is done under a save lock that every save of the
// file takes, and stays otherwise: another process may be writing it.
TEST_F(FileSetTest, LeftoversOfARunningProcessesNumberGoOnlyUnderTheLockOfTheirFiles) {
  const std::string live = std::to_string(::getppid());
  ASSERT_NE(::getppid(), ::getpid());
  const con::FileNameRule rule = [](const std::string& n) { return n == "A-S.DAT" || n == "A-C.DAT" || n == "A-1F.DAT"; };
  const std::string defTmp = ".A-S.DAT." + live + ".0.tmp", rosterSet = ".A-C.DAT." + live + ".1.set",
                    rosterBak = ".A-C.DAT." + live + ".2.bak", recordSet = "..A-SAVE.commit." + live + ".3.set",
                    notes = ".notes.txt." + live + ".4.tmp", other = ".B-S.DAT." + live + ".5.tmp",
                    elsewhere = "store/.A-1F.DAT." + live + ".6.tmp";
  const std::vector<std::string> all = {defTmp, rosterSet, rosterBak, recordSet, notes, other, elsewhere};
  const std::vector<std::string> openingNames = {record(), path("A-S.DAT"), path("A-C.DAT"), path("A-1F.DAT"),
                                                 path("notes.txt"), path("B-S.DAT")};
  struct Case {
    const char* what;
    std::function<void()> run;
    std::vector<std::string> gone;
  };
  const std::vector<Case> cases = {
      {"an opening without the lock", [&] { con::removeLeftovers(openingNames); }, {}},
      {"an opening under the lock without the names",
       [&] {
         con::SaveLock lock(record(), true);
         con::removeLeftovers(openingNames);
       },
       {recordSet}},
      {"an opening under the lock",
       [&] {
         con::SaveLock lock(record(), true, rule);
         con::removeLeftovers(openingNames);
       },
       {defTmp, rosterSet, rosterBak, recordSet}},
      {"a single save without the lock", [&] { con::writeFileAtomic(path("A-S.DAT"), bytesOf("new")); }, {}},
      {"a single save under the lock",
       [&] {
         con::SaveLock lock(record(), false, rule);
         con::writeFileAtomic(path("A-S.DAT"), bytesOf("new"));
         con::writeFileAtomic(path("notes.txt"), bytesOf("new"));
       },
       {defTmp}},
      {"a set of the rule",
       [&] {
         con::FileSet set(record(), rule);
         set.add(path("A-C.DAT"), bytesOf("set"));
         set.commit();
       },
       {rosterSet, rosterBak}},
      {"a set of no rule, in a lock of the rule",
       [&] {
         con::SaveLock lock(record(), false, rule);
         con::FileSet set(record());
         set.add(path("A-C.DAT"), bytesOf("set"));
         set.commit();
       },
       {rosterSet, rosterBak}},
      {"a file kept in another folder",
       [&] {
         con::SaveLock lock(record(), false, rule);
         con::readFile(path("A-1F.DAT"));
         con::writeFileAtomic(path("A-1F.DAT"), bytesOf("new"));
       },
       {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrangeOld();
    fs::create_directory(path("store"));
    put(path("store/A-1F.DAT"), "floor kept elsewhere");
    fs::create_symlink("store/A-1F.DAT", path("A-1F.DAT"));
    for (const auto& n : all) put(path(n), "partial");
    c.run();
    for (const auto& n : all)
      EXPECT_EQ(fs::exists(path(n)), std::find(c.gone.begin(), c.gone.end(), n) == c.gone.end()) << n;
    EXPECT_FALSE(fs::exists(path(".A-SAVE.lock")));
  }
}

TEST_F(FileSetTest, ASetThatCannotBeWrittenWholeLeavesEveryOldFileAndNoTemporaryOne) {
  struct Case {
    const char* what;
    void (*arrange)(FileSetTest&);
    int error;
  };
  const Case cases[] = {
      {"the disk fills up in the first file",
       [](FileSetTest&) { con::injectWriteFault(con::kErrDiskFull, 3); }, con::kErrDiskFull},
      {"a folder stands in the last file's place",
       [](FileSetTest& t) { fs::create_directories(t.path("A-1F.DAT") + "/inside"); },
       con::kErrAccess},
      {"a file of the set cannot be named",
       [](FileSetTest&) {}, con::kErrAccess},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrangeOld();
    c.arrange(*this);
    con::FileSet set = newSet();
    if (&c == &cases[2]) set.add(path("bad\nname"), bytesOf("x"));
    try {
      set.commit();
      ADD_FAILURE() << "no error";
    } catch (const con::FileError& e) {
      EXPECT_EQ(e.number, c.error);
    }
    EXPECT_EQ(slurp(path("A-S.DAT")), "old definition");
    EXPECT_EQ(slurp(path("A-C.DAT")), "old roster");
    EXPECT_FALSE(fs::is_regular_file(path("A-1F.DAT")));
    for (const std::string& n : entries(dir_))
      EXPECT_TRUE(n == "A-S.DAT" || n == "A-C.DAT" || n == "A-1F.DAT") << n;
  }
}

// A record of the first form (bare pairs of names, nothing to check them by), as a
// killed save of an old version or a hand-made one leaves it: it never puts anything
// in place, however its files stand; it goes with the temporary files it names.
TEST_F(FileSetTest, AnEarlierFormRecordIsNeverActedOn) {
  // Process 1 always runs: only the record can have the staged files removed.
  const std::string tmpS = path(".A-S.DAT.1.4242.set");
  const std::string tmpC = path(".A-C.DAT.1.4243.set");
  const std::string notItsOwn = path(".A-1F.DAT.1.4244.set");
  for (const char* staged : {"stale roster", "junk"}) {
    SCOPED_TRACE(staged);
    arrangeOld();
    put(tmpS, "stale definition");
    put(tmpC, staged);
    put(notItsOwn, "floor");
    // A character saved since the stale copy was made; the record is newer still (a
    // copied folder, or one received, has times that tell nothing).
    put(path("A-C.DAT"), "newer roster");
    put(record(), "FILESET 1\n" + tmpS + "\n" + path("A-S.DAT") + "\n" + tmpC + "\n" + path("A-C.DAT") + "\nEND 2\n");
    // Tidying while the record stands keeps what it names.
    con::removeLeftovers(path("A-S.DAT"));
    EXPECT_TRUE(fs::exists(tmpS));
    EXPECT_TRUE(con::finishFileSet(record()));
    EXPECT_EQ(slurp(path("A-S.DAT")), "old definition");
    EXPECT_EQ(slurp(path("A-C.DAT")), "newer roster");
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_FALSE(fs::exists(tmpS));
    EXPECT_FALSE(fs::exists(tmpC));
    EXPECT_FALSE(con::finishFileSet(record()));
  }
  // A name that is no temporary file of its own target is not the record's to remove.
  put(record(), "FILESET 1\n" + notItsOwn + "\n" + path("A-C.DAT") + "\nEND 1\n");
  EXPECT_TRUE(con::finishFileSet(record()));
  EXPECT_EQ(slurp(path("A-C.DAT")), "newer roster");
  EXPECT_TRUE(fs::exists(notItsOwn));
  EXPECT_FALSE(fs::exists(record()));
}

TEST_F(FileSetTest, ADamagedRecordIsDroppedAndTheOpenRemovesWhatItNamed) {
  const std::string dead = std::to_string(0x7ffffff0);
  const std::string tmpS = path(".A-S.DAT." + dead + ".0.set");
  const std::string texts[] = {
      "FILESET 1\n" + tmpS + "\n" + path("A-S.DAT") + "\nEND 2\n",   // count does not match
      "FILESET 1\n" + tmpS + "\n" + path("A-S.DAT") + "\nEN",        // cut short
      "FILESET 2\nOWNER 1 2\nSTATE FORWARDS\n\nFILES 1\nA-S.DAT\n",  // cut short
      "something else entirely",
      "",
  };
  for (const std::string& text : texts) {
    SCOPED_TRACE(text);
    arrangeOld();
    put(tmpS, "new definition");
    put(record(), text);
    EXPECT_TRUE(con::finishFileSet(record()));
    EXPECT_EQ(slurp(path("A-S.DAT")), "old definition");
    EXPECT_FALSE(fs::exists(record()));
    // The record is not trusted to say what to delete: the tidying goes by the
    // process numbers in the names.
    nextOpen();
    EXPECT_FALSE(fs::exists(tmpS));
  }
}

TEST_F(FileSetTest, ARecordNameMustBeRecognisableAsOne) {
  con::FileSet set(path("A-SAVE"));
  set.add(path("A-S.DAT"), bytesOf("x"));
  EXPECT_THROW(set.commit(), con::FileError);
  EXPECT_FALSE(fs::exists(path("A-S.DAT")));
}

}  // namespace

namespace {

using namespace file_helpers;

class FileSetFaults : public FileSetTest {
 public:
  void TearDown() override {
    con::injectCallFault(-1, 0);
    con::injectCommitPause(-1, {});
    con::setSaveLockWait(3);
    FileSetTest::TearDown();
  }
  std::vector<std::string> scenarioNames() const {
    std::vector<std::string> names;
    for (const std::string& n : entries(dir_))
      if (n[0] != '.') names.push_back(n);
    return names;
  }
};

// A fault at every file-system call a set makes, one call at a time: the set lands
// whole or not at all, a failed one leaves nothing that a later save or open could put
// over newer work, and the next saves go through.
TEST_F(FileSetFaults, AFaultAtAnyCallLeavesTheOldSetOrTheNewOneAndNothingStale) {
  for (int err : {EIO, EPERM, ENOSPC}) {
    bool reached = true;
    for (long n = 0; reached; ++n) {
      SCOPED_TRACE("errno " + std::to_string(err) + ", call " + std::to_string(n));
      arrangeOld();
      con::FileSet set = newSet();
      con::injectCallFault(n, err);
      bool made = true;
      try {
        set.commit();
      } catch (const con::FileError&) {
        made = false;
      }
      reached = con::callFaultMet();
      con::injectCallFault(-1, 0);
      // What the caller is told is what is on the disk, before any open.
      EXPECT_TRUE(made ? allNew() : allOld());
      if (!made) {
        // Nothing of the failed set stays beside the files, not even for this process
        // (a lock file whose locking failed may: it names nothing).
        for (const std::string& name : entries(dir_))
          EXPECT_TRUE(name[0] == 'A' || name == ".A-SAVE.lock") << name;
      }
      // The author saves one file afterwards; an open and another set follow.
      con::writeFileAtomic(path("A-C.DAT"), bytesOf("later roster"));
      nextOpen();
      EXPECT_EQ(slurp(path("A-C.DAT")), "later roster");
      EXPECT_EQ(slurp(path("A-S.DAT")), made ? "new definition" : "old definition");
      con::FileSet again = newSet();
      again.commit();
      EXPECT_TRUE(allNew());
      EXPECT_FALSE(fs::exists(record()));
    }
  }
}

// A kill while a failed set is being put back: the record says which way it goes, and
// the next open goes on that way.
TEST_F(FileSetFaults, AKillDuringThePutBackEndsWithTheOldSetAtTheNextOpen) {
  const int files = 3;
  // The last rename fails (found by walking the calls: the first fault that reaches
  // the put-back with the other two files replaced); the kill comes before the
  // put-back of each file in turn.
  long lastRename = -1;
  for (long n = 0; lastRename < 0; ++n) {
    arrangeOld();
    con::FileSet probe = newSet();
    con::injectCallFault(n, EPERM);
    con::injectCommitStop(2 * files + 2);
    try {
      probe.commit();
    } catch (const con::SimulatedKill&) {
      if (slurp(path("A-S.DAT")) == "new definition" && slurp(path("A-C.DAT")) == "new roster") lastRename = n;
    } catch (const con::FileError&) {
    }
    const bool met = con::callFaultMet();
    con::injectCommitStop(-1);
    con::injectCallFault(-1, 0);
    ASSERT_TRUE(met) << "no fault reached the last rename";
  }
  for (int k = 0; k < files; ++k) {
    SCOPED_TRACE(k);
    ASSERT_GE(lastRename, 0);
    arrangeOld();
    con::FileSet set = newSet();
    con::injectCallFault(lastRename, EPERM);
    con::injectCommitStop(2 * files + 2 + k);
    EXPECT_THROW(set.commit(), con::SimulatedKill);
    EXPECT_TRUE(fs::exists(record()));
    nextOpen();
    EXPECT_TRUE(allOld());
    EXPECT_FALSE(fs::exists(record()));
  }
}

// The record, read by its own layout: every file of the set is in it, with the size
// and the 64-bit FNV-1a hash of what it stages and of what it replaces, so that it
// can be finished wherever the folder is copied.
std::string fnvText(const std::string& bytes) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : bytes) h = (h ^ c) * 1099511628211ull;
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(h));
  return std::to_string(bytes.size()) + " " + hex;
}

TEST_F(FileSetFaults, TheRecordNamesEveryFileOfTheSetWithWhatItHolds) {
  arrangeOld();
  con::FileSet set = newSet();
  con::injectCommitStop(4);  // the record written, nothing renamed yet
  EXPECT_THROW(set.commit(), con::SimulatedKill);
  std::vector<std::string> lines;
  {
    std::string text = slurp(record()), line;
    for (char c : text) {
      if (c == '\n') {
        lines.push_back(line);
        line.clear();
      } else {
        line += c;
      }
    }
    EXPECT_TRUE(line.empty()) << "the record ends in a line end";
  }
  ASSERT_EQ(lines.size(), 6u + 6 * 3);
  EXPECT_EQ(lines[0], "FILESET 3");
  EXPECT_EQ(lines[1].rfind("OWNER " + std::to_string(::getpid()) + " ", 0), 0u);
  EXPECT_EQ(lines[2], "STATE FORWARDS");
  EXPECT_EQ(slurp(path(lines[3])).rfind("FILESET 3\nOWNER", 0), 0u) << "the twin rolling back";
  EXPECT_EQ(lines[4], "FILES 3");
  EXPECT_EQ(lines.back(), "END");
  const std::pair<const char*, const char*> files[] = {
      {"A-S.DAT", "old definition"}, {"A-C.DAT", "old roster"}, {"A-1F.DAT", nullptr}};
  const char* fresh[] = {"new definition", "new roster", "new floor"};
  for (int i = 0; i < 3; ++i) {
    const std::string* l = &lines[5 + 6 * i];
    SCOPED_TRACE(files[i].first);
    EXPECT_EQ(l[0], files[i].first);
    EXPECT_EQ(l[1].rfind("." + std::string(files[i].first) + ".", 0), 0u);
    EXPECT_EQ(slurp(path(l[1])), fresh[i]);
    EXPECT_EQ(l[2], fnvText(fresh[i]));
    if (files[i].second) {
      EXPECT_EQ(slurp(path(l[3])), files[i].second);
      EXPECT_EQ(l[4], fnvText(files[i].second));
      EXPECT_EQ(l[5], fnvText(files[i].second));
    } else {
      EXPECT_EQ(l[3], "");
      EXPECT_EQ(l[4], "-");
      EXPECT_EQ(l[5], "-");
    }
  }
}

// A save stopped at any step, then a fault at every file-system call of the opening
// that finishes it (the looks at names included): an opening that meets one refuses
// with its error and leaves the record and its files, and the next opening ends with the set the stop was heading
// for, never a mix.
TEST_F(FileSetFaults, AFaultWhileFinishingLeavesTheRecordAndTheNextOpenFinishesIt) {
  const int files = 3;
  for (int step = 0; step <= 2 * files + 1; ++step) {
    const bool recorded = step > files;
    for (int err : {EIO, EPERM}) {
      bool reached = true;
      for (long n = 0; reached; ++n) {
        SCOPED_TRACE("stop " + std::to_string(step) + ", errno " + std::to_string(err) + ", call " + std::to_string(n));
        arrangeOld();
        con::FileSet set = newSet();
        con::injectCommitStop(step);
        EXPECT_THROW(set.commit(), con::SimulatedKill);
        con::injectCallFault(n, err);
        bool refused = false;
        try {
          nextOpen();
        } catch (const con::FileError&) {
          refused = true;
        }
        reached = con::callFaultMet();
        con::injectCallFault(-1, 0);
        if (refused) {
          // A look at the record's name that fails is refused too, record or none.
          EXPECT_EQ(fs::exists(record()), recorded);
          if (!recorded) {
            EXPECT_TRUE(allOld());
          }
        } else {
          EXPECT_TRUE(recorded ? allNew() : allOld());
        }
        nextOpen();
        EXPECT_FALSE(fs::exists(record()));
        EXPECT_TRUE(recorded ? allNew() : allOld());
      }
    }
  }
}

// A stopped save whose finish meets a failed call, of each kind the finish makes, each
// time it makes one, with the errors a disk gives (a read-only disk, a refusal, a full
// disk, a disk error) in turn: the finish reports the disk's numbered error as one of
// finishing, leaves the record and what it names, and the next finish ends the way the
// stop was heading. A failed sync of the folder after the renames is such a failure
// too: the record may not go before the renames are on the disk.
TEST_F(FileSetFaults, AFinishThatFailsIsTheDisksErrorAndTheNextFinishesTheSet) {
  const int files = 3;
  struct Stop {
    const char* what;
    int step;
    bool writtenAfter;  // the roster written again over the old one: the set goes back
  };
  const Stop stops[] = {
      {"record written", files + 1, false},
      {"one file renamed", files + 2, false},
      {"a file written after", files + 1, true},
  };
  const std::pair<con::FileCall, const char*> kinds[] = {{con::FileCall::Open, "open"},
                                                         {con::FileCall::Rename, "rename"},
                                                         {con::FileCall::Unlink, "unlink"},
                                                         {con::FileCall::Fsync, "fsync"},
                                                         {con::FileCall::Flock, "flock"}};
  const int errnos[] = {EROFS, EACCES, EPERM, ENOSPC, EIO};
  for (const Stop& stop : stops) {
    arrangeOld();
    con::FileSet set = newSet();
    con::injectCommitStop(stop.step);
    EXPECT_THROW(set.commit(), con::SimulatedKill);
    if (stop.writtenAfter) put(path("A-C.DAT"), "later roster");
    std::map<std::string, std::string> stopped;
    for (const std::string& n : entries(dir_)) stopped[n] = slurp(path(n));
    auto restore = [&] {
      for (const std::string& n : entries(dir_)) fs::remove(path(n));
      for (const auto& [n, b] : stopped) put(path(n), b);
    };
    auto finished = [&] {
      return stop.writtenAfter ? slurp(path("A-S.DAT")) == "old definition" &&
                                     slurp(path("A-C.DAT")) == "later roster" && !fs::exists(path("A-1F.DAT"))
                               : allNew();
    };
    for (const auto& [kind, kindName] : kinds) {
      bool met = true;
      for (long k = 0; met; ++k) {
        const int err = errnos[k % 5];
        SCOPED_TRACE(std::string(stop.what) + ", " + kindName + " " + std::to_string(k) + ", errno " +
                     std::to_string(err));
        restore();
        con::injectCallFault(k, err, kind);
        std::optional<con::FileError> refused;
        try {
          con::finishFileSet(record());
        } catch (const con::FileError& e) {
          refused = e;
        }
        met = con::callFaultMet();
        con::injectCallFault(-1, 0);
        if (refused) {
          EXPECT_EQ(refused->number, con::errnoToError(err, false));
          EXPECT_TRUE(refused->finishing);
          EXPECT_TRUE(fs::exists(record()));
        } else {
          EXPECT_FALSE(fs::exists(record()));
          EXPECT_TRUE(finished());
        }
        // The first sync is the one of the renames, before the record goes.
        if (kind == con::FileCall::Fsync && k == 0) {
          EXPECT_TRUE(refused.has_value());
        }
        nextOpen();
        EXPECT_FALSE(fs::exists(record()));
        EXPECT_TRUE(finished());
      }
    }
  }
  // The same on a folder that may not be written (mode 0555, as on read-only media):
  // nothing can be finished there, and nothing is damaged.
  arrangeOld();
  con::FileSet set = newSet();
  con::injectCommitStop(files + 1);
  EXPECT_THROW(set.commit(), con::SimulatedKill);
  {
    ::chmod(dir_.c_str(), 0555);
    UnreadableFile lowered(path("A-S.DAT"));
    ::chmod(path("A-S.DAT").c_str(), 0644);
    try {
      con::finishFileSet(record());
      ADD_FAILURE() << "finished in a folder that may not be written";
    } catch (const con::FileError& e) {
      EXPECT_EQ(e.number, con::kErrInUse);
      EXPECT_TRUE(e.finishing);
    }
    ::chmod(dir_.c_str(), 0755);
  }
  EXPECT_TRUE(fs::exists(record()));
  EXPECT_TRUE(allOld());
  nextOpen();
  EXPECT_TRUE(allNew());
}

// Files a record names that are larger than any file of their name can be (sparse, so
// that they cost no disk space) are judged by their size, never read: whatever a
// folder holds, finishing its record costs about what finishing one of ours does,
// counted in file-system calls (a read of the big file alone would be thousands).
TEST_F(FileSetFaults, FilesLargerThanAnyOfTheirNameAreJudgedWithoutBeingRead) {
  const unsigned long long bound = 1 << 20;
  const con::FileSizeRule largest = [bound](const std::string&) { return bound; };
  const auto huge = static_cast<std::uintmax_t>(1) << 30;
  // The stopped set's record, as written, and the name of its staged definition.
  auto stoppedSet = [&](std::string& text, std::string& staged) {
    con::FileSet set(record(), {}, largest);
    set.add(path("A-S.DAT"), bytesOf("new definition"));
    set.add(path("A-C.DAT"), bytesOf("new roster"));
    set.add(path("A-1F.DAT"), bytesOf("new floor"));
    con::injectCommitStop(4);
    EXPECT_THROW(set.commit(), con::SimulatedKill);
    text = slurp(record());
    const std::string from = "\nA-S.DAT\n";
    const size_t at = text.find(from) + from.size();
    staged = text.substr(at, text.find('\n', at) - at);
  };
  struct Case {
    const char* what;
    std::function<void(const std::string& text, const std::string& staged)> arrange;
    bool oldSet;  // else the new one
  };
  const Case cases[] = {
      {"a staged file said and made huge",
       [&](const std::string& text, const std::string& staged) {
         std::string changed = text;
         const std::string said = fnvText("new definition");
         changed.replace(changed.find(said), said.size(), std::to_string(huge) + " 0000000000000000");
         put(record(), changed);
         fs::resize_file(path(staged), huge);
       },
       true},
      {"a staged file made huge",
       [&](const std::string&, const std::string& staged) { fs::resize_file(path(staged), huge); }, true},
      {"a target made huge",
       [&](const std::string&, const std::string&) { fs::resize_file(path("A-C.DAT"), huge); }, true},
      {"a huge record",
       [&](const std::string&, const std::string&) { fs::resize_file(record(), huge); }, true},
      {"a record naming one file 4 000 times",
       [&](const std::string& text, const std::string& staged) {
         std::string entry = text.substr(text.find("\nA-S.DAT\n") + 1);
         entry = entry.substr(0, entry.find("\nA-C.DAT\n") + 1);
         std::string changed = text.substr(0, text.find("FILES 3\n")) + "FILES 4000\n";
         for (int i = 0; i < 4000; ++i) changed += entry;
         put(record(), changed + "END\n");
         fs::resize_file(path(staged), 0);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrangeOld();
    std::string text, staged;
    stoppedSet(text, staged);
    c.arrange(text, staged);
    const unsigned long before = con::fileCallCount();
    EXPECT_TRUE(con::finishFileSet(record(), {}, largest));
    EXPECT_LT(con::fileCallCount() - before, 100u);
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_EQ(slurp(path("A-S.DAT")), c.oldSet ? "old definition" : "new definition");
    EXPECT_NE(fs::exists(path("A-1F.DAT")), c.oldSet);
  }
  // A file the set replaces may be larger than any of its name (a damaged file the
  // readers refuse): it is backed up and judged by its size alone, not read, and the
  // set goes in.
  arrangeOld();
  fs::resize_file(path("A-C.DAT"), huge);
  std::string text, staged;
  unsigned long before = con::fileCallCount();
  stoppedSet(text, staged);
  EXPECT_LT(con::fileCallCount() - before, 200u);
  EXPECT_NE(text.find("\n" + std::to_string(huge) + " "), std::string::npos) << text;
  before = con::fileCallCount();
  EXPECT_TRUE(con::finishFileSet(record(), {}, largest));
  EXPECT_LT(con::fileCallCount() - before, 100u);
  EXPECT_TRUE(allNew());
  // A set never stages what its own finish would refuse.
  con::FileSet tooLarge(record(), {}, largest);
  tooLarge.add(path("A-S.DAT"), Bytes(bound + 1, 'x'));
  try {
    tooLarge.commit();
    ADD_FAILURE() << "a set larger than its bound was made";
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrTooLarge);
  }
  EXPECT_EQ(slurp(path("A-S.DAT")), "new definition");
}

// A folder copied (a backup, an archive: new inodes, new times) after a stop finishes
// exactly as the folder itself would.
TEST_F(FileSetFaults, ACopiedFolderWithAStoppedSaveFinishesAsTheOriginal) {
  const int files = 3;
  for (int step = 0; step <= 2 * files + 1; ++step) {
    SCOPED_TRACE(step);
    arrangeOld();
    con::FileSet set = newSet();
    con::injectCommitStop(step);
    EXPECT_THROW(set.commit(), con::SimulatedKill);
    // Each file read and written again under its name, an hour older.
    std::map<std::string, std::string> copy;
    for (const std::string& n : entries(dir_)) copy[n] = slurp(path(n));
    for (const auto& [n, bytes] : copy) {
      fs::remove(path(n));
      put(path(n), bytes);
      struct timespec older[2] = {{0, UTIME_OMIT}, {0, 0}};
      ::clock_gettime(CLOCK_REALTIME, &older[1]);
      older[1].tv_sec -= 3600;
      ASSERT_EQ(::utimensat(AT_FDCWD, path(n).c_str(), older, 0), 0);
    }
    nextOpen();
    EXPECT_TRUE(step > files ? allNew() : allOld());
    EXPECT_FALSE(fs::exists(record()));
  }
}

// A record of the second form (files told by device and inode), as the previous
// version leaves it when stopped after its first rename: the folder it was written in
// finishes it; in a copy nothing matches it, so nothing of it is put in place.
TEST_F(FileSetFaults, ASecondFormRecordIsFinishedInItsOwnFolderOnly) {
  auto placeOf = [](const std::string& p) {
    struct stat st;
    if (::lstat(p.c_str(), &st) != 0) return std::string("-");
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
  };
  for (bool copied : {false, true}) {
    SCOPED_TRACE(copied ? "copied" : "its own folder");
    arrangeOld();
    // The set as it stood: the first file renamed in, the other two staged.
    const std::string dead = std::to_string(0x7ffffff0);
    auto staged = [&](const char* n, int k) { return "." + std::string(n) + "." + dead + "." + std::to_string(k) + ".set"; };
    auto backup = [&](const char* n, int k) { return "." + std::string(n) + "." + dead + "." + std::to_string(k) + ".bak"; };
    ASSERT_EQ(::link(path("A-S.DAT").c_str(), path(backup("A-S.DAT", 3)).c_str()), 0);
    ASSERT_EQ(::link(path("A-C.DAT").c_str(), path(backup("A-C.DAT", 4)).c_str()), 0);
    const std::string oldS = placeOf(path("A-S.DAT")), oldC = placeOf(path("A-C.DAT"));
    put(path("A-S.DAT") + ".new", "new definition");
    const std::string newS = placeOf(path("A-S.DAT") + ".new");
    fs::rename(path("A-S.DAT") + ".new", path("A-S.DAT"));
    put(path(staged("A-C.DAT", 1)), "new roster");
    put(path(staged("A-1F.DAT", 2)), "new floor");
    std::string text = "FILESET 2\nOWNER " + dead + " 1\nSTATE FORWARDS\n\nFILES 3\n";
    text += "A-S.DAT\n" + staged("A-S.DAT", 0) + "\n" + newS + "\n" + backup("A-S.DAT", 3) + "\n" + oldS + "\n" + oldS + "\n";
    text += "A-C.DAT\n" + staged("A-C.DAT", 1) + "\n" + placeOf(path(staged("A-C.DAT", 1))) + "\n" +
            backup("A-C.DAT", 4) + "\n" + oldC + "\n" + oldC + "\n";
    text += "A-1F.DAT\n" + staged("A-1F.DAT", 2) + "\n" + placeOf(path(staged("A-1F.DAT", 2))) + "\n\n-\n-\nEND\n";
    put(record(), text);
    if (copied) {
      std::map<std::string, std::string> copy;
      for (const std::string& n : entries(dir_)) copy[n] = slurp(path(n));
      for (const auto& [n, bytes] : copy) {
        fs::remove(path(n));
        put(path(n), bytes);
      }
    }
    nextOpen();
    EXPECT_FALSE(fs::exists(record()));
    if (copied) {
      // Nothing is provably the set's: what stands stays, and nothing staged goes in.
      EXPECT_EQ(slurp(path("A-S.DAT")), "new definition");
      EXPECT_EQ(slurp(path("A-C.DAT")), "old roster");
      EXPECT_FALSE(fs::exists(path("A-1F.DAT")));
    } else {
      EXPECT_TRUE(allNew());
    }
  }
}

// Staged files and backups a record names count only as plain files: a link under such
// a name (with the content, or the place on the disk, the record gives) is never put
// in place, so no later save writes through it.
TEST_F(FileSetFaults, ALinkUnderAStagedOrBackupNameIsNeverPutInPlace) {
  const std::string outside = dir_ + "-outside";
  fs::create_directories(outside);
  const std::string dead = std::to_string(0x7ffffff0);
  const std::string staged = ".A-S.DAT." + dead + ".0.set", backup = ".A-S.DAT." + dead + ".1.bak";
  auto placeOf = [](const std::string& p) {
    struct stat st;
    ::lstat(p.c_str(), &st);
    return std::to_string(st.st_dev) + " " + std::to_string(st.st_ino) + " " + std::to_string(st.st_size) + " " +
           std::to_string(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec);
  };
  auto record3 = [&](const char* state, const std::string& stagedId, const std::string& oldId) {
    return std::string("FILESET 3\nOWNER ") + dead + " 1\n" + state + "\n\nFILES 1\nA-S.DAT\n" + staged + "\n" +
           stagedId + "\n" + backup + "\n" + oldId + "\n" + oldId + "\nEND\n";
  };
  struct Case {
    const char* what;
    std::function<std::string()> arrange;  // the record's text
    const char* definition;                // what A-S.DAT holds afterwards
  };
  const Case cases[] = {
      {"forwards, the staged file a link",
       [&] {
         fs::create_symlink(outside + "/evil", path(staged));
         return record3("STATE FORWARDS", fnvText("evil"), fnvText("old definition"));
       },
       "old definition"},
      {"backwards, the backup a link",
       [&] {
         put(path("A-S.DAT"), "new definition");
         put(outside + "/old", "old definition");
         fs::create_symlink(outside + "/old", path(backup));
         return record3("STATE BACKWARDS", fnvText("new definition"), fnvText("old definition"));
       },
       "new definition"},
      {"second form, the staged link's own place",
       [&] {
         fs::create_symlink(outside + "/evil", path(staged));
         return "FILESET 2\nOWNER " + dead + " 1\nSTATE FORWARDS\n\nFILES 1\nA-S.DAT\n" + staged + "\n" +
                placeOf(path(staged)) + "\n\n-\n" + placeOf(path("A-S.DAT")) + "\nEND\n";
       },
       "old definition"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrangeOld();
    put(outside + "/evil", "evil");
    put(record(), c.arrange());
    nextOpen();
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_FALSE(fs::is_symlink(path("A-S.DAT")));
    EXPECT_EQ(slurp(path("A-S.DAT")), c.definition);
    con::writeFileAtomic(path("A-S.DAT"), bytesOf("later definition"));
    EXPECT_EQ(slurp(outside + "/evil"), "evil");
    for (const auto& e : fs::directory_iterator(outside)) fs::remove(e.path());
    for (const std::string& n : {staged, backup}) fs::remove(path(n));
  }
  fs::remove_all(outside);
}

// A record made by hand (or received with a scenario) names files outside its folder,
// other owners' files or files through links: none of them is written, moved or
// deleted, and the record goes.
TEST_F(FileSetFaults, ARecordNamingAnythingButItsOwnFilesIsNotActedOn) {
  const std::string outside = dir_ + "-outside";
  fs::create_directories(outside);
  const std::string victim = outside + "/victim", secret = outside + "/secret";
  const std::string dead = std::to_string(0x7ffffff0);
  const std::string staged = ".A-S.DAT." + dead + ".0.set";
  const std::string someId = "1 2 3 4";
  auto current = [&](const std::string& name, const std::string& stagedName) {
    return "FILESET 2\nOWNER " + dead + " 1\nSTATE FORWARDS\n\nFILES 1\n" + name + "\n" + stagedName + "\n" +
           someId + "\n\n-\n-\nEND\n";
  };
  struct Case {
    const char* what;
    std::string text;
  };
  const Case cases[] = {
      {"an absolute target", "FILESET 1\n" + path(staged) + "\n" + victim + "\nEND 1\n"},
      {"a target up the tree", "FILESET 1\n" + path(staged) + "\n" + path("../" + fs::path(outside).filename().string() + "/victim") + "\nEND 1\n"},
      {"a private file moved in", "FILESET 1\n" + secret + "\n" + path("A-S.DAT") + "\nEND 1\n"},
      {"a damaged record naming a file to drop", "FILESET 1\n" + secret + ".set\n" + path("A-S.DAT") + "\nEND 7\n"},
      {"a target through a link out", "FILESET 1\n" + path(".A-1F.DAT." + dead + ".0.set") + "\n" + path("A-1F.DAT") + "\nEND 1\n"},
      {"another owner's file", "FILESET 1\n" + path(".B-S.DAT." + dead + ".0.set") + "\n" + path("B-S.DAT") + "\nEND 1\n"},
      {"current: a path", current(victim, staged)},
      {"current: up the tree", current("../victim", staged)},
      {"current: a staged file elsewhere", current("A-S.DAT", "../" + fs::path(outside).filename().string() + "/secret")},
      {"current: another owner's file", current("B-S.DAT", ".B-S.DAT." + dead + ".0.set")},
      {"current: through a link out", current("A-1F.DAT", ".victim." + dead + ".0.set")},
      {"current: hidden", current(".A-SAVE.commit", ".." + std::string("A-SAVE.commit.") + dead + ".0.set")},
  };
  const con::FileNameRule onlyA = [](const std::string& n) { return n.size() > 2 && n.compare(0, 2, "A-") == 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    arrangeOld();
    put(victim, "victim");
    put(secret, "secret");
    put(outside + "/.victim." + dead + ".0.set", "evil through the link");
    fs::create_symlink(victim, path("A-1F.DAT"));
    put(path("B-S.DAT"), "other scenario");
    for (const std::string& n : {staged, ".A-1F.DAT." + dead + ".0.set", ".B-S.DAT." + dead + ".0.set"})
      put(path(n), "evil");
    put(record(), c.text);
    EXPECT_TRUE(con::finishFileSet(record(), onlyA));
    EXPECT_FALSE(fs::exists(record()));
    EXPECT_EQ(slurp(path("A-S.DAT")), "old definition");
    EXPECT_EQ(slurp(path("B-S.DAT")), "other scenario");
    EXPECT_EQ(slurp(victim), "victim");
    EXPECT_EQ(slurp(secret), "secret");
    EXPECT_TRUE(fs::is_symlink(path("A-1F.DAT")));
    fs::remove(path("A-1F.DAT"));
  }
  // A record or lock that is a link is never followed: saving writes neither target.
  arrangeOld();
  put(victim, "victim");
  fs::create_symlink(victim, record());
  fs::create_symlink(secret, path(".A-SAVE.lock"));
  con::FileSet set = newSet();
  set.commit();
  EXPECT_TRUE(allNew());
  EXPECT_EQ(slurp(victim), "victim");
  EXPECT_EQ(slurp(secret), "secret");
  EXPECT_FALSE(fs::exists(record()));
  fs::remove_all(outside);
}

// What stands at `at`, told without following a link: a folder with what it holds,
// where a link leads, a FIFO, a file's bytes.
std::string standing(const std::string& at) {
  struct stat st;
  if (::lstat(at.c_str(), &st) != 0) return "nothing";
  if (S_ISLNK(st.st_mode)) return "a link to " + fs::read_symlink(at).string();
  if (S_ISFIFO(st.st_mode)) return "a FIFO";
  if (S_ISDIR(st.st_mode)) {
    std::string out = "a folder of";
    for (const std::string& n : entries(at)) out += " " + n + "=" + slurp(at + "/" + n);
    return out;
  }
  return "a file of " + slurp(at);
}

// A received folder may hold, under the record's or the lock's hidden name, something
// that is no file of ours (an archive carries empty folders). An empty folder is a
// leftover: it goes, and the save lands. Anything else is never removed, opened or
// followed: the save is refused as a folder that may not be written, with the name on
// standard error, and an opening neither fails nor waits on it.
TEST_F(FileSetFaults, WhatIsNoFileUnderTheRecordsOrTheLocksNameGoesWhenEmptyElseRefusesTheSave) {
  const std::string outside = dir_ + "-outside";
  fs::create_directories(outside + "/folder");
  put(outside + "/folder/kept", "kept");
  struct Case {
    const char* what;
    std::function<void(const std::string& at)> make;
    bool leftover;
  };
  const Case cases[] = {
      {"an empty folder", [](const std::string& at) { fs::create_directory(at); }, true},
      {"a folder that holds a file",
       [](const std::string& at) {
         fs::create_directory(at);
         put(at + "/inside", "inside");
       },
       false},
      {"a FIFO", [](const std::string& at) { ASSERT_EQ(::mkfifo(at.c_str(), 0644), 0); }, false},
      {"a link to nothing", [&](const std::string& at) { fs::create_symlink(outside + "/missing", at); }, false},
      {"a link to a folder", [&](const std::string& at) { fs::create_symlink(outside + "/folder", at); }, false},
  };
  for (const std::string name : {".A-SAVE.commit", ".A-SAVE.lock"}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(name + " holding " + c.what);
      // An opening: under the lock when it can be taken, then the finish and the tidying.
      arrangeOld();
      c.make(path(name));
      const std::string before = standing(path(name));
      {
        con::SaveLock reading(record(), true);
        nextOpen();
        con::removeLeftovers(record());
      }
      EXPECT_EQ(standing(path(name)), c.leftover ? "nothing" : before);
      EXPECT_TRUE(allOld());

      arrangeOld();
      c.make(path(name));
      const std::vector<std::string> folder = entries(dir_);
      ::testing::internal::CaptureStderr();
      int number = 0;
      try {
        newSet().commit();
      } catch (const con::FileError& e) {
        number = e.number;
        EXPECT_EQ(e.fileName, path(name));
      }
      const std::string said = ::testing::internal::GetCapturedStderr();
      if (c.leftover) {
        EXPECT_EQ(number, 0);
        EXPECT_TRUE(allNew());
        EXPECT_EQ(standing(path(name)), "nothing");
        EXPECT_EQ(said, "");
      } else {
        EXPECT_EQ(number, con::kErrAccess);
        EXPECT_TRUE(allOld());
        EXPECT_EQ(standing(path(name)), before);
        EXPECT_EQ(entries(dir_), folder);
        EXPECT_NE(said.find(path(name) + " is in the way"), std::string::npos) << said;
        EXPECT_NE(said.find("not a regular file"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
      }
    }
  }
  EXPECT_EQ(standing(outside + "/folder"), "a folder of kept=kept");
  EXPECT_EQ(entries(outside), std::vector<std::string>{"folder"});
  fs::remove_all(outside);
}

// A save stopped after its record, in a folder whose lock's name holds a folder with
// something in it: the record is never finished without the lock, so the opening's
// finish is refused as a save is, and everything stays until the name is clear.
TEST_F(FileSetFaults, AStoppedSaveIsFinishedOnlyOnceTheLocksNameIsClear) {
  arrangeOld();
  con::FileSet set = newSet();
  con::injectCommitStop(4);  // three files: the record is written, nothing renamed
  EXPECT_THROW(set.commit(), con::SimulatedKill);
  const std::string lock = path(".A-SAVE.lock");
  fs::create_directory(lock);
  put(lock + "/inside", "inside");
  const std::vector<std::string> folder = entries(dir_);
  ::testing::internal::CaptureStderr();
  try {
    con::finishFileSet(record());
    ADD_FAILURE() << "the record was finished without the lock";
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrAccess);
    EXPECT_TRUE(e.finishing);
  }
  EXPECT_NE(::testing::internal::GetCapturedStderr().find(lock + " is in the way"), std::string::npos);
  EXPECT_EQ(entries(dir_), folder);
  EXPECT_EQ(standing(lock), "a folder of inside=inside");
  EXPECT_TRUE(allOld());
  // Emptied, the folder is a leftover like any other, and the set goes in.
  fs::remove(lock + "/inside");
  nextOpen();
  EXPECT_TRUE(allNew());
  EXPECT_EQ(standing(lock), "nothing");
  EXPECT_EQ(standing(record()), "nothing");
}

// A file of the set that is a link the user made to a file kept elsewhere, read through
// it: the set writes that file, keeps the link, and a killed set is finished through it.
TEST_F(FileSetFaults, ASetWritesThroughTheUsersLinkAndFinishesThroughIt) {
  const std::string outside = dir_ + "-kept";
  fs::create_directories(outside);
  for (int step : {-1, 5}) {
    SCOPED_TRACE(step);
    arrangeOld();
    put(outside + "/floor", "old floor");
    fs::create_symlink(outside + "/floor", path("A-1F.DAT"));
    con::readFile(path("A-1F.DAT"), con::kDefaultReadLimit, con::ReadFor::Loading);
    con::FileSet set = newSet();
    if (step >= 0) {
      con::injectCommitStop(step);
      EXPECT_THROW(set.commit(), con::SimulatedKill);
      nextOpen();
    } else {
      set.commit();
    }
    EXPECT_TRUE(fs::is_symlink(path("A-1F.DAT")));
    EXPECT_TRUE(allNew());
    EXPECT_EQ(slurp(outside + "/floor"), "new floor");
  }
  fs::remove_all(outside);
}

// The files of a set must be the record's own, named by the caller's rule.
TEST_F(FileSetFaults, ASetOfFilesOutsideTheRecordsFolderOrRuleIsRefused) {
  arrangeOld();
  const con::FileNameRule onlyA = [](const std::string& n) { return n.compare(0, 2, "A-") == 0; };
  for (const std::string& name : {dir_ + "/sub/A-S.DAT", path("B-S.DAT"), path(".A-S.DAT")}) {
    SCOPED_TRACE(name);
    con::FileSet set(record(), onlyA);
    set.add(path("A-C.DAT"), bytesOf("new roster"));
    set.add(name, bytesOf("x"));
    try {
      set.commit();
      ADD_FAILURE() << "no error";
    } catch (const con::FileError& e) {
      EXPECT_EQ(e.number, con::kErrAccess);
    }
    EXPECT_TRUE(allOld());
  }
}

// ---- two processes -------------------------------------------------------------------

// A child process that commits a set and stops at `step` until told to go on; the
// parent acts meanwhile. Its exit status: 0 the set was made, 1 it failed.
class Writer {
 public:
  Writer(FileSetTest& t, int step, const std::string& content) {
    int up[2], down[2];
    if (::pipe(up) != 0 || ::pipe(down) != 0) std::abort();
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(up[0]);
      ::close(down[1]);
      con::injectCommitPause(step, [&] {
        char c = 1;
        if (::write(up[1], &c, 1) != 1 || ::read(down[0], &c, 1) != 1) _exit(3);
      });
      con::FileSet set(t.record());
      set.add(t.path("A-S.DAT"), bytesOf(content + " definition"));
      set.add(t.path("A-C.DAT"), bytesOf(content + " roster"));
      int status = 0;
      try {
        set.commit();
      } catch (...) {
        status = 1;
      }
      _exit(status);
    }
    ::close(up[1]);
    ::close(down[0]);
    up_ = up[0];
    down_ = down[1];
    char c;
    paused_ = ::read(up_, &c, 1) == 1;
  }
  bool paused() const { return paused_; }
  // Lets the writer go on, and its exit status.
  int finish() {
    char c = 1;
    if (::write(down_, &c, 1) != 1) return -1;
    int status = 0;
    ::waitpid(pid_, &status, 0);
    ::close(up_);
    ::close(down_);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

 private:
  pid_t pid_ = -1;
  int up_ = -1, down_ = -1;
  bool paused_ = false;
};

TEST_F(FileSetFaults, ASecondSaveWaitsForTheFirstAndGivesUpWithInUseWhenItStaysStopped) {
  // The writer stops after its renames, right before it removes its record (2 files:
  // step 5), as a process stopped by a signal would.
  arrangeOld();
  con::setSaveLockWait(0.3);
  Writer a(*this, 5, "first");
  ASSERT_TRUE(a.paused());
  con::FileSet b(record());
  b.add(path("A-S.DAT"), bytesOf("second definition"));
  b.add(path("A-C.DAT"), bytesOf("second roster"));
  try {
    b.commit();
    ADD_FAILURE() << "the second save went in beside the first";
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrBeingSaved);
  }
  // An open gives up the same way rather than reading half a set.
  try {
    con::finishFileSet(record());
    ADD_FAILURE() << "the open went on";
  } catch (const con::FileError& e) {
    EXPECT_EQ(e.number, con::kErrBeingSaved);
  }
  EXPECT_EQ(slurp(path("A-S.DAT")), "first definition");
  EXPECT_EQ(slurp(path("A-C.DAT")), "first roster");
  EXPECT_EQ(a.finish(), 0);
  EXPECT_FALSE(fs::exists(record()));
  // Now the second save goes in, whole.
  b.commit();
  nextOpen();
  EXPECT_EQ(slurp(path("A-S.DAT")), "second definition");
  EXPECT_EQ(slurp(path("A-C.DAT")), "second roster");
  EXPECT_EQ(scenarioNames(), (std::vector<std::string>{"A-C.DAT", "A-S.DAT"}));
}

TEST_F(FileSetFaults, AnOpenDuringASaveWaitsAndTheSaveCountsAsMade) {
  // The writer stops between its two renames; an open meanwhile waits for the lock.
  arrangeOld();
  Writer a(*this, 3, "first");
  ASSERT_TRUE(a.paused());
  const pid_t opener = ::fork();
  if (opener == 0) {
    con::setSaveLockWait(5);
    con::finishFileSet(record());
    _exit(slurp(path("A-S.DAT")) == "first definition" && slurp(path("A-C.DAT")) == "first roster" ? 0 : 1);
  }
  ::usleep(100000);
  EXPECT_EQ(a.finish(), 0);
  int status = 0;
  ::waitpid(opener, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the open read a half set";
}

TEST_F(FileSetFaults, AWriterRemovesOnlyTheRecordItWroteItself) {
  arrangeOld();
  Writer a(*this, 5, "first");
  ASSERT_TRUE(a.paused());
  // Another writer's record takes its place (no lock keeps a hand-made change out).
  const std::string other = "FILESET 2\nOWNER 1 99\nSTATE FORWARDS\n\nFILES 0\nEND\n";
  put(record(), other);
  EXPECT_EQ(a.finish(), 0);
  EXPECT_EQ(slurp(record()), other);
}

}  // namespace
