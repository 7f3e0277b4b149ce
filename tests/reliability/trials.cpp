// Crash and full-disk trials of every kind of save the programs make.
//
//   reliability_trials kill KIND|all COUNT [SEED]   kill -9 at random moments of the save
//   reliability_trials disk KIND|all [STEP]         the save on a small file system with
//                                                   0, STEP, 2 STEP ... pages left free
//   reliability_trials alternate COUNT [SEED]       two programs saving on one folder
//   reliability_trials calls KIND|all [STRIDE]      the file-system call 0, STRIDE,
//                                                   2 STRIDE ... of the run fails (with
//                                                   EIO, ENOSPC, EPERM in turn), until a
//                                                   run makes fewer calls
//   reliability_trials crafted KIND|all             the scenario holds a commit record
//                                                   made elsewhere, naming files outside
//                                                   it, other scenarios' files, links out
//   reliability_trials planted KIND|all             the folder holds links out that the run
//                                                   never reads through, files of mode 0600,
//                                                   the roster kept elsewhere behind a link
//   reliability_trials finish KIND|all [STRIDE]      the save stopped before each step of
//                                                   its set in turn, then the opening that
//                                                   finishes it with its call 0, STRIDE,
//                                                   2 STRIDE ... failing
//   reliability_trials copied KIND|all              the save stopped before each step, the
//                                                   folder copied (cp -a, file by file) and
//                                                   each copy finished as the folder itself
//   reliability_trials race SECONDS                 two editors and two players save one
//                                                   scenario over and over, side by side
//
// Each trial starts from the same folder (a scenario with characters, a formed party and
// items, or an empty folder for a create), runs the program headless with the keys of
// its kind, and then opens the scenario as the next run would. The folder must then be
// exactly the old one, byte for byte, or exactly the one an undisturbed run leaves (the
// runs are seeded, so that one is known), and every file must open. Anything else (a
// file lost, a mixed set, a file that does not open, a temporary file left, a crash or
// a sanitizer report) is a fault; the tool prints the figures and fails when there is
// one. The folders of failed trials stay under the work folder for a look.
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>

#include <algorithm>
#include <cstring>
#include <iostream>
#include <map>
#include <random>

#include "console/console.h"
#include "console/testing.h"
#include "editor/zintak.h"
#include "player/quorle.h"
#include "runner.h"

