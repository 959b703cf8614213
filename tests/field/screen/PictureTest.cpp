// Pictures: shown, moved toward their targets frame by frame, rotated and
// stopped upright, rippled and faded out, erased; their two halves with
// their own transparency; drawn with their own tone, the screen's flash and
// shake, picture 50 on top.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "field/screen/ScreenFixture.h"
#include "graphics/PngWriter.h"

namespace zorv::testing {
namespace {

// Exercises the picture items of the fixture's picture list and checks their fields, their two
// sheets and the pixels they leave on a board. A test fills a show record, hands it to an item,
// usually changes the item with move records, and advances it one frame per update call. Showing
// and moving only set state, so motion and turning appear after updates, and the board changes
// only when the list is drawn. Pixel checks depend on the card written during set-up, whose white,
// grey and index 0 areas tell which part of it landed where.
class PictureTest : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // 40 x 20: the top half white (255), the bottom half grey (128), with a
    // clear (index 0) column at x = 0.
    WritePicture(
        "Picture/Card.xyz",
        IndexedPicture(
            40, 20, [](int x, int y) { return static_cast<uint8_t>(x == 0   ? 0
                                                                   : y < 10 ? 255
                                                                            : 128); }, GreyEntry));
  }

  // X and Y name the picture's centre, not its corner: at the default (160, 120), the middle of
  // the 320 x 240 board, the 40 x 20 card covers x 140 to 179 and y 110 to 129. Fractions are cut
  // off by the casts.
  TLcfgPictureShow Card(double x = 160, double y = 120) {
    TLcfgPictureShow show;
    show.Name = "Card";
    show.X = static_cast<int32_t>(x);
    show.Y = static_cast<int32_t>(y);
    return show;
  }

  TLcfgPictureItem& Picture(int n) { return pictures_.Picture(n); }
};

// Updates this one item directly, so the other pictures of the list stand still meanwhile.
void RunPicture(TLcfgPictureItem& picture, int frames) {
  for (int i = 0; i < frames; ++i) picture.Update();
}

TEST_F(PictureTest, AMoveReachesItsTargetsLinearlyOverItsFrames) {
  TLcfgPictureItem& picture = Picture(1);
  picture.ShowPicture(Card(0, 0));
  EXPECT_TRUE(picture.Shown());
  // Showing sets the targets along with the current values, so a picture that has not been told to
  // move is already where it should be.
  EXPECT_EQ(picture.TargetX, 0.0);
  EXPECT_EQ(picture.TargetMagnification, 100);

  TLcfgPictureMove move;
  move.X = 100;
  move.Y = -40;
  move.Magnification = 200;
  move.TopTransparency = 100;
  move.BottomTransparency = 40;
  move.Red = 0;
  move.Saturation = 200;
  move.Frames = 4;
  picture.MovePicture(move);
  struct TRow {
    double x, y, magnification, top, red;
    int opacity;
  };
  // A frame covers a quarter of the way from the shown values: X gains 25, Y loses 10,
  // magnification goes 100 to 125, red 100 to 75. Opacity is the remaining share of 255, rounded
  // to nearest: 25 % transparent leaves 191.25, so 191; 50 % leaves 127.5, so 128; 75 % leaves
  // 63.75, so 64.
  const std::vector<TRow> rows = {
      {25, -10, 125, 25, 75, 191}, {50, -20, 150, 50, 50, 128}, {75, -30, 175, 75, 25, 64}, {100, -40, 200, 100, 0, 0}};
  for (size_t i = 0; i < rows.size(); ++i) {
    picture.Update();
    EXPECT_DOUBLE_EQ(picture.X, rows[i].x) << "frame " << i + 1;
    EXPECT_DOUBLE_EQ(picture.Y, rows[i].y) << "frame " << i + 1;
    EXPECT_DOUBLE_EQ(picture.Magnification, rows[i].magnification) << "frame " << i + 1;
    EXPECT_DOUBLE_EQ(picture.TopTransparency, rows[i].top) << "frame " << i + 1;
    EXPECT_DOUBLE_EQ(picture.Red, rows[i].red) << "frame " << i + 1;
    EXPECT_EQ(picture.TopOpacity(), rows[i].opacity) << "frame " << i + 1;
  }
  EXPECT_EQ(picture.BottomTransparency, 40.0);
  EXPECT_EQ(picture.Saturation, 200.0);
  EXPECT_EQ(picture.MoveFrames, 0);
  // With no move frames left, further updates must not carry the values past their targets.
  RunPicture(picture, 5);
  EXPECT_EQ(picture.X, 100.0) << "it stays";

  // A negative duration moves at once.
  move.X = 7;
  move.Frames = -12;
  picture.MovePicture(move);
  picture.Update();
  EXPECT_EQ(picture.X, 7.0);
}

