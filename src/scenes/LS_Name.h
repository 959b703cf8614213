// The name input an event opens: the player types a hero's name from a
// table of characters and stores it with "<Done>"; then back to the map.
#pragma once

#include <cstdint>

#include "data/Json.h"
#include "graphics/AuroraSheet.h"
#include "scenebase/GameScenes.h"
#include "scenes/LS_NameWindows.h"
#include "windows/GameWindows.h"

namespace zorv {

class TLcfNameScene final : public TLcfScene {
 public:
  // Not started, the windows released, the face cleared, the inputs back
  // to hero 0, page 0, an empty name to start from.
  void Reset() override;
  // The first call after `Reset` opens the scene for the hero (a hero the
  // game lacks raises the hero error); every call then types, deletes or
  // confirms.
  void Update() override;
  // Nothing before the start.
  void Draw() override;

  // The inputs, set by the event command before the scene number becomes 4.
  int32_t HeroId = 0;
  int32_t Page = 0;
  bool UseCurrentName = false;

  // For --state-out: the table's page and cursor and the name typed.
  [[nodiscard]] TJson DescribeState() const;

  [[nodiscard]] bool Started() const { return started_; }
  [[nodiscard]] const TLcfNameViewWindow& NameView() const { return view_; }
  [[nodiscard]] const TLcfNameInputWindow& Table() const { return table_; }

 private:
  void Start();
  void Leave();

  TLcfWindow face_window_;
  TLcfNameViewWindow view_;
  TLcfNameInputWindow table_;
  TAuroraSheet face_;
  bool started_ = false;
};

}  // namespace zorv
