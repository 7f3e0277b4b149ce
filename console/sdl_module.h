// What the console takes from SDL2, SDL2_ttf and libpng (the window, BMP pictures,
// text in the TrueType font, PNG screen files) lives in a module of its own,
// osk-sdl.so, which the console loads the first time one of them is needed. A run
// that needs none of them (a headless run without pictures, scalable text or PNG
// files) never loads those libraries and the sixty the system's SDL pulls in, which
// would otherwise be most of its start-up. Nothing outside console/sdl/ includes SDL.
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
};

// The module's calls. Changed together with the module: a module from another build
// is refused by the version.
struct SdlModule {
  static constexpr uint32_t kVersion = 1;
  uint32_t version = kVersion;
  // The window; nullptr (after printing why) when none can be opened.
  std::unique_ptr<Backend> (*openWindow)(const char* title);
  // A BMP file's pixels as 0xRRGGBB rows; false when SDL cannot read it.
  bool (*decodeBmp)(const unsigned char* bytes, size_t n, std::vector<uint32_t>& pixels, int& w,
                    int& h);
  // One line in the TrueType font (see font::renderScalable).
  bool (*renderScalable)(std::string_view utf8, int pixelHeight, font::Mask& out);
  // An 8-bit RGB PNG; empty when it cannot be made.
  std::vector<unsigned char> (*encodePng)(const uint32_t* rgb, int w, int h);
};

// The module, loaded on the first call: from the folder of the running program, else
// from the build tree it was built in (the tests' programs stand in subfolders).
// nullptr, after printing once what was tried and why it failed, when it cannot be
// loaded.
const SdlModule* sdlModule();

}  // namespace con::detail

// The module's one entry point.
extern "C" const con::detail::SdlModule* osk_sdl_module(const con::detail::SdlHost* host);
