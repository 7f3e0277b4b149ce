// Runs quorle headless in a fresh folder on scenarios written there through scenario/,
// and reads back its final screen, its snapshots, its log and the files it left.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/tables.h"

namespace player_flow {

namespace fs = std::filesystem;

inline std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
inline std::string sjis(const char8_t* s) { return con::sjis::fromUtf8(utf8(s)); }

inline std::vector<std::string> readLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    out.push_back(line);
  }
  if (!out.empty() && out.back() == "\x1a") out.pop_back();  // the end byte of a data file
  return out;
}

// A --screen file: 24 rows of text (as CP932) and 24 rows of colour digits.
struct Screen {
  std::vector<std::string> rows, colours;
  static Screen load(const fs::path& p) {
    Screen s;
    const auto lines = readLines(p);
    for (size_t i = 0; i < lines.size() && i < 48; ++i)
      (i < 24 ? s.rows : s.colours).push_back(i < 24 ? con::sjis::fromUtf8(lines[i]) : lines[i]);
    return s;
  }
  bool valid() const { return rows.size() == 24 && colours.size() == 24; }
  std::string text(int col, int row, size_t n) const {
    if (!valid()) return {};
    return rows[row].substr(std::min<size_t>(col, rows[row].size()), n);
  }
  // The UTF-8 text stands at (col, row).
  bool at(int col, int row, const char8_t* u8) const {
    const std::string s = sjis(u8);
    return text(col, row, s.size()) == s;
  }
  bool rowHas(int row, const char8_t* u8) const {
    return valid() && rows[row].find(sjis(u8)) != std::string::npos;
  }
  int colour(int col, int row) const {
    const char c = colours.at(row).at(col);
    return c == '.' ? -1 : c - '0';
  }
  bool blankRow(int row) const { return valid() && rows[row] == std::string(80, ' '); }
  std::string dump() const {
    std::string s;
    for (const auto& r : rows) s += con::sjis::toUtf8(r) + "\n";
    return s;
  }
};

struct Played {
  int status = -1;
  Screen screen;
  std::vector<Screen> snaps;
  std::vector<std::string> log;
};

class PlayerFlow : public ::testing::Test {
 protected:
  fs::path root, work;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quorle-flow-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    work = root / "work";
    fs::create_directories(work);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // A new scenario's tables under `letter` with identity number `identity`.
  static std::unique_ptr<scenario::Tables> scenarioTables(const char* letter, int identity) {
    auto t = std::make_unique<scenario::Tables>();
    scenario::fillDefaultTables(*t);
    t->DA1 = letter;
    t->RD = {static_cast<float>(identity), 0, 0};
    return t;
  }
  // Roster row c: a character in town, status 1, class 0, HP hp of max.
  static void character(scenario::Tables& t, int c, const char8_t* name, int hp = 10, int max = 10) {
    auto& r = t.C[c];
    r.fill(0);
    r[0] = 1;
    r[1] = 200;
    r[2] = 1;
    r[4] = static_cast<float>(hp);
    r[5] = static_cast<float>(max);
    r[6] = 5 * 365 - 32000;
    for (int e = 10; e <= 13; ++e) r[e] = 1010;
    t.CX[c] = sjis(name);
  }
  static void party(scenario::Tables& t, const std::vector<int>& rows) {
    t.P.fill(0);
    t.P[0] = static_cast<float>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) t.P[i + 1] = static_cast<float>(rows[i] + 1);
  }

  struct InWork {
    fs::path saved;
    explicit InWork(const fs::path& p) : saved(fs::current_path()) { fs::current_path(p); }
    ~InWork() { fs::current_path(saved); }
  };
  void save(scenario::Tables& t) {
    InWork in(work);
    scenario::saveMainData(t, 0);
  }
  fs::path file(const std::string& name) const { return work / name; }
  std::vector<std::string> fileLines(const std::string& name) const { return readLines(file(name)); }
  void writeLines(const std::string& name, const std::vector<std::string>& lines) const {
    std::ofstream out(file(name), std::ios::binary | std::ios::trunc);
    for (const auto& l : lines) out << l << "\r\n";
  }
  // Both main files of `letter` read back and checked.
  scenario::Check reload(const char* letter, scenario::Tables& into) {
    into.DA1 = letter;
    InWork in(work);
    return scenario::loadMainData(into);
  }

  // Runs quorle in the work folder with these keys (the --keys syntax, UTF-8). With
  // `fileSizeLimit`, no file the program writes may grow beyond that many bytes (a
  // write past it fails as on a full disk).
  Played run(const std::string& keys, unsigned seed = 1, long fileSizeLimit = 0) {
    return runProgram(QUORLE_BIN, keys, seed, fileSizeLimit);
  }
  Played runEditor(const std::string& keys, unsigned seed = 1) { return runProgram(ZINTAK_BIN, keys, seed, 0); }

  Played runProgram(const char* bin, const std::string& keys, unsigned seed, long fileSizeLimit) {
    static int serial = 0;
    const std::string tag = std::to_string(++serial);
    const fs::path keyFile = root / ("keys" + tag), screen = root / ("screen" + tag),
                   logFile = root / ("log" + tag);
    std::ofstream(keyFile, std::ios::binary) << keys;
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work.c_str()) != 0) _exit(120);
      if (fileSizeLimit > 0) {
        signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
        if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
      }
      const std::string seedText = std::to_string(seed);
      execl(bin, bin, "--headless", "--keys", keyFile.c_str(), "--screen",
            screen.c_str(), "--log", logFile.c_str(), "--seed", seedText.c_str(),
            static_cast<char*>(nullptr));
      _exit(122);
    }
    Played r;
    int status = 0;
    waitpid(pid, &status, 0);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    r.screen = Screen::load(screen);
    for (int n = 1; fs::exists(screen.string() + "." + std::to_string(n)); ++n)
      r.snaps.push_back(Screen::load(screen.string() + "." + std::to_string(n)));
    r.log = readLines(logFile);
    return r;
  }
};

}  // namespace player_flow
