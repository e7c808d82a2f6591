// Sound banks: the input is a bank file. It goes through the library's
// loader to the end twice: in the portable form (the portable parse, then a
// note of every patch) and in the console form (the data block and samples
// handed to the audio module, which parses it again, then a note of every
// patch mixed). The console form's verdict must be the module's.
#include <cstddef>
#include <cstdint>

#include "AudioFuzz.h"
#include "PortableInterface.h"
#include "SndInterface.h"
#include "SndLibFileAFS.h"
#include "ZAudioIOP.h"

namespace {

class QuietConsole : public ZAudio::SndInterface {
 public:
  static QuietConsole* make() {
    auto* si = new QuietConsole;
    registerInstance(si);
    return si;
  }
  void audioPrintf(const char*, ...) override {}
  void audioFailAssert(const char*, const char*, const char*, int) override {}
};

template <class Interface>
void loadAndPlay(Interface* si, const uint8_t* data, size_t size, bool console) {
  SndLibFileMemory file(data, static_cast<int>(size));
  int handle = 0;
  if (si->loadSndBank(&handle, 4096, "fuzz", 0, 0, 0, &file) != ZAudio::SNDLIB_ErrOK) return;
  int steps = 0;
  while (si->bankStatus(handle) == ZAudio::SNDLIB_ErrorLoadInProgress) {
    si->update();
    if (console) audiofuzz::mix(17);
    FUZZ_CHECK(++steps < 20000);  // every wait of the loader is bounded
  }
  const bool loaded = si->bankStatus(handle) == ZAudio::SNDLIB_ErrOK;
  // The library's verdict is the module's: a loaded bank is attached there,
  // a refused one has left no slot and no sound memory behind.
  if (console) {
    FUZZ_CHECK(iopAudioBankAttached(handle) == loaded);
    if (!loaded) FUZZ_CHECK(iopAudioBanksHeld() == 0 && iopAudioSoundMemoryUsed() == 0);
  }
  if (!loaded) return;
  for (int patch = 0; patch < 8; ++patch) {
    ZAudio::_PlayOptions po;
    si->fillDefaultPlayOptions(&po);
    po.m_bankHandle = handle;
    po.m_patchNum = patch;
    po.m_keyNum = static_cast<ZAudio::s8>(40 + 5 * patch);
    si->play(&po);
  }
  si->update();
  if (console) audiofuzz::mix(300);
  si->removeBank(handle);
  si->update();
  if (console) FUZZ_CHECK(iopAudioBanksHeld() == 0 && iopAudioSoundMemoryUsed() == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  {
    audiotest::PortableInterface* si = audiotest::PortableInterface::make();
    si->initialize();
    loadAndPlay(si, data, size, false);
    delete si;
  }
  audiofuzz::startModule();
  ZAudio::zaudioLinkResetForTest();
  QuietConsole* si = QuietConsole::make();
  ZAudio::_SndOptions o = *si->getOptions();
  o.maxBanks = 4;
  si->setOptions(&o);
  FUZZ_CHECK(si->initialize() == ZAudio::SNDLIB_ErrOK);
  loadAndPlay(si, data, size, true);
  delete si;
  audiofuzz::stopModule();
  return 0;
}
