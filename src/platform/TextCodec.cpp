#include "platform/TextCodec.h"

#include <iconv.h>

#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace zorv::platform {
namespace {

const iconv_t kNoConverter = reinterpret_cast<iconv_t>(-1);

// Converters are costly to open, so each is opened once and kept; one
// converter carries shift state, so calls take turns.
struct TConverters {
  std::mutex Mutex;
  std::map<int, iconv_t> Open;

  ~TConverters() {
    for (auto& [code_page, converter] : Open) {
      if (converter != kNoConverter) iconv_close(converter);
    }
  }
};

TConverters& Converters() {
  static TConverters converters;
  return converters;
}

// Under the lock.
iconv_t ConverterFor(TConverters& converters, int codePage) {
  const auto found = converters.Open.find(codePage);
  if (found != converters.Open.end()) return found->second;
  iconv_t converter = kNoConverter;
  // Only plain numbers name a code page: the converter's name is built from
  // it and never from outside text.
  if (codePage > 0 && codePage < 100000) {
    const std::string name = "CP" + std::to_string(codePage);
    converter = iconv_open("UTF-32LE", name.c_str());
  }
  converters.Open.emplace(codePage, converter);
  return converter;
}

}  // namespace

bool CodePageConvertible(int codePage) {
  TConverters& converters = Converters();
  const std::lock_guard<std::mutex> lock(converters.Mutex);
  return ConverterFor(converters, codePage) != kNoConverter;
}

std::optional<std::u32string> CodePageToUnicode(int codePage, std::string_view bytes) {
  TConverters& converters = Converters();
  const std::lock_guard<std::mutex> lock(converters.Mutex);
  const iconv_t converter = ConverterFor(converters, codePage);
  if (converter == kNoConverter) return std::nullopt;
  iconv(converter, nullptr, nullptr, nullptr, nullptr);  // back to the initial state
  std::u32string result;
  if (bytes.empty()) return result;
  // No code page this serves makes more than two code points of a byte.
  std::vector<char> out(bytes.size() * 8 + 8);
  std::string in(bytes);
  char* in_pointer = in.data();
  size_t in_left = in.size();
  char* out_pointer = out.data();
  size_t out_left = out.size();
  const size_t done = iconv(converter, &in_pointer, &in_left, &out_pointer, &out_left);
  if (done == static_cast<size_t>(-1) || in_left != 0) return std::nullopt;
  // Flush what a stateful converter still holds.
  if (iconv(converter, nullptr, nullptr, &out_pointer, &out_left) == static_cast<size_t>(-1)) return std::nullopt;
  const size_t produced = out.size() - out_left;
  result.reserve(produced / 4);
  for (size_t i = 0; i + 4 <= produced; i += 4) {
    const auto byte = [&](size_t k) { return static_cast<char32_t>(static_cast<unsigned char>(out[i + k])); };
    result.push_back(byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24);
  }
  return result;
}

}  // namespace zorv::platform
