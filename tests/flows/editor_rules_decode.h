// The scenario definition file and the roster file as the editor wrote them, read by
// their line numbers and masking constants written out here, independently of the
// file layer.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "flow_harness.h"

namespace rules_decode {

namespace fs = std::filesystem;

// Turns the numbered lines of a saved definition or roster file back into plain table values that
// a test can compare with what was typed. Definition and Roster both load the lines into a Lines
// and take the key K from a fixed line first, because every numeric accessor finds its line by its
// indexes and subtracts a mask computed from K and the same indexes. Text accessors return the
// line unchanged. Lines count from 1, and one past the end of the file throws out_of_range; an
// index outside its table is not caught and reads another table's line.
struct Lines {
  std::vector<std::string> lines;
  double num(int n) const { return std::strtod(lines.at(size_t(n - 1)).c_str(), nullptr); }
  int64_t whole(int n) const { return std::strtoll(lines.at(size_t(n - 1)).c_str(), nullptr, 10); }
  const std::string& text(int n) const { return lines.at(size_t(n - 1)); }
};

// key MOD (base + i) + addend + (i * j) MOD mix
inline double mask(int64_t key, int base, int addend, int mix, int64_t i, int64_t j) {
  return double(key % (base + i) + addend + (i * j) % mix);
}

struct Definition {
  Lines f;
  int64_t K = 0;
  explicit Definition(const fs::path& p) : f{flow::readDataLines(p)} { K = int64_t(f.num(1002)); }
  std::string SN(int i) const { return f.text(1 + i); }
  std::string WX(int s) const { return f.text(13 + s); }
  std::string GX(int r) const { return f.text(94 + r); }
  std::string LX(int c) const { return f.text(102 + c); }
  std::string TX(int i) const { return f.text(117 + i); }
  std::string IX(int i, int k) const { return f.text(132 + 2 * i + k); }
  std::string MX(int m, int k) const { return f.text(374 + 2 * m + k); }
  double L(int c, int j) const { return f.num(614 + 20 * c + j) - mask(K, 101, 300, 97, c, j); }
  // Columns 18 and 19 of a class row hold one factor in two parts, masked differently from the
  // columns L() decodes. Parts 1234 and 567 give 1234567 / 1e6 = 1.234567.
  double ZL(int c) const {
    double a = f.num(614 + 20 * c + 18) - double(K % 883 + 1234);
    double b = f.num(614 + 20 * c + 19) - double(K % 769 + 2345);
    return (a * 1000 + b) / 1e6;
  }
  double G(int r, int j) const { return f.num(914 + 11 * r + j) - mask(K, 113, 400, 89, r, j); }
  double S(int j) const { return f.num(1002 + j) - double(K % (127 + j) + 500 + 7 * j); }
  double E(int i, int j) const { return f.num(1076 + 7 * i + j) - mask(K, 131, 600, 83, i, j); }
  double T(int i, int j) const { return f.num(1181 + 2 * i + j) - mask(K, 137, 700, 79, i, j); }
  double W(int i, int j) const { return f.num(1211 + 6 * i + j) - mask(K, 139, 800, 73, i, j); }
  double Q(int i, int j) const { return f.num(1700 + 12 * i + j) - mask(K, 149, 900, 71, i, j); }
  double I(int i, int j) const { return f.num(2090 + 16 * i + j) - mask(K, 157, 1100, 61, i, j); }
  double M(int i, int j) const { return f.num(4026 + 20 * i + j) - mask(K, 163, 1200, 59, i, j); }
  double BO(int i) const { return f.num(6426 + i) - double(K % (167 + i) + 1300 + (i * 13) % 53); }
};

struct Roster {
  Lines f;
  int64_t K = 0;
  explicit Roster(const fs::path& p) : f{flow::readDataLines(p)} { K = int64_t(f.num(941)); }
  std::string CX(int c) const { return f.text(1 + c); }
  double C(int c, int j) const { return f.num(21 + 40 * c + j) - mask(K, 173, 1400, 47, c, j); }
  // Parsed as a 64-bit integer so that a large amount is not rounded through a double; the mask is
  // a small whole number, so its cast is exact.
  int64_t ZC(int c, int j) const { return f.whole(821 + 6 * c + j) - int64_t(mask(K, 179, 1500, 43, c, j)); }
  double P(int i) const { return f.num(2144 + i) - double(K % (191 + i) + 1800 + (i * 17) % 31); }
  double B(int i) const { return f.num(2163 + i) - double(K % (193 + i) + 1900 + (i * 19) % 29); }
};

}  // namespace rules_decode
