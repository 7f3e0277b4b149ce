// Lines, boxes, points, the border fill and pictures.
#include <SDL.h>
#include <unistd.h>

#include <climits>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "console/file_helpers.h"
#include "console/files.h"
#include "console_fixture.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;

int countColour(uint32_t rgb, int x1 = 0, int y1 = 0, int x2 = con::kWidth - 1,
                int y2 = con::kHeight - 1) {
  int n = 0;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x) n += con::pixelAt(x, y) == rgb;
  return n;
}

}  // namespace

TEST_F(ConsoleTest, GraphicsColoursHaveTheirValues) {
  const uint32_t rgb[16] = {0x000000, 0x808080, 0x000080, 0x0000FF, 0x800000, 0xFF0000,
                            0x800080, 0xFF00FF, 0x008000, 0x00FF00, 0x008080, 0x00FFFF,
                            0x808000, 0xFFFF00, 0xC0C0C0, 0xFFFFFF};
  for (int c = 0; c < 16; ++c) {
    con::pset(c, 0, c);
    EXPECT_EQ(con::pixelAt(c, 0), rgb[c]) << c;
  }
}

TEST_F(ConsoleTest, LinesDrawBothEndPoints) {
  struct {
    int x1, y1, x2, y2, pixels;
  } cases[] = {{10, 10, 20, 15, 11},
               {20, 15, 10, 10, 11},
               {5, 5, 5, 5, 1},
               {30, 40, 30, 30, 11},
               {0, 0, 639, 0, 640}};
  for (auto& c : cases) {
    con::cls();
    con::line(c.x1, c.y1, c.x2, c.y2, 15);
    EXPECT_EQ(con::pixelAt(c.x1, c.y1), kWhite);
    EXPECT_EQ(con::pixelAt(c.x2, c.y2), kWhite);
    EXPECT_EQ(countColour(kWhite), c.pixels) << c.x1 << "," << c.y1;
  }
  // A dashed line starts drawn and leaves gaps.
  con::cls();
  con::dashedLine(62, 100, 639, 100, 15);
  EXPECT_EQ(con::pixelAt(62, 100), kWhite);
  int on = countColour(kWhite, 0, 100, 639, 100);
  EXPECT_GT(on, 300);
  EXPECT_LT(on, 578);
}

TEST_F(ConsoleTest, BoxesAreInclusiveWithCornersInAnyOrder) {
  con::box(30, 50, 20, 40, 15);
  for (auto [x, y] : {std::pair{20, 40}, {30, 40}, {20, 50}, {30, 50}, {25, 40}, {20, 45}})
    EXPECT_EQ(con::pixelAt(x, y), kWhite) << x << "," << y;
  for (auto [x, y] : {std::pair{21, 41}, {19, 40}, {31, 50}, {25, 51}, {25, 45}})
    EXPECT_EQ(con::pixelAt(x, y), 0u) << x << "," << y;
  EXPECT_EQ(countColour(kWhite), 2 * 11 + 2 * 9);

  con::cls();
  con::fillBox(30, 50, 20, 40, 5);
  EXPECT_EQ(countColour(0xFF0000), 11 * 11);
  EXPECT_EQ(countColour(0xFF0000, 20, 40, 30, 50), 11 * 11);
}

TEST_F(ConsoleTest, DrawingIsClippedToTheWindow) {
  con::line(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 15);
  con::line(-5000, 200, 5000, 200, 15);
  con::box(-10, -10, 700, 500, 15);
  con::pset(-1, 0, 15);
  con::pset(640, 432, 15);
  con::paint(-1, 5, 15);
  con::paint(5, 432, 15);
  EXPECT_EQ(countColour(kWhite, 0, 200, 639, 200), 640);
  con::fillBox(INT_MIN, INT_MIN, INT_MAX, INT_MAX, 3);
  EXPECT_EQ(countColour(0x0000FF), con::kWidth * con::kHeight);
  EXPECT_EQ(con::pixelAt(-1, -1), 0u);
}

