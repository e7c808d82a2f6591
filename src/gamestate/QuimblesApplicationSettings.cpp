/*
 * Keeps the player's options in one object and mirrors what its setters change into the in-memory
 * saved record. A volume setter limits and stores the value, tells the listener, then writes the
 * record; the preset setter copies one table row into the button, stick and icon fields. Loading
 * runs the other way: updateFromMC reads the record into locals and passes most of them through
 * the same setters, so fields, listener, display images and record end up agreeing. The record is
 * looked up afresh at each use, and without one that copy is skipped.
 */
#include "QuimblesApplicationSettings.h"

#include <cstdint>

#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "rwsky.h"

namespace {
QuimblesApplicationSettings* s_pInstance = nullptr;
}  // namespace

// Initialised with a constant, so a listener installed by another unit's static initialiser is not
// overwritten later.
QuimblesApplicationSettings::VolumeListener QuimblesApplicationSettings::s_volumeListener = nullptr;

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

// Rows follow the field order of ControllerPreset. An icon's height goes with the action on its
// button: in each row the jump button's icon is at 2.5 and the attack button's at 5.0. In row 2
// jump is square, so squareY is 2.5. Moving an action to another face button therefore means
// moving the heights too.
const ControllerPreset kPresets[QuimblesApplicationSettings::kNumControllerSetups] = {
    {4, 6, 2, 1, 3, 0, 0, 1, 2.5f, 5.0f, 10.0f, 7.5f},
    {4, 6, 1, 2, 0, 3, 0, 1, 5.0f, 2.5f, 10.0f, 7.5f},
    {6, 4, 2, 0, 3, 1, 0, 1, 10.0f, 5.0f, 2.5f, 7.5f},
};

int percent(int v) { return v < 0 ? 0 : v > 100 ? 100 : v; }

// A saved volume as a whole percentage: truncated, below 0 and not-a-number
// 0, above 100 (infinity too) 100.
int savedPercent(float v) {
  // The negated test also catches not-a-number, for which every comparison is false; v < 0.0f
  // would let it through to the cast. The two tests together keep the cast within int's range:
  // 72.9 gives 72.
  if (!(v >= 0.0f)) return 0;
  if (v >= 100.0f) return 100;
  return static_cast<int>(v);
}

// The in-memory saved record, while the memory-card service exists.
savedgamedata* savedData() {
  SRBMemcard* card = SRBMemcard::existingInstance();
  return card ? card->getSavedGameData() : nullptr;
}

// The display register image with its position fields replaced: DX (bits
// 0-11) and DY (bits 12-22).
uint64_t withPosition(uint64_t image, int dx, int dy) {
  // Bits outside the two fields are kept. The new values are masked because a negative int widens
  // to all ones above and would spill into them. With dx 648 and dy 45 the low 23 bits become 648
  // + 45 * 4096 = 184968.
  constexpr uint64_t kFields = 0xfffull | (0x7ffull << 12);
  return (image & ~kFields) | (static_cast<uint64_t>(dx) & 0xfff) | ((static_cast<uint64_t>(dy) & 0x7ff) << 12);
}

}  // namespace

QuimblesApplicationSettings::QuimblesApplicationSettings()
    : m_iX_offset(0),
      m_iY_offset(0),
      m_iButtonIDforCharge(-1),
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
      m_iMusicVolume(100),
      m_iSFXVolume(100),
      m_iSpeechVolume(100),
      m_bAudioStereo(true),
      m_iControllerSetup(0),
      m_bControllerVibration(true) {
  // Replaces the -1 ids and the placeholder positions with row 0. If the memory-card service
  // already exists, this also sets the preset in its record to 0.
  setControllerSetup(0);
}

QuimblesApplicationSettings::~QuimblesApplicationSettings() {}

void QuimblesApplicationSettings::setControllerSetup(int setup) {
  m_iControllerSetup = setup;
  // Picking the row by comparison keeps the index inside the table for negative or large numbers.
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
  if (savedgamedata* saved = savedData()) saved->iControllerSetup = setup;
}

void QuimblesApplicationSettings::setControllerVibration(bool on) {
  m_bControllerVibration = on;
  if (savedgamedata* saved = savedData()) saved->m_bControllerVibration = on ? 1 : 0;
}

void QuimblesApplicationSettings::setVolumeMusic(int volume) {
  // Stored before the listener runs: it is passed only a sound type, so a listener that reads the
  // volume here must find the new one.
  m_iMusicVolume = percent(volume);
  if (s_volumeListener) s_volumeListener(kSoundFEMusic);
  if (savedgamedata* saved = savedData()) saved->SoundVolumeMusic = static_cast<float>(m_iMusicVolume);
}

void QuimblesApplicationSettings::setVolumeSFX(int volume) {
  m_iSFXVolume = percent(volume);
  if (s_volumeListener) s_volumeListener(kSoundSFX);
  if (s_volumeListener) s_volumeListener(kSoundAmbience);
  if (savedgamedata* saved = savedData()) saved->SoundVolumeSFX = static_cast<float>(m_iSFXVolume);
}

