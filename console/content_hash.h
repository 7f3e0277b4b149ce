// The hash by which the programs tell one file's content from another's: 64-bit
// FNV-1a, enough to tell files apart by accident (a check of what a file holds, never a
// guard against someone forging one).
#pragma once

#include <cstddef>
#include <cstdint>

namespace con {

constexpr uint64_t kHashStart = 14695981039346656037ull;

// `h` carried on over `n` more bytes (from kHashStart for a whole content).
constexpr uint64_t hashOn(uint64_t h, const unsigned char* p, size_t n) {
  for (size_t i = 0; i < n; ++i) {
    h ^= p[i];
    h *= 1099511628211ull;
  }
  return h;
}

}  // namespace con
