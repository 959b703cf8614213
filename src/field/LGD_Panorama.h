// The panorama: a picture repeated behind the map's tiles that are not
// solid. It scrolls with the map (at half the map's speed: its offsets are
// in 1/32 pixel, the map's scroll in 1/16), moves by itself, or follows the
// map in proportion (parallax), so that its visible part travels from one
// edge of the picture to the other while the map does. The battle uses two
// more for terrain backgrounds.
#pragma once

#include <cstdint>
#include <string>

#include "data/Catalog.h"
#include "data/Json.h"
#include "field/LGD_MapLinks.h"
#include "field/LGD_World.h"
#include "graphics/AuroraSheet.h"
#include "graphics/GR_MapView.h"

namespace zorv {

class TLcfgPanorama : public TCatalogBaseItem, public TLcfTileBackdrop {
 public:
  static constexpr int kPiece = 16;

  TLcfgPanorama() = default;

  // No chunks of its own: the map state configures it.
  void DescribeFields(TCatalogFields& /*fields*/) override {}
  // Offsets and size back to 0; the configuration stays.
  void Clear() override;
  // The picture loaded again and placed at the scroll of `World().Map`.
  void ReadFromStream(TStreamReader& stream) override;

  // The settings in effect (the map's, or a battle background's).
  void Configure(const TLcfgPanoramaSettings& settings);
  [[nodiscard]] const TLcfgPanoramaSettings& Settings() const { return settings_; }
  // The picture of the configured name from the "Panorama" folder (none
  // when not in use; a plain 16 x 16 area for an empty name), then the
  // parallax position for a map scrolled to (scrollX, scrollY), 1/16 pixel.
  // Raises the loading error of a picture that cannot be read.
  void Load(int32_t scrollX, int32_t scrollY);
  // The same at the scroll of `World().Map` (0, 0 without one).
  void Load();
  // A battle background: the configuration takes `name`, and the picture
  // comes from the "Frame" folder, as `Load` does it (no parallax).
  void LoadFrame(const std::string& name);

  // In 1/32 pixel, brought into the picture (0 without a picture).
  void SetOffsetX(int64_t v);
  void SetOffsetY(int64_t v);
  // The offsets from the map's scroll, then the parallax position.
  void Place(int32_t scrollX, int32_t scrollY);
  // On each axis that neither scrolls nor loops, the offset that shows the
  // picture's part in proportion to how far the map is scrolled.
  void ApplyParallax(int32_t scrollX, int32_t scrollY);

  // Once per frame: auto-scrolling.
  void Update();
  // The map scrolled by n (1/16 pixel) toward a direction (0 up, 1 right,
  // 2 down, 3 left), to (scrollX, scrollY).
  void Scrolled(int direction, int32_t n, int32_t scrollX, int32_t scrollY);

  // The 16 x 16 piece of the panorama behind the screen cell at (x, y). The
  // shake, which has moved the cell, is taken out of the source, so the
  // cell keeps its part of the panorama: the panorama moves with the tiles
  // instead of sliding under them.
  void DrawPiece(TAuroraBoard& board, int x, int y, int shakeY, int shakeX);
  // The same with the shake of `World().Screen` (the map view's backdrop).
  void DrawPiece(TAuroraBoard& board, int x, int y) override;

  [[nodiscard]] int Width() const { return width_; }
  [[nodiscard]] int Height() const { return height_; }
  [[nodiscard]] int32_t OffsetX() const { return offset_x_; }
  [[nodiscard]] int32_t OffsetY() const { return offset_y_; }
  // The picture with its wrap-around edges (width + 16) x (height + 16).
  [[nodiscard]] TAuroraSheet& Sheet() { return sheet_; }

  // Name, in use, size and offsets, for the state report.
  [[nodiscard]] TJson StateJson() const;

 private:
  void LoadFrom(const char* folder);

  TLcfgPanoramaSettings settings_{};
  int32_t offset_x_ = 0, offset_y_ = 0;
  int width_ = 0, height_ = 0;
  TAuroraSheet sheet_;
};

}  // namespace zorv
