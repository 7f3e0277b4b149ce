// Makes the monster pictures of a sample scenario from their text forms.
//
//   sample_pictures PICTURES LIST OUT
//
// LIST (samples/N/pictures.list) names the pictures the sample ships, one a line:
//
//   NUMBER SOURCE [shadow] [C=RRGGBB ...]
//
// NUMBER is the picture number the monster editor is given (1-200); the file written
// into the folder OUT is named as the player looks for it, the number in upper-case
// hexadecimal followed by "M.BMP". SOURCE names the text form PICTURES/SOURCE.txt.
// "shadow" draws every coloured pixel of it in one dark colour (the picture of a
// monster not yet identified); C=RRGGBB gives the palette letter C another colour, so
// one shape serves several monsters. A "#" begins a comment.
//
// A text form: lines "C RRGGBB" set the palette letter C; every other line that is not
// empty and not a comment is a row of the picture, one letter a pixel. All rows are as
// long as there are rows, and that size divides 120: each pixel becomes a square of
// 120 / size pixels of a 120 x 120 picture, written as an uncompressed 24-bit BMP.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int kSize = 120;
constexpr uint32_t kShadow = 0x30384C;

struct Picture {
  std::map<char, uint32_t> palette;
  std::vector<std::string> rows;
};

bool fail(const std::string& what) {
  std::cerr << "sample_pictures: " << what << "\n";
  return false;
}

bool parseColour(const std::string& hex, uint32_t& out) {
  if (hex.size() != 6 || hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos) return false;
  out = uint32_t(std::stoul(hex, nullptr, 16));
  return true;
}

bool readPicture(const std::string& path, Picture& p) {
  std::ifstream in(path);
  if (!in) return fail("cannot read " + path);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line[0] == '#') continue;
    uint32_t c = 0;
    if (line.size() == 8 && line[1] == ' ' && parseColour(line.substr(2), c)) {
      p.palette[line[0]] = c;
      continue;
    }
    p.rows.push_back(line);
  }
  const size_t n = p.rows.size();
  if (n == 0 || kSize % n != 0) return fail(path + ": the rows do not make a square that divides 120");
  for (const std::string& r : p.rows) {
    if (r.size() != n) return fail(path + ": a row of " + std::to_string(r.size()) + " pixels in a picture of " +
                                   std::to_string(n) + " rows");
    for (char ch : r)
      if (!p.palette.count(ch)) return fail(path + ": the letter '" + std::string(1, ch) + "' has no colour");
  }
  return true;
}

void put16(std::string& b, uint32_t v) {
  b.push_back(char(v & 255));
  b.push_back(char((v >> 8) & 255));
}
void put32(std::string& b, uint32_t v) {
  put16(b, v & 0xFFFF);
  put16(b, v >> 16);
}

bool writeBmp(const std::string& path, const Picture& p, bool shadow) {
  const int scale = kSize / int(p.rows.size());
  const uint32_t background = p.palette.at('.');
  const uint32_t rowBytes = kSize * 3;  // 360: already a multiple of four
  std::string b;
  b += "BM";
  put32(b, 54 + rowBytes * kSize);
  put32(b, 0);
  put32(b, 54);
  put32(b, 40);
  put32(b, kSize);
  put32(b, kSize);
  put16(b, 1);
  put16(b, 24);
  put32(b, 0);
  put32(b, rowBytes * kSize);
  put32(b, 2835);
  put32(b, 2835);
  put32(b, 0);
  put32(b, 0);
  for (int y = kSize - 1; y >= 0; --y)  // bottom row first
    for (int x = 0; x < kSize; ++x) {
      const char ch = p.rows[size_t(y / scale)][size_t(x / scale)];
      uint32_t c = p.palette.at(ch);
      if (shadow && ch != '.') c = kShadow;
      if (ch == '.') c = background;
      b.push_back(char(c & 255));
      b.push_back(char((c >> 8) & 255));
      b.push_back(char((c >> 16) & 255));
    }
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(b.data(), std::streamsize(b.size()));
  out.close();
  if (!out) return fail("cannot write " + path);
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: sample_pictures PICTURES LIST OUT\n";
    return 2;
  }
  const std::string pictures = argv[1], out = argv[3];
  std::ifstream list(argv[2]);
  if (!list) return fail(std::string("cannot read ") + argv[2]), 1;
  std::string line;
  std::map<int, bool> made;
  while (std::getline(list, line)) {
    if (const size_t hash = line.find('#'); hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    int number = 0;
    std::string source;
    if (!(words >> number)) continue;
    if (!(words >> source) || number < 1 || number > 200 || made.count(number))
      return fail("a line of the list that names no new picture 1-200 and its source: " + line), 1;
    made[number] = true;
    Picture p;
    if (!readPicture(pictures + "/" + source + ".txt", p)) return 1;
    if (!p.palette.count('.')) return fail(source + ": no colour for the background '.'"), 1;
    bool shadow = false;
    for (std::string w; words >> w;) {
      uint32_t c = 0;
      if (w == "shadow") shadow = true;
      else if (w.size() == 8 && w[1] == '=' && parseColour(w.substr(2), c)) p.palette[w[0]] = c;
      else return fail("a word of the list not understood: " + w), 1;
    }
    char name[16];
    std::snprintf(name, sizeof name, "%XM.BMP", unsigned(number));
    if (!writeBmp(out + "/" + name, p, shadow)) return 1;
  }
  return 0;
}
