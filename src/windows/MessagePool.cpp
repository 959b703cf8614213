/*
 * Lines enter at the back and leave oldest first.
 */
#include "windows/MessagePool.h"

#include <utility>

namespace zorv {

void TLcfMessagePool::Add(std::string line) { lines_.push_back(std::move(line)); }

std::string TLcfMessagePool::TakeFirst() {
  if (lines_.empty()) return {};
  // Moved out first, because pop_front destroys the element.
  std::string first = std::move(lines_.front());
  lines_.pop_front();
  return first;
}

}  // namespace zorv
