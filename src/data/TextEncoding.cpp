/*
 * Translates text between the game's code page, Unicode and UTF-8, and builds case-insensitive
 * keys for file names. Each supported code page gets one table, filled on first use from the
 * system converter; decoding, encoding and file name keys all look characters up there.
 * CharacterSize splits raw bytes into characters using the lead and trail byte rules, and the same
 * rules decide which pairs a table holds, so the two must stay in step. The overloads without a
 * code page use one process-wide setting.
 */
#include "data/TextEncoding.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <unordered_map>
#include <vector>

#include "platform/TextCodec.h"

namespace zorv {
namespace {

// A code page's position here is also its slot in the arrays of Table, which take their size from
// this list.
constexpr std::array<int, 10> kSupported = {932, 936, 949, 950, 1250, 1251, 1252, 1253, 1254, 1257};

// Atomic, so one thread may read the setting while another changes it.
std::atomic<int> g_code_page{kShiftJisCodePage};

int SupportedIndex(int codePage) {
  for (size_t i = 0; i < kSupported.size(); ++i) {
    if (kSupported[i] == codePage) return static_cast<int>(i);
  }
  return -1;
}

// Must name the same code pages that have lead bytes in IsLeadByte. One left out would get no pair
// table, and its two-byte characters would all be undefined.
bool IsDoubleByte(int codePage) { return codePage == 932 || codePage == 936 || codePage == 949 || codePage == 950; }

// Every character of a code page, converted once by the system converter.
struct TCodePageTable {
  // Indexed by the byte. A lead byte holds kNoCharacter, since it means nothing without its trail.
  std::array<char32_t, 256> Single{};
  std::vector<char32_t> Pairs;  // lead << 8 | trail, for the double-byte code pages
  // The other way: character -> byte, or lead << 8 | trail; the first of
  // several spellings (single bytes before pairs, lower codes first).
  std::unordered_map<char32_t, uint16_t> Bytes;
};

// Only a result of exactly one code point counts; a failed conversion or a sequence of several
// gives kNoCharacter.
char32_t ConvertOne(int codePage, std::string_view bytes) {
  const std::optional<std::u32string> converted = platform::CodePageToUnicode(codePage, bytes);
  return converted && converted->size() == 1 ? (*converted)[0] : kNoCharacter;
}

std::unique_ptr<TCodePageTable> BuildTable(int codePage) {
  auto table = std::make_unique<TCodePageTable>();
  // ASCII is mapped to itself without asking the converter, so 0x5C is a backslash in every code
  // page, the Japanese and Korean ones included.
  for (int byte = 0; byte < 0x80; ++byte) table->Single[static_cast<size_t>(byte)] = static_cast<char32_t>(byte);
  for (int byte = 0x80; byte < 0x100; ++byte) {
    const char single = static_cast<char>(byte);
    table->Single[static_cast<size_t>(byte)] =
        IsLeadByte(codePage, static_cast<uint8_t>(byte)) ? kNoCharacter : ConvertOne(codePage, {&single, 1});
  }
  for (int byte = 0; byte < 0x100; ++byte) {
    const char32_t code = table->Single[static_cast<size_t>(byte)];
    // emplace leaves an existing key alone, so the first spelling entered wins. This loop must
    // therefore stay ahead of the pairs, and both must run upwards.
    if (code != kNoCharacter) table->Bytes.emplace(code, static_cast<uint16_t>(byte));
  }
  if (IsDoubleByte(codePage)) {
    // Room for every 16-bit index, so Lookup can join any two bytes without a range check.
    table->Pairs.assign(0x10000, kNoCharacter);
    for (int lead = 0x80; lead < 0x100; ++lead) {
      if (!IsLeadByte(codePage, static_cast<uint8_t>(lead))) continue;
      // 0x40 is the lowest trail byte in any of the four double-byte code pages.
      for (int trail = 0x40; trail < 0x100; ++trail) {
        if (!IsTrailByte(codePage, static_cast<uint8_t>(trail))) continue;
        const char pair[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        const char32_t code = ConvertOne(codePage, {pair, 2});
        table->Pairs[static_cast<size_t>(lead << 8 | trail)] = code;
        if (code != kNoCharacter) table->Bytes.emplace(code, static_cast<uint16_t>(lead << 8 | trail));
      }
    }
  }
  return table;
}

// Built on first use and kept for the life of the program; nullptr for a
// code page that is not supported.
const TCodePageTable* Table(int codePage) {
  // `built` lets later calls skip the lock, while `owned` keeps the tables alive and is touched
  // only under the mutex.
  static std::array<std::atomic<const TCodePageTable*>, kSupported.size()> built{};
  static std::array<std::unique_ptr<TCodePageTable>, kSupported.size()> owned;
  static std::mutex mutex;
  const int index = SupportedIndex(codePage);
  if (index < 0) return nullptr;
  const auto slot = static_cast<size_t>(index);
  // The acquire pairs with the release store below: a thread that sees the pointer also sees the
  // filled table.
  if (const TCodePageTable* table = built[slot].load(std::memory_order_acquire)) return table;
  const std::lock_guard<std::mutex> lock(mutex);
  // Tested again under the lock, because another thread may have built the table while this one
  // waited.
  if (!owned[slot]) {
    owned[slot] = BuildTable(codePage);
    built[slot].store(owned[slot].get(), std::memory_order_release);
  }
  return owned[slot].get();
}

// Accepts a null table and answers kNoCharacter, so callers can pass on the result of Table
// unchecked. The bytes 0x82 0xA0 in code page 932 read entry 0x82A0, which is U+3042.
char32_t Lookup(const TCodePageTable* table, std::string_view character) {
  if (table == nullptr || character.empty() || character.size() > 2) return kNoCharacter;
  // Where char is signed, a byte such as 0x82 is negative and would index before the table without
  // this cast.
  const auto lead = static_cast<uint8_t>(character[0]);
  if (character.size() == 1) return table->Single[lead];
  if (table->Pairs.empty()) return kNoCharacter;
  return table->Pairs[static_cast<size_t>(lead << 8 | static_cast<uint8_t>(character[1]))];
}

// Changes only A-Z and ignores the locale, so bytes from 0x80 up pass through untouched.
char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool EqualNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

// Undefined bytes of a file name keep keys of their own in a private plane
// that no code page and no sane UTF-8 file name uses.
constexpr char32_t kRawByteKey = 0x10FF00;

}  // namespace

std::span<const int> SupportedCodePages() { return kSupported; }

bool IsSupportedCodePage(int codePage) { return SupportedIndex(codePage) >= 0; }

// Tries the aliases, then removes one prefix at most and reads the rest as a decimal number.
// "Windows-1252", "cp1252" and "1252" all give 1252; a number that is not supported gives nullopt.
std::optional<int> ParseCodePage(std::string_view text) {
  struct TAlias {
    const char* Name;
    int CodePage;
  };
  static constexpr TAlias kAliases[] = {
      {"shift_jis", 932}, {"shift-jis", 932}, {"sjis", 932},           {"gbk", 936}, {"gb2312", 936}, {"big5", 950},
      {"euc-kr", 949},    {"uhc", 949},       {"ks_c_5601-1987", 949},
  };
  for (const TAlias& alias : kAliases) {
    if (EqualNoCase(text, alias.Name)) return alias.CodePage;
  }
  for (std::string_view prefix : {"windows-", "cp"}) {
    if (text.size() > prefix.size() && EqualNoCase(text.substr(0, prefix.size()), prefix)) {
      text.remove_prefix(prefix.size());
      break;
    }
  }
  // Five digits at most keep the value below 100000, so the sum cannot overflow.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  if (!IsSupportedCodePage(value)) return std::nullopt;
  return value;
}

// Does not fail on an unsupported number: 437 gives "437 (unknown)".
std::string CodePageDescription(int codePage) {
  const char* name = "unknown";
  switch (codePage) {
    case 932:
      name = "Japanese, Shift-JIS";
      break;
    case 936:
      name = "simplified Chinese, GBK";
      break;
    case 949:
      name = "Korean";
      break;
    case 950:
      name = "traditional Chinese, Big5";
      break;
    case 1250:
      name = "Central European";
      break;
    case 1251:
      name = "Cyrillic";
      break;
    case 1252:
      name = "Western European";
      break;
    case 1253:
      name = "Greek";
      break;
    case 1254:
      name = "Turkish";
      break;
    case 1257:
      name = "Baltic";
      break;
    default:
      break;
  }
  return std::to_string(codePage) + " (" + name + ")";
}

// Relaxed order is enough, because the number stands alone; Table does its own synchronizing for
// the data behind it.
int GameCodePage() { return g_code_page.load(std::memory_order_relaxed); }

// Throws before storing, so a refused code page leaves the current one in force.
void SetGameCodePage(int codePage) {
  if (!IsSupportedCodePage(codePage)) {
    throw std::invalid_argument("The code page " + std::to_string(codePage) + " is not supported.");
  }
  g_code_page.store(codePage, std::memory_order_relaxed);
}

bool IsLeadByte(uint8_t byte) { return IsLeadByte(GameCodePage(), byte); }

bool IsLeadByte(int codePage, uint8_t byte) {
  switch (codePage) {
    case 932:
      // The gap from 0xA0 to 0xDF is no lead range: Shift-JIS keeps its half-width katakana there
      // as single bytes.
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

// Trail bytes overlap ASCII: 0x5C, the backslash, is a valid trail in 932. Text must therefore be
// walked by character and not searched byte by byte.
bool IsTrailByte(int codePage, uint8_t byte) {
  switch (codePage) {
    case 932:
      return byte >= 0x40 && byte <= 0xFC && byte != 0x7F;
    case 936:
      return byte >= 0x40 && byte <= 0xFE && byte != 0x7F;
    case 949:
      return (byte >= 0x41 && byte <= 0x5A) || (byte >= 0x61 && byte <= 0x7A) || (byte >= 0x81 && byte <= 0xFE);
    case 950:
      return (byte >= 0x40 && byte <= 0x7E) || (byte >= 0xA1 && byte <= 0xFE);
    default:
      return false;
  }
}

size_t CharacterSize(std::string_view text, size_t pos) { return CharacterSize(GameCodePage(), text, pos); }

// Gives 0 only at or past the end, so a loop that adds the size moves forward. A lead byte that
// ends the text or has no valid trail counts as one byte: in 932, 0x82 0x20 is two characters.
size_t CharacterSize(int codePage, std::string_view text, size_t pos) {
  if (pos >= text.size()) return 0;
  if (pos + 1 < text.size() && IsLeadByte(codePage, static_cast<uint8_t>(text[pos])) &&
      IsTrailByte(codePage, static_cast<uint8_t>(text[pos + 1]))) {
    return 2;
  }
  return 1;
}

char32_t CharacterCode(int codePage, std::string_view character) { return Lookup(Table(codePage), character); }

// Yields one code per character, with kNoCharacter for undefined ones, so the result has no more
// entries than the text has bytes. For an unsupported code page each byte becomes kNoCharacter.
std::u32string DecodeText(int codePage, std::string_view text) {
  const TCodePageTable* table = Table(codePage);
  std::u32string result;
  result.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const size_t size = CharacterSize(codePage, text, pos);
    result.push_back(Lookup(table, text.substr(pos, size)));
    pos += size;
  }
  return result;
}

std::string ToUtf8(int codePage, std::string_view text) {
  std::string result;
  result.reserve(text.size());
  // The replacement character hides which bytes were undefined, so this text cannot be turned back
  // into the original bytes.
  for (char32_t code : DecodeText(codePage, text)) AppendUtf8(result, code == kNoCharacter ? U'\uFFFD' : code);
  return result;
}

std::string ToUtf8(std::string_view text) { return ToUtf8(GameCodePage(), text); }

// All or nothing: a single character that the code page lacks makes the whole result nullopt.
std::optional<std::string> FromUnicode(int codePage, std::u32string_view text) {
  const TCodePageTable* table = Table(codePage);
  if (table == nullptr) return std::nullopt;
  std::string bytes;
  bytes.reserve(text.size() * 2);
  for (char32_t code : text) {
    const auto found = table->Bytes.find(code);
    if (found == table->Bytes.end()) return std::nullopt;
    // Pairs start at lead 0x81, so a stored value above 0xFF is a pair and goes out lead first:
    // 0x82A0 becomes 0x82 0xA0.
    if (found->second > 0xFF) bytes.push_back(static_cast<char>(found->second >> 8));
    bytes.push_back(static_cast<char>(found->second & 0xFF));
  }
  return bytes;
}

void AppendUtf8(std::string& out, char32_t code) {
  // Surrogates and codes above 0x10FFFF have no valid UTF-8 form, so U+FFFD is written for them.
  if (code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) code = 0xFFFD;
  if (code < 0x80) {
    out.push_back(static_cast<char>(code));
  } else if (code < 0x800) {
    out.push_back(static_cast<char>(0xC0 | code >> 6));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else if (code < 0x10000) {
    // The top four bits go into the first byte and six into each of the next two: U+3042 becomes
    // E3 81 82.
    out.push_back(static_cast<char>(0xE0 | code >> 12));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | code >> 18));
    out.push_back(static_cast<char>(0x80 | (code >> 12 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code >> 6 & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (code & 0x3F)));
  }
}

// Strict: the first malformed sequence rejects the whole text, so a caller can tell UTF-8 from
// other bytes. An empty text gives an empty result, not nullopt.
std::optional<std::u32string> DecodeUtf8(std::string_view text) {
  std::u32string result;
  result.reserve(text.size());
  for (size_t pos = 0; pos < text.size();) {
    const auto first = static_cast<uint8_t>(text[pos]);
    size_t length = 0;
    char32_t code = 0, minimum = 0;
    if (first < 0x80) {
      length = 1;
      code = first;
    } else if (first >= 0xC2 && first <= 0xDF) {
      length = 2;
      code = first & 0x1F;
      minimum = 0x80;
    } else if (first >= 0xE0 && first <= 0xEF) {
      length = 3;
      code = first & 0x0F;
      minimum = 0x800;
    } else if (first >= 0xF0 && first <= 0xF4) {
      length = 4;
      code = first & 0x07;
      minimum = 0x10000;
    } else {
      // Lands here for a stray continuation byte, for C0 and C1, which could only begin overlong
      // forms, and for F5 and up, which would pass 0x10FFFF.
      return std::nullopt;
    }
    // Must precede the loop below, which reads `length` bytes without a check of its own.
    if (pos + length > text.size()) return std::nullopt;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(text[pos + k]);
      if ((next & 0xC0) != 0x80) return std::nullopt;
      code = code << 6 | (next & 0x3F);
    }
    // The minimum rejects overlong spellings: E0 80 80 decodes to 0, below the 0x800 that three
    // bytes require.
    if (code < minimum || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return std::nullopt;
    result.push_back(code);
    pos += length;
  }
  return result;
}

// Maps one code to one code without the locale, so a folded name has as many characters as before.
// Letters outside the listed ranges come back unchanged.
char32_t FoldLetterCase(char32_t c) {
  if (c < 0x80) return c >= 'A' && c <= 'Z' ? c + 0x20 : c;
  // Latin-1: À-Þ except the multiplication sign.
  if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 0x20;
  // Latin Extended-A: pairs of capital and small letter; dotted and dotless
  // I (0130, 0131) and the long s are left alone, Ÿ pairs with ÿ.
  if ((c >= 0x100 && c <= 0x12F) || (c >= 0x132 && c <= 0x137) || (c >= 0x14A && c <= 0x177)) {
    // Capitals are even in these ranges: U+0100 becomes U+0101, which itself stays.
    return (c & 1) == 0 ? c + 1 : c;
  }
  // Here the capitals are odd: U+0139 becomes U+013A.
  if ((c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E)) return (c & 1) == 1 ? c + 1 : c;
  if (c == 0x178) return 0xFF;
  // Greek.
  if (c >= 0x391 && c <= 0x3AB && c != 0x3A2) return c + 0x20;
  if (c == 0x386) return 0x3AC;
  if (c >= 0x388 && c <= 0x38A) return c + 0x25;
  if (c == 0x38C) return 0x3CC;
  // The accented Greek capitals lie at irregular distances from their small letters, hence the
  // separate offsets: U+038E + 0x3F is U+03CD.
  if (c == 0x38E || c == 0x38F) return c + 0x3F;
  // Cyrillic.
  if (c >= 0x410 && c <= 0x42F) return c + 0x20;
  if (c >= 0x400 && c <= 0x40F) return c + 0x50;
  if ((c >= 0x460 && c <= 0x481) || (c >= 0x48A && c <= 0x4BF)) return (c & 1) == 0 ? c + 1 : c;
  // Full-width Latin.
  if (c >= 0xFF21 && c <= 0xFF3A) return c + 0x20;
  return c;
}

// Gives the same key as Utf8FileNameKey when both names decode to the same characters, so a name
// stored in game data can be matched with one in UTF-8. Both must keep folding through the same
// rules.
std::string FileNameKey(int codePage, std::string_view name) {
  const TCodePageTable* table = Table(codePage);
  std::string key;
  // A two-byte character often takes three bytes in UTF-8, hence half as much again.
  key.reserve(name.size() + name.size() / 2);
  for (size_t pos = 0; pos < name.size();) {
    const size_t size = CharacterSize(codePage, name, pos);
    const auto lead = static_cast<uint8_t>(name[pos]);
    if (lead < 0x80) {
      key.push_back(LowerAscii(name[pos]));
    } else if (const char32_t code = Lookup(table, name.substr(pos, size)); code != kNoCharacter) {
      AppendUtf8(key, FoldLetterCase(code));
    } else {
      // Different undefined bytes keep different keys: 0x85 becomes U+10FF85. An undefined pair
      // adds one such code for each of its bytes.
      for (size_t k = 0; k < size; ++k) AppendUtf8(key, kRawByteKey + static_cast<uint8_t>(name[pos + k]));
    }
    pos += size;
  }
  return key;
}

// A name that is not valid UTF-8 has no key; the caller must handle nullopt.
std::optional<std::string> Utf8FileNameKey(std::string_view name) {
  const std::optional<std::u32string> codes = DecodeUtf8(name);
  if (!codes) return std::nullopt;
  std::string key;
  key.reserve(name.size());
  for (char32_t code : *codes) AppendUtf8(key, FoldLetterCase(code));
  return key;
}

}  // namespace zorv
