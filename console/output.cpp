// The screen files of a scripted run: the text dump and the PNG image.
#include <cstdio>

#include "console/backend.h"
#include "console/sdl_module.h"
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

// libpng writes it, in its module.
std::vector<unsigned char> encodePng(const uint32_t* rgb, int w, int h) {
  const PngModule* m = pngModule();
  return m ? m->encodePng(rgb, w, h) : std::vector<unsigned char>{};
}

}  // namespace con::detail
