/*
 * Reads byte ranges from a file whose size is taken once at open, so each request is checked
 * against that size before any I/O. Requests shorter than the 64 KiB window are copied from a
 * cached window, refilled at the requested position when it does not cover the range; longer ones
 * go straight to the stream through readUpTo.
 */
#include "paper/paper_file.h"

#include <algorithm>
#include <cstring>

#include "util/bytes.h"

namespace qzt {
namespace {

constexpr std::size_t kWindow = 64 * 1024;

}  // namespace

Result<PaperFile> PaperFile::open(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return Error::io("cannot open " + path.string());
  in.seekg(0, std::ios::end);
  const std::streamoff end = in.tellg();
  if (end < 0) return Error::io("cannot find the size of " + path.string());
  return PaperFile(std::move(in), static_cast<std::int64_t>(end));
}

bool PaperFile::read(std::int64_t pos, void* dst, std::size_t n) {
  if (!contains(pos, static_cast<std::int64_t>(n))) return false;
  if (n == 0) return true;
  auto* out = static_cast<char*>(dst);
  // The window is left as it was, and every byte must arrive, which a file cut short since opening
  // denies.
  if (n >= kWindow) return readUpTo(pos, out, n) == n;
  // The second check catches a refill that came back shorter than n, as when the file shrank.
  if (!windowHolds(pos, n) && !(fillWindow(pos) && windowHolds(pos, n))) return false;
  std::memcpy(out, window_.data() + (pos - windowPos_), n);
  return true;
}

bool PaperFile::windowHolds(std::int64_t pos, std::size_t n) const {
  // Window at 0 holding 65536 bytes accepts pos 65530, n 6 but not n 7.
  return pos >= windowPos_ &&
         pos - windowPos_ <= static_cast<std::int64_t>(window_.size()) - static_cast<std::int64_t>(n);
}

// The window then holds what the file gave from pos, up to its end; a
// file cut short since it was opened gives a shorter window.
bool PaperFile::fillWindow(std::int64_t pos) {
  // Never asks for more than the file held at open.
  window_.resize(static_cast<std::size_t>(std::min<std::int64_t>(kWindow, size_ - pos)));
  windowPos_ = pos;
  window_.resize(readUpTo(pos, window_.data(), window_.size()));
  return !window_.empty();
}

std::size_t PaperFile::readUpTo(std::int64_t pos, char* dst, std::size_t n) {
  // Clears eof or fail bits left by an earlier short read, which would otherwise make the seek and
  // read do nothing.
  in_.clear();
  in_.seekg(pos);
  in_.read(dst, static_cast<std::streamsize>(n));
  // A short read sets eof but still counts its bytes; any other failure yields zero.
  return in_ || in_.eof() ? static_cast<std::size_t>(in_.gcount()) : 0;
}

std::optional<std::int32_t> PaperFile::int32At(std::int64_t pos) {
  unsigned char b[4];
  if (!read(pos, b, sizeof b)) return std::nullopt;
  return decodeInt32(b);
}

}  // namespace qzt
