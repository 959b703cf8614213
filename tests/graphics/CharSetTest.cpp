/*
 * Tests the character sheet cache and the cell drawing built on it. The fixture writes one picture
 * under several names into temporary game and package folders, the cache acquires sheets by name
 * through the asset lookup, and DrawCell takes the index that acquiring returned. Drawing tests
 * read the board back pixel by pixel and compare it with the source picture blended over a plain
 * background. Cache tests follow entry order, used marks and counts through the sequence of a map
 * load: mark all unused, acquire the needed names, purge.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "TilesetPictures.h"
#include "assets/AssetLookup.h"
#include "data/LD_Event.h"
#include "graphics/GR_CharSet.h"

namespace zorv {
namespace {

using test::TTestPicture;

// Pure blue, while Blend expects no blue from the picture, so any blue left in a pixel comes from
// the background.
constexpr uint16_t kBackground = Rgb565(0, 0, 31);

// A colour blended over the background by the pixel rule.
uint16_t Blend(int index, int opacity) {
  // The weights add up to 257, not 256, so even full opacity keeps 1/256 of the background: at
  // 255, a = 256 and n = 1, and the blue is 31 >> 8 = 0. At 127, a = 128 and n = 129, which leaves
  // 3999 >> 8 = 15.
  const int a = opacity + 1, n = 257 - a;
  // The index palette puts the low five bits of an index in red and the upper three in green, so a
  // board pixel can be traced back to its index.
  return Rgb565(((index & 31) * a) >> 8, ((index >> 5) * a) >> 8, (31 * n) >> 8);
}

// A 4 x 4 picture of a single index, much smaller than a sheet and easy to tell from the fixture's
// picture.
TTestPicture TinyPicture(uint8_t index) {
  TTestPicture picture;
  picture.Width = picture.Height = 4;
  picture.Palette = test::MakePalette(test::TPaletteKind::kIndex);
  picture.Pixels.assign(16, index);
  return picture;
}

// "C<i>": the names of the sheets of earlier maps.
std::string SheetName(int i) {
  std::string name = "C";
  name += std::to_string(i);
  return name;
}

// Hero lies in the game's CharSet, Extra in its CharSet2 and Package in the rtp folder, all with
// the pixels of picture_, so one reference serves whichever name a test draws.
class CharSetTest : public ::testing::Test {
 protected:
  CharSetTest() : board_(96, 96) {
    picture_ = test::MakeCharacterPicture();
    Write("game", "CharSet/Hero.xyz", picture_);
    Write("game", "CharSet2/Extra.xyz", picture_);
    Write("rtp", "CharSet/Package.xyz", picture_);
    // Replaces the default lookup that Write invalidated above; from here on the lookup knows both
    // roots.
    assets_ = TAssetLookup(folder_.PathOf("game"), folder_.PathOf("rtp"));
    ClearBoard();
  }

  void Write(const std::string& root, const std::string& relative, const TTestPicture& picture) {
    test::WriteFileAt(folder_.PathOf(root), relative, test::XyzBytes(picture));
    // Files are also added in the middle of tests, after lookups have been made, so the lookup is
    // invalidated with each write.
    assets_.Invalidate();
  }
  void ClearBoard() {
    for (int y = 0; y < board_.Height(); ++y) std::fill(board_.Row(y), board_.Row(y) + board_.Width(), kBackground);
  }
  // Expects the cell of the picture at (sx, sy) on the board with its
  // top-left at (bx, by), row r at opacity opacityOfRow(r).
  template <typename F>
  void ExpectCell(int bx, int by, int sx, int sy, F opacityOfRow) const {
    for (int y = 0; y < 32; ++y) {
      for (int x = 0; x < 24; ++x) {
        // Index 0 is the transparent one, so the background must show there. This check therefore
        // fits draws made with Transparent set.
        const int index = picture_.At(sx + x, sy + y);
        const uint16_t expected = index == 0 ? kBackground : Blend(index, opacityOfRow(y));
        // A failed ASSERT leaves this helper at the first wrong pixel, but the calling test goes
        // on.
        ASSERT_EQ(board_.Pixel(bx + x, by + y), expected) << "cell pixel " << x << ", " << y;
      }
    }
  }
  // Skips the 24 x 32 cell at (bx, by). With (0, -100) that cell lies wholly above the board, so
  // the whole board is checked.
  void ExpectUntouchedOutside(int bx, int by) const {
    for (int y = 0; y < board_.Height(); ++y) {
      for (int x = 0; x < board_.Width(); ++x) {
        if (x >= bx && x < bx + 24 && y >= by && y < by + 32) continue;
        ASSERT_EQ(board_.Pixel(x, y), kBackground) << x << ", " << y;
      }
    }
  }

  // Declared before the lookup, so the folder is created first and destroyed last.
  test::TempFolder folder_;
  TAssetLookup assets_;
  TTestPicture picture_;
  TAuroraBoard board_;
};

TEST(CharSetCells, CellsByCharacterFacingAndFrame) {
  const struct {
    int character, facing, frame;
    // Left, top, right, bottom. A character takes 72 x 128 pixels, four to a row: character 5
    // starts at (72, 128), facing 2 adds 64 down and the middle column 24 across, giving (96,
    // 192). Arguments out of range give the empty rectangle.
    TRect cell;
  } cases[] = {
      {0, 0, 0, {0, 0, 24, 32}},
      {0, 1, 1, {24, 32, 48, 64}},
      {5, 2, 3, {96, 192, 120, 224}},  // frame 3 shows the middle column again
      {3, 3, 2, {264, 96, 288, 128}},
      {4, 0, 3, {24, 128, 48, 160}},
      {7, 3, 2, {264, 224, 288, 256}},
      {8, 0, 0, {}},  // out of range
      {-1, 0, 0, {}},
      {0, 4, 0, {}},
      {0, 0, 4, {}},
      {0, -1, 0, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(TLcfCharSetGraphic::CellRect(c.character, c.facing, c.frame), c.cell)
        << "character " << c.character << " facing " << c.facing << " frame " << c.frame;
  }
}

TEST_F(CharSetTest, ACellIsDrawnWithItsBottomCentreAtThePoint) {
  TLcfCharSetGraphic cache(assets_);
  cache.Transparent = true;
  const int index = cache.AcquireSheet("Hero");
  // After the bush mode the arguments run frame, facing, character, the reverse of CellRect. The
  // point (50, 60) is the bottom centre, so the cell's top-left is (50 - 12, 60 - 32) = (38, 28).
  cache.DrawCell(board_, 50, 60, 0, 3, 2, 5, index);
  ExpectCell(38, 28, 96, 192, [](int) { return 255; });
  ExpectUntouchedOutside(38, 28);

  // Without transparency index 0 shows palette entry 0, black here.
  cache.Transparent = false;
  cache.DrawCell(board_, 50, 60, 0, 3, 2, 5, index);
  // Makes sure the corner compared next really is an index 0 pixel; otherwise the black would
  // prove nothing.
  EXPECT_EQ(picture_.At(96, 192), 0);
  EXPECT_EQ(board_.Pixel(38, 28), 0);

  // Nothing for a cell or cache index out of range.
  ClearBoard();
  cache.DrawCell(board_, 50, 60, 0, 0, 0, 8, index);
  cache.DrawCell(board_, 50, 60, 0, 4, 0, 0, index);
  // One sheet is cached, at index 0, so 1 is the first index past the end.
  cache.DrawCell(board_, 50, 60, 0, 0, 0, 0, 1);
  cache.DrawCell(board_, 50, 60, 0, 0, 0, 0, -1);
  // At the limits of int the cell's edges, 12 to either side and 32 up, no longer all fit in an
  // int; the draw must still leave the board alone.
  cache.DrawCell(board_, INT_MIN, INT_MIN, 1, 0, 0, 0, index);
  cache.DrawCell(board_, INT_MAX, INT_MAX, 2, 0, 0, 0, index);
  ExpectUntouchedOutside(0, -100);
}

// Full opacity is 255 less 30 per transparency level, and half is that divided by two, rounded
// down: level 2 gives 195 and 97. Bush 1 halves the last 11 rows, 2 the last 16 and 3 all 32; a
// half_from of 32 means no row is halved.
TEST_F(CharSetTest, BushModesDrawTheLowerRowsAtHalfOpacity) {
  TLcfCharSetGraphic cache(assets_);
  cache.Transparent = true;
  const int index = cache.AcquireSheet("Hero");
  const struct {
    int bush, level;
    int half_from;  // first row at half opacity
    int full, half;
  } cases[] = {
      {0, 0, 32, 255, 127},  {1, 0, 21, 255, 127}, {2, 0, 16, 255, 127}, {3, 0, 0, 255, 127},
      {1, 2, 21, 195, 97},   {2, 7, 16, 45, 22},   {0, 5, 32, 105, 52},  {9, 0, 0, 255, 127},  // beyond 3: 3
      {-1, 0, 32, 255, 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("bush " + std::to_string(c.bush) + " level " + std::to_string(c.level));
    ClearBoard();
    cache.TransparencyLevel = c.level;
    cache.DrawCell(board_, 40, 70, c.bush, 1, 1, 2, index);
    // Character 2, facing 1, frame 1 is the cell at (2 * 72 + 24, 32).
    ExpectCell(28, 38, 144 + 24, 32, [&](int row) { return row >= c.half_from ? c.half : c.full; });
    // Drawing leaves its opacity set on the sheet, and the halved lower rows are drawn after the
    // upper ones.
    EXPECT_EQ(cache.SheetAt(index).Opacity, c.half_from < 32 ? c.half : c.full);  // the last one set
  }
}

TEST_F(CharSetTest, GreyDrawsWithoutColour) {
  TLcfCharSetGraphic cache(assets_);
  cache.Transparent = true;
  cache.Grey = true;
  const int index = cache.AcquireSheet("Hero");
  cache.DrawCell(board_, 12, 32, 0, 0, 2, 0, index);
  int checked = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 24; ++x) {
      const int p = picture_.At(x, 64 + y);
      if (p == 0) continue;
      // Saturation 0 on 5/6/5 values: grey = (3r + 3g + b) / 10.
      const int r = p & 31, g = p >> 5, grey = (3 * r + 3 * g) / 10;
      // Green has six bits against five, hence the doubled value. Index 100 has r = 4 and g = 3,
      // so grey = 21 / 10 = 2 and the pixel is (2, 4, 2).
      ASSERT_EQ(board_.Pixel(x, y), Rgb565(grey, 2 * grey, grey)) << x << ", " << y;
      ++checked;
    }
  }
  // Guards against a cell of nearly all index 0, which would pass with hardly a pixel compared.
  EXPECT_GT(checked, 100);
  // Switching back must bring the colours back from the same cached sheet, without loading it
  // again.
  cache.Grey = false;
  cache.DrawCell(board_, 12, 32, 0, 0, 2, 0, index);
  ExpectCell(0, 0, 0, 64, [](int) { return 255; });
}

TEST_F(CharSetTest, SheetsAreLoadedOnceFromCharSetOrCharSet2) {
  TLcfCharSetGraphic cache(assets_);
  EXPECT_EQ(cache.AcquireSheet("Hero"), 0);
  EXPECT_EQ(cache.AcquireSheet("Extra"), 1);    // only in CharSet2
  EXPECT_EQ(cache.AcquireSheet("Package"), 2);  // in the package
  EXPECT_EQ(cache.IndexOfSheet("Extra"), 1);
  EXPECT_EQ(cache.IndexOfSheet("Nobody"), -1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(cache.SheetAt(i).Pixel(120, 200), picture_.At(120, 200));

  // Cached names are not read again.
  Write("game", "CharSet/Hero.xyz", TinyPicture(9));
  // Acquiring a cached name marks it used again but loads nothing, so Hero keeps its old pixels
  // although its file has just changed.
  cache.MarkAllUnused();
  EXPECT_EQ(cache.AcquireSheet("Hero"), 0);
  EXPECT_TRUE(cache.UsedAt(0));
  EXPECT_FALSE(cache.UsedAt(1));
  EXPECT_EQ(cache.SheetAt(0).Pixel(120, 200), picture_.At(120, 200));

  // A smaller picture leaves the rest of the 288 x 256 sheet at index 0.
  Write("game", "CharSet/Tiny.xyz", TinyPicture(9));
  TAuroraSheet& tiny = cache.SheetAt(cache.AcquireSheet("Tiny"));
  EXPECT_EQ(tiny.Width(), 288);
  EXPECT_EQ(tiny.Height(), 256);
  EXPECT_EQ(tiny.Pixel(3, 3), 9);
  EXPECT_EQ(tiny.Pixel(4, 3), 0);
  EXPECT_EQ(tiny.Pixel(3, 4), 0);

  // Four sheets are cached, so 4 is one past the end. SheetAt throws here, whereas DrawCell
  // ignores a bad index.
  EXPECT_THROW((void)cache.SheetAt(4), std::out_of_range);
}

TEST_F(CharSetTest, NamesMatchWithoutRegardToLetterCase) {
  TLcfCharSetGraphic cache(assets_);
  EXPECT_EQ(cache.AcquireSheet("Hero"), 0);
  EXPECT_EQ(cache.AcquireSheet("Extra"), 1);
  // A file written after the first load is not read for another spelling.
  Write("game", "CharSet/hero.xyz", TinyPicture(9));
  for (const char* name : {"hero", "HERO", "hErO"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(cache.AcquireSheet(name), 0);
    EXPECT_EQ(cache.IndexOfSheet(name), 0);
  }
  EXPECT_EQ(cache.AcquireSheet("EXTRA"), 1);
  EXPECT_EQ(cache.Count(), 2);
  EXPECT_EQ(cache.NameAt(0), "Hero");  // as first given
  // Holds whether the file system kept hero.xyz as a second file or overwrote Hero.xyz with it.
  EXPECT_EQ(cache.SheetAt(0).Pixel(120, 200), picture_.At(120, 200));
}

TEST_F(CharSetTest, APictureThatFailsToLoadRaisesOnceAndStaysCachedBlank) {
  // A file that is there but no picture raises its decoder's error.
  test::WriteFileAt(folder_.PathOf("game"), "CharSet/Broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  assets_.Invalidate();
  TLcfCharSetGraphic cache(assets_);
  cache.Transparent = false;  // even index 0 would show if anything were drawn
  cache.AcquireSheet("Hero");
  const struct {
    const char* name;
    bool open_error;  // else the decoder's error
  } cases[] = {{"Nobody", true}, {"..\\rtp\\CharSet\\Package", true}, {"Broken", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new entry goes at the end, so the count before the call is the index the failed name must
    // get.
    const int expected = cache.Count();
    if (c.open_error) {
      EXPECT_THROW(cache.AcquireSheet(c.name), EAuroraFileOpenError);
    } else {
      EXPECT_ANY_THROW(cache.AcquireSheet(c.name));
    }
    ASSERT_EQ(cache.Count(), expected + 1);
    EXPECT_EQ(cache.IndexOfSheet(c.name), expected);
    EXPECT_TRUE(cache.UsedAt(expected));
    // The next frame's draw finds the entry and raises nothing.
    EXPECT_NO_THROW(EXPECT_EQ(cache.AcquireSheet(c.name), expected));
    TAuroraSheet& blank = cache.SheetAt(expected);
    EXPECT_EQ(blank.Width(), 288);
    EXPECT_EQ(blank.Height(), 256);
    // Every pixel is index 0, so the blank sheet can be drawn like any other.
    EXPECT_TRUE(blank.RectIsClear(blank.BoundsRect()));
  }
  // The blank sheet draws black cells (palette entry 0) like a cleared one.
  cache.DrawCell(board_, 50, 60, 0, 0, 0, 0, cache.IndexOfSheet("Nobody"));
  EXPECT_EQ(board_.Pixel(38, 28), 0);
  cache.Transparent = true;
  ClearBoard();
  cache.DrawCell(board_, 50, 60, 0, 0, 0, 0, cache.IndexOfSheet("Broken"));
  ExpectUntouchedOutside(0, -100);
}

// Builds the cache with `unused` sheets of earlier maps, then marks the
// names in `used` used (acquiring the new ones) and purges.
std::vector<std::string> AfterPurge(const TAssetLookup& assets, int unused, const std::vector<std::string>& used) {
  TLcfCharSetGraphic cache(assets);
  for (int i = 0; i < unused; ++i) cache.AcquireSheet(SheetName(i));
  // Acquiring marks a sheet used, so without this step the purge would find nothing to drop.
  cache.MarkAllUnused();
  for (const std::string& name : used) cache.AcquireSheet(name);
  cache.PurgeUnused();
  std::vector<std::string> names;
  for (int i = 0; i < cache.Count(); ++i) names.push_back(cache.NameAt(i));
  return names;
}

// Sheet names from C<from> up to but not including C<to>, followed by the names in then.
std::vector<std::string> Names(int from, int to, std::vector<std::string> then = {}) {
  std::vector<std::string> names;
  for (int i = from; i < to; ++i) names.push_back(SheetName(i));
  names.insert(names.end(), then.begin(), then.end());
  return names;
}

// The limit of 19 counts used and unused entries together. With 25 old and 3 new sheets there are
// 28, so the nine oldest, C0 to C8, go. In the last case the one unused sheet, C19, is also the
// newest entry, so all 20 stay.
TEST_F(CharSetTest, APurgeKeepsNineteenUnusedSheetsAndTheNewestEntry) {
  for (int i = 0; i < 30; ++i) Write("game", "CharSet/" + SheetName(i) + ".xyz", TinyPicture(5));
  const struct {
    const char* what;
    int unused;
    std::vector<std::string> used;
    std::vector<std::string> expected;
  } cases[] = {
      {"25 unused, 3 new: the oldest go until 19 remain",
       25,
       {"Hero", "Extra", "Package"},
       Names(9, 25, {"Hero", "Extra", "Package"})},
      {"fewer than 20 names: nothing goes", 10, {"Hero", "Extra"}, Names(0, 10, {"Hero", "Extra"})},
      {"used entries are passed over",
       25,
       {"C0", "C5", "Hero"},
       [] {
         std::vector<std::string> n = {"C0", "C5"};
         const std::vector<std::string> rest = Names(9, 25, {"Hero"});
         n.insert(n.end(), rest.begin(), rest.end());
         return n;
       }()},
      {"nothing used: the newest of 30 stays among the last 19", 30, {}, Names(11, 30)},
      {"the last entry is never dropped, whatever the count", 20, Names(0, 19), Names(0, 20)},
  };
  for (const auto& c : cases) EXPECT_EQ(AfterPurge(assets_, c.unused, c.used), c.expected) << c.what;
}

TEST_F(CharSetTest, LoadingAMapAcquiresTheSheetsOfEveryPageAndPurges) {
  for (int i = 0; i < 25; ++i) Write("game", "CharSet/" + SheetName(i) + ".xyz", TinyPicture(5));
  TLcfCharSetGraphic cache(assets_);
  for (int i = 0; i < 25; ++i) cache.AcquireSheet(SheetName(i));

  TLcfEvent events;
  const auto add_event = [&events](std::vector<std::string> pages) {
    TLcfEventItem& event = events.Append();
    for (const std::string& name : pages) event.Pages.Append().CharSetName = name;
  };
  add_event({"Hero", "", "C3"});  // an empty name shows a tile
  add_event({"Extra", "Hero"});
  cache.AcquireEventSheets(events);
  // Hero and Extra make 27 entries, and C3 is in use, so eight go: C0 to C2 and C4 to C8. That
  // leaves C3 first and C9 right after it.
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_EQ(cache.NameAt(0), "C3");
  EXPECT_EQ(cache.IndexOfSheet("C4"), -1);
  EXPECT_EQ(cache.IndexOfSheet("C9"), 1);
  EXPECT_NE(cache.IndexOfSheet("Hero"), -1);
  EXPECT_NE(cache.IndexOfSheet("Extra"), -1);
  EXPECT_EQ(cache.IndexOfSheet(""), -1);

  // A page naming a missing picture: its error passes on, and the purge has
  // still run with what was acquired until then.
  for (int i = 0; i < 9; ++i) cache.AcquireSheet(SheetName(i));  // purged before
  const int before = cache.Count();
  // With fewer than 20 entries the purge would drop nothing, and the count below could not show
  // that it ran.
  ASSERT_GE(before, 20);
  TLcfEvent broken;
  TLcfEventItem& event = broken.Append();
  event.Pages.Append().CharSetName = "Package";
  event.Pages.Append().CharSetName = "Nobody";
  EXPECT_THROW(cache.AcquireEventSheets(broken), EAuroraFileOpenError);
  // Package and the blank entry for Nobody raise the 27 entries to 29, and the purge takes them
  // down to 19.
  EXPECT_EQ(cache.Count(), 19);
  EXPECT_TRUE(cache.UsedAt(cache.IndexOfSheet("Package")));

  cache.Transparent = cache.Grey = true;
  cache.TransparencyLevel = 3;
  // Clearing resets the drawing settings along with the sheets, so a caller has to set them again
  // afterwards.
  cache.ClearCache();
  EXPECT_EQ(cache.Count(), 0);
  EXPECT_FALSE(cache.Transparent);
  EXPECT_FALSE(cache.Grey);
  EXPECT_EQ(cache.TransparencyLevel, 0);
}

}  // namespace
}  // namespace zorv
