// The base of the nine scenes and the screen transitions they share: fades,
// the white flash and twenty effects from an old picture to a new one. The
// transitions run frame loops of their own that draw, present and wait just
// like the main loop, so the game does not advance while one runs.
#pragma once

#include <cstdint>

#include "graphics/AuroraSheet.h"

namespace zorv {

// Transition kinds as the data stores them; 20 stands for none.
enum TTransitionKind : uint8_t {
  kTransitionFade = 0,
  kTransitionDissolve = 1,
  kTransitionDissolveDown = 2,
  kTransitionDissolveUp = 3,
  kTransitionBlinds = 4,
  kTransitionBandsVertical = 5,
  kTransitionBandsHorizontal = 6,
  kTransitionBoxClose = 7,
  kTransitionBoxOpen = 8,
  kTransitionScrollUp = 9,
  kTransitionScrollDown = 10,
  kTransitionScrollLeft = 11,
  kTransitionScrollRight = 12,
  kTransitionSplitVertical = 13,
  kTransitionSplitHorizontal = 14,
  kTransitionQuadrants = 15,
  kTransitionZoom = 16,
  kTransitionMosaic = 17,
  kTransitionWave = 18,
  kTransitionInstant = 19,
  kTransitionNone = 20,
};

class TLcfScene {
 public:
  TLcfScene();
  virtual ~TLcfScene() = default;

  TLcfScene(const TLcfScene&) = delete;
  TLcfScene& operator=(const TLcfScene&) = delete;

  // Back to the not-started state. Overrides call the inherited one, which
  // clears both snapshots to black.
  virtual void Reset();
  // One frame of the scene's logic, called by the main loop.
  virtual void Update() = 0;
  // Draws the whole picture onto the display's board; never presents or waits.
  virtual void Draw() = 0;

  // One frame: draws and presents when on schedule, then waits.
  void RenderFrame();
  // Raises (lowers) the board's brightness to 100 (0) by `step` a frame,
  // then draws, presents and flushes input.
  void FadeIn(double step);
  void FadeOut(double step);
  // A white flash of 20 frames.
  void Flash();
  // From the picture now on the board to this scene's picture.
  void ShowScreen(uint8_t kind);
  // From this scene's picture to black; the brightness is 0 afterwards.
  void EraseScreen(uint8_t kind);
  // The effect loop of the two above.
  void RunTransition(bool show, uint8_t kind);

  [[nodiscard]] const TAuroraBoard& OldScreenBoard() const { return OldScreen; }
  [[nodiscard]] const TAuroraBoard& NewScreenBoard() const { return NewScreen; }

 protected:
  TAuroraBoard OldScreen;
  TAuroraBoard NewScreen;

 private:
  void Fade(double step, int target);
  void CrossFade();
  void Mosaic(const TAuroraBoard& source, int size);
  void Wave(const TAuroraBoard& source, int strength);
  void Zoom(bool show, int step);
};

}  // namespace zorv
