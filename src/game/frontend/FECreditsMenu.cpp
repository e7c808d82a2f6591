/*
 * Scrolls one text buffer through a fixed pool of line objects while music plays. The constructor
 * reads the whole text; when the fade-in ends, Step feeds the first line and starts the stream,
 * and from the next frame stepText moves the lines and refills free ones. m_pCurTextPosition
 * points into the buffer and turns null when the text is used up. The end of the text, X and
 * TRIANGLE all go through close, and the result is returned only in the frame that finishes the
 * fade-out.
 */
#include "FECreditsMenu.h"

#include <climits>
#include <cstring>

#include "AudioStream_Base.h"
#include "Base.h"
#include "CAIManager.h"
#include "FEBackground.h"
#include "FEMenuItem.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesIntroScreen.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "ZController.h"
#include "ZCore.h"
#include "ZInputManager.h"

namespace {

constexpr const char* kMusicFile = "ZMusic/Credits.zs";

// Speeds of the scroll in screen units a frame.
constexpr float kNormalSpeed = 1.0f;
constexpr float kFastSpeed = 2.0f;
constexpr float kSlowSpeed = 0.1f;

// The legal picture after the credits.
constexpr const char* kLegalPicture = "vleg";
constexpr float kLegalSeconds = 4.0f;
constexpr float kLegalFadeSpeed = 2.0f;

// Null without a sound interface, so callers test the result before they touch the stream.
ZAudio::AudioStream_Base* musicStreams() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  return si ? si->m_AudioStream : nullptr;
}

// Takes a volume of 0..127, scales it as front-end music and keeps the low byte, since the stream
// takes an unsigned byte.
void setMusicVolume(ZAudio::AudioStream_Base* streams, int volume) {
  const int scaled = GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, volume);
  streams->setVolume(CAIManager::instance()->GetMusicStreamHandle(), static_cast<ZAudio::u8>(scaled & 0xFF));
}

}  // namespace

FECreditsMenu::FECreditsMenu()
    : m_pCreditsText(nullptr),
      m_uCreditsSize(0),
      m_pCurTextPosition(nullptr),
      m_pLastLine(nullptr),
      m_fCurStepValue(kNormalSpeed) {
  openCreditsText();
}

FECreditsMenu::~FECreditsMenu() {
  delete[] m_pCreditsText;
  m_pCreditsText = nullptr;
}

void FECreditsMenu::openCreditsText() {
  delete[] m_pCreditsText;
  m_pCreditsText = nullptr;
  m_uCreditsSize = 0;
  m_pCurTextPosition = nullptr;
  m_pLastLine = nullptr;
  const unsigned size = BASE_GetDataSize(kTextBase, kTextItem);
  // The read answers its length as an int: a size it cannot answer is one
  // the menu cannot read.
  if (size == 0 || size > static_cast<unsigned>(INT_MAX - kTextPadding)) {
    ZCore::dprintf("ERROR: can't read credits file from database!\n");
    return;
  }
  char* text = SRB_NEW char[size + kTextPadding];
  std::memset(text + size, 0, kTextPadding);
  // A short read frees the local buffer while the members still hold the null and 0 set above, so
  // the menu has either the whole text or none.
  if (BASE_ReadData(kTextBase, kTextItem, text, size) != static_cast<int>(size)) {
    ZCore::dprintf("ERROR: error reading credits file from database!\n");
    delete[] text;
    return;
  }
  m_pCreditsText = text;
  m_uCreditsSize = size;
}

// If the text ends at once, feedLine gives null here, and the next stepText finds every line free
// and reports the end.
void FECreditsMenu::startCredits() {
  if (!m_pCreditsText) return;
  for (FECreditsTextLine& line : m_textLines) line.reset();
  m_pCurTextPosition = m_textLines[0].feedLine(m_pCreditsText);
  m_pLastLine = &m_textLines[0];
}

bool FECreditsMenu::stepText() {
  if (!m_pCreditsText) return false;
#if defined(QUIMBLES_VARIANT_LATE2)
  for (FECreditsTextLine& line : m_textLines) line.Step();
#else
  for (FECreditsTextLine& line : m_textLines) line.Step(m_fCurStepValue);
#endif
  // Null means the text is used up: nothing more is fed, and the scroll lasts until the lines
  // still showing have faded to state 0.
  if (!m_pCurTextPosition) {
    for (const FECreditsTextLine& line : m_textLines)
      if (line.getState() != 0) return true;
    return false;
  }
  // A line is fed at y 144 and reaches state 2 at 167, so at speed 1 the next one follows 23 steps
  // later, 23 units below. A line lives about 261 steps at that speed, so some twelve of the
  // twenty are in use at once.
  if (m_pLastLine && m_pLastLine->getState() == 2) {
    for (FECreditsTextLine& line : m_textLines) {
      if (line.getState() != 0) continue;
      m_pCurTextPosition = line.feedLine(m_pCurTextPosition);
      // The last line changes only when a line was really filled; at the end of the text feedLine
      // leaves the free line untouched.
      if (m_pCurTextPosition) m_pLastLine = &line;
      break;
    }
  }
  return true;
}

