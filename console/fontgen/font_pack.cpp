// Build tool: cuts the glyphs that CP932 can name out of a GNU Unifont .hex file and
// writes them as a C++ source of constant tables, so that the programs start without
// reading or parsing the 57 000 glyphs of the file (they can show only these).
//
//   font_pack FONT.hex OUT.cpp
#include <iconv.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The code point of one CP932 character, -1 when it names none (glibc's table, the
// one the console converts with at run time).
int32_t toUnicode(iconv_t cd, uint16_t code) {
  char in[2];
  size_t n = 0;
  // A code up to 0xFF goes in as one byte, a larger one as two, lead byte first: 0x82A0 becomes 82
  // A0.
  if (code > 0xFF) in[n++] = char(code >> 8);
  in[n++] = char(code & 0xFF);
  unsigned char out[16];
  char* ip = in;
  char* op = reinterpret_cast<char*>(out);
  size_t il = n, ol = sizeof out;
  // Puts the shared descriptor back in its initial state, so that a code that failed before cannot
  // affect this one.
  iconv(cd, nullptr, nullptr, nullptr, nullptr);
  if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1) || il != 0) return -1;
  // A call without input writes out whatever the converter still holds, so that the length check
  // below counts it too.
  if (iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1)) return -1;
  // Exactly one UTF-32 unit is accepted; a code that gives nothing or a sequence of code points
  // counts as naming none.
  if (sizeof out - ol != 4) return -1;
  // Low byte first: 42 30 00 00 gives 0x3042.
  return int32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24);
}

