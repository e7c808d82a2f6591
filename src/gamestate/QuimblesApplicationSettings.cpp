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

// One controller preset: buttons (e_button: 0 cross, 1 square, 2 triangle,
// 3 circle, 4 L1, 6 R1), sticks (0 left, 1 right) and icon positions.
struct ControllerPreset {
  int charge, sneak, use, scare, attack, jump;
  int moveStick, cameraStick;
  float crossY, circleY, squareY, triangleY;  // icons at (45, y, -100)
};

const ControllerPreset kPresets[QuimblesApplicationSettings::kNumControllerSetups] = {
    {4, 6, 2, 1, 3, 0, 0, 1, 2.5f, 5.0f, 10.0f, 7.5f},
    {4, 6, 1, 2, 0, 3, 0, 1, 5.0f, 2.5f, 10.0f, 7.5f},
    {6, 4, 2, 0, 3, 1, 0, 1, 10.0f, 5.0f, 2.5f, 7.5f},
};

int percent(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

}  // namespace

QuimblesApplicationSettings::QuimblesApplicationSettings()
    : m_iButtonIDforCharge(-1),
      m_iButtonIDforSneak(-1),
      m_iButtonIDforUse(-1),
      m_iButtonIDforScare(-1),
      m_iButtonIDforAttack(-1),
      m_iButtonIDforJump(-1),
      m_iStickIDforMove(-1),
      m_iStickIDforCamera(-1),
      m_vPositionForX(0.0f, 0.0f, 100.0f),
      m_vPositionForCircle(0.0f, 0.0f, 100.0f),
      m_vPositionForSquare(0.0f, 0.0f, 100.0f),
      m_vPositionForTriangle(0.0f, 0.0f, 100.0f),
      m_iControllerSetup(0),
      m_bControllerVibration(true),
      m_iVolumeSFX(100),
      m_iVolumeMusic(100),
      m_iVolumeSpeech(100) {
  setControllerSetup(0);
}

void QuimblesApplicationSettings::setControllerSetup(int setup) {
  m_iControllerSetup = setup;
  const ControllerPreset& p = kPresets[setup == 1 || setup == 2 ? setup : 0];
  m_iButtonIDforCharge = p.charge;
  m_iButtonIDforSneak = p.sneak;
  m_iButtonIDforUse = p.use;
  m_iButtonIDforScare = p.scare;
  m_iButtonIDforAttack = p.attack;
  m_iButtonIDforJump = p.jump;
  m_iStickIDforMove = p.moveStick;
  m_iStickIDforCamera = p.cameraStick;
  m_vPositionForX.set(45.0f, p.crossY, -100.0f);
  m_vPositionForCircle.set(45.0f, p.circleY, -100.0f);
  m_vPositionForSquare.set(45.0f, p.squareY, -100.0f);
  m_vPositionForTriangle.set(45.0f, p.triangleY, -100.0f);
}

QuimblesApplicationSettings::~QuimblesApplicationSettings() {}

void QuimblesApplicationSettings::setControllerVibration(bool on) { m_bControllerVibration = on; }

void QuimblesApplicationSettings::setVolumeSFX(int volume) { m_iVolumeSFX = percent(volume); }
void QuimblesApplicationSettings::setVolumeMusic(int volume) { m_iVolumeMusic = percent(volume); }
void QuimblesApplicationSettings::setVolumeSpeech(int volume) { m_iVolumeSpeech = percent(volume); }
