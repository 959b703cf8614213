// Scene 5: saves the game into, or loads it from, the slot that the game's
// own events put into variable 3351, and hands over to the map at once. It
// shows nothing and asks the player nothing.
#pragma once

#include <cstdint>

#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfgSaveData;

class TLcfSaveFileScene final : public TLcfScene {
 public:
  // Saves into and loads from that container.
  explicit TLcfSaveFileScene(TLcfgSaveData& saveData) : save_data_(saveData) {}

  // Not opened for saving, back to the map, slot 1.
  void Reset() override;
  // The whole operation, in the first call: it always changes the scene.
  void Update() override;
  // Nothing: the main loop never draws this scene.
  void Draw() override {}

  // Set by whoever opens the scene, before the scene number becomes 5:
  // save (true) or load; after saving, the main menu (true) or the map.
  bool OpenedForSaving = false;
  bool ReturnToMenu = false;
  // The slot of the current operation.
  int32_t Slot = 1;

 private:
  TLcfgSaveData& save_data_;
  void Save();
  void Load();
};

}  // namespace zorv
