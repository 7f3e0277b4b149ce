// Finds and loads the SDL module on first use.
#include "console/sdl_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "console/renderer.h"

// A program built with the module's code inside it (the fuzzing builds compile all
// the console's sources into one program) uses that code and loads nothing.
extern "C" __attribute__((weak)) const con::detail::SdlModule* osk_sdl_module(
    const con::detail::SdlHost* host);

namespace con::detail {
namespace {

constexpr const char* kModuleName = "osk-sdl.so";

// The folder of the running program, with its closing '/'; empty when unknown.
std::string programFolder() {
  char buf[4096];
  ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return {};
  std::string path(buf, size_t(n));
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

const SdlModule* load() {
  static const SdlHost host{font::glyph, textRgb};
  if (osk_sdl_module) return osk_sdl_module(&host);
  std::vector<std::string> tried;
  std::string folder = programFolder();
  if (!folder.empty()) tried.push_back(folder + kModuleName);
#ifdef OSK_SDL_MODULE
  if (tried.empty() || tried.front() != OSK_SDL_MODULE) tried.push_back(OSK_SDL_MODULE);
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
    using Entry = const SdlModule* (*)(const SdlHost*);
    auto entry = reinterpret_cast<Entry>(dlsym(so, "osk_sdl_module"));
    const SdlModule* m = entry ? entry(&host) : nullptr;
    if (m && m->version == SdlModule::kVersion) return m;
    why += "\n  " + path + ": not the module of this build";
    dlclose(so);
  }
  std::fprintf(stderr,
               "console: cannot load %s, which the window, pictures, scalable text and PNG "
               "files need (it is built beside the programs):%s\n",
               kModuleName, why.empty() ? " the program's folder is unknown" : why.c_str());
  return nullptr;
}

}  // namespace

const SdlModule* sdlModule() {
  static const SdlModule* module = load();
  return module;
}

std::unique_ptr<Backend> makeSdlBackend(const char* title) {
  const SdlModule* m = sdlModule();
  return m ? m->openWindow(title) : nullptr;
}

}  // namespace con::detail
