// A random-key soak of both programs through the headless console.
//
//   reliability_soak [--program zintak|quorle|both] [--keys N] [--seed S]
//                    [--work DIR] [--hang SECONDS] [--seconds T] [--require-all]
//                    [--close-every N]
//
// --seconds: no new run is started after T seconds (the figures then show what was
// typed); without it the soak runs until each program has had its N keys.
//
// Runs the programs one run after another in one folder (so each run opens what the
// runs before it wrote), started from a scenario with characters, a formed party and
// items, one with a PIN and one whose definition file is damaged. Before each key the
// soak looks at the screen, recognises it by a text on it, and types a key sequence
// drawn from that screen's alphabet: what it accepts, mixed with what it should
// refuse (long lines, huge, negative and exponent numbers, full-width text, Esc and
// arrows). A run ends when its share of keys is typed (status 3) or when the program
// ends itself. After each run every file of every scenario must decode and open, and
// the damaged scenario must be as it was.
//
// A crash or a sanitizer report ends the soak on the spot; a run that stops taking
// keys for --hang seconds is a hang. Either way the keys of the run (--keys notation)
// and the folder as it stood before the run are kept in the work folder: running the
// program there with those keys and the printed seed (also in repeat.txt, for a
// sanitizer report that ends the soak itself) repeats the fault. At the end the
// figures are printed: runs, keys, and per screen how often it was reached.
//
// --close-every N: about once in N key draws the window's close button is pressed
// instead ({close}) while the program waits for a key. The program must either end at
// once (nothing unsaved) or ask its one-line question; the soak answers it at random
// and checks that the answer did what it says: "end without saving" ends with status
// 0 and every file of the folder byte for byte as at the close; "save and end" ends
// with status 0 and the main files written anew (or says why it cannot save, and asks
// again); "go on" puts the screen back exactly as it was at the close, and the run goes
// on; a second close while the question shows is no answer: the question stands as it
// was, and is answered again.
#include <algorithm>
#include <atomic>
#include <cstring>
#include <iostream>
#include <map>
#include <random>
#include <thread>

#include "console/console.h"
#include "console/sjis.h"
#include "console/testing.h"
#include "editor/zintak.h"
#include "player/quorle.h"
#include "runner.h"

