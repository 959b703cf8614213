// A hero of the party as the skill window lists it: name, level, condition,
// HP and SP, the skills known and which can be used now. The main menu and
// the battle show the same list.
#pragma once

#include <cstdint>
#include <string>

#include "windows/GameWindows.h"

namespace zorv {

class TLcfgPlayerItem;

class TLcfHeroSkillSource final : public TLcfSkillListSource {
 public:
  // The hero listed; set before the window is set up.
  TLcfgPlayerItem* Hero = nullptr;

  [[nodiscard]] std::string DisplayName() const override;
  [[nodiscard]] int Level() const override;
  [[nodiscard]] std::string TopConditionName() const override;
  [[nodiscard]] int TopConditionColor() const override;
  [[nodiscard]] int Hp() const override;
  [[nodiscard]] int MaxHp() const override;
  [[nodiscard]] int Sp() const override;
  [[nodiscard]] int MaxSp() const override;
  [[nodiscard]] int HpColor() const override;
  [[nodiscard]] int SpColor() const override;
  [[nodiscard]] int SkillCount() const override;
  [[nodiscard]] int32_t SkillIdAt(int index) const override;
  // A learned skill the database lacks is listed but never usable.
  [[nodiscard]] bool CanUseSkill(int32_t skillId) const override;
  [[nodiscard]] bool HasHalfSpCost() const override;
};

}  // namespace zorv
