// Finds and loads the SDL modules on first use.
#include "console/sdl_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/renderer.h"

// A program built with the modules' code inside it (the fuzzing builds compile all
// the console's sources into one program) uses that code and loads nothing.
extern "C" __attribute__((weak)) const con::detail::SdlModule* osk_sdl_module(
    const con::detail::SdlHost* host);
extern "C" __attribute__((weak)) const con::detail::TtfModule* osk_ttf_module();
extern "C" __attribute__((weak)) const con::detail::PngModule* osk_png_module();

namespace con::detail {
namespace {

// The folder of the running program, with its closing '/'; empty when unknown.
std::string programFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The entry point `entry` of module `file`, called with `call`; nullptr after a
// message naming what it is needed for.
template <class Module, class Call>
const Module* load(const char* file, const char* entry, const char* neededFor, Call call) {
  std::vector<std::string> tried;
  std::string folder = programFolder();
  if (!folder.empty()) tried.push_back(folder + file);
#ifdef OSK_MODULE_DIR
  std::string built = std::string(OSK_MODULE_DIR "/") + file;
  if (tried.empty() || tried.front() != built) tried.push_back(built);
#endif
  std::string why;
  for (const std::string& path : tried) {
    // Bound lazily, as the libraries of a program are: binding the sixty libraries
    // SDL brings at once would cost more than the rest of opening the window.
    void* so = dlopen(path.c_str(), RTLD_LAZY | RTLD_LOCAL);
    if (!so) {
      const char* e = dlerror();
      why += "\n  " + (e ? std::string(e) : path + ": cannot be loaded");
      continue;
    }
    void* sym = dlsym(so, entry);
    const Module* m = sym ? call(sym) : nullptr;
    if (m && m->version == kModuleVersion) return m;
    why += "\n  " + path + ": not the module of this build";
    dlclose(so);
  }
  std::fprintf(stderr, "console: cannot load %s, which %s need (it is built beside the programs):%s\n",
               file, neededFor, why.empty() ? " the program's folder is unknown" : why.c_str());
  return nullptr;
}

const uint32_t* rowBand(Renderer& r, int row) { return r.band(row); }
const SdlHost kHost{font::glyph, textRgb, rowBand, Renderer::glyphOf};

}  // namespace

const SdlModule* sdlModule() {
  static const SdlModule* module =
      osk_sdl_module ? osk_sdl_module(&kHost)
                     : load<SdlModule>("osk-sdl.so", "osk_sdl_module", "the window and pictures",
                                       [](void* f) {
                                         using Entry = const SdlModule* (*)(const SdlHost*);
                                         return reinterpret_cast<Entry>(f)(&kHost);
                                       });
  return module;
}

const TtfModule* ttfModule() {
  static const TtfModule* module =
      osk_ttf_module ? osk_ttf_module()
                     : load<TtfModule>("osk-ttf.so", "osk_ttf_module", "texts in the TrueType font",
                                       [](void* f) {
                                         using Entry = const TtfModule* (*)();
                                         return reinterpret_cast<Entry>(f)();
                                       });
  return module;
}

const PngModule* pngModule() {
  static const PngModule* module =
      osk_png_module ? osk_png_module()
                     : load<PngModule>("osk-png.so", "osk_png_module", "PNG screen files",
                                       [](void* f) {
                                         using Entry = const PngModule* (*)();
                                         return reinterpret_cast<Entry>(f)();
                                       });
  return module;
}

std::unique_ptr<Backend> makeSdlBackend(const char* title) {
  const SdlModule* m = sdlModule();
  return m ? m->openWindow(title) : nullptr;
}

}  // namespace con::detail