TEST_F(PictureTest, APictureFixedToTheMapKeepsWhatAMoveStillHadToGo) {
  struct TCase {
    bool fixed;
    double x;  // after the second move's two frames
  };
  // The first move is cut off half way, at 50 with 50 still to go. A fixed picture adds that rest
  // to the new target: 0 + 50 = 50. One that is not fixed forgets the rest and ends at 0.
  for (const TCase& c : std::vector<TCase>{{true, 50}, {false, 0}}) {
    TLcfgPictureItem& picture = Picture(2);
    TLcfgPictureShow show = Card(0, 0);
    show.Fixed = c.fixed;
    picture.ShowPicture(show);
    TLcfgPictureMove move;
    move.X = 100;
    move.Frames = 4;
    picture.MovePicture(move);
    RunPicture(picture, 2);
    ASSERT_EQ(picture.X, 50.0);
    move.X = 0;
    move.Frames = 2;
    picture.MovePicture(move);
    RunPicture(picture, 2);
    EXPECT_EQ(picture.X, c.x) << (c.fixed ? "fixed" : "not fixed");
    if (c.fixed) {
      EXPECT_EQ(picture.StartX, 50.0);
    }
  }
}

TEST_F(PictureTest, ARotationStoppedWithEffectNoneEndsUpright) {
  TLcfgPictureItem& picture = Picture(3);
  TLcfgPictureShow show = Card();
  show.Effect = kPictureEffectRotation;
  show.EffectStrength = 8;
  picture.ShowPicture(show);
  // The strength is the angle gained per frame, so five frames of 8 give 40. A full turn is 256
  // units, not 360.
  RunPicture(picture, 5);
  EXPECT_EQ(picture.Angle, 40.0);

  // The position is repeated because a move always carries a target position; left at its
  // defaults, it would send the card to 0 as well as stop the turning.
  TLcfgPictureMove stop;
  stop.X = 160;
  stop.Y = 120;
  picture.MovePicture(stop);
  EXPECT_EQ(picture.Effect, kPictureEffectNone) << "at once";
  // It turns on from 40 by 8 a frame until the turn is complete.
  for (int frame = 1; frame < 27; ++frame) {
    picture.Update();
    ASSERT_EQ(picture.Angle, 40.0 + 8 * frame) << "frame " << frame;
  }
  // 40 + 8 * 26 = 248 is still short of a turn; the 27th step completes 256, which is stored as 0.
  picture.Update();
  EXPECT_EQ(picture.Angle, 0.0) << "upright after 27 frames";
  RunPicture(picture, 10);
  EXPECT_EQ(picture.Angle, 0.0);

  // A stop with a long move: it turns while more than one turn's frames
  // (256 / 8 = 32) are left, and stops upright within the last turn.
  show.EffectStrength = 8;
  picture.ShowPicture(show);
  RunPicture(picture, 3);
  stop.Frames = 100;
  picture.MovePicture(stop);
  int stoppedAt = -1;
  for (int frame = 1; frame <= 100; ++frame) {
    picture.Update();
    // Only the first zero is kept. Counting 8 a frame from 24, whole turns are completed at frames
    // 29, 61 and 93, so the bounds below also require that the turns passed at 29 and 61 do not
    // read as 0.
    if (picture.Angle == 0 && stoppedAt < 0) stoppedAt = frame;
  }
  EXPECT_GT(stoppedAt, 100 - 32 - 1);
  EXPECT_LE(stoppedAt, 100);
  EXPECT_EQ(picture.Angle, 0.0);

  // Turning the other way stops upright too.
  show.EffectStrength = -16;
  picture.ShowPicture(show);
  RunPicture(picture, 3);
  stop.Frames = 0;
  picture.MovePicture(stop);
  // Three frames of -16 leave the angle at -48; the 208 units to a full turn take 13 frames, so 20
  // are enough.
  RunPicture(picture, 20);
  EXPECT_EQ(picture.Angle, 0.0);
}