namespace {

using namespace rel;

// A key sequence in --keys notation and how often it is drawn. Texts starting with
// "@" are made afresh at each draw (see expand()).
struct Token {
  const char* keys;
  int weight;
};

// One screen: the text that tells it (UTF-8, as on the screen), and what to type.
struct ScreenKind {
  const char* name;
  const char8_t* marker;
  std::vector<Token> alphabet;
};

// What an answer to the close question must do.
enum class CloseAnswer { Save, Discard, GoOn, CloseAgain };

struct Program {
  const char* name;
  int (*run)(int, char**);
  std::vector<ScreenKind> screens;  // the first screen whose marker is shown counts
  std::vector<Token> otherwise;     // a screen none of the markers tells
  const char8_t* closeQuestion = nullptr;  // on row 23 while a close request asks
  std::vector<std::pair<const char*, CloseAnswer>> closeAnswers;
};

// What every screen also gets now and then: the keys a careless hand types.
const std::vector<Token> kNoise = {
    {"{esc}", 2}, {"{bs}", 1}, {"{tab}", 1}, {"{up}", 1}, {"{down}", 1}, {"{left}", 1},
    {"{right}", 1}, {"{enter}", 3}, {"@letter", 2}, {"@long", 1}, {"@number", 2}, {"@wide", 1},
    {" ", 1}, {"{{", 1},
};

std::vector<Token> digits(const char* which, int weight) {
  static const char* const kDigits[] = {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"};
  std::vector<Token> out;
  for (const char* d = which; *d; ++d) out.push_back({kDigits[*d - '0'], weight});
  return out;
}

std::vector<Token> operator+(std::vector<Token> a, const std::vector<Token>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// A number line: what number prompts are given, sensible and not.
const std::vector<Token> kNumberLines = {
    {"@small", 8}, {"0{enter}", 2}, {"@number", 3}, {"{enter}", 1}, {"@long", 1}, {"@wide", 1},
};
const std::vector<Token> kYesNo = {{"Y", 4}, {"N", 4}, {"y", 1}, {"n", 1}};

// The editor's screens, the more particular markers first.
Program editorProgram() {
  Program p{"zintak", editor::run, {}, {}, nullptr, {}};
  p.screens = {
      {"rules menu", u8"ＳＹＳＴＥＭ　ＥＤＩＴＯＲ", digits("12345678", 2) + digits("0", 4)},
      {"map editor: modes", u8"１　壁の変更", digits("123", 4) + digits("0", 2) + digits("456789", 1)},
      {"map editor: floor prompt", u8"地下何階を変更しますか",
       {{"1{enter}", 8}, {"2{enter}", 2}, {"0{enter}", 3}, {"999{enter}", 1}, {"@small", 2}, {"@number", 1},
        {"@long", 1}}},
      {"monster editor", u8"モンスターの", kNumberLines + digits("0", 2)},
      {"item editor", u8"2 不確定名", kNumberLines + digits("0", 2)},
      {"character editor", u8"2 クラス", kNumberLines + digits("0123456789", 1)},
      {"PIN setting", u8"設定しないときは０を入力して下さい",
       {{"0{enter}", 6}, {"4321{enter}", 3}, {"{enter}", 2}, {"@number", 2}, {"-5{enter}", 1},
        {"1e3{enter}", 1}, {"123456789{enter}", 1}, {"@long", 1}}},
      {"create: scenario name", u8"作成するシナリオのファイル名は",
       {{"Z{enter}", 2}, {"@scenario", 6}, {"0{enter}", 2}, {"1{enter}", 1}, {"@long", 1}, {"@wide", 1}}},
      {"open: scenario name", u8"変更するシナリオのファイル名は",
       {{"Z{enter}", 8}, {"Y{enter}", 3}, {"D{enter}", 2}, {"@scenario", 3}, {"0{enter}", 1},
        {"3{enter}", 1}, {"Q{enter}", 1}, {"@long", 1}}},
      {"open: PIN", u8"暗証番号は",
       {{"4321{enter}", 6}, {"0{enter}", 3}, {"{enter}", 1}, {"@number", 2}, {"@long", 1}}},
      {"character list", u8"誰を変更しますか", kNumberLines + digits("0123456789", 1)},
      {"end question", u8"１　ＭＥＮＵに戻る", digits("1", 8) + digits("0", 1) + digits("23456789", 1)},
      {"edit menu", u8"どれを変更しますか",
       digits("5", 3) + digits("1234", 3) + digits("6", 1) + digits("0", 2) + digits("7", 1) + kYesNo},
      {"no such scenario", u8"その名のシナリオはありません", {{"x", 1}}},
      {"scenario exists", u8"その名のシナリオは既に存在しています", {{"x", 1}}},
      {"data mismatch", u8"ＤＡＴＡが違います", {{"x", 1}}},
      {"top menu", u8"１　シナリオの新規作成",
       digits("2", 10) + digits("1", 3) + digits("0", 1) + digits("3456789", 1)},
  };
  p.otherwise = digits("0123456789", 1) + kYesNo;
  p.closeQuestion = u8"変更をＳＡＶＥしていません";
  p.closeAnswers = {{"y", CloseAnswer::Save},    {"Y", CloseAnswer::Save},
                    {"n", CloseAnswer::Discard}, {"N", CloseAnswer::Discard},
                    {"z", CloseAnswer::GoOn},    {"{esc}", CloseAnswer::GoOn},
                    {"@close", CloseAnswer::CloseAgain}};
  return p;
}

// The player's screens, the more particular markers first.
Program playerProgram() {
  Program p{"quorle", player::run, {}, {}, nullptr, {}};
  const std::vector<Token> customer = kNumberLines + digits("0123456789", 2);
  // The walk's keys: steps, turns, doors, the camp, the map.
  const std::vector<Token> walk = {{"8", 8}, {"F", 2}, {"6", 3}, {"4", 3}, {"2", 2}, {"R", 1}, {"L", 1},
                                   {"B", 1}, {"K", 2}, {"P", 1}, {"G", 1}, {"/", 1}, {"Z", 1}, {"V", 1}};
  p.screens = {
      {"fight: what to do", u8"Hit 1 - 7 Key", digits("1", 6) + digits("2345", 1) + digits("67", 2) + digits("0", 1)},
      {"fight: meeting", u8"Hit 1 - 2 Key", digits("1", 4) + digits("2", 2)},
      {"camp", u8"パーティーは休息しています",
       digits("0", 8) + digits("1", 2) + digits("2579", 1) + std::vector<Token>{{"6N", 1}, {"6Y", 1}}},
      {"dungeon entry", u8"Ｄｕｎｇｅｏｎ に入っていきます", walk},
      {"training grounds", u8"１　キャラクターを新規に作成する", digits("12", 4) + digits("3", 1) + digits("0", 3)},
      {"character sheet", u8"性格  ", digits("0", 3) + kYesNo + std::vector<Token>{{"x", 1}}},
      {"scenario name", u8"シナリオのファイル名は",
       {{"Z{enter}", 12}, {"Y{enter}", 3}, {"D{enter}", 1}, {"@scenario", 2}, {"@long", 1}, {"@wide", 1}}},
      {"message pause", u8"メッセージ表示時間をいくらにしますか", kNumberLines + std::vector<Token>{{"10000{enter}", 1}}},
      {"assembly: add", u8"誰をパーティーに加えますか", digits("0123", 4) + digits("456789", 1) + kNumberLines},
      {"assembly: remove", u8"誰をパーティーからはずしますか", digits("0123", 4) + digits("456789", 1) + kNumberLines},
      {"tavern", u8"パーティー参加のキャラクター",
       digits("2345", 4) + digits("1", 1) + digits("0", 2) + digits("6789", 1)},
      {"facility: who enters", u8"誰が入りますか", customer},
      {"shop: buying", u8"はどれを買いますか", kNumberLines + std::vector<Token>{{"99{enter}", 2}, {"88{enter}", 1}}},
      {"shop: selling", u8"どのアイテムを売りますか", customer},
      {"shop: identifying", u8"どのアイテムを鑑別しますか", customer},
      {"shop: menu", u8"は何をしますか", digits("12345", 4) + digits("0", 2) + digits("6789", 1)},
      {"inn: rooms", u8"はどこで休みますか", digits("12345", 4) + digits("0", 2) + digits("6789", 1)},
      {"temple: uncursing", u8"どのアイテムを解呪しますか", customer},
      {"temple: who is helped", u8"だれを助けますか", customer},
      {"temple: who pays", u8"だれが料金を支払いますか", customer},
      {"temple: menu", u8"目的はどちらですか", digits("12", 4) + digits("0", 2) + digits("3456789", 1)},
      {"level up: abilities", u8"どの能力値を上げますか", digits("12345678", 3) + digits("09", 1) + kYesNo},
      {"level up: done?", u8"終ってよろしいですか", kYesNo},
      {"castle: judged again", u8"はさらにレベル判定を受けますか", kYesNo},
      {"castle: offering", u8"を領主に献上しますか", kYesNo},
      {"rules: class abilities", u8"必要能力値", {{"x", 3}, {"{enter}", 1}}},
      {"rules", u8"アイテムの重量", {{"x", 3}, {"{enter}", 1}}},
      {"no such scenario", u8"その名のシナリオはありません", {{"x", 1}}},
      {"data mismatch", u8"ＤＡＴＡが違います", {{"x", 1}}},
      {"town", u8"どこへ行きますか",
       digits("12345", 6) + digits("78", 2) + digits("6", 1) + digits("9", 2) + digits("0", 1)},
  };
  // Mostly the walk, whose view no text tells.
  p.otherwise = walk + digits("0123456789", 1) + kYesNo + std::vector<Token>{{"x", 2}};
  p.closeQuestion = u8"冒険をＳＡＶＥしていません";
  p.closeAnswers = {{"y", CloseAnswer::Discard}, {"+", CloseAnswer::Discard},
                    {"n", CloseAnswer::GoOn},    {"-", CloseAnswer::GoOn},
                    {"{esc}", CloseAnswer::GoOn}, {"@close", CloseAnswer::CloseAgain}};
  return p;
}

// Draws keys from alphabets; makes the "@" tokens.
class Typist {
 public:
  explicit Typist(uint64_t seed) : rng_(seed) {}

  std::string draw(const std::vector<Token>& alphabet) {
    // One draw in eight is noise, whatever the screen.
    const std::vector<Token>& from = pick(8) == 0 ? kNoise : alphabet;
    int total = 0;
    for (const Token& t : from) total += t.weight;
    int at = pick(total);
    for (const Token& t : from) {
      if (at < t.weight) return expand(t.keys);
      at -= t.weight;
    }
    return expand(from.back().keys);
  }

  int pick(int n) { return n <= 1 ? 0 : int(rng_() % uint64_t(n)); }

 private:
  std::string expand(const char* keys) {
    static const char kLetters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string k = keys;
    if (k == "@letter") return std::string(1, kLetters[pick(62)]);
    // A few names only, so that creates meet existing scenarios and the folder stays small.
    if (k == "@scenario") return std::string(1, "ABCXYZDz45"[pick(10)]) + "{enter}";
    if (k == "@small") return std::to_string(pick(30) - 2) + "{enter}";
    if (k == "@number") {
      static const char* const kForms[] = {
          "99999999999999999999", "-99999999999", "2147483648", "-2147483649", "1e999", "-1e999",
          "1E38", "3.5e-7", "0.5", "-0.5", "1.5", "&H7FFFFFFF", "&HFFFFFFFF", "&O777", "  12",
          "12abc", "+7", "-", ".", "1e", "1d5", "4294967296", "65535", "32768", "-32769", "1e-999"};
      return std::string(kForms[pick(int(std::size(kForms)))]) + "{enter}";
    }
    if (k == "@long") {
      std::string line;
      const int n = 20 + pick(300);
      for (int i = 0; i < n; ++i) {
        char c = char(33 + pick(94));
        line += c == '{' ? "{{" : std::string(1, c);
      }
      return line + "{enter}";
    }
    if (k == "@wide") {
      static const char8_t* const kWide[] = {u8"アイウエオ", u8"漢字かな交じり", u8"ＡＢＣ１２３",
                                             u8"－１", u8"１２３４５", u8"ｱｲｳ", u8"×←↑→↓",
                                             u8"全角スペース　", u8"竜王の城の地下迷宮へようこそ冒険者よ"};
      return std::string(reinterpret_cast<const char*>(kWide[pick(int(std::size(kWide)))])) +
             (pick(2) ? "{enter}" : "");
    }
    return k;
  }

  std::mt19937_64 rng_;
};

// --keys notation to key codes, as the console reads a keys file.
std::vector<int> keyCodes(const std::string& text) {
  static const std::map<std::string, int> kNames = {
      {"enter", con::kKeyEnter}, {"esc", con::kKeyEsc},     {"bs", con::kKeyBackspace},
      {"tab", con::kKeyTab},     {"right", con::kKeyRight}, {"left", con::kKeyLeft},
      {"up", con::kKeyUp},       {"down", con::kKeyDown}};
  std::vector<int> out;
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 2, "{{") == 0) {
      out.push_back('{');
      i += 2;
    } else if (text[i] == '{') {
      size_t end = text.find('}', i);
      out.push_back(kNames.at(text.substr(i + 1, end - i - 1)));
      i = end + 1;
    } else {
      size_t start = i;
      con::sjis::nextUtf8(text, i);
      for (unsigned char b : con::sjis::fromUtf8(std::string_view(text).substr(start, i - start)))
        out.push_back(b);
    }
  }
  return out;
}

