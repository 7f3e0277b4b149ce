// A floor file read by the layout's own line numbers and masking constants, written
// out here independently of the file layer.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace map2 {

using Planes = std::array<std::array<std::array<int64_t, 4>, 20>, 20>;
struct Floor {
  Planes F{};
  std::array<int64_t, 4> FS{};
};

// A floor file decoded from its lines: the key on line 401, the planes and the settings
// at their lines, each less its masking offset.
inline Floor decode(const std::vector<unsigned char>& bytes) {
  std::string text(bytes.begin(), bytes.end());
  std::vector<std::string> lines;
  for (size_t p = 0; p < text.size();) {
    size_t e = text.find("\r\n", p);
    if (e == std::string::npos) break;
    lines.push_back(text.substr(p, e - p));
    p = e + 2;
  }
  auto num = [&](int n) { return std::llround(std::strtod(lines.at(size_t(n - 1)).c_str(), nullptr)); };
  const int64_t K = num(401);
  auto two = [&](int base, int addend, int mix, int64_t i, int64_t j) {
    return K % (base + i) + addend + (i * j) % mix;
  };
  Floor f;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y) {
      f.F[x][y][1] = num(1 + 20 * (19 - x) + y) - two(199, 2100, 19, x, y);
      f.F[x][y][2] = num(404 + 20 * (19 - x) + (19 - y)) - two(211, 2200, 17, x, y);
      f.F[x][y][3] = num(944 + 20 * x + (19 - y)) - two(223, 2300, 13, x, y);
      f.F[x][y][0] = num(1348 + 20 * x + y) - two(197, 2000, 23, x, y);
    }
  for (int i = 0; i < 4; ++i) f.FS[size_t(i)] = num(1344 + i) - (K % (227 + i) + 2600 + 11 * i);
  return f;
}

}  // namespace map2
