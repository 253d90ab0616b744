/*
 * Tests unpackGroup and unpackPacked against paper files built with the writer's encoders: how
 * budgets and entry heads end a group, how names map to paths, how blocks and marked runs are
 * inflated, and how hostile names, lengths and positions are refused with a step and an error
 * kind. GroupTest writes the paper file, unpacks into work/, and on the first unpack into a fresh
 * work/ also unpacks with streaming-only limits into a side folder and requires the same files and
 * outcome. The Blocks suite repeats each block case across every entry of kInflatePaths against
 * the streaming result.
 */
#include "paper/unpack.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <ostream>
#include <set>

#include "paper/format.h"
#include "author/paper_writer.h"
#include "test_files.h"

namespace qzt {
namespace {

namespace fs = std::filesystem;
namespace f = format;
using testing::readFile;
using testing::TempDir;
using testing::writeFile;
using writer::GroupEntry;
using writer::PackForm;

// Every path under `root`, relative, links not followed.
std::set<std::string> listTree(const fs::path& root) {
  std::set<std::string> out;
  if (!fs::exists(root)) return out;
  for (const auto& e : fs::recursive_directory_iterator(root)) {
    // Relative generic paths keep sets from two different roots comparable.
    out.insert(fs::relative(e.path(), root).generic_string());
  }
  return out;
}

// Gives the std::string form that listTree returns, so expected names can be written as u8
// literals.
std::string utf8(const char8_t* s) { return std::string(reinterpret_cast<const char*>(s)); }

// What unpacking a group left: its outcome, and every file under the
// target with its bytes (folders as "/").
struct Unpacked {
  std::map<std::string, std::string> files;
  std::string anchor;  // relative to the target
  int step = 0;
  std::optional<ErrorKind> kind;
  std::string message;
  // Defaulted equality lets one EXPECT_EQ compare everything a run left, with PrintTo showing both
  // sides.
  bool operator==(const Unpacked&) const = default;
};

Unpacked unpacked(const GroupResult& r, const fs::path& root) {
  Unpacked u;
  for (const auto& name : listTree(root)) {
    // Folders map to "/" so a folder and a file of the same name never compare equal.
    u.files[name] = fs::is_directory(root / name) ? "/" : readFile(root / name);
  }
  // Made relative so two runs into different folders compare equal.
  if (r.anchor) u.anchor = fs::relative(*r.anchor, root).generic_string();
  if (r.failure) {
    u.step = r.failure->step;
    u.kind = r.failure->kind;
    u.message = r.failure->message;
  }
  return u;
}

void PrintTo(const Unpacked& u, std::ostream* os) {
  for (const auto& [name, bytes] : u.files) *os << name << " (" << bytes.size() << " bytes) ";
  *os << "anchor '" << u.anchor << "' step " << u.step << " '" << u.message << "'";
}

// The ways a block can be inflated; each must give the same bytes and the
// same outcome as zlib streaming alone.
struct InflatePath {
  const char* name;
  UnpackLimits limits;
};
// The last path allows whole blocks only up to 64 bytes and holds two blocks or 200 bytes at once,
// so most blocks stream and whole ones must be written before later ones are read.
const InflatePath kInflatePaths[] = {
    {"whole, in parallel", {.workerBlockMin = 0}},  // the test's small blocks too
    {"whole, small blocks where they are read", {}},
    {"whole, one at a time", {.parallel = false}},
    {"small blocks whole, tight window",
     {.wholeBlockMax = 64, .workerBlockMin = 0, .blocksInFlight = 2, .bytesInFlight = 200}},
};

// A paper file that holds one group at position 0, unpacked into work/.
// A group unpacked into a fresh work/ is also unpacked through zlib
// streaming alone, which must leave the same files and outcome.
class GroupTest : public ::testing::Test {
 protected:
  GroupResult unpack(const std::vector<GroupEntry>& entries, std::int32_t budget = 0) {
    writeFile(paper(), writer::encodeGroup(entries));
    // Only a first unpack into a missing work/ is compared, since later calls unpack over earlier
    // results while the streamed copy would start empty.
    const bool fresh = !fs::exists(work());
    GroupResult r = unpackGroup(paper(), work(), budget, f::kGroupSkip);
    if (fresh) expectSameWhenStreamed(r, budget);
    return r;
  }
  void expectSameWhenStreamed(const GroupResult& r, std::int32_t budget) {
    const fs::path streamed = dir_ / "streamed";
    // The side folder is removed afterwards so the next comparison also starts from nothing.
    const auto s = unpackGroup(paper(), streamed, budget, f::kGroupSkip, UnpackLimits::streamingOnly());
    EXPECT_EQ(unpacked(r, work()), unpacked(s, streamed));
    fs::remove_all(streamed);
  }
  fs::path paper() const { return dir_ / "paper.qzt"; }
  fs::path work() const { return dir_ / "work"; }
  fs::path outside() const { return dir_ / "outside"; }

