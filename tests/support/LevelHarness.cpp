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
#include "ZAudioIOP.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "eekernel.h"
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
    : m_options(options), m_boundingVolumes(g_showEntityBoundingVolume) {
  resetLayer();
  FE_GameInterface.setEndGameType(eEndGameNone);
  // Without sound the game runs as after a failed start-up of sound: no
  // interface is ever made, so every sound step finds none.
  if (m_options.sound)
    resetSound();
  else
    Game_SndInterface::refuseInstance();
  ZSetRandSeed(m_options.seed);
  m_game = std::make_unique<QuimblesGame>();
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
  // The session's end (the AI frees its level, with the level's sound,
  // first), then the sound, then the layer.
  CAIManager::instance()->FreeAI();
  Level::killInstance();
  // The pause menu after the level, before the HUD whose dictionary its
  // icons come from; its debug switches back as they were.
  m_game->deletePauseMenu();
  if (m_cameraDebug) SorbelCamera::exitDebugMode();
  g_showEntityBoundingVolume = m_boundingVolumes;
  // The next harness starts a fresh run: every process-wide AI value back
  // to its start.
  CAIManager::destroyInstanceForTest();
  if (m_options.hud) {
    HUDManager::destroyInstanceForTest();
    BASE_CloseForTest();
  }
  FE_GameInterface.setEndGameType(eEndGameNone);
  m_game.reset();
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

bool LevelHarness::readPackage() {
  // The application before a level: the level number for the entity
  // lists and the hand-over record, the in-game frame rate.
  FE_GameInterface.setLevelToLoad(static_cast<int>(m_options.levelNumber));
  EntityList::m_LevelNumber = static_cast<int>(m_options.levelNumber);
  startUp();
  m_rw->setLevelNumber(m_options.levelNumber);
  m_rw->setInGame(true);
  m_rw->set_ToKeep30fps(true);

  // The session's start, in its order.
  if (m_options.hud) {
    // The application starts the loading screen without its text; the
    // session picks the level's picture, then resets the HUD's values.
    QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
    screen->Start(false);
    screen->setTexture(static_cast<int>(m_options.levelNumber));
    HUDManager::instance()->ResetValues();
    report("Pause stuff init", 2.66f);
    // The pause menu draws from the HUD's dictionary and the application's
    // fonts: made where the application's screens are.
    m_game->createPauseMenu();
    report("HUD stuff init", 2.8f);
    HUDManager::instance()->Show(true);
  }
  m_levelName = QuimblesLevelLoader::getLevelName(static_cast<int>(m_options.levelNumber)).getAsChar();
  m_rw->setTextureDictionary(0, m_levelName.c_str());
  report("SWAD read", 10.42f);
  // "SWAD read": the level's sound package (its result is not looked at).
  if (m_options.sound) GameSound::instance()->loadLevelWad(m_levelName.c_str());
  report("WAD read", 20.42f);
  const bool read = m_rw->initializeWad(ZSizedString<16>(m_levelName.c_str()));
  if (!read) finishLoading();
  return read;
}

void LevelHarness::report(const char* text, float progress) {
  if (!m_options.hud) return;
  QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
  screen->set_DebugingText(text);
  if (progress >= 0.0f) screen->set_ProgressValue(progress);
}

void LevelHarness::finishLoading() {
  if (m_options.hud) QuimblesLoadingScreen::instance()->Finish();
}

bool LevelHarness::loadLevelFiles() {
  QuimblesLevelLoader loader;
  QuimblesLevelLoaderComponentFactory factory;
  report("Level loading", 43.68f);
  m_level = loader.loadLevel(m_options.levelNumber, factory, nullptr);
  if (!m_level) {
    finishLoading();
    return false;
  }
  report("Level Part 2 loading", 44.56f);
  loader.loadLevel(m_options.levelNumber, factory, m_level);
  report("Level Part 3 loading", 47.67f);
  loader.loadLevel(m_options.levelNumber, factory, m_level);
  return true;
}

bool LevelHarness::initializeLevel() {
  if (!m_level || !m_level->initialize()) {
    finishLoading();
    return false;
  }
  m_rw->saveTextureDictionary(0, m_levelName.c_str());
  // The default camera follows the hand-over record's character, with the
  // record's camera-collision flag (a level without either goes on).
  SceneEntity* follow = m_level->findSceneEntity(FE_GameInterface.getCharacterToFollow());
  SorbelCamera* camera = SorbelCameraManager::instance()->getpDefaultCamera();
  if (follow && camera) {
    camera->setSubject(follow);
    camera->setDoCollisionDetection(FE_GameInterface.getCameraCollisionFlag());
  }
  report("input init", 70.73f);
  report("Scripts init", -1.0f);
  report("AI Init", -1.0f);
  report("Speech Init", 98.22f);
  report("Shadows init", 100.0f);
  Shadow::InitShadows();
  // The level's AI: reset, then its database (or the demo level's).
  QuimblesGameAI::startLevel(m_levelName.c_str());
  // The session's start ends with the level fading in.
  m_game->setFadeMode(0);
  setKValue();
  RwTexDictionaryForAllTextures(RwTexDictionaryGetCurrent(), RWWrapper::mipmapDictionaryCallback, nullptr);
  if (HUDManager* hud = m_options.hud ? HUDManager::existingInstance() : nullptr) hud->updateLives(3);
  // The application closes the loading screen after the session's start.
  finishLoading();
  return true;
}

void LevelHarness::togglePause() {
  HUDManager* hud = HUDManager::existingInstance();
  if (m_paused) {
    // Only the HUD's mode, as a second pause request does in the game.
    if (hud) hud->setGameMode(0);
    return;
  }
  SRBGameMode::togglePause();
  m_paused = true;
  if (hud) hud->setGameMode(2);
  GameSound::instance()->pause();
  if (QuimblesPauseMenu* menu = m_game->getPauseMenu()) menu->Reset();
}

void LevelHarness::resume() {
  if (!m_paused) return;
  endPause(1);
}

void LevelHarness::endPause(int result) {
  SRBGameMode::togglePause();
  m_paused = false;
  HUDManager* hud = HUDManager::existingInstance();
  switch (result) {
    case 1:
      if (hud) hud->setGameMode(0);
      GameSound::instance()->unpause();
      break;
    case 2:
      // The level fades out and starts again; the sound stays paused.
      if (hud) hud->Reset();
      FE_GameInterface.setEndGameType(eEndGameLevelReset);
      m_game->setFadeMode(2);
      break;
    case 3:
      // The level fades out to the front end; the sound stays paused.
      if (hud) {
        hud->Reset();
        hud->Show(false);
      }
      FE_GameInterface.setEndGameType(eEndGameFrontEnd);
      m_game->setFadeMode(2);
      break;
    case 4: {
      m_cameraDebug = !m_cameraDebug;
      if (SorbelCamera* camera = SorbelCameraManager::instance()->getpDefaultCamera()) {
        if (m_cameraDebug)
          camera->enterDebugMode();
        else
          camera->exitDebugMode();
      }
      GameSound::instance()->unpause();
      break;
    }
    case 5:
      g_showEntityBoundingVolume = !g_showEntityBoundingVolume;
      GameSound::instance()->unpause();
      break;
    case 6:
      SRBMemcard::instance()->unformatCard(0);
      GameSound::instance()->unpause();
      break;
    default:
      GameSound::instance()->unpause();
      break;
  }
}

void LevelHarness::runFrames(int n) {
  for (int i = 0; i < n; ++i) {
    m_ran.clear();
    m_pauseFrame = false;
    run();
  }
}

bool LevelHarness::runStep(eFrameStep step) {
  Level* level = Level::existingInstance();
  // Fade modes 2 and 4 hold the game but the AI's fade-out.
  const int fade = m_game->getFadeMode();
  const bool held = fade == 2 || fade == 4;
  HUDManager* hud = HUDManager::existingInstance();
  bool ran = true;
  // In a paused frame the HUD's update and the game's evolve (the steps
  // from HUDUpdate to StartButtonPause) stand still, also in the frame in
  // which the pause menu ends the pause; the frame still renders.
  if ((m_paused || m_pauseFrame) && step >= eFrameStep::HUDUpdate && step <= eFrameStep::StartButtonPause)
    return true;
  switch (step) {
    case eFrameStep::RumbleOff: {
      ZInputManager* input = ZInputManager::existingInstance();
      ZController* pad = input ? input->getController(0) : nullptr;
      ran = m_paused || (hud && hud->get_HUDSpeech() && hud->get_HUDSpeech()->is_OnScreen());
      if (ran && pad) pad->setRumble(0.0f);
      break;
    }
    case eFrameStep::EndGameFadeOut:
      ran = FE_GameInterface.getEndGameType() != eEndGameNone && fade != 2 && fade != 3;
      if (ran) {
        if (hud) {
          hud->Show(false);
          hud->Reset();
        }
        m_game->setFadeMode(2);
      }
      break;
    case eFrameStep::FadedOut:
      // The session is over: the frame ends here, nothing drawn.
      ran = fade == 3;
      if (ran) {
        m_ran.push_back(step);
        return false;
      }
      break;
    case eFrameStep::PauseMenu:
      // The pause menu's frame, then the HUD's widgets that live under it;
      // a result of 1 or more ends the pause. Without a menu (no HUD) the
      // pause lasts until resume().
      ran = m_paused;
      if (ran) {
        m_pauseFrame = true;
        QuimblesPauseMenu* menu = m_game->getPauseMenu();
        const int result = menu ? menu->evolve() : 0;
        if (hud) hud->updatePause();
        if (result >= 1) endPause(result);
      }
      break;
    case eFrameStep::HUDUpdate:
      ran = hud != nullptr;
      if (ran) hud->update();
      break;
    case eFrameStep::StartButtonPause: {
      // START on pad 0, a digital or DualShock pad, pauses.
      ZInputManager* input = ZInputManager::existingInstance();
      ZController* pad = input ? input->getController(0) : nullptr;
      const e_type kind = pad ? pad->getType() : TYPE_UNKNOWNCONTROLLER;
      ran = (kind == TYPE_PS2_DIGITAL || kind == TYPE_PS2_DUALSHOCK) && pad->getButton(BUTTON_START) != 0;
      if (ran) togglePause();
      break;
    }
    case eFrameStep::DoFade:
      ran = fade == 0 || fade == 2 || fade == 4;
      if (ran) m_game->doFade();
      break;
    case eFrameStep::InputUpdate:
      // The pads are read only where the game (here: the test) started
      // them.
      if (ZInputManager* input = ZInputManager::existingInstance())
        input->update();
      else
        ran = false;
      break;
    case eFrameStep::LevelResetUpdated:
      if (level) level->resetUpdated(*m_timer);
      break;
    case eFrameStep::AIEvolveFadeOut:
      ran = held;
      if (ran) CAIManager::instance()->EvolveFadeOut();
      break;
    case eFrameStep::LevelEvolveCollision:
      ran = !held;
      if (ran && level) level->evolveCollision(*m_timer);
      break;
    case eFrameStep::AIEvolve:
      ran = !held;
      if (ran) CAIManager::instance()->Evolve();
      break;
    case eFrameStep::CameraUpdate:
      ran = !held;
      if (ran) SorbelCameraManager::instance()->update(*m_timer);
      break;
    case eFrameStep::LevelEvolve:
      ran = !held;
      if (ran && level) level->evolve(*m_timer);
      break;
    case eFrameStep::BeginRenderUpdate:
      m_rw->beginRenderUpdate(true);
      break;
    case eFrameStep::RenderEntireWorld:
      m_rw->renderEntireWorld();
      break;
    case eFrameStep::LevelTempRender:
      if (level) level->tempRender();
      break;
    case eFrameStep::EndRenderUpdate:
      m_rw->endRenderUpdate();
      break;
    case eFrameStep::ParallelRender:
      m_rw->beginParallelRenderUpdate(false);
      m_rw->renderParallel();
      m_rw->endParallelRenderUpdate();
      break;
    case eFrameStep::Render2d:
      m_rw->begin2dRenderUpdate(false);
      m_rw->render2d();
      // The application's screens over the scene: the HUD, the AI's debug
      // overlay (drawn only while it is on), then the fader (without them,
      // pictures of the level show it unfaded).
      if (hud) hud->Render();
      CAIManager::instance()->RenderDebug();
      if (m_options.hud && fade != 1) QuimblesFadingScreen::instance()->Render();
      // The pause menu over everything while paused.
      if (m_paused)
        if (QuimblesPauseMenu* menu = m_game->getPauseMenu()) menu->Render();
      m_rw->end2dRenderUpdate();
      break;
    case eFrameStep::DoRender:
      m_rw->doRender();
      break;
    case eFrameStep::GameSoundFrame:
      GameSound::instance()->gameFrame();
      if (m_options.sound) settleFiles();
      break;
    case eFrameStep::ClockTick:
      m_timer->tick();
      break;
    default:
      // Not built yet: the input, the pause checks and the debug menu add
      // their steps here.
      ran = false;
      break;
  }
  if (ran) m_ran.push_back(step);
  return true;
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