void FECreditsMenu::close() {
  if (m_Bgr) m_Bgr->Show(false);
  set_Fade(-1);
}

int FECreditsMenu::Step() {
  int word = DoRepeate();
  return Step(word);
}

int FECreditsMenu::Step(int& word) {
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return 0;
  QuimblesFadingScreen::instance()->update();
  if (m_Bgr) m_Bgr->Step(word);
  // Runs only at rest between the fades, so the lines stand still while the screen fades out.
  if (m_fadeDir == 0 && !stepText()) {
    close();
    m_preserved_ret = 1;
    return 0;
  }
  // The speed is set back each frame after stepText has used it, so UP or DOWN acts on the next
  // frame's scroll and must stay held to last.
  m_fCurStepValue = kNormalSpeed;
  if (m_fadeDir < 0) {
    ZAudio::AudioStream_Base* streams = musicStreams();
    // The volume follows the fade: at fade 50 it is 63, before the scaling for front-end music.
    if (streams) setMusicVolume(streams, static_cast<int>(127.0f * m_fadeValue / 100.0f));
    if (onScreen()) return 0;
    {
      // The inner block destroys the legal screen before the fader starts to clear and the menu's
      // lines are emptied.
      QuimblesIntroScreen legal;
      legal.set_iTextDictionaryID(-1);
      legal.setBgrPicture(kLegalPicture);
      legal.set_fLifeTime(kLegalSeconds);
      legal.set_fFadeSpeed(kLegalFadeSpeed);
      legal.set_iSoundID(-1);
      legal.set_bButtonTermination(false);
      legal.ShowScreen();
    }
    set_Fade(0);
    m_IsActive = false;
    QuimblesFadingScreen::instance()->Fade(-5.0f);
    for (FECreditsTextLine& line : m_textLines) line.reset();
    // The streams are fetched again after the legal screen's own loop instead of reusing the
    // earlier pointer.
    streams = musicStreams();
    if (streams) {
      streams->purgeAll(CAIManager::instance()->GetMusicStreamHandle());
      setMusicVolume(streams, 127);
    }
    return m_preserved_ret;
  }
  if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
    set_Fade(0);
    set_fadeValue(100.0f);
    startCredits();
    if (ZAudio::AudioStream_Base* streams = musicStreams()) {
      setMusicVolume(streams, 127);
#if defined(QUIMBLES_VARIANT_EARLY)
      streams->playFile(kMusicFile, CAIManager::instance()->GetMusicStreamHandle(), 0, 0, nullptr);
#else
      streams->playFile(kMusicFile, CAIManager::instance()->GetMusicStreamHandle(), 0, 0, 0, nullptr);
#endif
    }
  }
  if (word & FE_PAD_UP) m_fCurStepValue = kFastSpeed;
  if (word & FE_PAD_DOWN) m_fCurStepValue = kSlowSpeed;
  // Also reached during the fade-in, so the screen can be left before the text starts. Once it is
  // closing, the branch above returns first, and a held button cannot close it twice.
  if ((word & FE_PAD_X) && !m_IsRoot) {
    playSound(3);
    close();
    m_preserved_ret = 1;
    return 0;
  }
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(3);
    close();
    m_preserved_ret = 1;
    return 0;
  }
  return 0;
}

int FECreditsMenu::DoRepeate() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return 0;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return 0;
  static const struct {
    e_button button;
    int bit;
  } kButtons[] = {{BUTTON_UP, FE_PAD_UP},
                  {BUTTON_DOWN, FE_PAD_DOWN},
                  {BUTTON_LEFT, FE_PAD_LEFT},
                  {BUTTON_RIGHT, FE_PAD_RIGHT},
                  {BUTTON_PS2_SQUARE, FE_PAD_SQUARE},
                  {BUTTON_PS2_TRIANGLE, FE_PAD_TRIANGLE},
                  {BUTTON_PS2_CIRCLE, FE_PAD_CIRCLE},
                  {BUTTON_PS2_X, FE_PAD_X},
                  {BUTTON_SELECT, FE_PAD_SELECT}};
  int word = 0;
  for (const auto& b : kButtons)
    if (pad->getButton(b.button) != 0) word |= b.bit;
  // Reported only when none of the listed buttons is held, so FE_PAD_OTHER never mixes with their
  // bits.
  if (word == 0 && pad->isAnyButtonPressed()) word = FE_PAD_OTHER;
  return word;
}

void FECreditsMenu::Render() {
  FEMenu::Render();
  printCredits();
}

void FECreditsMenu::printCredits() {
  for (FECreditsTextLine& line : m_textLines) line.Render();
}