void QuimblesApplicationSettings::setVolumeSpeech(int volume) {
  m_iSpeechVolume = percent(volume);
  if (s_volumeListener) s_volumeListener(kSoundSpeech);
  if (savedgamedata* saved = savedData()) saved->SoundVolumeSpeech = static_cast<float>(m_iSpeechVolume);
}

void QuimblesApplicationSettings::setAudioStereo(bool stereo) {
  m_bAudioStereo = stereo;
  if (savedgamedata* saved = savedData()) saved->bAudioStereo = stereo ? 1 : 0;
}

bool QuimblesApplicationSettings::MoveScreen(int dx, int dy) {
  // Summed wide: the offsets are within their limits, a move may be any int.
  int64_t x = static_cast<int64_t>(m_iX_offset) + dx;
  int64_t y = static_cast<int64_t>(m_iY_offset) + dy;
  bool within = true;
  if (x < -kMaxXOffset || x > kMaxXOffset) {
    // The sign of the sum tells which limit was passed: 50 moved by 20 is 70, stored as 60 with
    // false returned. Landing exactly on 60 still returns true.
    x = x < 0 ? -kMaxXOffset : kMaxXOffset;
    within = false;
  }
  if (y < -kMaxYOffset || y > kMaxYOffset) {
    y = y < 0 ? -kMaxYOffset : kMaxYOffset;
    within = false;
  }
  m_iX_offset = static_cast<int>(x);
  m_iY_offset = static_cast<int>(y);
  const int displayY = kDisplayY + m_iY_offset;
  // Computed from the whole offset, not from the move, so repeated calls do not add up and a zero
  // move can re-apply the current position. Offsets 10 and -5 give 648 here, 646 in the
  // anti-aliased images and 45 vertically.
  for (SweDisplayEnv& env : sweDb.disp) env.display = withPosition(env.display, kDisplayX + m_iX_offset, displayY);
  for (uint64_t& image : tcaaDisp) image = withPosition(image, kDisplayXAntiAliased + m_iX_offset, displayY);
  if (savedgamedata* saved = savedData()) {
    saved->iScreenOffsetX = m_iX_offset;
    saved->iScreenOffsetY = m_iY_offset;
  }
  return within;
}

void QuimblesApplicationSettings::setScreenOffset(int x, int y) {
  m_iX_offset = x;
  m_iY_offset = y;
  // The values stored above may lie outside the limits; this zero move limits them before they
  // reach the display images or the record.
  MoveScreen(0, 0);
}

void QuimblesApplicationSettings::resetScreenPosition() { setScreenOffset(0, 0); }

void QuimblesApplicationSettings::Reset() {
  m_iX_offset = 0;
  m_iY_offset = 0;
  m_iMusicVolume = 100;
  m_iSFXVolume = 100;
  m_iSpeechVolume = 100;
  m_bAudioStereo = true;
  m_iControllerSetup = 0;
  m_bControllerVibration = true;
  // The defaults must be in the record before updateFromMC reads it, or the old saved options
  // would replace them.
  updateToMC();
  updateFromMC();
}

void QuimblesApplicationSettings::updateToMC() {
  savedgamedata* saved = savedData();
  if (!saved) return;
  // The fields are copied as they stand, which also picks up edits made in place through the
  // reference getters, since those write no record.
  saved->SoundVolumeMusic = static_cast<float>(m_iMusicVolume);
  saved->SoundVolumeSFX = static_cast<float>(m_iSFXVolume);
  saved->SoundVolumeSpeech = static_cast<float>(m_iSpeechVolume);
  saved->iScreenOffsetX = m_iX_offset;
  saved->iScreenOffsetY = m_iY_offset;
  saved->iControllerSetup = m_iControllerSetup;
  saved->bAudioStereo = m_bAudioStereo ? 1 : 0;
  saved->m_bControllerVibration = m_bControllerVibration ? 1 : 0;
}

void QuimblesApplicationSettings::updateFromMC() {
  savedgamedata* saved = savedData();
  if (!saved) return;
  // Read before the setters write the record back.
  const int music = savedPercent(saved->SoundVolumeMusic);
  const int sfx = savedPercent(saved->SoundVolumeSFX);
  const int speech = savedPercent(saved->SoundVolumeSpeech);
  const int x = saved->iScreenOffsetX, y = saved->iScreenOffsetY;
  const int preset = saved->iControllerSetup;
  const bool stereo = saved->bAudioStereo != 0, vibration = saved->m_bControllerVibration != 0;
  setVolumeMusic(music);
  setVolumeSFX(sfx);
  setVolumeSpeech(speech);
  // Set directly, because the MoveScreen call at the end limits both offsets and writes them out.
  m_iX_offset = x;
  m_iY_offset = y;
  // The setter would keep a bad number, so it is replaced first: a saved 3 becomes 0 in the field
  // and in the record.
  setControllerSetup(preset >= 0 && preset < kNumControllerSetups ? preset : 0);
  setAudioStereo(stereo);
  setControllerVibration(vibration);
  MoveScreen(0, 0);
}
