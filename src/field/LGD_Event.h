// Run-time map events: map characters that follow the page of their map
// event whose conditions hold, move by that page's move type and start its
// script by its trigger. The map interpreter runs the scripts later: an
// event only marks its start as pending (`StartPending`), and the
// interpreter takes pending events in list order.
#pragma once

#include <cstdint>
#include <memory>

#include "data/LD_Event.h"
#include "field/LGD_Character.h"
#include "field/LGD_MapLinks.h"

namespace zorv {

// The trigger of an event without a page.
inline constexpr int kNoPageTrigger = 5;

class TLcfgEventItem : public TLcfgCharacter {
 public:
  // Made from the map file's event of this id (`Game().CurrentMap`); raises
  // "Event script referenced an event that does not exist." when it has none.
  explicit TLcfgEventItem(int32_t id);

  void DescribeFields(TCatalogFields& fields) override;
  // Character clear, then position, map and page from the map file's event
  // and the current switches.
  void Clear() override;
  // Starts from the map file and the page of the current switches, takes
  // the saved fields over a character's plain values (not the page's: the
  // writer leaves out a field at its plain value, so a missing one had that
  // value when the game was saved), then selects the page again.
  void ReadFromStream(TStreamReader& stream) override;

  // Every character's rule; final, because the field scene's draw applies
  // it (OnScreenAt) to the screen position it works out for an event anyway.
  [[nodiscard]] bool IsOnScreen() final { return TLcfgCharacter::IsOnScreen(); }
  void Move(int direction) override;
  void StartNextMove() override;
  void UpdateFacing() override;
  void Update() override;
  void Draw(TAuroraBoard& board) override;

  // Chooses the page whose conditions hold, the highest number first.
  void SelectPage();
  // Marks the page's script to be run by the map interpreter.
  void Start();
  // The collision trigger of an event resting on the player's tile.
  void TouchHeroOnTile();
  // The collision trigger of a failed step into the player's tile.
  void BumpHero(int32_t tileX, int32_t tileY);

  [[nodiscard]] const TLcfEventItem& MapEvent() const { return *map_event_; }
  // nullptr when no page applies.
  [[nodiscard]] const TLcfEventPageItem* Page() const { return page_; }
  [[nodiscard]] int32_t PageId() const { return page_ != nullptr ? page_->ID : 0; }
  // The page's trigger (TLcfEventTrigger), kNoPageTrigger without a page.
  [[nodiscard]] int Trigger() const { return page_ != nullptr ? page_->Trigger : kNoPageTrigger; }
  [[nodiscard]] TLcfgParallelInterpreter& Interpreter() { return *interpreter_; }

  // --- Saved fields beyond the character's ---
  bool StartPending = false;  // the map interpreter is to run this event's page
  int32_t RoutePosition = 0;  // in the page's custom move route
  bool StartedByActionKey = false;

 private:
  [[nodiscard]] bool ConditionsHold(const TLcfEventPageItem& page) const;
  void ReloadFromMapFile();

  const TLcfEventItem* map_event_ = nullptr;
  const TLcfEventPageItem* page_ = nullptr;
  bool reading_saved_ = false;  // Clear keeps the page but not its settings
  std::unique_ptr<TLcfgParallelInterpreter> interpreter_;
};

// The run-time events of the map, by event id.
class TLcfgEvent : public TCatalogOf<TLcfgEventItem> {
 public:
  // Both raise "Event script referenced an event that does not exist."
  // when absent.
  [[nodiscard]] TLcfgEventItem& Get(int32_t id) const;
  [[nodiscard]] TLcfgEventItem& GetAt(int index) const;
  // `SelectPage` of every event in list order.
  void RefreshPages();
};

// A new parallel interpreter from the field host, or the idle stand-in when
// the host makes none.
std::unique_ptr<TLcfgParallelInterpreter> NewParallelInterpreter();

}  // namespace zorv
