// libFuzzer targets for the three scenario file readers, and the program that writes
// their seed files. Built by scripts/fuzz.sh:
//   -DFUZZ_READER=0   scenario definition file (checked against a good roster file)
//   -DFUZZ_READER=1   roster file (checked against a good definition file)
//   -DFUZZ_READER=2   floor file
//   -DFUZZ_MAKE_CORPUS  a program: make_corpus DIR writes seeds into DIR/{0,1,2}/
// Every input must give a Check value: never a crash, a hang or a sanitizer report.
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "scenario/datafiles.h"
#include "scenario/defaults.h"
#include "scenario/test_support.h"

// The fuzz build links the file layer alone; keys are drawn only by writers.
namespace con {
double rnd() { return 0.5; }
}  // namespace con

namespace {

using scenario::Check;
using scenario::MainFiles;
using scenario::Tables;

std::unique_ptr<Tables> scenarioTables(bool varied) {
  if (varied) return testsupport::variedTables(17);
  auto t = std::make_unique<Tables>();
  scenario::fillDefaultTables(*t);
  t->RD[0] = 3456;
  for (auto& m : t->MSX) m = std::string(28, ' ');
  return t;
}

std::vector<unsigned char> definitionOf(Tables& t) { return scenario::definitionFileBytes(t, 4242); }
std::vector<unsigned char> rosterOf(Tables& t) {
  scenario::setCharacterCheckValues(t);
  return scenario::rosterFileBytes(t, 7171);
}

}  // namespace

#ifdef FUZZ_MAKE_CORPUS

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_corpus DIR\n");
    return 2;
  }
  std::filesystem::path dir = argv[1];
  int n = 0;
  auto put = [&](int target, const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories(dir / std::to_string(target));
    std::ofstream(dir / std::to_string(target) / ("seed" + std::to_string(n++)), std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
  };
  for (bool varied : {false, true}) {
    auto t = scenarioTables(varied);
    t->F[4][5][0] = 11907;  // a few squares with parameters
    t->F[1][1][0] = 519;
    t->F[2][2][0] = 2125;
    put(0, definitionOf(*t));
    put(1, rosterOf(*t));
    put(2, scenario::floorFileBytes(*t, 3, 5151));
  }
  return 0;
}

#else

namespace {

// The file the fuzzed one is checked against, read once.
struct Base {
  std::unique_ptr<Tables> tables = std::make_unique<Tables>();
  MainFiles files;
  Base() {
    auto t = scenarioTables(false);
    scenario::parseDefinitionFile(definitionOf(*t), *tables, files);
    scenario::parseRosterFile(rosterOf(*t), *tables, files);
  }
};

const Base& base() {
  static Base b;
  return b;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::span<const unsigned char> bytes(data, size);
  auto t = std::make_unique<Tables>(*base().tables);
  MainFiles f = base().files;
  Check c = Check::Ok;
#if FUZZ_READER == 0
  c = scenario::parseDefinitionFile(bytes, *t, f);
  if (c == Check::Ok) {
    scenario::PinHalves h = scenario::unmaskIdentityAndPin(*t, f);
    (void)scenario::pinMatches(h, 1234);
    c = scenario::verifyMainData(*t, f);
  }
#elif FUZZ_READER == 1
  c = scenario::parseRosterFile(bytes, *t, f);
  if (c == Check::Ok) c = scenario::verifyMainData(*t, f);
#else
  t->RD[0] = 3456;
  c = scenario::parseFloorFile(bytes, *t, 3);
  if (c != Check::Malformed) (void)scenario::floorRangeProblem(*t, 3);
#endif
  (void)scenario::checkName(c);
  return 0;
}

#endif
