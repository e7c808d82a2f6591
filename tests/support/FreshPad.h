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

// The pad library back to its start, its ports open again where an input
// manager made earlier in the program (which a library reset does not
// reopen) reads them; then pad 0 freshly plugged.
inline void resetPadsAndPlugFreshPad0() {
  eePadResetForTest();
  if (ZInputManager::existingInstance()) {
    scePadInit(0);
    for (unsigned port = 0; port < ZInputManager::numMaxControllers(); ++port)
      scePadPortOpen(static_cast<int>(port), 0, PadDMABuffers[port]);
  }
  plugFreshPad0();
}

}  // namespace harness
