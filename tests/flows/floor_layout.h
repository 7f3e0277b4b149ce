// A floor file read by its layout written out here (line numbers and masking constants
// as the format defines them), independently of the file layer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace floor_layout {

// A floor file as its lines give it: the four planes, the five messages as 28 byte
// codes each, the floor settings and the header's identity and floor numbers.
struct FloorFile {
  double F[20][20][4] = {};
  std::string messages[5];
  double FS[4] = {};
  double identity = 0, floor = 0;
  double sq(int x, int y, int p) const { return F[x][y][p]; }
};

inline FloorFile decodeFloorFile(const std::vector<unsigned char>& bytes) {
  std::vector<std::string> lines;
  std::string cur;
  for (unsigned char b : bytes) {
    if (b == '\n') {
      if (!cur.empty() && cur.back() == '\r') cur.pop_back();
      lines.push_back(cur);
      cur.clear();
    } else if (b != 0x1A) {
      cur.push_back(char(b));
    }
  }
  FloorFile f;
  if (lines.size() != 1747) return f;
  auto num = [&](int n) { return std::strtod(lines[size_t(n - 1)].c_str(), nullptr); };
  const int64_t K = int64_t(num(401));
  auto two = [&](int base, int addend, int mix, int64_t i, int64_t j) {
    return double(K % (base + i) + addend + (i * j) % mix);
  };
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      f.F[x][y][1] = num(1 + 20 * (19 - x) + y) - two(199, 2100, 19, x, y);
      f.F[x][y][2] = num(404 + 20 * (19 - x) + (19 - y)) - two(211, 2200, 17, x, y);
      f.F[x][y][3] = num(944 + 20 * x + (19 - y)) - two(223, 2300, 13, x, y);
      f.F[x][y][0] = num(1348 + 20 * x + y) - two(197, 2000, 23, x, y);
    }
  f.identity = num(402) - double(K % 977 + 2400);
  f.floor = num(403) - double(K % 971 + 2500);
  for (int m = 0; m < 5; ++m)
    for (int k = 1; k <= 28; ++k)
      f.messages[m].push_back(char(int(num(804 + 28 * m + (k - 1)) - double(K % (229 + m) + 2700 + ((m + 3) * k) % 11))));
  for (int i = 0; i < 4; ++i) f.FS[i] = num(1344 + i) - double(K % (227 + i) + 2600 + 11 * i);
  return f;
}

}  // namespace floor_layout
