// The screen files of a scripted run: the text dump and the PNG image.
#include <array>

#include "console/backend.h"
#include "console/sjis.h"

namespace con::detail {

std::string screenDump(const Renderer& r) {
  std::string out;
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& c = r.cell(col, row);
      switch (c.kind) {
        case Cell::Empty:
          out += ' ';
          break;
        case Cell::Single: {
          int32_t cp = c.byte >= 0x20 && c.byte != 0x7F ? sjis::toUnicode(c.byte) : -1;
          sjis::appendUtf8(out, cp < 0 ? ' ' : uint32_t(cp));
          break;
        }
        case Cell::Lead: {
          uint8_t trail = col + 1 < kCols ? r.cell(col + 1, row).byte : 0;
          int32_t cp = sjis::toUnicode(uint16_t(c.byte << 8 | trail));
          sjis::appendUtf8(out, cp < 0 ? 0x3013 : uint32_t(cp));  // 〓 for no character
          break;
        }
        case Cell::Trail:
          break;  // written once, with its lead cell
      }
    }
    out += '\n';
  }
  for (int row = 0; row < kRows; ++row) {
    for (int col = 0; col < kCols; ++col) {
      const Cell& c = r.cell(col, row);
      bool blank = c.kind == Cell::Empty || (c.kind == Cell::Single && c.byte == ' ');
      out += blank ? '.' : char('0' + (c.colour & 7));
    }
    out += '\n';
  }
  return out;
}

namespace {

uint32_t crc32(const unsigned char* p, size_t n, uint32_t crc = 0) {
  static const std::array<uint32_t, 256> table = [] {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
      uint32_t c = i;
      for (int k = 0; k < 8; ++k) c = c & 1 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
      t[i] = c;
    }
    return t;
  }();
  crc = ~crc;
  for (size_t i = 0; i < n; ++i) crc = table[(crc ^ p[i]) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

void put32(std::vector<unsigned char>& v, uint32_t x) {
  v.push_back(uint8_t(x >> 24));
  v.push_back(uint8_t(x >> 16));
  v.push_back(uint8_t(x >> 8));
  v.push_back(uint8_t(x));
}

void chunk(std::vector<unsigned char>& out, const char* type,
           const std::vector<unsigned char>& data) {
  put32(out, uint32_t(data.size()));
  size_t start = out.size();
  out.insert(out.end(), type, type + 4);
  out.insert(out.end(), data.begin(), data.end());
  put32(out, crc32(&out[start], out.size() - start));
}

}  // namespace

// An 8-bit RGB PNG with the image data in uncompressed ("stored") deflate blocks.
std::vector<unsigned char> encodePng(const uint32_t* rgb, int w, int h) {
  std::vector<unsigned char> raw;
  raw.reserve(size_t(h) * (size_t(w) * 3 + 1));
  for (int y = 0; y < h; ++y) {
    raw.push_back(0);  // no filter
    for (int x = 0; x < w; ++x) {
      uint32_t p = rgb[size_t(y) * w + x];
      raw.push_back(uint8_t(p >> 16));
      raw.push_back(uint8_t(p >> 8));
      raw.push_back(uint8_t(p));
    }
  }
  std::vector<unsigned char> z{0x78, 0x01};
  size_t pos = 0;
  do {
    size_t n = std::min<size_t>(65535, raw.size() - pos);
    bool last = pos + n == raw.size();
    z.push_back(last ? 1 : 0);
    z.push_back(uint8_t(n));
    z.push_back(uint8_t(n >> 8));
    z.push_back(uint8_t(~n));
    z.push_back(uint8_t(~n >> 8));
    z.insert(z.end(), raw.begin() + long(pos), raw.begin() + long(pos + n));
    pos += n;
  } while (pos < raw.size());
  uint32_t a = 1, b = 0;
  for (unsigned char c : raw) {
    a = (a + c) % 65521;
    b = (b + a) % 65521;
  }
  put32(z, b << 16 | a);

  std::vector<unsigned char> out{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  std::vector<unsigned char> ihdr;
  put32(ihdr, uint32_t(w));
  put32(ihdr, uint32_t(h));
  ihdr.insert(ihdr.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, no filter, no interlace
  chunk(out, "IHDR", ihdr);
  chunk(out, "IDAT", z);
  chunk(out, "IEND", {});
  return out;
}

}  // namespace con::detail
