// The play folder the run command prepares: copies of the sample files (the 51 files of
// the three scenarios and the monster pictures two of them ship), each copied only when
// the folder has no file of its name, never a link to the files kept.
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>

#include "flow_harness.h"

namespace {

namespace fs = std::filesystem;

class PlayFolder : public flow::FreshFolder {
 protected:
  PlayFolder() : FreshFolder("play-folder") {}
  fs::path play() const { return work / "play"; }
  // Runs the preparation; its status.
  int prepare() const {
    const std::string cmd = std::string("bash '") + OSK_PLAY_FOLDER_SCRIPT + "' '" + play().string() + "'";
    return std::system(cmd.c_str());
  }
  // The kept file of that name: a scenario's file in its own sample's folder, a
  // picture (no scenario letter) in the first sample that ships it.
  static fs::path sample(const std::string& name) {
    for (const char* n : {"1", "2", "3"})
      if (fs::exists(fs::path(OSK_SAMPLES_DIR) / n / "files" / name)) return fs::path(OSK_SAMPLES_DIR) / n / "files" / name;
    return {};
  }
  std::set<std::string> sampleNames() const {
    std::set<std::string> out;
    for (const char* n : {"1", "2", "3"})
      for (const auto& e : fs::directory_iterator(fs::path(OSK_SAMPLES_DIR) / n / "files"))
        out.insert(e.path().filename().string());
    return out;
  }
  std::set<std::string> playNames() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(play())) out.insert(e.path().filename().string());
    return out;
  }
};

}  // namespace

TEST_F(PlayFolder, MissingFilesAreCopiedAndNothingIsOverwritten) {
  // A folder that is not there yet: made, and every sample file in it, a copy.
  ASSERT_EQ(prepare(), 0);
  const std::set<std::string> names = sampleNames();
  size_t data = 0;
  for (const std::string& n : names) data += n.ends_with(".DAT");
  ASSERT_EQ(data, 51u);
  EXPECT_GT(names.size(), data) << "the monster pictures";
  EXPECT_EQ(playNames(), names);
  for (const std::string& n : names) {
    const fs::path p = play() / n;
    EXPECT_FALSE(fs::is_symlink(p)) << n;
    EXPECT_FALSE(fs::equivalent(p, sample(n))) << n;
    EXPECT_EQ(flow::readBytes(p), flow::readBytes(sample(n))) << n;
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::owner_write, fs::perms::owner_write) << n;
  }

  // The user's progress and changes stay; a file deleted comes back as the sample; a
  // scenario of the user's own is left alone; and what the user writes in a copy never
  // reaches the file kept.
  const std::vector<unsigned char> keptRoster = flow::readBytes(sample("1-C.DAT"));
  std::ofstream(play() / "1-C.DAT", std::ios::binary | std::ios::trunc) << "progress";
  std::ofstream(play() / "3-S.DAT", std::ios::binary | std::ios::app) << "changed";
  const std::vector<unsigned char> changed = flow::readBytes(play() / "3-S.DAT");
  fs::remove(play() / "2-5F.DAT");
  std::ofstream(play() / "Z-S.DAT", std::ios::binary) << "mine";
  // A link the user put there is the user's: it is not followed or replaced.
  fs::remove(play() / "3-FF.DAT");
  fs::create_symlink(work / "elsewhere", play() / "3-FF.DAT");

  ASSERT_EQ(prepare(), 0);
  EXPECT_EQ(flow::readBytes(play() / "1-C.DAT"), std::vector<unsigned char>({'p', 'r', 'o', 'g', 'r', 'e', 's', 's'}));
  EXPECT_EQ(flow::readBytes(play() / "3-S.DAT"), changed);
  EXPECT_EQ(flow::readBytes(play() / "2-5F.DAT"), flow::readBytes(sample("2-5F.DAT")));
  EXPECT_EQ(flow::readBytes(play() / "Z-S.DAT"), std::vector<unsigned char>({'m', 'i', 'n', 'e'}));
  EXPECT_TRUE(fs::is_symlink(play() / "3-FF.DAT"));
  EXPECT_FALSE(fs::exists(work / "elsewhere"));
  EXPECT_EQ(flow::readBytes(sample("1-C.DAT")), keptRoster);
  std::set<std::string> expected = names;
  expected.insert("Z-S.DAT");
  EXPECT_EQ(playNames(), expected);
}
