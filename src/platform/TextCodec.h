// Conversion of text in a Windows code page to Unicode, through the system's
// converter (glibc iconv). Game strings stay the bytes their files hold; this
// is only for drawing them and for matching the file names they give.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace zorv::platform {

// The system converter knows the code page (932, 936, 949, 950, 1250 ...).
[[nodiscard]] bool CodePageConvertible(int codePage);

// The code points of `bytes` in the code page; nullopt when the bytes are
// not a complete, valid sequence of the code page or the code page is
// unknown. Safe to call from several threads.
[[nodiscard]] std::optional<std::u32string> CodePageToUnicode(int codePage, std::string_view bytes);

}  // namespace zorv::platform
