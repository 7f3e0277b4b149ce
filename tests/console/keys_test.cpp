// The key queue, the key script and the other options of a headless run: screen
// files, snapshots, the log, the clock and the random generator.
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "console_fixture.h"

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> lines(const std::string& s) {
  std::vector<std::string> out;
  std::stringstream ss(s);
  std::string l;
  while (std::getline(ss, l)) out.push_back(l);
  return out;
}

// Reads keys until the script runs out; returns them.
std::vector<int> readAll(bool flushBetween = false) {
  std::vector<int> keys;
  try {
    for (;;) {
      keys.push_back(con::waitKey());
      if (flushBetween) con::flushKeys();
    }
  } catch (const con::Quit& q) {
    EXPECT_EQ(q.status, 3);
  }
  return keys;
}

class RunTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = fs::temp_directory_path() /
           ("console_run_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(dir_);
  }
  void TearDown() override {
    con::testing::reset();
    fs::remove_all(dir_);
  }
  std::string file(const std::string& name, const std::string& content = "") {
    fs::path p = dir_ / name;
    if (!content.empty()) std::ofstream(p, std::ios::binary) << content;
    return p.string();
  }
  fs::path dir_;
};

}  // namespace

TEST_F(ConsoleTest, KeyQueueHolds256KeysAndBeepsBeyond) {
  con::testing::type(std::string(300, 'a'));
  EXPECT_EQ(con::testing::queuedKeys(), 256u);
  auto log = con::testing::log();
  EXPECT_EQ(std::count(log.begin(), log.end(), "beep"), 44);
  con::flushKeys();
  EXPECT_EQ(con::testing::queuedKeys(), 0u);
  con::testing::type("xy");
  con::testing::typeKey(con::kKeyUp);
  EXPECT_EQ(con::inkey(), 'x');
  EXPECT_EQ(con::waitKey(10), 'y');
  EXPECT_EQ(con::waitKey(), 30);
  // Headless, with no keys left, a key read ends the run with status 3.
  EXPECT_THROW(con::inkey(), con::Quit);
  try {
    con::waitKey(200);
  } catch (const con::Quit& q) {
    EXPECT_EQ(q.status, 3);
  }
}

TEST_F(RunTest, KeyScriptTokensAndUtf8) {
  std::string keys =
      file("keys.txt", utf8(u8"aあ{enter}{esc}{bs}\n{tab}{right}{left}{up}{down}{{}\r\nｱ~"));
  ASSERT_TRUE(con::testing::start({"--headless", "--keys", keys}));
  con::testing::type("q");  // typed ahead: comes first
  // flushKeys between reads never eats the script.
  std::vector<int> want{'q', 'a', 0x82, 0xA0, 13, 27, 8, 9, 28, 29, 30, 31, '{', '}', 0xB1, '~'};
  EXPECT_EQ(readAll(true), want);
}

// {close} presses the close button at the key read it stands at: with no handler
// that read ends the run with status 0, and the final screen is still written.
TEST_F(RunTest, KeyScriptCloseTokenIsTheCloseButton) {
  std::string keys = file("keys.txt", "a{close}b");
  std::string screen = file("screen.txt");
  ASSERT_TRUE(con::testing::start({"--headless", "--keys", keys, "--screen", screen}));
  EXPECT_EQ(con::waitKey(), 'a');
  con::printAt(0, 0, "shown");
  try {
    con::waitKey();
    ADD_FAILURE() << "no Quit";
  } catch (const con::Quit& q) {
    EXPECT_EQ(q.status, 0);
  }
  con::shutdown();
  EXPECT_EQ(slurp(screen).substr(0, 5), "shown");
}

TEST_F(RunTest, AFedScriptIsAskedForMoreUntilItHasNoneAndOutlivesARestart) {
  int asked = 0;
  con::testing::feedScript([&]() -> std::vector<int> {
    ++asked;
    if (asked > 3) return {};
    return {'0' + asked, 13};
  });
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    asked = 0;
    std::string keys = file("keys.txt", "ab");
    ASSERT_TRUE(con::testing::start({"--headless", "--keys", keys}));
    // The file's keys first, then what the feeder gives, then the end of the run.
    EXPECT_EQ(readAll(), (std::vector<int>{'a', 'b', '1', 13, '2', 13, '3', 13}));
    EXPECT_EQ(asked, 4);
  }
  con::testing::feedScript({});
  ASSERT_TRUE(con::testing::start({"--headless"}));
  EXPECT_TRUE(readAll().empty());
}

TEST_F(RunTest, BadOptionsAndScriptsAreRefused) {
  const std::vector<std::vector<std::string>> bad = {
      {"--keys", file("k1.txt", "a{enter")},
      {"--keys", file("k2.txt", "{return}")},
      {"--keys", file("k3.txt", "\xF0\x9F\x98\x80")},  // no such character in Shift-JIS
      {"--keys", file("missing.txt")},
      {"--seed", "x"},
      {"--seed"},
      {"--frobnicate"},
      {"scenario"},
  };
  for (auto& args : bad) {
    std::vector<std::string> a{"--headless"};
    a.insert(a.end(), args.begin(), args.end());
    EXPECT_FALSE(con::testing::start(a)) << args[0];
  }
}

