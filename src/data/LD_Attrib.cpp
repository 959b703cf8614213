/*
 * Describes an attribute's fields and turns a target's rank into a rate.
 */
#include "data/LD_Attrib.h"

namespace zorv {

void TLcfAttribItem::DescribeFields(TCatalogFields& fields) {
  fields.String(1, "name", Name);
  fields.Block(2, "kind", &Kind, 1);
  fields.Int(11, "rate_rank_0", RateA, 300);
  fields.Int(12, "rate_rank_1", RateB, 200);
  fields.Int(13, "rate_rank_2", RateC, 100);
  fields.Int(14, "rate_rank_3", RateD, 50);
  fields.Int(15, "rate_rank_4", RateE, 0);
}

// With the initial rates, rank 0 gives 300, rank 3 gives 50, and rank 5 falls outside the five and
// gives 0.
int32_t TLcfAttribItem::GetRate(int rank) const {
  return RateOfRank(rank, RateA, RateB, RateC, RateD, RateE);
}

TLcfAttribItem& TLcfAttrib::Get(int32_t id) const {
  return GetOrThrow(id, "Event script referenced an attribute that does not exist.");
}

}  // namespace zorv
