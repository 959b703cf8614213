// Reading speed of the game files: a database with 5,000 entries in every
// table, a map tree of 1,000 maps, and a 500 x 500 map with 1,000 events.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "data/DataBaseObj.h"
#include "data/LD_EventCodes.h"
#include "data/LD_Map.h"
#include "data/LD_MapTree.h"

namespace zorv {
namespace {

// Gives every plain field of a record a value off its default, so that the
// writer stores it; lists and nested records keep their shape.
void FillScalars(TCatalogBaseItem& record, int seed) {
  TCatalogFields fields(false);
  // The described fields point at the record's own members through Data, so the writes below
  // change the record itself. Each cast relies on Kind naming the member's real type.
  record.DescribeFields(fields);
  for (TCatalogVarData& field : fields.Fields()) {
    switch (field.Kind) {
      // The offset runs from 1 to 1000, so it is never zero: seed 4999 gives the default plus
      // 1000, and seed 5000 would start again at plus 1.
      case TFieldKind::Int: *static_cast<int32_t*>(field.Data) = field.DefaultInt + 1 + seed % 1000; break;
      case TFieldKind::Byte:
        // Flags share the Byte kind and are told apart by IsBool; they take the opposite of their
        // default. Other bytes go one up, and a default of 255 wraps to 0, which still differs
        // from it.
        if (field.IsBool) {
          *static_cast<bool*>(field.Data) = field.DefaultByte == 0;
        } else {
          *static_cast<uint8_t*>(field.Data) = static_cast<uint8_t>(field.DefaultByte + 1);
        }
        break;
      case TFieldKind::String:
        *static_cast<std::string*>(field.Data) = "entry " + std::to_string(seed) + " " + field.Name;
        break;
      default: break;
    }
  }
}

std::vector<uint8_t> MakeDataBase() {
  auto database = std::make_unique<TLcfDataBase>();
  TCatalogFields tables(false);
  database->DescribeFields(tables);
  // The tables are found through the database's own field description, so a list described there
  // is filled without being named here. Fields of other kinds are left as constructed.
  for (TCatalogVarData& table : tables.Fields()) {
    if (table.Kind != TFieldKind::List) continue;
    auto* list = static_cast<TCatalog*>(table.Data);
    list->SetCount(5000);
    for (int i = 0; i < list->Count(); ++i) FillScalars(*list->Items(i), i);
  }
  return database->SaveToBytes();
}

std::vector<uint8_t> MakeMapTree() {
  auto tree = std::make_unique<TLcfMapTree>();
  tree->Reset();
  for (int id = 0; id <= 1000; ++id) {
    TLcfMapTreeItem& node = tree->GetOrCreate(id);
    FillScalars(node, id);
    // Ten children to a node: 1 to 10 hang under 0, 11 to 20 under 1, and 1000 under 99. This
    // comes after FillScalars, which would otherwise replace the links with seeded numbers.
    node.ParentID = id == 0 ? 0 : (id - 1) / 10;
    node.NodeType = id == 0 ? 0 : 1;
    tree->TreeOrder.push_back(id);
  }
  return tree->SaveToBytes();
}

std::vector<uint8_t> MakeMap() {
  auto map = std::make_unique<TLcfMap>(1);
  map->Width = 500;
  map->Height = 500;
  map->LowerLayer.Resize(500, 500);
  map->UpperLayer.Resize(500, 500);
  for (int y = 0; y < 500; ++y) {
    for (int x = 0; x < 500; ++x) {
      // Lower tiles cycle through 5000 to 5299 and upper ones through 10000 to 10143, so
      // neighbouring cells differ; (1, 0) gets 5007 and 10001.
      map->LowerLayer.SetTile(x, y, 5000 + (x * 7 + y) % 300);
      map->UpperLayer.SetTile(x, y, 10000 + (x + y) % 144);
    }
  }
  for (int id = 1; id <= 1000; ++id) {
    TLcfEventItem& event = map->Events.GetOrCreate(id);
    event.Name = "EV" + std::to_string(id);
    event.X = id % 500;
    event.Y = id / 2;
    // Two pages of ten messages make 20,000 script commands over the 1,000 events.
    for (int page = 1; page <= 2; ++page) {
      TLcfEventPageItem& item = event.Pages.GetOrCreate(page);
      item.CharSetName = "People";
      for (int line = 0; line < 10; ++line) item.Script.Append(kShowMessage, 0, "Hello there, traveller.", {0});
    }
  }
  return map->SaveToBytes();
}

template <class T>
void Load(benchmark::State& state, const std::vector<uint8_t>& bytes) {
  // One object serves all iterations, so every load after the first goes into an object that was
  // already loaded.
  auto object = std::make_unique<T>();
  for (auto _ : state) {
    object->LoadFromBytes(bytes);
    // Makes the compiler treat the loaded data as observed, since nothing here reads it.
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

void BM_LoadDataBase(benchmark::State& state) {
  // Static because the library may call this function several times while it settles the iteration
  // count; the costly build then happens once, outside the timed loop.
  static const std::vector<uint8_t> bytes = MakeDataBase();
  Load<TLcfDataBase>(state, bytes);
}
BENCHMARK(BM_LoadDataBase)->Unit(benchmark::kMillisecond);

void BM_LoadMapTree(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = MakeMapTree();
  Load<TLcfMapTree>(state, bytes);
}
BENCHMARK(BM_LoadMapTree)->Unit(benchmark::kMillisecond);

void BM_LoadMap(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = MakeMap();
  Load<TLcfMap>(state, bytes);
}
BENCHMARK(BM_LoadMap)->Unit(benchmark::kMillisecond);

void BM_WriteDataBase(benchmark::State& state) {
  static const std::vector<uint8_t> bytes = MakeDataBase();
  auto database = std::make_unique<TLcfDataBase>();
  database->LoadFromBytes(bytes);
  for (auto _ : state) benchmark::DoNotOptimize(database->SaveToBytes());
  // Throughput is counted in the size of the bytes loaded above, not of each result written.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_WriteDataBase)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zorv
