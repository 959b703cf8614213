// The menu's status view: everything about one hero. The main panel with
// row, name, class, title, condition, level and face, and three windows
// beside it: HP, SP and experience; the four battle stats; the equipment.
// Left and right switch to the previous or next member.
#pragma once

#include <cstdint>

#include "windows/GameWindows.h"

namespace zorv {

class TLcfScene;
class TLcfgPlayerItem;
class TLcfStatusViewWindow;

class TLcfStatusViewHpWindow final : public TLcfWindow {
 public:
  explicit TLcfStatusViewHpWindow(TLcfStatusViewWindow& owner) : owner_(owner) {}
  void Refresh() override;

 private:
  TLcfStatusViewWindow& owner_;
};

class TLcfStatusViewAbirityWindow final : public TLcfWindow {
 public:
  explicit TLcfStatusViewAbirityWindow(TLcfStatusViewWindow& owner) : owner_(owner) {}
  void Refresh() override;

 private:
  TLcfStatusViewWindow& owner_;
};

class TLcfStatusViewEquipWindow final : public TLcfWindow {
 public:
  explicit TLcfStatusViewEquipWindow(TLcfStatusViewWindow& owner) : owner_(owner) {}
  void Refresh() override;

 private:
  TLcfStatusViewWindow& owner_;
};

class TLcfStatusViewWindow final : public TLcfWindow {
 public:
  // `scene` fades the screen while the hero changes.
  explicit TLcfStatusViewWindow(TLcfScene& scene);

  void SetupForHero(int32_t heroId);
  void Refresh() override;
  // The base update; left and right change the hero.
  void Update() override;
  void Draw() override;
  void Release() override;

  // The hero shown; nullptr when it is not there.
  [[nodiscard]] TLcfgPlayerItem* Hero() const;
  [[nodiscard]] int32_t HeroId() const { return hero_id_; }

 private:
  void SwitchHero(int direction);

  TLcfScene& scene_;
  TLcfStatusViewHpWindow hp_;
  TLcfStatusViewAbirityWindow ability_;
  TLcfStatusViewEquipWindow equipment_;
  int32_t hero_id_ = 0;
};

}  // namespace zorv
