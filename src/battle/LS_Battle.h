// The scene of the battle. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include <string>

#include "scenebase/GameScenes.h"

namespace zorv {

class TLcfBattleScene final : public TLcfScene {
 public:
  void Reset() override;
  void Update() override;
  void Draw() override;

  // The battle's inputs, filled by the field or the battle test.
  int MonsterGroupId = 0;
  int Formation = 0;
  int BattleCondition = 0;  // 0 normal, 1 initiative, 2 back attack, 3 surround, 4 pincer
  int TerrainId = 0;
  std::string BackdropName;  // folder "Backdrop", when no terrain background applies
  bool EscapeAllowed = false;
  bool DefeatContinues = false;  // a defeat returns to the map
  bool FirstStrike = false;
  bool EventBattle = false;
  bool NoEndTransition = false;  // the field was already black when it left
};

}  // namespace zorv
