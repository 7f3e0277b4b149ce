// libFuzzer target for the picture path (monster and square pictures): the file read
// through the file service, decoded as a BMP, converted, then drawn stretched into
// boxes of several shapes, and freed. Built by scripts/fuzz.sh:
//   (default)           the fuzz target
//   -DFUZZ_MAKE_CORPUS  a program: make_corpus DIR writes seed BMPs into DIR/
// Every input must end in a picture or in error 60 (unreadable picture): never a
// crash, a hang or a sanitizer report.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/files.h"
#include "console/testing.h"

// The seed maker's own: the fuzz target itself writes no pictures.
#ifdef FUZZ_MAKE_CORPUS

namespace {

using Bytes = std::vector<unsigned char>;

void le16(Bytes& b, uint32_t v) {
  b.push_back(uint8_t(v));
  b.push_back(uint8_t(v >> 8));
}
void le32(Bytes& b, uint32_t v) {
  le16(b, v & 0xFFFF);
  le16(b, v >> 16);
}

// A BMP as picture files are made: BITMAPINFOHEADER, `bits` per pixel (1, 4, 8 with a
// palette; 16, 24, 32 without), rows bottom-up (or top-down for a negative height).
Bytes bmp(int w, int h, int bits, bool topDown) {
  const int colours = bits <= 8 ? 1 << bits : 0;
  const uint32_t stride = uint32_t((w * bits + 31) / 32 * 4);
  const uint32_t offset = 14 + 40 + uint32_t(colours) * 4;
  Bytes b = {'B', 'M'};
  le32(b, offset + stride * uint32_t(h));
  le32(b, 0);
  le32(b, offset);
  le32(b, 40);
  le32(b, uint32_t(w));
  le32(b, uint32_t(topDown ? -h : h));
  le16(b, 1);
  le16(b, uint16_t(bits));
  le32(b, 0);  // no compression
  le32(b, stride * uint32_t(h));
  le32(b, 2835);
  le32(b, 2835);
  le32(b, uint32_t(colours));
  le32(b, 0);
  for (int i = 0; i < colours; ++i) le32(b, uint32_t(i * 0x0F0F0F) & 0xFFFFFF);
  for (int y = 0; y < h; ++y)
    for (uint32_t x = 0; x < stride; ++x) b.push_back(uint8_t((x * 7 + uint32_t(y) * 13) ^ uint32_t(y)));
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  std::filesystem::create_directories(dir);
  int n = 0;
  auto put = [&](const Bytes& b) {
    std::ofstream(dir / ("seed" + std::to_string(n++) + ".bmp"), std::ios::binary)
        .write(reinterpret_cast<const char*>(b.data()), std::streamsize(b.size()));
  };
  // A monster's picture (a square of a few dozen pixels, 16 or 256 colours), a
  // square's picture, and the odd shapes and depths a drawing program may write.
  for (int bits : {1, 4, 8, 16, 24, 32}) {
    put(bmp(48, 48, bits, false));
    put(bmp(5, 3, bits, true));
  }
  put(bmp(1, 1, 24, false));
  put(bmp(160, 2, 8, false));
  return 0;
}

#else

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string file = [] {
    con::testing::start({"--headless"});
    const char* dir = std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : "/tmp";
    return std::string(dir) + "/picture-fuzz-" + std::to_string(::getpid()) + ".bmp";
  }();
  // The scratch file goes when the fuzzer ends.
  static const bool removedAtExit = std::atexit([] { std::remove(file.c_str()); }) == 0;
  (void)removedAtExit;
  {
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
  }
  try {
    con::loadPicture(file);
    // The box the programs draw into (a monster's and a square's picture are 120 x 120
    // pixels), a box that runs past the screen's corner, a point, and a box drawn from
    // its far corner. A whole-screen stretch would spend the time on drawing rather than
    // on the decoder, and no screen asks for one.
    con::drawPicture(260, 155, 379, 274);
    con::drawPicture(580, 380, 699, 499);
    con::drawPicture(5, 5, 5, 5);
    con::drawPicture(379, 274, 260, 155);
  } catch (const con::FileError& e) {
    if (e.number != con::kErrPictureUnreadable) __builtin_trap();
  }
  con::freePicture();
  return 0;
}

#endif