TEST_F(ConsoleTest, FillStaysInsideASlantedOutline) {
  // A diamond of 45-degree lines: its border pixels touch only at their corners,
  // which a 4-connected fill cannot pass.
  con::line(100, 50, 150, 100, 15);
  con::line(150, 100, 100, 150, 15);
  con::line(100, 150, 50, 100, 15);
  con::line(50, 100, 100, 50, 15);
  con::pset(100, 100, 5);  // other colours are no border
  con::paint(100, 100, 15);
  for (int y = 40; y <= 160; ++y)
    for (int x = 40; x <= 160; ++x) {
      int d = std::abs(x - 100) + std::abs(y - 100);
      ASSERT_EQ(con::pixelAt(x, y), d <= 50 ? kWhite : 0u) << x << "," << y;
    }
  EXPECT_EQ(con::testing::drawingPixelAt(100, 100), kWhite);
  // Filling on the border colour itself does nothing.
  con::paint(100, 50, 15);
  EXPECT_EQ(con::pixelAt(10, 10), 0u);
  // An open outline lets the fill out to the whole window.
  con::cls();
  con::box(10, 10, 50, 50, 15);
  con::pset(50, 30, 0);
  con::paint(30, 30, 15);
  EXPECT_EQ(countColour(kWhite), con::kWidth * con::kHeight);
}

class PictureTest : public ConsoleTest {
 protected:
  void SetUp() override {
    ConsoleTest::SetUp();
    dir_ = std::filesystem::temp_directory_path() /
           ("console_pic_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir_);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    ConsoleTest::TearDown();
  }
  std::string path(const char* name) { return (dir_ / name).string(); }
  std::filesystem::path dir_;
};

TEST_F(PictureTest, PicturesAreDrawnStretchedIntoTheRectangle) {
  // 2 x 2 pixels: red, green / blue, white.
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, 2, 2, 24, SDL_PIXELFORMAT_RGB24);
  ASSERT_NE(s, nullptr);
  const uint8_t px[2][6] = {{255, 0, 0, 0, 255, 0}, {0, 0, 255, 255, 255, 255}};
  for (int y = 0; y < 2; ++y)
    std::memcpy(static_cast<uint8_t*>(s->pixels) + y * s->pitch, px[y], 6);
  ASSERT_EQ(SDL_SaveBMP(s, path("ag.bmp").c_str()), 0);
  SDL_FreeSurface(s);

  con::loadPicture(path("AG.BMP"));      // found whatever the letter case
  con::drawPicture(269, 164, 260, 155);  // 10 x 10, corners given the other way round
  con::freePicture();
  EXPECT_EQ(con::pixelAt(260, 155), 0xFF0000u);
  EXPECT_EQ(con::pixelAt(264, 159), 0xFF0000u);
  EXPECT_EQ(con::pixelAt(265, 155), 0x00FF00u);
  EXPECT_EQ(con::pixelAt(260, 164), 0x0000FFu);
  EXPECT_EQ(con::pixelAt(269, 164), 0xFFFFFFu);
  EXPECT_EQ(con::pixelAt(270, 164), 0u);
  EXPECT_EQ(con::pixelAt(259, 155), 0u);
  EXPECT_EQ(con::testing::drawingPixelAt(269, 164), 0xFFFFFFu);
  con::drawPicture(0, 0, 100, 100);  // freed: nothing to draw
  EXPECT_EQ(con::pixelAt(50, 50), 0u);
}