TEST_F(PictureTest, EffectChangesOfAMove) {
  TLcfgPictureItem& picture = Picture(4);
  TLcfgPictureShow show = Card();
  show.Effect = kPictureEffectRipple;
  show.EffectStrength = 5;
  picture.ShowPicture(show);
  EXPECT_EQ(picture.EffectStrength, 5.0);

  // Ripple to none: the ripple stays and fades out over the move.
  TLcfgPictureMove move = {160, 120};
  move.Frames = 5;
  picture.MovePicture(move);
  for (int frame = 1; frame <= 5; ++frame) {
    picture.Update();
    EXPECT_DOUBLE_EQ(picture.EffectStrength, 5.0 - frame) << "frame " << frame;
    EXPECT_EQ(picture.RipplePhase, 8 * frame);
  }
  // Unlike a rotation, which drops its effect at once when stopped, a ripple keeps its effect here
  // even after its strength has reached 0.
  EXPECT_EQ(picture.Effect, kPictureEffectRipple);

  // The same effect: only the target strength; another one: at once.
  move.Effect = kPictureEffectRipple;
  move.EffectStrength = 10;
  move.Frames = 2;
  picture.MovePicture(move);
  // Setting a new strength for the same effect changes nothing until the next update; half of the
  // way from 0 to 10 is then covered by the first of the two frames.
  EXPECT_EQ(picture.EffectStrength, 0.0);
  picture.Update();
  EXPECT_EQ(picture.EffectStrength, 5.0);
  move.Effect = kPictureEffectRotation;
  move.EffectStrength = 3;
  // Changing to a different effect skips the gradual change: the current strength takes the new
  // value together with the target, although the move has two frames.
  picture.MovePicture(move);
  EXPECT_EQ(picture.Effect, kPictureEffectRotation);
  EXPECT_EQ(picture.EffectStrength, 3.0);
  EXPECT_EQ(picture.TargetEffectStrength, 3);

  // No effect shown: no strength.
  show.Effect = kPictureEffectNone;
  // The strength of 7 is dropped, not stored, when the effect is none.
  show.EffectStrength = 7;
  picture.ShowPicture(show);
  EXPECT_EQ(picture.EffectStrength, 0.0);
  EXPECT_EQ(picture.TargetEffectStrength, 0);
}

TEST_F(PictureTest, EraseAndTheListOfFifty) {
  TLcfgPictureItem& picture = Picture(50);
  picture.ShowPicture(Card(12, 34));
  picture.ErasePicture();
  EXPECT_FALSE(picture.Shown());
  EXPECT_EQ(picture.Name, "");
  EXPECT_EQ(picture.X, 12.0) << "the other fields stay";
  board_.Clear();
  pictures_.Draw(board_, screen_.get());
  // This is the card's centre, which would be grey if the erased picture were still drawn.
  EXPECT_EQ(PixelAt(board_, 12, 34), kBoardBlack);

  EXPECT_EQ(pictures_.Count(), kPictureCount);
  // A number out of range must throw without growing the list, which the count after the loop
  // confirms.
  for (int n : {0, kMaxPictureNumber + 1, -1}) EXPECT_THROW((void)pictures_.Picture(n), ELcfError) << n;
  EXPECT_EQ(pictures_.Count(), kPictureCount);
  Picture(9).ShowPicture(Card());
  Picture(10).ShowPicture(Card());
  pictures_.EraseAllPictures();
  EXPECT_FALSE(Picture(9).Shown());
  EXPECT_FALSE(Picture(10).Shown());
  pictures_.Reset();
  EXPECT_EQ(pictures_.Count(), kPictureCount);
  // Reset puts the fields back too, where erasing left X alone.
  EXPECT_EQ(Picture(9).X, 0.0);
}

