// The system graphic: the game's "System", "System2" and "Frame" pictures
// that give every window its background, frame and cursor, text its colours
// and shadow, and the battle screen its gauges, marks and digits; plus the
// text renderer that draws text in the game's code page with those colours,
// and the special glyphs of "$A" to "$z".
#pragma once

#include <array>
#include <memory>
#include <string>
#include <string_view>

#include "graphics/AuroraSheet.h"
#include "graphics/GR_Font.h"

namespace zorv {

// Layout of the system graphic (160 x 80).
inline constexpr int kSystemWidth = 160;
inline constexpr int kSystemHeight = 80;
// Layout of system 2 (80 x 96) and of the gauge overlay (its rows from 64).
inline constexpr int kSystem2Width = 80;
inline constexpr int kSystem2Height = 96;
inline constexpr int kGaugeOverlayHeight = 16;
inline constexpr int kGaugeOverlayOpacity = 96;
// Gauges are 25 steps long.
inline constexpr int kGaugeLength = 25;

class TLcfSystemGraphic {
 public:
  // Opens the process-wide fonts (a missing font raises EFontError, naming
  // the package that installs it) and builds the special glyphs. The
  // pictures stay empty (all index 0) until `LoadSystemGraphics`.
  TLcfSystemGraphic();
  // The same with the given fonts (tests count their renders).
  explicit TLcfSystemGraphic(std::shared_ptr<TLcfFontSet> fonts);

  TLcfSystemGraphic(const TLcfSystemGraphic&) = delete;
  TLcfSystemGraphic& operator=(const TLcfSystemGraphic&) = delete;

  // Loads the pictures through the game's asset lookup: systemName from
  // "System", system2Name from "System2" (and its lower rows as the gauge
  // overlay), and frameName from "Frame" when it is not empty. A missing or
  // broken file raises the image error; an empty name leaves that picture
  // cleared.
  void LoadSystemGraphics(const std::string& systemName, const std::string& system2Name, const std::string& frameName);
  // The same from files already found (paths, not asset names).
  void LoadSystemFiles(const std::string& systemPath, const std::string& system2Path, const std::string& framePath);

  // Text in "MS Mincho" (true) or "MS Gothic" (false).
  void SetFontChoice(bool mincho) { mincho_ = mincho; }
  [[nodiscard]] bool FontChoice() const { return mincho_; }
  // Window backgrounds tiled (true) or stretched (false).
  void SetWallpaperMode(bool tiled) { tiled_ = tiled; }
  [[nodiscard]] bool WallpaperMode() const { return tiled_; }

  // The board that the board-drawing operations draw on (the display's);
  // without one they draw nothing.
  void SetBoard(TAuroraBoard* board) { board_ = board; }
  [[nodiscard]] TAuroraBoard* Board() const { return board_; }

  // The scenes' plain background colour: the palette colour of system
  // pixel (0, 32).
  [[nodiscard]] TAuroraRgb BackgroundColor() const;
  // Palette index of text shadows (system pixel (16, 32)); 0 for none.
  [[nodiscard]] uint8_t ShadowIndex() const { return system_.Pixel(16, 32); }
  // The system palette, which sheets drawn into by the operations below use.
  [[nodiscard]] const TAuroraPalette& Palette() const { return system_.Palette; }

  // --- Into a sheet (palette indices copied; the sheet uses the system
  // palette). ---

