// The menu's party order screen: the members are taken one by one from the
// left list into the new order; once all are taken the player confirms the
// order or starts over. Cancel gives back the last one taken.
#pragma once

#include <array>
#include <cstdint>

#include "windows/GameWindows.h"

namespace zorv {

class TLcfSortWindow final : public TLcfWindow {
 public:
  // The left list at (68, 48, 88 x 80), the new order at (164, 48, 88 x 80),
  // every member back in the left list.
  void SetupOrder();
  // The base update, then the left list's or the confirmation's keys.
  void Update() override;
  void Draw() override;
  void Release() override;

  // The player confirmed the new order or left before taking anyone.
  [[nodiscard]] bool Done() const { return done_; }
  [[nodiscard]] bool Confirming() const { return confirm_.IsSetUp(); }
  [[nodiscard]] int Taken() const { return taken_; }

 private:
  void StartOver();
  void DrawNames();
  void Confirm();

  TLcfWindow order_, confirm_;
  std::array<int32_t, 4> left_{}, new_order_{};
  std::array<int, 4> origin_{};
  int taken_ = 0;
  bool done_ = false;
};

}  // namespace zorv
