// The scene of the battle. Until its game rules are built it shows a black
// screen and changes nothing.
#pragma once

#include "frame/GameScenes.h"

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
  bool EscapeAllowed = false;
};

}  // namespace zorv
