/*
 * Checks PaperFile reads against the bytes written: across the boundaries of its 64 KiB read
 * window, at and past the file's ends, and after the file is shortened under the open stream. Each
 * test writes content into a temp folder through the fixture's open and checks the returned result
 * itself.
 */
#include "paper/paper_file.h"

#include <gtest/gtest.h>

#include <string>

#include "test_files.h"
#include "util/bytes.h"

namespace qzt {
namespace {

using testing::TempDir;
using testing::writeFile;

// Bytes that differ from their neighbours, so a read from the wrong place
// shows.
std::string numbered(std::size_t n) {
  std::string s(n, '\0');
  // The i / 251 term shifts the pattern every 251 bytes, so an offset wrong by a multiple of 256
  // still gives different bytes.
  for (std::size_t i = 0; i < n; ++i) s[i] = static_cast<char>((i * 7 + i / 251) & 0xFF);
  return s;
}

// A paper file of given bytes, opened.
class PaperFileTest : public ::testing::Test {
 protected:
  Result<PaperFile> open(const std::string& content) {
    writeFile(path(), content);
    return PaperFile::open(path());
  }
  std::filesystem::path path() const { return dir_ / "p.qzt"; }

  TempDir dir_;
};

TEST_F(PaperFileTest, ReadsGiveTheFileBytesWhereverTheyFallAgainstTheReadWindow) {
  // Three full windows and part of a fourth, so reads near the end meet a short window.
  const std::string content = numbered(200 * 1024 + 13);
  auto file = open(content);
  ASSERT_TRUE(file.ok());
  ASSERT_EQ(file->size(), static_cast<std::int64_t>(content.size()));
  constexpr std::size_t k = 64 * 1024;
  // In order, as unpacking reads: forwards, across window ends, back into
  // an earlier window, whole windows and more, and up to the last byte.
  const struct {
    std::size_t pos, n;
  } reads[] = {{0, 10},        {10, 4},       {k - 3, 8},         {5, 1},
                {k + 1, k - 1}, {2 * k - 2, 4}, {100, k},           {3 * k - 5, 5 + 13},
                {3 * k + 12, 1}, {40, 3 * k},   {k, 0},             {content.size(), 0}};
  // Each read meets whatever window the previous one left, so order matters: {5, 1} must refill
  // backwards, and the two zero-length reads succeed, one exactly at the end.
  for (const auto& r : reads) {
    std::string got(r.n, '\0');
    ASSERT_TRUE(file->read(static_cast<std::int64_t>(r.pos), got.data(), r.n)) << r.pos << "+" << r.n;
    EXPECT_EQ(got, content.substr(r.pos, r.n)) << r.pos << "+" << r.n;
  }
  const auto* last4 = reinterpret_cast<const unsigned char*>(content.data() + content.size() - 4);
  EXPECT_EQ(file->int32At(static_cast<std::int64_t>(content.size()) - 4), decodeInt32(last4));
}

TEST_F(PaperFileTest, ReadsPastTheEndOrBeforeTheStartFailAndLeaveLaterReadsRight) {
  const std::string content = numbered(1000);
  auto file = open(content);
  ASSERT_TRUE(file.ok());
  char buf[8] = {};
  EXPECT_FALSE(file->read(997, buf, 4));
  EXPECT_FALSE(file->read(-1, buf, 1));
  // A zero-length read still needs its position inside the file; 1001 is one past the end.
  EXPECT_FALSE(file->read(1001, buf, 0));
  EXPECT_FALSE(file->int32At(998));
  ASSERT_TRUE(file->read(996, buf, 4));
  EXPECT_EQ(std::string(buf, 4), content.substr(996, 4));
}

TEST_F(PaperFileTest, AFileCutShortAfterOpeningFailsTheReadsItNoLongerHolds) {
  const std::string content = numbered(1000);
  auto file = open(content);
  ASSERT_TRUE(file.ok());
  // Shrinks the file under the open stream; the recorded size stays 1000, so only the read itself
  // can notice.
  writeFile(path(), content.substr(0, 500));
  char buf[8] = {};
  EXPECT_FALSE(file->read(600, buf, 4));
  // 498 + 4 passes the new end of 500: the refilled window holds two bytes, too few.
  EXPECT_FALSE(file->read(498, buf, 4));
  // Ends exactly at the new end of 500.
  ASSERT_TRUE(file->read(496, buf, 4));
  EXPECT_EQ(std::string(buf, 4), content.substr(496, 4));
}

}  // namespace
}  // namespace qzt
