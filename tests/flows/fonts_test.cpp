// Fonts named by the environment that cannot be used: the bitmap font's file
// (OSK_FONT_HEX) unreadable, no font, or without a glyph for the digits or the kana;
// the TrueType font's (OSK_FONT_TTF) missing or no font. Each program names the file
// on standard error and draws its text in the font it was built with, pixel for pixel;
// a font that can be used is taken without a word.
#include <sys/stat.h>

#include <fstream>

#include "player_flow.h"
#include "png_pixels.h"

#ifndef OSK_FONT_HEX_FILE
#error "OSK_FONT_HEX_FILE names the bitmap font the programs were built with"
#endif

using namespace player_flow;

namespace {

// The environment variable set for the runs of one scope.
struct EnvScope {
  const char* name;
  EnvScope(const char* name, const std::string& value) : name(name) { ::setenv(name, value.c_str(), 1); }
  ~EnvScope() { ::unsetenv(name); }
};

class Fonts : public PlayerFlow {
 protected:
  // The program's first screen (its first key wait) as a PNG, with stderr.
  struct Shown {
    flow::Pixels pixels;
    std::string err;
    int status = -1;
  };
  Shown firstScreen(const char* program, const std::string& keys = "") {
    const fs::path png = root / ("shot" + std::to_string(++shots) + ".png");
    const Played r = flow::run<Screen>(program, work, root, keys, 1, 0, {"--png", png.string()});
    return {flow::readPng(png), r.stderrText, r.status};
  }
  // A font file of these lines, in the root folder.
  std::string fontFile(const std::string& name, const std::vector<std::string>& lines) {
    const fs::path p = root / name;
    std::ofstream out(p, std::ios::binary);
    for (const std::string& l : lines) out << l << "\n";
    return p.string();
  }
  // The lines of the built-in font's file for the code points in [from, to].
  static std::vector<std::string> builtInLines(uint32_t from, uint32_t to) {
    std::vector<std::string> out;
    for (const std::string& line : flow::readLines(OSK_FONT_HEX_FILE)) {
      const size_t colon = line.find(':');
      if (colon == std::string::npos) continue;
      const uint32_t cp = uint32_t(std::stoul(line.substr(0, colon), nullptr, 16));
      if (cp >= from && cp <= to) out.push_back(line);
    }
    return out;
  }
  int shots = 0;
};

size_t inked(const flow::Pixels& p) {
  size_t n = 0;
  for (uint32_t px : p.rgb) n += px != 0;
  return n;
}

}  // namespace

TEST_F(Fonts, ABitmapFontThatCannotBeUsedIsNamedAndTheBuiltInOneDrawsTheText) {
  const std::string fifo = (root / "fifo.hex").string();
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  fs::create_directories(root / "folder.hex");
  std::vector<std::string> noKana = builtInLines(0x20, 0x7E);
  std::vector<std::string> noDigit = builtInLines(0x3041, 0x30FA);
  struct Case {
    const char* what;
    std::string path;
    const char* why;
  };
  const std::vector<Case> cases = {
      {"no font at all", fontFile("passwd", {"root:x:0:0:root:/root:/bin/bash", "daemon:x:1:1::/:/sbin/nologin"}),
       "no glyph for a digit"},
      {"missing", (root / "missing.hex").string(), "No such file"},
      {"a folder", (root / "folder.hex").string(), "not a regular file"},
      {"a FIFO (no writer: the program must not wait for one)", fifo, "not a regular file"},
      {"Latin letters and digits but no kana", fontFile("latin.hex", noKana), "no glyph for a kana"},
      {"kana but no digit", fontFile("kana.hex", noDigit), "no glyph for a digit"},
  };
  for (const char* program : {ZINTAK_BIN, QUORLE_BIN}) {
    SCOPED_TRACE(program);
    const Shown plain = firstScreen(program);
    ASSERT_EQ(plain.status, 3);
    ASSERT_EQ(plain.pixels.rgb.size(), 640u * 432u);
    EXPECT_GT(inked(plain.pixels), 500u) << "the first screen shows text";
    EXPECT_EQ(plain.err, "");
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      EnvScope env("OSK_FONT_HEX", c.path);
      const Shown s = firstScreen(program);
      EXPECT_EQ(s.status, 3);
      EXPECT_NE(s.err.find("cannot use the font " + c.path + " ("), std::string::npos) << s.err;
      EXPECT_NE(s.err.find(c.why), std::string::npos) << s.err;
      EXPECT_NE(s.err.find("using the built-in font"), std::string::npos) << s.err;
      EXPECT_TRUE(s.pixels.rgb == plain.pixels.rgb) << "not the built-in font's pixels";
    }
    // The font file itself, and a part of it that has digits and kana but no kanji:
    // taken without a word (the part draws less of the screen, but draws it).
    {
      EnvScope env("OSK_FONT_HEX", OSK_FONT_HEX_FILE);
      const Shown s = firstScreen(program);
      EXPECT_EQ(s.err, "");
      EXPECT_TRUE(s.pixels.rgb == plain.pixels.rgb);
    }
    std::vector<std::string> part = noKana;
    part.insert(part.end(), noDigit.begin(), noDigit.end());
    EnvScope env("OSK_FONT_HEX", fontFile("part.hex", part));
    const Shown s = firstScreen(program);
    EXPECT_EQ(s.err, "");
    EXPECT_FALSE(s.pixels.rgb == plain.pixels.rgb);
    EXPECT_GT(inked(s.pixels), 100u);
  }
}
