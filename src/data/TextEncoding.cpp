#include "data/TextEncoding.h"

#include <atomic>

namespace zorv {

namespace {
std::atomic<int> g_code_page{932};
}  // namespace

int GameCodePage() { return g_code_page.load(std::memory_order_relaxed); }

void SetGameCodePage(int codePage) { g_code_page.store(codePage, std::memory_order_relaxed); }

bool IsLeadByte(uint8_t byte) {
  switch (GameCodePage()) {
    case 932:
      return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
    case 936:
    case 949:
    case 950:
      return byte >= 0x81 && byte <= 0xFE;
    default:
      return false;
  }
}

}  // namespace zorv