struct ScreenCount {
  long visits = 0;   // key waits on the screen
  long keys = 0;     // keys typed there
  long shown = 0;    // times its text was printed (also a message that goes by itself)
};

struct CloseCount {
  long requests = 0;    // close requests made
  long atOnce = 0;      // the program ended without a question
  long asked = 0;       // the question was shown
  long saved = 0;       // "save and end" ended the program with the files written
  long refused = 0;     // "save and end" said why it could not save, and asked again
  long discarded = 0;   // "end without saving" ended it with the files untouched
  long closedAgain = 0; // a second close while the question showed left it standing
  long wentOn = 0;      // "go on" put the screen back and the run went on
};

struct Figures {
  long runs = 0, quits = 0, keys = 0;
  std::map<std::string, ScreenCount> screens;
  CloseCount close;
};

// Every file of the folder, by name.
std::map<std::string, Bytes> folderBytes(const fs::path& dir) {
  std::map<std::string, Bytes> out;
  for (const std::string& n : listing(dir)) out[n] = readBytes(dir / n);
  return out;
}

// The screen dump's 24 text rows (UTF-8), and the whole dump.
std::string textRows(const std::string& dump) {
  size_t cut = 0;
  for (int row = 0; row < 24 && cut != std::string::npos; ++row) cut = dump.find('\n', cut + 1);
  return dump.substr(0, std::min(dump.size(), cut));
}
std::string row23(const std::string& dump) {
  size_t at = 0;
  for (int row = 0; row < 23 && at != std::string::npos; ++row) at = dump.find('\n', at) + 1;
  if (at == std::string::npos || at == 0) return {};
  return dump.substr(at, dump.find('\n', at) - at);
}

