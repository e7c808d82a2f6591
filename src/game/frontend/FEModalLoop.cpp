/*
 * Drives music and frame drawing for screens that run their own loop. Each music call fetches the
 * stream player anew and returns early when it is null, before CAIManager is asked for the stream
 * handle. A frame is beginFrame, the caller's 2-D drawing, then endFrame; the two halves must be
 * paired, because the first leaves the 2-D pass open and the second closes it.
 */
#include "FEModalLoop.h"

#include "AudioStream_Base.h"
#include "CAIManager.h"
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

bool hasMusic() { return musicStreams() != nullptr; }

void setMusicVolume(int volume) {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (!streams) return;
  const int scaled = GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, volume);
  // Only the low byte reaches the stream: 127 passes unchanged, while 256 would become 0.
  streams->setVolume(musicHandle(), static_cast<ZAudio::u8>(scaled & 0xFF));
}

void queueMusicWhenIdle(const char* file) {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (!streams) return;
  const int music = musicHandle();
#if defined(QUIMBLES_VARIANT_EARLY)
  if (streams->getNumItemsQueued(music) == 0) streams->queueFile(file, music, 0, 0, nullptr);
#else
  if (streams->getNumItemsQueued(music) == 0) streams->queueFile(file, music, 0, 0, 0, nullptr);
#endif
}

void playMusic(const char* file) {
#if defined(QUIMBLES_VARIANT_EARLY)
  if (ZAudio::AudioStream_Base* streams = musicStreams()) streams->playFile(file, musicHandle(), 0, 0, nullptr);
#else
  if (ZAudio::AudioStream_Base* streams = musicStreams()) streams->playFile(file, musicHandle(), 0, 0, 0, nullptr);
#endif
}

void drainMusic() {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (!streams) return;
  const int music = musicHandle();
  streams->purgeAll(music);
  // The purge may leave items queued, so the count is polled again after each sound frame. At the
  // limit the loop gives up, and the function can return with items still queued.
  for (int n = 0; n < FEMenuMenu::kMusicDrainFrames && streams->getNumItemsQueued(music) != 0; ++n) {
    GameSound::instance()->gameFrame();
    QuimblesGameSound::waitForFileOperations();
  }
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
