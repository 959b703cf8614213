// The map's settings: tileset, panorama, encounter rate and tile
// substitution. They hold until the next map is loaded.

#include <algorithm>

#include "data/LD_EventCodes.h"
#include "field/LGD_Map.h"
#include "field/LGD_World.h"
#include "script/LGD_Scripter.h"
#include "script/LGD_ScripterCommands.h"
#include "script/LGD_ScripterSupport.h"
#include "script/LGD_ScripterWorld.h"

namespace zorv {
namespace {

void ChangeTileset(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  if (TLcfgMap* map = World().Map) map->SetTileset(line.Arg(0));
}

void ChangePanorama(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  TLcfgMap* map = World().Map;
  if (map == nullptr) return;
  map->PanoramaScrollXOverride = line.Arg(0) != 0;
  map->PanoramaScrollYOverride = line.Arg(1) != 0;
  map->PanoramaAutoXOverride = line.Arg(2) != 0;
  map->PanoramaSpeedXOverride = line.Arg(3);
  map->PanoramaAutoYOverride = line.Arg(4) != 0;
  map->PanoramaSpeedYOverride = line.Arg(5);
  map->SetPanorama(line.Text);
}

void EncounterRate(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  // The map keeps -1 for "no override"; no rate is below 0.
  if (TLcfgMap* map = World().Map) map->EncounterStepsOverride = std::max(line.Arg(0), 0);
}

void SubstituteTile(TLcfgBaseScripter& /*scripter*/, TLcfgScriptData& /*frame*/, const TLcfEventScriptLine& line) {
  if (TLcfgMap* map = World().Map) map->SubstituteTile(line.Arg(0), line.Arg(1), line.Arg(2));
}

}  // namespace

void RegisterMapCommands(TLcfgCommandTable& table) {
  table.Register(kChangeTileset, ChangeTileset);
  table.Register(kChangePanorama, ChangePanorama);
  table.Register(kEncounterRate, EncounterRate);
  table.Register(kSubstituteTile, SubstituteTile);
}

}  // namespace zorv
