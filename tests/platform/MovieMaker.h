// Test movies made with libavcodec's own encoders: a few frames, each split
// into a left and a right half of solid colour, so that a test can tell the
// frames apart, see which way round the picture is, and check where it
// landed after scaling. The same library's encoders make MPEG audio files of
// a sine tone.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace zorv::testing {

struct MovieColour {
  uint8_t R = 0, G = 0, B = 0;
};

struct MovieFrame {
  MovieColour Left, Right;
};

enum class MovieKind {
  kMpeg1Mpg,  // MPEG-1 video in an MPEG program stream (.mpg)
  kMpeg4Avi,  // MPEG-4 part 2 in AVI
  kMjpegAvi,  // motion JPEG in AVI
};

// A sine tone at a fixed level.
struct ToneSpec {
  int Rate = 44100;
  int Channels = 1;
  double Hertz = 440;
  int Amplitude = 8000;  // of 32767
};

struct MovieSpec {
  MovieKind Kind = MovieKind::kMpeg1Mpg;
  int Width = 64, Height = 48;
  // MPEG-1 takes only its standard rates (24, 25, 30, 50, 60 ...).
  int FrameRate = 25;
  std::vector<MovieFrame> Frames;
};

enum class SoundKind {
  kMp3,  // MPEG-1 Layer III behind an ID3v2 tag, as the mp3 muxer writes it
  kMp2,  // bare MPEG-1 Layer II frames
};

// Encodes the movie into a file; throws std::runtime_error on failure.
// `stamps` tells when each frame is due, in frames of the frame rate; when
// it is empty they come one after the other from 0. With `sound`, the movie
// has a sound track of that tone for as long as its frames last (16-bit
// PCM in an AVI, MPEG-1 Layer II in an MPEG file).
void WriteTestMovie(const std::string& path, const MovieSpec& spec, const std::vector<int64_t>& stamps = {},
                    const ToneSpec* sound = nullptr);

// The bytes of such a movie (written to and read back from a temporary file).
std::vector<uint8_t> MakeTestMovie(const MovieSpec& spec, const std::vector<int64_t>& stamps = {},
                                   const ToneSpec* sound = nullptr);

// `seconds` of the tone as an MPEG audio file; throws std::runtime_error on
// failure.
std::vector<uint8_t> MakeTestSound(SoundKind kind, const ToneSpec& tone, double seconds);

// Frames of distinct colours: frame k has the k-th colour of a fixed list
// on the left and its complement on the right.
std::vector<MovieFrame> DistinctFrames(int count);

// Board pixel of an 8-bit colour, channels cut to 5/6/5 bits.
uint16_t ToRgb565(MovieColour colour);
// True when the board pixel is within `tolerance` steps of the 5/6/5
// version of `colour` on every channel (green counts in 5-bit steps too).
bool NearColour(uint16_t pixel, MovieColour colour, int tolerance = 2);

}  // namespace zorv::testing