TEST_F(RunTest, ScreenFilesSnapshotsAndTheLog) {
  std::string screen = file("screen.txt"), png = file("shot.png"), log = file("run.log");
  std::string keys = file("keys.txt", "1{snap}2");
  ASSERT_TRUE(con::testing::start(
      {"--headless", "--keys", keys, "--screen", screen, "--png", png, "--log", log}));
  con::printAt(30, 11, "ＤＡＴＡ x", 6);
  con::fillBox(0, 0, 7, 17, 15);
  EXPECT_EQ(con::waitKey(), '1');
  con::printAt(0, 23, "after", 2);
  con::busyPointer(true);
  con::sleep10(6);
  con::busyPointer(false);
  EXPECT_EQ(con::waitKey(), '2');  // the snapshot is taken before this key
  con::printLine("end");
  EXPECT_THROW(con::waitKey(), con::Quit);
  con::shutdown();

  auto snap = lines(slurp(screen + ".1"));
  ASSERT_EQ(snap.size(), 48u);
  EXPECT_EQ(snap[11], std::string(30, ' ') + utf8(u8"ＤＡＴＡ x") + std::string(40, ' '));
  EXPECT_EQ(snap[23], "after" + std::string(75, ' '));  // the screen when the snapshot was taken
  EXPECT_EQ(snap[24 + 11], std::string(30, '.') + "66666666.6" + std::string(40, '.'));
  EXPECT_EQ(snap[24 + 0], std::string(80, '.'));
  for (int i = 24; i < 48; ++i) EXPECT_EQ(snap[size_t(i)].size(), 80u);
  auto last = lines(slurp(screen));
  ASSERT_EQ(last.size(), 48u);
  EXPECT_EQ(last[22].substr(0, 9), "afterend ");  // the line end on row 23 scrolled
  EXPECT_EQ(last[46].substr(0, 9), "22222222.");
  EXPECT_EQ(last[23], std::string(80, ' '));
  EXPECT_TRUE(fs::exists(png + ".1"));

  std::vector<std::string> wantLog = {
      utf8(u8"print 30 11 6 ＤＡＴＡ x"),
      "key 49",
      "print 0 23 2 after",
      "pointer busy",
      "sleep 60",
      "pointer arrow",
      "snap 1",
      "key 50",
      "printline 5 23 2 end",
      "end of keys",
  };
  EXPECT_EQ(lines(slurp(log)), wantLog);
}

// The PNG read back through libpng (a reader independent of the writer): an 8-bit
// RGB image of the whole frame, pixel for pixel, and compressed.
TEST_F(RunTest, PngHoldsTheFrame) {
  std::string png = file("shot.png");
  ASSERT_TRUE(con::testing::start({"--headless", "--png", png}));
  con::fillBox(10, 20, 30, 40, 5);
  con::printAt(5, 5, "漢字", 3);
  con::line(0, 431, 639, 0, 14);
  std::vector<uint32_t> frame = con::testing::frame();
  con::shutdown();
  std::string d = slurp(png);
  ASSERT_GT(d.size(), 8u);
  EXPECT_EQ(d.substr(0, 8), "\x89PNG\r\n\x1A\n");
  EXPECT_LT(d.size(), 640u * 432 * 3 / 20) << "the image data is compressed";

  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  ASSERT_TRUE(png_image_begin_read_from_memory(&image, d.data(), d.size())) << image.message;
  EXPECT_EQ(image.width, 640u);
  EXPECT_EQ(image.height, 432u);
  EXPECT_EQ(image.format, unsigned(PNG_FORMAT_RGB));
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> rgb(PNG_IMAGE_SIZE(image));
  ASSERT_TRUE(png_image_finish_read(&image, nullptr, rgb.data(), 0, nullptr)) << image.message;
  ASSERT_EQ(rgb.size(), 640u * 432 * 3);
  int differ = 0;
  for (size_t i = 0; i < frame.size(); ++i) {
    uint32_t px = uint32_t(rgb[i * 3]) << 16 | uint32_t(rgb[i * 3 + 1]) << 8 | rgb[i * 3 + 2];
    differ += px != frame[i];
  }
  EXPECT_EQ(differ, 0);
}

TEST_F(ConsoleTest, VirtualClockStartsAtNoonAndMovesWithSleeps) {
  EXPECT_DOUBLE_EQ(con::secondsSinceMidnight(), 43200.0);
  EXPECT_EQ(con::localSeconds(), 0);
  con::sleep10(150);
  con::sleepMs(60);
  EXPECT_DOUBLE_EQ(con::secondsSinceMidnight(), 43201.56);
  EXPECT_EQ(con::localSeconds(), 1);
  con::testing::type("k");
  con::sleep10(10);
  EXPECT_EQ(con::inkey(), 'k');  // typed keys stay queued through a sleep
  con::timerEvents(false);
}

TEST_F(ConsoleTest, RandomNumbersAreReproducibleAndInsideTheUnitInterval) {
  auto draw = [] {
    std::vector<double> v;
    for (int i = 0; i < 1000; ++i) {
      double r = con::rnd();
      EXPECT_GT(float(r), 0.0f);
      EXPECT_LT(float(r), 1.0f);
      v.push_back(r);
    }
    return v;
  };
  con::randomize(7);
  auto a = draw();
  con::randomize(7);
  EXPECT_EQ(draw(), a);
  con::randomize(8);
  EXPECT_NE(draw(), a);
  // --seed fixes the generator; randomize is then ignored.
  ASSERT_TRUE(con::testing::start({"--headless", "--seed", "7"}));
  con::randomize(123);
  EXPECT_EQ(draw(), a);
}
