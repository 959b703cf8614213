// The menu's quit question: the question above, the yes and no rows below,
// both centred on their texts.
#pragma once

#include "windows/GameWindows.h"

namespace zorv {

class TLcfEndWindow final : public TLcfWindow {
 public:
  // Both windows sized to the vocabulary's texts; input on, cursor on yes.
  void SetupQuestion();
  void Update() override;
  void Draw() override;
  void Release() override;

  [[nodiscard]] TLcfWindow& QuestionWindow() { return question_; }

 private:
  TLcfWindow question_;
};

}  // namespace zorv
