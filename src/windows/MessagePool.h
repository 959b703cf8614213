// The queue of message lines that battle and level-up logic fill; the battle
// interpreter hands them to the message window one line at a time.
#pragma once

#include <deque>
#include <string>

namespace zorv {

class TLcfMessagePool {
 public:
  [[nodiscard]] int Count() const { return static_cast<int>(lines_.size()); }
  void Clear() { lines_.clear(); }
  void Add(std::string line);
  // Removes and returns the first line; an empty text when there is none.
  [[nodiscard]] std::string TakeFirst();

 private:
  std::deque<std::string> lines_;
};

}  // namespace zorv
