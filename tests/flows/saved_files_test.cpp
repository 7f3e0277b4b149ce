// What saves of both programs do to the files they replace: a link that came with the
// folder never leads a save outside it, a link to a file read in the run is still
// written through, and every saved file keeps the permissions of the one it replaces.
#include <sys/stat.h>

#include <fstream>
#include <map>

#include "editor_flow.h"

namespace {

using namespace editor_flow;

class SavedFiles : public EditorFlow {
 protected:
  void SetUp() override {
    EditorFlow::SetUp();
    home = root / "home";
    kept = root / "kept";
    fs::create_directories(home);
    fs::create_directories(kept);
    std::ofstream(home / "notes.txt") << "notes";
  }
  Outcome play(const std::string& keys) { return flow::run(QUORLE_BIN, work, root, keys, 1); }
  static unsigned modeOf(const fs::path& p) {
    struct stat st{};
    return ::stat(p.c_str(), &st) == 0 ? st.st_mode & 0777 : 07777;
  }
  std::map<std::string, std::string> contentsOf(const fs::path& folder) const {
    std::map<std::string, std::string> out;
    for (const auto& e : fs::directory_iterator(folder)) {
      std::ifstream in(e.path(), std::ios::binary);
      out[e.path().filename().string()] = std::string(std::istreambuf_iterator<char>(in), {});
    }
    return out;
  }
  // Moves a scenario file to the folder kept elsewhere, a link to it in its place.
  void keepElsewhere(const std::string& name) {
    fs::rename(work / name, kept / name);
    fs::create_symlink(kept / name, work / name);
  }
  fs::path home, kept;
};

TEST_F(SavedFiles, The999WritesNoFileOutsideTheFolderButTheFloorItReadThroughALink) {
  ASSERT_EQ(run("1Z{enter}{enter}").status, 3);
  keepElsewhere("Z-3F.DAT");
  const std::vector<unsigned char> floor3 = flow::readBytes(kept / "Z-3F.DAT");
  fs::remove(work / "Z-5F.DAT");
  fs::create_symlink("../home/notes.txt", work / "Z-5F.DAT");  // a floor the 999 replaces unread
  fs::remove(work / "Z-6F.DAT");
  fs::create_symlink(home / "six.dat", work / "Z-6F.DAT");     // dangling
  const auto homeBefore = contentsOf(home);
  // Floor 3 is opened (through its link), changed and saved, then the 999 runs.
  Outcome r = run("2Z{enter}23{enter}2E3{enter}9{enter}QY1999{enter}{snap}");
  ASSERT_EQ(r.status, 3) << r.stderrText;
  ASSERT_EQ(r.snaps.size(), 1u);
  EXPECT_TRUE(r.snaps[0].has(27, 9, u8"地下何階を変更しますか ?")) << r.snaps[0].all();
  EXPECT_EQ(contentsOf(home), homeBefore);
  for (const char* name : {"Z-5F.DAT", "Z-6F.DAT"}) {
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / name))) << name;
    EXPECT_EQ(fs::file_size(work / name), fs::file_size(work / "Z-4F.DAT")) << name;
  }
  EXPECT_TRUE(fs::is_symlink(work / "Z-3F.DAT"));
  EXPECT_NE(flow::readBytes(kept / "Z-3F.DAT"), floor3);
  EXPECT_EQ(contentsOf(kept).size(), 1u);
  EXPECT_EQ(files(), scenarioFiles("Z"));
  EXPECT_TRUE(run("2Z{enter}").screen.has(31, 23, u8"Hit 0 - 6 Key"));
}

TEST_F(SavedFiles, ACreateOverDanglingLinksMakesItsFilesInTheFolder) {
  for (const std::string& name : scenarioFiles("Y")) fs::create_symlink(home / ("made-" + name), work / name);
  Outcome r = run("1Y{enter}{enter}");
  ASSERT_EQ(r.status, 3) << r.stderrText;
  EXPECT_EQ(contentsOf(home).size(), 1u);  // notes.txt alone
  for (const std::string& name : scenarioFiles("Y"))
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(work / name))) << name;
  EXPECT_TRUE(run("2Y{enter}").screen.has(31, 23, u8"Hit 0 - 6 Key"));
}

TEST_F(SavedFiles, SavesKeepTheModesOfTheFilesTheyReplaceAlsoThroughALink) {
  ASSERT_EQ(run("1Z{enter}{enter}").status, 3);
  keepElsewhere("Z-C.DAT");
  fs::permissions(work / "Z-S.DAT", fs::perms(0600));
  fs::permissions(kept / "Z-C.DAT", fs::perms(0444));
  fs::permissions(work / "Z-2F.DAT", fs::perms(0664));
  fs::permissions(work / "Z-4F.DAT", fs::perms(0600));
  const std::vector<unsigned char> definition = bytes("Z-S.DAT"), roster = flow::readBytes(kept / "Z-C.DAT");
  const std::vector<unsigned char> floor2 = bytes("Z-2F.DAT"), floor4 = bytes("Z-4F.DAT");
  // The editor's save of both main files, then a floor's save, then the 999's.
  ASSERT_EQ(run("2Z{enter}00").status, 0);
  EXPECT_NE(bytes("Z-S.DAT"), definition);
  EXPECT_NE(flow::readBytes(kept / "Z-C.DAT"), roster);
  EXPECT_EQ(modeOf(work / "Z-S.DAT"), 0600u);
  EXPECT_EQ(modeOf(kept / "Z-C.DAT"), 0444u);
  ASSERT_EQ(run("2Z{enter}22{enter}2E3{enter}9{enter}QY").status, 3);
  EXPECT_NE(bytes("Z-2F.DAT"), floor2);
  EXPECT_EQ(modeOf(work / "Z-2F.DAT"), 0664u);
  ASSERT_EQ(run("2Z{enter}2999{enter}").status, 3);
  EXPECT_NE(bytes("Z-4F.DAT"), floor4);
  EXPECT_EQ(modeOf(work / "Z-4F.DAT"), 0600u);
  EXPECT_EQ(modeOf(work / "Z-2F.DAT"), 0664u);
  // The player's roster save.
  fs::permissions(kept / "Z-C.DAT", fs::perms(0600));
  const std::vector<unsigned char> edited = flow::readBytes(kept / "Z-C.DAT");
  ASSERT_EQ(play("Z{enter}0").status, 0);
  EXPECT_NE(flow::readBytes(kept / "Z-C.DAT"), edited);
  EXPECT_EQ(modeOf(kept / "Z-C.DAT"), 0600u);
  EXPECT_TRUE(fs::is_symlink(work / "Z-C.DAT"));
  EXPECT_EQ(modeOf(work / "Z-S.DAT"), 0600u);
}

}  // namespace
