// Runs the built editor through the headless console in a fresh folder and reads its
// screen dump, snapshots and log back.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "console/sjis.h"

namespace editor_flow {

namespace fs = std::filesystem;

// A UTF-8 literal (u8"...") as a std::string, to compare with dumps and logs.
inline std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }

inline std::vector<std::string> readLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

inline std::vector<unsigned char> readBytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// One screen file of --screen: 24 text rows, then 24 rows of cell colours.
struct Dump {
  std::vector<std::string> rows;     // CP932, 80 bytes each (one byte per cell)
  std::vector<std::string> colours;  // '0'-'7' or '.'

  static Dump load(const fs::path& p) {
    Dump s;
    std::vector<std::string> lines = readLines(p);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i < 24) s.rows.push_back(con::sjis::fromUtf8(lines[i]));
      else if (i < 48) s.colours.push_back(lines[i]);
    }
    return s;
  }
  bool valid() const { return rows.size() == 24 && colours.size() == 24; }
  // The bytes of `n` cells from (col, row); CP932, like the program's literals.
  std::string text(int col, int row, size_t n) const {
    if (row < 0 || row >= int(rows.size())) return {};
    return rows[row].substr(std::min<size_t>(col, rows[row].size()), n);
  }
  // Whether (col, row) starts exactly this text.
  bool has(int col, int row, std::string_view sjis) const { return text(col, row, sjis.size()) == sjis; }
  char colour(int col, int row) const { return colours.at(row).at(col); }
  // The colours of a run of cells, as one set ('.' for blank cells left out).
  std::set<char> colourSet(int col, int row, size_t n) const {
    std::set<char> out;
    for (size_t i = 0; i < n; ++i) {
      char c = colour(col + int(i), row);
      if (c != '.') out.insert(c);
    }
    return out;
  }
  bool rowBlank(int row) const { return rows.at(row).find_first_not_of(' ') == std::string::npos; }
};

struct Outcome {
  int status = -1;
  Dump screen;                  // the final screen
  std::vector<Dump> snaps;      // {snap} 1, 2, ...
  std::vector<std::string> log;   // UTF-8 lines
  std::string stderrText;

  // Index of the first log line at or after `from` that starts with `prefix`; npos if none.
  size_t find(std::string_view prefix, size_t from = 0) const {
    for (size_t i = from; i < log.size(); ++i)
      if (log[i].rfind(prefix, 0) == 0) return i;
    return std::string::npos;
  }
  bool logged(std::string_view prefix) const { return find(prefix) != std::string::npos; }
  size_t count(std::string_view prefix) const {
    size_t n = 0;
    for (const std::string& l : log) n += l.rfind(prefix, 0) == 0;
    return n;
  }
};

// Each test works in a fresh folder; the scenario files are the only files in it.
class EditorFlow : public ::testing::Test {
 protected:
  fs::path root, work;

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "zintak-flow-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    work = root / "work";
    fs::create_directories(work);
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Runs the editor in `work` with the keys (UTF-8, the --keys syntax).
  Outcome run(const std::string& keys, unsigned seed = 1) {
    static int serial = 0;
    std::string tag = std::to_string(++serial);
    fs::path keyFile = root / ("keys" + tag), screen = root / ("screen" + tag),
             logFile = root / ("log" + tag), err = root / ("err" + tag);
    std::ofstream(keyFile, std::ios::binary) << keys;
    pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work.c_str()) != 0) _exit(120);
      if (!freopen(err.c_str(), "w", stderr)) _exit(121);
      std::string seedText = std::to_string(seed);
      execl(ZINTAK_BIN, ZINTAK_BIN, "--headless", "--keys", keyFile.c_str(), "--screen",
            screen.c_str(), "--log", logFile.c_str(), "--seed", seedText.c_str(),
            static_cast<char*>(nullptr));
      _exit(122);
    }
    Outcome r;
    int st = 0;
    waitpid(pid, &st, 0);
    r.status = WIFEXITED(st) ? WEXITSTATUS(st) : 128 + WTERMSIG(st);
    r.screen = Dump::load(screen);
    for (int n = 1; fs::exists(screen.string() + "." + std::to_string(n)); ++n)
      r.snaps.push_back(Dump::load(screen.string() + "." + std::to_string(n)));
    r.log = readLines(logFile);
    std::ifstream e(err);
    r.stderrText.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return r;
  }

  std::set<std::string> files() const {
    std::set<std::string> out;
    for (const auto& e : fs::directory_iterator(work)) out.insert(e.path().filename().string());
    return out;
  }
  std::vector<unsigned char> bytes(const std::string& name) const { return readBytes(work / name); }
};

// The seventeen files of scenario `letter`: its definition and roster files and the
// floor files 1-15, named in upper-case hexadecimal.
inline std::set<std::string> scenarioFiles(const std::string& letter) {
  std::set<std::string> out = {letter + "-S.DAT", letter + "-C.DAT"};
  for (const char* f : {"1", "2", "3", "4", "5", "6", "7", "8", "9", "A", "B", "C", "D", "E", "F"})
    out.insert(letter + "-" + f + "F.DAT");
  return out;
}

}  // namespace editor_flow
