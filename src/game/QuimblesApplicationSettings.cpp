/*
 * Holds the one set of player options, built with its start values on the first request; the
 * volume setters share one clamp before they store.
 */
#include "QuimblesApplicationSettings.h"

#include "SRBMemory.h"

namespace {
QuimblesApplicationSettings* s_pInstance = nullptr;
}  // namespace

QuimblesApplicationSettings* QuimblesApplicationSettings::instance() {
  if (!s_pInstance) s_pInstance = SRB_NEW QuimblesApplicationSettings();
  return s_pInstance;
}

namespace {
// Out-of-range input is pinned to the nearer end, not refused: -5 gives 0, 130 gives 100.
int percent(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }
}  // namespace

// These start values bypass percent, so they must lie within 0..100 themselves.
QuimblesApplicationSettings::QuimblesApplicationSettings()
    : m_iStickIDforCamera(1), m_bControllerVibration(true), m_iVolumeSFX(100), m_iVolumeMusic(100), m_iVolumeSpeech(100) {}

QuimblesApplicationSettings::~QuimblesApplicationSettings() {}

void QuimblesApplicationSettings::setControllerVibration(bool on) { m_bControllerVibration = on; }

void QuimblesApplicationSettings::setVolumeSFX(int volume) { m_iVolumeSFX = percent(volume); }
void QuimblesApplicationSettings::setVolumeMusic(int volume) { m_iVolumeMusic = percent(volume); }
void QuimblesApplicationSettings::setVolumeSpeech(int volume) { m_iVolumeSpeech = percent(volume); }
