/*
 * Finds bitmap font files on disk, opens them and turns characters into one-bit masks the size of
 * a text cell. The constructor opens the faces and either ends with the required ones open or
 * throws EFontError. After that, each glyph method turns its character into a cache slot or key,
 * calls Render on the first request and hands out a reference to the stored mask. Shared builds
 * one set on first use and gives it to later callers.
 */
#include "graphics/GR_Font.h"

#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "assets/AssetLookup.h"
#include "data/TextEncoding.h"
#include "platform/FontFile.h"
#include "platform/System.h"

namespace zorv {
namespace {

namespace fs = std::filesystem;

constexpr const char* kHalfWidthFile = "shnm6x12r.pcf.gz";
constexpr const char* kGothicFile = "shnmk12.pcf.gz";
constexpr const char* kMinchoFile = "shnmk12min.pcf.gz";
constexpr const char* kFontPackage = "xfonts-shinonome";
constexpr const char* kUnicodeFile = "b12.pcf.gz";
constexpr const char* kUnicodeFullFile = "f12.pcf.gz";
constexpr const char* kUnicodePackage = "xfonts-efont-unicode";

// JIS X 0208 rows and cells run from 1 to 94, stored as 0x21-0x7E.
constexpr int kJisSide = 94;

// An unset variable and an empty one both come back as an empty string, so callers test for empty
// alone.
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
  // Splits the colon-separated list and skips empty entries. "/a::/b" gives "/a/fonts" from 0-2,
  // nothing at 3, and "/b/fonts" from 4-6; the start then becomes 7, past the size of 6, which
  // ends the loop. The min turns "no colon found" into the end of the string.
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
  // The error-code overloads turn a missing or unreadable folder into "not found" instead of an
  // exception, so the search can go on to the next folder. The direct path is tried first because
  // it spares walking the tree.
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

std::optional<std::string> TryFindFont(const std::vector<std::string>& folders, const char* name) {
  for (const std::string& folder : folders) {
    // Unset variables and settings arrive here as empty names. Joined to an empty folder, the file
    // name would be a relative path and be looked up in the current directory.
    if (folder.empty()) continue;
    if (std::optional<std::string> found = FindBelow(folder, name)) return found;
  }
  return std::nullopt;
}

std::string FindFont(const std::vector<std::string>& folders, const char* name) {
  if (std::optional<std::string> found = TryFindFont(folders, name)) return *found;
  throw EFontError(std::string("The font file \"") + name +
                   "\" was not found. Install the Shinonome fonts (Debian package " + kFontPackage + ") or set " +
                   kFontFolderVariable + " to the folder that holds them.");
}

}  // namespace

// Each lead byte covers two JIS rows, and the trail byte picks the row and the cell. For 0x82 0xA0
// the row is (0x82 - 0x70) * 2 = 0x24 and the cell 0xA0 - 0x7E = 0x22, giving 0x2422. For 0x83
// 0x41 the row is 0x26 - 1 = 0x25 and the cell 0x41 - 0x1F = 0x22, giving 0x2522.
std::optional<uint16_t> ShiftJisToJis0208(uint8_t lead, uint8_t trail) {
  if (!IsShiftJisLeadByte(lead) || !IsShiftJisTrailByte(trail)) return std::nullopt;
  int row = ((lead <= 0x9F) ? lead - 0x70 : lead - 0xB0) * 2;
  int cell = 0;
  if (trail < 0x9F) {
    row -= 1;
    // 0x7F is not a trail byte, so values from 0x80 on move down by one to keep the cells
    // contiguous: 0x7E gives 0x5F and 0x80 gives 0x60.
    cell = trail - 0x1F - (trail >= 0x80 ? 1 : 0);
  } else {
    cell = trail - 0x7E;
  }
  // Lead bytes from 0xF0 on would give rows of 0x7F and above, outside the 94 x 94 table that
  // FullWidthGlyph indexes with this result.
  if (row < 0x21 || row > 0x7E || cell < 0x21 || cell > 0x7E) return std::nullopt;
  return static_cast<uint16_t>(row << 8 | cell);
}

// The first three files are required and throw when absent; the two Unicode files are left as
// empty names, and the font set's constructor decides whether it can do without them.
TFontFiles FindFontFiles(const std::vector<std::string>& folders) {
  return {FindFont(folders, kHalfWidthFile), FindFont(folders, kGothicFile), FindFont(folders, kMinchoFile),
          TryFindFont(folders, kUnicodeFile).value_or(std::string()),
          TryFindFont(folders, kUnicodeFullFile).value_or(std::string())};
}

TFontFiles FindFontFiles() {
  std::vector<std::string> folders;
  // Order is priority: the environment variable, then the user's setting, then the system folders.
  // Each file is searched for separately, so the files may come from different folders.
  folders.push_back(EnvironmentValue(kFontFolderVariable));
  folders.push_back(platform::ReadUserSetting(kPackageKeyPath, kFontFolderSetting).value_or(""));
  for (std::string& folder : SystemFontFolders()) folders.push_back(std::move(folder));
  return FindFontFiles(folders);
}

struct TLcfFontSet::TFace {
  std::unique_ptr<platform::FontFile> Face;
  int Width = 0;    // the cell width this face fills
  int Ascent = 10;  // pixels from the cell's top to the baseline
};

// The done flags are kept apart from the masks because a blank mask is a valid result: a character
// without a glyph is looked up once, not at every draw. Stored masks don't move once made, so
// references to them last as long as the set.
struct TLcfFontSet::TCache {
  std::array<TGlyphMask, 256> Half{};
  std::array<bool, 256> HalfDone{};
  // Full-width glyphs by face (gothic, mincho), 94 x 94 each, made on the
  // face's first use.
  std::array<std::vector<TGlyphMask>, 2> Full;
  std::array<std::vector<bool>, 2> FullDone;
  // Unicode glyphs by cell width << 32 | code.
  std::unordered_map<uint64_t, TGlyphMask> Unicode;
};

namespace {

void OpenFace(const std::string& path, std::unique_ptr<platform::FontFile>& face, int& ascent) {
  try {
    face = platform::FontFile::Open(path);
  } catch (const platform::FontFileError& error) {
    throw EFontError(error.what());
  }
  if (!face) throw EFontError("The font file \"" + path + "\" could not be opened.");
  ascent = face->Ascent();
  // Render places rows by the ascent, so a value outside the cell would push glyphs partly or
  // wholly out of it.
  if (ascent <= 0 || ascent > kGlyphHeight) ascent = 10;
}

}  // namespace

TLcfFontSet::TLcfFontSet() : TLcfFontSet(FindFontFiles()) {}

TLcfFontSet::TLcfFontSet(const TFontFiles& files) : cache_(std::make_unique<TCache>()) {
  try {
    const std::pair<std::unique_ptr<TFace>*, std::pair<const std::string*, int>> faces[] = {
        {&half_width_, {&files.HalfWidth, kHalfGlyphWidth}},
        {&gothic_, {&files.Gothic, kFullGlyphWidth}},
        {&mincho_, {&files.Mincho, kFullGlyphWidth}},
    };
    for (const auto& [slot, file] : faces) {
      *slot = std::make_unique<TFace>();
      (*slot)->Width = file.second;
      OpenFace(*file.first, (*slot)->Face, (*slot)->Ascent);
    }
    if (!files.Unicode.empty()) {
      unicode_ = std::make_unique<TFace>();
      unicode_->Width = kFullGlyphWidth;
      OpenFace(files.Unicode, unicode_->Face, unicode_->Ascent);
      if (!files.UnicodeFull.empty()) {
        unicode_full_ = std::make_unique<TFace>();
        unicode_full_->Width = kFullGlyphWidth;
        OpenFace(files.UnicodeFull, unicode_full_->Face, unicode_full_->Ascent);
      }
    } else if (GameCodePage() != kShiftJisCodePage) {
      // Only the Shift-JIS code page can do without the Unicode face.
      throw EFontError(std::string("The font file \"") + kUnicodeFile + "\" was not found; text in code page " +
                       std::to_string(GameCodePage()) +
                       " needs it. Install the /efont/ Unicode fonts (Debian package " + kUnicodePackage + ") or set " +
                       kFontFolderVariable + " to the folder that holds them.");
    }
  } catch (...) {
    for (std::unique_ptr<TFace>* face : {&half_width_, &gothic_, &mincho_, &unicode_, &unicode_full_}) face->reset();
    throw;
  }
}

TLcfFontSet::~TLcfFontSet() = default;

// Gives a blank mask and an advance of 0 when the face lacks the code or can't render it. The
// render count rises only for glyphs the face has, so cache hits leave it unchanged.
TGlyphMask TLcfFontSet::Render(TFace& face, uint32_t code, int cellWidth, int* advance) {
  TGlyphMask mask;
  if (advance != nullptr) *advance = 0;
  if (!face.Face->HasGlyph(code)) return mask;
  ++render_count_;
  const std::optional<platform::FontGlyph> glyph = face.Face->Render(code);
  if (!glyph) return mask;
  // A Unicode glyph narrower than its cell stands in the cell's middle.
  const int width = glyph->Advance;
  if (advance != nullptr) *advance = width;
  const bool unicode = &face == unicode_.get() || &face == unicode_full_.get();
  // An advance of 6 in a cell of 12 shifts the glyph 3 pixels right. Glyphs of the other faces
  // keep the position their font gives them.
  const int shift = unicode && width > 0 && width < cellWidth ? (cellWidth - width) / 2 : 0;
  for (int r = 0; r < glyph->Rows; ++r) {
    // Lines the glyph up on the baseline: with ascent 10 and top 8, its first row lands on cell
    // row 2. Pixels outside the cell are dropped.
    const int i = face.Ascent - glyph->Top + r;
    if (i < 0 || i >= kGlyphHeight) continue;
    for (int c = 0; c < glyph->Width; ++c) {
      const int j = shift + glyph->Left + c;
      if (j < 0 || j >= cellWidth) continue;
      if (glyph->Inked(c, r)) mask.Set(j, i);
    }
  }
  return mask;
}

const TGlyphMask& TLcfFontSet::HalfWidthGlyph(uint8_t code) {
  if (!cache_->HalfDone[code]) {
    cache_->Half[code] = Render(*half_width_, code, half_width_->Width);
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
  // Code 0x2422 lands in slot 3 * 94 + 1 = 283.
  const size_t slot = static_cast<size_t>((*code >> 8) - 0x21) * kJisSide + static_cast<size_t>((*code & 0xFF) - 0x21);
  if (!done[slot]) {
    TFace& face = mincho ? *mincho_ : *gothic_;
    glyphs[slot] = Render(face, *code, face.Width);
    done[slot] = true;
  }
  return glyphs[slot];
}

const TGlyphMask& TLcfFontSet::UnicodeGlyph(char32_t code, int cellWidth) {
  static const TGlyphMask kEmpty{};
  if (!unicode_ || code > 0x10FFFF || (cellWidth != kHalfGlyphWidth && cellWidth != kFullGlyphWidth)) return kEmpty;
  // The width is part of the key because centring and clipping make the same code look different
  // in each cell width.
  const uint64_t key = static_cast<uint64_t>(cellWidth) << 32 | code;
  auto it = cache_->Unicode.find(key);
  if (it == cache_->Unicode.end()) {
    int advance = 0;
    TGlyphMask glyph = Render(*unicode_, code, cellWidth, &advance);
    // A glyph narrower than the cell is replaced by the full-width file's version if there is one;
    // otherwise the centred narrow one stays.
    if (advance > 0 && advance < cellWidth && unicode_full_ && unicode_full_->Face->HasGlyph(code)) {
      glyph = Render(*unicode_full_, code, cellWidth);
    }
    it = cache_->Unicode.emplace(key, glyph).first;
  }
  return it->second;
}

std::shared_ptr<TLcfFontSet> TLcfFontSet::Shared() {
  // Opening fails loudly when the fonts are missing; a later call tries
  // again rather than keeping the failure.
  static std::mutex mutex;
  static std::shared_ptr<TLcfFontSet> shared;
  // Held while the set is built, so threads asking at the same time get the same one.
  const std::lock_guard<std::mutex> lock(mutex);
  if (!shared) shared = std::make_shared<TLcfFontSet>();
  return shared;
}

}  // namespace zorv
