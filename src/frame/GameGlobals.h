// The game-wide objects. The frame creates them at start-up and wires them
// here; everything else reaches them through `Game()`.
#pragma once

#include <functional>
#include <string>

namespace zorv {

class TAuroraDraw;
class TMultiInput;
class TLcfgSystem;
class TLcfMapTree;
class TLcfMap;

struct TGameGlobals {
  TAuroraDraw* Display = nullptr;
  TMultiInput* Input = nullptr;
  TLcfgSystem* System = nullptr;
  // The map tree, read once at start, and the one map being played.
  TLcfMapTree* MapTree = nullptr;
  TLcfMap* CurrentMap = nullptr;

  // The game folder, with a trailing '/'.
  std::string GameFolder;
  // Its last component, for saves of a read-only installation.
  std::string GameFolderName;
  bool TestPlayMode = false;
  bool BattleTestMode = false;
  bool ReadOnlyInstall = false;

  // Where the zoom transition closes in on the field: the player character's
  // tile centre on the screen (x its horizontal centre, y its bottom edge).
  // The field registers it; without it the screen centre is used.
  std::function<bool(int& x, int& y)> PlayerScreenFocus;
};

TGameGlobals& Game();

}  // namespace zorv
