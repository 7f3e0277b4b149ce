// The key queue, the key script and the other options of a headless run: screen
// files, snapshots, the log, the clock and the random generator.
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

// The PNG read back by its own layout: chunks with their CRCs, stored deflate
// blocks, the Adler-32 sum and the rows of the frame.
TEST_F(RunTest, PngHoldsTheFrame) {
  std::string png = file("shot.png");
  ASSERT_TRUE(con::testing::start({"--headless", "--png", png}));
  con::fillBox(10, 20, 30, 40, 5);
  con::printAt(5, 5, "漢字", 3);
  std::vector<uint32_t> frame = con::testing::frame();
  con::shutdown();
  std::string d = slurp(png);
  ASSERT_GT(d.size(), 8u);
  EXPECT_EQ(d.substr(0, 8), "\x89PNG\r\n\x1A\n");
  auto be32in = [](const std::string& s, size_t at) {
    return uint32_t(uint8_t(s[at])) << 24 | uint32_t(uint8_t(s[at + 1])) << 16 |
           uint32_t(uint8_t(s[at + 2])) << 8 | uint8_t(s[at + 3]);
  };
  auto be32 = [&](size_t at) { return be32in(d, at); };
  auto crc = [](const std::string& s) {
    uint32_t c = 0xFFFFFFFF;
    for (unsigned char b : s) {
      c ^= b;
      for (int k = 0; k < 8; ++k) c = c & 1 ? (c >> 1) ^ 0xEDB88320u : c >> 1;
    }
    return ~c;
  };
  std::string idat;
  size_t at = 8;
  std::vector<std::string> types;
  while (at + 12 <= d.size()) {
    uint32_t len = be32(at);
    std::string type = d.substr(at + 4, 4);
    ASSERT_LE(at + 12 + len, d.size());
    EXPECT_EQ(crc(d.substr(at + 4, 4 + len)), be32(at + 8 + len)) << type;
    if (type == "IHDR") {
      EXPECT_EQ(be32(at + 8), 640u);
      EXPECT_EQ(be32(at + 12), 432u);
      EXPECT_EQ(d.substr(at + 16, 5), std::string("\x08\x02\x00\x00\x00", 5));
    }
    if (type == "IDAT") idat += d.substr(at + 8, len);
    types.push_back(type);
    at += 12 + len;
  }
  EXPECT_EQ(types, (std::vector<std::string>{"IHDR", "IDAT", "IEND"}));
  ASSERT_GT(idat.size(), 6u);
  std::string raw;
  size_t p = 2;  // the zlib header
  for (bool last = false; !last;) {
    ASSERT_LT(p + 5, idat.size());
    last = idat[p] & 1;
    EXPECT_EQ(idat[p] & 6, 0) << "stored block";
    size_t n = uint8_t(idat[p + 1]) | size_t(uint8_t(idat[p + 2])) << 8;
    raw += idat.substr(p + 5, n);
    p += 5 + n;
  }
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  ASSERT_EQ(p + 4, idat.size());
  EXPECT_EQ(be32in(idat, p), b << 16 | a);
  ASSERT_EQ(raw.size(), 432u * (640 * 3 + 1));
  for (int y = 0; y < 432; ++y)
    for (int x = 0; x < 640; ++x) {
      size_t i = size_t(y) * (640 * 3 + 1) + 1 + size_t(x) * 3;
      uint32_t px = uint32_t(uint8_t(raw[i])) << 16 | uint32_t(uint8_t(raw[i + 1])) << 8 |
                    uint8_t(raw[i + 2]);
      ASSERT_EQ(px, frame[size_t(y) * 640 + x]) << x << "," << y;
    }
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
