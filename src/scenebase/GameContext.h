// The game context: the objects of the engine that every scene shares (the
// display, the input, the runtime system state, the map tree and the map
// file being played, the system graphic) and what the program was started
// with. The frame fills it at start-up; it holds nothing of the layers above
// the scene base. The runtime objects of the map and the party are the
// world's (`World()` of the map runtime), the heroes' and monsters' the
// battlers' (`BattleGroup()`).
#pragma once

#include <cstdint>
#include <memory>
#include <string>


namespace zorv {

class TAuroraDraw;
class TMultiInput;
class TLcfgSystem;
class TLcfMapTree;
class TLcfMap;
class TLcfSystemGraphic;

// What the scene base and the windows ask of the game built above them. The
// frame implements it and installs it in the context; until then, and in
// tests that need no more, this neutral host answers.
class TGameHost {
 public:
  virtual ~TGameHost() = default;
  // Where the zoom transition closes in on the field: the player
  // character's tile centre on the screen (x its horizontal centre, y its
  // bottom edge). False: the screen centre is used.
  virtual bool PlayerScreenFocus(int& /*x*/, int& /*y*/) { return false; }
  // The party's gold for the windows that show it.
  [[nodiscard]] virtual int32_t PartyGold() { return 0; }
  // The name of hero n for the message code \N[n]; 0 is the first party
  // member. Empty when there is no such hero to name.
  [[nodiscard]] virtual std::string HeroName(int /*heroId*/) { return {}; }
};

struct TGameContext {
  TAuroraDraw* Display = nullptr;
  TMultiInput* Input = nullptr;
  TLcfgSystem* System = nullptr;
  // The map tree, read once at start, and the one map file being played.
  TLcfMapTree* MapTree = nullptr;
  TLcfMap* CurrentMap = nullptr;
  // The one system graphic: windows, cursors, text colours and fonts. The
  // frame creates it before the first new game.
  std::shared_ptr<TLcfSystemGraphic> SystemGraphic;
  // Never null: the neutral host until the frame installs its own.
  TGameHost* Host = NeutralHost();

  // The game folder, with a trailing '/'.
  std::string GameFolder;
  // Its last component, for saves of a read-only installation.
  std::string GameFolderName;
  bool TestPlayMode = false;
  bool BattleTestMode = false;
  bool ReadOnlyInstall = false;

  static TGameHost* NeutralHost();
};

TGameContext& Game();

}  // namespace zorv
