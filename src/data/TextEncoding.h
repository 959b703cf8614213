// The game's code page. Strings stay the bytes the files hold; this only
// tells where a two-byte character starts, for measuring, cutting, typing
// and drawing text. Shift-JIS (932) until the game's code page is known.
#pragma once

#include <cstdint>

namespace zorv {

[[nodiscard]] int GameCodePage();
void SetGameCodePage(int codePage);

// The byte starts a two-byte character in the game's code page.
[[nodiscard]] bool IsLeadByte(uint8_t byte);

}  // namespace zorv
