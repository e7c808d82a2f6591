// The HUD monitor: once per frame, after the object pass, the sign bits the
// actions requested in this frame are compared with the previous frame's
// and the action plates' signs are turned on and off; then the alarm
// warning follows the siren request, which is cleared.
//
// The table order matters: two bits of one plate changing in the same frame
// are applied in this order, so the later row wins. A conversation or the
// story camera takes every sign down for that frame. The HUD is reached
// through HUDManager::existingInstance(): with no HUD nothing is sent, but
// the bits and the siren keep their rules.
#include "CAIManager.h"
#include "HUDManager.h"
#include "QuimblesHUDActionPlate.h"
#include "SorbelCameraManager.h"

namespace {

struct SignRow {
  uint16_t bit;
  int plate;
  int sign;
};

const SignRow kSigns[] = {
    {0x0001, 0, 0}, {0x0002, 1, 0}, {0x0100, 8, 0},  {0x0200, 9, 0}, {0x0400, 10, 0},
    {0x0008, 4, 0}, {0x0800, 0, 1}, {0x0020, 4, 1},  {0x1000, 6, 0}, {0x0010, 5, 0},
    {0x2000, 5, 1}, {0x4000, 2, 0}, {0x8000, 2, 1},  {0x0004, 7, 0},
};

}  // namespace

void CAIManager::MonitorHUD() {
  SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
  if (m_DialogState != 0 || (cameras && cameras->isInStoryMode())) m_HUD.HUDStatus = 0;
  HUDManager* hud = HUDManager::existingInstance();
  for (const SignRow& row : kSigns) {
    const bool now = (m_HUD.HUDStatus & row.bit) != 0;
    const bool before = (m_HUD.HUDStatusOld & row.bit) != 0;
    if (now == before) continue;
    QuimblesHUDActionPlate* plate = hud ? hud->getPlate(row.plate) : nullptr;
    if (plate) plate->ShowSign(now ? row.sign : -1);
  }
  if (hud) hud->showVXDAlarm(m_HUD.Siren != 0);
  m_HUD.Siren = 0;
}