TEST_F(PictureTest, NumbersAboveFiftyGrowTheListAndBehaveLikeTheFirstFifty) {
  Picture(811).ShowPicture(Card(160, 120));
  Picture(95).ShowPicture(Card(40, 40));
  EXPECT_EQ(pictures_.Count(), 811);
  // Asking for number 811 also creates the items between 51 and 811, so 95 finds its place ready.
  // Items counts from 0, while IDs count from 1.
  for (int n = 1; n <= 811; ++n) ASSERT_EQ(pictures_.Items(n - 1)->ID, n) << "no gap";
  board_.Clear();
  pictures_.Draw(board_, screen_.get());
  EXPECT_NE(PixelAt(board_, 160, 120), kBoardBlack) << "drawn with the list";
  EXPECT_NE(PixelAt(board_, 40, 40), kBoardBlack);
  // A default move has target 0 and no duration, so a single update of the list takes picture 95
  // from 40 to 0.
  Picture(95).MovePicture(TLcfgPictureMove{});
  pictures_.Update();
  EXPECT_EQ(Picture(95).X, 0.0) << "updated with the list";
  EXPECT_EQ(Picture(811).X, 160.0);
  Picture(811).Fixed = true;
  // Scroll distances are sixteenths of a pixel: 32 to the right shifts a fixed picture 2 pixels to
  // the left.
  pictures_.Scrolled(kDirectionRight, 32);
  EXPECT_EQ(Picture(811).X, 158.0) << "scrolled with the list";
  pictures_.EraseAllPictures();
  EXPECT_FALSE(Picture(811).Shown());
  EXPECT_FALSE(Picture(95).Shown());
  Picture(kMaxPictureNumber).ShowPicture(Card());
  // The highest number is itself allowed, and the list grows exactly that far.
  EXPECT_EQ(pictures_.Count(), kMaxPictureNumber);
  pictures_.Reset();
  EXPECT_EQ(pictures_.Count(), kPictureCount) << "a new game starts with 50 again";
  EXPECT_FALSE(Picture(50).Shown());
}

TEST_F(PictureTest, TheTransparentColourSplitsThePictureInHalves) {
  TLcfgPictureItem& plain = Picture(1);
  plain.ShowPicture(Card());
  EXPECT_FALSE(plain.TopSheet().Transparent);
  EXPECT_EQ(plain.TopSheet().Pixel(5, 15), 128) << "without the flag the top sheet is the whole picture";
  EXPECT_EQ(plain.BottomSheet().Width(), 40);

  TLcfgPictureItem& halves = Picture(2);
  TLcfgPictureShow show = Card();
  show.TransparentColor = true;
  halves.ShowPicture(show);
  EXPECT_TRUE(halves.TopSheet().Transparent);
  EXPECT_TRUE(halves.BottomSheet().Transparent);
  // Both sheets keep the picture's full coordinates. Rows belonging to the other half are filled
  // with index 0, which is transparent, so the two can be drawn at the same place; for a height of
  // 20 the split lies between rows 9 and 10.
  EXPECT_EQ(halves.TopSheet().Pixel(5, 9), 255);
  EXPECT_EQ(halves.TopSheet().Pixel(5, 10), 0);
  EXPECT_EQ(halves.BottomSheet().Pixel(5, 9), 0);
  EXPECT_EQ(halves.BottomSheet().Pixel(5, 10), 128);
}

