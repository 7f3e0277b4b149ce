// Disks that fold letter case (a USB stick, a share): how one is told from a folder
// that tells the spellings apart, and the spelling its files are used under there.
//
// Through FUSE each spelling of a name is a file of its own to the kernel: what it
// remembers of "Z-C.DAT" (its attributes, its content, that it is there at all) is
// not changed by a save under "z-C.DAT", and may answer for a while after it. Every
// program therefore looks, reads and renames by the one spelling the folder lists,
// which is the one every save put there.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <set>
#include <string>
#include <vector>

#include "console/file_calls.h"
#include "console/file_errors.h"

namespace con::fsys {

namespace {

// The folders (as absolute names) this process has seen fold letter case. A disk is
// not changed under a running program's folder by anything short of a new mount, and
// the memory only lets a look go by the listing: it never takes a name for another
// without the exact name being there too.
std::set<std::string> g_foldingFolders;

std::string folderKey(const std::string& folder) { return absoluteName(folder.empty() ? "." : folder); }

bool sameFile(const struct stat& a, const struct stat& b) {
  return a.st_dev == b.st_dev && a.st_ino == b.st_ino && a.st_mode == b.st_mode && a.st_size == b.st_size &&
         a.st_mtim.tv_sec == b.st_mtim.tv_sec && a.st_mtim.tv_nsec == b.st_mtim.tv_nsec &&
         a.st_ctim.tv_sec == b.st_ctim.tv_sec && a.st_ctim.tv_nsec == b.st_ctim.tv_nsec;
}

// The one other spelling of `bare` in `listings`: empty when the listing holds the exact
// name, none, or more than one (which no disk that folds can hold).
std::string loneOtherSpelling(const std::string& folder, const std::string& bare, Listings& listings,
                              bool& nowhere) {
  std::vector<std::string_view> variants;
  if (const int e = listings.caseVariants(folder, bare, variants); e != 0) fail(errnoToError(e, false), folder + bare);
  std::string other;
  int others = 0;
  nowhere = true;
  for (std::string_view v : variants) {
    if (!sameFolded(v, bare)) continue;
    nowhere = false;
    if (v == bare) return {};
    other.assign(v);
    ++others;
  }
  return others == 1 ? other : std::string();
}

}  // namespace

bool knownToFold(const std::string& folder) {
  return !g_foldingFolders.empty() && g_foldingFolders.count(folderKey(folder)) != 0;
}

Fold foldShownBy(const std::string& folder, const std::string& bare, Listings& listings) {
  const std::string path = folder + bare;
  struct stat first;
  if (sysLstat(path.c_str(), &first) != 0) {
    if (isNoSuchFile(errno)) return Fold::No;
    fail(errnoToError(errno, false), path);
  }
  bool nowhere = false;
  if (loneOtherSpelling(folder, bare, listings, nowhere).empty()) return Fold::No;
  // The listing at hand may be older than the look, and a name may go or come between
  // two looks: only a listing made after the look, without the exact name, and the
  // exact name looked at again after it, still the same file, prove that the disk
  // answers the exact name with a file it lists under another spelling. A case that
  // tells the spellings apart cannot show that: there a file left alone is listed.
  listings.forget(folder);
  const std::string listed = loneOtherSpelling(folder, bare, listings, nowhere);
  if (listed.empty()) return Fold::Disagrees;
  struct stat again;
  if (sysLstat(path.c_str(), &again) != 0) {
    if (isNoSuchFile(errno)) return Fold::Disagrees;
    fail(errnoToError(errno, false), path);
  }
  if (!sameFile(first, again)) return Fold::Disagrees;
  g_foldingFolders.insert(folderKey(folder));
  return Fold::Yes;
}

std::string listedSpelling(const std::string& path, Listings* listings, bool list, bool* nowhere) {
  if (nowhere) *nowhere = false;
  auto [folder, bare] = splitName(path);
  if (bare.empty()) return path;
  const bool folds = knownToFold(folder);
  Listings own;
  Listings& at = listingsFor(listings, own);
  // Where the disk has shown no folding, a look goes by the exact name unless this
  // operation has the folder's listing at hand (or asks for one): what a local folder
  // costs stays what it was.
  if (!folds && !list && !at.has(folder)) return path;
  bool none = false;
  const std::string other = loneOtherSpelling(folder, bare, at, none);
  if (nowhere) *nowhere = none;
  if (other.empty()) return path;
  if (folds) {
    // Another spelling is listed, and the exact name is there too: one file.
    struct stat st;
    if (sysLstat(path.c_str(), &st) == 0) return folder + other;
    if (isNoSuchFile(errno)) return path;
    fail(errnoToError(errno, false), path);
  }
  return foldShownBy(folder, bare, at) == Fold::Yes ? folder + other : path;
}

}  // namespace con::fsys
