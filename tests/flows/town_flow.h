// Runs the built player through the headless console in a fresh folder, on a small
// scenario written there through scenario/'s writer, and reads back its screen dump,
// snapshots, log and the roster file it saved.
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "console/sjis.h"
#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/tables.h"

namespace town_flow {

namespace fs = std::filesystem;

inline std::string utf8(const char8_t* s) { return reinterpret_cast<const char*>(s); }
// A UTF-8 text as the CP932 bytes the program stores.
inline std::string sjis(const char8_t* s) { return con::sjis::fromUtf8(utf8(s)); }

inline std::vector<std::string> readLines(const fs::path& p) {
  std::vector<std::string> out;
  std::ifstream in(p, std::ios::binary);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// One screen file of --screen: 24 text rows (CP932 after conversion), then the colours.
struct Dump {
  std::vector<std::string> rows;
  std::vector<std::string> colours;

  static Dump load(const fs::path& p) {
    Dump d;
    const std::vector<std::string> lines = readLines(p);
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i < 24) d.rows.push_back(con::sjis::fromUtf8(lines[i]));
      else if (i < 48) d.colours.push_back(lines[i]);
    }
    return d;
  }
  bool valid() const { return rows.size() == 24 && colours.size() == 24; }
  std::string text(int col, int row, size_t n) const {
    if (row < 0 || row >= static_cast<int>(rows.size())) return {};
    return rows[row].substr(std::min<size_t>(col, rows[row].size()), n);
  }
  bool has(int col, int row, const char8_t* u8) const {
    const std::string s = sjis(u8);
    return text(col, row, s.size()) == s;
  }
  // Whether the row holds the text anywhere.
  bool rowHas(int row, const char8_t* u8) const {
    return row >= 0 && row < static_cast<int>(rows.size()) && rows[row].find(sjis(u8)) != std::string::npos;
  }
  bool anywhere(const char8_t* u8) const {
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
      if (rowHas(r, u8)) return true;
    return false;
  }
  char colour(int col, int row) const { return colours.at(row).at(col); }
  std::string all() const {
    std::string s;
    for (const auto& r : rows) s += con::sjis::toUtf8(r) + "\n";
    return s;
  }
};

struct Outcome {
  int status = -1;
  Dump screen;
  std::vector<Dump> snaps;
  std::vector<std::string> log;
  std::string stderrText;

  size_t count(std::string_view needle) const {
    size_t n = 0;
    for (const std::string& l : log) n += l.find(needle) != std::string::npos;
    return n;
  }
};

// A scenario "7" built from the new-scenario defaults, adjusted by each test.
class TownFlow : public ::testing::Test {
 protected:
  fs::path root, work;
  std::unique_ptr<scenario::Tables> t = std::make_unique<scenario::Tables>();

  void SetUp() override {
    std::string tmpl = (fs::temp_directory_path() / "quorle-town-XXXXXX").string();
    ASSERT_NE(mkdtemp(tmpl.data()), nullptr);
    root = tmpl;
    work = root / "work";
    fs::create_directories(work);
    scenario::fillDefaultTables(*t);
    t->DA1 = "7";
    t->RD = {4321, 0, 0};
    t->SN[0] = sjis(u8"テスト");
    t->S[3] = 0;  // alignments off unless a test turns them on
    for (int c = 0; c < 4; ++c) {
      t->L[c][13] = 1;  // spell lists open at level 1, one step a level
      t->L[c][14] = 1;
      t->L[c][15] = 1;
      t->L[c][16] = 1;
    }
    t->LX[0] = sjis(u8"戦士");
    t->LX[1] = sjis(u8"僧侶");
    t->LX[2] = sjis(u8"魔術師");
    t->LX[3] = sjis(u8"盗賊");
  }
  void TearDown() override {
    std::error_code ec;
    fs::remove_all(root, ec);
  }

  // Roster row c: a character in town, status 1, class k, level lv, HP hp of max,
  // every ability `ability`, age 20 years.
  void character(int c, const char8_t* name, int k = 0, int lv = 1, int hp = 10, int max = 10,
                 int ability = 10) {
    auto& r = t->C[c];
    r.fill(0);
    r[0] = 1;
    r[1] = static_cast<float>(200 + k);
    r[2] = static_cast<float>(lv);
    r[4] = static_cast<float>(hp);
    r[5] = static_cast<float>(max);
    r[6] = 5 * 365 - 32000;
    for (int e = 10; e <= 13; ++e) r[e] = static_cast<float>(ability * 100 + ability);
    t->CX[c] = sjis(name);
  }
  void party(const std::vector<int>& rows) {
    t->P.fill(0);
    t->P[0] = static_cast<float>(rows.size());
    for (size_t i = 0; i < rows.size(); ++i) t->P[i + 1] = static_cast<float>(rows[i] + 1);
  }
  // Item i: kind, price, both names, stock.
  void item(int i, const char8_t* name, int kind, int64_t price, int stock = 9999,
            const char8_t* unknown = u8"？") {
    auto& r = t->I[i];
    r[0] = static_cast<float>(5000 + kind);  // AC change 0
    r[14] = static_cast<float>(price % 10000);
    r[15] = static_cast<float>(price / 10000);
    t->IX[i][0] = sjis(name);
    t->IX[i][1] = sjis(unknown);
    t->B[i] = t->BO[i] = static_cast<float>(stock);
  }

  struct InWork {
    fs::path saved;
    explicit InWork(const fs::path& p) : saved(fs::current_path()) { fs::current_path(p); }
    ~InWork() { fs::current_path(saved); }
  };

  void save() {
    InWork in(work);
    scenario::saveMainData(*t, 0);
  }

  // The roster the program left: both main files read back and checked.
  std::unique_ptr<scenario::Tables> reload() {
    auto r = std::make_unique<scenario::Tables>();
    r->DA1 = "7";
    InWork in(work);
    EXPECT_EQ(scenario::loadMainData(*r), scenario::Check::Ok);
    return r;
  }

  // Writes the scenario, then runs the player in `work` with the keys (UTF-8, the
  // --keys syntax) typed after the scenario name "7".
  Outcome run(const std::string& keys, unsigned seed = 1) {
    save();
    static int serial = 0;
    const std::string tag = std::to_string(++serial);
    const fs::path keyFile = root / ("keys" + tag), screen = root / ("screen" + tag),
                   logFile = root / ("log" + tag), err = root / ("err" + tag);
    std::ofstream(keyFile, std::ios::binary) << "7{enter}" << keys;
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir(work.c_str()) != 0) _exit(120);
      if (!freopen(err.c_str(), "w", stderr)) _exit(121);
      const std::string seedText = std::to_string(seed);
      execl(QUORLE_BIN, QUORLE_BIN, "--headless", "--keys", keyFile.c_str(), "--screen",
            screen.c_str(), "--log", logFile.c_str(), "--seed", seedText.c_str(),
            static_cast<char*>(nullptr));
      _exit(122);
    }
    Outcome o;
    int status = 0;
    waitpid(pid, &status, 0);
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    o.screen = Dump::load(screen);
    for (int n = 1; fs::exists(screen.string() + "." + std::to_string(n)); ++n)
      o.snaps.push_back(Dump::load(screen.string() + "." + std::to_string(n)));
    o.log = readLines(logFile);
    std::ifstream e(err);
    o.stderrText.assign(std::istreambuf_iterator<char>(e), std::istreambuf_iterator<char>());
    return o;
  }
};

}  // namespace town_flow
