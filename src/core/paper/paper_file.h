// A paper file opened for reading, with its size known up front so that
// every read is checked against the end before it is made.
//
// Unpacking reads a few bytes at a time (heads, names, sizes, markers)
// between the packed data: small reads are served from a window read ahead
// in one call, so a page of many small files costs a system call per window,
// not several per file. Reads at least a window long go straight to the
// file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <optional>
#include <vector>

#include "util/result.h"

namespace qzt {

class PaperFile {
 public:
  static Result<PaperFile> open(const std::filesystem::path& path);

  std::int64_t size() const { return size_; }
  // Whether n bytes at pos lie inside the file.
  bool contains(std::int64_t pos, std::int64_t n) const {
    return pos >= 0 && n >= 0 && pos <= size_ && n <= size_ - pos;
  }
  // Reads exactly n bytes at pos; false (and nothing read) when they do not
  // lie inside the file or the read fails.
  [[nodiscard]] bool read(std::int64_t pos, void* dst, std::size_t n);
  std::optional<std::int32_t> int32At(std::int64_t pos);

 private:
  PaperFile(std::ifstream in, std::int64_t size) : in_(std::move(in)), size_(size) {}

  bool windowHolds(std::int64_t pos, std::size_t n) const;
  bool fillWindow(std::int64_t pos);
  // The bytes read at pos: n, or fewer where the file ends or fails.
  std::size_t readUpTo(std::int64_t pos, char* dst, std::size_t n);

  std::ifstream in_;
  std::int64_t size_ = 0;
  std::vector<char> window_;  // the file's bytes from windowPos_
  std::int64_t windowPos_ = 0;
};

}  // namespace qzt
