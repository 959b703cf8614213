// What the battle shows behind its battlers: a picture of the "Backdrop"
// folder, or a terrain's two background layers, which repeat in both
// directions, may scroll by themselves and move with the screen shake.
#pragma once

#include <array>
#include <string>

#include "field/LGD_Panorama.h"
#include "graphics/AuroraSheet.h"

namespace zorv {

class TLcfgScreen;

class TLcfBattleBackdrop {
 public:
  static constexpr int kLayers = 2;

  TLcfBattleBackdrop();
  TLcfBattleBackdrop(const TLcfBattleBackdrop&) = delete;
  TLcfBattleBackdrop& operator=(const TLcfBattleBackdrop&) = delete;

  // A terrain (ID > 0) whose background kind is layers sets up its layers
  // from the "Frame" folder (the second one only when the terrain shows
  // it); otherwise the picture `backdropName` is loaded, opaque, at its own
  // size (an empty name shows nothing). What was set up before is dropped.
  // Raises the database's terrain error for a terrain that does not exist,
  // and the loading error of a picture that cannot be found or read.
  void SetUp(int terrainId, const std::string& backdropName);
  // Once per battle frame: the layers' own scrolling.
  void Update();
  // No picture, no layers.
  void Reset();

  // The screen's tone and flash into every backdrop sheet (nullptr: none).
  void ApplyScreenTone(const TLcfgScreen* screen);
  // The layers over the whole board, or the picture at the shake offset.
  void Draw(TAuroraBoard& board, int shakeX, int shakeY);

  [[nodiscard]] bool UsesLayers() const { return uses_layers_; }
  [[nodiscard]] TAuroraSheet& Picture() { return picture_; }
  // Layer 0 or 1.
  [[nodiscard]] TLcfgPanorama& Layer(int index) { return layers_[index == 0 ? 0 : 1]; }

 private:
  void DrawLayer(TAuroraBoard& board, TLcfgPanorama& layer, int shakeX, int shakeY);

  bool uses_layers_ = false;
  TAuroraSheet picture_;
  std::array<TLcfgPanorama, kLayers> layers_;
};

}  // namespace zorv
