// Looking files up by name: the letter case rule, and what counts as a file.
#include "console/file_names.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "console/file_calls.h"
#include "console/file_errors.h"

namespace con {

using namespace fsys;

namespace {

// Letter case is folded for ASCII letters only: other bytes (CP932 or UTF-8 names)
// must match exactly.
unsigned char foldAscii(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 'a' + 'A') : c;
}

// The letter case rule of file_names.h: `entry` (a folder entry) is the file `base` names
// when the two differ at most in the letter case of what follows the owner part (the
// bytes up to the first "-", compared exactly).
bool matchesByCaseRule(const char* entry, const std::string& base) {
  const size_t hyphen = base.find('-');
  const size_t exact = hyphen == std::string::npos ? 0 : hyphen + 1;
  size_t i = 0;
  for (; entry[i] != '\0'; ++i) {
    if (i >= base.size()) return false;
    const unsigned char a = static_cast<unsigned char>(entry[i]);
    const unsigned char b = static_cast<unsigned char>(base[i]);
    if (i < exact ? a != b : foldAscii(a) != foldAscii(b)) return false;
  }
  return i == base.size();
}

}  // namespace

namespace fsys {

bool sameFolded(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (foldAscii(static_cast<unsigned char>(a[i])) != foldAscii(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

namespace {
// A look that cannot tell whether the file is there: the disk's error.
[[noreturn]] void lookFailed(int err, bool forReading, const std::string& name) {
  failLooking(errnoToError(err, forReading), name);
}
}  // namespace

std::string resolveForReading(const std::string& name, Listings* listings, bool forReading, bool exactMissing,
                              bool* nameOnly) {
  if (nameOnly) *nameOnly = false;
  if (name.empty()) return {};
  struct stat st;
  if (!exactMissing) {
    // On a disk that folds letter case, the spelling the folder lists: what the kernel
    // remembers of another may be from before another program's save.
    std::string spelt;
    try {
      spelt = listedSpelling(name, listings);
    } catch (FileError& e) {
      e.looking = true;
      throw;
    }
    if (spelt != name) {
      if (sysStat(spelt.c_str(), &st) == 0) {
        if (S_ISREG(st.st_mode)) return spelt;
      } else if (!isNameError(errno)) {
        lookFailed(errno, forReading, name);
      }
    }
    if (sysStat(name.c_str(), &st) == 0) {
      if (S_ISREG(st.st_mode)) return name;
      // A folder, FIFO or device is no file; a file spelt otherwise may still be there.
    } else if (isNoSuchFile(errno)) {
      // A folder part that is no folder holds no file under any spelling.
      if (errno == ENOTDIR) return {};
    } else if (isNameError(errno)) {
      // A name no file can have (a chain of links that never ends, one too long) is
      // left to the open to report, as a missing file.
      if (nameOnly) *nameOnly = true;
      return name;
    } else {
      lookFailed(errno, forReading, name);
    }
  }

  auto [folder, base] = splitName(name);
  if (base.empty()) return {};
  Listings own;
  std::vector<std::string_view> variants;
  // Only a whole listing tells that no spelling of the name is there; one that breaks
  // off (or a folder that cannot be opened) tells nothing.
  if (const int e = listingsFor(listings, own).caseVariants(folder, base, variants); e != 0) {
    if (isNoSuchFile(e)) return {};
    lookFailed(e, forReading, name);
  }
  std::string best;
  for (std::string_view entry : variants) {
    if (!matchesByCaseRule(entry.data(), base)) continue;
    // Only the entry's own name is joined to the caller's folder part.
    std::string candidate = folder;
    candidate += entry;
    if (sysStat(candidate.c_str(), &st) == 0) {
      if (!S_ISREG(st.st_mode)) continue;
    } else if (isNameError(errno)) {
      continue;  // gone since the listing, or no file under any name
    } else {
      // A spelling that cannot be looked at may be the one the name stands for.
      lookFailed(errno, forReading, name);
    }
    if (best.empty() || candidate < best) best = std::move(candidate);
  }
  return best;
}

}  // namespace fsys

std::string resolveForReading(const std::string& name) { return fsys::resolveForReading(name, nullptr); }

bool fileExists(const std::string& name) {
  // The look-up's own look tells it. A second look could only take a disk that fails
  // for a missing file.
  bool nameOnly = false;
  return !fsys::resolveForReading(name, nullptr, true, false, &nameOnly).empty() && !nameOnly;
}

void deleteFile(const std::string& name) {
  if (name.empty()) fail(kErrNotFound, name);
  if (sysUnlink(name.c_str()) == 0) return;
  int e = errno;
  fail(isNameError(e) ? kErrNotFound : errnoToError(e, false), name);
}

}  // namespace con
