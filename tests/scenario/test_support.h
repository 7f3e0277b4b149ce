// Helpers shared by the scenario file tests: a fresh working folder, line access to
// file bytes, and tables filled with values that exercise every field.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "scenario/tables.h"

namespace testsupport {

// Runs the test in a fresh temporary folder (the programs work in the current one).
class TempDir {
 public:
  TempDir() {
    old_ = std::filesystem::current_path();
    std::string tmpl = (std::filesystem::temp_directory_path() / "scen-XXXXXX").string();
    std::vector<char> buf(tmpl.begin(), tmpl.end());
    buf.push_back('\0');
    path_ = mkdtemp(buf.data());
    std::filesystem::current_path(path_);
  }
  ~TempDir() {
    std::filesystem::current_path(old_);
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path old_, path_;
};

// Lines of a file written by the programs: CR LF line ends, 0x1A after the last one.
inline std::vector<std::string> linesOf(const std::vector<unsigned char>& bytes) {
  std::string s(bytes.begin(), bytes.end());
  if (!s.empty() && s.back() == '\x1A') s.pop_back();
  std::vector<std::string> out;
  size_t p = 0;
  while (p < s.size()) {
    size_t e = s.find("\r\n", p);
    if (e == std::string::npos) e = s.size();
    out.push_back(s.substr(p, e - p));
    p = e + 2;
  }
  return out;
}

inline std::vector<unsigned char> bytesOf(const std::vector<std::string>& lines,
                                          const std::string& lineEnd = "\r\n", bool endByte = true) {
  std::string s;
  for (const auto& l : lines) s += l + lineEnd;
  if (endByte) s += '\x1A';
  return {s.begin(), s.end()};
}

// Deterministic values: a whole number in [lo, hi] from a running seed.
class Values {
 public:
  explicit Values(uint32_t seed) : s_(seed) {}
  long next(long lo, long hi) {
    s_ = s_ * 1664525u + 1013904223u;
    return lo + long((s_ >> 8) % uint32_t(hi - lo + 1));
  }

 private:
  uint32_t s_;
};

// Tables whose every number is a different-looking whole value (some negative), whose
// texts hold commas, colons, quotes, blanks and Shift-JIS bytes, and whose index
// fields stay in range, so the files read back as a valid scenario.
inline std::unique_ptr<scenario::Tables> variedTables(uint32_t seed = 7) {
  using namespace scenario;
  auto t = std::make_unique<Tables>();
  Values v(seed);
  auto fillGrid = [&](auto& g, long lo, long hi) {
    for (auto& row : g)
      for (auto& x : row) x = float(v.next(lo, hi));
  };
  int n = 0;
  auto text = [&](std::string& s) {
    s = "T" + std::to_string(n++) + ", a:b \"q\" \x82\xa0 ";
  };
  for (auto& s : t->SN) text(s);
  for (int i = 1; i < kSpells; ++i) text(t->WX[i]);
  for (auto& s : t->GX) text(s);
  for (auto& s : t->LX) text(s);
  for (auto& s : t->TX) text(s);
  for (auto& r : t->IX) text(r[0]), text(r[1]);
  for (auto& r : t->MX) text(r[0]), text(r[1]);
  for (auto& s : t->CX) text(s);
  fillGrid(t->L, -99999, 99999);
  for (int c = 0; c < kClasses; ++c) t->ZL[c] = double(v.next(1000000, 3000000)) / 1e6;
  fillGrid(t->G, -99999, 99999);
  for (auto& x : t->S) x = float(v.next(0, 99999));
  t->S[28] = 15;
  t->S[30] = 8;
  t->S[37] = 10;
  fillGrid(t->E, 0, 119);
  for (auto& e : t->E) e[0] = 4;
  fillGrid(t->T, -99999, 99999);
  fillGrid(t->W, -99999, 99999);
  fillGrid(t->Q, 0, 99999);
  for (int r = 15; r < kRanks; ++r) t->Q[r][7] = 305, t->Q[r][8] = 1001;  // items 10-12
  fillGrid(t->TL, 0, 6);
  fillGrid(t->I, 0, 99999);
  for (auto& it : t->I) {
    it[7] = float(v.next(0, 999) * 10 + v.next(0, 7));
    it[11] = float(v.next(0, 999) * 100 + v.next(0, 80));
    it[12] = float(v.next(0, 999) * 100 + v.next(0, 38));
    it[13] = float(v.next(0, 120) * 100 + v.next(0, 99));
  }
  fillGrid(t->M, -30000, 99999);
  for (auto& m : t->M) {
    m[1] = float(v.next(0, 14) * 1000 + v.next(0, 999));
    m[14] = float(v.next(0, 1) * 10000 + v.next(0, 29) * 100 + v.next(0, 99));
    m[15] = float(v.next(0, 1) * 10000 + v.next(0, 29) * 100 + v.next(0, 99));
    m[17] = float(v.next(0, 119) * 100 + v.next(0, 99));
  }
  for (auto& x : t->BO) x = float(v.next(0, 9999));
  t->RD = {float(v.next(1000, 8999)), 0, 0};
  fillGrid(t->C, -99999, 99999);
  for (auto& c : t->C) {
    c[0] = 1;
    c[1] = float(v.next(0, 1) * 10000 + v.next(0, 7) * 1000 + v.next(0, 3) * 100 + v.next(0, 14));
    c[6] = float(v.next(-32000, -20000));
    for (int j = 14; j < 24; ++j) c[j] = float(v.next(0, 2) * 1000 + v.next(0, 120));
  }
  for (auto& row : t->ZC)
    for (auto& x : row) x = int32_t(v.next(-2000000000, 2000000000));
  t->ZC[0][0] = 2147483647;
  t->ZC[0][1] = -2147483647 - 1;
  t->ZC[1][0] = 2147483000;
  for (auto& plane : t->D)
    for (auto& row : plane)
      for (auto& x : row) x = float(v.next(0, 99999));
  t->P = {};
  t->P[0] = 3;
  t->P[1] = 5, t->P[2] = 1, t->P[3] = 20;
  t->P[9] = 1202, t->P[10] = 1907, t->P[14] = 1201, t->P[15] = 1906, t->P[16] = 2;
  for (auto& x : t->B) x = float(v.next(-500, 99999));
  t->B[0] = 2000;
  t->DA1 = "Z";
  return t;
}

}  // namespace testsupport
