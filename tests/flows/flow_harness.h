// What every whole-program test needs: a fresh folder to work in, a run of a built
// program through the headless console in it, and its screen dumps, snapshots, log and
// error output read back.
#pragma once

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "console/sjis.h"

namespace flow {

namespace fs = std::filesystem;

// A UTF-8 literal (u8"...") as a std::string, to compare with dumps and logs.
inline std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
// A UTF-8 text as the CP932 bytes the programs store and draw.
inline std::string sjis(const char8_t* s) { return con::sjis::fromUtf8(utf8(s)); }

// The lines of a file as written, split at each line feed (logs, screen dumps, shell
// output).
inline std::vector<std::string> readLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// The values of a scenario data file: CR LF lines, without the end byte 0x1A that
// follows the last one.
inline std::vector<std::string> readDataLines(const fs::path& p) {
  std::vector<std::string> out = readLines(p);
  for (std::string& line : out)
    if (!line.empty() && line.back() == '\r') line.pop_back();
  if (!out.empty() && out.back() == "\x1a") out.pop_back();
  return out;
}

inline std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One screen file of --screen: 24 text rows, then 24 rows of cell colours.
struct Dump {
  std::vector<std::string> rows;     // CP932, one byte per cell
  std::vector<std::string> colours;  // '0'-'7', or '.' for a blank cell

  static Dump load(const fs::path& p) {
    Dump d;
    const std::vector<std::string> lines = readLines(p);
    for (size_t i = 0; i < lines.size() && i < 48; ++i) {
      if (i < 24) d.rows.push_back(con::sjis::fromUtf8(lines[i]));
      else d.colours.push_back(lines[i]);
    }
    return d;
  }
  bool valid() const { return rows.size() == 24 && colours.size() == 24; }
  bool hasRow(int row) const { return valid() && row >= 0 && row < 24; }

  // The bytes of `n` cells from (col, row); CP932, like the programs' literals.
  std::string text(int col, int row, size_t n) const {
    if (!hasRow(row)) return {};
    return rows[row].substr(std::min<size_t>(col, rows[row].size()), n);
  }
  // Whether (col, row) starts exactly this text: CP932 bytes ("..."), or UTF-8 (u8"...").
  bool has(int col, int row, std::string_view cp932) const { return text(col, row, cp932.size()) == cp932; }
  bool has(int col, int row, const char8_t* u8) const { return has(col, row, sjis(u8)); }
  // Whether the row, or any row, holds the text anywhere.
  bool rowHas(int row, const char8_t* u8) const {
    return hasRow(row) && rows[row].find(sjis(u8)) != std::string::npos;
  }
  bool anywhere(const char8_t* u8) const {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      if (rowHas(r, u8)) return true;
    return false;
  }
  bool rowBlank(int row) const {
    return hasRow(row) && rows[row].find_first_not_of(' ') == std::string::npos;
  }

  char colour(int col, int row) const { return colours.at(row).at(col); }
  // The colours of a run of cells, as one set (blank cells left out).
  std::set<char> colourSet(int col, int row, size_t n) const {
    std::set<char> out;
    for (size_t i = 0; i < n; ++i) {
      const char c = colour(col + static_cast<int>(i), row);
      if (c != '.') out.insert(c);
    }
    return out;
  }

  // The text rows in UTF-8, for failure messages.
  std::string all() const {
    std::string s;
    for (const auto& r : rows) s += con::sjis::toUtf8(r) + "\n";
    return s;
  }
};

// What a run left: its exit status (128 + the signal when killed), its final screen,
// its snapshots {snap} 1, 2, ..., its log (UTF-8 lines) and what it wrote to stderr.
// `Screen` is Dump or a type built on it.
template <class Screen>
struct BasicOutcome {
  int status = -1;
  Screen screen;
  std::vector<Screen> snaps;
  std::vector<std::string> log;
  std::string stderrText;

  // Index of the first log line at or after `from` that starts with `prefix`; npos if none.
  size_t find(std::string_view prefix, size_t from = 0) const {
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
  }
  bool logged(std::string_view prefix) const { return find(prefix) != std::string::npos; }
  // Log lines that start with `prefix`.
  size_t count(std::string_view prefix) const {
    size_t n = 0;
    for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
  // Log lines that hold `text` anywhere (a message, whatever the place it was drawn at).
  size_t countContaining(std::string_view text) const {
    size_t n = 0;
    for (const std::string& l : log) n += l.find(text) != std::string::npos;
    return n;
  }
};
using Outcome = BasicOutcome<Dump>;

// Runs `program` in `work` with the keys (UTF-8, the --keys syntax) and the seed; the
// keys, screen, log and stderr files go to `root`, beside `work`. With `fileSizeLimit`,
// no file the program writes may grow beyond that many bytes (a write past it fails as
// on a full disk). `extra` options follow the harness's own (--png FILE, say).
template <class Screen = Dump>
BasicOutcome<Screen> run(const char* program, const fs::path& work, const fs::path& root,
                         const std::string& keys, unsigned seed = 1, long fileSizeLimit = 0,
                         const std::vector<std::string>& extra = {}) {
  static int serial = 0;
  const std::string tag = std::to_string(++serial);
  const fs::path keyFile = root / ("keys" + tag), screen = root / ("screen" + tag),
                 logFile = root / ("log" + tag), err = root / ("err" + tag);
  std::ofstream(keyFile, std::ios::binary) << keys;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(120);
    if (!freopen(err.c_str(), "w", stderr)) _exit(121);
    if (fileSizeLimit > 0) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{static_cast<rlim_t>(fileSizeLimit), static_cast<rlim_t>(fileSizeLimit)};
      if (setrlimit(RLIMIT_FSIZE, &limit) != 0) _exit(123);
    }
    const std::string seedText = std::to_string(seed);
    std::vector<const char*> argv = {program,        "--headless",    "--keys",         keyFile.c_str(),
                                     "--screen",     screen.c_str(),  "--log",          logFile.c_str(),
                                     "--seed",       seedText.c_str()};
    for (const std::string& a : extra) argv.push_back(a.c_str());
    argv.push_back(nullptr);
    execv(program, const_cast<char* const*>(argv.data()));
    _exit(122);
  }
  BasicOutcome<Screen> r;
  int status = 0;
  waitpid(pid, &status, 0);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  r.screen = Screen{Dump::load(screen)};
  for (int n = 1; fs::exists(screen.string() + "." + std::to_string(n)); ++n)
    r.snaps.push_back(Screen{Dump::load(screen.string() + "." + std::to_string(n))});
  r.log = readLines(logFile);
  std::ifstream e(err, std::ios::binary);
  r.stderrText.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
  return r;
}

// Each test works in a fresh temporary folder: `work` (empty at the start) inside
// `root`, which also takes the run files and goes at the end.
class FreshFolder : public ::testing::Test {
 protected:
  explicit FreshFolder(std::string name = "flow") : name_(std::move(name)) {}

  fs::path root, work;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / (name_ + "-XXXXXX")).string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    work = root / "work";
    fs::create_directories(work);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // The names of the files in `work`.
  std::set<std::string> files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(work)) out.insert(e.path().filename().string());
    return out;
  }
  std::vector<unsigned char> bytes(const std::string& name) const { return readBytes(work / name); }

 private:
  std::string name_;
};

}  // namespace flow