std::atomic<double> g_lastKeyAt{0};
std::atomic<bool> g_inRun{false};
std::string g_repro;  // what to say when the watchdog finds a hang

// A run that takes no key for `seconds` while it should be taking keys is a hang:
// the soak reports it and ends (the run cannot be stopped from inside).
void watchdog(double seconds) {
  for (;;) {
    timespec half{0, 500000000};
    ::nanosleep(&half, nullptr);
    if (g_inRun && now() - g_lastKeyAt > seconds) {
      std::cout << "HANG: no key taken for " << seconds << " s. " << g_repro << std::endl;
      std::_Exit(4);
    }
  }
}

// The scenarios of the folder: every letter with a definition file.
std::vector<std::string> scenariosIn(const fs::path& dir) {
  std::vector<std::string> out;
  for (const std::string& n : listing(dir))
    if (n.size() == 7 && n.compare(1, 6, "-S.DAT") == 0) out.push_back(n.substr(0, 1));
  return out;
}

std::string checkFolder(const fs::path& dir, const Bytes& damaged) {
  if (readBytes(dir / "D-S.DAT") != damaged) return "the damaged scenario D was changed";
  for (const std::string& letter : scenariosIn(dir)) {
    if (letter == "D") continue;
    std::string why = openAndCheck(dir, letter, true);
    if (!why.empty()) return "scenario " + letter + ": " + why;
  }
  for (const std::string& n : listing(dir))
    if (n[0] == '.') return "a temporary file stayed after the open: " + n;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  std::string which = "both";
  long keys = 20000;
  uint64_t seed = 1;
  double hang = 60;
  bool requireAll = false;
  double seconds = 0;
  int closeEvery = 0;
  fs::path work;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> std::string { return i + 1 < argc ? argv[++i] : ""; };
    if (a == "--program") which = value();
    else if (a == "--keys") keys = std::atol(value().c_str());
    else if (a == "--seed") seed = std::strtoull(value().c_str(), nullptr, 10);
    else if (a == "--hang") hang = std::atof(value().c_str());
    else if (a == "--work") work = value();
    else if (a == "--seconds") seconds = std::atof(value().c_str());
    else if (a == "--require-all") requireAll = true;
    else if (a == "--close-every") closeEvery = std::atoi(value().c_str());
    else {
      std::cerr << "usage: reliability_soak [--program zintak|quorle|both] [--keys N] [--seed S]"
                   " [--work DIR] [--hang SECONDS] [--seconds T] [--require-all]"
                   " [--close-every N]\n";
      return 2;
    }
  }
  const bool ownWork = work.empty();
  // A folder in memory where there is one: the soak saves often, and a disk's syncs
  // would make it slow without testing anything more.
  if (ownWork)
    work = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
           ("soak-" + std::to_string(::getpid()));
  fs::create_directories(work);
  work = fs::canonical(work);
  const fs::path dir = work / "folder", before = work / "before-run";

  std::vector<Program> programs;
  if (which == "zintak" || which == "both") programs.push_back(editorProgram());
  if (which == "quorle" || which == "both") programs.push_back(playerProgram());
  if (programs.empty()) {
    std::cerr << "no program " << which << "\n";
    return 2;
  }

  // The folder: a scenario in play, one with a PIN, and one whose definition file was
  // cut short (both programs refuse it, and must leave it alone).
  emptyFolder(dir);
  makeScenario(dir, "Z");
  makeScenario(dir, "Y", 4321, 5555);
  makeScenario(dir, "D", 0, 6666);
  Bytes damaged = readBytes(dir / "D-S.DAT");
  damaged.resize(damaged.size() / 2);
  {
    std::ofstream out(dir / "D-S.DAT", std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(damaged.data()), std::streamsize(damaged.size()));
  }

  std::thread(watchdog, hang).detach();
  Typist typist(seed);
  std::vector<Figures> figures(programs.size());
  const fs::path keysFile = work / "run.keys";
  int failures = 0;

  const double started = now();
  for (long run = 0; failures == 0; ++run) {
    if (seconds > 0 && now() - started > seconds) break;
    const size_t p = size_t(run) % programs.size();
    if (figures[p].keys >= keys) {
      bool allDone = true;
      for (const Figures& f : figures) allDone = allDone && f.keys >= keys;
      if (allDone) break;
      continue;
    }
    const Program& prog = programs[p];
    Figures& fig = figures[p];
    // A run's share of keys: short and long runs, so that restarts come often.
    const long budget = std::min(keys - fig.keys, long(200 + typist.pick(4000)));
    const unsigned runSeed = unsigned(seed * 100003 + uint64_t(run));
    // The folder as the run finds it, for repeating a fault: links are enough, since
    // every save puts a new file in place and never writes into an old one.
    emptyFolder(before);
    for (const std::string& n : listing(dir)) fs::create_hard_link(dir / n, before / n);
    std::ofstream keyLog(keysFile, std::ios::binary | std::ios::trunc);
    g_repro = "Repeat: cd " + before.string() + " && " + prog.name + " --headless --keys " +
              keysFile.string() + " --seed " + std::to_string(runSeed);
    // Should the run crash the soak (a sanitizer report ends the process), this says
    // how to repeat it.
    writeText(work / "repeat.txt", g_repro + "\n");
    long typed = 0;
    bool logging = false;
    // The close trial: where the run stands with a close request, what the folder and
    // the screen were at the close, and what a run's end must show.
    enum class Closing { None, Sent, Answered } closing = Closing::None;
    CloseAnswer answer = CloseAnswer::GoOn;
    std::map<std::string, Bytes> filesAtClose;
    std::string screenAtClose, screenAsking;
    std::string closeFault;
    con::testing::feedScript([&]() -> std::vector<int> {
      g_lastKeyAt = now();
      // What was printed since the last key: messages that go by themselves count too.
      if (!logging) {
        con::testing::keepLog(true);
        logging = true;
      } else {
        std::string printed;
        for (const std::string& line : con::testing::log())
          if (line.compare(0, 5, "print") == 0) printed += line + "\n";
        con::testing::clearLog();
        for (const ScreenKind& s : prog.screens)
          if (printed.find(reinterpret_cast<const char*>(s.marker)) != std::string::npos)
            ++fig.screens[s.name].shown;
      }
      const std::string fullDump = con::testing::screenDump();
      if (closing != Closing::None) {
        const std::string question = reinterpret_cast<const char*>(prog.closeQuestion);
        const bool asking = row23(fullDump).find(question) != std::string::npos;
        if (closing == Closing::Answered && answer == CloseAnswer::GoOn) {
          // Back where it was: the screen as at the close, and keys taken again.
          closing = Closing::None;
          if (fullDump != screenAtClose) closeFault = "\"go on\" did not put the screen back";
          else ++fig.close.wentOn;
        } else if (closing == Closing::Answered && answer == CloseAnswer::Save &&
                   row23(fullDump).find("Hit Any Key") != std::string::npos) {
          return keyCodes("x");  // why the save cannot be made now
        } else if (!asking) {
          closeFault = closing == Closing::Sent ? "a close request neither asked nor ended the program"
                  : answer == CloseAnswer::CloseAgain ? "a second close took the question away"
                                                      : "the answer to the close question did not end the program";
          return {};
        } else {
          if (closing == Closing::Sent) {
            ++fig.close.asked;
          } else if (answer == CloseAnswer::CloseAgain) {
            // No answer: the question as it stood.
            if (fullDump != screenAsking) {
              closeFault = "a second close changed the question's screen";
              return {};
            }
            ++fig.close.closedAgain;
          } else {
            ++fig.close.refused;  // a save that could not be made asks again
          }
          screenAsking = fullDump;
          const auto& a = prog.closeAnswers[size_t(typist.pick(int(prog.closeAnswers.size())))];
          answer = a.second;
          closing = Closing::Answered;
          keyLog << (answer == CloseAnswer::CloseAgain ? "{close}" : a.first) << "\n";
          keyLog.flush();
          if (answer == CloseAnswer::CloseAgain) return {con::testing::kCloseRequest};
          return keyCodes(a.first);
        }
      }
      if (typed >= budget) return {};
      if (closeEvery > 0 && typist.pick(closeEvery) == 0) {
        // The close button, alone in its draw: the program meets it at this key read.
        closing = Closing::Sent;
        ++fig.close.requests;
        filesAtClose = folderBytes(dir);
        screenAtClose = fullDump;
        keyLog << "{close}\n";
        keyLog.flush();
        return {con::testing::kCloseRequest};
      }
      // The screen as it stands: its text rows.
      std::string dump = textRows(fullDump);
      const ScreenKind* screen = nullptr;
      for (const ScreenKind& s : prog.screens)
        if (dump.find(reinterpret_cast<const char*>(s.marker)) != std::string::npos) {
          screen = &s;
          break;
        }
      std::string text = typist.draw(screen ? screen->alphabet : prog.otherwise);
      keyLog << text << "\n";
      keyLog.flush();
      std::vector<int> codes = keyCodes(text);
      ScreenCount& c = fig.screens[screen ? screen->name : "(not recognised)"];
      ++c.visits;
      c.keys += long(codes.size());
      typed += long(codes.size());
      return codes;
    });

    std::vector<std::string> args = {prog.name, "--headless", "--seed", std::to_string(runSeed)};
    std::vector<char*> av;
    for (std::string& a : args) av.push_back(a.data());
    av.push_back(nullptr);
    int status;
    {
      InFolder in(dir);
      g_lastKeyAt = now();
      g_inRun = true;
      status = prog.run(int(args.size()), av.data());
      g_inRun = false;
    }
    con::testing::feedScript({});
    ++fig.runs;
    fig.keys += typed;
    if (status == 0) ++fig.quits;
    std::string fault = closeFault;
    if (fault.empty() && status != 0 && status != 3) fault = "exit status " + std::to_string(status);
    if (fault.empty() && closing != Closing::None) {
      // The run ended on a close request: with status 0, and with the files as the
      // answer says.
      if (status != 0) fault = "a close request did not end the run with status 0";
      else if (closing == Closing::Sent) {
        // Nothing to lose, so nothing to write either.
        if (folderBytes(dir) != filesAtClose) fault = "ending at once changed the folder";
        else ++fig.close.atOnce;
      }
      else if (answer == CloseAnswer::Save) {
        // The main files of the open scenario are written anew (a new masking key
        // changes every byte of their header), and whatever else changed opens again.
        bool written = false;
        for (const auto& [name, bytes] : folderBytes(dir))
          if (name.size() == 7 && (name.compare(1, 6, "-S.DAT") == 0 || name.compare(1, 6, "-C.DAT") == 0))
            written = written || filesAtClose.count(name) == 0 || filesAtClose[name] != bytes;
        if (!written) fault = "\"save and end\" ended without saving";
        else ++fig.close.saved;
      } else if (answer == CloseAnswer::Discard) {
        if (folderBytes(dir) != filesAtClose) fault = "ending without saving changed the folder";
        else ++fig.close.discarded;
      } else if (answer == CloseAnswer::CloseAgain) {
        fault = "a second close ended the run";
      } else {
        fault = "\"go on\" ended the run";
      }
    }
    if (fault.empty()) fault = checkFolder(dir, damaged);
    if (!fault.empty()) {
      ++failures;
      std::cout << "FAULT in run " << run << " of " << prog.name << ": " << fault << ". " << g_repro
                << std::endl;
    }
  }

  bool allReached = true;
  for (size_t p = 0; p < programs.size(); ++p) {
    const Figures& f = figures[p];
    std::cout << programs[p].name << ": " << f.runs << " runs (" << f.quits << " ended by the program), "
              << f.keys << " keys\n";
    for (const ScreenKind& s : programs[p].screens) {
      auto it = f.screens.find(s.name);
      const ScreenCount c = it == f.screens.end() ? ScreenCount{} : it->second;
      const bool reached = c.visits > 0 || c.shown > 0;
      std::cout << "  " << (reached ? "  " : "! ") << s.name << ": shown " << c.shown
                << " times, waited for a key " << c.visits << " times, " << c.keys << " keys\n";
      allReached = allReached && reached;
    }
    auto it = f.screens.find("(not recognised)");
    if (it != f.screens.end())
      std::cout << "    (not recognised): " << it->second.visits << " times, " << it->second.keys << " keys\n";
    if (closeEvery > 0) {
      const CloseCount& c = f.close;
      std::cout << "  close requests: " << c.requests << ", ended at once " << c.atOnce << ", asked "
                << c.asked << ": saved and ended " << c.saved << " (save refused and asked again "
                << c.refused << "), ended without saving " << c.discarded << ", went on " << c.wentOn
                << "; a second close left the question standing " << c.closedAgain << " times\n";
    }
  }
  std::cout << "faults: " << failures << std::endl;
  if (failures == 0 && ownWork) fs::remove_all(work);
  if (failures) return 1;
  if (requireAll && !allReached) {
    std::cout << "some screens were not reached (marked !)\n";
    return 1;
  }
  return 0;
}
