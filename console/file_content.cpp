// What a file holds, read without following a link, and the backup of a file a set
// replaces.
#include "console/file_content.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cinttypes>
#include <cstdio>

#include "console/content_hash.h"
#include "console/file_calls.h"
#include "console/file_errors.h"

namespace con::fsys {
// The answer for a name that is taken by something not to be read as one of our files: a link, a
// folder, a FIFO. It is present, so callers can tell it from a free name, but carries no size or
// hash to compare.
Identity notPlain() {
  Identity id;
  id.present = true;
  id.plain = false;
  return id;
}

Identity contentOf(const std::vector<unsigned char>& bytes) {
  Identity id;
  id.present = true;
  id.size = bytes.size();
  id.hash = hashOn(kHashStart, bytes.data(), bytes.size());
  return id;
}

// Opens without following a link, then judges the open descriptor, so the type, size and bytes all
// belong to one file even if the name is replaced meanwhile. `keep` is appended to, not cleared,
// and may hold part of the content when a read fails.
Identity readPlain(const std::string& path, std::vector<unsigned char>* keep,
                   size_t limit, const SizeTest& worth, bool openDecides) {
  int fd;
  do {
    // O_NONBLOCK keeps a FIFO with no writer from blocking the open; O_NOFOLLOW makes a link at
    // the last component fail with ELOOP.
    fd = sysOpen(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    // Saved first because the lstat below overwrites errno.
    const int e = errno;
    if (openDecides && e == ENOENT) return {};
    struct stat st;
    const bool there = sysLstat(path.c_str(), &st) == 0;
    // Without `openDecides`, a file counts as missing only when open and lstat agree. If the open
    // says ENOENT but lstat then finds a regular file, the open's error is thrown.
    if (!there && errno == ENOENT && (e == ENOENT || e == ENOTDIR)) return {};
    if (there && !S_ISREG(st.st_mode) && (e == ELOOP || e == ENXIO || e == EWOULDBLOCK)) return notPlain();
    fail(errnoToError(e, false), path);
  }
  struct stat st;
  if (sysFstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    fail(errnoToError(e, false), path);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return notPlain();
  }
  Identity id;
  id.present = true;
  const auto statSize = static_cast<unsigned long long>(st.st_size);
  if (keep && statSize > limit) {
    ::close(fd);
    return notPlain();
  }
  // The size alone can settle that a file is not the one sought, so its bytes are not read.
  // `hashed` false marks that the hash means nothing here.
  if (!keep && worth && !worth(statSize)) {
    ::close(fd);
    id.size = statSize;
    id.hashed = false;
    return id;
  }
  uint64_t h = kHashStart;
  unsigned long long size = 0;
  unsigned char buf[65536];
  for (;;) {
    const ssize_t r = sysRead(fd, buf, sizeof buf);
    if (r < 0) {
      if (errno == EINTR) continue;
      const int e = errno;
      ::close(fd);
      fail(errnoToError(e, false), path);
    }
    if (r == 0) break;
    h = hashOn(h, buf, static_cast<size_t>(r));
    size += static_cast<unsigned long long>(r);
    if (keep) {
      // Checked again while reading, since the file may have grown after the fstat, and before the
      // insert, so no more than `limit` bytes are added.
      if (size > limit) {
        ::close(fd);
        return notPlain();
      }
      keep->insert(keep->end(), buf, buf + r);
    }
  }
  ::close(fd);
  // Our files are replaced whole, never written in place: an end before the size the
  // open file had is the disk failing to give it back, not the file.
  if (size < statSize) fail(errnoToError(EIO, false), path);
  id.size = size;
  id.hash = h;
  return id;
}

Identity placeOf(const std::string& path) {
  struct stat st;
  if (sysLstat(path.c_str(), &st) != 0) {
    if (errno == ENOENT) return {};
    fail(errnoToError(errno, false), path);
  }
  if (!S_ISREG(st.st_mode)) return notPlain();
  Identity id;
  id.present = true;
  id.size = static_cast<unsigned long long>(st.st_size);
  id.dev = static_cast<unsigned long long>(st.st_dev);
  id.ino = static_cast<unsigned long long>(st.st_ino);
  // Whole nanoseconds in one number: 12 s and 5 ns give 12000000005.
  id.mtime = static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  return id;
}

// Place compares by metadata only and ignores the other arguments. Otherwise the file is hashed
// only if its size matches `a` or `b`: with `a` of 10 bytes and no `b`, a 12-byte file comes back
// unhashed.
Identity look(const std::string& path, Form form, unsigned long long largest, const Identity& a,
              const Identity* b) {
  if (form == Form::Place) return placeOf(path);
  return readPlain(path, nullptr, SIZE_MAX, [&](unsigned long long size) {
    return size <= largest && ((a.present && a.size == size) || (b && b->present && b->size == size));
  });
}

// Anything that is no plain file is reported just as a missing one.
Identity lookTarget(const std::string& path, Form form, unsigned long long largest, const Identity& a,
                    const Identity* b) {
  Identity id = look(path, form, largest, a, b);
  return id.plain ? id : Identity{};
}

// Never throws: a failed look gives false, as does a link, even one to a regular file.
bool isRegularFile(const std::string& path) {
  struct stat st;
  return sysLstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

std::string identityText(const Identity& id) {
  if (!id.present) return "-";
  // 16 hex digits and the ending 0 byte.
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016" PRIx64, id.hash);
  return std::to_string(id.size) + " " + hex;
}

std::string placeText(const Identity& id) {
  if (!id.present) return "-";
  return std::to_string(id.dev) + " " + std::to_string(id.ino) + " " + std::to_string(id.size) + " " +
         std::to_string(id.mtime);
}

bool parseIdentity(const std::string& text, Form form, Identity& out) {
  out = {};
  if (text == "-") return true;
  char tail = 0;
  if (form == Form::Content) {
    unsigned long long size = 0;
    uint64_t hash = 0;
    // `tail` catches trailing text: one more character makes three conversions, not two.
    if (std::sscanf(text.c_str(), "%llu %16" SCNx64 "%c", &size, &hash, &tail) != 2) return false;
    out.present = true;
    out.size = size;
    out.hash = hash;
    // Writing the values back accepts only the exact spelling identityText gives. "007" for a size
    // parses as 7 but is written "7", so it is refused.
    return identityText(out) == text;
  }
  unsigned long long dev = 0, ino = 0, size = 0;
  long long mtime = 0;
  if (std::sscanf(text.c_str(), "%llu %llu %llu %lld%c", &dev, &ino, &size, &mtime, &tail) != 4) return false;
  out.present = true;
  out.dev = dev;
  out.ino = ino;
  out.size = size;
  out.mtime = mtime;
  return placeText(out) == text;
}

// Fills `id` from the bytes copied and returns the backup's name. A target larger than `largest`
// is not copied: the name is empty and `id` holds only the size, unhashed.
std::string copyBackup(const std::string& target, const std::string& reported, unsigned long long largest,
                       Identity& id) {
  int src;
  do {
    src = sysOpen(target.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  } while (src < 0 && errno == EINTR);
  // A target that has vanished or become a link is refused as an access error, not reported as
  // missing.
  if (src < 0) fail(errno == ELOOP || isNoSuchFile(errno) ? kErrAccess : errnoToError(errno, false), reported);
  struct stat st;
  if (sysFstat(src, &st) != 0) {
    const int e = errno;
    ::close(src);
    fail(errnoToError(e, false), reported);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(src);
    fail(kErrAccess, reported);
  }
  const auto statSize = static_cast<unsigned long long>(st.st_size);
  id = Identity{};
  id.present = true;
  if (statSize > largest) {
    ::close(src);
    id.size = statSize;
    id.hashed = false;
    return {};
  }
  uint64_t h = kHashStart;
  unsigned long long size = 0;
  std::string name;
  try {
    // The lambda returns numbered errors, not errnos, as writeTemporaryWith expects; that call
    // removes the unfinished copy on failure.
    name = writeTemporaryWith(target, ".bak", reported, [&](int fd) {
      unsigned char buf[65536];
      for (;;) {
        const ssize_t r = sysRead(src, buf, sizeof buf);
        if (r < 0) {
          if (errno == EINTR) continue;
          return errnoToError(errno, false);
        }
        if (r == 0) break;
        size += static_cast<unsigned long long>(r);
        // A file that grows past what its name can hold while it is copied is no file
        // of ours: the save is refused rather than copy without end.
        if (size > largest) return static_cast<int>(kErrAccess);
        h = hashOn(h, buf, static_cast<size_t>(r));
        if (const int e = writeAll(fd, buf, static_cast<size_t>(r)); e != 0) return errnoToError(e, false);
      }
      // Our files are replaced whole, never written in place: an end before the size the
      // open file had is the disk failing to give it back.
      return size < statSize ? errnoToError(EIO, false) : 0;
    });
  } catch (...) {
    ::close(src);
    throw;
  }
  ::close(src);
  id.size = size;
  id.hash = h;
  return name;
}

// Tries a hard link first, which copies no bytes and keeps the old content reachable once another
// file is renamed over the target.
std::string makeBackup(const std::string& target, const std::string& reported, unsigned long long largest,
                       Identity& id) {
  auto [folder, base] = splitName(target);
  for (int attempt = 0; attempt < 100; ++attempt) {
    std::string name = folder + "." + base + "." + std::to_string(::getpid()) + "." +
                       std::to_string(nextTemporaryNumber()) + ".bak";
    if (sysLink(target.c_str(), name.c_str()) == 0) {
      try {
        // Reads through the new link, not the target's name, so `id` describes the file the backup
        // holds even if the target is replaced meanwhile. One above `largest` keeps its backup but
        // is not hashed.
        id = readPlain(name, nullptr, SIZE_MAX, [largest](unsigned long long size) { return size <= largest; });
      } catch (const FileError& e) {
        sysUnlink(name.c_str());
        // Thrown again under `reported`, so the error does not name the hidden backup.
        fail(e.number, reported);
      }
      if (!id.present || !id.plain) {
        if (id.present) sysUnlink(name.c_str());
        fail(kErrAccess, reported);
      }
      return name;
    }
    // A taken name gets a fresh number on the next turn. Any other error, such as a disk without
    // hard links, goes to the copy, as do 100 failed attempts.
    if (errno == EEXIST || errno == EINTR) continue;
    break;
  }
  return copyBackup(target, reported, largest, id);
}

}  // namespace con::fsys
