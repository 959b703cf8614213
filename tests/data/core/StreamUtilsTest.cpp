/*
 * Checks the primitives beneath the data formats: numbers, strings, readers limited to a part of
 * the bytes, and loading a whole file. A number is cut into groups of seven bits, highest first,
 * and every byte but the last has its top bit set. A string is its length as such a number, then
 * its raw bytes. Running out of bytes has to end in EStreamReadError.
 */
#include "data/StreamUtils.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <vector>

namespace zorv {
namespace {

std::vector<uint8_t> Encode(uint32_t value, bool withLength = false) {
  TStreamWriter writer;
  writer.WriteNumber(value, withLength);
  return writer.Bytes();
}

struct NumberCase {
  uint32_t value;
  std::vector<uint8_t> bytes;
};

class NumberEncoding : public ::testing::TestWithParam<NumberCase> {};

TEST_P(NumberEncoding, WritesAndReadsBack) {
  const NumberCase& c = GetParam();
  EXPECT_EQ(Encode(c.value), c.bytes);
  // NumberSize must agree with what the writer really emits, or lengths computed from it would be
  // off.
  EXPECT_EQ(NumberSize(c.value), c.bytes.size());
  TStreamReader reader(c.bytes);
  EXPECT_EQ(reader.ReadNumber(), c.value);
  EXPECT_TRUE(reader.AtEnd());
}

// Mostly pairs around the point where one more byte is needed, such as 127 and 128. Five bytes
// could carry 35 bits, so for a 32-bit value the first holds just four: 0xFFFFFFFF starts with
// 0x8F.
INSTANTIATE_TEST_SUITE_P(Boundaries, NumberEncoding,
                         ::testing::Values(NumberCase{0, {0x00}}, NumberCase{127, {0x7F}},
                                           NumberCase{128, {0x81, 0x00}}, NumberCase{16383, {0xFF, 0x7F}},
                                           NumberCase{16384, {0x81, 0x80, 0x00}},
                                           NumberCase{0x1FFFFF, {0xFF, 0xFF, 0x7F}},
                                           NumberCase{0x0FFFFFFF, {0xFF, 0xFF, 0xFF, 0x7F}},
                                           NumberCase{0x10000000, {0x81, 0x80, 0x80, 0x80, 0x00}},
                                           NumberCase{0xFFFFFFFF, {0x8F, 0xFF, 0xFF, 0xFF, 0x7F}}));

TEST(StreamUtils, NegativeNumbersTakeFiveBytes) {
  EXPECT_EQ(Encode(static_cast<uint32_t>(-1)), (std::vector<uint8_t>{0x8F, 0xFF, 0xFF, 0xFF, 0x7F}));
}

TEST(StreamUtils, LengthByteComesFirst) {
  // 300 is 2 * 128 + 44, hence 0x82 and 0x2C, preceded by their count, 2.
  EXPECT_EQ(Encode(300, true), (std::vector<uint8_t>{0x02, 0x82, 0x2C}));
  EXPECT_EQ(Encode(5, true), (std::vector<uint8_t>{0x01, 0x05}));
}

TEST(StreamUtils, OverlongNumberWrapsInsteadOfFailing) {
  // Seven bytes: the high groups fall off the top of 32 bits.
  const std::vector<uint8_t> bytes = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x81, 0x05};
  TStreamReader reader(bytes);
  // The five full groups are pushed up by the last two, leaving ones in bits 14 to 31; the result
  // is 0xFFFFC085.
  EXPECT_EQ(reader.ReadNumber(), (0xFFFFFFFFu << 14) | (0x01u << 7) | 0x05u);
  EXPECT_TRUE(reader.AtEnd());
}

TEST(StreamUtils, ReadingPastTheEndFails) {
  // The top bit promises another byte, and none follows.
  const std::vector<uint8_t> unfinished = {0x81};
  TStreamReader number(unfinished);
  EXPECT_THROW(number.ReadNumber(), EStreamReadError);

  const std::vector<uint8_t> short_string = {0x05, 'a', 'b'};
  TStreamReader text(short_string);
  EXPECT_THROW(text.ReadString(), EStreamReadError);

  // A length of four billion must fail, not allocate.
  const std::vector<uint8_t> huge_string = {0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 'a'};
  TStreamReader huge(huge_string);
  EXPECT_THROW(huge.ReadString(), EStreamReadError);
}

TEST(StreamUtils, StringsKeepTheirBytes) {
  TStreamWriter writer;
  // The explicit length is needed: built from the literal alone, the string would end before the
  // NUL with two bytes.
  const std::string text("\x82\xa0\x00z", 4);  // Shift-JIS bytes and a NUL stay as they are
  writer.WriteString(text);
  EXPECT_EQ(writer.Bytes().size(), 5u);
  TStreamReader reader(writer.Bytes());
  EXPECT_EQ(reader.ReadString(), text);
}

TEST(StreamUtils, SubReaderStopsAtItsEnd) {
  const std::vector<uint8_t> bytes = {1, 2, 3, 4};
  TStreamReader reader(bytes);
  TStreamReader sub = reader.Sub(2);
  // Sub moves the parent past the whole part at once, before the sub-reader has read anything.
  EXPECT_EQ(reader.Position(), 2u);
  EXPECT_EQ(sub.ReadByte(), 1);
  EXPECT_EQ(sub.ReadByte(), 2);
  // Bytes 3 and 4 still follow in the buffer, but they belong to the parent.
  EXPECT_THROW(sub.ReadByte(), EStreamReadError);
  // A part longer than the rest is cut to the two bytes left instead of throwing; a read beyond
  // them would fail later.
  TStreamReader past = reader.Sub(100);
  EXPECT_EQ(past.Size(), 2u);
  EXPECT_TRUE(reader.AtEnd());
}


// What stands in place of a data file: only a regular file of a sane size
// is read; anything else is an error that names the file, at once.
TEST(StreamUtils, ReadFileBytesTakesOnlyARegularFileOfASaneSize) {
  namespace fs = std::filesystem;
  // The random suffix keeps test runs at the same time out of each other's folder.
  const fs::path folder = fs::temp_directory_path() / ("zorv-read-file-" + std::to_string(std::random_device{}()));
  fs::create_directories(folder);
  struct Case {
    const char* what;
    // Called right before the read, so each case creates its own file then and returns the path.
    std::function<std::string()> make;  // the path to read
    const char* error;                  // empty: read, giving "abc"
  };
  const Case cases[] = {
      {"a regular file",
       [&] {
         // The temporary stream closes at the end of this statement, so the contents are written
         // out before the path is read.
         std::ofstream((folder / "file.ldb").string(), std::ios::binary) << "abc";
         return (folder / "file.ldb").string();
       },
       ""},
      {"a missing file", [&] { return (folder / "missing.ldb").string(); }, "Cannot open file"},
      {"a folder",
       [&] {
         fs::create_directories(folder / "folder.ldb");
         return (folder / "folder.ldb").string();
       },
       "Cannot open file"},
      {"a pipe without a writer",
       [&] {
         const std::string path = (folder / "pipe.ldb").string();
         // Opening a pipe for reading normally blocks until a writer appears, so a plain open
         // would hang the test here instead of failing.
         EXPECT_EQ(::mkfifo(path.c_str(), 0600), 0);
         return path;
       },
       "Cannot open file"},
      {"an endless device", [] { return std::string("/dev/zero"); }, "Cannot open file"},
      {"a sparse file a byte over the limit",
       [&] {
         const fs::path path = folder / "huge.lmu";
         std::ofstream(path.string(), std::ios::binary).put('x');
         // Growing the file leaves a hole, so one byte over the limit costs hardly any disk space.
         fs::resize_file(path, kMaxDataFileSize + 1);
         return path.string();
       },
       "is larger than 256 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = c.make();
    // An empty error text marks the case that must succeed.
    if (*c.error == '\0') {
      const std::vector<uint8_t> bytes = ReadFileBytes(path);
      EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "abc");
      continue;
    }
    try {
      (void)ReadFileBytes(path);
      ADD_FAILURE() << "read without an error";
    } catch (const std::runtime_error& error) {
      const std::string message = error.what();
      EXPECT_NE(message.find(c.error), std::string::npos) << message;
      // The message must carry the full path as well as the reason, so that a user can tell which
      // file is at fault.
      EXPECT_NE(message.find(path), std::string::npos) << message;
    }
  }
  // A file exactly at the limit is still read (sparse: no disk taken).
  const fs::path at_limit = folder / "at-limit.lmu";
  std::ofstream(at_limit.string(), std::ios::binary).put('x');
  fs::resize_file(at_limit, kMaxDataFileSize);
  EXPECT_EQ(ReadFileBytes(at_limit.string()).size(), kMaxDataFileSize);
  // The overload with an error code does not throw on file system errors, so a failed cleanup
  // cannot fail the test. The checks above are EXPECTs, which carry on after a failure and still
  // reach this point.
  std::error_code ignored;
  fs::remove_all(folder, ignored);
}

}  // namespace
}  // namespace zorv
