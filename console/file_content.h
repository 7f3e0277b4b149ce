// What a file holds, as a commit record tells its files apart (read without following
// a link, judged by its size before it is read, hashed), and the backup of a file a set
// replaces: a hard link, or a copy made a block at a time. Internal to console/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace con::fsys {

// How a record tells that a file is still the one the set staged, backed up or
// replaced. By its content (size and hash) in the current form, so that a folder copied
// elsewhere (a backup, an archive) is finished exactly as the original; by its place on
// the disk in the second form, which only the original folder can match.
enum class Form { Content, Place };

// What a file is. `plain` false: something under the name that is no plain file (a
// link, a folder, a FIFO), which no record names: it matches no identity recorded.
// `hashed` false: a file told by its size alone, not read: one of a size that no
// identity it is compared with has, or one larger than any file of its name can be
// (which the readers take for a damaged file, whatever it holds).
struct Identity {
  bool present = false;
  bool plain = true;
  unsigned long long size = 0;
  uint64_t hash = 0;                        // Content
  bool hashed = true;                       // Content
  unsigned long long dev = 0, ino = 0;      // Place
  long long mtime = 0;                      // Place, nanoseconds
  bool operator==(const Identity& o) const {
    if (present != o.present || plain != o.plain) return false;
    if (!present) return true;
    return size == o.size && dev == o.dev && ino == o.ino && mtime == o.mtime &&
           (hash == o.hash || !hashed || !o.hashed);
  }
};


Identity notPlain();

Identity contentOf(const std::vector<unsigned char>& bytes);

// Whether a file of this size is worth reading to tell it (see look).
using SizeTest = std::function<bool(unsigned long long size)>;

// Reads the plain file of exactly this name, never through a link: its identity by
// content, and (with `keep`) its bytes, at most `limit` of them (more: not plain for
// this purpose, reported as such, found by its size before anything is read). Not
// there: not present. With `worth`, a file of a size it refuses is told by its size
// alone and not read. Any failure of a call is FileError: what cannot be looked at is
// never taken for missing or changed.
// `openDecides`: an open that finds no such file says the file is not there, whatever a
// look at the name still answers.
Identity readPlain(const std::string& path, std::vector<unsigned char>* keep = nullptr,
                   size_t limit = SIZE_MAX, const SizeTest& worth = {}, bool openDecides = false);

// Where a file is (the second form), without following a link.
Identity placeOf(const std::string& path);

// What a file under a name the record gives is, to be compared with `a` and `b` (what
// the record says it held): judged by its size first, so that only a file of a size
// one of them has, and none larger than `largest` (the most a file of its name can
// be), is read; any other cannot be either of them, whatever it holds.
Identity look(const std::string& path, Form form, unsigned long long largest, const Identity& a,
              const Identity* b = nullptr);

// What stands under a target's name: something that is no plain file there (a FIFO, a
// link to a device) is no file to the readers, and a set replaces it as it would
// create the file.
Identity lookTarget(const std::string& path, Form form, unsigned long long largest, const Identity& a,
                    const Identity* b = nullptr);

bool isRegularFile(const std::string& path);

std::string identityText(const Identity& id);

std::string placeText(const Identity& id);

bool parseIdentity(const std::string& text, Form form, Identity& out);

// A copy of the plain file `target` beside it, read and written a block at a time, as
// the old file's backup where the disk has no hard links: its name, and in `id` what it
// holds. A file larger than `largest` (no file of its name can be that large) is told by
// its size alone, as a backup by a link tells it, and is neither read nor copied: the
// name is empty then, the set keeps no backup of it.
std::string copyBackup(const std::string& target, const std::string& reported, unsigned long long largest,
                       Identity& id);

// A backup of `target` beside it: a hard link, or a copy where links cannot be made.
// `id` is what it holds, read from the backup itself (so from the old file); an old
// file larger than `largest` is told by its size alone, as a finish tells it (without
// links it gets no backup: the name is empty).
std::string makeBackup(const std::string& target, const std::string& reported, unsigned long long largest,
                       Identity& id);

}  // namespace con::fsys
