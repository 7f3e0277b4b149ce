// Shift-JIS (CP932) helpers of the console: telling lead bytes from single ones and
// converting to and from Unicode. The programs keep CP932 bytes everywhere; the
// console converts only to find glyphs, to write UTF-8 dumps and logs, and to take
// typed text from the input method.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace con::sjis {

// The first byte of a double-byte character.
inline bool isLead(uint8_t b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
// A byte that may follow a lead byte.
inline bool isTrail(uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

// The Unicode code point of one CP932 character (one byte, or lead << 8 | trail);
// -1 when CP932 has none. Converted once per character, then cached.
int32_t toUnicode(uint16_t code);

// CP932 text to UTF-8 for dumps and logs: a NUL as a blank, a byte that stands for
// no character as '?'.
std::string toUtf8(std::string_view cp932);

// The UTF-8 form of one code point.
void appendUtf8(std::string& out, uint32_t cp);

// UTF-8 text to CP932 bytes; characters CP932 cannot hold are left out and counted
// in *dropped when given.
std::string fromUtf8(std::string_view utf8, int* dropped = nullptr);

// Decodes the code point at s[i] (advancing i); U+FFFD for a malformed sequence.
uint32_t nextUtf8(std::string_view s, size_t& i);

// A typed line with the characters of a number that the input method types in full
// width (０-９ 0x824F-0x8258, ＋ 0x817B, － 0x817C, ． 0x8144), the separators
// ， 0x8143 and ： 0x8146 and the full-width blank 0x8140 in the half-width form they
// show; every other character as it is. What reads a typed line as a number reads
// this form of it, so that either width of a character means the same there.
std::string halfWidthNumber(std::string_view cp932);

}  // namespace con::sjis
