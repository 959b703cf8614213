// Properties every record class of the group shares: well-formed fields that
// survive writing and reading, and `Clear` giving the state of a new record.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "data/CatalogJson.h"
#include "data/LD_Animation.h"
#include "data/LD_BattleMyCharacter.h"
#include "data/LD_ChipSet.h"
#include "data/LD_Switch.h"
#include "data/LD_System.h"
#include "data/LD_Variable.h"
#include "data/LD_Vocabulary.h"
#include "data/RecordTestUtil.h"

namespace zorv {
namespace {

struct TRecordKind {
  const char* Name;
  std::function<std::unique_ptr<TCatalogBaseItem>()> Make;
};

template <class T>
TRecordKind Kind(const char* name) {
  if constexpr (std::is_constructible_v<T, int32_t>) {
    return {name, [] { return std::make_unique<T>(1); }};
  } else {
    return {name, [] { return std::make_unique<T>(); }};
  }
}

const std::vector<TRecordKind>& RecordKinds() {
  static const std::vector<TRecordKind> kinds = {
      Kind<TLcfMusic>("TLcfMusic"),
      Kind<TLcfSound>("TLcfSound"),
      Kind<TLcfTestPlayerItem>("TLcfTestPlayerItem"),
      Kind<TLcfSystem>("TLcfSystem"),
      Kind<TLcfVocabulary>("TLcfVocabulary"),
      Kind<TLcfSwitchItem>("TLcfSwitchItem"),
      Kind<TLcfVariableItem>("TLcfVariableItem"),
      Kind<TLcfAnimationTimingItem>("TLcfAnimationTimingItem"),
      Kind<TLcfAnimationCellItem>("TLcfAnimationCellItem"),
      Kind<TLcfAnimationPatternItem>("TLcfAnimationPatternItem"),
      Kind<TLcfAnimationItem>("TLcfAnimationItem"),
      Kind<TLcfBattleMyCharacterItem>("TLcfBattleMyCharacterItem"),
      Kind<TLcfCBAWeaponItem>("TLcfCBAWeaponItem"),
      Kind<TLcfAnimation2Item>("TLcfAnimation2Item"),
      Kind<TLcfCBADataItem>("TLcfCBADataItem"),
      Kind<TLcfChipSetItem>("TLcfChipSetItem"),
  };
  return kinds;
}

TEST(SystemGroupRecords, SurviveWritingAndReading) {
  for (const TRecordKind& kind : RecordKinds()) {
    auto record = kind.Make();
    auto fresh = kind.Make();
    testing::ExpectRoundTrip(*record, *fresh, kind.Name);
  }
}

// A new record, a cleared one and one read from an empty stream must agree:
// the initial values live in three places (member initializers, `Clear`
// overrides, and the defaults the writer compares with).
TEST(SystemGroupRecords, ClearAndEmptyReadGiveTheNewState) {
  for (const TRecordKind& kind : RecordKinds()) {
    auto fresh = kind.Make();
    const std::vector<uint8_t> expected = testing::WriteRecord(*fresh);

    auto cleared = kind.Make();
    testing::FillNonDefault(*cleared);
    cleared->UnknownChunks().push_back({900, {1, 2}});
    cleared->Clear();
    EXPECT_EQ(testing::WriteRecord(*cleared), expected) << kind.Name << ": Clear";
    EXPECT_TRUE(cleared->UnknownChunks().empty()) << kind.Name;

    auto read = kind.Make();
    testing::FillNonDefault(*read);
    const std::vector<uint8_t> end = {0};
    TStreamReader reader(end);
    read->ReadFromStream(reader);
    EXPECT_EQ(testing::WriteRecord(*read), expected) << kind.Name << ": reading an empty record";
  }
}

TEST(SystemGroupRecords, AssignCopiesEverything) {
  for (const TRecordKind& kind : RecordKinds()) {
    auto source = kind.Make();
    testing::FillNonDefault(*source);
    source->UnknownChunks().push_back({900, {7}});
    auto copy = kind.Make();
    copy->Assign(*source);
    EXPECT_EQ(testing::WriteRecord(*copy), testing::WriteRecord(*source)) << kind.Name;
  }
}

// The dump tool's form: what a record writes must come back from its JSON.
TEST(SystemGroupRecords, SurviveTheJsonForm) {
  for (const TRecordKind& kind : RecordKinds()) {
    auto record = kind.Make();
    testing::FillNonDefault(*record);
    auto back = kind.Make();
    RecordFromJson(*back, TJson::Parse(RecordToJson(*record).Dump()), kind.Name);
    EXPECT_EQ(testing::WriteRecord(*back), testing::WriteRecord(*record)) << kind.Name;
    // A new record too: fields the writer leaves out are still in the dump.
    auto fresh = kind.Make();
    auto fresh_back = kind.Make();
    testing::FillNonDefault(*fresh_back);
    RecordFromJson(*fresh_back, RecordToJson(*fresh), kind.Name);
    EXPECT_EQ(testing::WriteRecord(*fresh_back), testing::WriteRecord(*fresh)) << kind.Name;
  }
}

}  // namespace
}  // namespace zorv
