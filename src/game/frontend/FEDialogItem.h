// FEDialogItem: one answer of a dialog (FEDialog).
//
// Chosen like a plain item (selected, fade at least 50, X: sound 3 and the
// return id). Printed in the big font at scale 0.23 x 0.34, white when
// selected and grey (135) when not, with alpha 255 x fade / 100, at x = 320
// + its print parameter (the dialog's layout), y = 160 - 480 x the font's
// height at 0.34, in front (depth 0.00001). Its width is the text's at 0.23
// plus 40. Answers take no part in the item colour animation.
//
// Main thread only.
#pragma once
#include "FEMenuItem.h"

class FEDialogItem : public FEMenuItem {
 public:
  FEDialogItem();
  ~FEDialogItem() override;

  void PrintItem(char* text, char* extra) override;
  float get_printParameter() override;
};
