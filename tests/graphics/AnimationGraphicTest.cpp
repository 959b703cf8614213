// The battle animation graphic: timing tables, sounds, and cells drawn with
// their offsets, mirroring, zoom, tone, transparency and flashes, on a
// picture made here whose every cell is a solid square with a white bar on
// its left, so that a drawn pixel tells which cell it came from and whether
// it was flipped.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "ReferencePicture.h"
#include "TilesetPictures.h"
#include "assets/AssetLookup.h"
#include "data/LD_Animation.h"
#include "graphics/GR_Animation.h"

namespace zorv {
namespace {

constexpr int kWhite = 200;  // palette index of the cells' left bar

// A 5 x 5 grid of cells of `cell` pixels: cell p is colour 1 + p in its
// middle (an inset of cell / 12), with a white bar over the left sixth.
test::TTestPicture MakeAnimationPicture(int cell) {
  test::TTestPicture picture;
  picture.Width = picture.Height = 5 * cell;
  // Index 0 fills the picture first, so the inset around each cell stays transparent when drawn.
  picture.Pixels.assign(static_cast<size_t>(picture.Width * picture.Height), 0);
  for (int i = 0; i < 25; ++i) {
    // The formulas stay within a byte up to the last cell: i = 24 gives 232, 56 and 240. No cell
    // colour is white, so the bar can't be mistaken for a cell's middle.
    picture.Palette[static_cast<size_t>(1 + i)] = {static_cast<uint8_t>(40 + 8 * i), static_cast<uint8_t>(200 - 6 * i),
                                                   static_cast<uint8_t>((i % 5) * 60)};
  }
  picture.Palette[kWhite] = {255, 255, 255};
  const int inset = cell / 12;
  for (int p = 0; p < 25; ++p) {
    const int left = (p % 5) * cell, top = (p / 5) * cell;
    for (int y = inset; y < cell - inset; ++y) {
      for (int x = inset; x < cell - inset; ++x) {
        picture.Set(left + x, top + y, static_cast<uint8_t>(x < inset + cell / 6 ? kWhite : 1 + p));
      }
    }
  }
  return picture;
}

// Frames are numbered from 1 here while the graphic's draw calls take an index from 0, so a cell
// added to frame 1 shows at index 0. The returned reference is into the record, so a test can go
// on changing the cell.
TLcfAnimationCellItem& AddCell(TLcfAnimationItem& record, int frame, int pattern, int x, int y) {
  TLcfAnimationCellItem& cell = record.Frames().GetOrCreate(frame).Cells.Append();
  cell.Pattern = pattern;
  cell.X = x;
  cell.Y = y;
  return cell;
}

// The flash colour is full red on the 0 to 31 scale, so that a test need only follow the strength.
// Tests that want another colour change the returned timing before handing the record to the
// graphic.
TLcfAnimationTimingItem& AddTiming(TLcfAnimationItem& record, int frame, int scope, int strength, int shake = 0) {
  TLcfAnimationTimingItem& timing = record.Timings.Append();
  timing.Frame = frame;
  timing.FlashScope = static_cast<uint8_t>(scope);
  timing.FlashRed = 31;
  timing.FlashGreen = 0;
  timing.FlashBlue = 0;
  timing.FlashPower = strength;
  timing.ShakeScope = shake;
  return timing;
}

// A board pixel split into its 5, 6 and 5 bits, not scaled to bytes: red and blue run from 0 to
// 31, green from 0 to 63. White is therefore (31, 63, 31).
struct TRgb {
  int R, G, B;
  friend bool operator==(const TRgb&, const TRgb&) = default;
};
// Lets GoogleTest print the three components when a comparison fails, instead of raw bytes.
std::ostream& operator<<(std::ostream& out, const TRgb& c) {
  return out << "(" << c.R << ", " << c.G << ", " << c.B << ")";
}
TRgb At(const TAuroraBoard& board, int x, int y) {
  const uint16_t p = board.Pixel(x, y);
  return {p >> 11, (p >> 5) & 63, p & 31};
}
constexpr TRgb kBoardWhite{31, 63, 31};
constexpr TRgb kBlack{0, 0, 0};

// --- Tables -------------------------------------------------------------------

TEST(AnimationTables, FlashLevelsFadeOverSixFrameIndexes) {
  struct TCase {
    const char* what;
    int frame, scope, strength;
    std::vector<int> levels;  // entries 0-7 of the table of the scope
  };
  // A timing at frame f covers entries f - 1 to f + 4. The levels fit strength times 7, 6, 5, 4, 3
  // and 2 sixths, rounded down and held to 31: strength 12 gives 14, 12, 10, 8, 6, 4, while 31
  // would start at 36 and is cut to 31. At frame 0 the first step would land on entry -1 and is
  // dropped.
  const std::vector<TCase> cases = {
      {"frame 1, strength 31", 1, kAnimationScopeScreen, 31, {31, 31, 25, 20, 15, 10, 0, 0}},
      {"frame 1, strength 12", 1, kAnimationScopeTarget, 12, {14, 12, 10, 8, 6, 4, 0, 0}},
      {"frame 0 writes entries 0-4 with its later steps", 0, kAnimationScopeScreen, 31, {31, 25, 20, 15, 10, 0, 0, 0}},
      {"frame 3", 3, kAnimationScopeTarget, 6, {0, 0, 7, 6, 5, 4, 3, 2}},
  };
  for (const TCase& c : cases) {
    TLcfAnimationItem record(1);
    AddTiming(record, c.frame, c.scope, c.strength, 2);
    TLcfAnimationGraphic graphic;
    graphic.SetAnimation(&record, false, false);
    for (int j = 0; j < 8; ++j) {
      const TAnimationFlash flash = c.scope == kAnimationScopeScreen ? graphic.ScreenFlash(j) : graphic.TargetFlash(j);
      const TAnimationFlash other = c.scope == kAnimationScopeScreen ? graphic.TargetFlash(j) : graphic.ScreenFlash(j);
      EXPECT_EQ(flash.Level, c.levels[static_cast<size_t>(j)]) << c.what << ", entry " << j;
      EXPECT_EQ(other.Level, 0) << c.what << ": the other scope's table, entry " << j;
      EXPECT_EQ(flash.Red, c.levels[static_cast<size_t>(j)] > 0 ? 31 : 0) << c.what << ", entry " << j;
      EXPECT_EQ(graphic.ShakeKind(j), c.levels[static_cast<size_t>(j)] > 0 ? 2 : 0) << c.what << ", entry " << j;
    }
  }
}

TEST(AnimationTables, LaterTimingsOverwriteAndTablesSpanFramesPlusTen) {
  TLcfAnimationItem record(1);
  record.Frames().SetCount(3);
  // This one fills entries 0 to 5. Entry 1 lies before the next timing's range, so it must keep
  // strength 31 and shake 1 after the second timing is written.
  AddTiming(record, 1, kAnimationScopeScreen, 31, 1);
  // Covers entries 2-7; the first one's entries 2-5 are overwritten, its
  // shake too.
  TLcfAnimationTimingItem& later = AddTiming(record, 3, kAnimationScopeScreen, 12, 0);
  later.FlashBlue = 20;
  // Beyond the table (3 frames + 10): nothing is written, nothing breaks.
  AddTiming(record, 13, kAnimationScopeScreen, 31, 2);
  TLcfAnimationGraphic graphic;
  graphic.SetAnimation(&record, false, false);
  EXPECT_EQ(graphic.TableSize(), 13);
  EXPECT_EQ(graphic.ScreenFlash(1).Level, 31);
  EXPECT_EQ(graphic.ShakeKind(1), 1);
  // The later timing's first step, 12 * 7 / 6 = 14, with its own blue of 20. The whole entry is
  // replaced, not blended with or compared to the stronger flash before it.
  EXPECT_EQ(graphic.ScreenFlash(2), (TAnimationFlash{31, 0, 20, 14}));
  EXPECT_EQ(graphic.ShakeKind(2), 0);
  EXPECT_EQ(graphic.ScreenFlash(7).Level, 4);
  EXPECT_EQ(graphic.ShakeKind(12), 2) << "the last timing's first entry is the table's last";
  EXPECT_EQ(graphic.ScreenFlash(13), TAnimationFlash{}) << "outside the table";
  EXPECT_EQ(graphic.ScreenFlash(-1), TAnimationFlash{});

  // With the last argument true the tables keep their size but hold no flashes, so entries left
  // from the call before must be cleared.
  graphic.SetAnimation(&record, false, true);
  EXPECT_EQ(graphic.TableSize(), 13);
  for (int j = 0; j < 13; ++j) EXPECT_EQ(graphic.ScreenFlash(j), TAnimationFlash{}) << "no timings asked for";

  // With no frames the table still has its ten extra entries, and the timing at frame 1 is written
  // into them from entry 0.
  TLcfAnimationItem empty(2);
  empty.Frames().Clear();
  AddTiming(empty, 1, kAnimationScopeTarget, 31);
  graphic.SetAnimation(&empty, false, false);
  EXPECT_EQ(graphic.TableSize(), 10) << "a record without frames";
  EXPECT_EQ(graphic.TargetFlash(0).Level, 31);
}

TEST(AnimationTables, BattleTimingsAreTheTables) {
  // The battlers' per-index lookup and the graphic's tables are one rule.
  TLcfAnimationItem record(1);
  AddTiming(record, 2, kAnimationScopeTarget, 20, 1);
  AddTiming(record, 5, kAnimationScopeScreen, 31, 2);
  TLcfAnimationGraphic graphic;
  graphic.SetAnimation(&record, false, false);
  // Runs one step past either end of the table, so the two lookups must also agree on what lies
  // outside it.
  for (int j = -1; j <= graphic.TableSize(); ++j) {
    const TAnimationTiming timing = AnimationTimingAt(record, j);
    EXPECT_EQ(graphic.TargetFlash(j),
              (TAnimationFlash{timing.TargetRed, timing.TargetGreen, timing.TargetBlue, timing.TargetLevel}));
    EXPECT_EQ(graphic.ScreenFlash(j).Level, timing.ScreenLevel);
    EXPECT_EQ(graphic.ShakeKind(j), timing.Shake);
  }
}

TEST(AnimationTables, LastTimingFrameIsTheLastInTheListUpToTwenty) {
  struct TCase {
    std::vector<int> frames;
    int expected;
  };
  // Position in the list decides, not size: 5, 30, 12 gives 12 although 30 is greater. Only the
  // result is capped, so 5, 30 gives 20, and an empty list gives 0.
  for (const TCase& c : std::vector<TCase>{{{}, 0}, {{5, 30, 12}, 12}, {{5, 30}, 20}, {{7}, 7}}) {
    TLcfAnimationItem record(1);
    for (int frame : c.frames) AddTiming(record, frame, 0, 0);
    TLcfAnimationGraphic graphic;
    graphic.SetAnimation(&record, false, false);
    EXPECT_EQ(graphic.LastTimingFrame(), c.expected) << c.frames.size() << " timings";
  }
}

// An index plays the timings whose frame is one higher, so "Slash" and "Clang" at frame 1 belong
// to index 0. The name "(OFF)" stands for no sound and must not reach the callback. SetAnimation
// is called without flash timings here, which must not silence the sounds.
TEST(AnimationSounds, AFramesSoundsPlayInListOrderAndOffIsSilent) {
  TLcfAnimationItem record(1);
  const auto sound = [&record](int frame, const char* name) {
    TLcfAnimationTimingItem& timing = record.Timings.Append();
    timing.Frame = frame;
    timing.Sound.Name = name;
  };
  sound(2, "Thunder");
  sound(1, "Slash");
  sound(0, "Never");
  sound(1, "(OFF)");
  sound(1, "Clang");
  TLcfAnimationGraphic graphic;
  std::vector<std::string> played;
  graphic.PlaySound = [&played](const TLcfSound& s) { played.push_back(s.Name); };
  graphic.SetAnimation(&record, false, true);
  graphic.PlayFrameSounds(0);
  EXPECT_EQ(played, (std::vector<std::string>{"Slash", "Clang"}));
  played.clear();
  graphic.PlayFrameSounds(1);
  EXPECT_EQ(played, std::vector<std::string>{"Thunder"});
  played.clear();
  for (int frame = 2; frame < 30; ++frame) graphic.PlayFrameSounds(frame);
  EXPECT_TRUE(played.empty()) << "a timing at frame 0 belongs to no frame index";
}

// --- Drawing ------------------------------------------------------------------

class AnimationDrawTest : public ::testing::Test {
 protected:
  // Both folders hold a picture of the same name that differs only in cell size, 96 or 128 pixels.
  // The sheet's width, 480 or 640, then tells which file was loaded.
  void SetUp() override {
    game_ = folder_.PathOf("");
    test::WriteFileAt(game_, "Battle/Bolt.xyz", test::XyzBytes(MakeAnimationPicture(96)));
    test::WriteFileAt(game_, "Battle2/Bolt.xyz", test::XyzBytes(MakeAnimationPicture(128)));
    assets_ = TAssetLookup(game_, "");
    record_.PictureName = "Bolt";
    board_.Clear();
  }