TEST_F(PictureTest, DrawingTakesOwnToneScreenFlashShakeAndHalfOpacities) {
  // The picture at (160, 120): its top-left corner at (140, 110).
  const auto drawn = [this](int x, int y) {
    // Clearing first makes a check see only the present state, with nothing left from an earlier
    // drawing.
    board_.Clear();
    pictures_.Draw(board_, screen_.get());
    return PixelAt(board_, x, y);
  };
  TLcfgPictureShow show = Card();
  Picture(1).ShowPicture(show);
  EXPECT_EQ(drawn(145, 112), kBoardWhite);
  // The board holds 5, 6 and 5 bits for red, green and blue, so grey 128 becomes 128 / 8 = 16, 128
  // / 4 = 32 and 16.
  EXPECT_EQ(drawn(145, 125), (TRgb{16, 32, 16})) << "grey 128";
  EXPECT_EQ(drawn(140, 112), kBoardBlack) << "index 0 in black: not transparent without the flag";
  EXPECT_EQ(drawn(139, 112), kBoardBlack);
  EXPECT_EQ(drawn(180, 112), kBoardBlack);

  // The screen's tone does not reach a picture; its flash does.
  screen_->TintScreen(0, 0, 0, 100, 0);
  EXPECT_EQ(drawn(145, 112), kBoardWhite);
  screen_->FlashScreen(0, 0, 31, 32, 0, false);
  EXPECT_EQ(drawn(145, 112), (TRgb{0, 0, 31}));
  // The flash has to go before the tone is checked, or it would still cover the card in blue.
  screen_->Clear();
  show.Red = 0;
  show.Green = 50;
  Picture(1).ShowPicture(show);
  // White is (31, 63, 31) on the board: red at 0 % vanishes, green at 50 % falls from 63 to 31,
  // and blue stays.
  EXPECT_EQ(drawn(145, 112), (TRgb{0, 31, 31})) << "its own tone";
  show.Red = show.Green = 100;

  // Shake moves it.
  screen_->ShakeX = 5;
  Picture(1).ShowPicture(show);
  // The card now starts at x = 145, so 144, white before the shift, lies outside it, and 146 is
  // just past the clear column.
  EXPECT_EQ(drawn(144, 112), kBoardBlack);
  EXPECT_EQ(drawn(146, 112), kBoardWhite);
  screen_->ShakeX = 0;

  // Zoom 200 around the centre: 80 x 40 from (120, 100).
  show.Magnification = 200;
  Picture(1).ShowPicture(show);
  EXPECT_EQ(drawn(123, 102), kBoardWhite);
  EXPECT_EQ(drawn(121, 102), kBoardBlack) << "the clear column, doubled";
  EXPECT_EQ(drawn(123, 138), (TRgb{16, 32, 16}));
  show.Magnification = 100;

  // Halves: top 50 % transparent over a red board, bottom opaque.
  show.TransparentColor = true;
  show.TopTransparency = 50;
  show.BottomTransparency = 0;
  Picture(1).ShowPicture(show);
  // The helper above is not used here because it would clear the red that the top half must blend
  // with. With the weights taken over 256, green gives 63 * 129 / 256 = 31 and blue 31 * 129 / 256
  // = 15, while red is 31 on both sides and stays 31.
  board_.FillRect(board_.BoundsRect(), 255, 0, 0);
  pictures_.Draw(board_, screen_.get());
  // Opacity 128: a = 129, n = 128, over (31, 0, 0).
  EXPECT_EQ(PixelAt(board_, 145, 112), (TRgb{31, 31, 15}));
  EXPECT_EQ(PixelAt(board_, 145, 125), (TRgb{16, 32, 16}));
  EXPECT_EQ(PixelAt(board_, 140, 112), (TRgb{31, 0, 0})) << "index 0 is transparent now";
}

