#include "console/font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "console/font_file.h"
#include "console/sdl_module.h"

namespace con::font {
// The glyphs packed at build time from the font file (the ones CP932 can name).
namespace packed {
extern const uint8_t kNamed[8192];
extern const uint32_t kCount;
extern const uint16_t kCodes[];
extern const uint8_t kWidths[];
extern const uint32_t kOffsets[];
extern const uint8_t kBits[];
}  // namespace packed

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool cp932Names(uint32_t cp) { return cp <= 0xFFFF && (packed::kNamed[cp >> 3] >> (cp & 7)) & 1; }

// The glyphs by code point. Only the characters CP932 can name are ever drawn
// (every text of the programs is CP932), so only those are kept: the packed ones,
// or, when the environment names another font file, the same ones read from it. A
// named file that cannot be read, or that holds no glyph for a digit or for a kana
// (not a font of the programs' texts: every screen shows both), is named on standard
// error and the packed glyphs are used, so that the screens still show their text.
struct BitmapFont {
  // Code point -> 1 + the glyph's number, 0 for none. Zeroed by the system and
  // touched only where CP932 has characters.
  std::unique_ptr<uint16_t[], void (*)(void*)> index{
      static_cast<uint16_t*>(std::calloc(65536, sizeof(uint16_t))), std::free};
  const uint8_t* pool = packed::kBits;
  const uint8_t* widths = packed::kWidths;
  const uint32_t* offsets = packed::kOffsets;
  // The glyphs of a font file named at run time.
  std::vector<uint8_t> own, ownWidths;
  std::vector<uint32_t> ownOffsets;

  BitmapFont() {
    if (!index) return;
    const char* env = std::getenv("OSK_FONT_HEX");
    if (env && *env) {
      std::string why = readHex(env);
      if (why.empty()) {
        pool = own.data();
        widths = ownWidths.data();
        offsets = ownOffsets.data();
        return;
      }
      std::fprintf(stderr, "console: cannot use the font %s (%s); using the built-in font\n", env, why.c_str());
      std::fill(index.get(), index.get() + 65536, uint16_t(0));
      own.clear();
      ownWidths.clear();
      ownOffsets.clear();
    }
    for (uint32_t i = 0; i < packed::kCount; ++i) index[packed::kCodes[i]] = uint16_t(i + 1);
  }

  Glyph at(uint32_t cp) const {
    if (cp > 0xFFFF || !index || !index[cp]) return {};
    uint32_t i = index[cp] - 1u;
    return Glyph{pool + offsets[i], widths[i]};
  }

  // Reads the glyphs of a hex font file; the reason it cannot be used, or "".
  std::string readHex(const char* path) {
    std::vector<unsigned char> bytes;
    std::string why;
    if (!readFontFile(path, bytes, why)) return why;
    const char* data = reinterpret_cast<const char*>(bytes.data());
    size_t i = 0;
    while (i < bytes.size()) {
      const void* nl = std::memchr(data + i, '\n', bytes.size() - i);
      size_t end = nl ? size_t(static_cast<const char*>(nl) - data) : bytes.size();
      parseLine(data + i, end - i);
      i = end + 1;
    }
    auto any = [&](uint32_t from, uint32_t to) {
      for (uint32_t cp = from; cp <= to; ++cp)
        if (index[cp]) return true;
      return false;
    };
    if (!any('0', '9')) return "no glyph for a digit";
    if (!any(0x3041, 0x30FA)) return "no glyph for a kana";
    return "";
  }

  void parseLine(const char* s, size_t len) {
    size_t colon = 0;
    uint32_t cp = 0;
    while (colon < len && s[colon] != ':') {
      int v = hexValue(s[colon]);
      if (v < 0) return;
      cp = cp << 4 | uint32_t(v);
      if (cp > 0xFFFF) return;  // only the Basic Multilingual Plane is ever needed
      ++colon;
    }
    if (colon == 0 || colon >= len || !cp932Names(cp)) return;
    const char* hex = s + colon + 1;
    size_t hexLen = len - colon - 1;
    while (hexLen > 0 && (hex[hexLen - 1] == '\r' || hex[hexLen - 1] == ' ')) --hexLen;
    int w = hexLen == 32 ? 8 : hexLen == 64 ? 16 : 0;
    if (w == 0) return;
    uint32_t off = uint32_t(own.size());
    for (size_t k = 0; k < hexLen; k += 2) {
      int hi = hexValue(hex[k]), lo = hexValue(hex[k + 1]);
      if (hi < 0 || lo < 0) {
        own.resize(off);
        return;
      }
      own.push_back(uint8_t(hi << 4 | lo));
    }
    if (index[cp]) {  // a later line for the same character replaces the earlier
      ownOffsets[index[cp] - 1u] = off;
      ownWidths[index[cp] - 1u] = uint8_t(w);
      return;
    }
    ownOffsets.push_back(off);
    ownWidths.push_back(uint8_t(w));
    index[cp] = uint16_t(ownOffsets.size());
  }
};

BitmapFont& bitmap() {
  static BitmapFont font;
  return font;
}

}  // namespace

Glyph glyph(uint32_t cp) { return bitmap().at(cp); }

bool renderScalable(std::string_view utf8, int pixelHeight, Mask& out) {
  if (utf8.empty() || pixelHeight < 1 || pixelHeight > 1000) return false;
  // SDL2_ttf draws it, in its module.
  const detail::TtfModule* m = detail::ttfModule();
  return m && m->renderScalable(utf8, pixelHeight, out);
}

}  // namespace con::font
