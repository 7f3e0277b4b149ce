// A PNG screen file (--png) read back with libpng: 0xRRGGBB per pixel, row by row;
// empty when the file is missing or is no PNG.
#pragma once

#include <png.h>

#include <cstdint>
#include <vector>

#include "flow_harness.h"

namespace flow {

struct Pixels {
  unsigned width = 0, height = 0;
  std::vector<uint32_t> rgb;
  uint32_t at(unsigned x, unsigned y) const { return rgb[size_t(y) * width + x]; }
  bool empty() const { return rgb.empty(); }
};

inline Pixels readPng(const fs::path& p) {
  const std::vector<unsigned char> d = readBytes(p);
  Pixels out;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (d.empty() || !png_image_begin_read_from_memory(&image, d.data(), d.size())) return out;
  image.format = PNG_FORMAT_RGB;
  std::vector<unsigned char> bytes(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, bytes.data(), 0, nullptr)) return out;
  out.width = image.width;
  out.height = image.height;
  out.rgb.resize(size_t(out.width) * out.height);
  for (size_t i = 0; i < out.rgb.size(); ++i)
    out.rgb[i] = uint32_t(bytes[i * 3]) << 16 | uint32_t(bytes[i * 3 + 1]) << 8 | bytes[i * 3 + 2];
  return out;
}

}  // namespace flow
