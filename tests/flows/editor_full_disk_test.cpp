// A save on a file system that is really full: a small private tmpfs (through a user
// and mount namespace; the test is skipped where the system allows none).
#include <cstdlib>
#include <fstream>

#include "editor_flow.h"

namespace {

using namespace editor_flow;

class EditorFullDisk : public EditorFlow {};

TEST_F(EditorFullDisk, ASaveThatDoesNotFitKeepsBothFilesAndStaysInTheEditMenu) {
  Outcome made = run("1Z{enter}{enter}");
  ASSERT_EQ(made.status, 3) << made.stderrText;
  std::vector<unsigned char> definition = bytes("Z-S.DAT"), roster = bytes("Z-C.DAT");

  // Room for the two main files and two pages more: a new definition file cannot be
  // written beside the old one.
  auto pages = [](size_t n) { return (n + 4095) / 4096; };
  size_t kb = 4 * (pages(definition.size()) + pages(roster.size()) + 2);
  fs::path disk = root / "disk", after = root / "after";
  fs::create_directories(disk);
  fs::create_directories(after);
  std::ofstream(root / "keys-full", std::ios::binary) << "2Z{enter}0{snap}";
  std::string script =
      "set -e\n"
      "mount -t tmpfs -o size=" + std::to_string(kb) + "k none '" + disk.string() + "'\n"
      "cp '" + (work / "Z-S.DAT").string() + "' '" + (work / "Z-C.DAT").string() + "' '" +
      disk.string() + "'\n"
      "cd '" + disk.string() + "'\n"
      "set +e\n"
      "'" ZINTAK_BIN "' --headless --keys '" + (root / "keys-full").string() + "' --screen '" +
      (root / "screen-full").string() + "' --log '" + (root / "log-full").string() +
      "' --seed 1 2>/dev/null\n"
      "echo $? > '" + (root / "status-full").string() + "'\n"
      "cp Z-S.DAT Z-C.DAT '" + after.string() + "'\n"
      "ls -A > '" + (root / "listing").string() + "'\n";
  std::ofstream(root / "full.sh") << script;
  std::string command = "unshare -rm sh '" + (root / "full.sh").string() + "' >/dev/null 2>&1";
  int rc = std::system(command.c_str());
  if (rc != 0 || !fs::exists(root / "status-full"))
    GTEST_SKIP() << "no private tmpfs here (user and mount namespaces not available)";

  std::vector<std::string> status = readLines(root / "status-full");
  ASSERT_FALSE(status.empty());
  EXPECT_EQ(status[0], "3");  // still running when the keys ran out
  EXPECT_EQ(readBytes(after / "Z-S.DAT"), definition);
  EXPECT_EQ(readBytes(after / "Z-C.DAT"), roster);
  // No temporary file left behind.
  EXPECT_EQ(readLines(root / "listing"), (std::vector<std::string>{"Z-C.DAT", "Z-S.DAT"}));

  std::vector<std::string> log = readLines(root / "log-full");
  bool full = false;
  for (const std::string& l : log) full |= l == utf8(u8"print 23 11 3 ＤＩＳＫにスペースがないです");
  EXPECT_TRUE(full);
  Dump screen = Dump::load(root / "screen-full.1");
  EXPECT_TRUE(screen.has(27, 6, "どれを変更しますか ?      "));
  EXPECT_TRUE(screen.has(31, 23, "Hit 0 - 6 Key"));
}

}  // namespace
