// A headless console started afresh for every test.
#pragma once

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "console/console.h"
#include "console/testing.h"

// A UTF-8 literal (u8"...") as a std::string, to compare with dumps and logs.
inline std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

class ConsoleTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(con::testing::start({"--headless"})); }
  void TearDown() override { con::testing::reset(); }

  // Colours found in a cell's pixels.
  static std::set<uint32_t> cellColours(int col, int row) {
    std::set<uint32_t> out;
    for (int y = row * con::kCellH; y < (row + 1) * con::kCellH; ++y)
      for (int x = col * con::kCellW; x < (col + 1) * con::kCellW; ++x)
        out.insert(con::pixelAt(x, y));
    return out;
  }
};