  // Draws text in the game's code page at (x, y) in text colour `colour`
  // (0-19) with the shadow; returns the x after the text. A single byte is
  // 6 pixels wide and a two-byte character 12 in every code page: Shift-JIS
  // from the Shinonome fonts (the Unicode font filling their gaps), any
  // other code page through Unicode from the Unicode font. Code 1 is a
  // narrow space of 3 pixels; "$" and a letter draw a special glyph 12
  // pixels wide; "$$" draws one "$". Characters that would cross the
  // sheet's right edge less 6 pixels are skipped (but advance), except the
  // full-width marks "、。，．" exactly at that limit.
  int DrawText(TAuroraSheet& sheet, int x, int y, std::string_view text, int colour);
  // Width of text in pixels as DrawText advances over it.
  [[nodiscard]] static int TextWidth(std::string_view text);
  void DrawWindowBackground(TAuroraSheet& sheet, int x, int y, int width, int height);
  // Nothing when width or height is below 8.
  void DrawWindowFrame(TAuroraSheet& sheet, int x, int y, int width, int height);
  // Background, then the frame.
  void DrawWindow(TAuroraSheet& sheet, int x, int y, int width, int height);
  // Cursor frame 0 or 1 (any other value counts modulo 2) filling the
  // rectangle; nothing when it is narrower or lower than 8.
  void DrawCursor(TAuroraSheet& sheet, const TRect& rect, int frame);

  // --- Onto the board. ---

  void DrawUpArrow(int x, int y);
  void DrawDownArrow(int x, int y);
  // The same onto another board.
  void DrawUpArrow(TAuroraBoard& board, int x, int y);
  void DrawDownArrow(TAuroraBoard& board, int x, int y);
  // Small icon column c, row d (0-3).
  void DrawIcon(int x, int y, int c, int d);
  // mm:ss of a frame count (60 a second); the colon shows in the second
  // half of each second.
  void DrawTimer(int x, int y, int frames);
  // Both shadow pieces at opacity strength div 4.
  void DrawVehicleShadow(int x, int y, int strength);
  // A gauge of system 2 row `row`, `fill` of 25 steps (clamped to 0-25),
  // its middle starting at x.
  void DrawGauge(int x, int y, int row, int fill);
  // The gauge overlay (system 2 row 2) at opacity 96.
  void DrawGaugeOverlay(int x, int y, int fill);
  // Battle marks: frames 0, 1, 2, 1 by (counter div 20) mod 4.
  void DrawMarkA(int x, int y, int counter);
  void DrawMarkB(int x, int y, int counter);
  // The decimal digits of the value (its magnitude) 8 pixels apart.
  void DrawNumber(int x, int y, int value);
  // The frame picture at (0, 0), when one is loaded.
  void DrawScreenFrame();

  // The pictures, for tests and for drawing of their own.
  [[nodiscard]] TAuroraSheet& SystemSheet() { return system_; }
  [[nodiscard]] TAuroraSheet& System2Sheet() { return system2_; }
  [[nodiscard]] TAuroraSheet& GaugeOverlaySheet() { return gauge_overlay_; }
  [[nodiscard]] TAuroraSheet& FrameSheet() { return frame_; }
  [[nodiscard]] TAuroraSheet& GlyphSheet() { return glyphs_; }
  [[nodiscard]] bool FrameLoaded() const { return frame_loaded_; }
  [[nodiscard]] TLcfFontSet& Fonts() { return *fonts_; }

 private:
  // The glyph of the character at text[pos]; sets `bytes` to the bytes it
  // takes and `advance` to the pixels it moves.
  TGlyphMask GlyphAt(std::string_view text, size_t pos, size_t& bytes, int& advance);
  void DrawFramePieces(TAuroraSheet& sheet, int cellX, int cellY, int x, int y, int width, int height);
  void DrawMark(int x, int y, int row, int counter);
  void DrawGaugeFrom(TAuroraSheet& sheet, int sourceTop, int x, int y, int fill);

  std::shared_ptr<TLcfFontSet> fonts_;
  std::array<TGlyphMask, 52> exfont_masks_{};
  TAuroraSheet system_;
  TAuroraSheet glyphs_;
  TAuroraSheet system2_;
  TAuroraSheet gauge_overlay_;
  TAuroraSheet frame_;
  bool frame_loaded_ = false;
  bool mincho_ = false;
  bool tiled_ = false;
  TAuroraBoard* board_ = nullptr;
};

}  // namespace zorv
