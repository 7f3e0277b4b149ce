// A floor file read by the layout's own line numbers and masking constants,
// independently of the file layer: the planes and settings as whole numbers.
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "flows/floor_layout.h"

namespace map2 {

using Planes = std::array<std::array<std::array<int64_t, 4>, 20>, 20>;
struct Floor {
  Planes F{};
  std::array<int64_t, 4> FS{};
};

// A floor file decoded by the layout's own reading (flows/floor_layout.h), its values
// as whole numbers.
inline Floor decode(const std::vector<unsigned char>& bytes) {
  const floor_layout::FloorFile file = floor_layout::decodeFloorFile(bytes);
  Floor f;
  for (int x = 0; x < 20; ++x)
    for (int y = 0; y < 20; ++y)
      for (int p = 0; p < 4; ++p) f.F[size_t(x)][size_t(y)][size_t(p)] = std::llround(file.F[x][y][p]);
  for (int i = 0; i < 4; ++i) f.FS[size_t(i)] = std::llround(file.FS[i]);
  return f;
}

}  // namespace map2
