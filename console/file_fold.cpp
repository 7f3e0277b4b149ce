// Disks that fold letter case (a USB stick, a share of a system that folds): how one is
// told from a folder that tells the spellings apart, and the spelling its files are
// used under there.
//
// Through FUSE each spelling of a name is a file of its own to the kernel: what it
// remembers of "Z-C.DAT" (its attributes, its content, that it is there at all) is
// not changed by a save under "z-C.DAT", and may answer for a while after it. Every
// program therefore looks, reads and renames by the one spelling the folder lists,
// which is the one every save put there.
//
// A listing alone proves nothing: a network share may list a folder as it was seconds
// ago while a look at a name asks the server, so a file copied in since is found by its
// look and missing from the listing, as a file of another spelling would be. Only the
// disk's answer about a name no cache has seen tells a fold.
#include <fcntl.h>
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

// The one other spelling of `bare` in `listings`: empty when the listing holds the exact
// name, none (`nowhere` set, when given), or more than one (which no disk that folds
// can hold).
std::string loneOtherSpelling(const std::string& folder, const std::string& bare, Listings& listings,
                              bool* nowhere = nullptr) {
  std::vector<std::string_view> variants;
  if (const int e = listings.caseVariants(folder, bare, variants); e != 0) fail(errnoToError(e, false), folder + bare);
  std::string other;
  int others = 0;
  if (nowhere) *nowhere = false;
  for (std::string_view v : variants) {
    if (!sameFolded(v, bare)) continue;
    if (v == bare) return {};
    other.assign(v);
    ++others;
  }
  if (nowhere) *nowhere = others == 0;
  return others == 1 ? other : std::string();
}

// `bare` with the case of every ASCII letter turned.
std::string turnedCase(const std::string& bare) {
  std::string out = bare;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    else if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return out;
}

// Errors of a create that say only that no file may be made here.
bool mayNotMake(int err) {
  return err == EACCES || err == EPERM || err == EROFS || err == ENOSPC || err == EDQUOT;
}

// Asks the disk: a new file under a temporary name of `bare` (".<bare>.<pid>.<n>.tmp",
// which the tidying of `bare` removes should the process be killed meanwhile), a look
// under the name with every letter's case turned, the file removed under its own
// spelling. Nothing is cached for a name never used: the look goes to the disk.
// Unknown where no file may be made (the folder may not be written, the disk is full),
// `unasked` set to the create's errno: that says nothing of letter case.
Fold askDisk(const std::string& folder, const std::string& bare, int& unasked) {
  unasked = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    const std::string name =
        "." + bare + "." + std::to_string(::getpid()) + "." + std::to_string(nextTemporaryNumber()) + ".tmp";
    const std::string made = folder + name;
    int fd;
    do {
      fd = sysOpen(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      if (mayNotMake(errno)) {
        unasked = errno;
        return Fold::Unknown;
      }
      fail(errnoToError(errno, false), folder + bare);
    }
    ::close(fd);
    const std::string turned = folder + turnedCase(name);
    struct stat st;
    const int looked = sysLstat(turned.c_str(), &st) == 0 ? 0 : errno;
    sysUnlink(made.c_str());
    if (looked == 0) return S_ISREG(st.st_mode) ? Fold::Yes : Fold::No;
    if (isNoSuchFile(looked)) return Fold::No;
    fail(errnoToError(looked, false), folder + bare);
  }
  // A hundred names of this process taken already: nothing was asked.
  unasked = EEXIST;
  return Fold::Unknown;
}

}  // namespace

bool knownToFold(const std::string& folder) {
  return !g_foldingFolders.empty() && g_foldingFolders.count(folderKey(folder)) != 0;
}

Fold diskFoldsLetterCase(const std::string& folder, const std::string& bare, Listings& listings) {
  if (knownToFold(folder)) return Fold::Yes;
  if (const std::optional<Fold> asked = listings.folds(folder)) return *asked;
  int unasked = 0;
  const Fold folds = askDisk(folder, bare, unasked);
  listings.noteFolds(folder, folds, unasked);
  if (folds == Fold::Yes) g_foldingFolders.insert(folderKey(folder));
  return folds;
}

Fold foldShownBy(const std::string& folder, const std::string& bare, Listings& listings) {
  if (knownToFold(folder)) return Fold::Yes;
  const std::string path = folder + bare;
  struct stat st;
  if (sysLstat(path.c_str(), &st) != 0) {
    if (isNoSuchFile(errno)) return Fold::No;
    fail(errnoToError(errno, false), path);
  }
  // Only a name the look finds and the listing holds under another spelling alone is
  // worth asking the disk about; the answer is the disk's. A listing that holds the
  // name under no spelling is older than the look, and shows nothing.
  bool nowhere = false;
  if (loneOtherSpelling(folder, bare, listings, &nowhere).empty()) return nowhere ? Fold::Unknown : Fold::No;
  return diskFoldsLetterCase(folder, bare, listings);
}

std::string listedSpelling(const std::string& path, Listings* listings, bool list) {
  auto [folder, bare] = splitName(path);
  if (bare.empty()) return path;
  const bool folds = knownToFold(folder);
  Listings own;
  Listings& at = listingsFor(listings, own);
  // Where the disk has shown no folding, a look goes by the exact name unless this
  // operation has the folder's listing at hand (or asks for one): what a local folder
  // costs stays what it was.
  if (!folds && !list && !at.has(folder)) return path;
  const std::string other = loneOtherSpelling(folder, bare, at);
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
