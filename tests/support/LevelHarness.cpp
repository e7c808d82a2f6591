#include "LevelHarness.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "AsyncFileSystem.h"
#include "Base.h"
#include "CAIManager.h"
#include "DebugMenu.h"
#include "EntityList.h"
#include "FESoundBank.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "HUDManager.h"
#include "HUDSpeechSystem.h"
#include "HostFault.h"
#include "HostFiles.h"
#include "HUDManager.h"
#include "HostTrace.h"
#include "Level.h"
#include "QuimblesFE_GameInterface.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesLoadingScreen.h"
#include "QuimblesApplication.h"
#include "QuimblesGame.h"
#include "QuimblesGameAI.h"
#include "QuimblesGameSound.h"
#include "QuimblesDebugSwitches.h"
#include "QuimblesPauseMenu.h"
#include "SRBMemcard.h"
#include "QuimblesLevelLoader.h"
#include "QuimblesLevelLoaderComponentFactory.h"
#include "RWTextureRead.h"
#include "RWWrapper.h"
#include "HostDisplay.h"
#include "RasterDevice.h"
#include "QuimblesTROV.h"
#include "SRBGameMode.h"
#include "Shadow.h"
#include "SndInterface_Base.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZAudioIOP.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "eekernel.h"
#include "eepad.h"
#include "eesif.h"
#include "iopaudio.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "rwtexture.h"

