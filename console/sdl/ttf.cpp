// The TrueType font module (osk-ttf.so): one line of text rendered by SDL2_ttf.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "console/font_file.h"
#include "console/sdl_module.h"

#ifndef OSK_FONT_TTF
#define OSK_FONT_TTF "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf"
#endif

namespace con::ttf {
namespace {

// The TrueType font, read once (a regular file within the bound) and opened from
// memory once per size. A font that cannot be read or opened (a file that is no font)
// is named on standard error once, and the text is drawn in the bitmap font.
struct Scalable {
  bool tried = false;
  bool ok = false;
  bool inited = false;
  std::string path;
  std::vector<unsigned char> bytes;
  std::map<int, TTF_Font*> sizes;

  ~Scalable() {
    for (auto& [size, f] : sizes)
      if (f) TTF_CloseFont(f);
    if (inited) TTF_Quit();
  }

  TTF_Font* open(int pixelHeight) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), int(bytes.size()));
    return rw ? TTF_OpenFontRW(rw, 1, pixelHeight) : nullptr;
  }

  TTF_Font* at(int pixelHeight) {
    if (!tried) {
      tried = true;
      const char* env = std::getenv("OSK_FONT_TTF");
      path = env && *env ? env : OSK_FONT_TTF;
      std::string why;
      inited = TTF_WasInit() || TTF_Init() == 0;
      if (!inited) {
        why = TTF_GetError();
      } else if (font::readFontFile(path.c_str(), bytes, why)) {
        // Opened at once, so that a file that is no font is told now.
        TTF_Font* f = open(pixelHeight);
        if (f) {
          sizes[pixelHeight] = f;
          ok = true;
        } else {
          why = *TTF_GetError() ? TTF_GetError() : "not a font";
        }
      }
      if (!ok)
        std::fprintf(stderr, "console: cannot use the font %s (%s); using the bitmap font\n", path.c_str(),
                     why.c_str());
    }
    if (!ok) return nullptr;
    auto it = sizes.find(pixelHeight);
    if (it != sizes.end()) return it->second;
    TTF_Font* f = open(pixelHeight);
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
