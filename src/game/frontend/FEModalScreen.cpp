/*
 * Gives modal screens their music control, a debug menu step and the two halves of a frame. The
 * music calls go through musicStreams and do nothing when it returns null. stepDebugMenu is
 * separate from the frame halves, so the caller decides where in its loop it runs. Drawing belongs
 * between beginFrame, which leaves the 2-D pass open, and endFrame, which renders and closes that
 * pass before starting the parallel one.
 */
#include "FEModalScreen.h"

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "FEMenuMenu.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "QuimblesGameSound.h"
#include "RWWrapper.h"
#include "SndInterface_Base.h"

namespace femodal {

namespace {

ZAudio::AudioStream_Base* musicStreams() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  return si ? si->m_AudioStream : nullptr;
}

int musicHandle() { return CAIManager::instance()->GetMusicStreamHandle(); }

}  // namespace

// Tests the interface alone, so it can be true while m_AudioStream is null and the music calls
// still do nothing.
bool hasAudio() { return Game_SndInterface::instance() != nullptr; }

void setMusicVolume(int volume) {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (!streams) return;
  const int scaled = GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, volume);
  streams->setVolume(musicHandle(), static_cast<ZAudio::u8>(scaled & 0xFF));
}

void queueMusic(const char* file) {
  // Makes a queue request on every call, whatever is already queued; queueMusicWhenEmpty makes one
  // only at a count of 0.
  if (ZAudio::AudioStream_Base* streams = musicStreams()) streams->queueFile(file, musicHandle(), 0, 0, 0, nullptr);
}

void playMusic(const char* file) {
  if (ZAudio::AudioStream_Base* streams = musicStreams()) streams->playFile(file, musicHandle(), 0, 0, 0, nullptr);
}

void queueMusicWhenEmpty(const char* file) {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (streams && streams->getNumItemsQueued(musicHandle()) == 0)
    streams->queueFile(file, musicHandle(), 0, 0, 0, nullptr);
}

void purgeAndDrainMusic() {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (!streams) return;
  const int music = musicHandle();
  streams->purgeAll(music);
  // The stream lets go of an item whose file is being read only once the
  // disc has answered: the disc gets its time between the sound frames.
  for (int n = 0; n < FEMenuMenu::kMusicDrainFrames && streams->getNumItemsQueued(music) != 0; ++n) {
    GameSound::instance()->gameFrame();
    QuimblesGameSound::waitForFileOperations();
  }
}

void stepDebugMenu() {
#if !defined(ZRELEASE)
  // The root menu can be null, and then nothing steps; with ZRELEASE defined the body is empty.
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) root->Step();
#endif
}

void beginFrame() {
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
}

void endFrame() {
  RWWrapper* rw = RWWrapper::instance();
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->beginParallelRenderUpdate(false);
  rw->renderParallel();
  rw->endParallelRenderUpdate();
  rw->doRender();
}

}  // namespace femodal
