#include "graphics/GR_Font.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "frame/AssetLookup.h"
#include "platform/System.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHalfWidthFile = "shnm6x12r.pcf.gz";
constexpr const char* kGothicFile = "shnmk12.pcf.gz";
constexpr const char* kMinchoFile = "shnmk12min.pcf.gz";
constexpr const char* kFontPackage = "xfonts-shinonome";

// JIS X 0208 rows and cells run from 1 to 94, stored as 0x21-0x7E.
constexpr int kJisSide = 94;

std::string EnvironmentValue(const char* name) {
  const char* value = std::getenv(name);
  return value != nullptr ? std::string(value) : std::string();
}

// The user's and the system's font folders, most specific first.
std::vector<std::string> SystemFontFolders() {
  std::vector<std::string> folders;
  const std::string home = EnvironmentValue("HOME");
  std::string data_home = EnvironmentValue("XDG_DATA_HOME");
  if (data_home.empty() && !home.empty()) data_home = home + "/.local/share";
  if (!data_home.empty()) folders.push_back(data_home + "/fonts");
  if (!home.empty()) folders.push_back(home + "/.fonts");
  std::string data_dirs = EnvironmentValue("XDG_DATA_DIRS");
  if (data_dirs.empty()) data_dirs = "/usr/local/share:/usr/share";
  size_t start = 0;
  while (start <= data_dirs.size()) {
    const size_t end = std::min(data_dirs.find(':', start), data_dirs.size());
    if (end > start) folders.push_back(data_dirs.substr(start, end - start) + "/fonts");
    start = end + 1;
  }
  for (const char* folder : {"/usr/share/fonts", "/usr/local/share/fonts"}) folders.emplace_back(folder);
  return folders;
}

// The first file called `name` in the folder or below it.
std::optional<std::string> FindBelow(const std::string& folder, const std::string& name) {
  std::error_code error;
  const fs::path direct = fs::path(folder) / name;
  if (fs::is_regular_file(direct, error)) return direct.string();
  if (!fs::is_directory(folder, error)) return std::nullopt;
  fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (it->path().filename() == name && it->is_regular_file(error)) return it->path().string();
  }
  return std::nullopt;
}

std::string FindFont(const std::vector<std::string>& folders, const char* name) {
  for (const std::string& folder : folders) {
    if (folder.empty()) continue;
    if (std::optional<std::string> found = FindBelow(folder, name)) return *found;
  }
  throw EFontError(std::string("The font file \"") + name +
                   "\" was not found. Install the Shinonome fonts (Debian package " + kFontPackage + ") or set " +
                   kFontFolderVariable + " to the folder that holds them.");
}

FT_Library Library(void* library) { return static_cast<FT_Library>(library); }

}  // namespace

std::optional<uint16_t> ShiftJisToJis0208(uint8_t lead, uint8_t trail) {
  if (!IsShiftJisLeadByte(lead) || !IsShiftJisTrailByte(trail)) return std::nullopt;
  int row = ((lead <= 0x9F) ? lead - 0x70 : lead - 0xB0) * 2;
  int cell = 0;
  if (trail < 0x9F) {
    row -= 1;
    cell = trail - 0x1F - (trail >= 0x80 ? 1 : 0);
  } else {
    cell = trail - 0x7E;
  }
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return std::nullopt;
  return static_cast<uint16_t>(row << 8 | cell);
}

TFontFiles FindFontFiles(const std::vector<std::string>& folders) {
  return {FindFont(folders, kHalfWidthFile), FindFont(folders, kGothicFile), FindFont(folders, kMinchoFile)};
}

TFontFiles FindFontFiles() {
  std::vector<std::string> folders;
  folders.push_back(EnvironmentValue(kFontFolderVariable));
  folders.push_back(platform::ReadUserSetting(kPackageKeyPath, kFontFolderSetting).value_or(""));
  for (std::string& folder : SystemFontFolders()) folders.push_back(std::move(folder));
  return FindFontFiles(folders);
}

struct TLcfFontSet::TFace {
  FT_Face Face = nullptr;
  int Width = 0;    // the cell width this face fills
  int Ascent = 10;  // pixels from the cell's top to the baseline
};

struct TLcfFontSet::TCache {
  std::array<TGlyphMask, 256> Half{};
  std::array<bool, 256> HalfDone{};
  // Full-width glyphs by face (gothic, mincho), 94 x 94 each, made on the
  // face's first use.
  std::array<std::vector<TGlyphMask>, 2> Full;
  std::array<std::vector<bool>, 2> FullDone;
};

namespace {

void OpenFace(FT_Library library, const std::string& path, FT_Face& face, int& ascent) {
  if (FT_New_Face(library, path.c_str(), 0, &face) != 0) {
    face = nullptr;
    throw EFontError("The font file \"" + path + "\" could not be opened.");
  }
  // PCF faces number glyphs by the font's own encoding through one charmap
  // that FreeType does not select by itself.
  if (face->num_charmaps > 0) FT_Set_Charmap(face, face->charmaps[0]);
  if (face->num_fixed_sizes > 0) FT_Select_Size(face, 0);
  ascent = face->size != nullptr ? static_cast<int>(face->size->metrics.ascender >> 6) : 10;
  if (ascent <= 0 || ascent > kGlyphHeight) ascent = 10;
}

}  // namespace

