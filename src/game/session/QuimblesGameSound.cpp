#include "QuimblesGameSound.h"

#include <chrono>
#include <thread>

#include "AsyncFileSystem.h"
#include "CAIManager.h"
#include "FESoundBank.h"
#include "GameSound.h"
#include "QuimblesTROV.h"
#include "SndInterface_Base.h"
#include "ZCore.h"
#include "eekernel.h"

namespace QuimblesGameSound {

using ZAudio::SNDLIB_ErrOK;

void waitForFileOperations() {
  AsyncFileSystem& afs = AsyncFileSystem::instance();
  for (int op = 1; op <= AsyncFileSystem::NUM_FILE_OPS; ++op)
    for (int i = 0; i < kFileOperationPolls && afs.getStatus(op) == AsyncFileSystem::FILEOP_STATUS_BUSY; ++i) {
      // While a movie's threads share the processor the disc thread does
      // not run, so nothing of it can end here: its operations wait for
      // the movie's end (a vertical blank of the movie runs this on a movie
      // thread, which would otherwise sit out every poll, blank after blank).
      if (eeThreadHeldByTurn(afs.getWorkerThreadId())) return;
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
}

bool startUp() {
  const bool initialised = GameSound::instance()->init();
  CAIManager::instance()->InitMusic();
  QuimblesTROV::instance();
  ZAudio::SndInterface_Base* si = GameSound::instance()->getInterface();
  if (!initialised || !si) return false;

#if defined(QUIMBLES_OLDER)
  int err = si->loadSndBank(&FE_SoundBankHandle, 0x5000, "frontend/FrontEnd.bnk", 0, 0, nullptr);
#else
  int err = si->loadSndBank(&FE_SoundBankHandle, 0x5000, "frontend/FrontEnd.bnk", 0, 0, 0, nullptr);
#endif
  ZASSERT(err == SNDLIB_ErrOK);
  if (err != SNDLIB_ErrOK) return false;
  for (int n = 0; n < kFrontEndBankUpdates && si->bankStatus(FE_SoundBankHandle) == ZAudio::SNDLIB_ErrorLoadInProgress;
       ++n) {
    si->update();
    // The loader gives a load up after a bounded number of updates that
    // find its read still busy: the disc gets its time between them.
    waitForFileOperations();
  }
  err = si->bankStatus(FE_SoundBankHandle);
  ZASSERT(err == SNDLIB_ErrOK);
  return err == SNDLIB_ErrOK;
}

}  // namespace QuimblesGameSound
