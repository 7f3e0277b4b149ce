// The glyphs packed into the program at build time, against the font file read line
// by line here: the same bits and widths for the characters CP932 names, none for
// the ones it cannot name.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "console/font.h"

namespace {

// code point -> the hex digits of its glyph, for the code points asked for.
std::map<uint32_t, std::string> hexLines(const std::map<uint32_t, bool>& wanted) {
  std::map<uint32_t, std::string> out;
  std::ifstream in(OSK_FONT_HEX_FILE);
  for (std::string line; std::getline(in, line);) {
    size_t colon = line.find(':');
    if (colon == std::string::npos) continue;
    uint32_t cp = uint32_t(std::stoul(line.substr(0, colon), nullptr, 16));
    if (wanted.count(cp)) out[cp] = line.substr(colon + 1);
  }
  return out;
}

}  // namespace

TEST(PackedFont, GlyphsAreThoseOfTheFontFileForCp932Characters) {
  // true: CP932 names it.
  const std::map<uint32_t, bool> cases = {
      {'A', true},     {'~', true},     {0x6F22, true},  {0x3042, true},  {0xFF71, true},
      {0x00D7, true},  {0x2192, true},  {0x3000, true},  {0xFF01, true},  {0x9ED1, true},
      {0x00E9, false}, {0x0E01, false}, {0xAC00, false}, {0x4E02, false},
  };
  std::map<uint32_t, std::string> file = hexLines(cases);
  ASSERT_FALSE(file.empty()) << "cannot read " << OSK_FONT_HEX_FILE;
  for (auto [cp, named] : cases) {
    con::font::Glyph g = con::font::glyph(cp);
    if (!named) {
      EXPECT_EQ(g.rows, nullptr) << std::hex << cp;
      continue;
    }
    ASSERT_TRUE(file.count(cp)) << std::hex << cp;
    const std::string& hex = file[cp];
    ASSERT_NE(g.rows, nullptr) << std::hex << cp;
    EXPECT_EQ(g.width, hex.size() == 64 ? 16 : 8) << std::hex << cp;
    std::string back;
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < g.width * 2; ++i) {
      back += kDigits[g.rows[i] >> 4];
      back += kDigits[g.rows[i] & 15];
    }
    EXPECT_EQ(back, hex) << std::hex << cp;
  }
  EXPECT_EQ(con::font::glyph(0x110000).rows, nullptr);
}
