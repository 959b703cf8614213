// The world: the runtime objects of the map and the party that a save file
// holds, with the message window and pool and the field scene. The save container creates and owns them and enters them
// here; the map runtime and the layers above reach them through `World()`,
// and the map runtime reaches the layers above it through the world's host.
#pragma once

#include <array>


namespace zorv {

class TLcfgPlayer;
class TLcfgPartyInfo;
class TLcfgTeleport;
class TLcfgMap;
class TLcfgCommonEvent;
class TLcfgParty;
class TLcfgShip;
class TLcfgScreen;
class TLcfgPicture;
class TLcfgPanorama;
class TLcfMessageWindow;
class TLcfMessagePool;
class TLcfFieldScene;
class TLcfgFieldHost;

struct TLcfgWorld {
  // The heroes, the party with its inventory, and the teleport list (the
  // monster group of a battle is the battlers', `BattleGroup()`).
  TLcfgPlayer* Heroes = nullptr;
  TLcfgPartyInfo* PartyInfo = nullptr;
  TLcfgTeleport* Teleport = nullptr;
  // The run-time state of the map being played with its events, and the
  // run-time common events.
  TLcfgMap* Map = nullptr;
  TLcfgCommonEvent* CommonEvents = nullptr;
  // The player character and the three vehicles (index 0 boat, 1 ship,
  // 2 airship).
  TLcfgParty* Party = nullptr;
  std::array<TLcfgShip*, 3> Ships{};
  // The screen effects, the pictures and the panorama of the field.
  TLcfgScreen* Screen = nullptr;
  TLcfgPicture* Pictures = nullptr;
  TLcfgPanorama* Panorama = nullptr;
  // The one message window and the queue of lines that battle and level-up
  // logic fill for it (the frame's).
  TLcfMessageWindow* MessageWindow = nullptr;
  TLcfMessagePool* MessagePool = nullptr;
  // Scene 0, for teleports, battles and the inn (the frame's).
  TLcfFieldScene* FieldScene = nullptr;
  // Never null: the neutral host until the frame installs its own.
  TLcfgFieldHost* Host = NeutralHost();

  static TLcfgFieldHost* NeutralHost();
};

TLcfgWorld& World();

}  // namespace zorv