TLcfFontSet::TLcfFontSet() : TLcfFontSet(FindFontFiles()) {}

TLcfFontSet::TLcfFontSet(const TFontFiles& files) : cache_(std::make_unique<TCache>()) {
  FT_Library library = nullptr;
  if (FT_Init_FreeType(&library) != 0) throw EFontError("The font renderer could not be started.");
  library_ = library;
  try {
    const std::pair<std::unique_ptr<TFace>*, std::pair<const std::string*, int>> faces[] = {
        {&half_width_, {&files.HalfWidth, kHalfGlyphWidth}},
        {&gothic_, {&files.Gothic, kFullGlyphWidth}},
        {&mincho_, {&files.Mincho, kFullGlyphWidth}},
    };
    for (const auto& [slot, file] : faces) {
      *slot = std::make_unique<TFace>();
      (*slot)->Width = file.second;
      OpenFace(library, *file.first, (*slot)->Face, (*slot)->Ascent);
    }
  } catch (...) {
    for (std::unique_ptr<TFace>* face : {&half_width_, &gothic_, &mincho_}) {
      if (*face && (*face)->Face != nullptr) FT_Done_Face((*face)->Face);
      face->reset();
    }
    FT_Done_FreeType(library);
    library_ = nullptr;
    throw;
  }
}

TLcfFontSet::~TLcfFontSet() {
  for (std::unique_ptr<TFace>* face : {&half_width_, &gothic_, &mincho_}) {
    if (*face && (*face)->Face != nullptr) FT_Done_Face((*face)->Face);
  }
  if (library_ != nullptr) FT_Done_FreeType(Library(library_));
}

TGlyphMask TLcfFontSet::Render(TFace& face, uint32_t code) {
  TGlyphMask mask;
  const FT_UInt index = FT_Get_Char_Index(face.Face, code);
  if (index == 0) return mask;
  ++render_count_;
  if (FT_Load_Glyph(face.Face, index, FT_LOAD_RENDER | FT_LOAD_TARGET_MONO) != 0) return mask;
  const FT_GlyphSlot slot = face.Face->glyph;
  const FT_Bitmap& bitmap = slot->bitmap;
  const bool mono = bitmap.pixel_mode == FT_PIXEL_MODE_MONO;
  if (!mono && bitmap.pixel_mode != FT_PIXEL_MODE_GRAY) return mask;
  for (unsigned int r = 0; r < bitmap.rows; ++r) {
    const int i = face.Ascent - slot->bitmap_top + static_cast<int>(r);
    if (i < 0 || i >= kGlyphHeight) continue;
    const unsigned char* row = bitmap.buffer + static_cast<ptrdiff_t>(r) * bitmap.pitch;
    for (unsigned int c = 0; c < bitmap.width; ++c) {
      const int j = slot->bitmap_left + static_cast<int>(c);
      if (j < 0 || j >= face.Width) continue;
      const bool set = mono ? (row[c / 8] & (0x80 >> (c % 8))) != 0 : row[c] >= 128;
      if (set) mask.Set(j, i);
    }
  }
  return mask;
}

const TGlyphMask& TLcfFontSet::HalfWidthGlyph(uint8_t code) {
  if (!cache_->HalfDone[code]) {
    cache_->Half[code] = Render(*half_width_, code);
    cache_->HalfDone[code] = true;
  }
  return cache_->Half[code];
}

const TGlyphMask& TLcfFontSet::FullWidthGlyph(uint8_t lead, uint8_t trail, bool mincho) {
  static const TGlyphMask kEmpty{};
  const std::optional<uint16_t> code = ShiftJisToJis0208(lead, trail);
  if (!code) return kEmpty;
  const size_t face_index = mincho ? 1 : 0;
  std::vector<TGlyphMask>& glyphs = cache_->Full[face_index];
  std::vector<bool>& done = cache_->FullDone[face_index];
  if (glyphs.empty()) {
    glyphs.resize(static_cast<size_t>(kJisSide) * kJisSide);
    done.assign(glyphs.size(), false);
  }
  const size_t slot = static_cast<size_t>((*code >> 8) - 0x21) * kJisSide + static_cast<size_t>((*code & 0xFF) - 0x21);
  if (!done[slot]) {
    glyphs[slot] = Render(mincho ? *mincho_ : *gothic_, *code);
    done[slot] = true;
  }
  return glyphs[slot];
}

std::shared_ptr<TLcfFontSet> TLcfFontSet::Shared() {
  // Opening fails loudly when the fonts are missing; a later call tries
  // again rather than keeping the failure.
  static std::mutex mutex;
  static std::shared_ptr<TLcfFontSet> shared;
  const std::lock_guard<std::mutex> lock(mutex);
  if (!shared) shared = std::make_shared<TLcfFontSet>();
  return shared;
}

}  // namespace zorv
