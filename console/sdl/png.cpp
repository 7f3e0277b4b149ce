// The PNG module (osk-png.so): screen files compressed by libpng.
#include <png.h>

#include <cstdio>
#include <vector>

#include "console/sdl_module.h"

namespace con::png {
namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
  auto* out = static_cast<std::vector<unsigned char>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + n);
}

void noFlush(png_structp) {}

// libpng reports a failure by calling this, which must not return.
[[noreturn]] void failed(png_structp png, png_const_charp why) {
  std::fprintf(stderr, "console: PNG: %s\n", why);
  png_longjmp(png, 1);
}

void warned(png_structp, png_const_charp) {}

// An 8-bit RGB PNG, compressed by libpng; empty when it cannot be made.
std::vector<unsigned char> encodePng(const uint32_t* rgb, int w, int h) {
  std::vector<unsigned char> out;
  if (w <= 0 || h <= 0) return out;
  std::vector<unsigned char> rows(size_t(w) * 3 * size_t(h));
  for (size_t i = 0; i < size_t(w) * size_t(h); ++i) {
    rows[i * 3] = uint8_t(rgb[i] >> 16);
    rows[i * 3 + 1] = uint8_t(rgb[i] >> 8);
    rows[i * 3 + 2] = uint8_t(rgb[i]);
  }
  std::vector<png_bytep> rowPtrs(static_cast<size_t>(h));
  for (int y = 0; y < h; ++y) rowPtrs[size_t(y)] = rows.data() + size_t(y) * size_t(w) * 3;
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, failed, warned);
  if (!png) return out;
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return out;
  }
  // Nothing with a destructor is made between here and the end: a failure jumps back.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    out.clear();
    return out;
  }
  png_set_write_fn(png, &out, appendBytes, noFlush);
  png_set_IHDR(png, info, png_uint_32(w), png_uint_32(h), 8, PNG_COLOR_TYPE_RGB,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  // Screens are mostly flat areas of a few colours: unfiltered rows and a quick
  // setting of the compressor pack them about as well as the slow default, at a
  // small part of its cost.
  png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
  png_set_compression_level(png, 3);
  png_set_rows(png, info, rowPtrs.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}

}  // namespace
}  // namespace con::png

extern "C" __attribute__((visibility("default"))) const con::detail::PngModule* osk_png_module() {
  static const con::detail::PngModule module = [] {
    con::detail::PngModule m;
    m.encodePng = con::png::encodePng;
    return m;
  }();
  return &module;
}
