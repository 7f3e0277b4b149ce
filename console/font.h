// The console's fonts: GNU Unifont (Japanese variant) for the text cells and a
// Japanese TrueType font for text in a scalable size.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace con::font {

// A glyph of the bitmap font: 16 rows, `width` 8 or 16 pixels; bit 7 of the first
// byte of a row is its leftmost pixel (a 16-pixel row takes two bytes).
struct Glyph {
  const uint8_t* rows = nullptr;  // nullptr: no glyph for the character
  int width = 0;
  bool pixel(int x, int y) const {
    int stride = width / 8;
    return (rows[y * stride + x / 8] >> (7 - x % 8)) & 1;
  }
};

// The glyph of a Unicode code point that CP932 can name (others have none). The
// glyphs are packed into the program from the font file at build time; when the
// environment's OSK_FONT_HEX names a font file, they are read from it on first use.
Glyph glyph(uint32_t codePoint);

// One line of text rendered in the TrueType font, `pixelHeight` tall, as a mask of
// `width` x `height` bytes (1 = ink). Returns false when the font is missing or
// cannot render the text.
struct Mask {
  int width = 0;
  int height = 0;
  std::string bits;  // width * height bytes, 0 or 1
};
bool renderScalable(std::string_view utf8, int pixelHeight, Mask& out);

}  // namespace con::font