TEST_F(PictureTest, RotatedAndRippledPicturesAndTheOrderOfDrawing) {
  // A quarter turn (angle 64) of the 40 x 20 card stands it up: 20 x 40.
  TLcfgPictureShow show = Card();
  show.Effect = kPictureEffectRotation;
  show.EffectStrength = 64;
  Picture(1).ShowPicture(show);
  // Showing alone does not turn the card; this one update brings the angle from 0 to 64.
  Picture(1).Update();
  EXPECT_EQ(Picture(1).Angle, 64.0);
  board_.Clear();
  pictures_.Draw(board_, screen_.get());
  // Upright, the card spans about x 150 to 170 and y 100 to 140. The first point lies above the
  // unturned card, the second inside the unturned card but left of the upright one, so together
  // they tell the two positions apart.
  EXPECT_NE(PixelAt(board_, 160, 102), kBoardBlack);
  EXPECT_EQ(PixelAt(board_, 145, 120), kBoardBlack);

  // Ripple: rows shift sideways, so some row starts to the right of the
  // unshifted left edge and some to its left.
  show.Effect = kPictureEffectRipple;
  show.EffectStrength = 2;  // 8 pixels
  Picture(1).ShowPicture(show);
  board_.Clear();
  pictures_.Draw(board_, screen_.get());
  // Collects the first lit x of the rows. Without a ripple the set would hold just 141, since the
  // column at 140 has index 0 and draws black. Scanning from 120 leaves room for rows shifted
  // left.
  std::set<int> starts;
  for (int y = 110; y < 130; ++y) {
    for (int x = 120; x < 200; ++x) {
      if (PixelAt(board_, x, y) != kBoardBlack) {
        starts.insert(x);
        break;
      }
    }
  }
  EXPECT_GT(starts.size(), 3u);
  EXPECT_LT(*starts.begin(), 141);
  EXPECT_GT(*starts.rbegin(), 141);

  // Picture 2 over picture 1: a grey card's top over a white one.
  show.Effect = kPictureEffectNone;
  Picture(1).ShowPicture(show);
  WritePicture("Picture/Dark.xyz", IndexedPicture(
                                       40, 20, [](int, int) { return uint8_t{64}; }, GreyEntry));
  TLcfgPictureShow dark = show;
  dark.Name = "Dark";
  Picture(2).ShowPicture(dark);
  board_.Clear();
  pictures_.Draw(board_, screen_.get());
  // Index 64 draws as (8, 16, 8). Picture 1 is white at this point, so the value shows that the
  // higher number is drawn later.
  EXPECT_EQ(PixelAt(board_, 145, 112), (TRgb{8, 16, 8}));
}

TEST_F(PictureTest, UnreadablePicturesRaiseTheLoadingError) {
  TLcfgPictureShow show = Card();
  show.Name = "Nowhere";
  EXPECT_THROW(Picture(1).ShowPicture(show), EAuroraFileOpenError);
  EXPECT_FALSE(Picture(1).Shown());
  // A truecolour picture is not one a sheet can hold.
  TAuroraBoard photo(8, 8);
  std::filesystem::create_directories(folder_ / "Picture");
  ASSERT_TRUE(WritePng((folder_ / "Picture" / "Photo.png").string(), photo));
  // The PNG was put into the folder directly, not through the fixture's picture writer, so the
  // assets are told to drop what they know before the name is looked up.
  GameAssets().Invalidate();
  show.Name = "Photo";
  // Caught by hand because the message is compared too, character by character. An exception of
  // another type passes this handler and fails the test.
  try {
    Picture(1).ShowPicture(show);
    FAIL() << "a truecolour PNG";
  } catch (const EAuroraImageError& error) {
    EXPECT_STREQ(error.what(), "Inavlid image format");
  }
  EXPECT_FALSE(Picture(1).Shown());
  // Names are found whatever their letter case.
  show.Name = "cARD";
  Picture(1).ShowPicture(show);
  EXPECT_TRUE(Picture(1).Shown());
}

}  // namespace
}  // namespace zorv::testing
