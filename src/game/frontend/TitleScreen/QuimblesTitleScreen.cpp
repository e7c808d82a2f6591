/*
 * Runs the title screen as a blocking loop and loads the front end's texture dictionary at its
 * end. doJob repeats evolve, which starts the elements' fades in a chain and updates them, and
 * Render, which draws a whole frame. Once the chain is complete and the start condition holds, it
 * loads, fades to black and resets the elements. The loading callback calls the same evolve and
 * Render, so the screen keeps moving during the read. m_Status is 0 while the chain runs and 1
 * once the bar is in.
 */
#include "QuimblesTitleScreen.h"

#include "Base.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEDraw.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "HostFatal.h"
#include "LoadingBar.h"
#include "Quimbles2dBackground.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesLogo.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "TitleButton.h"
#include "TitleLogoText.h"
#include "ZCore.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "rwstream.h"
#include "rwtexture.h"

QuimblesTitleScreen* QuimblesTitleScreen::m_pInstance = nullptr;
// Goes up in the destructor, not in doJob: a second doJob on the same first instance still waits
// for the start button.
int QuimblesTitleScreen::m_iRunsCounter = 0;

namespace {

// The front end's dictionary in the packed data base, and its slot.
constexpr int kDictionaryBase = 3;
constexpr int kDictionaryItem = 0;
constexpr int kFrontEndSlot = 1;
// The fade to black after the screen.
constexpr float kFadeOut = 3.0f;

bool padUsable(ZController* pad) {
  if (!pad) return false;
  const e_type kind = pad->getType();
  return kind == TYPE_PS2_DIGITAL || kind == TYPE_PS2_DUALSHOCK;
}

void tick() {
  if (g_GameTimer) g_GameTimer->tick();
}

}  // namespace

QuimblesTitleScreen* QuimblesTitleScreen::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW QuimblesTitleScreen();
  return m_pInstance;
}

void QuimblesTitleScreen::kill_instance() {
  delete m_pInstance;
  m_pInstance = nullptr;
}

QuimblesTitleScreen::QuimblesTitleScreen()
    : m_pLogo(nullptr), m_pButton(nullptr), m_pBar(nullptr), m_pBgr(nullptr), m_pText(nullptr), m_Status(0) {
  m_pLogo = SRB_NEW QuimblesLogo();
  m_pButton = SRB_NEW TitleButton();
  m_pBar = SRB_NEW LoadingBar();
  // Later runs go on without the start button, so they do not show the prompt asking for it.
  m_pBar->setStartText(m_iRunsCounter == 0);
  m_pBgr = SRB_NEW Quimbles2dBackground();
  m_pText = SRB_NEW TitleLogoText();
}

QuimblesTitleScreen::~QuimblesTitleScreen() {
  delete m_pLogo;
  delete m_pButton;
  delete m_pBar;
  delete m_pBgr;
  delete m_pText;
  m_pLogo = nullptr;
  m_pButton = nullptr;
  m_pBar = nullptr;
  m_pBgr = nullptr;
  m_pText = nullptr;
  ++m_iRunsCounter;
}

void QuimblesTitleScreen::doJob() {
  host::RunningScreen running("QuimblesTitleScreen");
  ZController* pad = ZInputManager::instance()->getController(0);
  // Without a usable pad the method returns at once: nothing is drawn, no dictionary is loaded and
  // no fade is run.
  if (!padUsable(pad)) return;
  fedraw::playSound(2);
  for (;;) {
    ZInputManager::instance()->update();
    GameSound::instance()->gameFrame();
    tick();
    evolve();
    Render();
    // The button counts only once m_Status is 1, so it cannot cut the fade-in chain short.
    if (m_Status == 1 && (m_iRunsCounter > 0 || pad->getButton(BUTTON_START) != 0)) {
      fedraw::playSound(3);
      LoadDictionary();
      break;
    }
  }
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->Fade(kFadeOut);
  // m_Status is still 1 here, so evolve starts no new fades; it only keeps the elements updating
  // beneath the fader.
  while (fader->get_Activity() < 100.0f) {
    tick();
    GameSound::instance()->gameFrame();
    evolve();
    fader->update();
    fedraw::renderFrame([&] {
      renderElements();
      fader->Render();
    });
  }
  fader->reset();
  if (m_pBar) m_pBar->setProgressValue(0.0f);
  // Together with the reset activities, this lets the next doJob begin the chain again from the
  // background.
  m_Status = 0;
  resetElements();
}

