// System settings (vehicle graphics, system music, sounds, graphic and
// transitions), the teleport list and the permissions, and event control
// (end event processing with its reserved variable, erase event). Also the
// world links and the registration of every world command group.

#include "data/LD_EventCodes.h"
#include "data/LD_System.h"
#include "field/LGD_Event.h"
#include "field/LGD_Ship.h"
#include "field/LGD_Teleport.h"
#include "field/LGD_World.h"
#include "graphics/AuroraDraw.h"
#include "scenebase/GameScenes.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"
#include "windows/MessageWindow.h"

namespace zorv {
namespace {

using scripter::System;

// Variable 3350 at the end of event processing.
constexpr int32_t kEndActionLoad = 1;
constexpr int32_t kEndActionQuit = 2;
// The transition setting that stands for the database's.
constexpr int32_t kDataBaseTransition = 255;

// --- System settings ---

void VehicleGraphic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t vehicle = line.Arg(0);
  if (vehicle < 0 || vehicle > 2) return;
  if (TLcfgShip* ship = World().Ships[vehicle]) ship->SetGraphicOverride(line.Text, line.Arg(1));
}

void SystemMusic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t slot = line.Arg(0);
  if (slot < 0 || slot >= kSystemMusicRoleCount) return;
  TLcfMusic music;
  music.Name = line.Text;
  music.FadeIn = line.Arg(1);
  music.Volume = line.Arg(2);
  music.Tempo = line.Arg(3);
  music.Balance = line.Arg(4);
  System().SetSystemMusic(static_cast<TSystemMusicRole>(slot), music);
}

void SystemSound(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t slot = line.Arg(0);
  if (slot < 0 || slot >= kSystemSoundRoleCount) return;
  TLcfSound sound;
  sound.Name = line.Text;
  sound.Volume = line.Arg(1);
  sound.Tempo = line.Arg(2);
  sound.Balance = line.Arg(3);
  System().SetSystemSound(static_cast<TSystemSoundRole>(slot), sound);
}

void SystemGraphic(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  System().SetSystemGraphic(line.Text, line.Arg(0) != 0 ? 1 : 0, line.Arg(1));
}

void ScreenTransition(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  const int32_t slot = line.Arg(0);
  if (slot < 0 || slot >= kSystemTransitionRoleCount) return;
  const int32_t kind = line.Arg(1);
  // The setting is a byte: a kind the transitions do not know is stored
  // as well; 255 reads as the database's.
  if (kind < 0 || kind > kDataBaseTransition) return;
  System().SetTransition(static_cast<TSystemTransitionRole>(slot), static_cast<uint8_t>(kind));
}

// --- Teleport list and permissions ---

TLcfgTeleport* TeleportList() { return World().Teleport; }

void TeleportListCommand(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgTeleport* list = TeleportList();
  if (list == nullptr) return;
  if (line.Arg(0) != 0) {
    list->RemoveTeleport(line.Arg(1));
  } else {
    list->AddTeleport(line.Arg(1), line.Arg(2), line.Arg(3), line.Arg(4) != 0, line.Arg(5));
  }
}

void EscapeLocation(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgTeleport* list = TeleportList();
  if (list == nullptr) return;
  TLcfgTeleportItem& target = list->EscapeTarget();
  target.MapId = line.Arg(0);
  target.X = line.Arg(1);
  target.Y = line.Arg(2);
  target.SetsSwitch = line.Arg(3) != 0;
  target.SwitchId = line.Arg(4);
}

template <bool TLcfgSystem::*kFlag>
void Permission(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  System().*kFlag = line.Arg(0) != 0;
}

// --- Event control ---

void EndEventProcessing(TLcfgBaseScripter& scripter, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& /*line*/) {
  TLcfgSystem& system = System();
  const int32_t action = system.VariableCount() >= kVariableEndAction ? system.GetVariable(kVariableEndAction) : 0;
  if (action == kEndActionLoad) {
    // The script goes on when the player comes back without loading.
    ScripterHost().OpenSaveScene(false);
    system.Scene = kSceneSaveFile;
    return;
  }
  if (action == kEndActionQuit) {
    // As the title's quit: the close request ends the program once the
    // display next handles its messages.
    if (Game().Display != nullptr) Game().Display->PostClose();
    return;
  }
  scripter.EndFrame();
}

void EraseEvent(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& frame, const TLcfEventScriptLine& /*line*/) {
  if (frame.EventID == 0 || World().Map == nullptr) return;
  // Erased until the map is loaded again, which makes the events anew.
  if (TLcfgEventItem* event = World().Map->Events.Find(frame.EventID)) event->Active = false;
}

}  // namespace

void scripter::ReleaseMessageWindow() {
  TLcfMessageWindow* window = World().MessageWindow;
  if (window != nullptr && window->IsSetUp()) window->Release();
}

void RegisterSystemCommands(TLcfgCommandTable& table) {
  table.Register(kVehicleGraphic, VehicleGraphic);
  table.Register(kSystemMusic, SystemMusic);
  table.Register(kSystemSound, SystemSound);
  table.Register(kSystemGraphic, SystemGraphic);
  table.Register(kScreenTransition, ScreenTransition);
  table.Register(kTeleportList, TeleportListCommand);
  table.Register(kTeleportPermission, Permission<&TLcfgSystem::TeleportAllowed>);
  table.Register(kEscapeLocation, EscapeLocation);
  table.Register(kEscapePermission, Permission<&TLcfgSystem::EscapeAllowed>);
  table.Register(kSavePermission, Permission<&TLcfgSystem::SaveAllowed>);
  table.Register(kMenuPermission, Permission<&TLcfgSystem::MenuAllowed>);
  table.Register(kEndEventProcessing, EndEventProcessing);
  table.Register(kEraseEvent, EraseEvent);
}

void RegisterWorldCommands(TLcfgCommandTable& table) {
  RegisterSystemCommands(table);
  RegisterSceneCommands(table);
  RegisterTeleportCommands(table);
  RegisterScreenCommands(table);
  RegisterMovementCommands(table);
  RegisterAudioCommands(table);
  RegisterMapCommands(table);
  RegisterBattleCommands(table);
}

}  // namespace zorv
