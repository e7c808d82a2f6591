// FEDialogText: the explanation of a dialog, a text whose '%' characters
// break it into lines.
//
// Printed in the big font at scale 0.23 x 0.34 in (100, 200, 255) with alpha
// 255 x fade / 100: line n (from 0) centred on x = 340 at y = 365 - 30 n,
// depth 0.0001. An empty line keeps its row; a line is copied into a 64-byte
// buffer, so it is cut at 63 characters.
//
// Main thread only.
#pragma once
#include "FEText.h"

class FEDialogText : public FEText {
 public:
  static constexpr int kLineSize = 64;

  FEDialogText();
  ~FEDialogText() override;

  void PrintItem(char* text, char* extra) override;
};
