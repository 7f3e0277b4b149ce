// Reading whole files within a bound, and the sequential line reader and writer.
#include "console/file_lines.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "console/file_calls.h"
#include "console/file_errors.h"
#include "console/file_names.h"
#include "console/file_save.h"

namespace con {

using namespace fsys;

namespace {

// readFile, or with `startOnly` the first `maxBytes` bytes of a longer file.
std::vector<unsigned char> readBounded(const std::string& name, size_t maxBytes, bool startOnly, ReadFor purpose) {
  bool nameOnly = false;
  std::string path = fsys::resolveForReading(name, nullptr, true, false, &nameOnly);
  if (path.empty()) fail(kErrNotFound, name);
  // Not blocking: a FIFO put in the file's place would hold the open until a writer
  // came. The type is checked on the open file itself, so nothing can be swapped in
  // between the look-up and the read.
  int fd;
  do {
    fd = sysOpen(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  } while (fd < 0 && errno == EINTR);
  if (fd < 0) {
    const int e = errno;
    // Where the look found the file, only "no such file" may mean that it went away
    // since: a name error (as some network and FUSE disks give for a file they have)
    // is the disk's then, and the file keeps its name. Every other error is numbered
    // alike for a read and a write, and is never a missing file.
    if (!nameOnly && isNameError(e) && !isNoSuchFile(e)) failLooking(errnoToError(e, false), name);
    fail(errnoToError(e, true), name);
  }

  // Once the file is open it is there: whatever its look answers, or a read, is the
  // disk's error, never a missing file (a FUSE or network disk may answer any error).
  struct stat st;
  if (sysFstat(fd, &st) != 0) {
    const int e = errno;
    ::close(fd);
    failLooking(errnoToError(e, false), name);
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    fail(kErrNotFound, name);
  }
  noteFileRead(path, st, purpose == ReadFor::Loading);
  if (st.st_size < 0 || (!startOnly && static_cast<unsigned long long>(st.st_size) > maxBytes)) {
    ::close(fd);
    fail(kErrTooLarge, name);
  }
  std::vector<unsigned char> data;
  data.reserve(std::min(static_cast<size_t>(st.st_size), maxBytes));
  // The size can still grow while the file is read: the bound holds for what is read.
  unsigned char buf[65536];
  for (;;) {
    const size_t want = startOnly ? std::min(sizeof buf, maxBytes - data.size()) : sizeof buf;
    if (want == 0) break;
    ssize_t r = sysRead(fd, buf, want);
    if (r < 0) {
      if (errno == EINTR) continue;
      int e = errno;
      ::close(fd);
      fail(errnoToError(e, false), name);
    }
    if (r == 0) break;
    if (static_cast<size_t>(r) > maxBytes - data.size()) {
      ::close(fd);
      fail(kErrTooLarge, name);
    }
    data.insert(data.end(), buf, buf + r);
  }
  ::close(fd);
  // Every file of ours is replaced whole, never written in place, so the open file keeps
  // the size it had: an end before it is the disk failing to give the file back, never
  // a shorter file (and what was read is not the file).
  const auto size = static_cast<unsigned long long>(st.st_size);
  if (data.size() < (startOnly ? std::min<unsigned long long>(size, maxBytes) : size))
    fail(errnoToError(EIO, false), name);
  return data;
}

}  // namespace

std::vector<unsigned char> readFile(const std::string& name, size_t maxBytes, ReadFor purpose) {
  return readBounded(name, maxBytes, false, purpose);
}

std::vector<unsigned char> readFileStart(const std::string& name, size_t maxBytes) {
  return readBounded(name, maxBytes, true, ReadFor::Looking);
}

// ---- lines ---------------------------------------------------------------------------

namespace {
constexpr unsigned char kEndOfFile = 0x1A;

void cutAtEndByte(std::vector<unsigned char>& data) {
  for (size_t i = 0; i < data.size(); ++i) {
    if (data[i] == kEndOfFile) {
      data.resize(i);
      return;
    }
  }
}
}  // namespace

LineReader::LineReader(const std::string& name, size_t maxBytes)
    : data_(readFile(name, maxBytes)), name_(name) {
  cutAtEndByte(data_);
}

LineReader::LineReader(std::vector<unsigned char> bytes, std::string name)
    : data_(std::move(bytes)), name_(std::move(name)) {
  cutAtEndByte(data_);
}

bool LineReader::atEnd() const { return pos_ >= data_.size(); }

std::string LineReader::line() {
  if (atEnd()) fail(kErrPastEnd, name_);
  size_t end = pos_;
  while (end < data_.size() && data_[end] != '\n') ++end;
  size_t next = end < data_.size() ? end + 1 : end;
  // A CR belongs to the line end when it stands right before the LF (or before the
  // end of the data, the first half of a line end that was cut off).
  if (end > pos_ && data_[end - 1] == '\r') --end;
  std::string text(reinterpret_cast<const char*>(data_.data()) + pos_, end - pos_);
  pos_ = next;
  return text;
}

void LineWriter::line(const std::string& text) {
  data_.insert(data_.end(), text.begin(), text.end());
  data_.push_back('\r');
  data_.push_back('\n');
}

void LineWriter::close(bool replace) {
  // A retried close (after the handler removed a file in the way) must not add a
  // second end byte: every line ends in LF, so a last byte of 0x1A is our own.
  if (data_.empty() || data_.back() != kEndOfFile) data_.push_back(kEndOfFile);
  writeFileAtomic(name_, data_, replace);
}

}  // namespace con