// The bytes between the two ranges, 0xA0 to 0xDF, stand alone; the half-width kana are among them.
bool isLead(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: font_pack FONT.hex OUT.cpp\n");
    return 2;
  }
  // The byte order is spelled out because plain UTF-32 may put a byte order mark first, and
  // toUnicode takes exactly four bytes.
  iconv_t cd = iconv_open("UTF-32LE", "CP932");
  if (cd == iconv_t(-1)) {
    std::fprintf(stderr, "font_pack: no CP932 converter\n");
    return 1;
  }
  std::vector<bool> named(65536, false);
  for (unsigned b = 0; b < 0x100; ++b) {
    if (isLead(b)) {
      // The range also takes in pairs that are no character, such as those with trail 0x7F;
      // toUnicode turns them down with -1.
      for (unsigned t = 0x40; t <= 0xFC; ++t) {
        int32_t cp = toUnicode(cd, uint16_t(b << 8 | t));
        if (cp >= 0 && cp <= 0xFFFF) named[size_t(cp)] = true;
      }
    } else {
      int32_t cp = toUnicode(cd, uint16_t(b));
      if (cp >= 0 && cp <= 0xFFFF) named[size_t(cp)] = true;
    }
  }
  iconv_close(cd);

  FILE* in = std::fopen(argv[1], "rb");
  if (!in) {
    std::perror(argv[1]);
    return 1;
  }
  // Code point -> the glyph's bytes (16 or 32); the last line for a code point wins.
  std::vector<std::vector<uint8_t>> glyphs(65536);
  std::string line;
  // At the end of the file the loop runs once more if text is left, so a last line without a
  // newline is still parsed.
  for (int c; (c = std::fgetc(in)) != EOF || !line.empty();) {
    if (c != '\n' && c != EOF) {
      line += char(c);
      continue;
    }
    size_t colon = line.find(':');
    uint32_t cp = 0;
    // At most four digits keep cp within 0xFFFF, the last index of `named` and `glyphs`.
    bool ok = colon != std::string::npos && colon > 0 && colon <= 4;
    for (size_t i = 0; ok && i < colon; ++i) {
      int v = hexValue(line[i]);
      ok = v >= 0;
      cp = cp << 4 | uint32_t(v < 0 ? 0 : v);
    }
    if (ok && named[cp]) {
      std::string hex = line.substr(colon + 1);
      while (!hex.empty() && (hex.back() == '\r' || hex.back() == ' ')) hex.pop_back();
      // Two digits a byte and 16 rows: 32 digits make a glyph 8 pixels wide, 64 one of 16. The
      // even length also keeps hex[k + 1] in range.
      if (hex.size() == 32 || hex.size() == 64) {
        std::vector<uint8_t> bytes;
        for (size_t k = 0; k < hex.size() && ok; k += 2) {
          int hi = hexValue(hex[k]), lo = hexValue(hex[k + 1]);
          ok = hi >= 0 && lo >= 0;
          bytes.push_back(uint8_t(hi << 4 | lo));
        }
        // A line with a bad digit is dropped whole, and an earlier glyph for the character stays.
        if (ok) glyphs[cp] = std::move(bytes);
      }
    }
    line.clear();
    if (c == EOF) break;
  }
  // fgetc returns EOF for a read error as well, so only this tells a cut-off font from a complete
  // one. It must be asked before fclose.
  bool readOk = !std::ferror(in);
  std::fclose(in);
  if (!readOk) {
    std::fprintf(stderr, "font_pack: cannot read %s\n", argv[1]);
    return 1;
  }

  std::string out;
  auto add = [&](const char* s) { out += s; };
  auto num = [&](unsigned v) {
    out += std::to_string(v);
    out += ',';
  };
  add("// Made by font_pack from the bitmap font at build time; not edited by hand.\n");
  add("#include <cstdint>\n\nnamespace con::font::packed {\n\n");
  add("// Bit cp of the code points CP932 names (bit 0 of byte 0 is U+0000).\n");
  // A const at namespace scope is private to its source file unless declared extern; without the
  // word the console's font code could not link to the tables.
  add("extern const uint8_t kNamed[8192] = {");
  for (size_t i = 0; i < 8192; ++i) {
    unsigned byte = 0;
    // U+0041 is bit 1 of byte 8, matching the reader's kNamed[cp >> 3] >> (cp & 7).
    for (int k = 0; k < 8; ++k) byte |= named[i * 8 + size_t(k)] ? 1u << k : 0u;
    if (i % 32 == 0) add("\n");
    num(byte);
  }
  add("\n};\n\n");
  size_t count = 0, bytes = 0;
  for (const auto& g : glyphs) {
    count += !g.empty();
    bytes += g.size();
  }
  add("extern const uint32_t kCount = ");
  out += std::to_string(count);
  add(";\n// The glyphs' code points, ascending, and their widths in pixels.\n");
  add("extern const uint16_t kCodes[] = {");
  size_t k = 0;
  // This loop and those for the widths and offsets visit the glyphs in the same order, so entry i
  // of each table belongs to the same glyph.
  for (uint32_t cp = 0; cp < 65536; ++cp)
    if (!glyphs[cp].empty()) {
      if (k++ % 16 == 0) add("\n");
      num(cp);
    }
  // C++ allows no empty array, so a lone 0 fills it; kCount is then 0.
  if (count == 0) num(0);
  add("\n};\nextern const uint8_t kWidths[] = {");
  k = 0;
  for (uint32_t cp = 0; cp < 65536; ++cp)
    if (!glyphs[cp].empty()) {
      if (k++ % 32 == 0) add("\n");
      num(glyphs[cp].size() == 32 ? 16 : 8);
    }
  if (count == 0) num(0);
  add("\n};\n// Where each glyph's rows start in kBits.\nextern const uint32_t kOffsets[] = {");
  k = 0;
  size_t at = 0;
  for (const auto& g : glyphs)
    if (!g.empty()) {
      if (k++ % 16 == 0) add("\n");
      // Offsets count bytes: glyphs of 16, 32 and 16 bytes start at 0, 16 and 48.
      num(unsigned(at));
      at += g.size();
    }
  if (count == 0) num(0);
  add("\n};\n// Their rows one after the other, as the .hex file gives them.\n");
  add("extern const uint8_t kBits[] = {");
  k = 0;
  for (const auto& g : glyphs)
    for (uint8_t b : g) {
      if (k++ % 32 == 0) add("\n");
      num(b);
    }
  if (bytes == 0) num(0);
  add("\n};\n\n}  // namespace con::font::packed\n");

  // The text goes to a neighbouring file that is renamed when complete, so a failed write leaves
  // an existing OUT.cpp as it was.
  std::string tmp = std::string(argv[2]) + ".tmp";
  FILE* f = std::fopen(tmp.c_str(), "wb");
  bool written = f && std::fwrite(out.data(), 1, out.size(), f) == out.size();
  // fclose writes out the buffered rest and can fail itself. It stands first in the condition so
  // that the file is closed even after a short write.
  if (f) written = std::fclose(f) == 0 && written;
  if (!written || std::rename(tmp.c_str(), argv[2]) != 0) {
    std::fprintf(stderr, "font_pack: cannot write %s\n", argv[2]);
    std::remove(tmp.c_str());
    return 1;
  }
  if (count == 0) std::fprintf(stderr, "font_pack: warning: no glyphs in %s\n", argv[1]);
  return 0;
}
