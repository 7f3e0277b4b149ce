// How a folder is taken for one on a disk that folds letter case: only on the disk's own
// answer. Here, on a folder that tells letter cases apart, a listing older than the looks
// (a share's), or names that come or go between the looks (another program at work),
// must never prove a fold; and a folder where no file may be made cannot be asked,
// which leaves the fold unknown: never taken for a folder that tells cases apart.
#include <gtest/gtest.h>

#include <cerrno>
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
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::No);
  }
  // Made after the listing and gone again right after the first look: the second look
  // does not find it.
  {
    fs::remove(folder_ + "z-S.DAT");
    con::fsys::Listings listings;
    listNow(listings);
    file_helpers::put(folder_ + "z-S.DAT", "z's");
    con::injectAfterLook("z-S.DAT", [&] { fs::remove(folder_ + "z-S.DAT"); });
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::No);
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

TEST_F(FoldProof, AListingThatLagsBehindTheLooksProvesNothing) {
  // z's files copied in after the listing a share keeps: the look finds them, every
  // listing still holds only Z's.
  file_helpers::put(folder_ + "z-S.DAT", "z's");
  con::injectListingLeavesOut({"z-S.DAT"});
  const unsigned long before = con::folderListingCount();
  con::fsys::Listings listings;
  EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::No);
  EXPECT_EQ(con::fsys::listedSpelling(folder_ + "z-S.DAT", &listings, true), folder_ + "z-S.DAT");
  con::injectListingLeavesOut({});
  EXPECT_EQ(con::folderListingCount() - before, 1u);
  EXPECT_FALSE(con::fsys::knownToFold(folder_));
  // The question left nothing behind.
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string n = e.path().filename().string();
    EXPECT_TRUE(n == "Z-S.DAT" || n == "z-S.DAT") << n;
  }
}

TEST_F(FoldProof, AFolderWhereNoFileMayBeMadeIsNeverTakenToTellCasesApart) {
  file_helpers::put(folder_ + "z-S.DAT", "z's");
  con::injectListingLeavesOut({"z-S.DAT"});
  for (int err : {EACCES, EPERM, EROFS, ENOSPC, EDQUOT}) {
    SCOPED_TRACE(err);
    con::fsys::Listings listings;
    listNow(listings);
    // The next open is the question's create.
    con::injectCallFault(0, err, con::FileCall::Open);
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::Unknown);
    EXPECT_TRUE(con::callFaultMet());
    con::injectCallFault(-1, 0);
    // The answer is kept for the operation with the create's error, and the looks still
    // go by the exact name.
    int unasked = 0;
    EXPECT_EQ(listings.folds(folder_, &unasked), Fold::Unknown);
    EXPECT_EQ(unasked, err);
    const unsigned long calls = con::fileCallCount();
    EXPECT_EQ(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), Fold::Unknown);
    EXPECT_EQ(con::fsys::listedSpelling(folder_ + "z-S.DAT", &listings), folder_ + "z-S.DAT");
    EXPECT_LT(con::fileCallCount() - calls, 5u) << "asked again";
  }
  // Any other failure of the question is the disk's error: it tells nothing.
  con::fsys::Listings listings;
  listNow(listings);
  con::injectCallFault(0, EIO, con::FileCall::Open);
  EXPECT_THROW(con::fsys::foldShownBy(folder_, "z-S.DAT", listings), con::FileError);
  con::injectCallFault(-1, 0);
  con::injectListingLeavesOut({});
  EXPECT_FALSE(con::fsys::knownToFold(folder_));
}

// A name the look finds and the listing holds under no spelling at all: the listing is
// older than the look and shows nothing either way, and the disk is not asked.
TEST_F(FoldProof, ANameTheListingHoldsUnderNoSpellingShowsNothing) {
  file_helpers::put(folder_ + "Y-S.DAT", "Y's");
  con::injectListingLeavesOut({"Y-S.DAT"});
  con::fsys::Listings listings;
  listNow(listings);
  con::injectEveryCallFault(con::FileCall::Create, EIO);
  EXPECT_EQ(con::fsys::foldShownBy(folder_, "Y-S.DAT", listings), Fold::Unknown);
  con::injectEveryCallFault(con::FileCall::Create, 0);
  con::injectListingLeavesOut({});
  EXPECT_FALSE(listings.folds(folder_));
  EXPECT_EQ(con::fsys::listedSpelling(folder_ + "Y-S.DAT", &listings), folder_ + "Y-S.DAT");
}

}  // namespace
