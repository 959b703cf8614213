#include "battle/BattleBackdrop.h"

#include <algorithm>

#include "assets/AssetLookup.h"
#include "data/DataBaseObj.h"
#include "field/LGD_Screen.h"
#include "graphics/GR_PictureFile.h"

namespace zorv {
namespace {

constexpr int kScreenWidth = 320;
constexpr int kPiece = TLcfgPanorama::kPiece;
// Cell rows and columns of a layer, one beyond each edge for the shake.
constexpr int kFirstCell = -1, kLastRow = 15, kLastColumn = 20;
constexpr int32_t kLayerBackground = 1;

// A terrain layer as a panorama of a battle screen: it loops on an axis
// when the terrain says so, and scrolls by itself there when its speed is
// not 0; it never follows a map.
TLcfgPanoramaSettings LayerSettings(const std::string& name, bool loopX, bool loopY, int32_t speedX, int32_t speedY,
                                    bool transparent) {
  TLcfgPanoramaSettings settings;
  settings.Name = name;
  // A layer without a picture shows nothing, not a plain black area.
  settings.InUse = !name.empty();
  settings.ViewWidth = 320;
  settings.ViewHeight = 240;
  settings.ScrollX = loopX;
  settings.ScrollY = loopY;
  settings.AutoScrollX = speedX != 0;
  settings.SpeedX = speedX;
  settings.AutoScrollY = speedY != 0;
  settings.SpeedY = speedY;
  settings.Parallax = false;
  settings.Transparent = transparent;
  return settings;
}

}  // namespace

TLcfBattleBackdrop::TLcfBattleBackdrop() {
  picture_.AutoSize = true;
  picture_.Transparent = false;
}

void TLcfBattleBackdrop::SetUp(int terrainId, const std::string& backdropName) {
  Reset();
  if (terrainId > 0) {
    const TLcfGroundItem& terrain = DataBase().Terrain.Get(terrainId);
    if (terrain.BackgroundType == kLayerBackground) {
      uses_layers_ = true;
      layers_[0].Configure(LayerSettings(terrain.Layer1Name, terrain.Layer1LoopX, terrain.Layer1LoopY,
                                         terrain.Layer1SpeedX, terrain.Layer1SpeedY, false));
      layers_[0].LoadFrame(terrain.Layer1Name);
      if (terrain.Layer2Shown) {
        layers_[1].Configure(LayerSettings(terrain.Layer2Name, terrain.Layer2LoopX, terrain.Layer2LoopY,
                                           terrain.Layer2SpeedX, terrain.Layer2SpeedY, true));
        layers_[1].LoadFrame(terrain.Layer2Name);
      }
      return;
    }
  }
  if (backdropName.empty()) return;
  picture_.LoadFromFile(FindPictureFile(GameAssets(), backdropName, {"Backdrop"}), true);
}

void TLcfBattleBackdrop::Update() {
  if (!uses_layers_) return;
  for (TLcfgPanorama& layer : layers_) layer.Update();
}

void TLcfBattleBackdrop::Reset() {
  uses_layers_ = false;
  picture_.FreePixels();
  for (TLcfgPanorama& layer : layers_) {
    layer.Clear();
    layer.Configure(TLcfgPanoramaSettings{});
  }
}

void TLcfBattleBackdrop::ApplyScreenTone(const TLcfgScreen* screen) {
  if (screen == nullptr) return;
  screen->ApplyScreenTone(picture_.ScreenColor);
  for (TLcfgPanorama& layer : layers_) screen->ApplyScreenTone(layer.Sheet().ScreenColor);
}

void TLcfBattleBackdrop::Draw(TAuroraBoard& board, int shakeX, int shakeY) {
  if (uses_layers_) {
    for (TLcfgPanorama& layer : layers_) DrawLayer(board, layer, shakeX, shakeY);
    return;
  }
  if (picture_.Width() < 1 || picture_.Height() < 1) return;
  board.Draw(shakeX, shakeY, TRect{0, 0, std::min(kScreenWidth, picture_.Width()), picture_.Height()}, picture_);
}

void TLcfBattleBackdrop::DrawLayer(TAuroraBoard& board, TLcfgPanorama& layer, int shakeX, int shakeY) {
  if (layer.Width() < 1 || layer.Height() < 1) return;
  // The cells shift by what the shake leaves over a whole piece (the sign
  // of the remainder is the dividend's); the pieces' sources then follow
  // the shake, so the whole layer moves with it.
  const int restX = -shakeX % kPiece, restY = -shakeY % kPiece;
  for (int row = kFirstCell; row <= kLastRow; ++row) {
    for (int column = kFirstCell; column <= kLastColumn; ++column) {
      layer.DrawPiece(board, kPiece * column - restX, kPiece * row - restY, shakeY, shakeX);
    }
  }
}

}  // namespace zorv
