// Finishing a floor on a file system that is really full: a small private tmpfs
// (through a user and mount namespace; the test is skipped where the system allows none).
#include <cstdlib>
#include <fstream>

#include "editor_flow.h"

namespace {

using namespace editor_flow;

class EditorMapFullDisk : public EditorFlow {};

TEST_F(EditorMapFullDisk, AFloorThatDoesNotFitKeepsItsOldFileAndTheEdits) {
  Outcome made = run("1Z{enter}{enter}");
  ASSERT_EQ(made.status, 3) << made.stderrText;
  const std::vector<unsigned char> floor2 = bytes("Z-2F.DAT");

  // Room for the scenario's files and one page more: a new floor file cannot be
  // written beside the old one.
  size_t pages = 1;
  for (const std::string& name : scenarioFiles("Z")) pages += (bytes(name).size() + 4095) / 4096;
  fs::path disk = root / "disk", after = root / "after";
  fs::create_directories(disk);
  fs::create_directories(after);
  std::ofstream(root / "keys-full", std::ios::binary) << "2Z{enter}22{enter}2E3{enter}9{enter}QY{snap}";
  std::string script =
      "set -e\n"
      "mount -t tmpfs -o size=" + std::to_string(4 * pages) + "k none '" + disk.string() + "'\n"
      "cp '" + work.string() + "'/Z-* '" + disk.string() + "'\n"
      "cd '" + disk.string() + "'\n"
      "set +e\n"
      "'" ZINTAK_BIN "' --headless --keys '" + (root / "keys-full").string() + "' --screen '" +
      (root / "screen-full").string() + "' --log '" + (root / "log-full").string() +
      "' --seed 1 2>/dev/null\n"
      "echo $? > '" + (root / "status-full").string() + "'\n"
      "cp Z-2F.DAT '" + after.string() + "'\n"
      "ls -A > '" + (root / "listing").string() + "'\n";
  std::ofstream(root / "full.sh") << script;
  std::string command = "unshare -rm sh '" + (root / "full.sh").string() + "' >/dev/null 2>&1";
  int rc = std::system(command.c_str());
  if (rc != 0 || !fs::exists(root / "status-full"))
    GTEST_SKIP() << "no private tmpfs here (user and mount namespaces not available)";

  std::vector<std::string> status = readLines(root / "status-full");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0], "3");  // still running when the keys ran out
  EXPECT_EQ(readBytes(after / "Z-2F.DAT"), floor2);
  std::set<std::string> listed;
  for (const std::string& l : readLines(root / "listing")) listed.insert(l);
  EXPECT_EQ(listed, scenarioFiles("Z"));  // no temporary file left behind

  bool full = false;
  for (const std::string& l : readLines(root / "log-full")) full |= l == utf8(u8"print 23 11 3 ＤＩＳＫにスペースがないです");
  EXPECT_TRUE(full);
  // Back in the floor mode, the elevator still on the grid.
  Dump screen = Dump::load(root / "screen-full.1");
  EXPECT_TRUE(screen.has(47, 0, u8"O - MENU に戻る(他の項目の変更)")) << screen.all();
  EXPECT_TRUE(screen.has(3, 21, "E"));
}

}  // namespace
