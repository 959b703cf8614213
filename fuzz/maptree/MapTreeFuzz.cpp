// Any bytes as a map tree file: reading either succeeds or raises one of the
// system's errors, and writing what it read is stable: the bytes written
// read back to the same bytes. (One pass of writing and reading may still
// change a value: fields whose initial value differs from the writer's
// default, such as a room height of 1, come back as the initial value; the
// second pass must change nothing.)
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <vector>

#include "data/LD_MapTree.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<uint8_t> bytes(data, data + size);
  zorv::TLcfMapTree tree;
  try {
    tree.LoadFromBytes(bytes);
  } catch (const std::runtime_error&) {
    return 0;  // the stream read error, the signature error or the map error
  }
  zorv::TLcfMapTree again;
  again.LoadFromBytes(tree.SaveToBytes());
  const std::vector<uint8_t> written = again.SaveToBytes();
  zorv::TLcfMapTree third;
  third.LoadFromBytes(written);
  if (third.SaveToBytes() != written) std::abort();
  // The lookups stay inside the tree whatever it holds.
  for (int i = 0; i < tree.Count(); ++i) {
    const zorv::TLcfMapTreeItem& node = *tree.Items(i);
    static_cast<void>(tree.DecidingNode(node.ID, &zorv::TLcfMapTreeItem::MusicMode));
    static_cast<void>(tree.EncounterGroups(node.ID, 0, 0));
  }
  return 0;
}
