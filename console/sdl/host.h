// Inside the SDL module: the console's calls it was handed when it was loaded.
#pragma once

#include <memory>

#include "console/sdl_module.h"

namespace con::sdl {

const detail::SdlHost& host();

std::unique_ptr<detail::Backend> openWindow(const char* title);

}  // namespace con::sdl
