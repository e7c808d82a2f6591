#include "HUDManager.h"

#include "HUDGuy.h"
#include "HUDMouseTimer.h"
#include "QuimblesHUDActionPlate.h"
#include "RWWrapper.h"
#include "SRBMemory.h"

namespace {

// Pad-button ids (e_button) and types of the plates, by index.
constexpr int kPlateButton[HUDManager::kNumPlates] = {2, 2, 3, 0, 2, 2, 3, 1, 0, 3, 2};

}  // namespace

HUDManager* HUDManager::m_pInstance = nullptr;

HUDManager* HUDManager::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW HUDManager;
  return m_pInstance;
}

void HUDManager::destroyInstanceForTest() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

HUDManager::HUDManager() : m_HUDGuy(nullptr), m_HUDTimer(nullptr) {
  for (QuimblesHUDActionPlate*& plate : m_HUDPlates) plate = nullptr;
  RWWrapper* rw = RWWrapper::instance();
  rw->setTextureDictionary(2, "HUDtexts");
  for (int i = 0; i < kNumPlates; ++i) {
    m_HUDPlates[i] = SRB_NEW QuimblesHUDActionPlate;
    m_HUDPlates[i]->set_ButtonID(kPlateButton[i]);
    m_HUDPlates[i]->set_Type(i);
  }
  m_HUDGuy = SRB_NEW HUDGuy;
  rw->saveTextureDictionary(2, "HUDtexts");
}

HUDManager::~HUDManager() {
  for (QuimblesHUDActionPlate*& plate : m_HUDPlates) {
    delete plate;
    plate = nullptr;
  }
  delete m_HUDGuy;
  m_HUDGuy = nullptr;
  delete m_HUDTimer;
  m_HUDTimer = nullptr;
  if (m_pInstance == this) m_pInstance = nullptr;
}

void HUDManager::showVXDAlarm(bool on) {
  if (m_HUDGuy) m_HUDGuy->ShowAlarm(on ? 1 : 0);
}
