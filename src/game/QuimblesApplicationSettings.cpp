#include "QuimblesApplicationSettings.h"

#include "SRBMemory.h"

namespace {
QuimblesApplicationSettings* s_pInstance = nullptr;
}  // namespace

QuimblesApplicationSettings* QuimblesApplicationSettings::instance() {
  if (!s_pInstance) s_pInstance = SRB_NEW QuimblesApplicationSettings();
  return s_pInstance;
}

QuimblesApplicationSettings::QuimblesApplicationSettings() : m_bControllerVibration(true) {}

QuimblesApplicationSettings::~QuimblesApplicationSettings() {}

void QuimblesApplicationSettings::setControllerVibration(bool on) { m_bControllerVibration = on; }