  TempDir dir_;
};

TEST_F(GroupTest, MissingPaperDoesNothing) {
  // A missing paper file gives neither anchor nor failure, and work/ is not even created.
  const auto r = unpackGroup(dir_ / "none.qzt", work(), 0, 4);
  EXPECT_FALSE(r.anchor);
  EXPECT_FALSE(r.failure);
  EXPECT_FALSE(fs::exists(work()));
}

TEST_F(GroupTest, BudgetBelowTheFirstHeadUnpacksNothing) {
  const std::vector<GroupEntry> one{GroupEntry::file("a.txt", "alpha")};
  // Non-zero budgets of 10 or less, negatives included, unpack nothing; 11 is enough for the first
  // entry, and 0, the fixture's default, unpacks it too.
  for (std::int32_t budget : {1, 5, 10, -1, -100000}) {
    const auto r = unpack(one, budget);
    EXPECT_FALSE(r.anchor) << budget;
    EXPECT_FALSE(r.failure) << budget;
    EXPECT_TRUE(listTree(work()).empty()) << budget;
  }
  for (std::int32_t budget : {0, 11}) {
    const auto r = unpack(one, budget);
    EXPECT_EQ(r.anchor, work() / "a.txt") << budget;
    EXPECT_EQ(readFile(work() / "a.txt"), "alpha");
  }
}

TEST_F(GroupTest, LaterHeadsCountFourBytes) {
  const std::string packed = writer::packData("first", PackForm::SingleBlock);
  const std::vector<GroupEntry> two{GroupEntry::raw("a", packed), GroupEntry::file("b", "second")};
  // Before the second entry: first head 10, name 4 + 1, size 4 + s, next head 4.
  const auto before = static_cast<std::int32_t>(10 + 4 + 1 + 4 + packed.size() + 4);

  auto r = unpack(two, before);
  EXPECT_EQ(listTree(work()), (std::set<std::string>{"a"}));
  EXPECT_EQ(r.anchor, work() / "a");

  // Removing work/ also makes the second call compared with streaming.
  fs::remove_all(work());
  r = unpack(two, before + 1);
  EXPECT_EQ(listTree(work()), (std::set<std::string>{"a", "b"}));
  EXPECT_EQ(r.anchor, work() / "b");
}

TEST_F(GroupTest, FirstHeadOfAnotherKindEndsTheGroup) {
  std::string bytes = writer::encodeGroup({GroupEntry::file("a", "x")});
  for (char kind : {'\0', '\3', '\xff'}) {
    // Overwrites the first head's kind byte; kinds 0, 3 and 0xff each end the group with no
    // failure and nothing written.
    bytes[f::kGroupSkip] = kind;
    writeFile(paper(), bytes);
    const auto r = unpackGroup(paper(), work(), 0, f::kGroupSkip);
    EXPECT_FALSE(r.anchor);
    EXPECT_FALSE(r.failure);
    EXPECT_TRUE(listTree(work()).empty());
  }
}

TEST_F(GroupTest, CompanionFolderAndAnchor) {
  // The two files after the folder entry land inside page.htm.files, and the anchor stays the file
  // before the folder.
  const auto r = unpack({GroupEntry::file("page.htm", "<p>"), GroupEntry::folder("page.htm.files"),
                         GroupEntry::file("mmts.txt", "hint"), GroupEntry::file("pic.png", "png")});
  ASSERT_FALSE(r.failure) << r.failure->message;
  EXPECT_EQ(r.anchor, work() / "page.htm");
  EXPECT_EQ(readFile(work() / "page.htm.files" / "mmts.txt"), "hint");
  EXPECT_EQ(listTree(work()), (std::set<std::string>{"page.htm", "page.htm.files",
                                                    "page.htm.files/mmts.txt",
                                                    "page.htm.files/pic.png"}));
}

TEST_F(GroupTest, NoFileAfterAFolderBecomesTheAnchor) {
  // The folder "." sends later files back to the target root; c is written there but the anchor
  // stays b.
  auto r = unpack({GroupEntry::file("a", "1"), GroupEntry::file("b", "2"), GroupEntry::folder("."),
                   GroupEntry::file("c", "3")});
  ASSERT_FALSE(r.failure) << r.failure->message;
  EXPECT_EQ(r.anchor, work() / "b");
  EXPECT_EQ(readFile(work() / "c"), "3");

  // A group that opens with a folder has no anchor, even with a file after it.
  r = unpack({GroupEntry::folder("sub"), GroupEntry::file("x", "1")});
  EXPECT_FALSE(r.anchor);
  EXPECT_EQ(readFile(work() / "sub" / "x"), "1");
}

TEST_F(GroupTest, NamesUseBackslashesAndGbk) {
  // GBK names with backslash separators: the folder d1\d2 becomes nested folders, and later
  // backslashed names go below it.
  const auto r = unpack({GroupEntry::folder("d1\\d2"), GroupEntry::file("\xb2\xe2\xca\xd4.txt", "gbk"),
                         GroupEntry::file("sub\\deeper\\f.txt", "nested"),
                         // 0x95 0x5C is one character; its 0x5C is no separator.
                         GroupEntry::file("\x95\x5c.txt", "trail")});
  ASSERT_FALSE(r.failure) << r.failure->message;
  EXPECT_EQ(readFile(work() / "d1" / "d2" / fs::path(u8"测试.txt")), "gbk");
  EXPECT_EQ(readFile(work() / "d1" / "d2" / "sub" / "deeper" / "f.txt"), "nested");
  // Checked through listTree, so the created name's UTF-8 bytes are compared directly.
  EXPECT_TRUE(listTree(work()).count("d1/d2/" + utf8(u8"昞.txt")));
}

TEST_F(GroupTest, MarkedRunConcatenatesItsBlocks) {
  std::string content;
  for (int i = 0; i < 500; ++i) content += "line " + std::to_string(i) + "\n";
  const auto r = unpack({GroupEntry::file("run.txt", content, PackForm::MarkedRun, 3),
                         GroupEntry::file("after.txt", "next")});
  ASSERT_FALSE(r.failure) << r.failure->message;
  EXPECT_EQ(readFile(work() / "run.txt"), content);
  EXPECT_EQ(readFile(work() / "after.txt"), "next");
}

TEST_F(GroupTest, ExistingTargetIsReplacedNotPatched) {
  fs::create_directories(work());
  writeFile(work() / "a.txt", std::string(1000, 'o'));
  writeFile(work() / "r.txt", std::string(1000, 'o'));
  // The old 1000-byte files are longer than the new contents, so leftover bytes would show if a
  // target were patched in place.
  const auto r = unpack({GroupEntry::file("a.txt", "new"),
                         GroupEntry::file("r.txt", "abcdef", PackForm::MarkedRun, 2)});
  ASSERT_FALSE(r.failure);
  EXPECT_EQ(readFile(work() / "a.txt"), "new");
  EXPECT_EQ(readFile(work() / "r.txt"), "abcdef");
}

TEST_F(GroupTest, PackedSizeZeroTouchesNothing) {
  fs::create_directories(work());
  writeFile(work() / "keep.txt", "old");
  // A packed size of zero skips its entry: keep.txt keeps its old text, never.txt is not created,
  // and the anchor moves on to z.
  const auto r = unpack({GroupEntry::raw("keep.txt", ""), GroupEntry::raw("never.txt", ""),
                         GroupEntry::file("z", "z")});
  ASSERT_FALSE(r.failure);
  EXPECT_EQ(readFile(work() / "keep.txt"), "old");
  EXPECT_FALSE(fs::exists(work() / "never.txt"));
  EXPECT_EQ(r.anchor, work() / "z");
}

TEST_F(GroupTest, BusyTargetIsReportedAndTheGroupGoesOn) {
  fs::create_directories(work() / "busy.txt" / "inside");
  const auto r = unpack({GroupEntry::file("busy.txt", "x"), GroupEntry::file("next.txt", "y")});
  ASSERT_FALSE(r.failure) << r.failure->message;
  EXPECT_EQ(r.busyTargets, std::vector<fs::path>{work() / "busy.txt"});
  EXPECT_EQ(readFile(work() / "next.txt"), "y");
}

// Packed data of fewer than 8 bytes at the end of the file leaves its
// target as it was; the group then fails reading the next entry head.
TEST_F(GroupTest, PackedDataCutBeforeItsFormEndsAtTheNextHead) {
  fs::create_directories(work());
  writeFile(work() / "cut.txt", "old");
  // Seven packed bytes are one short of eight, so cut.txt is skipped rather than failed, yet it
  // still becomes the anchor.
  std::string group = writer::encodeGroup({GroupEntry::file("a.txt", "alpha"), GroupEntry::raw("cut.txt", "1234567")});
  group.resize(group.size() - f::kEntryHeadSize);  // the file ends with the packed data
  writeFile(paper(), group);
  const auto r = unpackGroup(paper(), work(), 0, f::kGroupSkip);
  ASSERT_TRUE(r.failure);
  EXPECT_EQ(r.failure->step, f::kStepNextHead);
  EXPECT_EQ(readFile(work() / "a.txt"), "alpha");
  EXPECT_EQ(readFile(work() / "cut.txt"), "old");
  EXPECT_EQ(r.anchor, work() / "cut.txt");
}

// A marked block: the marker bytes, the block length as a fixed 32-bit field, then the block.
std::string markedBlock(const std::string& block) {
  std::string out(f::kBlockMarker.begin(), f::kBlockMarker.end());
  appendFixed32(out, static_cast<std::uint32_t>(block.size()));
  return out + block;
}

// A marked run of the given blocks.
std::string run(const std::vector<std::string>& blocks) {
  std::string out;
  for (const auto& b : blocks) out += markedBlock(b);
  return out;
}

// n bytes of numbered lines: compressible, never one repeated byte.
std::string lines(std::size_t n) {
  std::string out;
  // Scrambled line numbers keep the text compressible without one long repeat; the loop overshoots
  // and resize trims to exactly n.
  for (int i = 0; out.size() < n; ++i) out += "line " + std::to_string(i * 7919 % 1000) + "\n";
  out.resize(n);
  return out;
}

std::string brokenStream() {
  std::string block = writer::packBlock("some text that compresses");
  // Overwrites two bytes inside the packed block so its stream no longer inflates.
  block[6] = '\xff';
  block[7] = '\xff';
  return block;
}

std::string damagedTrailer(const std::string& content) {
  std::string block = writer::packBlock(content);
  // Alters only the last byte of the packed block.
  block.back() = static_cast<char>(block.back() ^ 0x55);
  return block;
}

std::string cut(const std::string& block) { return block.substr(0, block.size() / 2); }

std::string goodBlocks(int count) {
  std::vector<std::string> blocks;
  // Lengths 100, 137, 174 and so on give every block in a run a new size, so buffers reused from
  // earlier blocks meet sizes they never held.
  for (int i = 0; i < count; ++i) blocks.push_back(writer::packBlock(lines(100 + 37 * i)));
  return run(blocks);
}

// Same lengths as goodBlocks, concatenated, to match its unpacked output.
std::string goodContent(int count) {
  std::string out;
  for (int i = 0; i < count; ++i) out += lines(100 + 37 * i);
  return out;
}

struct BlockCase {
  const char* name;
  std::string packed;                   // packed data of the second of three files
  std::optional<std::string> unpacked;  // its bytes; none when it fails
  int step = 0;
  ErrorKind kind = ErrorKind::Io;
};

void PrintTo(const BlockCase& c, std::ostream* os) { *os << c.name; }

class Blocks : public GroupTest, public ::testing::WithParamInterface<BlockCase> {};

// Every inflate path leaves what zlib streaming alone leaves. A good block
// is written whole; a broken one ends the group with its step, earlier
// files stay and no half-written file is left for it.
TEST_P(Blocks, SameThroughEveryPath) {
  const BlockCase& c = GetParam();
  // The case's data is the middle entry, so success shows the third file follows, and failure
  // shows the first stays and the third never appears.
  writeFile(paper(), writer::encodeGroup({GroupEntry::file("first", "1"), GroupEntry::raw("x", c.packed),
                                          GroupEntry::file("third", "3")}));
  // The streaming result's own expectations are checked first, so all paths cannot agree on a
  // wrong result.
  const auto streamed = unpackGroup(paper(), work(), 0, f::kGroupSkip, UnpackLimits::streamingOnly());
  const Unpacked expected = unpacked(streamed, work());
  if (c.unpacked) {
    EXPECT_EQ(expected.message, "");
    EXPECT_EQ(expected.files,
              (std::map<std::string, std::string>{{"first", "1"}, {"x", *c.unpacked}, {"third", "3"}}));
    EXPECT_EQ(expected.anchor, "third");
  } else {
    EXPECT_EQ(expected.step, c.step);
    EXPECT_EQ(expected.kind, c.kind);
    EXPECT_EQ(expected.files, (std::map<std::string, std::string>{{"first", "1"}}));
    EXPECT_EQ(expected.anchor, "first");
  }
  for (const auto& path : kInflatePaths) {
    // Each path starts from the same empty target as the reference.
    fs::remove_all(work());
    const auto r = unpackGroup(paper(), work(), 0, f::kGroupSkip, path.limits);
    EXPECT_EQ(unpacked(r, work()), expected) << path.name;
  }
}

std::string caseName(const ::testing::TestParamInfo<BlockCase>& c) { return c.param.name; }

// A second packBlock argument overrides the declared length: 4 for ten bytes gives "0123", 3 and 2
// in a run give "abc" plus "li", 10 for three bytes is a short inflate, and -1 or 0x7fffffff is
// refused as unsafe.
INSTANTIATE_TEST_SUITE_P(
    Cases, Blocks,
    ::testing::Values(
        BlockCase{"Single", writer::packBlock(lines(5000)), lines(5000)},
        BlockCase{"RunOfManySizes", goodBlocks(12), goodContent(12)},
        BlockCase{"LongerStreamIsCut", writer::packBlock("0123456789", 4), "0123"},
        BlockCase{"LongerStreamsInARun",
                  run({writer::packBlock("abcdef", 3), writer::packBlock(lines(300), 2)}), "abcli"},
        BlockCase{"ZeroLengthNeverReadsItsStream", std::string("\0\0\0\0not a stream", 16), ""},
        // Exactly U bytes are taken; what follows them is never checked.
        BlockCase{"DamagedTrailer", damagedTrailer(lines(3000)), lines(3000)},
        BlockCase{"ShortInflate", writer::packBlock("abc", 10), {}, 84, ErrorKind::Corrupt},
        BlockCase{"ShortInflateInARun", run({writer::packBlock("ok"), writer::packBlock("abc", 4)}), {}, 84,
                  ErrorKind::Corrupt},
        BlockCase{"NegativeLength", writer::packBlock("abc", -1), {}, 84, ErrorKind::Unsafe},
        BlockCase{"TwoGigabytesFromAFewBytes", writer::packBlock("abc", 0x7fffffff), {}, 84,
                  ErrorKind::Unsafe},
        BlockCase{"NotZlib", "\x05\0\0\0garbage-bytes", {}, 84, ErrorKind::Corrupt},
        BlockCase{"DamagedStream", brokenStream(), {}, 84, ErrorKind::Corrupt},
        BlockCase{"BlockTooSmall", "\x01\x02", {}, 84, ErrorKind::Corrupt},
        BlockCase{"TruncatedStream", cut(writer::packBlock(lines(5000))), {}, 84, ErrorKind::Corrupt},
        BlockCase{"TruncatedAfterGoodBlocks", goodBlocks(9) + markedBlock(cut(writer::packBlock(lines(5000)))),
                  {}, 84, ErrorKind::Corrupt},
        // Blocks are inflated ahead, but the first failure in order is the one reported.
        BlockCase{"ShortBeforeGoodBlocks", markedBlock(writer::packBlock("abc", 10)) + goodBlocks(9), {}, 84,
                  ErrorKind::Corrupt},
        BlockCase{"ShortBeforeAnImpossibleLength",
                  run({writer::packBlock(lines(900)), writer::packBlock("abc", 10), writer::packBlock("x", -1)}),
                  {}, 84, ErrorKind::Corrupt},
        BlockCase{"ImpossibleLengthAfterGoodBlocks", goodBlocks(9) + markedBlock(writer::packBlock("x", -1)), {},
                  84, ErrorKind::Unsafe}),
    caseName);

TEST_F(GroupTest, ImpossibleLengthIsRefusedBeforeAnyWork) {
  // A block that claims 2 GB from 12 bytes, declared in a run of many.
  std::string run;
  // Fifty blocks each declaring 0x7ffffff0 bytes; refusal must come before the target is created.
  for (int i = 0; i < 50; ++i) run += markedBlock(writer::packBlock("", 0x7ffffff0));
  writeFile(paper(), run);
  // Size 1 at position 0: a marked run's size only has to be non-zero.
  const Status st = unpackPacked(paper(), work() / "big", 1, 0);
  ASSERT_FALSE(st.ok());
  EXPECT_EQ(st.error().kind, ErrorKind::Unsafe);
  EXPECT_EQ(st.error().step, 84);
  EXPECT_FALSE(fs::exists(work() / "big"));
}

TEST_F(GroupTest, HighButHonestRatioStreamsThrough) {
  // 8 MiB of zeros compresses far more than ordinary data, yet must unpack with exact length and
  // bytes.
  const std::string zeros(8 << 20, '\0');
  const auto r = unpack({GroupEntry::file("zeros.bin", zeros)});
  ASSERT_FALSE(r.failure) << r.failure->message;
  EXPECT_EQ(fileLength(work() / "zeros.bin"), static_cast<std::int64_t>(zeros.size()));
  EXPECT_EQ(readFile(work() / "zeros.bin"), zeros);
}

struct UnsafeCase {
  const char* name;
  std::vector<GroupEntry> entries;  // after a good file "first"
  int step;
};

class UnsafeName : public GroupTest, public ::testing::WithParamInterface<UnsafeCase> {};

// A hostile name ends the group like a failed read, and nothing appears
// outside the target: neither beside it nor anywhere a link points to.
TEST_P(UnsafeName, IsRefusedAndNothingLeavesTheTarget) {
  // work/link points at outside/ and work/victim links to a file there, so refusal is checked for
  // a link on the way and for a link as the target itself.
  fs::create_directories(work());
  fs::create_directories(outside());
  fs::create_symlink(outside(), work() / "link");
  writeFile(outside() / "victim", "untouched");
  fs::create_symlink(outside() / "victim", work() / "victim");
  // Snapshot of the temp folder, so the only allowed additions are work/first and the paper file.
  const auto besideBefore = listTree(dir_.path());

  std::vector<GroupEntry> entries{GroupEntry::file("first", "1")};
  entries.insert(entries.end(), GetParam().entries.begin(), GetParam().entries.end());
  entries.push_back(GroupEntry::file("last", "2"));
  const auto r = unpack(entries);

  ASSERT_TRUE(r.failure);
  EXPECT_EQ(r.failure->step, GetParam().step);
  EXPECT_EQ(listTree(outside()), (std::set<std::string>{"victim"}));
  EXPECT_EQ(readFile(outside() / "victim"), "untouched");
  auto besideAfter = listTree(dir_.path());
  // Removed from both sides, since it exists only once unpack has written it.
  besideAfter.erase("paper.qzt");
  auto expected = besideBefore;
  // Only the good file before the hostile entry may appear; last, after it, never does.
  expected.insert("work/first");
  expected.erase("paper.qzt");
  EXPECT_EQ(besideAfter, expected);
}

std::string unsafeName(const ::testing::TestParamInfo<UnsafeCase>& c) { return c.param.name; }

// Every case except TooLong expects step 82, whether the name climbs out, is absolute, has a drive
// letter, is empty, holds a NUL, or reaches through a link.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnsafeName,
    ::testing::Values(
        UnsafeCase{"ParentFile", {GroupEntry::file("..\\escaped", "x")}, 82},
        UnsafeCase{"ParentInside", {GroupEntry::file("a\\..\\..\\escaped", "x")}, 82},
        UnsafeCase{"ParentSlash", {GroupEntry::file("../escaped", "x")}, 82},
        UnsafeCase{"ParentFolder", {GroupEntry::folder(".."), GroupEntry::file("escaped", "x")}, 82},
        UnsafeCase{"AbsoluteBackslash", {GroupEntry::file("\\tmp\\escaped", "x")}, 82},
        UnsafeCase{"AbsoluteSlash", {GroupEntry::folder("/tmp"), GroupEntry::file("escaped", "x")}, 82},
        UnsafeCase{"DriveLetter", {GroupEntry::file("C:escaped", "x")}, 82},
        UnsafeCase{"DriveLetterRoot", {GroupEntry::folder("c:\\windows")}, 82},
        UnsafeCase{"Nul", {GroupEntry::file(std::string("a\0b", 3), "x")}, 82},
        UnsafeCase{"Empty", {GroupEntry::file("", "x")}, 82},
        UnsafeCase{"OnlySeparators", {GroupEntry::file("\\\\", "x")}, 82},
        // A later entry's name is read at the step of its head.
        UnsafeCase{"TooLong", {GroupEntry::file(std::string(256, 'a'), "x")}, 87},
        UnsafeCase{"FolderThroughLink", {GroupEntry::folder("link"), GroupEntry::file("escaped", "x")}, 82},
        UnsafeCase{"FolderBelowLink", {GroupEntry::folder("link\\deeper")}, 82},
        UnsafeCase{"FileThroughLink", {GroupEntry::file("link\\escaped", "x")}, 82},
        UnsafeCase{"FileIsALink", {GroupEntry::file("victim", "overwritten")}, 82},
        UnsafeCase{"FileIsALinkInARun", {GroupEntry::file("victim", "over", PackForm::MarkedRun, 2)}, 82}),
    unsafeName);

TEST_F(GroupTest, BadLengthsAndPositionsFailCleanly) {
  // First head of a file entry, then the given name length or packed size.
  auto head = [](std::int32_t nameLen) {
    // Zero lead bytes up to kGroupSkip, a head whose first byte is 2 followed by nine zero bytes,
    // then the name length as a fixed 32-bit field.
    std::string g(f::kGroupSkip, '\0');
    g += std::string("\x02", 1) + std::string(9, '\0');
    appendFixed32(g, static_cast<std::uint32_t>(nameLen));
    return g;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::int32_t start;
    int step;
  };
  std::string negativeSize = head(1) + "n";
  // -30 written as an unsigned 32-bit field reads back negative, with 40 more bytes after it so
  // the size itself fails, not the file's end.
  appendFixed32(negativeSize, static_cast<std::uint32_t>(-30));
  negativeSize += std::string(40, '\x02');
  // Steps 81 for the name length, 84 for the packed size and 80 for a start outside the file; no
  // case may create anything in work/.
  const Case cases[] = {
      {"negative name length", head(-1) + std::string(40, '\0'), 4, 81},
      {"name past the end", head(200) + "abc", 4, 81},
      {"negative packed size", negativeSize, 4, 84},
      {"start past the end", head(1), 1 << 30, 80},
      {"negative start", head(1), -4, 80},
  };
  for (const Case& c : cases) {
    writeFile(paper(), c.bytes);
    const auto r = unpackGroup(paper(), work(), 0, c.start);
    ASSERT_TRUE(r.failure) << c.name;
    EXPECT_EQ(r.failure->step, c.step) << c.name;
    EXPECT_TRUE(listTree(work()).empty()) << c.name;
  }
}

TEST_F(GroupTest, UnpackPackedForms) {
  const std::string text = "comments\r\nsecond line\r\n";
  // Four lead bytes put the single-block data at 4, so runPos - 4 is exactly its packed length.
  std::string file = "lead" + writer::packData(text, PackForm::SingleBlock);
  const auto runPos = static_cast<std::int32_t>(file.size());
  // The bytes after the run are no marker, so the run must stop where its blocks end.
  file += writer::packData(text, PackForm::MarkedRun, 3) + "tail-not-a-marker";
  writeFile(paper(), file);

  const auto single = static_cast<std::int32_t>(runPos - 4);
  ASSERT_TRUE(unpackPacked(paper(), work() / "pyfile", single, 4).ok());
  EXPECT_EQ(readFile(work() / "pyfile"), text);
  // The size of a marked run only has to be non-zero.
  ASSERT_TRUE(unpackPacked(paper(), work() / "pyfile", 1, runPos).ok());
  EXPECT_EQ(readFile(work() / "pyfile"), text);

  writeFile(work() / "pyfile", "old");
  // Size 0 succeeds and leaves the target as it was; so does a missing paper file.
  EXPECT_TRUE(unpackPacked(paper(), work() / "pyfile", 0, runPos).ok());
  EXPECT_EQ(readFile(work() / "pyfile"), "old");
  EXPECT_TRUE(unpackPacked(dir_ / "missing.qzt", work() / "pyfile", 10, 0).ok());
  EXPECT_EQ(readFile(work() / "pyfile"), "old");

  // Fewer than 8 bytes before the end: nothing is unpacked and nothing fails.
  writeFile(work() / "pyfile", "old");
  // Positions 7, 3 and 0 bytes before the end leave too few bytes for a form, which counts as
  // nothing to unpack rather than a failure.
  for (std::int32_t back : {7, 3, 0}) {
    const auto at = static_cast<std::int32_t>(file.size()) - back;
    EXPECT_TRUE(unpackPacked(paper(), work() / "pyfile", 10, at).ok()) << back;
    EXPECT_EQ(readFile(work() / "pyfile"), "old") << back;
  }

  fs::create_directories(work() / "dir" / "x");
  // A folder with contents at the target path fails with kBusyTargetText.
  const Status busy = unpackPacked(paper(), work() / "dir", single, 4);
  ASSERT_FALSE(busy.ok());
  EXPECT_EQ(busy.error().message, kBusyTargetText);
}

TEST(UnpackHelpers, FileLength) {
  TempDir dir;
  writeFile(dir / "three", "abc");
  EXPECT_EQ(fileLength(dir / "three"), 3);
  // A missing file reports length 0.
  EXPECT_EQ(fileLength(dir / "none"), 0);
}

TEST(UnpackHelpers, ErrorBoxText) {
  const std::string tail = std::string("请与软件作者联系!E-mail:") + contactEmail() + "!";
  EXPECT_EQ(errorBoxText(81), "异常Y81，" + tail);
  // Steps of 0 or below give the tail alone, with no step prefix; a detail is appended after a
  // CRLF.
  EXPECT_EQ(errorBoxText(0), tail);
  EXPECT_EQ(errorBoxText(-3), tail);
  EXPECT_EQ(errorBoxText(84, "detail"), "异常Y84，" + tail + "\r\ndetail");
  EXPECT_STRNE(contactEmail(), "");
  EXPECT_STRNE(downloadSite(), "");
}

}  // namespace
}  // namespace qzt
