// Records the mixer's output as a WAV file: 44100 Hz, stereo, signed 16-bit
// PCM. The header's sizes are written when the file is finished, so a file
// is valid once `Finish` (or the destructor) has run.
#pragma once

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>
#include <vector>

namespace zorv {

class EAudioFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TWaveFileWriter {
 public:
  // The most frames one file can hold: its sizes are 32-bit.
  static constexpr int64_t kMaxFrames = (0xFFFFFFFFLL - 36) / 4;

  // Creates (or empties) the file and writes a header for no samples yet;
  // raises EAudioFileError with the reason when it cannot.
  explicit TWaveFileWriter(const std::string& path);
  // Finishes the file; errors are dropped here, so call `Finish` to see them.
  ~TWaveFileWriter();
  TWaveFileWriter(const TWaveFileWriter&) = delete;
  TWaveFileWriter& operator=(const TWaveFileWriter&) = delete;

  // Appends `frames` stereo frames, left first. Frames past `kMaxFrames` are
  // dropped, so a very long run still leaves a valid file of its start.
  void Append(const int16_t* samples, int frames);
  // Writes the sizes into the header and closes the file. Returns an empty
  // string, or the reason the file is incomplete. Once only; later calls
  // return the first result.
  std::string Finish();

  [[nodiscard]] int64_t Frames() const { return frames_; }
  [[nodiscard]] const std::string& Path() const { return path_; }

 private:
  std::string path_;
  std::FILE* file_ = nullptr;
  int64_t frames_ = 0;
  bool failed_ = false;
  bool truncated_ = false;
  std::string result_;
  std::vector<uint8_t> bytes_;
};

}  // namespace zorv
