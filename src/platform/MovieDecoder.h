// The video of a movie file (AVI, MPEG and the other containers the
// system's decoders read), frame by frame in presentation order, each frame
// scaled to the size the caller asks for as RGB565 pixels, and its first
// sound track as 16-bit stereo samples at the track's own rate.
//
// Movie files come from game folders, so their bytes are outside input: a
// file that is no movie, a damaged or cut one, a picture of absurd size or
// a container that refers to other files never crashes or reaches past the
// one file; opening fails with `MovieError`, and damage met later ends the
// movie early with the reason in `Problem`.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv::platform {

// Why a movie cannot be played; the text names the reason.
class MovieError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MovieDecoder {
 public:
  // Pictures wider or taller than this are refused (no game movie comes
  // near it; a damaged header claiming more must not take the memory).
  static constexpr int kMaxPictureSide = 4096;

  // Opens the file and its first video stream; raises `MovieError` when
  // the file cannot be read or holds no video that can be decoded.
  static std::unique_ptr<MovieDecoder> OpenFile(const std::string& path);
  // The same over bytes in memory, which must outlive the decoder.
  static std::unique_ptr<MovieDecoder> OpenMemory(std::span<const uint8_t> bytes);

  virtual ~MovieDecoder() = default;
  MovieDecoder(const MovieDecoder&) = delete;
  MovieDecoder& operator=(const MovieDecoder&) = delete;

  // The stream's picture size as its header states it.
  [[nodiscard]] virtual int Width() const = 0;
  [[nodiscard]] virtual int Height() const = 0;
  // Frames per second as the stream states it, or 25 when it states none.
  [[nodiscard]] virtual double FrameRate() const = 0;

  // Decodes the next frame. False at the end of the movie, and when the
  // rest of the file cannot be decoded (see `Problem`).
  virtual bool NextFrame() = 0;
  // When the frame `NextFrame` decoded is due, in seconds from the first
  // frame (which is due at 0). Never decreases from frame to frame.
  [[nodiscard]] virtual double FrameTime() const = 0;
  // Writes the frame `NextFrame` decoded, scaled to `width` x `height`, at
  // `pixels` (`pitch` pixels per row, at least `width`). Sizes outside
  // 1..kMaxPictureSide, or no decoded frame, write nothing and return false.
  virtual bool Render(uint16_t* pixels, int pitch, int width, int height) = 0;

  // The sound track's samples per second; 0 when the movie has none that
  // can be decoded (it then plays silent).
  [[nodiscard]] virtual int AudioRate() const = 0;
  // Appends the sound decoded since the last call to `stereo` (left, right,
  // ...). Sound is decoded as its packets are met on the way to the frames.
  virtual void TakeAudio(std::vector<int16_t>& stereo) = 0;

  // What went wrong after opening (damaged data that was skipped, a read
  // error that cut the movie short); empty when nothing did.
  [[nodiscard]] virtual const std::string& Problem() const = 0;

 protected:
  MovieDecoder() = default;
};

}  // namespace zorv::platform
