// Saves of several files: a set lands whole or not at all, whatever step a kill ends
// it at, and the next open finishes or drops what the kill left.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "console/files.h"
#include "file_helpers.h"

namespace fs = std::filesystem;

namespace {

using namespace file_helpers;

class FileSetTest : public ::testing::Test {
 public:
  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "file_set_test.XXXXXX").string();
    ASSERT_NE(::mkdtemp(tmpl.data()), nullptr);
    dir_ = tmpl;
  }
  void TearDown() override {
    con::clearWriteFault();
    con::injectCommitStop(-1);
    fs::remove_all(dir_);
  }
  std::string path(const std::string& name) const { return dir_ + "/" + name; }
  std::string record() const { return path(".A-SAVE.commit"); }

  // Three files: two standing with old content, one new.
  void arrangeOld() {
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove_all(e.path());
    put(path("A-S.DAT"), "old definition");
    put(path("A-C.DAT"), "old roster");
  }
  con::FileSet newSet() const {
    con::FileSet set(record());
    set.add(path("A-S.DAT"), bytesOf("new definition"));
    set.add(path("A-C.DAT"), bytesOf("new roster"));
    set.add(path("A-1F.DAT"), bytesOf("new floor"));
    return set;
  }
  bool allOld() const {
    return slurp(path("A-S.DAT")) == "old definition" && slurp(path("A-C.DAT")) == "old roster" &&
           !fs::exists(path("A-1F.DAT"));
  }
  bool allNew() const {
    return slurp(path("A-S.DAT")) == "new definition" && slurp(path("A-C.DAT")) == "new roster" &&
           slurp(path("A-1F.DAT")) == "new floor";
  }
  // What the next open of the scenario does before reading.
  void nextOpen() const {
    con::finishFileSet(record());
    for (const char* n : {"A-S.DAT", "A-C.DAT", "A-1F.DAT"}) con::removeLeftovers(path(n));
  }
  std::string dir_;
};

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

// A record of the earlier form (no identities) left on a disk by a killed save.
TEST_F(FileSetTest, AnEarlierFormRecordIsFinishedOnlyOverTheFilesItFound) {
  const std::string dead = std::to_string(0x7ffffff0);
  const std::string tmpS = path(".A-S.DAT." + dead + ".0.set");
  const std::string tmpC = path(".A-C.DAT." + dead + ".1.set");
  auto arrange = [&] {
    arrangeOld();
    put(tmpS, "new definition");
    put(tmpC, "new roster");
    put(record(), "FILESET 1\n" + tmpS + "\n" + path("A-S.DAT") + "\n" + tmpC + "\n" + path("A-C.DAT") +
                      "\nEND 2\n");
  };
  arrange();
  // A save of one of the files meanwhile (or an open that tidies first) keeps them.
  con::removeLeftovers(path("A-S.DAT"));
  EXPECT_TRUE(fs::exists(tmpS));
  EXPECT_TRUE(fs::exists(tmpC));
  EXPECT_TRUE(con::finishFileSet(record()));
  EXPECT_EQ(slurp(path("A-S.DAT")), "new definition");
  EXPECT_EQ(slurp(path("A-C.DAT")), "new roster");
  EXPECT_FALSE(con::finishFileSet(record()));

  // A file saved after the record: the old set would go over newer work, and it has
  // no backups to be put back with, so it is dropped whole.
  arrange();
  struct timespec later[2] = {{0, UTIME_OMIT}, {0, 0}};
  ::clock_gettime(CLOCK_REALTIME, &later[1]);
  later[1].tv_sec += 5;
  ASSERT_EQ(::utimensat(AT_FDCWD, path("A-C.DAT").c_str(), later, 0), 0);
  EXPECT_TRUE(con::finishFileSet(record()));
  EXPECT_EQ(slurp(path("A-S.DAT")), "old definition");
  EXPECT_EQ(slurp(path("A-C.DAT")), "old roster");
  EXPECT_EQ(entries(dir_), (std::vector<std::string>{"A-C.DAT", "A-S.DAT"}));

  // Without a record, the files of a killed set are a killed save's leftovers.
  const std::string stray = path(".A-S.DAT." + dead + ".2.set");
  put(stray, "half");
  con::removeLeftovers(path("A-S.DAT"));
  EXPECT_FALSE(fs::exists(stray));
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
