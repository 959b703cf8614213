// The database's attributes (elements such as fire or slashing), and the
// rank arrays and flag sets by which heroes, classes, monsters, skills and
// items refer to attributes and conditions.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "data/Catalog.h"

namespace zorv {

// A rank 0-4 picks one of the five rates of an attribute or condition.
inline constexpr int kRankCount = 5;
inline constexpr uint8_t kDefaultRank = 2;

// Entry k (from 1) of a rank array: a count chunk and a buffer chunk that
// may disagree, so both bound it; `beyond` for every other position.
[[nodiscard]] inline uint8_t RankArrayEntry(int32_t count, const std::vector<uint8_t>& ranks, int k,
                                            uint8_t beyond = kDefaultRank) {
  if (k < 1 || k > count || static_cast<size_t>(k) > ranks.size()) return beyond;
  return ranks[static_cast<size_t>(k - 1)];
}

// Member k (from 1) of a flag set; `beyond` for positions outside it.
[[nodiscard]] inline bool FlagSetEntry(int32_t count, const std::vector<uint8_t>& flags, int k, bool beyond = false) {
  if (k < 1 || k > count || static_cast<size_t>(k) > flags.size()) return beyond;
  return flags[static_cast<size_t>(k - 1)] != 0;
}

// The rate of a rank 0-4 among the five rates of an attribute or condition;
// 0 for any other rank.
[[nodiscard]] inline int32_t RateOfRank(int rank, int32_t a, int32_t b, int32_t c, int32_t d, int32_t e) {
  const int32_t rates[kRankCount] = {a, b, c, d, e};
  return rank >= 0 && rank < kRankCount ? rates[rank] : 0;
}

inline constexpr uint8_t kAttribPhysical = 0;  // carried by weapons
inline constexpr uint8_t kAttribMagical = 1;

class TLcfAttribItem : public TCatalogItem {
 public:
  explicit TLcfAttribItem(int32_t id) : TCatalogItem(id) {}
  void DescribeFields(TCatalogFields& fields) override;

  // The rate in percent against a rank 0-4; 0 for any other rank.
  [[nodiscard]] int32_t GetRate(int rank) const;

  std::string Name;
  uint8_t Kind = kAttribPhysical;
  int32_t RateA = 300, RateB = 200, RateC = 100, RateD = 50, RateE = 0;  // against ranks 0-4
};

class TLcfAttrib : public TCatalogOf<TLcfAttribItem> {
 public:
  // The attribute with that ID; raises ELcfError when there is none.
  [[nodiscard]] TLcfAttribItem& Get(int32_t id) const;
};

}  // namespace zorv
