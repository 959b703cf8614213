/*
 * Passes the skill window's questions to the hero behind Hero at each call, keeping no copy, so a
 * change in HP, SP or skills shows at the next question. Hero must point to a hero before any of
 * these methods runs.
 */
#include "field/HeroSkillSource.h"

#include "battlers/LGD_Player.h"
#include "data/DataBaseObj.h"

namespace zorv {

std::string TLcfHeroSkillSource::DisplayName() const { return Hero->DisplayName(); }
int TLcfHeroSkillSource::Level() const { return Hero->Level; }
std::string TLcfHeroSkillSource::TopConditionName() const { return Hero->TopConditionName(); }
int TLcfHeroSkillSource::TopConditionColor() const { return Hero->TopConditionColor(); }
int TLcfHeroSkillSource::Hp() const { return Hero->HP; }
int TLcfHeroSkillSource::MaxHp() const { return Hero->MaxHp(); }
int TLcfHeroSkillSource::Sp() const { return Hero->SP; }
int TLcfHeroSkillSource::MaxSp() const { return Hero->MaxSp(); }
int TLcfHeroSkillSource::HpColor() const { return Hero->HpColor(); }
int TLcfHeroSkillSource::SpColor() const { return Hero->SpColor(); }
int TLcfHeroSkillSource::SkillCount() const { return Hero->SkillCount(); }
int32_t TLcfHeroSkillSource::SkillIdAt(int index) const { return Hero->SkillAt(index); }
// The database is asked first, so the hero is not asked about an id that has no skill record.
bool TLcfHeroSkillSource::CanUseSkill(int32_t skillId) const {
  return DataBase().Skills.Find(skillId) != nullptr && Hero->CanUseSkill(skillId);
}
bool TLcfHeroSkillSource::HasHalfSpCost() const { return Hero->HasHalfSpCost(); }

}  // namespace zorv