namespace harness {

namespace {

// The whole graphics layer and kernel back to their start state.
void resetLayer() {
  // The HUD and the program's fader (made by the session's fades) before
  // the kit that holds their paths and models.
  HUDManager::destroyInstanceForTest();
  QuimblesFadingScreen::destroyInstanceForTest();
  QuimblesLoadingScreen::destroyInstanceForTest();
  SRBGameMode::reset();
  // The camera manager and its cameras (the level's own went with it).
  SorbelCameraManager::destroyInstanceForTest();
  // The debug menu with the pages the level's cameras added to it.
  DebugMenu::destroyInstanceForTest();
  RWWrapper::destroyInstanceForTest();
  rwhost::reset();
  rwhost::setVideoModes(nullptr, 0);
  rwhost::recorder().reset();
  // The process-wide file system goes before the kernel's reset: the reset
  // frees its semaphore but cannot stop its worker, and a file system kept
  // across it would share its queues with the worker unguarded (or guard
  // them with a semaphore made later for something else). The next session
  // makes a new one. Its files have settled (the session's end waits for
  // them; a test without a harness lets its own settle).
  AsyncFileSystem::destroyInstanceForTest();
  eeKernelResetForTest();
  host::faultClear();
  host::traceEnable(false);
  host::traceClear();
  QUIMBLES_SCREEN_DO_INTERLACE = true;
  QUIMBLES_SCREEN_USE_HALFSCREEN = true;
}

// The sound's process-wide state back to before start-up: the audio
// module, the link to it, the front end, the AI's music and slots, the
// speech player.
void resetSound() {
  eeSifResetHeldForTest();
  iopAudioResetForTest();
  ZAudio::zaudioLinkResetForTest();
  GameSound::instance()->resetForTest();
  Game_SndInterface::allowInstanceForTest();
  CAIManager::instance()->resetForTest();
  QuimblesTROV::killInstanceForTest();
  FE_SoundBankHandle = -1;
}

}  // namespace

void settleFiles() { QuimblesGameSound::waitForFileOperations(); }

// ---- the demo data ------------------------------------------------------------------------------

DemoData::DemoData() {
  char folder[] = "/tmp/quimbles-level-XXXXXX";
  if (!mkdtemp(folder)) {
    m_why = "no temporary folder";
    return;
  }
  m_root = folder;
  const std::string copy = "mkdir -p '" + dataRoot() + "' '" + writeRoot() + "' && cp -R '" +
                           std::string(QUIMBLES_DEMO_DATA) + "/.' '" + dataRoot() + "'";
  if (std::system(copy.c_str()) != 0)
    m_why = "the demo data could not be copied";
  else
    m_ok = true;
}

DemoData::~DemoData() {
  if (m_root.empty()) return;
  const int removed = std::system(("rm -rf '" + m_root + "'").c_str());
  (void)removed;
}

// ---- the harness ----------------------------------------------------------------------------------

LevelHarness::LevelHarness(const Options& options)
    : m_options(options), m_app(std::make_unique<QuimblesApplication>()), m_boundingVolumes(g_showEntityBoundingVolume) {
  resetLayer();
  FE_GameInterface.setEndGameType(eEndGameNone);
  // Without sound the game runs as after a failed start-up of sound: no
  // interface is ever made, so every sound step finds none.
  if (m_options.sound)
    resetSound();
  else
    Game_SndInterface::refuseInstance();
  ZSetRandSeed(m_options.seed);
  // Without the application's screens pictures show the level unfaded (the
  // session's fade runs all the same).
  QuimblesFadingScreen::setDrawnForTest(m_options.hud);
  // The player's pad: a DualShock in port 0 unless the test plugged one.
  if (eePadPlugged(0) == EePadKind::None) eePadPlug(0, EePadKind::DualShock);
  host::filesSetDataRoot(m_options.dataRoot.empty() ? nullptr : m_options.dataRoot.c_str());
  host::filesSetWriteRoot(m_options.writeRoot.empty() ? nullptr : m_options.writeRoot.c_str());
  if (m_options.rasterise) {
    rwraster::RasterDeviceOptions device;
    device.threads = m_options.rasterThreads;
    m_device = std::make_unique<rwraster::RasterDevice>(device);
    if (!m_options.framesFolder.empty()) {
      mkdir(m_options.framesFolder.c_str(), 0777);
      if (m_png) host::displayRemovePresenter(m_png.get());
      m_png = std::make_unique<rwraster::PngFramePresenter>(m_options.framesFolder.c_str());
      host::displayAddPresenter(m_png.get());
    }
    rwhost::setDevice(m_device.get());
  }
  // The application's frame clock.
  m_timer = std::make_unique<GameTimer>(2);
  m_timer->reset();
  m_timer->start();
}

LevelHarness::~LevelHarness() {
  // A session still running ends as the application ends it (the AI frees
  // its level, with the level's sound, first); then the sound, then the
  // layer.
  unload();
  // The pause menu's debug switches back as they were.
  QuimblesGame::resetCameraDebugForTest();
  g_showEntityBoundingVolume = m_boundingVolumes;
  // The next harness starts a fresh run: every process-wide AI value back
  // to its start.
  CAIManager::instance()->FreeAI();
  Level::killInstance();
  CAIManager::destroyInstanceForTest();
  if (m_options.hud) {
    HUDManager::destroyInstanceForTest();
    BASE_CloseForTest();
  }
  FE_GameInterface.setEndGameType(eEndGameNone);
  QuimblesFadingScreen::setDrawnForTest(true);
  // The speech player (made by the start-up or the AI's first frame); its
  // files' closes end before the kernel is reset under the file system.
  settleFiles();
  QuimblesTROV::killInstanceForTest();
  settleFiles();
  if (m_options.sound) {
    ZAudio::SndInterface_Base* si = GameSound::instance()->getInterface();
    GameSound::instance()->resetForTest();
    delete si;
    resetSound();
  } else {
    Game_SndInterface::allowInstanceForTest();
  }
  if (m_rw) {
    m_rw->destroyWad();
    m_rw->destroyTextureDictionary(0);
  }
  m_timer.reset();
  // The still camera goes before the manager's test reset, which wants no
  // other camera alive.
  if (m_placed) {
    SorbelCameraManager* manager = SorbelCameraManager::existingInstance();
    if (manager && manager->getCurrentCameraRole() == m_placed.get()) manager->setCurrentCamera(nullptr);
  }
  m_placed.reset();
  resetLayer();  // destroys the kit's rasters while the device is installed
  if (m_device) m_device->finish();
  rwhost::setDevice(nullptr);
  m_device.reset();
  if (m_png) host::displayRemovePresenter(m_png.get());
  m_png.reset();
  host::filesSetDataRoot(nullptr);
  host::filesSetWriteRoot(nullptr);
  eeKernelResetForTest();
}

void LevelHarness::startUp() {
  if (m_started) return;
  m_started = true;
  m_rw = RWWrapper::instance();
  // The application's start-up of sound, before its HUD and before any
  // level (the asynchronous file system has started before it).
  if (m_options.sound && !m_soundStarted) {
    AsyncFileSystem::instance();
    m_soundStarted = QuimblesGameSound::startUp();
  }
  if (m_options.hud) {
    BASE_InitBase();
    HUDManager::instance();
  }
  // The program's fader, made at start-up as the application makes it.
  // Its logo units draw from the random sequence; the sequence restarts
  // from the seed after it, so the level's draws are the same with or
  // without the application's screens.
  QuimblesFadingScreen::instance();
  ZSetRandSeed(m_options.seed);
}

bool LevelHarness::load() {
  unload();
  // The application before a session: the level number for the entity
  // lists and the hand-over record, the in-game frame rate.
  FE_GameInterface.setLevelToLoad(static_cast<int>(m_options.levelNumber));
  EntityList::m_LevelNumber = static_cast<int>(m_options.levelNumber);
  startUp();
  m_rw->setLevelNumber(m_options.levelNumber);
  m_rw->setInGame(true);
  m_rw->set_ToKeep30fps(true);
  // The application starts the loading screen without its text before the
  // session (which picks the level's picture) and ends it after.
  if (m_options.hud) {
#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_VARIANT_EARLY)
    QuimblesLoadingScreen::instance()->Start();  // these builds' forms keep the text as it was
#else
    QuimblesLoadingScreen::instance()->Start(false);
#endif
  }
  // The application's session: made and initialised, or given back again.
  const bool initialised = m_app->startGame();
  if (m_options.hud) QuimblesLoadingScreen::instance()->Finish();
  m_wentOn = initialised;
  return initialised;
}

QuimblesGame* LevelHarness::game() const { return m_app->getGame(); }

Level* LevelHarness::level() const { return game() ? Level::existingInstance() : nullptr; }

bool LevelHarness::paused() const { return game() && game()->isPaused(); }

void LevelHarness::togglePause() {
  if (QuimblesGame* session = game()) session->togglePause();
}

void LevelHarness::resume() {
  if (QuimblesGame* session = game())
    if (session->isPaused()) session->endPause(1);
}

void LevelHarness::runFrames(int n) {
  for (int i = 0; i < n; ++i) {
    // The application's in-game loop body: the profiler's frame around its
    // evolve (mainloop, then the game sound's frame) and the clock's tick;
    // then, with sound, every file operation let finish.
    m_wentOn = m_app->inGameFrame(*m_timer);
    if (m_options.sound) settleFiles();
    m_ran.clear();
    if (QuimblesGame* session = game())
      for (int s = 0; s < session->lastFrameStepCount(); ++s) m_ran.push_back(session->lastFrameStep(s));
    m_ran.push_back(eFrameStep::GameSoundFrame);
    m_ran.push_back(eFrameStep::ClockTick);
  }
}

void LevelHarness::unload() {
  if (!game()) return;
  m_app->endGame();
  settleFiles();
}

void LevelHarness::placeCamera(const ZVec3& eye, const ZVec3& target) {
  RwCamera* camera = m_rw ? m_rw->getRWScene(0)->getCamera() : nullptr;
  RwFrame* frame = camera ? RwCameraGetFrame(camera) : nullptr;
  if (!frame) return;
  ZVec3 at = target - eye;
  at.normalize();
  ZVec3 right;
  right.cross(ZVec3(0.0f, 1.0f, 0.0f), at);
  right.normalize();
  ZVec3 up;
  up.cross(at, right);
  // A still camera of the harness becomes the manager's current camera in
  // place of none or of one following a subject, so that no level camera
  // moves the view; it stands where the view is. A still camera the test
  // made current itself is kept.
  SorbelCameraManager* manager = SorbelCameraManager::instance();
  SorbelCamera* current = manager->getpCurrentCamera();
  if (!current || current == m_placed.get() || current->getSubject()) {
    if (!m_placed) m_placed = std::make_unique<SorbelCamera>();
    manager->setCurrentCamera(nullptr);
    m_placed->setPosition(const_cast<ZVec3&>(eye));
    ZMatrix4& view = m_placed->getCameraMatrix();
    view.setSideVec(right);
    view.setUpVec(up);
    view.setForwardVec(at);
    manager->setCurrentCamera(m_placed.get());
  }
  RwMatrix* m = RwFrameGetMatrix(frame);
  m->right = RwV3d{right.x, right.y, right.z};
  m->up = RwV3d{up.x, up.y, up.z};
  m->at = RwV3d{at.x, at.y, at.z};
  m->pos = RwV3d{eye.x, eye.y, eye.z};
  RwMatrixUpdate(m);
  RwFrameUpdateObjects(frame);
}

bool LevelHarness::lastFrame(std::vector<uint8_t>* rgba, int* width, int* height) const {
  if (!m_device) return false;
  const rwraster::Frame frame = m_device->lastFrame();
  if (!frame.rgba) return false;
  rgba->assign(frame.rgba, frame.rgba + static_cast<size_t>(frame.width) * frame.height * 4);
  *width = frame.width;
  *height = frame.height;
  return true;
}

}  // namespace harness
