// The reader of recordings, apart from the rest of the support because it
// reports through GoogleTest, which the benchmarks do not link.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>

#include "AudioTestSupport.h"

namespace zorv::test {

// Reads a whole WAV file into memory, checks its plain 44-byte header against the real file size
// and returns the format with the samples. A short or inconsistent file is reported as a test
// failure and gives an empty optional, so callers must check the result before using it. A file
// that cannot be opened reads as zero bytes and takes the same way out.
std::optional<TRecording> ReadRecording(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  if (bytes.size() < 44) {
    ADD_FAILURE() << path << ": " << bytes.size() << " bytes, no WAV header";
    return std::nullopt;
  }
  const auto le16 = [&](size_t at) { return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8); };
  const auto le32 = [&](size_t at) { return le16(at) | le16(at + 2) << 16; };
  const auto id = [&](size_t at, const char* text) { return std::equal(text, text + 4, bytes.begin() + at); };
  TRecording recording;
  recording.Channels = static_cast<int>(le16(22));
  recording.Rate = static_cast<int>(le32(24));
  recording.Bits = static_cast<int>(le16(34));
  const uint32_t data_size = le32(40);
  // The RIFF size leaves out the first 8 bytes and the data size all 44. For 16-bit stereo at
  // 44100 the frame size must be 4 and the byte rate 176400.
  const bool consistent = id(0, "RIFF") && id(8, "WAVE") && id(12, "fmt ") && le32(16) == 16 && le16(20) == 1 &&
                          id(36, "data") && le32(4) == bytes.size() - 8 && data_size == bytes.size() - 44 &&
                          le16(32) == static_cast<uint32_t>(recording.Channels * recording.Bits / 8) &&
                          le32(28) == static_cast<uint32_t>(recording.Rate) * le16(32);
  if (!consistent) {
    ADD_FAILURE() << path << ": the header does not describe the file (" << bytes.size() << " bytes, data size "
                  << data_size << ")";
    return std::nullopt;
  }
  recording.Samples.resize(data_size / 2);
  for (size_t i = 0; i < recording.Samples.size(); ++i) {
    recording.Samples[i] = static_cast<int16_t>(le16(44 + 2 * i));
  }
  return recording;
}

}  // namespace zorv::test
