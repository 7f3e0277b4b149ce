// The module's work without a window: BMP pictures read by SDL, text in the TrueType
// font by SDL2_ttf, PNG screen files by libpng; and the module's entry point.
#include <SDL.h>
#include <SDL_ttf.h>
#include <png.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

#include "console/sdl/host.h"

#ifndef OSK_FONT_TTF
#define OSK_FONT_TTF "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
#endif

namespace con::sdl {
namespace {

const detail::SdlHost* gHost = nullptr;

bool decodeBmp(const unsigned char* bytes, size_t n, std::vector<uint32_t>& pixels, int& w,
               int& h) {
  SDL_RWops* rw = n == 0 || n > size_t(INT32_MAX) ? nullptr : SDL_RWFromConstMem(bytes, int(n));
  SDL_Surface* bmp = rw ? SDL_LoadBMP_RW(rw, 1) : nullptr;
  SDL_Surface* rgb = bmp ? SDL_ConvertSurfaceFormat(bmp, SDL_PIXELFORMAT_RGB888, 0) : nullptr;
  if (bmp) SDL_FreeSurface(bmp);
  if (!rgb || rgb->w <= 0 || rgb->h <= 0) {
    if (rgb) SDL_FreeSurface(rgb);
    return false;
  }
  if (SDL_MUSTLOCK(rgb)) SDL_LockSurface(rgb);
  w = rgb->w;
  h = rgb->h;
  pixels.resize(size_t(rgb->w) * size_t(rgb->h));
  for (int y = 0; y < rgb->h; ++y)
    std::memcpy(&pixels[size_t(y) * rgb->w],
                static_cast<const char*>(rgb->pixels) + size_t(y) * size_t(rgb->pitch),
                sizeof(uint32_t) * size_t(rgb->w));
  if (SDL_MUSTLOCK(rgb)) SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return true;
}

// The TrueType font, opened once per size.
struct Scalable {
  bool tried = false;
  bool ok = false;
  std::string path;
  std::map<int, TTF_Font*> sizes;

  ~Scalable() {
    for (auto& [size, f] : sizes)
      if (f) TTF_CloseFont(f);
    if (ok) TTF_Quit();
  }

  TTF_Font* at(int pixelHeight) {
    if (!tried) {
      tried = true;
      const char* env = std::getenv("OSK_FONT_TTF");
      path = env && *env ? env : OSK_FONT_TTF;
      ok = (TTF_WasInit() || TTF_Init() == 0);
      if (ok) {
        FILE* f = std::fopen(path.c_str(), "rb");
        ok = f != nullptr;
        if (f) std::fclose(f);
      }
      if (!ok)
        std::fprintf(stderr, "console: cannot use the font %s; using the bitmap font\n",
                     path.c_str());
    }
    if (!ok) return nullptr;
    auto it = sizes.find(pixelHeight);
    if (it != sizes.end()) return it->second;
    TTF_Font* f = TTF_OpenFont(path.c_str(), pixelHeight);
    sizes[pixelHeight] = f;
    return f;
  }
};

Scalable& scalable() {
  static Scalable s;
  return s;
}

bool renderScalable(std::string_view utf8, int pixelHeight, font::Mask& out) {
  TTF_Font* font = scalable().at(pixelHeight);
  if (!font) return false;
  std::string text(utf8);
  // Solid rendering: every pixel is ink or not, so the text takes exactly the
  // drawing colour, as the rest of the drawings do.
  SDL_Surface* s = TTF_RenderUTF8_Solid(font, text.c_str(), SDL_Color{255, 255, 255, 255});
  if (!s) return false;
  if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
  out.width = s->w;
  out.height = s->h;
  out.bits.assign(size_t(s->w) * size_t(s->h), 0);
  const uint8_t* px = static_cast<const uint8_t*>(s->pixels);
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) out.bits[size_t(y) * s->w + x] = px[y * s->pitch + x] ? 1 : 0;
  if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  return true;
}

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

const detail::SdlHost& host() { return *gHost; }

}  // namespace con::sdl

extern "C" __attribute__((visibility("default"))) const con::detail::SdlModule* osk_sdl_module(
    const con::detail::SdlHost* host) {
  using namespace con::sdl;
  static const con::detail::SdlModule module = [] {
    con::detail::SdlModule m;
    m.openWindow = openWindow;
    m.decodeBmp = decodeBmp;
    m.renderScalable = renderScalable;
    m.encodePng = encodePng;
    return m;
  }();
  gHost = host;
  return &module;
}
