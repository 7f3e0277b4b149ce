/*
 * Converts text between CP932 bytes and Unicode one character at a time, through two iconv
 * converters opened on first use. toUtf8 splits the bytes into characters, gets code points from
 * toUnicode and has appendUtf8 write them; toUnicode answers from gCache and turns to lookUp for a
 * code not stored yet. fromUtf8 goes the other way: nextUtf8 finds where a character ends and
 * iconv converts that stretch. halfWidthNumber works on the CP932 bytes alone.
 */
#include "console/sjis.h"

#include <iconv.h>

#include <array>
#include <cstring>
#include <memory>
#include <mutex>

namespace con::sjis {
namespace {

// The code point + 2 (1: no character), 0 = not looked up yet: all zeros at first, so
// that only the parts of the table a run looks up are ever written.
std::array<int32_t, 65536> gCache{};

struct Iconv {
  iconv_t cd;
  Iconv(const char* to, const char* from) : cd(iconv_open(to, from)) {}
  ~Iconv() {
    if (cd != (iconv_t)-1) iconv_close(cd);
  }
  bool ok() const { return cd != (iconv_t)-1; }
  // Converts `in` completely; false when any part of it cannot be converted.
  bool convert(const char* in, size_t inLen, char* out, size_t outCap, size_t* outLen) {
    // Puts the descriptor back in its initial state, so that a conversion that failed halfway
    // leaves nothing behind for this one.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* ip = const_cast<char*>(in);
    char* op = out;
    size_t il = inLen, ol = outCap;
    size_t r = iconv(cd, &ip, &il, &op, &ol);
    if (r == (size_t)-1 || il != 0) return false;
    // A call without input makes iconv write out what it still holds back; *outLen counts those
    // bytes too.
    if (iconv(cd, nullptr, nullptr, &op, &ol) == (size_t)-1) return false;
    *outLen = outCap - ol;
    return true;
  }
};

// Held while a converter is in use, as a descriptor carries state between calls. It is not
// recursive: code holding it must not call toUnicode, which may lock it again.
std::mutex gMutex;

int32_t lookUp(uint16_t code) {
  static Iconv conv("UTF-32LE", "CP932");
  if (!conv.ok()) return code < 0x80 ? code : -1;
  char in[2];
  size_t n = 0;
  if (code > 0xFF) in[n++] = char(code >> 8);
  in[n++] = char(code & 0xFF);
  unsigned char out[16];
  size_t outLen = 0;
  // Four bytes are exactly one UTF-32 code point; a code that yields more or none counts as no
  // character.
  if (!conv.convert(in, n, reinterpret_cast<char*>(out), sizeof out, &outLen) || outLen != 4)
    return -1;
  return int32_t(out[0] | out[1] << 8 | out[2] << 16 | uint32_t(out[3]) << 24);
}

// Made at the first character beyond ASCII: a key script of ASCII alone loads no
// conversion module.
Iconv& fromUtf8Converter() {
  static Iconv conv("CP932", "UTF-8");
  return conv;
}

}  // namespace

int32_t toUnicode(uint16_t code) {
  // CP932's single bytes below 0x80 are ASCII: asking the converter for them would load
  // the system's conversion modules in every run that only prints ASCII.
  if (code < 0x80) return code;
  int32_t& slot = gCache[code];
  if (slot == 0) {
    std::lock_guard<std::mutex> lock(gMutex);
    // A code without a character gives -1 and is stored as 1, so a failed lookup is not repeated
    // either.
    if (slot == 0) slot = lookUp(code) + 2;
  }
  return slot - 2;
}

void appendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out += char(cp);
  } else if (cp < 0x800) {
    out += char(0xC0 | cp >> 6);
    out += char(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += char(0xE0 | cp >> 12);
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  } else {
    out += char(0xF0 | cp >> 18);
    out += char(0x80 | (cp >> 12 & 0x3F));
    out += char(0x80 | (cp >> 6 & 0x3F));
    out += char(0x80 | (cp & 0x3F));
  }
}

std::string toUtf8(std::string_view s) {
  std::string out;
  out.reserve(s.size() * 2);
  for (size_t i = 0; i < s.size(); ++i) {
    uint8_t b = uint8_t(s[i]);
    if (b == 0) {
      out += ' ';
      continue;
    }
    int32_t cp;
    // A lead byte at the very end, or before a byte that cannot follow it, is looked up alone, and
    // the next byte is read afresh.
    if (isLead(b) && i + 1 < s.size() && isTrail(uint8_t(s[i + 1]))) {
      cp = toUnicode(uint16_t(b << 8 | uint8_t(s[i + 1])));
      ++i;
    } else {
      cp = toUnicode(b);
    }
    appendUtf8(out, cp < 0 ? '?' : uint32_t(cp));
  }
  return out;
}

// The caller makes sure that i < s.size(). For E3 81 82, extra is 2 and the mask 0x0F leaves 3;
// the next bytes make it 0xC1, then 0x3042.
uint32_t nextUtf8(std::string_view s, size_t& i) {
  uint8_t b = uint8_t(s[i++]);
  if (b < 0x80) return b;
  int extra = b >= 0xF0 ? 3 : b >= 0xE0 ? 2 : b >= 0xC0 ? 1 : -1;
  if (extra < 0 || b >= 0xF8) return 0xFFFD;
  uint32_t cp = b & (0x3F >> extra);
  for (int k = 0; k < extra; ++k) {
    // The byte that breaks a sequence is not consumed, so it starts the next character: E3 81 41
    // gives U+FFFD, then 'A'.
    if (i >= s.size() || (uint8_t(s[i]) & 0xC0) != 0x80) return 0xFFFD;
    cp = cp << 6 | (uint8_t(s[i++]) & 0x3F);
  }
  return cp;
}

std::string fromUtf8(std::string_view utf8, int* dropped) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::string out;
  int lost = 0;
  size_t i = 0;
  while (i < utf8.size()) {
    size_t start = i;
    uint32_t cp = nextUtf8(utf8, i);
    if (cp < 0x80) {
      out += char(cp);
      continue;
    }
    char buf[8];
    size_t n = 0;
    Iconv& conv = fromUtf8Converter();
    if (cp != 0xFFFD && conv.ok() &&
        conv.convert(utf8.data() + start, i - start, buf, sizeof buf, &n) && n > 0) {
      out.append(buf, n);
    } else {
      ++lost;
    }
  }
  if (dropped) *dropped = lost;
  return out;
}

std::string halfWidthNumber(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const uint8_t b = uint8_t(s[i]);
    if (!isLead(b) || i + 1 >= s.size()) {
      out += char(b);
      ++i;
      continue;
    }
    const uint16_t code = uint16_t(b << 8 | uint8_t(s[i + 1]));
    char half = 0;
    // The ten digits lie in a row: 0x8254 is 5 past 0x824F and becomes '5'.
    if (code >= 0x824F && code <= 0x8258) half = char('0' + (code - 0x824F));
    else if (code == 0x817B) half = '+';
    else if (code == 0x817C) half = '-';
    else if (code == 0x8144) half = '.';
    else if (code == 0x8143) half = ',';
    else if (code == 0x8146) half = ':';
    else if (code == 0x8140) half = ' ';
    if (half) out += half;
    else out.append(s.substr(i, 2));
    // Both bytes are stepped over, so that a trail byte in the ASCII range is not taken for a
    // character.
    i += 2;
  }
  return out;
}

}  // namespace con::sjis
