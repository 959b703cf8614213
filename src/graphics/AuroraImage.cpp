/*
 * Turns image files and streams into a TAuroraBitmap. LoadImageFile reads a file whole and hands
 * its bytes to LoadImageBytes, which picks a decoder by signature and moves the finished picture
 * to the caller. Size limits are checked before memory is taken for file bytes or pixels, and
 * image errors from decoding gain the file's path on their way out.
 */
#include "graphics/AuroraImage.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "assets/AssetLookup.h"
#include "graphics/AuroraBmp.h"
#include "graphics/AuroraPng.h"
#include "graphics/AuroraXyz.h"

namespace zorv {

void CheckImageSize(int64_t width, int64_t height) {
  // The sides are tested first, so the product is at most 65535 x 65535 and cannot overflow 64
  // bits. A size of zero passes; LoadImageBytes turns empty pictures away.
  if (width < 0 || height < 0 || width > kMaxImageSide || height > kMaxImageSide || width * height > kMaxImagePixels) {
    throw EAuroraImageError("Image too large");
  }
}

void TAuroraBitmap::SetFormat(TAuroraPixelFormat format, int width, int height) {
  CheckImageSize(width, height);
  format_ = format;
  width_ = width;
  height_ = height;
  // The cast makes the whole product size_t arithmetic. Rows a decoder never fills stay zero.
  pixels_.assign(static_cast<size_t>(width) * height * BytesPerPixel(), 0);
}

std::vector<uint8_t> ReadStreamToEnd(std::istream& stream) {
  std::vector<uint8_t> bytes;
  char buffer[65536];
  // The last, partial block sets the fail state but still has a count above 0, so it is kept; the
  // next read gives 0 and ends the loop.
  while (stream.read(buffer, sizeof buffer) || stream.gcount() > 0) {
    if (static_cast<int64_t>(bytes.size()) + stream.gcount() > kMaxImageFileSize) {
      throw EAuroraImageError("Image too large");
    }
    bytes.insert(bytes.end(), buffer, buffer + stream.gcount());
  }
  return bytes;
}

void LoadImageBytes(TAuroraBitmap& bitmap, std::span<const uint8_t> bytes) {
  static constexpr uint8_t kPng[4] = {0x89, 'P', 'N', 'G'};
  static constexpr uint8_t kXyz[4] = {'X', 'Y', 'Z', '1'};
  // Fewer than four bytes cannot be compared with a signature and go to the BMP decoder.
  const bool signed4 = bytes.size() >= 4;
  if (signed4 && std::memcmp(bytes.data(), kPng, 4) == 0) {
    TAuroraPng png;
    png.LoadFromBytes(bytes);
    if (png.Empty()) throw EAuroraImageError("Invalid Bitmap Image.");
    // Only a complete picture reaches the caller's bitmap; a throw above leaves it untouched.
    bitmap = std::move(png);
  } else if (signed4 && std::memcmp(bytes.data(), kXyz, 4) == 0) {
    TAuroraXyz xyz;
    xyz.LoadFromBytes(bytes);
    if (xyz.Empty()) throw EAuroraImageError("Invalid Bitmap Image.");
    bitmap = std::move(xyz);
  } else {
    TAuroraBmp bmp;
    bmp.LoadFromBytes(bytes);
    if (bmp.Empty()) throw EAuroraImageError("Invalid Bitmap Image.");
    bitmap = std::move(bmp);
  }
}

namespace {

// The file as an author knows it: its path inside the game or the package
// folder when it lies in one, else as given.
std::string PathForAuthors(const std::string& path) {
  const TAssetLookup& assets = GameAssets();
  for (const std::string& folder : {assets.GameFolder(), assets.PackageFolder()}) {
    // An empty folder name would match every path, so it is passed over.
    if (folder.empty() || path.size() <= folder.size() || path.compare(0, folder.size(), folder) != 0) continue;
    // Folder names with and without a final separator give the same result: "/g/a" and
    // "/g/a/pic/x.png" yield "pic/x.png".
    size_t start = folder.size();
    while (start < path.size() && (path[start] == '/' || path[start] == '\\')) ++start;
    return path.substr(start);
  }
  return path;
}

}  // namespace

void LoadImageFile(TAuroraBitmap& bitmap, const std::string& path) {
  const auto open_error = [&path](const std::string& reason) {
    return EAuroraFileOpenError("Cannot open file \"" + path + "\". " + reason);
  };
  std::error_code error;
  // Some platforms let a directory be opened as a stream, so it is refused beforehand. The
  // error_code overload reports a failed query as false instead of throwing.
  if (std::filesystem::is_directory(path, error)) throw open_error("Is a directory");
  std::ifstream file(path, std::ios::binary);
  if (!file) throw open_error(std::strerror(errno));
  file.seekg(0, std::ios::end);
  const std::streamoff size = file.tellg();
  if (size < 0) throw open_error("The file cannot be read");
  if (size > kMaxImageFileSize) throw EAuroraImageError("Image too large\n" + PathForAuthors(path));
  file.seekg(0, std::ios::beg);
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  file.read(reinterpret_cast<char*>(bytes.data()), size);
  // Fewer bytes than measured, for instance because the file shrank meanwhile, count as a read
  // error.
  if (file.gcount() != size) throw EAuroraReadError();
  // A picture that cannot be decoded is named on a second line, so that an
  // author knows which of a game's files to fix.
  try {
    LoadImageBytes(bitmap, bytes);
  } catch (const EAuroraImageError& error) {
    throw EAuroraImageError(std::string(error.what()) + "\n" + PathForAuthors(path));
  } catch (const EAuroraError& error) {
    throw EAuroraError(std::string(error.what()) + "\n" + PathForAuthors(path));
  }
}

}  // namespace zorv
