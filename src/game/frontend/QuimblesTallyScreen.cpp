/*
 * Shows one menu in a frame loop of its own while the cameras keep updating. The constructor
 * builds the menu; makeChoice queues the music, resets menu and fader, then repeats evolve and
 * Render until the menu's Step gives a positive result. The menu pointer ties the methods
 * together: once destroy has nulled it, evolve answers false and Render draws nothing.
 */
#include "QuimblesTallyScreen.h"

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEModalLoop.h"
#include "FETallyMenu.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "GameTimer.h"
#include "HostFatal.h"
#include "PauseMenuBackground.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"
#include "ZInputManager.h"

namespace {

// Queues the tally's music once, after whatever the stream still holds.
void queueMusic(const char* file) {
  // Without a sound interface or a stream object nothing is queued and the tally runs silently.
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  if (ZAudio::AudioStream_Base* streams = si ? si->m_AudioStream : nullptr)
#if defined(QUIMBLES_VARIANT_EARLY)
    streams->queueFile(file, CAIManager::instance()->GetMusicStreamHandle(), 0, 0, nullptr);
#else
    streams->queueFile(file, CAIManager::instance()->GetMusicStreamHandle(), 0, 0, 0, nullptr);
#endif
}

}  // namespace

QuimblesTallyScreen::QuimblesTallyScreen() : m_bInitialized(false), m_MMenu(nullptr) { initialize(); }

QuimblesTallyScreen::~QuimblesTallyScreen() {
  if (m_bInitialized) destroy();
}

bool QuimblesTallyScreen::initialize() {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesTallyScreen class is already initialized\n", "QuimblesTallyScreen", __LINE__))
      ZCore::trap();
#endif
    return false;
  }
  FETallyMenu* menu = SRB_NEW FETallyMenu();
  menu->set_Scale(ZVec2(0.18f, 0.29f));
  // Mode and level are in place before the menu's initialize runs.
  menu->set_iMode(0);
  menu->set_iLevelID(FE_GameInterface.getLevelToLoad());
  menu->initialize();
  PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
#if !defined(QUIMBLES_OLDER)  // the older builds' pause panel carries no text title
  background->setTitle("INFO");
#endif
  menu->set_Bgr(background);
  menu->set_IsRoot(true);
  m_MMenu = menu;
  m_bInitialized = true;
  return true;
}

bool QuimblesTallyScreen::destroy() {
  // The initialised flag stays set, so a later initialize refuses to build a new menu. The
  // destructor calls this again, which is harmless on a null pointer.
  delete m_MMenu;
  m_MMenu = nullptr;
  return true;
}

bool QuimblesTallyScreen::evolve(const GameTimer& timer) {
  if (!m_bInitialized || !m_MMenu) return false;
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
  // On the frame that ends the tally the cameras are not updated.
  if (m_MMenu->Step() > 0) return false;
  SorbelCameraManager::instance()->update(timer);
  return true;
}

void QuimblesTallyScreen::Render() {
  if (m_MMenu) m_MMenu->RenderChildren();
}

QuimblesTallyScreen* QuimblesTallyScreen::s_running = nullptr;

bool QuimblesTallyScreen::makeChoice(GameTimer& timer) {
  // Named the running screen while its loop runs (a screen never opens
  // another of its kind, but the outer one comes back all the same).
  struct Running {
    // Restoring in the destructor puts the outer screen back on whichever way the function is
    // left.
    QuimblesTallyScreen* outer;
    explicit Running(QuimblesTallyScreen* self) : outer(s_running) { s_running = self; }
    ~Running() { s_running = outer; }
  } current(this);
  host::RunningScreen running("QuimblesTallyScreen");
  if (femodal::hasMusic()) {
    femodal::setMusicVolume(127);
    queueMusic(kMusicFile);
  }
  // Comes before the fader's reset, which has to undo what the menu's fade-in starts.
  if (m_MMenu) m_MMenu->Reset();
  // The menu's fade-in would start the full-screen fader; the tally shows
  // over a clear screen.
  QuimblesFadingScreen::instance()->reset();
  bool finished = false;
  while (!finished) {
    ZInputManager::instance()->update();
    // Ticked before evolve, so the camera update works with this frame's time.
    timer.tick();
    finished = !evolve(timer);
    GameSound::instance()->gameFrame();
    femodal::renderFrame([&] { Render(); });
  }
  if (femodal::hasMusic()) {
    // The stream is emptied before the volume is set, so no rest of the tally's music plays on at
    // the new setting.
    femodal::drainMusic();
    femodal::setMusicVolume(127);
  }
  return false;
}
