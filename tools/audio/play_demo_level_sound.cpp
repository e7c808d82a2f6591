// Plays the demo level's sound on the virtual clock into a WAV file:
//
//   play_demo_level_sound --audio-wav out.wav [data folder]
//
// The steps are the game's: sound start-up (GameSound::init, the AI's music
// stream, the speech player, the front end's bank), the level's sound package
// "dreskflr", then frames at 30 a second (the AI's MonitorMusic and the
// speech player's evolve, then GameSound::gameFrame). On those frames: the
// level music from 0 s; the vamp from the package over it at 2 s (then the
// music again); an idle line of "torvo" to the right at 5 s, which ducks the
// music while it plays; the announcement at 11 s on the announcer channel
// (from behind: centred); a pause from 15 s to 16 s; the end at 19 s.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "AsyncFileSystem.h"
#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "FESoundBank.h"
#include "GameSound.h"
#include "HostFiles.h"
#include "QuimblesTROV.h"
#include "SndInterface_Base.h"
#include "eekernel.h"
#include "iopaudio.h"

namespace {

// Lets the file system's worker finish what the frame started, so the run
// sounds the same every time.
void settleFiles() {
  AsyncFileSystem& afs = AsyncFileSystem::instance();
  for (int op = 1; op <= AsyncFileSystem::NUM_FILE_OPS; ++op)
    while (afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY) {
    }
}

void frame() {
  CAIManager::instance()->MonitorMusic();
  QuimblesTROV::instance()->evolve();
  GameSound::instance()->gameFrame();
  settleFiles();
  sceGsSyncV(0);
  sceGsSyncV(0);
}

}  // namespace

int main(int argc, char** argv) {
  if (iopAudioHostOptions(argc, argv) != 0) return 2;
  for (int i = 1; i < argc; ++i)
    if (argv[i][0] != '-' && (i == 1 || std::string(argv[i - 1]) != "--audio-wav")) host::filesSetDataRoot(argv[i]);
  std::srand(1);
  GameSound* gs = GameSound::instance();
  if (!gs->init()) {
    std::fprintf(stderr, "sound start-up failed\n");
    return 1;
  }
  CAIManager* ai = CAIManager::instance();
  ai->InitMusic();
  QuimblesTROV* speech = QuimblesTROV::instance();
  ZAudio::SndInterface_Base* si = gs->getInterface();
  if (si->loadSndBank(&FE_SoundBankHandle, 0x5000, "frontend/FrontEnd.bnk", 0, 0, 0, nullptr) == ZAudio::SNDLIB_ErrOK)
    while (si->bankStatus(FE_SoundBankHandle) == ZAudio::SNDLIB_ErrorLoadInProgress) {
      si->update();
      settleFiles();
      sceGsSyncV(0);
    }
  if (!gs->loadLevelWad("dreskflr")) {
    std::fprintf(stderr, "the level's sound package did not load\n");
    return 1;
  }
  int vampSize = 0;
  const unsigned vamp = gs->searchWadsForFile("vamp01.zs", &vampSize);
  CharacterActorEntity torvo;
  const int music = ai->m_MusicHandle;
  ai->StartMusicFile("music/dreskflr.zs", 100);
  for (int f = 0; f < 19 * 30; ++f) {
    if (f == 2 * 30 && vamp) {
      si->m_AudioStream->setLoop(music, 0);
      si->m_AudioStream->playMemory(reinterpret_cast<uint8_t*>(static_cast<uintptr_t>(vamp)), music, 0, vampSize);
    }
    if (f == 2 * 30 + 48) ai->StartMusicFile("music/dreskflr.zs", 100);
    if (f == 5 * 30) speech->triggerEvent(QUIMP_LEVEL_TORVEY_IDLE_DRESKFLOOR, 110, 90, &torvo);
    if (f == 11 * 30) speech->triggerEvent(QUIMP_LEVEL_PA_DRESKFLOOR, 127, 0, nullptr);
    if (f == 15 * 30) gs->pause();
    if (f == 16 * 30) gs->unpause();
    frame();
  }
  ai->StopMusic();
  frame();
  if (vamp) sceSifFreeIopHeap(vamp);
  gs->unloadLevelWad();
  iopAudioCloseWav();
  std::printf("played the demo level's sound: 19 s\n");
  return 0;
}
