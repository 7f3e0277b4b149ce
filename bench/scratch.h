// The benchmarks' scratch folders lie next to the benchmark program, in the build tree:
// on the disk a checkout, and so a scenario, lives on. /tmp or /dev/shm may be a memory
// file system, which would leave out what reading and above all flushing cost there.
#pragma once

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace bench {

// A new empty folder named `prefix` and six random letters; empty when none could be made.
inline std::filesystem::path scratchFolder(const std::string& prefix) {
  std::error_code ec;
  std::filesystem::path here = std::filesystem::read_symlink("/proc/self/exe", ec).parent_path();
  if (ec || here.empty()) here = std::filesystem::current_path();
  std::string tmpl = (here / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(tmpl.data())) return {};
  return tmpl;
}

// Fills `folder` with `count` small files of other names (pictures and messages of
// other scenarios, say): a play folder holds many. Their names start with "other-".
inline bool addOtherFiles(const std::filesystem::path& folder, int count) {
  for (int i = 0; i < count; ++i) {
    std::string name = (folder / ("other-" + std::to_string(i) + ".BMP")).string();
    int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return false;
    bool ok = ::write(fd, "picture\n", 8) == 8;
    ::close(fd);
    if (!ok) return false;
  }
  return true;
}

// The floor of reading a file: its bytes read into memory with plain calls, nothing
// decoded. The count of bytes read, or -1.
inline long readBytes(const char* name) {
  static char buf[1 << 16];
  int fd = ::open(name, O_RDONLY | O_CLOEXEC);
  if (fd < 0) return -1;
  long total = 0;
  for (ssize_t n; (n = ::read(fd, buf, sizeof buf)) > 0;) total += n;
  ::close(fd);
  return total;
}

}  // namespace bench
