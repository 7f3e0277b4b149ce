// Reading files within a bound, and sequential text files of one value per line.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace con {

// What a plain readFile reads at most; a file beyond it is no file of the programs.
constexpr size_t kDefaultReadLimit = size_t(64) << 20;

// What a read is for. Loading: the program takes the file's content to work on and may
// save it again, so a link it is read through is one a later save of the name follows
// (writeFileAtomic). Looking: any other read (a look at what another program saved, a
// check, a picture), which never lets a save follow a link.
enum class ReadFor { Looking, Loading };

// Reads a whole file (letter case rule above). Throws FileError: 63 when there is no
// regular file of the name, kErrTooLarge when it holds more than `maxBytes` bytes
// (nothing beyond the bound is read, so a file that never ends costs nothing).
std::vector<unsigned char> readFile(const std::string& name,
                                    size_t maxBytes = kDefaultReadLimit,
                                    ReadFor purpose = ReadFor::Looking);
// The first `maxBytes` bytes of a file (all of a shorter one): for a reader that uses
// only the start of a file, however long the file is. readFile's errors, except that
// no file is too large.
std::vector<unsigned char> readFileStart(const std::string& name, size_t maxBytes);

// Sequential reading of a text file written one value per line: CR LF or LF line
// ends, an optional 0x1A end byte (the first 0x1A ends the data; nothing after it is
// read). A last line without a line end still counts; a line end at the very end
// does not start another, empty line.
class LineReader {
 public:
  explicit LineReader(const std::string& name,
                      size_t maxBytes = kDefaultReadLimit);   // readFile's errors
  explicit LineReader(std::vector<unsigned char> bytes, std::string name = {});
  bool atEnd() const;
  std::string line();                 // the next raw line; FileError 54 past the end
  const std::string& name() const { return name_; }

 private:
  std::vector<unsigned char> data_;
  size_t pos_ = 0;
  std::string name_;
};

// Sequential writing: lines collected in memory, written at close() through
// writeFileAtomic with CR LF line ends and one 0x1A byte after the last line.
class LineWriter {
 public:
  explicit LineWriter(std::string name) : name_(std::move(name)) {}
  void line(const std::string& text);
  void close(bool replace = true);   // FileError on failure; may be called again
                                     // after one (the end byte is added once)
  const std::vector<unsigned char>& bytes() const { return data_; }

 private:
  std::string name_;
  std::vector<unsigned char> data_;
};

}  // namespace con
