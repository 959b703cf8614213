// Writes the seed files of the MP3 fuzz corpus into the folder given: short
// tones as MP3 (with its ID3 tag and info frame) and as Layer II, mono and
// stereo, at MPEG-1 and MPEG-2 rates, and one cut off in mid-frame.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/MovieMaker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_mp3_corpus DIR\n");
    return 2;
  }
  using zorv::testing::SoundKind;
  using zorv::testing::ToneSpec;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const struct {
    SoundKind kind;
    ToneSpec tone;
    size_t cut;  // bytes kept, 0 for all
    const char* name;
  } sounds[] = {
      {SoundKind::kMp3, {44100, 2, 440, 8000}, 0, "stereo44k.mp3"},
      {SoundKind::kMp3, {22050, 1, 1000, 12000}, 0, "mono22k.mp3"},
      {SoundKind::kMp3, {32000, 1, 300, 8000}, 700, "cut32k.mp3"},
      {SoundKind::kMp2, {48000, 2, 660, 8000}, 0, "layer2-48k.mp2"},
  };
  for (const auto& sound : sounds) {
    std::vector<uint8_t> bytes = zorv::testing::MakeTestSound(sound.kind, sound.tone, 0.1);
    if (sound.cut != 0 && sound.cut < bytes.size()) bytes.resize(sound.cut);
    std::ofstream(folder / sound.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
