// How a folder is taken for one on a disk that folds letter case: only on looks that
// agree. Here, on a folder that tells letter cases apart, names that come or go between
// the looks (another program at work) must never prove a fold.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "console/file_calls.h"
#include "console/files.h"
#include "file_helpers.h"

namespace fs = std::filesystem;
using con::fsys::Fold;

namespace {

class FoldProof : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = fs::temp_directory_path() / ("fold_proof_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    folder_ = dir_.string() + "/";
    file_helpers::put(folder_ + "Z-S.DAT", "Z's");
  }
  void TearDown() override {
    con::injectAfterLook("", {});
    fs::remove_all(dir_);
  }
  // A listing of the folder taken now, for the looks that follow.
  void listNow(con::fsys::Listings& listings) {
    std::vector<std::string_view> variants;
    ASSERT_EQ(listings.caseVariants(folder_, "z-S.DAT", variants), 0);
  }
  fs::path dir_;
  std::string folder_;
};

TEST_F(FoldProof, ANameThatComesOrGoesBetweenTheLooksProvesNothing) {
  // z's file made after the listing at hand: the listing made for the proof holds it.
  {
    con::fsys::Listings listings;
    listNow(listings);
    file_helpers::put(folder_ + "z-S.DAT", "z's");
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::Disagrees);
  }
  // Made after the listing and gone again right after the first look: the second look
  // does not find it.
  {
    fs::remove(folder_ + "z-S.DAT");
    con::fsys::Listings listings;
    listNow(listings);
    file_helpers::put(folder_ + "z-S.DAT", "z's");
    con::injectAfterLook("z-S.DAT", [&] { fs::remove(folder_ + "z-S.DAT"); });
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::Disagrees);
    con::injectAfterLook("", {});
  }
  // Both there, listed: no fold, and none with nothing under the exact name.
  {
    file_helpers::put(folder_ + "z-S.DAT", "z's");
    con::fsys::Listings listings;
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::No);
    fs::remove(folder_ + "z-S.DAT");
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::No);
  }
  EXPECT_FALSE(con::fsys::knownToFold(folder_));
  // And the spelling z's looks go by stays z's own.
  EXPECT_EQ(con::fsys::listedSpelling(folder_ + "z-S.DAT", nullptr, true), folder_ + "z-S.DAT");
}

}  // namespace