void QuimblesTitleScreen::evolve() {
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
  // The fade-in chain: each rule tested in turn (a rule may fire again for
  // an element already in, which changes nothing).
  if (m_Status == 0) {
    // Read the rules from the bottom up for the order on screen: background, logo, text, button,
    // bar. Each element waits for the one before it to reach 100; at direction 2 and k = 1 that
    // takes 50 updates, at 4 only 25.
    if (m_pBar && m_pBar->get_Activity() >= 100.0f) m_Status = 1;
    if (m_pButton && m_pBar && m_pButton->get_Activity() >= 100.0f && m_pBar->get_FadeDirection() == 0.0f)
      m_pBar->set_FadeDirection(4.0f);
    if (m_pText && m_pButton && m_pText->get_Activity() >= 100.0f && m_pButton->get_FadeDirection() == 0.0f)
      m_pButton->set_FadeDirection(4.0f);
    // The logo's activity reaches 100 before its eye opens, so the text fades in while the eye is
    // still opening.
    if (m_pLogo && m_pText && m_pLogo->get_Activity() >= 100.0f && m_pText->get_FadeDirection() == 0.0f)
      m_pText->set_FadeDirection(2.0f);
    if (m_pBgr && m_pLogo && m_pBgr->get_Activity() >= 100.0f && m_pLogo->get_FadeDirection() == 0.0f)
      m_pLogo->set_FadeDirection(2.0f);
    // The background has no predecessor to wait for, so its own zero activity and direction start
    // the chain.
    if (m_pBgr && m_pBgr->get_Activity() <= 0.0f && m_pBgr->get_FadeDirection() == 0.0f)
      m_pBgr->set_FadeDirection(2.0f);
  }
  // The updates follow the rules, so a direction set above already takes effect in this call.
  if (m_pLogo) m_pLogo->update();
  if (m_pButton) m_pButton->update();
  if (m_pBar) m_pBar->update();
  if (m_pBgr) m_pBgr->update();
  if (m_pText) m_pText->update();
}

void QuimblesTitleScreen::renderElements() {
  // The background comes first so that the partly transparent logo and bar blend over the picture.
  if (m_pBgr) m_pBgr->Render();
  if (m_pLogo) m_pLogo->Render();
  if (m_pButton) m_pButton->Render();
  if (m_pBar) m_pBar->Render();
  if (m_pText) m_pText->Render();
}

void QuimblesTitleScreen::resetElements() {
  if (m_pBgr) m_pBgr->reset();
  if (m_pLogo) m_pLogo->reset();
  if (m_pButton) m_pButton->reset();
  if (m_pBar) m_pBar->reset();
  if (m_pText) m_pText->reset();
}

void QuimblesTitleScreen::Render() {
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
  renderElements();
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->doRender();
}

void QuimblesTitleScreen::LoadingCallback(float progress) {
  QuimblesTitleScreen* screen = instance();
  GameSound::instance()->gameFrame();
  // Set before evolve, so the bar's update already begins to drain the prompt in this frame.
  if (screen->m_pBar) screen->m_pBar->setProgressValue(progress);
  tick();
  screen->evolve();
  screen->Render();
}

void QuimblesTitleScreen::LoadDictionary() {
  unsigned size = BASE_GetDataSize(kDictionaryBase, kDictionaryItem);
  unsigned char* buffer = nullptr;
  RwStream* stream = nullptr;
  RwMemory memory{};
  if (size != 0) {
    SRBMemory::hintXLMA(5);
    buffer = SRB_NEW unsigned char[size];
    const int read = BASE_ReadDataAsync(kDictionaryBase, kDictionaryItem, buffer, size, &LoadingCallback);
    // Anything but a complete read counts as a failure. The buffer is freed and nulled, which
    // makes the later delete[] harmless, and the stream stays null, so an empty dictionary is
    // created instead.
    if (read == static_cast<int>(size)) {
      memory.start = buffer;
      memory.length = size;
      stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    } else {
      size = 0;
      delete[] buffer;
      buffer = nullptr;
    }
  }
  RwTexDictionary* dictionary = nullptr;
  if (stream) {
    // Data without a dictionary chunk leaves the pointer null; the method then returns with the
    // slot untouched, unlike the missing-data case, which supplies an empty dictionary.
    if (RwStreamFindChunk(stream, rwID_TEXDICTIONARY, nullptr, nullptr)) dictionary = RwTexDictionaryStreamRead(stream);
    RwStreamClose(stream, size != 0 ? &memory : nullptr);
  } else {
    ZCore::dprintf("Warning: where is no texture dictionary to load, creating new.\n");
    dictionary = RwTexDictionaryCreate();
  }
  // The memory stream reads straight from this buffer, so it may be freed only after the stream is
  // closed.
  delete[] buffer;
  if (!dictionary) return;
  RWWrapper* rw = RWWrapper::instance();
  rw->setTextureDictionary(kFrontEndSlot, dictionary);
  // A slot already filled keeps its dictionary: the one just read is not
  // used by anyone then.
  if (rw->getTextureDictionary(kFrontEndSlot) != dictionary) RwTexDictionaryDestroy(dictionary);
}