TEST_F(PictureTest, MissingAndUnreadablePicturesAreNumberedErrors) {
  auto errorOf = [](const std::string& name) {
    try {
      con::loadPicture(name);
    } catch (const con::FileError& e) {
      return e.number;
    }
    return 0;
  };
  EXPECT_EQ(errorOf(path("1M.BMP")), 63);
  FILE* f = std::fopen(path("2M.BMP").c_str(), "wb");
  std::fputs("BM not really a picture", f);
  std::fclose(f);
  EXPECT_EQ(errorOf(path("2M.BMP")), con::kErrPictureUnreadable);
  std::fclose(std::fopen(path("3M.BMP").c_str(), "wb"));
  EXPECT_EQ(errorOf(path("3M.BMP")), con::kErrPictureUnreadable);
  // A picture that is there but may not be opened is one that cannot be read, not a
  // failure of the disk: the programs show their notice for it as for a missing one.
  file_helpers::put(path("4M.BMP"), "BM");
  file_helpers::UnreadableFile locked(path("4M.BMP"));
  EXPECT_EQ(errorOf(path("4M.BMP")), con::kErrPictureUnreadable);
}

TEST_F(PictureTest, AHeaderNamingAnImpossibleSizeIsAnUnreadablePictureNotAHugeBuffer) {
  // A BMP of `w` x `h` pixels at 24 bits with `rows` rows of pixel data actually there.
  auto write = [&](const char* name, int32_t w, int32_t h, int rows) {
    std::vector<uint8_t> b = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0, 54, 0, 0, 0, 40, 0, 0, 0};
    auto le32 = [&](uint32_t v) {
      for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
    };
    le32(uint32_t(w));
    le32(uint32_t(h));
    b.insert(b.end(), {1, 0, 24, 0});
    for (int i = 0; i < 6; ++i) le32(0);
    const size_t stride = (size_t(std::abs(w)) * 3 + 3) / 4 * 4;
    b.resize(b.size() + stride * size_t(rows), 0x80);
    FILE* f = std::fopen(path(name).c_str(), "wb");
    std::fwrite(b.data(), 1, b.size(), f);
    std::fclose(f);
    try {
      con::loadPicture(path(name));
    } catch (const con::FileError& e) {
      return e.number;
    }
    con::freePicture();
    return 0;
  };
  // The sizes of a damaged header: the decoder would size its buffer from them.
  EXPECT_EQ(write("1M.BMP", 23808, 2835, 1), con::kErrPictureUnreadable);
  EXPECT_EQ(write("2M.BMP", 2000000000, 1, 0), con::kErrPictureUnreadable);
  EXPECT_EQ(write("3M.BMP", 1, -2000000000, 0), con::kErrPictureUnreadable);
  EXPECT_EQ(write("4M.BMP", 4097, 4096, 0), con::kErrPictureUnreadable);
  // Wide, tall and upside-down pictures within the bound are pictures.
  EXPECT_EQ(write("5M.BMP", 4096, 2, 2), 0);
  EXPECT_EQ(write("6M.BMP", 3, -4096, 4096), 0);
}

TEST_F(PictureTest, AHeaderCutShortIsAnUnreadablePictureNotAHugeBuffer) {
  // Old-style headers that end before their sizes do; the decoder sized its buffer from
  // what it made of the missing bytes. And no header at all.
  const std::vector<std::vector<uint8_t>> cut = {
      {0x42, 0x4d, 0x4a, 0, 0, 0, 0, 0x3e, 0, 0, 0, 0, 0x09, 0, 0x0c, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1, 0, 1},
      {0x42, 0x4d, 0x4a, 0, 0, 0, 0, 0x3e, 0, 0, 0, 0, 0x01, 0, 0, 0x0c, 0, 0, 0, 0xfc, 0xff, 0xff, 0xff, 1, 0, 1},
      {'B', 'M'},
      {},  // an empty file
  };
  for (size_t i = 0; i < cut.size(); ++i) {
    const std::string name = path((std::to_string(i + 1) + "M.BMP").c_str());
    FILE* f = std::fopen(name.c_str(), "wb");
    if (!cut[i].empty()) std::fwrite(cut[i].data(), 1, cut[i].size(), f);
    std::fclose(f);
    int number = 0;
    try {
      con::loadPicture(name);
    } catch (const con::FileError& e) {
      number = e.number;
    }
    EXPECT_EQ(number, con::kErrPictureUnreadable) << "file " << i + 1;
  }
}
