// The movie decoder on movies our own encoder helper makes: every frame in
// order, on time and in its colours after scaling, and files that are no
// movie, refer to other files, lie about their size or are damaged.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/MovieDecoder.h"
#include "platform/MovieMaker.h"

namespace zorv {
namespace {

using platform::MovieDecoder;
using platform::MovieError;
using testing::DistinctFrames;
using testing::MakeTestMovie;
using testing::MovieFrame;
using testing::MovieKind;
using testing::MovieSpec;
using testing::NearColour;

const char* KindName(MovieKind kind) {
  switch (kind) {
    case MovieKind::kMpeg1Mpg:
      return "MPEG-1 MPG";
    case MovieKind::kMpeg4Avi:
      return "MPEG-4 AVI";
    case MovieKind::kMjpegAvi:
      return "MJPEG AVI";
  }
  return "?";
}

class MovieDecoderTest : public ::testing::Test {
 protected:
  MovieDecoderTest() {
    static std::atomic<int> counter{0};
    folder_ =
        std::filesystem::path(::testing::TempDir()) / ("zorv-movie-decoder-" + std::to_string(counter++) + "-" +
                                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(folder_);
  }
  ~MovieDecoderTest() override {
    std::error_code error;
    std::filesystem::remove_all(folder_, error);
  }

  std::string Write(const std::string& name, const std::vector<uint8_t>& bytes) const {
    const std::string path = (folder_ / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path;
  }
  std::string Write(const std::string& name, const std::string& text) const {
    return Write(name, std::vector<uint8_t>(text.begin(), text.end()));
  }

  // Decodes every frame, rendering each at `width` x `height`; returns how
  // many came. Checks that the time never goes back.
  static int DecodeAll(MovieDecoder& decoder, int width = 16, int height = 12) {
    std::vector<uint16_t> pixels(static_cast<size_t>(width) * height);
    int frames = 0;
    double last = 0;
    while (decoder.NextFrame() && frames < 10000) {
      EXPECT_GE(decoder.FrameTime(), last);
      last = decoder.FrameTime();
      decoder.Render(pixels.data(), width, width, height);
      ++frames;
    }
    return frames;
  }

  std::filesystem::path folder_;
};

// Samples of the left and right halves of a frame rendered into `pixels`,
// away from the edge between them where the scaler blends.
void ExpectHalves(const std::vector<uint16_t>& pixels, int pitch, int width, int height, const MovieFrame& frame) {
  int wrong = 0;
  for (int y = height / 8; y < height - height / 8; ++y) {
    for (int x = width / 16; x < width - width / 16; ++x) {
      if (x >= width / 2 - width / 8 && x < width / 2 + width / 8) continue;
      const auto& want = x < width / 2 ? frame.Left : frame.Right;
      const uint16_t got = pixels[static_cast<size_t>(y) * pitch + x];
      if (!NearColour(got, want) && ++wrong <= 3) {
        ADD_FAILURE() << "(" << x << ", " << y << ") is " << std::hex << got << " not near " << int{want.R} << ","
                      << int{want.G} << "," << int{want.B};
      }
    }
  }
  EXPECT_EQ(wrong, 0);
}

TEST_F(MovieDecoderTest, EveryFrameComesInOrderOnTimeAndInItsColoursAtAnySize) {
  struct Case {
    MovieKind kind;
    int fps;
    int width, height;  // rendered size
  };
  const Case cases[] = {
      {MovieKind::kMpeg1Mpg, 25, 40, 30},  {MovieKind::kMpeg1Mpg, 30, 160, 120}, {MovieKind::kMpeg4Avi, 15, 40, 30},
      {MovieKind::kMpeg4Avi, 24, 100, 20}, {MovieKind::kMjpegAvi, 10, 40, 30},   {MovieKind::kMjpegAvi, 30, 320, 240},
  };
  const std::vector<MovieFrame> frames = DistinctFrames(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " at " + std::to_string(c.fps) + " fps, " + std::to_string(c.width) +
                 " x " + std::to_string(c.height));
    const std::string path = Write("movie", MakeTestMovie({c.kind, 64, 48, c.fps, frames}));
    const auto decoder = MovieDecoder::OpenFile(path);
    EXPECT_EQ(decoder->Width(), 64);
    EXPECT_EQ(decoder->Height(), 48);
    EXPECT_DOUBLE_EQ(decoder->FrameRate(), c.fps);
    // Rows wider than the picture: the columns beyond it stay as they were.
    const int pitch = c.width + 3;
    constexpr uint16_t kUntouched = 0x1234;
    for (size_t k = 0; k < frames.size(); ++k) {
      SCOPED_TRACE("frame " + std::to_string(k));
      ASSERT_TRUE(decoder->NextFrame());
      EXPECT_NEAR(decoder->FrameTime(), static_cast<double>(k) / c.fps, 1e-3);
      std::vector<uint16_t> pixels(static_cast<size_t>(pitch) * c.height, kUntouched);
      ASSERT_TRUE(decoder->Render(pixels.data(), pitch, c.width, c.height));
      ExpectHalves(pixels, pitch, c.width, c.height, frames[k]);
      for (int y = 0; y < c.height; ++y) {
        for (int x = c.width; x < pitch; ++x) ASSERT_EQ(pixels[static_cast<size_t>(y) * pitch + x], kUntouched);
      }
    }
    EXPECT_FALSE(decoder->NextFrame());
    EXPECT_FALSE(decoder->NextFrame());
    uint16_t pixel = kUntouched;
    EXPECT_FALSE(decoder->Render(&pixel, 1, 1, 1)) << "nothing to render after the end";
    EXPECT_EQ(pixel, kUntouched);
    EXPECT_EQ(decoder->Problem(), "");
  }
}

TEST_F(MovieDecoderTest, AStillFrameKeepsItsTimeButAJumpOfMinutesCountsAsOneFrame) {
  // Frames 0-2, then a frame held for two seconds, then a timestamp twenty
  // minutes on, as a damaged file might have it, and the frame after it. The
  // AVI keeps the gaps as empty chunks, one per frame time.
  const std::vector<int64_t> stamps = {0, 1, 2, 52, 30000, 30001};
  const std::vector<double> due = {0.0, 0.04, 0.08, 2.08, 2.12, 2.16};
  const std::vector<uint8_t> bytes =
      MakeTestMovie({MovieKind::kMpeg4Avi, 64, 48, 25, DistinctFrames(static_cast<int>(stamps.size()))}, stamps);
  const auto decoder = MovieDecoder::OpenMemory(bytes);
  for (size_t k = 0; k < due.size(); ++k) {
    ASSERT_TRUE(decoder->NextFrame()) << k;
    EXPECT_NEAR(decoder->FrameTime(), due[k], 1e-3) << k;
  }
  EXPECT_FALSE(decoder->NextFrame());
}

// The sound track comes as 16-bit stereo at its own rate, as much of it as
// the frames span, each kind of track in each container; a movie without
// one has rate 0 and gives nothing.
TEST_F(MovieDecoderTest, TheSoundTrackComesAsStereoAtItsRateBesideTheFrames) {
  struct Case {
    MovieKind kind;
    int rate, channels;
    bool sound;
    int sides;  // how far left and right may differ: the lossy track codes them jointly
  };
  const Case cases[] = {
      {MovieKind::kMpeg4Avi, 22050, 1, true, 0},     // mono PCM: the one channel on both sides
      {MovieKind::kMjpegAvi, 44100, 2, true, 0},     // stereo PCM
      {MovieKind::kMpeg1Mpg, 44100, 2, true, 800},   // MPEG audio
      {MovieKind::kMpeg4Avi, 22050, 1, false, 0},    // no track
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(KindName(c.kind)) + " " + std::to_string(c.rate) + (c.sound ? "" : " silent"));
    const testing::ToneSpec tone{c.rate, c.channels, 441, 8000};
    const std::vector<uint8_t> bytes =
        MakeTestMovie(MovieSpec{c.kind, 64, 48, 25, DistinctFrames(10)}, {}, c.sound ? &tone : nullptr);
    const auto decoder = MovieDecoder::OpenMemory(bytes);
    EXPECT_EQ(decoder->AudioRate(), c.sound ? c.rate : 0);
    std::vector<int16_t> stereo;
    EXPECT_EQ(DecodeAll(*decoder), 10);
    decoder->TakeAudio(stereo);
    if (!c.sound) {
      EXPECT_TRUE(stereo.empty());
      continue;
    }
    // 0.4 s of the tone, give or take an encoder frame at the ends.
    const double seconds = static_cast<double>(stereo.size() / 2) / c.rate;
    EXPECT_NEAR(seconds, 0.4, 0.06);
    int loudest = 0, unequal = 0;
    for (size_t i = 0; i + 1 < stereo.size(); i += 2) {
      loudest = std::max({loudest, std::abs(int{stereo[i]}), std::abs(int{stereo[i + 1]})});
      if (std::abs(stereo[i] - stereo[i + 1]) > c.sides) ++unequal;
    }
    EXPECT_NEAR(loudest, 8000, 400);
    EXPECT_EQ(unequal, 0) << "the tone is the same on both sides";
    stereo.clear();
    decoder->TakeAudio(stereo);
    EXPECT_TRUE(stereo.empty()) << "taken once";
  }
}

TEST_F(MovieDecoderTest, RenderRefusesSizesItCannotServe) {
  const std::vector<uint8_t> bytes = MakeTestMovie({MovieKind::kMpeg4Avi, 64, 48, 25, DistinctFrames(2)});
  const auto decoder = MovieDecoder::OpenMemory(bytes);
  std::vector<uint16_t> pixels(64, 0x1234);
  EXPECT_FALSE(decoder->Render(pixels.data(), 8, 8, 8)) << "before the first frame";
  ASSERT_TRUE(decoder->NextFrame());
  EXPECT_FALSE(decoder->Render(pixels.data(), 8, 0, 8));
  EXPECT_FALSE(decoder->Render(pixels.data(), 8, 8, -1));
  EXPECT_FALSE(decoder->Render(pixels.data(), 4, 8, 8)) << "rows narrower than the picture";
  EXPECT_FALSE(decoder->Render(pixels.data(), MovieDecoder::kMaxPictureSide + 1, MovieDecoder::kMaxPictureSide + 1, 1));
  EXPECT_EQ(std::count(pixels.begin(), pixels.end(), 0x1234), 64);
  EXPECT_TRUE(decoder->Render(pixels.data(), 8, 8, 8));
}

TEST_F(MovieDecoderTest, FilesThatAreNoMovieWeMayPlayAreRefused) {
  const std::string movie = Write("real.avi", MakeTestMovie({MovieKind::kMpeg4Avi, 64, 48, 25, DistinctFrames(3)}));
  const std::vector<uint8_t> wide =
      MakeTestMovie({MovieKind::kMjpegAvi, MovieDecoder::kMaxPictureSide + 16, 16, 25, DistinctFrames(1)});
  std::vector<uint8_t> wave = {'R', 'I', 'F', 'F', 36, 0, 0,   0,   'W', 'A',  'V',  'E', 'f', 'm',  't',
                               ' ', 16,  0,   0,   0,  1, 0,   1,   0,   0x44, 0xAC, 0,   0,   0x88, 0x58,
                               1,   0,   2,   0,   16, 0, 'd', 'a', 't', 'a',  0,    0,   0,   0};
  // Motion JPEG without its container: the frames of an AVI back to back.
  const std::vector<uint8_t> avi = MakeTestMovie({MovieKind::kMjpegAvi, 64, 48, 25, DistinctFrames(8)});
  std::vector<uint8_t> jpegs;
  const char* chunk = "00dc";
  for (auto at = avi.begin(); (at = std::search(at, avi.end(), chunk, chunk + 4)) != avi.end();) {
    uint32_t size = 0;
    std::memcpy(&size, &*(at + 4), 4);
    if (size > static_cast<size_t>(avi.end() - at - 8)) break;
    jpegs.insert(jpegs.end(), at + 8, at + 8 + size);
    at += 8 + size;
  }
  ASSERT_GT(jpegs.size(), 1000u);
  struct Case {
    const char* what;
    std::string path;
  };
  const Case cases[] = {
      // The library would show these as a movie, but no game movie comes so.
      {"a bare stream of JPEG pictures", Write("pictures.avi", jpegs)},
      {"a missing file", (folder_ / "none.avi").string()},
      {"an empty file", Write("empty.avi", "")},
      {"text", Write("text.mpg", std::string(5000, 'x'))},
      {"a wave file", Write("sound.avi", wave)},
      // Containers that name other files must not open them.
      {"a concatenation script", Write("concat.avi", "ffconcat version 1.0\nfile '" + movie + "'\n")},
      {"a playlist",
       Write("list.mpg", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + movie + "\n#EXT-X-ENDLIST\n")},
      {"a picture wider than the limit", Write("wide.avi", wide)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    try {
      const auto decoder = MovieDecoder::OpenFile(c.path);
      ADD_FAILURE() << "opened, " << DecodeAll(*decoder) << " frames";
    } catch (const MovieError& error) {
      EXPECT_STRNE(error.what(), "");
    }
  }
  EXPECT_NO_THROW(MovieDecoder::OpenFile(movie)) << "the movie the scripts name is itself fine";
}

TEST_F(MovieDecoderTest, DamagedMoviesEndEarlyWithoutHarm) {
  constexpr int kFrames = 12;
  for (MovieKind kind : {MovieKind::kMpeg1Mpg, MovieKind::kMpeg4Avi, MovieKind::kMjpegAvi}) {
    const std::vector<uint8_t> whole = MakeTestMovie({kind, 64, 48, 25, DistinctFrames(kFrames)});
    // The frames follow the headers: in an AVI its "movi" list, in an MPG
    // the whole file.
    const char* movi = "movi";
    const auto list = std::search(whole.begin(), whole.end(), movi, movi + 4);
    const size_t data = list == whole.end() ? 0 : static_cast<size_t>(list - whole.begin());
    const size_t middle = data + (whole.size() - data) / 2;
    struct Damage {
      const char* what;
      std::vector<uint8_t> bytes;
      bool some_frames;  // the part before the damage still plays
    };
    std::vector<Damage> cases;
    const auto at = [&](size_t offset) { return whole.begin() + static_cast<ptrdiff_t>(offset); };
    cases.push_back({"cut in the middle of the frames", {whole.begin(), at(middle)}, true});
    cases.push_back({"cut in the headers", {whole.begin(), at(data / 2)}, false});
    cases.push_back({"cut right after the headers", {whole.begin(), at(data + 8)}, false});
    std::vector<uint8_t> scrambled = whole;
    for (size_t i = middle - (middle - data) / 3; i < middle + (middle - data) / 3; ++i) {
      scrambled[i] ^= static_cast<uint8_t>(i * 37 + 1);
    }
    cases.push_back({"scrambled in the middle", scrambled, true});
    std::vector<uint8_t> zeroed = whole;
    std::fill(zeroed.begin() + static_cast<ptrdiff_t>(middle), zeroed.end(), 0);
    cases.push_back({"zeros from the middle on", zeroed, true});
    for (const Damage& c : cases) {
      SCOPED_TRACE(std::string(KindName(kind)) + ", " + c.what);
      std::unique_ptr<MovieDecoder> decoder;
      try {
        decoder = MovieDecoder::OpenMemory(c.bytes);
      } catch (const MovieError& error) {
        EXPECT_FALSE(c.some_frames) << "refused although its start is whole: " << error.what();
        continue;
      }
      const int frames = DecodeAll(*decoder, 64, 48);
      if (c.some_frames) {
        EXPECT_GE(frames, 1);
      }
      EXPECT_LE(frames, kFrames + 2);
      EXPECT_FALSE(decoder->NextFrame());
    }
  }
}

}  // namespace
}  // namespace zorv
