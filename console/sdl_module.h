// What the console takes from SDL2, SDL2_ttf and libpng lives in modules of their
// own, which the console loads the first time one of them is needed: osk-sdl.so (SDL2:
// the window and BMP pictures), osk-ttf.so (SDL2_ttf: text in the TrueType font) and
// osk-png.so (libpng: PNG screen files). A run that needs none of them (a headless run
// without pictures or PNG files: it draws scalable text in the bitmap glyphs) never
// loads those libraries and the sixty the system's SDL pulls in, which would otherwise
// be most of its start-up; a window that shows no scalable text does not load the font
// libraries. Their sources
// are in console/sdl/; nothing else includes those libraries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "console/backend.h"
#include "console/font.h"

namespace con::detail {

// What the module uses of the console, handed to it when it is loaded (the programs
// export nothing for it to link against).
struct SdlHost {
  font::Glyph (*glyph)(uint32_t codePoint);
  uint32_t (*textRgb)(int colour);
  // Renderer::band: the frame's band of one text row, its characters painted.
  const uint32_t* (*band)(Renderer& r, int row);
  font::Glyph (*textGlyph)(uint16_t sjisCode);  // Renderer::glyphOf
};

// The modules' calls. Changed together with the modules: a module from another build
// is refused by the version.
constexpr uint32_t kModuleVersion = 4;

struct SdlModule {  // osk-sdl.so
  uint32_t version = kModuleVersion;
  // The window; nullptr (after printing why) when none can be opened.
  std::unique_ptr<Backend> (*openWindow)(const char* title);
  // A BMP file's pixels as 0xRRGGBB rows; false when SDL cannot read it.
  bool (*decodeBmp)(const unsigned char* bytes, size_t n, std::vector<uint32_t>& pixels, int& w,
                    int& h);
};

struct TtfModule {  // osk-ttf.so
  uint32_t version = kModuleVersion;
  // One line in the TrueType font (see font::renderScalable).
  bool (*renderScalable)(std::string_view utf8, int pixelHeight, font::Mask& out);
};

struct PngModule {  // osk-png.so
  uint32_t version = kModuleVersion;
  // An 8-bit RGB PNG; empty when it cannot be made.
  std::vector<unsigned char> (*encodePng)(const uint32_t* rgb, int w, int h);
};

// Each module, loaded on its first call: from the folder of the running program, else
// from the build tree it was built in (the tests' programs stand in subfolders).
// nullptr, after printing once what was tried and why it failed, when it cannot be
// loaded.
const SdlModule* sdlModule();
const TtfModule* ttfModule();
const PngModule* pngModule();

}  // namespace con::detail

// The modules' entry points.
extern "C" const con::detail::SdlModule* osk_sdl_module(const con::detail::SdlHost* host);
extern "C" const con::detail::TtfModule* osk_ttf_module();
extern "C" const con::detail::PngModule* osk_png_module();
