// A sound interface for the tests of what draws while loading: it keeps
// what it is asked to play and marks each sound frame in the call trace
// ("GameSound::gameFrame"); nothing reaches the audio module. With the
// game's sound started on it and everything put back afterwards.
#pragma once
#include <vector>

#include "AsyncFileSystem.h"
#include "FESoundBank.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "HostTrace.h"
#include "SndInterface.h"

namespace hudtest {

class RecordingSound : public ZAudio::SndInterface {
 public:
  RecordingSound() { registerInstance(this); }
  int initialize() override { return ZAudio::SNDLIB_ErrOK; }
  void update() override { host::traceCall("GameSound::gameFrame"); }
  int play(ZAudio::_PlayOptions* po) override {
    plays.push_back(*po);
    return 1;
  }
  std::vector<ZAudio::_PlayOptions> plays;
};

// The game's sound started on a new recording interface (*ok: whether it
// started), the front end's bank "loaded" as handle 3.
inline RecordingSound* startRecordingSound(bool* ok) {
  RecordingSound* sound = new RecordingSound;
  *ok = GameSound::instance()->init();
  FE_SoundBankHandle = 3;
  return sound;
}

// The game's sound, the interface (may be null) and the bank handle put
// back. The sound's frames made the process-wide file system (nothing read):
// it goes too, before the kernel's reset, which would leave its worker
// running with a semaphore id that is no longer its own.
inline void stopRecordingSound(RecordingSound* sound) {
  GameSound::instance()->resetForTest();
  delete sound;
  Game_SndInterface::allowInstanceForTest();
  FE_SoundBankHandle = -1;
  AsyncFileSystem::destroyInstanceForTest();
}

}  // namespace hudtest
