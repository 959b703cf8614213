/*
 * Checks the XYZ, PNG and BMP decoders against files that the builders in namespace test assemble
 * byte by byte, so each expected pixel is known beforehand. The usual path is PatternRows or a
 * literal row, through ImageStream or BuildBmp into a file, then LoadFromBytes, and BitmapRow to
 * compare the result. Broken or refused input goes through ExpectError, which pins both the
 * exception class and its exact text. The last group writes real files to a TempFolder and loads
 * them with LoadImageFile or LoadImageBytes, which must pick the decoder themselves. One of those
 * tests swaps the global GameAssets lookup and has to put it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "assets/AssetLookup.h"
#include "graphics/AuroraBmp.h"
#include "graphics/AuroraImage.h"
#include "graphics/AuroraPng.h"
#include "graphics/AuroraSheet.h"
#include "graphics/AuroraXyz.h"
#include "graphics/ImageBuilders.h"

namespace zorv {
namespace {

using test::Bytes;
using test::PngBuilder;

// Runs the action and passes only if it throws E, or a class derived from it, with exactly this
// message. E has to be named by the caller, since it can't be deduced. An exception of an
// unrelated class is not caught here; it leaves the helper and fails the test in GoogleTest.
template <typename E>
void ExpectError(const std::function<void()>& action, const std::string& message) {
  try {
    action();
    // This records a failure without throwing, so the handler below is not entered and the test
    // goes on with its next check.
    ADD_FAILURE() << "no error; expected \"" << message << "\"";
  } catch (const E& error) {
    // The message is a std::string, so the comparison is by content and not by pointer.
    EXPECT_EQ(error.what(), message);
  }
}

// Rows of a w x h picture of pseudo-random bytes (a fixed seed): every
// filter, and every tie of the Paeth predictor, gets something to do.
std::vector<Bytes> PatternRows(int width, int height, size_t bpp) {
  // The seed depends on the size alone, so two calls with the same width, height and bpp give
  // identical rows. Tests rely on this when they build a file and compare with the rows later.
  std::mt19937 random(width * 131 + height);
  std::vector<Bytes> rows(height, Bytes(width * bpp));
  for (Bytes& row : rows) {
    // The values are limited to 0, 60, 120, 180 and 240. With so few of them equal neighbours are
    // frequent, which is what produces the predictor ties; sums and differences still wrap past a
    // byte.
    for (uint8_t& byte : row) byte = static_cast<uint8_t>(random() % 5 * 60);
  }
  return rows;
}

// Copies exactly RowBytes() bytes, so comparing with a literal row also checks the row length: a
// 3-pixel 8-bit row must give 3 bytes, with no padding counted.
Bytes BitmapRow(const TAuroraBitmap& bitmap, int y) { return Bytes(bitmap.Row(y), bitmap.Row(y) + bitmap.RowBytes()); }

// Entry i is (3i + 1, 255 - i, 7i), each cut to a byte. Entry 2 is (7, 253, 14): the components
// differ, so a decoder that swaps red and blue is caught. The tests repeat these results as
// literals, so a change to the formula must be carried over to them.
Bytes PaletteRgb(int entries) {
  Bytes rgb;
  for (int i = 0; i < entries; ++i) rgb.insert(rgb.end(), {uint8_t(i * 3 + 1), uint8_t(255 - i), uint8_t(i * 7)});
  return rgb;
}

// --- XYZ ----------------------------------------------------------------------

TEST(XyzTest, WriteThenReadGivesTheSameImage) {
  // The width of 7 is no multiple of four, so padding wrongly written or wrongly skipped would
  // shift the later rows.
  TAuroraXyz original;
  original.SetFormat(TAuroraPixelFormat::pf8bit, 7, 3);
  for (int i = 0; i < 256; ++i) original.Palette[i] = {uint8_t(i), uint8_t(255 - i), uint8_t(i * 5)};
  for (int y = 0; y < 3; ++y) {
    // The largest value is 6 * 30 + 2 = 182, so nothing wraps and all 21 pixels are distinct.
    for (int x = 0; x < 7; ++x) original.Row(y)[x] = static_cast<uint8_t>(x * 30 + y);
  }
  const Bytes file = original.SaveToBytes();
  ASSERT_GE(file.size(), 8u);
  // After the four signature bytes come width and height, 16 bits each with the low byte first: 7,
  // 0 and 3, 0. The compressed part is not compared, since its bytes depend on the zlib build.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 8), (Bytes{'X', 'Y', 'Z', '1', 7, 0, 3, 0}));

  TAuroraXyz copy;
  copy.LoadFromBytes(file);
  ASSERT_EQ(copy.Width(), 7);
  ASSERT_EQ(copy.Height(), 3);
  EXPECT_EQ(copy.PixelFormat(), TAuroraPixelFormat::pf8bit);
  EXPECT_EQ(copy.Palette, original.Palette);
  for (int y = 0; y < 3; ++y) EXPECT_EQ(BitmapRow(copy, y), BitmapRow(original, y)) << "row " << y;

  // From a stream, the image starts at the stream's position.
  std::stringstream stream;
  // Four bytes stand before the image, which is why the read position is set to 4 below. A loader
  // that went back to the start of the stream would meet them instead of the signature.
  stream << "junk";
  original.SaveToStream(stream);
  stream.seekg(4);
  TAuroraXyz streamed;
  streamed.LoadFromStream(stream);
  EXPECT_EQ(BitmapRow(streamed, 2), BitmapRow(original, 2));
}

TEST(XyzTest, ReadsPaletteAsRedGreenBlueAndRowsWithoutPadding) {
  // The unpacked data starts with 256 palette entries of three bytes, 768 in all. Entry 1
  // therefore lies at bytes 3 to 5, and the pixels start at byte 768.
  Bytes plain(768, 0);
  plain[3] = 10, plain[4] = 20, plain[5] = 30;  // entry 1
  const Bytes pixels = {1, 2, 3, 4, 5, 6};      // 3 x 2
  plain.insert(plain.end(), pixels.begin(), pixels.end());
  TAuroraXyz xyz;
  xyz.LoadFromBytes(test::BuildXyz(3, 2, plain));
  EXPECT_EQ(xyz.Palette[1], (TAuroraRgb{10, 20, 30}));
  EXPECT_EQ(BitmapRow(xyz, 0), (Bytes{1, 2, 3}));
  // If rows were taken as padded to four bytes, row 1 would start at the pixel 5 instead of 4.
  EXPECT_EQ(BitmapRow(xyz, 1), (Bytes{4, 5, 6}));
}

TEST(XyzTest, AStreamThatEndsEarlyLeavesTheRestZero) {
  // The zlib stream itself is complete and only its content is short. That is accepted, unlike the
  // cut stream in the Errors test, which ends before zlib is finished.
  Bytes plain(768 + 4, 9);  // 4 of 6 pixels
  TAuroraXyz xyz;
  xyz.LoadFromBytes(test::BuildXyz(3, 2, plain));
  EXPECT_EQ(BitmapRow(xyz, 0), (Bytes{9, 9, 9}));
  EXPECT_EQ(BitmapRow(xyz, 1), (Bytes{9, 0, 0}));
}

TEST(XyzTest, Errors) {
  // A 4 x 4 image unpacks to 768 + 16 = 784 bytes. The variants below each break one thing about
  // this file.
  const Bytes good = test::BuildXyz(4, 4, Bytes(768 + 16, 1));
  Bytes cut = good;
  // A zlib stream ends in a 4-byte checksum, so taking off six bytes removes that and the last two
  // bytes of compressed data.
  cut.resize(cut.size() - 6);
  Bytes wrong_signature = good;
  wrong_signature[3] = '2';
  Bytes garbage = {'X', 'Y', 'Z', '1', 4, 0, 4, 0, 0x12, 0x34, 0x56, 0x78};
  // One byte more than the 784 that the size calls for; surplus data is an error here, while
  // missing data is not.
  const Bytes too_long = test::BuildXyz(4, 4, Bytes(768 + 17, 1));
  // The largest size the two 16-bit fields can hold, about 4.29 billion pixels. The data holds
  // only a palette, so the message shows that the size is what gets refused.
  const Bytes huge = test::BuildXyz(0xFFFF, 0xFFFF, Bytes(768, 0));

  ExpectError<EAuroraImageError>([&] { TAuroraXyz().LoadFromBytes(wrong_signature); }, "Invalid XYZ Image");
  ExpectError<EAuroraError>([&] { TAuroraXyz().LoadFromBytes(cut); }, "Zlib Error");
  ExpectError<EAuroraError>([&] { TAuroraXyz().LoadFromBytes(garbage); }, "Zlib Error");
  ExpectError<EAuroraError>([&] { TAuroraXyz().LoadFromBytes(too_long); }, "Zlib Error");
  ExpectError<EAuroraImageError>([&] { TAuroraXyz().LoadFromBytes(huge); }, "Image too large");
  ExpectError<EAuroraReadError>(
      [&] {
        // The file stops after the width, so the height can't be read.
        TAuroraXyz().LoadFromBytes(Bytes{'X', 'Y', 'Z', '1', 4, 0});
      },
      "Stream read error");

  TAuroraXyz truecolour;
  // XYZ holds palette images only, so saving a 24-bit bitmap has to fail.
  truecolour.SetFormat(TAuroraPixelFormat::pf24bit, 2, 2);
  ExpectError<EAuroraImageError>([&] { (void)truecolour.SaveToBytes(); }, "Inavlid image format");
}

TEST(XyzTest, AFailedLoadKeepsThePreviousImage) {
  TAuroraXyz xyz;
  xyz.LoadFromBytes(test::BuildXyz(2, 1, Bytes(768 + 2, 5)));
  // The signature and the 9 x 9 size are readable, and the failure comes only with the bytes 1, 2,
  // which are no zlib data. The old size and pixels must survive even though a new size was
  // already known.
  EXPECT_THROW(xyz.LoadFromBytes(Bytes{'X', 'Y', 'Z', '1', 9, 0, 9, 0, 1, 2}), EAuroraError);
  EXPECT_EQ(xyz.Width(), 2);
  EXPECT_EQ(BitmapRow(xyz, 0), (Bytes{5, 5}));
}

// --- PNG ----------------------------------------------------------------------

Bytes PalettePng(const std::vector<Bytes>& rows, const std::vector<int>& filters, size_t piece = SIZE_MAX) {
  // Needs at least one row, because the width is taken from rows[0]. Get() returns a reference
  // into the temporary builder; returning by value copies the bytes before the builder is
  // destroyed at the end of the statement.
  return PngBuilder()
      .Header(static_cast<uint32_t>(rows[0].size()), static_cast<uint32_t>(rows.size()), 8, 3)
      .Palette(PaletteRgb(256))
      .Data(test::ImageStream(rows, 1, filters), piece)
      .End()
      .Get();
}

TEST(PngTest, UndoesEveryRowFilter) {
  const std::vector<Bytes> rows = PatternRows(40, 12, 1);
  // ImageStream repeats a set over the rows, so the single-entry sets use one filter throughout
  // and the last set changes it on each row. Row 0 has zeros above it, which tests the edge case
  // of filters 2, 3 and 4.
  const std::vector<std::vector<int>> filter_sets = {{0}, {1}, {2}, {3}, {4}, {4, 3, 2, 1, 0}};
  for (const auto& filters : filter_sets) {
    SCOPED_TRACE("first filter " + std::to_string(filters[0]) + " of " + std::to_string(filters.size()));
    TAuroraPng png;
    png.LoadFromBytes(PalettePng(rows, filters));
    ASSERT_EQ(png.Width(), 40);
    ASSERT_EQ(png.Height(), 12);
    EXPECT_EQ(png.PixelFormat(), TAuroraPixelFormat::pf8bit);
    for (int y = 0; y < 12; ++y) EXPECT_EQ(BitmapRow(png, y), rows[y]) << "row " << y;
    // Entry 200 wraps in two components: 601 becomes 89 and 1400 becomes 120.
    EXPECT_EQ(png.Palette[200], (TAuroraRgb{uint8_t(601), 55, uint8_t(1400)}));
  }
}

// PNG defines the filters 0 to 4. The rows are written here with filter byte 7 and unchanged
// pixels, by hand because ImageStream would also serve but hide the point. The file has no PLTE
// chunk either, and must still load.
TEST(PngTest, UnknownFilterTakesTheRowAsItIs) {
  const std::vector<Bytes> rows = PatternRows(4, 2, 1);
  Bytes plain;
  for (const Bytes& row : rows) {
    plain.push_back(7);
    plain.insert(plain.end(), row.begin(), row.end());
  }
  TAuroraPng png;
  png.LoadFromBytes(PngBuilder().Header(4, 2, 8, 3).Data(test::Deflate(plain)).End().Get());
  EXPECT_EQ(BitmapRow(png, 1), rows[1]);
}

// PNG stores red first, while a pf24bit row holds blue first. With three bytes per pixel the
// filters must look back three bytes for the left neighbour, not one, so each of the five is run
// again.
TEST(PngTest, TruecolourDecodesToBlueGreenRed) {
  const std::vector<Bytes> rows = PatternRows(20, 6, 3);
  for (int filter = 0; filter <= 4; ++filter) {
    SCOPED_TRACE("filter " + std::to_string(filter));
    TAuroraPng png;
    png.LoadFromBytes(PngBuilder().Header(20, 6, 8, 2).Data(test::ImageStream(rows, 3, {filter})).End().Get());
    ASSERT_EQ(png.PixelFormat(), TAuroraPixelFormat::pf24bit);
    for (int y = 0; y < 6; ++y) {
      Bytes expected = rows[y];
      // Turns the expected row into bitmap order by swapping the outer bytes of each pixel. Row
      // lengths are multiples of three, so i + 2 stays inside.
      for (size_t i = 0; i < expected.size(); i += 3) std::swap(expected[i], expected[i + 2]);
      EXPECT_EQ(BitmapRow(png, y), expected) << "row " << y;
    }
  }
}

TEST(PngTest, ShortPaletteLeavesTheOtherEntriesBlack) {
  const Bytes file =
      PngBuilder().Header(2, 1, 8, 3).Palette(PaletteRgb(16)).Data(test::ImageStream({{0, 15}}, 1)).End().Get();
  TAuroraPng png;
  png.LoadFromBytes(file);
  // The last entry given: 3 * 15 + 1 = 46, 255 - 15 = 240 and 7 * 15 = 105.
  EXPECT_EQ(png.Palette[15], (TAuroraRgb{46, 240, 105}));
  for (int i = 16; i < 256; ++i) ASSERT_EQ(png.Palette[i], TAuroraRgb{}) << "entry " << i;
}

TEST(PngTest, SplitImageDataAncillaryChunksAndBadCrcsDecodeTheSame) {
  const std::vector<Bytes> rows = PatternRows(11, 5, 1);
  TAuroraPng reference;
  reference.LoadFromBytes(PalettePng(rows, {4, 1}));

  const Bytes stream = test::ImageStream(rows, 1, {4, 1});
  std::vector<Bytes> variants;
  // With a piece of 1, every compressed byte has its own chunk, so even the two-byte zlib header
  // is split. The decoder has to treat consecutive IDAT chunks as a single stream.
  for (size_t piece : {1, 2, 5, 13}) variants.push_back(PalettePng(rows, {4, 1}, piece));
  variants.push_back(PngBuilder()
                         .Header(11, 5, 8, 3)
                         .Chunk("gAMA", {0, 0, 0xB1, 0x8F})
                         .Palette(PaletteRgb(256))
                         .Chunk("tRNS", {0, 255, 128})
                         .Chunk("tEXt", {'a', 0, 'b'})
                         .Data(stream, 7)
                         .Chunk("tEXt", {'c', 0})
                         .End()
                         .Get());
  // The header is spelt out because Header() can't ask for a wrong CRC: width 11, height 5, depth
  // 8, colour type 3, then three zero bytes. All four chunks carry a false CRC, and the image must
  // decode all the same.
  variants.push_back(PngBuilder()
                         .Chunk("IHDR", {0, 0, 0, 11, 0, 0, 0, 5, 8, 3, 0, 0, 0}, false)
                         .Chunk("PLTE", PaletteRgb(256), false)
                         .Chunk("IDAT", stream, false)
                         .Chunk("IEND", {}, false)
                         .Get());
  for (size_t v = 0; v < variants.size(); ++v) {
    SCOPED_TRACE("variant " + std::to_string(v));
    TAuroraPng png;
    png.LoadFromBytes(variants[v]);
    // The tRNS chunk in one variant must leave the palette untouched, as the reference was made
    // without it.
    EXPECT_EQ(png.Palette, reference.Palette);
    for (int y = 0; y < 5; ++y) EXPECT_EQ(BitmapRow(png, y), rows[y]) << "row " << y;
  }
}

TEST(PngTest, ImageDataThatEndsEarlyLeavesLaterRowsZero) {
  const std::vector<Bytes> rows = PatternRows(3, 4, 1);
  const std::vector<Bytes> first_two(rows.begin(), rows.begin() + 2);
  TAuroraPng png;
  // The header promises four rows and the stream ends properly after two, so this is a short image
  // and not a zlib error.
  png.LoadFromBytes(PngBuilder().Header(3, 4, 8, 3).Data(test::ImageStream(first_two, 1)).End().Get());
  EXPECT_EQ(BitmapRow(png, 1), rows[1]);
  EXPECT_EQ(BitmapRow(png, 2), (Bytes{0, 0, 0}));
  EXPECT_EQ(BitmapRow(png, 3), (Bytes{0, 0, 0}));
}

TEST(PngTest, DataAfterTheLastRowIsNotDecoded) {
  const std::vector<Bytes> rows = PatternRows(3, 2, 1);
  TAuroraPng png;
  // The two rows are complete after the first IDAT chunk. Feeding the second one to zlib would
  // fail, so loading without an error shows that it was left alone.
  png.LoadFromBytes(PngBuilder()
                        .Header(3, 2, 8, 3)
                        .Data(test::ImageStream(rows, 1))
                        .Chunk("IDAT", {0xFF, 0xFF, 0xFF, 0xFF})  // not zlib data at all
                        .End()
                        .Get());
  EXPECT_EQ(BitmapRow(png, 1), rows[1]);
}

TEST(PngTest, UnsupportedKinds) {
  struct Case {
    int depth, colour_type, interlace;
  };
  // What remains supported is depth 8 with colour type 2 or 3 and no interlacing. The last two
  // cases differ from such files only in the interlace flag.
  const Case cases[] = {{8, 0, 0},  {8, 4, 0},  {8, 6, 0}, {1, 3, 0}, {2, 3, 0}, {4, 3, 0},
                        {16, 2, 0}, {16, 0, 0}, {1, 0, 0}, {8, 3, 1}, {8, 2, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE("depth " + std::to_string(c.depth) + " colour type " + std::to_string(c.colour_type) + " interlace " +
                 std::to_string(c.interlace));
    // The same small image data is used for each case and doesn't fit most of them, so the
    // expected message must come from the kind given in the header.
    const Bytes file = PngBuilder()
                           .Header(2, 2, c.depth, c.colour_type, c.interlace)
                           .Data(test::ImageStream(PatternRows(2, 2, 1), 1))
                           .End()
                           .Get();
    ExpectError<EAuroraImageError>([&] { TAuroraPng().LoadFromBytes(file); }, "Unsupported PNG Image");
  }
}

TEST(PngTest, InvalidFiles) {
  const std::vector<Bytes> rows = PatternRows(4, 3, 1);
  const Bytes stream = test::ImageStream(rows, 1);
  Bytes bad_signature = PalettePng(rows, {0});
  // Byte 4 of the signature is a carriage return, here replaced by a line feed.
  bad_signature[4] = '\n';

  // Split inside row 1 with another chunk in between.
  const size_t cut = 7;
  Bytes head(stream.begin(), stream.begin() + cut), tail(stream.begin() + cut, stream.end());
  // A stream in which the first row already needs more than the first chunk.
  const std::vector<std::pair<std::string, Bytes>> cases = {
      {"signature", bad_signature},
      {"long IHDR", PngBuilder().Chunk("IHDR", Bytes(14, 1)).End().Get()},
      {"short IHDR", PngBuilder().Chunk("IHDR", Bytes(12, 1)).End().Get()},
      {"second IHDR", PngBuilder().Header(4, 3, 8, 3).Header(40, 3, 8, 3).Data(stream).End().Get()},
      {"long PLTE", PngBuilder().Header(4, 3, 8, 3).Palette(Bytes(771, 1)).Data(stream).End().Get()},
      {"IEND with data", PngBuilder().Header(4, 3, 8, 3).Data(stream).Chunk("IEND", {0}).Get()},
      {"IDAT before IHDR", PngBuilder().Data(stream).Header(4, 3, 8, 3).End().Get()},
      {"row into another chunk", PngBuilder()
                                     .Header(4, 3, 8, 3)
                                     .Data(Bytes(stream.begin(), stream.begin() + 3))
                                     .Chunk("tEXt", {'x', 0})
                                     .Data(Bytes(stream.begin() + 3, stream.end()))
                                     .End()
                                     .Get()},
  };
  // The chunk lengths miss their limits narrowly: IHDR must have 13 bytes, PLTE at most 768 (771
  // would be 257 entries) and IEND none. In the last case three compressed bytes, two of them the
  // zlib header, can't yield the five bytes of row 0, so the decoder needs more input and finds
  // tEXt.
  for (const auto& [name, file] : cases) {
    SCOPED_TRACE(name);
    ExpectError<EAuroraImageError>([&] { TAuroraPng().LoadFromBytes(file); }, "Invalid PNG Image");
  }
  // Splitting inside a row is fine while the next chunk is IDAT.
  TAuroraPng png;
  // The same stream cut after seven bytes, with nothing between the two parts, must decode in
  // full.
  png.LoadFromBytes(PngBuilder().Header(4, 3, 8, 3).Data(head).Data(tail).End().Get());
  EXPECT_EQ(BitmapRow(png, 2), rows[2]);
}

TEST(PngTest, DamagedDataAndTruncation) {
  const std::vector<Bytes> rows = PatternRows(6, 4, 1);
  Bytes stream = test::ImageStream(rows, 1);
  Bytes broken = stream;
  broken[0] = 0x79;  // not a zlib header (the check bits fail)
  const Bytes whole = PalettePng(rows, {0});

  ExpectError<EAuroraError>(
      [&] { TAuroraPng().LoadFromBytes(PngBuilder().Header(6, 4, 8, 3).Data(broken).End().Get()); }, "Zlib Error");
  // The cuts fall inside the signature, after the width in IHDR, inside the palette, and one byte
  // before the end of the last IDAT chunk's CRC, since IEND takes 12 bytes. In the last case all
  // the pixel data is there, yet the truncation must still be reported.
  for (size_t keep : {size_t{4}, size_t{20}, whole.size() / 2, whole.size() - 13}) {
    SCOPED_TRACE("cut to " + std::to_string(keep));
    ExpectError<EAuroraReadError>([&] { TAuroraPng().LoadFromBytes(Bytes(whole.begin(), whole.begin() + keep)); },
                                  "Stream read error");
  }
  // Ten billion pixels with no image data behind them: the size has to be refused from the header.
  ExpectError<EAuroraImageError>(
      [&] { TAuroraPng().LoadFromBytes(PngBuilder().Header(100000, 100000, 8, 3).End().Get()); }, "Image too large");
}

// --- BMP ----------------------------------------------------------------------

TEST(BmpTest, ReadsUncompressedRowsBottomUpAndTopDown) {
  const std::vector<Bytes> rows = PatternRows(5, 3, 1);  // width 5: three bytes of padding
  // Only three entries, while the pixels go up to 240. Indices beyond the palette are kept as they
  // are, and the missing entries stay black.
  const Bytes palette = PaletteRgb(3);
  for (bool top_down : {false, true}) {
    SCOPED_TRACE(top_down ? "top-down" : "bottom-up");
    Bytes pixels;
    if (top_down) {
      for (const Bytes& row : rows) {
        pixels.insert(pixels.end(), row.begin(), row.end());
        pixels.resize(pixels.size() + 3, 0);
      }
    } else {
      pixels = test::BottomUpRows(rows);
    }
    TAuroraBmp bmp;
    // The sign of the height alone tells the decoder the row order. Height() must give 3 in both
    // cases, and row 0 must be the top row.
    bmp.LoadFromBytes(test::BuildBmp({5, top_down ? -3 : 3, 8, 0, 3}, palette, pixels));
    ASSERT_EQ(bmp.Width(), 5);
    ASSERT_EQ(bmp.Height(), 3);
    for (int y = 0; y < 3; ++y) EXPECT_EQ(BitmapRow(bmp, y), rows[y]) << "row " << y;
    EXPECT_EQ(bmp.Palette[2], (TAuroraRgb{7, 253, 14}));
    EXPECT_EQ(bmp.Palette[3], TAuroraRgb{});
  }
}

TEST(BmpTest, DecodesRle8) {
  // 6 x 4, bottom row first: a run and an odd absolute run (padded), end of
  // line; a delta right 2 and up 1 into row 2 from the bottom; a run that
  // overshoots the row; end of bitmap, then bytes that must be ignored.
  const Bytes codes = {3, 7, 0, 3, 1, 2, 3, 0, 0, 0,  // row 3: 7 7 7 1 2 3
                       2, 9, 0, 2, 2, 1,              // row 2: 9 9, then jump to (4, row 1)
                       9, 5,                          // row 1: ... 5 5 (clipped)
                       0, 1, 4, 4};
  TAuroraBmp bmp;
  // A count of 0 colours used means the full 256 entries in an 8-bit BMP, and 256 are written.
  bmp.LoadFromBytes(test::BuildBmp({6, 4, 8, 1, 0}, PaletteRgb(256), codes));
  EXPECT_EQ(BitmapRow(bmp, 3), (Bytes{7, 7, 7, 1, 2, 3}));
  EXPECT_EQ(BitmapRow(bmp, 2), (Bytes{9, 9, 0, 0, 0, 0}));
  // The delta moves from x = 2 to x = 4 and one row up. Of the run of nine, only the pixels at x =
  // 4 and 5 fit; the skipped pixels stay zero.
  EXPECT_EQ(BitmapRow(bmp, 1), (Bytes{0, 0, 0, 0, 5, 5}));
  // Neither the seven surplus pixels of the clipped run nor the codes after the end of the bitmap
  // may reach the top row.
  EXPECT_EQ(BitmapRow(bmp, 0), (Bytes{0, 0, 0, 0, 0, 0}));

  // Without an end-of-bitmap code the data simply ends.
  TAuroraBmp open_ended;
  // A single run fills the bottom row, which is row 1 of the bitmap, and the file stops with no
  // end-of-line code.
  open_ended.LoadFromBytes(test::BuildBmp({2, 2, 8, 1, 0}, PaletteRgb(256), {2, 4}));
  EXPECT_EQ(BitmapRow(open_ended, 1), (Bytes{4, 4}));
  // An absolute run cut short is a damaged file.
  EXPECT_THROW(TAuroraBmp().LoadFromBytes(test::BuildBmp({4, 1, 8, 1, 0}, PaletteRgb(256), {0, 4, 1, 2})),
               EAuroraReadError);
}

TEST(BmpTest, RefusesOtherKinds) {
  struct Case {
    const char* name;
    test::BmpHeader header;
    const char* message;
  };
  // Another depth fails with the text a sheet gives a bitmap that is not
  // 8-bit, misspelt as it is.
  const Case refused[] = {{"24-bit", {2, 2, 24, 0, 0}, "Inavlid image format"},
                          {"4-bit", {2, 2, 4, 0, 16}, "Inavlid image format"},
                          {"1-bit", {2, 2, 1, 0, 2}, "Inavlid image format"},
                          {"RLE4", {2, 2, 4, 2, 16}, "Inavlid image format"},
                          {"16-bit", {2, 2, 16, 0, 0}, "Inavlid image format"},
                          {"8-bit with bit fields", {2, 2, 8, 3, 0}, "Unsupported BMP Image"},
                          {"8-bit with JPEG data", {2, 2, 8, 4, 0}, "Unsupported BMP Image"}};
  // The depth decides before the compression does: RLE4 gets the message for its 4-bit depth, and
  // only 8-bit files with an unknown compression get the other one. The 64 bytes of pixels are
  // ample for a 2 x 2 image, so no case fails for want of data.
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    ExpectError<EAuroraImageError>(
        [&] { TAuroraBmp().LoadFromBytes(test::BuildBmp(c.header, PaletteRgb(2), Bytes(64, 0))); }, c.message);
  }
  // And so through a sheet loading the file.
  test::TempFolder folder;
  const std::string path = folder.Write("Deep.bmp", test::BuildBmp({2, 2, 24, 0, 0}, {}, Bytes(16, 0)));
  TAuroraSheet sheet;
  // Outside the game and package folders the file is named as given.
  ExpectError<EAuroraImageError>([&] { sheet.LoadFromFile(path, true); }, "Inavlid image format\n" + path);
  ExpectError<EAuroraImageError>(
      [&] {
        TAuroraBmp().LoadFromBytes(Bytes{'G', 'I', 'F', '8', '9', 'a'});
      },
      "Invalid BMP Image");
  ExpectError<EAuroraImageError>(
      [&] {
        // Run-length data is laid out from the bottom up, so a negative height together with RLE8
        // is refused.
        TAuroraBmp().LoadFromBytes(test::BuildBmp({2, -2, 8, 1, 0}, PaletteRgb(2), {0, 1}));
      },
      "Invalid BMP Image");
  ExpectError<EAuroraImageError>(
      [&] {
        TAuroraBmp().LoadFromBytes(test::BuildBmp({60000, 60000, 8, 0, 0}, PaletteRgb(2), {}));
      },
      "Image too large");
  ExpectError<EAuroraReadError>(
      [&] {
        // Four rows of four bytes need 16 bytes and only 10 are there. Short uncompressed data is
        // an error in a BMP, whereas PNG and XYZ fill the rest with zeros.
        TAuroraBmp().LoadFromBytes(test::BuildBmp({4, 4, 8, 0, 2}, PaletteRgb(2), Bytes(10, 1)));
      },
      "Stream read error");
}

// --- Choosing the decoder -------------------------------------------------------

TEST(LoadImageFileTest, ChoosesTheDecoderByContentNotExtension) {
  test::TempFolder folder;
  Bytes xyz_plain(768 + 2, 0);
  // The first pixel follows directly after the 768 palette bytes. Each of the three files starts
  // with a different pixel value, 11, 22 or 33, so the check below shows that the right content
  // was decoded.
  xyz_plain[768] = 11;
  const std::string xyz_as_png = folder.Write("picture.png", test::BuildXyz(2, 1, xyz_plain));
  const std::string bmp_as_xyz =
      folder.Write("picture.xyz", test::BuildBmp({2, 1, 8, 0, 4}, PaletteRgb(4), {22, 0, 0, 0}));
  const std::string png_as_bmp =
      folder.Write("picture.bmp", PngBuilder().Header(2, 1, 8, 3).Data(test::ImageStream({{33, 0}}, 1)).End().Get());
  const std::pair<std::string, uint8_t> cases[] = {{xyz_as_png, 11}, {bmp_as_xyz, 22}, {png_as_bmp, 33}};
  for (const auto& [path, first] : cases) {
    SCOPED_TRACE(path);
    TAuroraBitmap bitmap;
    LoadImageFile(bitmap, path);
    ASSERT_EQ(bitmap.Width(), 2);
    EXPECT_EQ(bitmap.Row(0)[0], first);
  }
}

// A picture that cannot be decoded is named on a second line by its path
// inside the game or package folder, as the author knows it.
TEST(LoadImageFileTest, ADecodeErrorNamesTheFileInsideTheGameOrPackageFolder) {
  test::TempFolder game, package;
  // TempFolder::Write doesn't create subfolders, so these must exist before the files are written.
  std::filesystem::create_directories(game.PathOf("Picture"));
  std::filesystem::create_directories(package.PathOf("System"));
  // A PNG whose header chunk has the wrong length.
  const std::string bad = game.Write(
      "Picture/broken.png", Bytes{0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 5, 'I', 'H', 'D', 'R', 1, 2, 3, 4, 5});
  const std::string deep = package.Write("System/deep.bmp", test::BuildBmp({2, 2, 24, 0, 0}, {}, Bytes(16, 0)));
  // GameAssets() is shared by the whole process. The old lookup is moved aside here and moved back
  // at the end, so that later tests don't look into the temporary folders.
  TAssetLookup saved = std::move(GameAssets());
  GameAssets() = TAssetLookup(WithTrailingDelimiter(game.PathOf("")), WithTrailingDelimiter(package.PathOf("")));
  // One file lies under each root, and the message must give the path relative to that root, not
  // the full path it was loaded with.
  const std::pair<std::string, std::string> cases[] = {{bad, "Invalid PNG Image\nPicture/broken.png"},
                                                       {deep, "Inavlid image format\nSystem/deep.bmp"}};
  for (const auto& [path, message] : cases) {
    ExpectError<EAuroraImageError>(
        [&] {
          TAuroraBitmap bitmap;
          LoadImageFile(bitmap, path);
        },
        message);
  }
  GameAssets() = std::move(saved);
}

TEST(LoadImageFileTest, EmptyImagesAndMissingFilesFail) {
  test::TempFolder folder;
  // The decoder meets a width of 0 here and a height of 0 in the XYZ file. Both must end in the
  // same message, followed by the full path as these files lie outside the asset folders.
  const std::string empty_png = folder.Write("empty.png", PngBuilder().Header(0, 5, 8, 3).End().Get());
  const std::string empty_xyz = folder.Write("empty.xyz", test::BuildXyz(3, 0, Bytes(768, 0)));
  for (const std::string& path : {empty_png, empty_xyz}) {
    ExpectError<EAuroraImageError>(
        [&] {
          TAuroraBitmap bitmap;
          LoadImageFile(bitmap, path);
        },
        "Invalid Bitmap Image.\n" + path);
  }
  // An empty name gives the folder itself, which must fail to open just as a missing file does.
  for (const std::string& path : {folder.PathOf("missing.png"), folder.PathOf("")}) {
    try {
      TAuroraBitmap bitmap;
      LoadImageFile(bitmap, path);
      ADD_FAILURE() << "no error for " << path;
    } catch (const EAuroraFileOpenError& error) {
      // Only the quoted path is looked for, which leaves the rest of the message open.
      EXPECT_NE(std::string(error.what()).find("\"" + path + "\""), std::string::npos) << error.what();
    }
  }
}

TEST(LoadImageFileTest, AFailedDecodeLeavesTheBitmapAsItWas) {
  TAuroraBitmap bitmap;
  LoadImageBytes(bitmap, test::BuildXyz(1, 1, Bytes(769, 4)));
  // The first load left a 1 x 1 image with pixel 4. A 16-bit PNG is then refused, and neither its
  // 2 x 2 size nor cleared pixels may show in the bitmap.
  EXPECT_THROW(LoadImageBytes(bitmap, PngBuilder().Header(2, 2, 16, 2).End().Get()), EAuroraImageError);
  ASSERT_EQ(bitmap.Width(), 1);
  EXPECT_EQ(bitmap.Row(0)[0], 4);
}

}  // namespace
}  // namespace zorv