namespace {

using namespace rel;

// One kind of save: the program, the keys that make it, and where it starts from.
struct Kind {
  const char* name;
  const char* program;
  const char* keys;
  bool fromEmptyFolder;  // a create: nothing of the scenario stands before
  // Keys of a save the run makes before the one tried here (or null): the folder
  // that save leaves is also a whole state, between the old and the new one.
  const char* earlierKeys = nullptr;
};

// Every kind of save the programs make; a new kind is one more row.
const Kind kKinds[] = {
    {"editor-save", ZINTAK_BIN, "2Z{enter}00", false},
    {"pin-change", ZINTAK_BIN, "2Z{enter}64321{enter}", false},
    {"create", ZINTAK_BIN, "1Z{enter}{enter}", true},
    // The map editor: floor 1 opened, a wall set in wall mode, saved with Q, Y.
    {"floor-save", ZINTAK_BIN, "2Z{enter}21{enter}1AQY", false},
    // The map editor's 999: every floor generated and written as one save.
    {"maze-run", ZINTAK_BIN, "2Z{enter}2999{enter}", false},
    {"player-quit", QUORLE_BIN, "Z{enter}0", false},
    // The roster written as a new descent begins (town key 7)...
    {"dungeon-entry", QUORLE_BIN, "Z{enter}7", false},
    // ... and again at the camp's save and end.
    {"camp-end", QUORLE_BIN, "Z{enter}76Y", false, "Z{enter}7"},
};

const char kLetter[] = "Z";

using Folder = std::map<std::string, Bytes>;

Folder contents(const fs::path& dir) {
  Folder out;
  for (const std::string& n : listing(dir)) out[n] = readBytes(dir / n);
  return out;
}

// Whether a program run met the file-system fault it was given.
std::string faultMarker(const fs::path& work) { return (work / "fault-met").string(); }

struct Figures {
  int trials = 0, old = 0, fresh = 0, between = 0, interrupted = 0, faults = 0;
  int again = 0;  // whole, but another state than the undisturbed run's (a retried step)
};

struct Setup {
  fs::path work;
  fs::path start;     // the folder every trial of the kind starts from
  Folder before;      // its contents
  Folder after;       // what an undisturbed run leaves, once opened
  Folder between;     // what its earlier save leaves, if it makes one
  fs::path keys;
  double seconds = 0; // how long an undisturbed run takes
  unsigned seed = 0;
};

// What a trial's folder is, after the next open: "" (the old or the new folder,
// counted in `f`) or the fault.
std::string judge(const Setup& s, const fs::path& dir, Figures& f) {
  bool leftovers = false;
  for (const std::string& n : listing(dir)) leftovers |= !s.before.count(n) && !s.after.count(n);
  if (leftovers || fs::exists(dir / scenario::commitRecordName(kLetter))) ++f.interrupted;
  // The next open finishes a save whose record was written (also a create's, whose
  // definition file is not in place yet) and tidies up.
  std::string opened = openAndCheck(dir, kLetter, true);
  if (!fs::exists(dir / scenario::definitionFileName(kLetter))) {
    // A create that did not land: the open finds nothing, so the tidying is the next
    // save's (a create again).
    if (opened.find("error 63") != std::string::npos) opened.clear();
    InFolder in(dir);
    for (const std::string& n : scenarioFileNames(kLetter)) con::removeLeftovers(n);
    con::removeLeftovers(scenario::commitRecordName(kLetter));
  }
  Folder now = contents(dir);
  if (now == s.before) {
    ++f.old;
    return opened;
  }
  if (now == s.after) {
    ++f.fresh;
    return opened;
  }
  if (!s.between.empty() && now == s.between) {
    ++f.between;
    return opened;
  }
  std::string what = "folder is neither the old nor the new one:";
  for (const auto& [n, b] : now) {
    auto o = s.before.find(n), a = s.after.find(n);
    if (o != s.before.end() && o->second == b) continue;
    if (a != s.after.end() && a->second == b) what += " " + n + "(new)";
    else what += " " + n + (o == s.before.end() && a == s.after.end() ? "(stray)" : "(other)");
  }
  for (const auto& [n, b] : s.before)
    if (!now.count(n)) what += " " + n + "(gone)";
  return what + (opened.empty() ? "" : "; " + opened);
}

std::string endFault(const Ended& e, const fs::path& errFile) {
  std::string err = readText(errFile);
  if (sanitizerReport(err)) return "sanitizer report: " + err.substr(0, 400);
  if (e.killedByUs) return {};
  if (!e.exited) return "ended by signal " + std::to_string(e.signal);
  if (e.status != 0 && e.status != 3) return "exit status " + std::to_string(e.status);
  return {};
}

Setup prepare(const Kind& k, const fs::path& work, unsigned seed) {
  Setup s;
  s.work = work / k.name;
  s.seed = seed;
  emptyFolder(s.work);
  s.start = s.work / "start";
  emptyFolder(s.start);
  if (!k.fromEmptyFolder) makeScenario(s.start, kLetter);
  s.before = contents(s.start);
  s.keys = s.work / "keys";
  writeText(s.keys, k.keys);
  // An undisturbed run, twice: the second confirms that the seeded run repeats.
  for (int pass = 0; pass < 2; ++pass) {
    fs::path dir = s.work / "undisturbed";
    copyFolder(s.start, dir);
    Ended e = runProgram(k.program, dir, s.keys, seed, {}, s.work / "undisturbed.err", 120);
    std::string fault = endFault(e, s.work / "undisturbed.err");
    if (fault.empty()) fault = openAndCheck(dir, kLetter, true);
    if (!fault.empty()) {
      std::cerr << k.name << ": the undisturbed run fails: " << fault << "\n";
      std::exit(2);
    }
    Folder after = contents(dir);
    if (pass == 1 && after != s.after) {
      std::cerr << k.name << ": two seeded runs left different files\n";
      std::exit(2);
    }
    s.after = std::move(after);
    s.seconds = std::max(s.seconds, e.seconds);
  }
  if (s.after == s.before) {
    std::cerr << k.name << ": the keys save nothing\n";
    std::exit(2);
  }
  if (k.earlierKeys) {
    fs::path dir = s.work / "earlier";
    copyFolder(s.start, dir);
    fs::path keys = s.work / "earlier.keys";
    writeText(keys, k.earlierKeys);
    Ended e = runProgram(k.program, dir, keys, seed, {}, s.work / "earlier.err", 120);
    std::string fault = endFault(e, s.work / "earlier.err");
    if (fault.empty()) fault = openAndCheck(dir, kLetter, true);
    if (!fault.empty()) {
      std::cerr << k.name << ": the earlier save fails: " << fault << "\n";
      std::exit(2);
    }
    s.between = contents(dir);
  }
  return s;
}

bool report(const Kind& k, const char* what, const Figures& f) {
  std::cout << "trials " << what << " " << k.name << ": " << f.trials << " runs, " << f.old
            << " old, " << f.fresh << " new, " << (f.between ? std::to_string(f.between) + " between, " : "")
            << (f.again ? std::to_string(f.again) + " other whole states after a retry, " : "") << f.interrupted << " interrupted mid-save, "
            << f.faults << " faults\n";
  return f.faults == 0;
}

bool killTrials(const Kind& k, const fs::path& work, int count, unsigned seed) {
  Setup s = prepare(k, work, 7);
  std::mt19937_64 rng(seed);
  // Half the kills fall anywhere from the start to a little past the end of an
  // undisturbed run. Most of a run is starting up, and the save takes a few
  // milliseconds of it (less than the timing of a loaded machine varies), so the other
  // half aim at the save itself: the kill comes 0 to 4 ms after the first temporary
  // file of the save is seen in the folder.
  std::uniform_real_distribution<double> whole(0, s.seconds * 1.05), soon(0, 0.004);
  Figures f;
  for (int i = 0; i < count; ++i) {
    const bool aim = i % 2 == 1;
    const double at = aim ? soon(rng) : whole(rng);
    fs::path dir = s.work / ("trial-" + std::to_string(i));
    copyFolder(s.start, dir);
    auto saving = [&dir]() {
      DIR* d = ::opendir(dir.c_str());
      if (!d) return false;
      bool found = false;
      while (struct dirent* ent = ::readdir(d))
        if (ent->d_name[0] == '.' && std::strcmp(ent->d_name, ".") != 0 && std::strcmp(ent->d_name, "..") != 0) {
          found = true;
          break;
        }
      ::closedir(d);
      return found;
    };
    Ended e = aim ? runProgram(k.program, dir, s.keys, s.seed, {}, s.work / "trial.err", s.seconds * 20, saving, at)
                  : runProgram(k.program, dir, s.keys, s.seed, {}, s.work / "trial.err", at);
    std::string fault = endFault(e, s.work / "trial.err");
    if (fault.empty()) fault = judge(s, dir, f);
    ++f.trials;
    if (!fault.empty()) {
      ++f.faults;
      std::cout << k.name << " kill trial " << i << " (killed " << at << " s after "
                << (aim ? "the save began" : "the start") << "): " << fault << "\n";
      continue;
    }
    fs::remove_all(dir);
  }
  return report(k, "kill", f);
}

std::string quote(const fs::path& p) { return "'" + p.string() + "'"; }

bool diskTrials(const Kind& k, const fs::path& work, int step) {
  Setup s = prepare(k, work, 7);
  size_t pages = 0, written = 0;
  for (const auto& [n, b] : s.after) {
    pages += (b.size() + 4095) / 4096;
    auto o = s.before.find(n);
    if (o == s.before.end() || o->second != b) written += (b.size() + 4095) / 4096;
  }
  for (const auto& [n, b] : s.before) pages += (b.size() + 4095) / 4096;
  // From a full disk to room for everything the save writes (and its record), and a
  // little more.
  const size_t most = written + 4;
  fs::path results = s.work / "disk";
  emptyFolder(results);
  fs::path disk = s.work / "mnt";
  fs::create_directories(disk);
  std::string script =
      "set -e\n"
      "mount -t tmpfs -o size=" + std::to_string((pages + 64) * 4) + "k none " + quote(disk) + "\n"
      "cd /\n"
      "for free in $(seq 0 " + std::to_string(step) + " " + std::to_string(most) + "); do\n"
      "  find " + quote(disk) + " -mindepth 1 -delete\n"
      "  cp -a " + quote(s.start) + "/. " + quote(disk) + "/\n"
      "  cat /dev/zero > " + quote(disk / ".fill") + " 2>/dev/null || true\n"
      "  truncate -s -$((free * 4096)) " + quote(disk / ".fill") + " 2>/dev/null || rm -f " + quote(disk / ".fill") + "\n"
      "  set +e\n"
      "  (cd " + quote(disk) + " && exec " + quote(k.program) + " --headless --keys " + quote(s.keys) +
      " --seed " + std::to_string(s.seed) + " >/dev/null 2>" + quote(results) + "/$free.err)\n"
      "  echo $? > " + quote(results) + "/$free.status\n"
      "  set -e\n"
      "  rm -f " + quote(disk / ".fill") + "\n"
      "  mkdir " + quote(results) + "/$free\n"
      "  cp -a " + quote(disk) + "/. " + quote(results) + "/$free/\n"
      "done\n";
  writeText(s.work / "disk.sh", script);
  std::string command = "unshare -rm sh " + quote(s.work / "disk.sh") + " >" + quote(s.work / "disk.out") + " 2>&1";
  if (std::system(command.c_str()) != 0) {
    std::cout << "trials disk " << k.name << ": no private small file system here ("
              << readText(s.work / "disk.out").substr(0, 200) << "); skipped\n";
    return true;
  }
  Figures f;
  for (size_t free = 0; free <= most; free += size_t(step)) {
    fs::path dir = results / std::to_string(free);
    std::string fault;
    std::string status = readText(results / (std::to_string(free) + ".status"));
    std::string err = readText(results / (std::to_string(free) + ".err"));
    if (sanitizerReport(err)) fault = "sanitizer report: " + err.substr(0, 400);
    else if (status != "0\n" && status != "3\n") fault = "exit status " + status;
    if (fault.empty()) fault = judge(s, dir, f);
    ++f.trials;
    if (!fault.empty()) {
      ++f.faults;
      std::cout << k.name << " with " << free << " pages free: " << fault << "\n";
    }
  }
  // A disk with room for everything must take the save.
  if (f.fresh == 0) {
    ++f.faults;
    std::cout << k.name << ": not even the roomiest disk took the save\n";
  }
  return report(k, "disk", f);
}

// ---- two programs on one folder -----------------------------------------------------
//
// Each trial starts from the same scenario. Program A (the editor or the player, run in
// this process) opens it and makes a change; program B (either, a process of its own)
// then opens the same folder, makes a change of its own and saves; then A saves. When
// A asks whether to write over B's save, the trial answers yes or no at random. The
// folder must then open, and B's change must be in it unless A asked and was told yes,
// and A's change unless A asked and was told no. Told yes by an editor that changed no
// character, the roster B saved stays all the same. Anything else is a save lost unseen.
// A question from a program that had nothing of its own to save is a fault too. In a
// third of the trials where A asks, an editor saves once more while the question
// stands, changing what A asks about: A must then ask again, and that last save takes
// B's place in the judgement.

struct Change {
  const char* name;
  bool editor;
  std::string keys;  // after the scenario is opened; for A, up to the save
  std::function<bool(const scenario::Tables&)> there;
  // The part of it that lives in the roster; empty when none does.
  std::function<bool(const scenario::Tables&)> inRoster = {};
};

constexpr char kQuestion[] = "他のプログラムがＳＡＶＥしました　上書きしますか ?";

std::vector<int> codes(const std::string& keys) {
  std::vector<int> out;
  for (size_t i = 0; i < keys.size(); ++i) {
    if (keys.compare(i, 7, "{enter}") == 0) {
      out.push_back(con::kKeyEnter);
      i += 6;
    } else {
      out.push_back(static_cast<unsigned char>(keys[i]));
    }
  }
  return out;
}

bool alternateTrials(const fs::path& work, int count, unsigned seed) {
  const fs::path start = work / "alternate-start";
  emptyFolder(start);
  makeScenario(start, kLetter);
  scenario::Tables before;
  if (!openAndCheck(start, kLetter, false).empty()) return false;
  {
    InFolder in(start);
    before.DA1 = kLetter;
    scenario::loadMainData(before);
  }
  std::mt19937_64 rng(seed);
  auto pick = [&](int n) { return int(rng() % uint64_t(n)); };
  // The changes, with values drawn for each trial.
  auto editorChange = [&](int kind) {
    int fee = 11 + pick(39);
    if (fee == int(before.S[20])) ++fee;
    const int gold = 100 + pick(9999000);
    const std::string rule = "15" "2" "1" + std::to_string(fee) + "{enter}" "000";
    const std::string money = "5" "1{enter}" "20{enter}" + std::to_string(gold) + "{enter}" "0{enter}" "0{enter}";
    auto feeThere = [fee](const scenario::Tables& t) { return int(t.S[20]) == fee; };
    auto goldThere = [gold](const scenario::Tables& t) { return t.ZC[0][scenario::kZCGold] == gold; };
    if (kind == 0) return Change{"a rule", true, rule, feeThere};
    if (kind == 1) return Change{"a character", true, money, goldThere, goldThere};
    return Change{"a rule and a character", true, rule + money,
                  [=](const scenario::Tables& t) { return feeThere(t) && goldThere(t); }, goldThere};
  };
  const auto descended = [](const scenario::Tables& t) {
    return t.P[0] == 2 && int(t.P[9]) / 100 == 1 && int(t.C[0][2]) / 1000 == 1;
  };
  const auto disbanded = [](const scenario::Tables& t) { return t.P[0] == 0 && int(t.C[0][2]) / 1000 == 1; };
  const Change descent{"a descent", false, "7", descended, descended};
  const Change disband{"a disbanded party", false, "73Y", disbanded, disbanded};
  const Change look{"nothing", false, "0", [](const scenario::Tables&) { return true; }};

  std::map<std::string, int> pairs;
  int trials = 0, asked = 0, yes = 0, faults = 0, askedAgain = 0;
  for (int i = 0; i < count; ++i) {
    const bool aEditor = pick(2) == 0, bEditor = pick(2) == 0;
    const Change a = aEditor ? editorChange(pick(3)) : (pick(3) == 0 ? look : descent);
    const Change b = bEditor ? editorChange(pick(3)) : (pick(2) == 0 ? descent : disband);
    const char answer = pick(2) == 0 ? 'Y' : 'N';
    const bool again = pick(3) == 0;
    // The player asks about the roster only: the save made while it asks changes that.
    const Change b2 = editorChange(aEditor ? pick(3) : 1 + pick(2));
    bool ranAgain = false;
    const std::string open = aEditor ? "2Z{enter}" : "Z{enter}";
    fs::path dir = work / ("alternate-" + std::to_string(i));
    copyFolder(start, dir);
    std::string fault;
    bool wasAsked = false;
    int stop = 0;
    // A whole run of the other program, between A's reading and A's save.
    auto other = [&](bool editor, const Change& c) {
      const fs::path keys = work / "alternate-b.keys";
      writeText(keys, (editor ? "2Z{enter}" + c.keys + "00" : "Z{enter}" + c.keys));
      Ended e = runProgram(editor ? ZINTAK_BIN : QUORLE_BIN, dir, keys, seed + unsigned(i) * 2 + ranAgain, {},
                           work / "alternate-b.err", 60);
      std::string f = endFault(e, work / "alternate-b.err");
      InFolder in(dir);
      scenario::Tables t;
      t.DA1 = kLetter;
      if (f.empty() && (scenario::loadMainData(t) != scenario::Check::Ok || !c.there(t)))
        f = "the other program's save is not in the folder";
      if (fault.empty()) fault = f;
    };
    const std::string after = aEditor ? "0" : "";
    con::testing::feedScript([&]() -> std::vector<int> {
      const bool question = con::testing::screenDump().find(kQuestion) != std::string::npos;
      ++stop;
      if (stop == 1) {
        other(bEditor, b);
        // A's change, and its save (the editor's edit menu entry 0).
        return codes(a.keys + (aEditor ? "0" : ""));
      }
      if (stop == 2 && question) {
        wasAsked = true;
        if (!again) return codes(answer + after);
        ranAgain = true;
        other(true, b2);
        return codes(std::string(1, answer));
      }
      if (stop == 3 && ranAgain) {
        if (!question && fault.empty()) fault = "a save made while the question stood was not asked about";
        askedAgain += question;
        return codes(answer + after);
      }
      if (stop == 2) return codes(after);
      return {};
    });
    const fs::path keys = work / "alternate-a.keys";
    writeText(keys, open);
    std::vector<std::string> args = {"program", "--headless", "--keys", keys.string(),
                                     "--seed", std::to_string(seed + 1000u + unsigned(i))};
    std::vector<char*> av;
    for (std::string& x : args) av.push_back(x.data());
    av.push_back(nullptr);
    int status;
    {
      InFolder in(dir);
      status = (aEditor ? editor::run : player::run)(int(args.size()), av.data());
    }
    con::testing::feedScript({});
    if (fault.empty() && status != 0 && status != 3) fault = "A ended with status " + std::to_string(status);
    if (fault.empty()) fault = openAndCheck(dir, kLetter, true);
    if (fault.empty()) {
      InFolder in(dir);
      scenario::Tables t;
      t.DA1 = kLetter;
      scenario::loadMainData(t);
      const Change& last = ranAgain ? b2 : b;
      const bool aChangedNoCharacter = aEditor && !a.inRoster;
      if ((!wasAsked || answer == 'N') && !last.there(t)) fault = "B's save was written over unseen";
      else if (aChangedNoCharacter && last.inRoster && !last.inRoster(t))
        fault = "B's roster was written over by an editor that changed no character";
      else if ((!wasAsked || answer == 'Y') && !a.there(t)) fault = "A's change is not saved";
      else if (wasAsked && a.name == look.name) fault = "A asked with nothing of its own to save";
    }
    ++trials;
    ++pairs[std::string(aEditor ? "editor" : "player") + " after " + (bEditor ? "editor" : "player")];
    asked += wasAsked;
    yes += wasAsked && answer == 'Y';
    if (!fault.empty()) {
      ++faults;
      std::cout << "alternate trial " << i << " [again " << (ranAgain ? b2.name : "-") << "] (A " << (aEditor ? "editor" : "player") << " with " << a.name
                << ", B " << (bEditor ? "editor" : "player") << " with " << b.name << ", answer " << answer
                << "): " << fault << "\n";
      continue;
    }
    fs::remove_all(dir);
  }
  std::cout << "trials alternate: " << trials << " runs";
  for (const auto& [name, n] : pairs) std::cout << ", " << n << " " << name;
  std::cout << "; " << asked << " asked (" << yes << " yes, " << asked - yes << " no; " << askedAgain
            << " asked again after a save while the question stood), " << faults << " faults\n";
  return faults == 0;
}

// ---- a fault at every call ------------------------------------------------------------

bool callTrials(const Kind& k, const fs::path& work, long stride) {
  Setup s = prepare(k, work, 7);
  Figures f;
  const int errnos[] = {EIO, ENOSPC, EPERM};
  int untouched = 0;
  for (long n = 0;; n += stride) {
    const int freshBefore = f.fresh;
    fs::path dir = s.work / ("call-" + std::to_string(n));
    copyFolder(s.start, dir);
    const std::string marker = faultMarker(s.work);
    fs::remove(marker);
    const int err = errnos[(n / stride) % 3];
    ::setenv("OSK_FILE_FAULT", (std::to_string(n) + ":" + std::to_string(err) + ":" + marker).c_str(), 1);
    Ended e = runProgram(k.program, dir, s.keys, s.seed, {}, s.work / "trial.err", s.seconds * 20 + 10);
    ::unsetenv("OSK_FILE_FAULT");
    const bool met = fs::exists(marker);
    std::string fault = endFault(e, s.work / "trial.err");
    if (e.killedByUs) fault = "the run hung";
    if (fault.empty()) fault = judge(s, dir, f);
    // The program's handler may retry a failed step (a disk "not ready" gets a key
    // wait and a retry): a save made again draws other keys, and a key taken by the
    // wait sends the rest of the keys elsewhere (to another save). Such a folder is
    // still whole when every file opens, nothing is stray or gone, the two main files
    // changed together (or, for the player, which writes nothing else, the roster
    // alone: a floor it cannot read offers the save of the play so far), and the floors
    // changed all together as the run's save of them or one alone (a floor save).
    if (fault.find("neither the old nor the new") != std::string::npos && fault.find("; ") == std::string::npos) {
      const Folder now = contents(dir);
      std::set<std::string> changed, changedFloors, undisturbedFloors;
      bool foreign = now.size() != s.after.size();
      for (const auto& [name, bytes] : now) {
        auto o = s.before.find(name);
        if (o == s.before.end() && !s.after.count(name)) foreign = true;
        if (o == s.before.end() || o->second != bytes) changed.insert(name);
      }
      for (int floor = 1; floor <= scenario::kFloors; ++floor) {
        const std::string name = scenario::floorFileName(kLetter, floor);
        if (changed.count(name)) changedFloors.insert(name);
        auto o = s.before.find(name), a = s.after.find(name);
        if (a != s.after.end() && (o == s.before.end() || o->second != a->second)) undisturbedFloors.insert(name);
      }
      const bool player = std::strcmp(k.program, QUORLE_BIN) == 0;
      const bool mainTogether = player ? !changed.count(scenario::definitionFileName(kLetter))
                                       : changed.count(scenario::definitionFileName(kLetter)) ==
                                             changed.count(scenario::rosterFileName(kLetter));
      const bool floorsWhole = changedFloors.size() <= 1 || changedFloors == undisturbedFloors;
      if (!foreign && mainTogether && floorsWhole) {
        fault.clear();
        ++f.again;
      }
    }
    ++f.trials;
    if (!fault.empty()) {
      ++f.faults;
      std::cout << k.name << " with call " << n << " failing (errno " << err << "): " << fault << "\n";
    } else {
      fs::remove_all(dir);
    }
    // A run that made fewer calls saved undisturbed: that is the end of the walk.
    if (!met) {
      untouched = 1;
      if (fault.empty() && f.fresh == freshBefore && f.again == 0) {
        ++f.faults;
        std::cout << k.name << ": the run past the last call did not save\n";
      }
      break;
    }
  }
  if (!untouched) ++f.faults;
  return report(k, "calls", f);
}

// ---- records made elsewhere ------------------------------------------------------------

constexpr std::uintmax_t kHuge = std::uintmax_t(8) << 30;

bool craftedTrials(const Kind& k, const fs::path& work) {
  if (k.fromEmptyFolder) return true;
  Setup s = prepare(k, work, 7);
  Figures f;
  const fs::path outside = s.work / "outside";
  const std::string dead = std::to_string(0x7ffffff0);
  const std::string staged = ".Z-S.DAT." + dead + ".0.set";
  auto current = [&](const std::string& name, const std::string& stagedName) {
    return "FILESET 2\nOWNER " + dead + " 1\nSTATE FORWARDS\n\nFILES 1\n" + name + "\n" + stagedName +
           "\n1 2 3 4\n\n-\n-\nEND\n";
  };
  const std::string victim = (outside / "victim").string(), secret = (outside / "secret").string();
  const std::pair<const char*, std::string> cases[] = {
      {"an absolute target", "FILESET 1\n" + staged + "\n" + victim + "\nEND 1\n"},
      {"a target up the tree", "FILESET 1\n" + staged + "\n../outside/victim\nEND 1\n"},
      {"a private file moved in", "FILESET 1\n" + secret + "\nZ-S.DAT\nEND 1\n"},
      {"a damaged record naming a file to drop", "FILESET 1\n" + secret + "\nZ-S.DAT\nEND 5\n"},
      {"another scenario's file", "FILESET 1\n.Y-S.DAT." + dead + ".0.set\nY-S.DAT\nEND 1\n"},
      {"a target through a link out", "FILESET 1\n" + staged + "\nZ-LINK\nEND 1\n"},
      {"current form: a path", current(victim, staged)},
      {"current form: up the tree", current("../outside/victim", staged)},
      {"current form: a staged file elsewhere", current("Z-S.DAT", "../outside/secret")},
      {"current form: another scenario's file", current("Y-S.DAT", ".Y-S.DAT." + dead + ".0.set")},
      // A staged file of 8 GiB, sparse (no disk space), its size written in the record.
      {"current form: a huge staged file",
       "FILESET 3\nOWNER " + dead + " 1\nSTATE FORWARDS\n\nFILES 1\nZ-S.DAT\n" + staged + "\n" +
           std::to_string(kHuge) + " 0000000000000000\n\n-\n-\nEND\n"},
  };
  for (const auto& [what, text] : cases) {
    fs::path dir = s.work / "trial";
    copyFolder(s.start, dir);
    emptyFolder(outside);
    writeText(outside / "victim", "victim");
    writeText(outside / "secret", "secret");
    writeText(dir / staged, "evil");
    writeText(dir / scenario::commitRecordName(kLetter), text);
    if (std::string(what).find("link") != std::string::npos) fs::create_symlink(outside / "victim", dir / "Z-LINK");
    const bool huge = std::string(what).find("huge") != std::string::npos;
    if (huge) fs::resize_file(dir / staged, kHuge);
    Ended e = runProgram(k.program, dir, s.keys, s.seed, {}, s.work / "trial.err", s.seconds * 20 + 10);
    std::string fault = endFault(e, s.work / "trial.err");
    if (e.killedByUs) fault = "the run hung";
    if (fs::exists(dir / "Z-LINK")) fs::remove(dir / "Z-LINK");
    // Never read whole by the judging below.
    if (huge && fs::exists(dir / staged)) {
      if (fault.empty()) fault = "the huge staged file stayed";
      fs::remove(dir / staged);
    }
    if (fault.empty()) fault = judge(s, dir, f);
    if (fault.empty() && (readText(outside / "victim") != "victim" || readText(outside / "secret") != "secret" ||
                          listing(outside).size() != 2))
      fault = "a file outside the scenario's folder was touched";
    ++f.trials;
    if (!fault.empty()) {
      ++f.faults;
      std::cout << k.name << " with a record naming " << what << ": " << fault << "\n";
    }
  }
  return report(k, "crafted", f);
}

// ---- links and modes planted in the folder -------------------------------------------

// The scenario's folder holds links to files elsewhere that the run never reads through
// (to a file that is no scenario file, or to nothing), files of restricted modes, or the
// roster kept elsewhere behind a link the user made. Nothing elsewhere may be written or
// created but that roster, which must then hold the undisturbed run's roster; every
// file keeps its mode.
bool plantedTrials(const Kind& k, const fs::path& work) {
  Setup s = prepare(k, work, 7);
  Figures f;
  const fs::path outside = s.work / "outside";
  const std::string roster = scenario::rosterFileName(kLetter);
  struct Trial {
    std::string what;
    std::vector<std::string> names;  // the names planted
    enum { Unread, Dangling, Mode, Kept } how;
  };
  std::vector<Trial> trials;
  if (k.fromEmptyFolder) {
    trials.push_back({"every name an unread link", scenarioFileNames(kLetter), Trial::Unread});
    trials.push_back({"every name a dangling link", scenarioFileNames(kLetter), Trial::Dangling});
  } else {
    for (const std::string& n : {scenario::definitionFileName(kLetter), roster, scenario::floorFileName(kLetter, 1),
                                 scenario::floorFileName(kLetter, 5)}) {
      trials.push_back({n + " an unread link", {n}, Trial::Unread});
      trials.push_back({n + " a dangling link", {n}, Trial::Dangling});
    }
    trials.push_back({"every file of mode 0600", scenarioFileNames(kLetter), Trial::Mode});
    trials.push_back({"the roster kept elsewhere", {roster}, Trial::Kept});
  }
  for (const Trial& t : trials) {
    fs::path dir = s.work / "trial";
    copyFolder(s.start, dir);
    emptyFolder(outside);
    for (const std::string& n : t.names) {
      switch (t.how) {
        case Trial::Unread:
          writeText(outside / ("victim-" + n), "victim");
          fs::remove(dir / n);
          fs::create_symlink(outside / ("victim-" + n), dir / n);
          break;
        case Trial::Dangling:
          fs::remove(dir / n);
          fs::create_symlink(outside / ("absent-" + n), dir / n);
          break;
        case Trial::Mode:
          fs::permissions(dir / n, fs::perms(0600));
          break;
        case Trial::Kept:
          fs::rename(dir / n, outside / n);
          fs::create_symlink(outside / n, dir / n);
          break;
      }
    }
    const Folder outsideBefore = contents(outside);
    Ended e = runProgram(k.program, dir, s.keys, s.seed, {}, s.work / "trial.err", s.seconds * 20 + 10);
    std::string fault = endFault(e, s.work / "trial.err");
    if (fault.empty() && t.how == Trial::Kept) {
      if (!fs::is_symlink(dir / roster) || listing(outside) != std::set<std::string>{roster})
        fault = "the link to the roster kept elsewhere was not kept";
      else if (readBytes(outside / roster) != s.after.at(roster))
        fault = "the roster kept elsewhere is not the one the run saves";
    } else if (fault.empty() && contents(outside) != outsideBefore) {
      fault = "a file outside the scenario's folder was written or created";
    }
    if (fault.empty() && t.how == Trial::Mode) {
      for (const std::string& n : listing(dir)) {
        struct stat st{};
        if (::lstat((dir / n).c_str(), &st) == 0 && (st.st_mode & 0777) != 0600) fault = n + " lost its mode";
      }
    }
    ++f.trials;
    if (!fault.empty()) {
      ++f.faults;
      std::cout << k.name << " with " << t.what << ": " << fault << "\n";
    } else {
      fs::remove_all(dir);
    }
  }
  return report(k, "planted", f);
}

// ---- stopped saves: finished under faults, and in copies -----------------------------
//
// The save of the kind is stopped (the process ends on the spot, as a kill would end it)
// right before each step of its set in turn: each file staged, the record written, each
// file renamed, the record removed. What that leaves is finished by the next opening.

// The folder the kind's save leaves when it stops before `step`; false when the run
// makes no set with that many steps (the walk's end).
bool stoppedFolder(const Kind& k, const Setup& s, int step, const fs::path& dir) {
  copyFolder(s.start, dir);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    if (!std::freopen("/dev/null", "w", stdout)) _exit(126);
    InFolder in(dir);
    con::injectCommitPause(step, [] { _exit(9); });
    std::vector<std::string> args = {"program", "--headless", "--keys", s.keys.string(), "--seed",
                                     std::to_string(s.seed)};
    std::vector<char*> av;
    for (std::string& x : args) av.push_back(x.data());
    av.push_back(nullptr);
    const bool editor = std::strcmp(k.program, ZINTAK_BIN) == 0;
    (editor ? editor::run : player::run)(int(args.size()), av.data());
    _exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 9;
}

// The opening the trials make after a stop: the editor's or the player's.
struct Opener {
  const char* program;
  const char* keys;
};
const Opener kOpeners[] = {{ZINTAK_BIN, "2Z{enter}"}, {QUORLE_BIN, "Z{enter}"}};

// Whether the judged folder is the one the stop was heading for: the new one once the
// record stood, else the old one.
std::string heading(bool recorded, const Figures& before, const Figures& after) {
  if (recorded ? after.fresh > before.fresh : after.old > before.old) return {};
  return recorded ? "the save stopped after its record did not go in" : "a save stopped before its record went in";
}

// Faults at every file-system call of the opening that finishes a stopped save (with
// EIO, ENOSPC, EPERM in turn): a fault may make the opening refuse, never leave a mix.
bool finishTrials(const Kind& k, const fs::path& work, long stride) {
  Setup s = prepare(k, work, 7);
  Figures f;
  const int errnos[] = {EIO, ENOSPC, EPERM};
  const std::string record = scenario::commitRecordName(kLetter);
  int stops = 0;
  for (int step = 0;; ++step) {
    const fs::path stopped = s.work / "stopped";
    if (!stoppedFolder(k, s, step, stopped)) break;
    ++stops;
    const bool recorded = fs::exists(stopped / record);
    for (long n = 0;; n += stride) {
      const Opener& o = kOpeners[(n / stride) % 2];
      fs::path dir = s.work / ("finish-" + std::to_string(step) + "-" + std::to_string(n));
      copyFolder(stopped, dir);
      const fs::path keys = s.work / "opener.keys";
      writeText(keys, o.keys);
      const std::string marker = faultMarker(s.work);
      fs::remove(marker);
      const int err = errnos[(n / stride) % 3];
      ::setenv("OSK_FILE_FAULT", (std::to_string(n) + ":" + std::to_string(err) + ":" + marker).c_str(), 1);
      Ended e = runProgram(o.program, dir, keys, s.seed, {}, s.work / "trial.err", s.seconds * 20 + 10);
      ::unsetenv("OSK_FILE_FAULT");
      const bool met = fs::exists(marker);
      std::string fault = endFault(e, s.work / "trial.err");
      if (e.killedByUs) fault = "the run hung";
      const Figures was = f;
      if (fault.empty()) fault = judge(s, dir, f);
      if (fault.empty()) fault = heading(recorded, was, f);
      ++f.trials;
      if (!fault.empty()) {
        ++f.faults;
        std::cout << k.name << " stopped before step " << step << ", opened by " << o.keys << " with call " << n
                  << " failing (errno " << err << "): " << fault << "\n";
      } else {
        fs::remove_all(dir);
      }
      if (!met) break;
    }
  }
  if (stops == 0) return true;  // this kind makes no set of files
  std::cout << "(" << stops << " stops) ";
  return report(k, "finish", f);
}

// A stopped save in a folder copied with `cp -a` and in one copied file by file (new
// inodes, new times) is finished exactly as in the folder itself.
bool copiedTrials(const Kind& k, const fs::path& work) {
  Setup s = prepare(k, work, 7);
  Figures f;
  const std::string record = scenario::commitRecordName(kLetter);
  int stops = 0;
  for (int step = 0;; ++step) {
    const fs::path original = s.work / "stopped";
    if (!stoppedFolder(k, s, step, original)) break;
    ++stops;
    const bool recorded = fs::exists(original / record);
    const fs::path archived = s.work / "archived", copied = s.work / "copied";
    fs::remove_all(archived);
    const std::string cp = "cp -a '" + original.string() + "' '" + archived.string() + "'";
    if (std::system(cp.c_str()) != 0) {
      std::cout << "cp -a failed\n";
      return false;
    }
    copyFolder(original, copied);
    std::string fault;
    Folder finished;
    for (const fs::path& dir : {original, archived, copied}) {
      const Figures was = f;
      std::string what = judge(s, dir, f);
      if (what.empty()) what = heading(recorded, was, f);
      ++f.trials;
      if (dir == original) finished = contents(dir);
      else if (what.empty() && contents(dir) != finished) what = "finished otherwise than the folder itself";
      if (!what.empty()) {
        ++f.faults;
        std::cout << k.name << " stopped before step " << step << ", " << dir.filename().string() << ": " << what
                  << "\n";
      }
    }
  }
  if (stops == 0) return true;
  std::cout << "(" << stops << " stops) ";
  return report(k, "copied", f);
}

// ---- racing saves ----------------------------------------------------------------------

bool raceTrials(const fs::path& work, double seconds) {
  const fs::path dir = work / "race";
  emptyFolder(dir);
  makeScenario(dir, kLetter);
  struct Racer {
    const char* program;
    const char* keys;
  };
  // Two editors opening and saving, two players opening and quitting (which writes the
  // roster), all in one folder.
  const Racer racers[] = {{ZINTAK_BIN, "2Z{enter}00"}, {ZINTAK_BIN, "2Z{enter}00"},
                          {QUORLE_BIN, "Z{enter}0"}, {QUORLE_BIN, "Z{enter}0"}};
  // Each racer is a process of its own that runs its program over and over until the
  // time is up, and writes its figures to a file: runs, saves reported failed, openings
  // refused, faults.
  const double end = now() + seconds;
  std::vector<pid_t> pids;
  std::fflush(nullptr);
  for (int r = 0; r < 4; ++r) {
    const pid_t pid = ::fork();
    if (pid == 0) {
      const std::string me = "race-" + std::to_string(r);
      const fs::path keys = work / (me + ".keys"), log = work / (me + ".log"), err = work / (me + ".err");
      writeText(keys, racers[r].keys);
      int runs = 0, failed = 0, refused = 0, faults = 0;
      std::string faultTexts;
      for (unsigned i = 0; now() < end; ++i) {
        Ended e = runProgram(racers[r].program, dir, keys, 1000 * unsigned(r) + i, {"--log", log.string()}, err, 60);
        const std::string fault = e.killedByUs ? "the run hung" : endFault(e, err);
        const std::string shown = readText(log);
        ++runs;
        if (shown.find("ＤＩＳＫが書き込み禁止です") != std::string::npos) ++failed;
        if (shown.find("ＤＡＴＡが違います") != std::string::npos) ++refused;
        if (!fault.empty()) {
          ++faults;
          faultTexts += std::string("race run of ") + racers[r].program + ": " + fault + "\n";
        }
      }
      writeText(work / (me + ".figures"), std::to_string(runs) + " " + std::to_string(failed) + " " +
                                              std::to_string(refused) + " " + std::to_string(faults) + "\n" +
                                              faultTexts);
      std::fflush(nullptr);
      _exit(0);
    }
    pids.push_back(pid);
  }
  for (pid_t pid : pids) ::waitpid(pid, nullptr, 0);
  int runs = 0, failed = 0, refused = 0, faults = 0;
  for (int r = 0; r < 4; ++r) {
    const std::string text = readText(work / ("race-" + std::to_string(r) + ".figures"));
    int a = 0, b = 0, c = 0, d = 0;
    if (std::sscanf(text.c_str(), "%d %d %d %d", &a, &b, &c, &d) != 4) ++faults;
    runs += a;
    failed += b;
    refused += c;
    faults += d;
    if (auto nl = text.find('\n'); nl != std::string::npos) std::cout << text.substr(nl + 1);
  }
  std::string fault = openAndCheck(dir, kLetter, true);
  for (const std::string& n : listing(dir))
    if (n[0] == '.') fault += " " + n + "(left)";
  if (!fault.empty()) {
    ++faults;
    std::cout << "race: the folder afterwards: " << fault << "\n";
  }
  const int bad = faults + failed + refused;
  std::cout << "trials race: " << runs << " runs in " << seconds << " s, " << failed
            << " saves reported failed, " << refused << " openings refused, " << faults << " faults\n";
  return bad == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::cerr << "usage: reliability_trials kill KIND|all COUNT [SEED] | disk KIND|all [STEP] |"
                 " alternate COUNT [SEED] | calls KIND|all [STRIDE] | crafted KIND|all | planted KIND|all |"
                 " finish KIND|all [STRIDE] | copied KIND|all | race SECONDS\n";
    return 2;
  }
  const std::string mode = argv[1], which = argv[2];
  if (mode == "race") {
    const char* workEnv = std::getenv("TRIALS_WORK");
    fs::path work = workEnv ? fs::path(workEnv) : fs::temp_directory_path() / ("trials-" + std::to_string(::getpid()));
    fs::create_directories(work);
    const bool ok = raceTrials(fs::canonical(work), std::atof(which.c_str()));
    if (ok && !workEnv) fs::remove_all(work);
    return ok ? 0 : 1;
  }
  const char* workEnv = std::getenv("TRIALS_WORK");
  fs::path work = workEnv ? fs::path(workEnv) : fs::temp_directory_path() / ("trials-" + std::to_string(::getpid()));
  fs::create_directories(work);
  work = fs::canonical(work);
  if (mode == "alternate") {
    const bool ok = alternateTrials(work, std::max(1, std::atoi(which.c_str())),
                                    argc > 3 ? unsigned(std::strtoul(argv[3], nullptr, 10)) : 1);
    if (ok && !workEnv) fs::remove_all(work);
    return ok ? 0 : 1;
  }
  bool ok = true, any = false;
  for (const Kind& k : kKinds) {
    if (which != "all" && which != k.name) continue;
    any = true;
    if (mode == "kill") {
      const int count = argc > 3 ? std::atoi(argv[3]) : 20;
      const unsigned seed = argc > 4 ? unsigned(std::strtoul(argv[4], nullptr, 10)) : 1;
      ok = killTrials(k, work, count, seed) && ok;
    } else if (mode == "disk") {
      ok = diskTrials(k, work, argc > 3 ? std::max(1, std::atoi(argv[3])) : 1) && ok;
    } else if (mode == "calls") {
      ok = callTrials(k, work, argc > 3 ? std::max(1L, std::atol(argv[3])) : 1) && ok;
    } else if (mode == "crafted") {
      ok = craftedTrials(k, work) && ok;
    } else if (mode == "planted") {
      ok = plantedTrials(k, work) && ok;
    } else if (mode == "finish") {
      ok = finishTrials(k, work, argc > 3 ? std::max(1L, std::atol(argv[3])) : 1) && ok;
    } else if (mode == "copied") {
      ok = copiedTrials(k, work) && ok;
    } else {
      std::cerr << "unknown mode " << mode << "\n";
      return 2;
    }
  }
  if (!any) {
    std::cerr << "no kind of save named " << which << "\n";
    return 2;
  }
  // The folders of trials that failed stay for a look; the rest goes.
  if (ok && !workEnv) fs::remove_all(work);
  return ok ? 0 : 1;
}
