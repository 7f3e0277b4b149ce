// A folder of one scenario "A" for the tests of saves of several files: two files with
// old content, and the set of three that replaces them.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>

#include "console/files.h"
#include "file_helpers.h"

namespace file_set_fixture {

namespace fs = std::filesystem;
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

}  // namespace file_set_fixture
