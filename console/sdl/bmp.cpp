// The SDL module's work without a window: BMP pictures read by SDL; and the
// module's entry point.
#include <SDL.h>

#include <cstdint>
#include <cstring>

#include "console/sdl/host.h"

namespace con::sdl {
namespace {

// Loading starts at osk_sdl_module, which stores the console's calls for host() to give out and
// returns the table through which the console reaches openWindow and decodeBmp.
const detail::SdlHost* gHost = nullptr;

bool decodeBmp(const unsigned char* bytes, size_t n, std::vector<uint32_t>& pixels, int& w,
               int& h) {
  // SDL takes the length as an int; a refused length leaves null, which falls through to the
  // single failure test, with the outputs untouched.
  SDL_RWops* rw = n == 0 || n > size_t(INT32_MAX) ? nullptr : SDL_RWFromConstMem(bytes, int(n));
  // The 1 makes SDL close rw, even when loading fails.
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
  // Row by row, since pitch may exceed w * 4 bytes.
  for (int y = 0; y < rgb->h; ++y)
    std::memcpy(&pixels[size_t(y) * rgb->w],
                static_cast<const char*>(rgb->pixels) + size_t(y) * size_t(rgb->pitch),
                sizeof(uint32_t) * size_t(rgb->w));
  if (SDL_MUSTLOCK(rgb)) SDL_UnlockSurface(rgb);
  SDL_FreeSurface(rgb);
  return true;
}

}  // namespace

// Valid only once osk_sdl_module has run.
const detail::SdlHost& host() { return *gHost; }

}  // namespace con::sdl

extern "C" __attribute__((visibility("default"))) const con::detail::SdlModule* osk_sdl_module(
    const con::detail::SdlHost* host) {
  using namespace con::sdl;
  static const con::detail::SdlModule module = [] {
    con::detail::SdlModule m;
    m.openWindow = openWindow;
    m.decodeBmp = decodeBmp;
    return m;
  }();
  // Only the pointer is kept, so the caller's table must outlive its use here.
  gHost = host;
  return &module;
}
