// The saved records of the screen effects, pictures and panorama: every
// chunk survives writing and reading, a few chunks built by hand land in
// their fields, and what each object does after it has been read.
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <string>

#include "data/ChunkBytes.h"
#include "data/RecordTestUtil.h"
#include "field/screen/ScreenFixture.h"

namespace zorv::testing {
namespace {

TBytes DoubleChunk(uint32_t id, double value) {
  TBytes payload;
  const auto bits = std::bit_cast<uint64_t>(value);
  for (int shift = 0; shift < 64; shift += 8) payload.push_back(static_cast<uint8_t>(bits >> shift));
  return Chunk(id, payload);
}

TEST(ScreenRecords, EveryChunkSurvivesWritingAndReading) {
  SeedRandom(7);
  TLcfgScreen screen, freshScreen;
  ExpectRoundTrip(screen, freshScreen, "screen");
  TLcfgPictureItem picture(1), freshPicture(1);
  ExpectRoundTrip(picture, freshPicture, "picture");
  TLcfgPanorama panorama, freshPanorama;
  ExpectRoundTrip(panorama, freshPanorama, "panorama");
}

TEST_F(ScreenTest, ScreenChunksByHand) {
  ReadRecord(*screen_,
             RecordBytes({IntChunk(1, 50), DoubleChunk(11, 75.5), IntChunk(20, kFlashRepeat), DoubleChunk(24, 12.5),
                          IntChunk(33, 7), Chunk(46, {1}), IntChunk(48, kWeatherSparks), IntChunk(49, 2)}));
  EXPECT_EQ(screen_->TargetRed, 50);
  EXPECT_EQ(screen_->TargetGreen, 100) << "a chunk left out is 100";
  EXPECT_EQ(screen_->CurrentRed, 75.5);
  EXPECT_EQ(screen_->ToneRed(), 76);
  EXPECT_EQ(screen_->CurrentSaturation, 100.0);
  EXPECT_EQ(screen_->FlashMode, kFlashRepeat);
  EXPECT_EQ(screen_->FlashLevel, 12.5);
  EXPECT_EQ(screen_->ShakeOffsetX(), 7);
  EXPECT_TRUE(screen_->AnimationPlaying);
  EXPECT_EQ(screen_->WeatherType, kWeatherSparks);
  // The weather's colours are set up again after reading.
  EXPECT_EQ(screen_->FogSheet().Palette[5], (TAuroraRgb{255, 32, 255}));
  EXPECT_EQ(screen_->FogOpacity(1), 96);
  EXPECT_EQ(screen_->FogOpacity(2), 160);

  // A cleared screen writes nothing but its end.
  screen_->Clear();
  EXPECT_EQ(WriteRecord(*screen_), TBytes{0});
  EXPECT_EQ(screen_->FogOpacity(1), 0);
}

TEST_F(ScreenTest, PictureChunksByHandAndTheListOfFifty) {
  WritePicture("Picture/Card.xyz", IndexedPicture(
                                       8, 8, [](int, int) { return uint8_t{255}; }, GreyEntry));
  TLcfgPictureItem item(1);
  ReadRecord(item, RecordBytes({TextChunk(1, "Card"), DoubleChunk(4, 33.25), Chunk(9, {1}), DoubleChunk(18, 30),
                                IntChunk(33, 150), IntChunk(53, 24)}));
  EXPECT_EQ(item.Name, "Card");
  EXPECT_EQ(item.X, 33.25);
  EXPECT_TRUE(item.TransparentColor);
  EXPECT_EQ(item.BottomTransparency, 30.0);
  EXPECT_EQ(item.TopTransparency, 0.0);
  EXPECT_EQ(item.TargetMagnification, 150);
  EXPECT_EQ(item.Magnification, 100.0) << "a chunk left out is 100";
  EXPECT_EQ(item.TargetRed, 100);
  EXPECT_EQ(item.RipplePhase, 24);

  // The list: 50 made anew and grown to the highest saved number, the saved
  // ones read over them, numbers outside 1 to 1000 skipped, the files
  // loaded.
  pictures_.Picture(9).ShowPicture(TLcfgPictureShow{"Card"});
  const TBytes list = ListBytes({{2, RecordBytes({TextChunk(1, "Card"), DoubleChunk(4, 10)})},
                                 {60, RecordBytes({TextChunk(1, "Card")})},
                                 {1001, RecordBytes({TextChunk(1, "Card")})},
                                 {3, RecordBytes({DoubleChunk(5, 8)})}});
  TStreamReader reader(list);
  pictures_.ReadFromStream(reader);
  EXPECT_EQ(reader.Position(), list.size());
  EXPECT_EQ(pictures_.Count(), 60);
  EXPECT_TRUE(pictures_.Picture(2).Shown());
  EXPECT_EQ(pictures_.Picture(2).X, 10.0);
  EXPECT_EQ(pictures_.Picture(3).Y, 8.0);
  EXPECT_TRUE(pictures_.Picture(60).Shown());
  EXPECT_FALSE(pictures_.Picture(9).Shown()) << "a picture the save does not show";
  EXPECT_EQ(pictures_.Find(1001), nullptr);

  // Written and read back: the same bytes, and the pictures shown.
  const TBytes written = [this] {
    TStreamWriter writer;
    pictures_.WriteToStream(writer);
    return writer.Bytes();
  }();
  TLcfgPicture again;
  TStreamReader back(written);
  again.ReadFromStream(back);
  TStreamWriter rewritten;
  again.WriteToStream(rewritten);
  EXPECT_EQ(rewritten.Bytes(), written);
  EXPECT_EQ(again.Count(), 60);
  EXPECT_TRUE(again.Picture(2).Shown());
  EXPECT_TRUE(again.Picture(60).Shown());

  // Bytes that end early, or a count far beyond them: the read error, and
  // still 50 cleared pictures.
  for (const TBytes& bad : {TBytes(list.begin(), list.begin() + 6), TBytes{0x8F, 0xFF, 0xFF, 0xFF, 0x7F, 1, 0}}) {
    TStreamReader broken(bad);
    EXPECT_THROW(pictures_.ReadFromStream(broken), EStreamReadError);
    EXPECT_EQ(pictures_.Count(), kPictureCount);
    EXPECT_FALSE(pictures_.Picture(2).Shown());
  }
}

TEST_F(ScreenTest, AHugeMagnificationFromASaveOrACommandIsClampedAndDrawsTheCentre) {
  // 40 x 20: white above row 10, grey below.
  WritePicture("Picture/Card.xyz",
               IndexedPicture(
                   40, 20, [](int, int y) { return static_cast<uint8_t>(y < 10 ? 255 : 128); }, GreyEntry));
  enum TCover { kNothing, kPart, kWhole };
  const struct {
    const char* what;
    int32_t effect;
    double magnification, angle;
    double clamped;
    TCover cover;
    bool halves;  // both halves show
  } cases[] = {
      {"rotated", kPictureEffectRotation, 1e20, 10, kMaxPictureMagnification, kWhole, true},
      {"still, turned", kPictureEffectNone, 1e20, 30, kMaxPictureMagnification, kWhole, true},
      // The rows clipped in proportion keep only the two rows above the
      // middle.
      {"rippled", kPictureEffectRipple, 1e20, 0, kMaxPictureMagnification, kWhole, false},
      {"infinite", kPictureEffectRotation, INFINITY, 10, kMaxPictureMagnification, kWhole, true},
      {"not a number: as shown", kPictureEffectRotation, NAN, 10, 100, kPart, true},
      {"huge and negative: nothing drawn", kPictureEffectRotation, -1e20, 10, -kMaxPictureMagnification, kNothing,
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TBytes list = ListBytes({{1, RecordBytes({TextChunk(1, "Card"), DoubleChunk(4, 160), DoubleChunk(5, 120),
                                                    DoubleChunk(7, c.magnification), IntChunk(15, c.effect),
                                                    DoubleChunk(16, 3), IntChunk(33, INT32_MAX),
                                                    DoubleChunk(52, c.angle)})}});
    TStreamReader reader(list);
    pictures_.ReadFromStream(reader);
    TLcfgPictureItem& picture = pictures_.Picture(1);
    ASSERT_TRUE(picture.Shown());
    EXPECT_EQ(picture.Magnification, c.clamped);
    EXPECT_EQ(picture.TargetMagnification, kMaxPictureMagnification);
    board_.Clear();
    pictures_.Draw(board_, screen_.get());
    // Magnified a hundredfold about its centre, the card covers the board.
    int whites = 0, greys = 0;
    for (int y = 0; y < board_.Height(); ++y) {
      for (int x = 0; x < board_.Width(); ++x) {
        const TRgb pixel = PixelAt(board_, x, y);
        whites += pixel == kBoardWhite ? 1 : 0;
        greys += pixel != kBoardBlack && pixel != kBoardWhite ? 1 : 0;
      }
    }
    switch (c.cover) {
      case kWhole:
        EXPECT_EQ(whites + greys, 320 * 240);
        break;
      case kPart:
        EXPECT_GT(whites + greys, 0);
        EXPECT_LT(whites + greys, 320 * 240);
        break;
      case kNothing:
        EXPECT_EQ(whites + greys, 0);
        break;
    }
    EXPECT_EQ(whites > 0 && greys > 0, c.halves);
  }

  // The commands' magnifications are kept in the range too.
  TLcfgPictureShow show{"Card"};
  show.Magnification = INT32_MAX;
  pictures_.Picture(2).ShowPicture(show);
  EXPECT_EQ(pictures_.Picture(2).Magnification, kMaxPictureMagnification);
  EXPECT_EQ(pictures_.Picture(2).TargetMagnification, kMaxPictureMagnification);
  TLcfgPictureMove move;
  move.Magnification = INT32_MIN;
  pictures_.Picture(2).MovePicture(move);
  EXPECT_EQ(pictures_.Picture(2).TargetMagnification, -kMaxPictureMagnification);
}

TEST_F(ScreenTest, ThePanoramaHasNoChunksAndLoadsItsPictureWhenRead) {
  // The map state, read first, configures the panorama; the panorama's own
  // record then loads the picture and places it at the map's scroll.
  NewMap(60, 40);
  file_.PanoramaShown = true;
  file_.PanoramaName = "Sky";
  file_.PanoramaLoopX = true;  // scrolls horizontally with the map
  WritePicture("Panorama/Sky.xyz", IndexedPicture(
                                       64, 48, [](int x, int) { return static_cast<uint8_t>(x); }, GreyEntry));
  Enter(30, 20);
  map_.SetScrollX(3000);
  TStreamWriter mapBytes;
  map_.WriteToStream(mapBytes);

  panorama_.Clear();
  panorama_.Configure(TLcfgPanoramaSettings{});
  TStreamReader mapReader(mapBytes.Bytes());
  map_.ReadFromStream(mapReader);
  EXPECT_EQ(panorama_.Settings().Name, "Sky");
  EXPECT_EQ(panorama_.Width(), 0) << "not loaded yet";

  // An unknown chunk is kept and written back.
  const TBytes record = RecordBytes({IntChunk(5, 9)});
  ReadRecord(panorama_, record);
  EXPECT_EQ(panorama_.Width(), 64);
  EXPECT_EQ(panorama_.OffsetX(), 3000 % (64 * 32));
  EXPECT_EQ(WriteRecord(panorama_), record);
}

}  // namespace
}  // namespace zorv::testing
