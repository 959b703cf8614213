/*
 * Lays out a yes/no question as two windows, the text box above and the object itself below as the
 * two-row choice; no answer is acted on here.
 */
#include "scenes/LS_MenuEnd.h"

#include <algorithm>

#include "data/DataBaseObj.h"

namespace zorv {

void TLcfEndWindow::SetupQuestion() {
  const TLcfVocabulary& words = DataBase().Vocabulary;
  // Six pixels a character plus 8 on each side: 20 characters give 136, so x starts at 160 - 68 =
  // 92.
  const int question_width = 6 * static_cast<int>(words.QuitQuestion.size()) + 16;
  question_.Setup(160 - question_width / 2, 72, question_width, 32, false);
  question_.DrawString(8, 8, true, 0, words.QuitQuestion);
  const int width = 6 * static_cast<int>(std::max(words.QuitYes.size(), words.QuitNo.size())) + 16;
  Setup(160 - width / 2, 120, width, 48, false);
  ItemCount = 2;
  DrawString(8, 8, true, 0, words.QuitYes);
  DrawString(8, 24, true, 0, words.QuitNo);
  SetCursor(0);
  SetInputEnabled(true);
}

void TLcfEndWindow::Update() {
  TLcfWindow::Update();
  question_.Update();
}

void TLcfEndWindow::Draw() {
  question_.Draw();
  TLcfWindow::Draw();
}

void TLcfEndWindow::Release() {
  TLcfWindow::Release();
  question_.Release();
}

}  // namespace zorv
