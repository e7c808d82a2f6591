// Pad 0 freshly plugged, as the demo level's tests want it before their
// harness starts: buttons released and sticks centred, then unplugged (so
// that the controller notices) and plugged again as a DualShock in digital
// mode, which the game switches to analogue. What the controller prints is
// dropped.
#pragma once
#include <gtest/gtest.h>

#include "ZInputManager.h"
#include "eepad.h"

namespace harness {

inline void plugFreshPad0() {
  eePadSetButtons(0, 0);
  eePadSetSticks(0, 128, 128, 128, 128);
  testing::internal::CaptureStdout();
  eePadPlug(0, EePadKind::None);
  ZInputManager::instance()->update();
  eePadPlug(0, EePadKind::Digital);
  for (int i = 0; i < 4; ++i) ZInputManager::instance()->update();
  testing::internal::GetCapturedStdout();
}

}  // namespace harness
