// Writes the seed files of the movie fuzz corpus into the folder given: a
// short movie of each kind the tests make, small enough to mutate quickly.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/MovieMaker.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_movie_corpus DIR\n");
    return 2;
  }
  using zorv::testing::MovieKind;
  const std::filesystem::path folder = argv[1];
  std::filesystem::create_directories(folder);
  const struct {
    MovieKind kind;
    const char* name;
  } movies[] = {
      {MovieKind::kMpeg1Mpg, "mpeg1.mpg"}, {MovieKind::kMpeg4Avi, "mpeg4.avi"}, {MovieKind::kMjpegAvi, "mjpeg.avi"}};
  for (const auto& movie : movies) {
    const std::vector<uint8_t> bytes =
        zorv::testing::MakeTestMovie({movie.kind, 32, 32, 25, zorv::testing::DistinctFrames(3)});
    std::ofstream(folder / movie.name, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  }
  return 0;
}
