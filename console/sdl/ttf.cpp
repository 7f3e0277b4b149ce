// The TrueType font module (osk-ttf.so): one line of text rendered by SDL2_ttf.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

#include "console/sdl_module.h"

#ifndef OSK_FONT_TTF
#define OSK_FONT_TTF "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
#endif

namespace con::ttf {
namespace {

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

}  // namespace
}  // namespace con::ttf

extern "C" __attribute__((visibility("default"))) const con::detail::TtfModule* osk_ttf_module() {
  static const con::detail::TtfModule module = [] {
    con::detail::TtfModule m;
    m.renderScalable = con::ttf::renderScalable;
    return m;
  }();
  return &module;
}
