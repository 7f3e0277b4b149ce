// Reading a font file named at run time, for the bitmap font and for the TrueType
// module alike (inline: the module is handed nothing of the console it does not see).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

namespace con::font {

// Well above the largest font the programs use (the Japanese Unifont's hex file is
// under 4 MB, IPA Gothic about 6 MB).
constexpr size_t kMaxFontBytes = size_t(64) << 20;

// The whole of a regular file of at most kMaxFontBytes bytes. False with the reason in
// `why` otherwise: a FIFO, a device or a folder is refused without blocking, and
// nothing beyond the bound is read.
inline bool readFontFile(const char* path, std::vector<unsigned char>& out, std::string& why) {
  out.clear();
  int fd;
  do {
    fd = ::open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "not a regular file";
    ::close(fd);
    return false;
  }
  unsigned char buf[65536];
  for (;;) {
    const ssize_t r = ::read(fd, buf, sizeof buf);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      why = std::strerror(errno);
      ::close(fd);
      return false;
    }
    if (r == 0) break;
    if (size_t(r) > kMaxFontBytes - out.size()) {
      why = "larger than any font";
      ::close(fd);
      out.clear();
      return false;
    }
    out.insert(out.end(), buf, buf + r);
  }
  ::close(fd);
  return true;
}

}  // namespace con::font
