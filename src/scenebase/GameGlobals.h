// The game-wide objects. The frame creates them at start-up and wires them
// here; everything else reaches them through `Game()`.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace zorv {

class TAuroraDraw;
class TMultiInput;
class TLcfgSystem;
class TLcfMapTree;
class TLcfMap;
// --- Party and battlers (owned by the frame until the save container
// holds them) ---
class TLcfgPlayer;
class TLcfgMonster;
class TLcfgPartyInfo;
class TLcfgTeleport;
// ---
class TLcfgMap;
class TLcfgCommonEvent;
class TLcfSystemGraphic;
// --- Windows, map runtime, interpreters and the save container ---
class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfgParty;
class TLcfgShip;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgPanorama;
class TLcfgScripter;
class TLcfgBattleScripter;
class TLcfFieldScene;
class TLcfgSaveData;

struct TGameGlobals {
  TAuroraDraw* Display = nullptr;
  TMultiInput* Input = nullptr;
  TLcfgSystem* System = nullptr;
  // The map tree, read once at start, and the one map being played.
  TLcfMapTree* MapTree = nullptr;
  TLcfMap* CurrentMap = nullptr;
  // The heroes, the monster group of the current battle, the party with its
  // inventory, and the teleport list.
  TLcfgPlayer* Heroes = nullptr;
  TLcfgMonster* Monsters = nullptr;
  TLcfgPartyInfo* PartyInfo = nullptr;
  TLcfgTeleport* Teleport = nullptr;
  // The run-time state of that map with its events, and the run-time
  // common events (the map runtime's objects; their owner sets them).
  TLcfgMap* Map = nullptr;
  TLcfgCommonEvent* CommonEvents = nullptr;
  // The one system graphic: windows, cursors, text colours and fonts. The
  // frame creates it before the first new game; it goes with the globals.
  std::shared_ptr<TLcfSystemGraphic> SystemGraphic;
  // The one message window and the queue of lines that battle and level-up
  // logic fill for it.
  TLcfMessageWindow* MessageWindow = nullptr;
  TLcfMessagePool* MessagePool = nullptr;
  // The player character and the three vehicles (index 0 boat, 1 ship,
  // 2 airship).
  TLcfgParty* Party = nullptr;
  TLcfgShip* Ships[3] = {nullptr, nullptr, nullptr};
  // The screen effects, the pictures and the panorama of the field.
  TLcfgScreen* Screen = nullptr;
  TLcfgPicture* Pictures = nullptr;
  TLcfgPanorama* Panorama = nullptr;
  // The map interpreter and the battle interpreter.
  TLcfgScripter* Scripter = nullptr;
  TLcfgBattleScripter* BattleScripter = nullptr;
  // Scene 0, for teleports, battles and the inn.
  TLcfFieldScene* FieldScene = nullptr;
  // The container that creates, resets, saves and loads all of the above.
  TLcfgSaveData* SaveData = nullptr;
  // The party's gold for the windows that show it; the party registers it
  // (without it they show 0).
  std::function<int32_t()> PartyGold;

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
