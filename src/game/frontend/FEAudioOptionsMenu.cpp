/*
 * Runs the audio screen as a fixed sequence per frame: move the fade, record the opening settings,
 * step the background and the hint, finish a running fade-out, and only then act on the buttons. A
 * negative stored volume means that nothing is recorded, and Step fills it in before the items can
 * change the settings. Leaving takes two stages: a button starts the fade-out and sets
 * m_preserved_ret, and a later frame returns that value.
 */
#include "FEAudioOptionsMenu.h"

#include "FEBackground.h"
#include "FEButton.h"
#include "FEMenuItem.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFrontEnd.h"

namespace {

constexpr int kVolumeMax = 100;

}  // namespace

FEAudioOptionsMenu::FEAudioOptionsMenu()
    : m_pButtonReset(nullptr),
      m_fStoredVolumeMusic(-1.0f),
      m_fStoredVolumeSfx(-1.0f),
      m_fStoredVolumeSpeech(-1.0f),
      m_bStoredStereoFlag(true) {
  m_pButtonReset = FEButton::makeHint(3, "DEFAULT", ZVec3(kResetX, kResetY, 0.3f));
}

FEAudioOptionsMenu::~FEAudioOptionsMenu() {
  delete m_pButtonReset;
  m_pButtonReset = nullptr;
}

void FEAudioOptionsMenu::forget() {
  m_fStoredVolumeMusic = -1.0f;
  m_fStoredVolumeSfx = -1.0f;
  m_fStoredVolumeSpeech = -1.0f;
  m_bStoredStereoFlag = true;
}

int FEAudioOptionsMenu::Step(int& word) {
  // At 4 a frame a full fade of 100 takes 25 frames. It moves before the activity test, so it also
  // runs while the menu is inactive.
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return stepItems(word);
  QuimblesFadingScreen::instance()->update();

  // The values in force when the screen opened.
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  if (m_fStoredVolumeMusic < 0.0f) m_fStoredVolumeMusic = static_cast<float>(settings->getVolumeMusic());
  if (m_fStoredVolumeSfx < 0.0f) m_fStoredVolumeSfx = static_cast<float>(settings->getVolumeSFX());
  // A bool has no value for "nothing stored", so the stereo flag is recorded under the speech
  // volume's test.
  if (m_fStoredVolumeSpeech < 0.0f) {
    m_fStoredVolumeSpeech = static_cast<float>(settings->getVolumeSpeech());
    m_bStoredStereoFlag = settings->getAudioStereo();
  }

  if (m_Bgr) m_Bgr->Step(word);
  if (m_pButtonReset) m_pButtonReset->Step();

  // Every path in this branch returns, so during the fade-out no button or item is handled and the
  // exit cannot be started twice.
  if (m_fadeDir < 0) {
    if (onScreen()) return 0;
    set_Fade(0);
    m_IsActive = false;
    QuimblesFadingScreen::instance()->Fade(-5.0f);
    // The exit already cleared the stored values, but the recording above ran again during the
    // fade-out. Clearing them once more makes the next opening read fresh ones.
    forget();
    return m_preserved_ret;
  }
  if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
    set_Fade(0);
    set_fadeValue(100.0f);
  }

  moveSelection(word);

  // Tested before X, so holding both cancels. On a root menu neither leaves, and the word goes on
  // to the SQUARE test and the items.
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(1);
    close();
    m_preserved_ret = 1;
    // Back to the opening values, without samples (a 0 stays 0).
    QuimblesFrontEnd::soundSetMusicVolumeCallback(-static_cast<int>(m_fStoredVolumeMusic));
    QuimblesFrontEnd::soundSetSFXVolumeCallback(-static_cast<int>(m_fStoredVolumeSfx));
    QuimblesFrontEnd::soundSetSpeechVolumeCallback(-static_cast<int>(m_fStoredVolumeSpeech));
    QuimblesFrontEnd::soundSetStereoFlagCallback(m_bStoredStereoFlag);
    // Has to come after the callbacks, which still read the stored values.
    forget();
    return 0;
  }
  if ((word & FE_PAD_X) && !m_IsRoot) {
    playSound(3);
    close();
    m_preserved_ret = 1;
    forget();
    return 0;
  }
  if (word & FE_PAD_SQUARE) {
    setDefaults();
    return 0;
  }
  return stepItems(word);
}

void FEAudioOptionsMenu::setDefaults() {
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  bool changed = false;
  // Each setting is compared first, so only those off their default are touched. With music at 70
  // and the rest at default, one callback gets -100 and the sound plays once.
  if (settings->getVolumeMusic() != kVolumeMax) {
    QuimblesFrontEnd::soundSetMusicVolumeCallback(-kVolumeMax);
    changed = true;
  }
  if (settings->getVolumeSFX() != kVolumeMax) {
    QuimblesFrontEnd::soundSetSFXVolumeCallback(-kVolumeMax);
    changed = true;
  }
  if (settings->getVolumeSpeech() != kVolumeMax) {
    QuimblesFrontEnd::soundSetSpeechVolumeCallback(-kVolumeMax);
    changed = true;
  }
  if (!settings->getAudioStereo()) {
    QuimblesFrontEnd::soundSetStereoFlagCallback(true);
    changed = true;
  }
  if (changed) playSound(3);
}

void FEAudioOptionsMenu::Render() {
  FEMenuMenu::Render();
  if (m_pButtonReset) m_pButtonReset->Render();
}