  test::TempFolder folder_;
  std::string game_;
  TAssetLookup assets_;
  TLcfAnimationItem record_{1};
  TAuroraBoard board_{320, 240};
};

TEST_F(AnimationDrawTest, ACellLandsAtItsOffsetAndFlipsWhenMirrored) {
  AddCell(record_, 1, 7, 40, -10);
  TLcfAnimationGraphic graphic(assets_);
  graphic.SetAnimation(&record_, false, false);
  graphic.DrawFrame(board_, 160, 120, 0, false);
  // Top-left corner at (160 + 40 - 48, 120 - 10 - 48) = (152, 62); the bar
  // covers columns 8-23 of the cell, the colour 1 + 7 the rest of 8-87.
  EXPECT_EQ(At(board_, 152 + 10, 62 + 40), kBoardWhite);
  EXPECT_NE(At(board_, 152 + 50, 62 + 40), kBoardWhite);
  EXPECT_NE(At(board_, 152 + 50, 62 + 40), kBlack);
  EXPECT_EQ(At(board_, 152 + 3, 62 + 40), kBlack) << "index 0 is transparent";
  // Kept to compare with the mirrored draw, where the same colour must turn up on the other side
  // of the bar.
  const TRgb colour = At(board_, 152 + 50, 62 + 40);

  board_.Clear();
  graphic.SetAnimation(&record_, true, false);
  graphic.DrawFrame(board_, 160, 120, 0, false);
  // At x - 40: top-left (72, 62); flipped, the bar covers columns 72-87.
  EXPECT_EQ(At(board_, 72 + 80, 62 + 40), kBoardWhite);
  EXPECT_EQ(At(board_, 72 + 10, 62 + 40), colour) << "the same cell, flipped in place";
  // This column is still inside the mirrored cell's square, at 162 - 72 = 90, but flipped it reads
  // source column 5, which is in the clear inset.
  EXPECT_EQ(At(board_, 152 + 10, 62 + 40), kBlack) << "nothing at the unmirrored place";
}

TEST_F(AnimationDrawTest, ZoomToneTransparencyAndFlashes) {
  // The reference is used to change the cell between draws without another SetAnimation, so the
  // graphic has to read the cell's values from the record at draw time.
  TLcfAnimationCellItem& cell = AddCell(record_, 1, 0, 0, 0);
  TLcfAnimationGraphic graphic(assets_);
  graphic.SetAnimation(&record_, false, true);
  const auto bar = [&] { return At(board_, 160 - 48 + 10, 120); };  // a bar pixel of the plain cell

  struct TCase {
    const char* what;
    int zoom, red, transparency;
    TRgb expected;
  };
  // Half transparency gives opacity (100 - 50) * 255 / 100 = 127, which blends with weight 128 of
  // 256: 31 becomes 15 and 63 becomes 31 over black.
  const std::vector<TCase> cases = {
      {"plain", 100, 100, 0, kBoardWhite},
      {"red tone 0", 100, 0, 0, {0, 63, 31}},
      {"transparency 50: opacity 127 over black", 100, 100, 50, {15, 31, 15}},
      {"transparency 100: invisible", 100, 100, 100, kBlack},
  };
  for (const TCase& c : cases) {
    board_.Clear();
    cell.Zoom = c.zoom;
    cell.ToneRed = c.red;
    cell.Transparency = c.transparency;
    graphic.DrawFrame(board_, 160, 120, 0, false);
    EXPECT_EQ(bar(), c.expected) << c.what;
  }

  // Zoom 200: 192 x 192 around the centre, the bar columns 16-47 of it.
  board_.Clear();
  cell.Zoom = 200;
  cell.ToneRed = 100;
  cell.Transparency = 0;
  graphic.DrawFrame(board_, 160, 120, 0, false);
  EXPECT_EQ(At(board_, 160 - 96 + 20, 120), kBoardWhite);
  EXPECT_EQ(At(board_, 160 - 96 + 10, 120), kBlack);
  EXPECT_NE(At(board_, 160 - 96 + 60, 120), kBoardWhite);

  // An own flash, full blue; a later plain draw has none left.
  cell.Zoom = 100;
  board_.Clear();
  // The fraction matters to the expected green of 0: at level 31 a thirty-second of the 63 would
  // remain, which is 1, as the screen flash test below shows.
  graphic.DrawFrameFlashed(board_, 160, 120, 0, 0, 0, 31, 31.6, false);
  EXPECT_EQ(bar(), (TRgb{0, 0, 31}));
  board_.Clear();
  graphic.DrawFrame(board_, 160, 120, 0, false);
  EXPECT_EQ(bar(), kBoardWhite);
}

TEST_F(AnimationDrawTest, TheScreenFlashTableTintsItsFrames) {
  // The record's 20 first frames; a timing at frame 1 covers entries 0-5.
  AddCell(record_, 1, 0, 0, 0);
  AddCell(record_, 10, 0, 0, 0);
  AddTiming(record_, 1, kAnimationScopeScreen, 31);
  TLcfAnimationGraphic graphic(assets_);
  graphic.SetAnimation(&record_, false, false);
  // Clears the board before each draw, so that a frame which draws nothing reads as black and not
  // as the picture before it.
  const auto bar = [&](int frame) {
    board_.Clear();
    graphic.DrawFrame(board_, 160, 120, frame, false);
    return At(board_, 160 - 48 + 10, 120);
  };
  // Level 31 of red (31, 0, 0) over white: (31, 1, 0).
  EXPECT_EQ(bar(0), (TRgb{31, 1, 0}));
  // Entry 9 is past the flash's last entry, 5, so the cell is plain. Going back to index 0
  // afterwards must bring the tint back, so neither state may stick to the sheet.
  EXPECT_EQ(bar(9), kBoardWhite);
  EXPECT_EQ(bar(0), (TRgb{31, 1, 0}));
  // Index 25 is within the flash table, which has 20 + 10 entries, but past the 20 frames, so
  // being inside the table is not enough to draw.
  EXPECT_EQ(bar(25), kBlack) << "a frame the record does not have draws nothing";
}

TEST_F(AnimationDrawTest, LargeCellsComeFromBattle2) {
  record_.LargeCells = true;
  AddCell(record_, 1, 6, 0, 0);
  TLcfAnimationGraphic graphic(assets_);
  graphic.SetAnimation(&record_, false, false);
  EXPECT_EQ(graphic.NormalSheet().Width(), 640);
  graphic.DrawFrame(board_, 160, 120, 0, true);
  // A 128-pixel cell: inset 10, bar over columns 10-30.
  EXPECT_EQ(At(board_, 160 - 64 + 12, 120), kBoardWhite);
  EXPECT_EQ(At(board_, 160 - 64 + 5, 120), kBlack);
  // Column 124 of the cell is in the right-hand inset, which starts at 128 - 10 = 118; column 114,
  // checked next, is still colour.
  EXPECT_EQ(At(board_, 160 + 60, 120), kBlack);
  EXPECT_NE(At(board_, 160 + 50, 120), kBlack);

  // The same name with 96-pixel cells is the other file.
  record_.LargeCells = false;
  // Record and picture name are the same as before, so a check on the name alone would keep the
  // 640-pixel sheet. The cell size has to count as part of what is loaded.
  graphic.SetAnimation(&record_, false, false);
  EXPECT_EQ(graphic.NormalSheet().Width(), 480);
}

TEST_F(AnimationDrawTest, AMissingPictureRaisesOnceAndResetClears) {
  TLcfAnimationGraphic graphic(assets_);
  graphic.SetAnimation(&record_, false, false);
  EXPECT_EQ(graphic.PictureName(), "Bolt");

  TLcfAnimationItem missing(2);
  missing.PictureName = "Nowhere";
  AddCell(missing, 1, 0, 0, 0);
  // The new name is stored even though loading fails. That is how the repeated call below knows
  // the file was already tried and stays quiet, so a battle loop would not raise the same error on
  // each call.
  EXPECT_THROW(graphic.SetAnimation(&missing, false, false), EAuroraFileOpenError);
  EXPECT_EQ(graphic.PictureName(), "Nowhere");
  EXPECT_NO_THROW(graphic.SetAnimation(&missing, false, false)) << "not tried again";
  // The sheet loaded earlier for "Bolt" must not be drawn in place of the one that failed to load.
  graphic.DrawFrame(board_, 160, 120, 0, false);
  EXPECT_EQ(At(board_, 160 - 48 + 10, 120), kBlack);

  // A broken file raises the image error.
  test::WriteFileAt(game_, "Battle/Broken.png", {0x89, 'P', 'N', 'G', 1, 2, 3});
  // The file was written after the lookup was made, so the lookup is told to forget what it knows
  // of the folders before the new name is asked for.
  assets_.Invalidate();
  missing.PictureName = "Broken";
  EXPECT_ANY_THROW(graphic.SetAnimation(&missing, false, false));

  graphic.SetAnimation(&record_, true, false);
  graphic.ResetAnimation();
  EXPECT_EQ(graphic.PictureName(), "");
  EXPECT_FALSE(graphic.Mirrored());
  EXPECT_EQ(graphic.Record(), nullptr);
  graphic.DrawFrame(board_, 160, 120, 0, false);
  EXPECT_EQ(At(board_, 160 - 48 + 10, 120), kBlack);
}

// The graphic keeps the colour tables it built for the cells' tones. Each
// draw must still look as if every cell's table were built for it alone:
// with tones that repeat and change between draws, another fade level, and
// a palette entry changed.
TEST_F(AnimationDrawTest, KeptColourTablesFollowToneFadeAndPalette) {
  struct TTone {
    int red, green, blue, saturation, transparency;
  };
  // The first and third tones are equal, so one colour table can serve two cells with a different
  // one drawn between them. The second also changes the transparency, which goes into the opacity
  // and not into the table.
  const std::vector<TTone> tones = {
      {150, 100, 100, 100, 0}, {100, 60, 100, 100, 30}, {150, 100, 100, 100, 0}, {100, 100, 180, 40, 0}};
  for (size_t i = 0; i < tones.size(); ++i) {
    // Centres are 60 pixels apart and the cells 77 to 106 wide, so neighbours overlap and the
    // drawing order shows in the result too.
    TLcfAnimationCellItem& cell = AddCell(record_, 1, static_cast<int>(i) * 2, -90 + 60 * static_cast<int>(i), 0);
    cell.Zoom = 80 + 10 * static_cast<int>(i);
  }
  TLcfAnimationGraphic graphic(assets_);
  graphic.SetAnimation(&record_, false, true);
  TAuroraBoard expected(320, 240);
  const auto check = [&](const std::vector<TTone>& frameTones, int brightness, const char* what) {
    TLcfAnimationPatternItem& frame = *record_.Frames().Items(0);
    for (size_t i = 0; i < frameTones.size(); ++i) {
      TLcfAnimationCellItem& cell = *frame.Cells.Items(static_cast<int>(i));
      cell.ToneRed = frameTones[i].red;
      cell.ToneGreen = frameTones[i].green;
      cell.ToneBlue = frameTones[i].blue;
      cell.Saturation = frameTones[i].saturation;
      cell.Transparency = frameTones[i].transparency;
    }
    // Both boards get the same brightness and background, so any difference comes from the cells.
    // The coloured background makes blending visible, which black would partly hide.
    for (TAuroraBoard* board : {&board_, &expected}) {
      board->Brightness = brightness;
      board->FillRect(board->BoundsRect(), 60, 90, 120);
    }
    graphic.DrawFrame(board_, 160, 120, 0, false);
    // Each cell from a sheet of its own whose table is built for it.
    const TAuroraSheet& picture = graphic.NormalSheet();
    for (size_t i = 0; i < frameTones.size(); ++i) {
      const TLcfAnimationCellItem& cell = *frame.Cells.Items(static_cast<int>(i));
      // A fresh sheet per cell can't carry anything over from another cell or draw. Palette,
      // brightness and tone are all set before UpdateColorTable, which builds the table from them.
      TAuroraSheet alone;
      alone.SetSize(picture.Width(), picture.Height());
      for (int y = 0; y < picture.Height(); ++y) std::copy_n(picture.Row(y), picture.Width(), alone.Row(y));
      alone.Palette = picture.Palette;
      alone.Transparent = true;
      alone.SetBrightness(brightness);
      alone.OwnColor.SetTone(cell.ToneRed, cell.ToneGreen, cell.ToneBlue, cell.Saturation, true);
      alone.UpdateColorTable();
      // A transparency of 30 gives 70 * 255 / 100 = 178, rounded down; the graphic must round the
      // same way for the blended pixels to match.
      alone.Opacity = (100 - cell.Transparency) * 255 / 100;
      // Patterns run five to a row: pattern 6 is column 1, row 1, so its corner is at (96, 96).
      const int left = (cell.Pattern % 5) * 96, top = (cell.Pattern / 5) * 96;
      expected.DrawZoom(160 + cell.X, 120 + cell.Y, alone, {left, top, left + 96, top + 96}, 48, 48, cell.Zoom / 100.0);
    }
    int differing = 0;
    for (int y = 0; y < 240; ++y) {
      for (int x = 0; x < 320; ++x) differing += board_.Pixel(x, y) != expected.Pixel(x, y) ? 1 : 0;
    }
    EXPECT_EQ(differing, 0) << what;
    // The frame shows the tones at all: its cells are not the background.
    EXPECT_NE(board_.Pixel(160 - 90, 120), expected.Pixel(0, 0)) << what;
  };
  check(tones, 100, "first draw");
  check(tones, 100, "the same again");
  std::vector<TTone> changed = tones;
  // The first tone no longer equals the third, so a table shared by the two cells must now split.
  changed[0].red = 40;
  changed[2].saturation = 160;
  check(changed, 100, "tones changed");
  check(tones, 55, "faded");
  check(changed, 180, "towards white");
  // Tone and brightness return to values seen before, after other tables were built in between. A
  // kept table may be used again only if it was built for this brightness.
  check(tones, 100, "back to the first");
  // Entry 1 is the colour of pattern 0, which the first cell shows. It is written straight into
  // the palette with no call to announce it, so the graphic has to notice the change itself. The
  // reference copies the same palette and follows.
  graphic.NormalSheet().Palette[1] = {10, 250, 10};
  check(tones, 100, "a palette entry changed");
  check(changed, 55, "a palette entry changed, faded");
}

TEST_F(AnimationDrawTest, AFrameOfManyCellsMatchesItsReference) {
  // Cells in list order, each over the last: plain, zoomed, toned, faded,
  // greyed, hidden; then the same frame mirrored below.
  struct TCellSetup {
    int pattern, x, y, zoom, red, green, blue, saturation, transparency;
    bool visible;
  };
  // The hidden cell comes last on purpose: if it were drawn, it would lie over the others and show
  // up against the reference.
  const std::vector<TCellSetup> cells = {
      {0, -100, -40, 100, 100, 100, 100, 100, 0, true}, {6, -30, -50, 60, 100, 100, 100, 100, 0, true},
      {12, 40, -40, 130, 150, 60, 60, 100, 0, true},    {18, 100, -30, 80, 100, 100, 100, 0, 0, true},
      {24, 0, -10, 100, 100, 100, 150, 100, 40, true},  {3, -60, 0, 100, 100, 100, 100, 100, 0, false},
  };
  for (const TCellSetup& setup : cells) {
    TLcfAnimationCellItem& cell = AddCell(record_, 1, setup.pattern, setup.x, setup.y);
    cell.Zoom = setup.zoom;
    cell.ToneRed = setup.red;
    cell.ToneGreen = setup.green;
    cell.ToneBlue = setup.blue;
    cell.Saturation = setup.saturation;
    cell.Transparency = setup.transparency;
    cell.Visible = setup.visible;
  }
  board_.FillRect(board_.BoundsRect(), 40, 40, 70);
  TLcfAnimationGraphic graphic(assets_);
  graphic.SetAnimation(&record_, false, false);
  graphic.DrawFrame(board_, 160, 70, 0, false);
  // Mirroring is set through SetAnimation, so the same record is given again. The second draw,
  // centred 120 pixels lower, adds a weak yellow flash, and one reference picture covers both.
  graphic.SetAnimation(&record_, true, false);
  graphic.DrawFrameFlashed(board_, 160, 190, 0, 31, 31, 0, 8, false);
  test::ExpectMatchesReference(board_, ZORV_GRAPHICS_REFERENCE_DIR, "animation_frame");
}

}  // namespace
}  // namespace zorv
