// A test platform for the portable engine: a sound interface that mixes its
// own voices (it keeps them as records a test can read and set), with sample
// memory in host memory and every check recorded instead of trapping.
#pragma once
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "SndInterface_Base.h"
#include "SndLibFileAFS.h"

namespace audiotest {

// Platform calls either do nothing, write a line of text to `calls`, or work on plain host memory,
// so a test sees what the engine asked for and in what order. Tests compare those lines word for
// word, so changing their wording breaks tests.
class PortableInterface : public ZAudio::SndInterface_Base {
 public:
  // Registers the object as the interface's instance before handing it over. The caller owns it
  // and deletes it.
  static PortableInterface* make() {
    auto* si = new PortableInterface;
    registerInstance(si);
    return si;
  }
  PortableInterface() {
    m_sndCaps = ZAudio::_SndCaps{22050, 48000, 1, 2, 1, 64, 0, 0};
    m_sndOptions.outputChannels = 2;
    // Eight voices make a pool small enough for a test to fill, so that the ninth play has to
    // steal.
    m_sndOptions.outputVoices = 8;
    m_sndOptions.maxActiveEffects = 4;
    m_sndOptions.outputRate = 48000;
  }
  // The tables are allocated from the options as they stand, so a test must set its options first.
  // Once this has run, setOptions refuses to change maxBanks.
  int initialize() override {
    allocateBankBlock();
    allocateEffectBlock();
    allocateSndEventBlock();
    allocateXFaderBlock();
    m_initialized = 1;
    return ZAudio::SNDLIB_ErrOK;
  }
  int deInitialize() override { return ZAudio::SNDLIB_ErrOK; }
  // Moves matching events from the active list to the free list. The loop goes on after a match
  // because several layers of one patch share a handle; -1 matches every event.
  int stop(int handle) override {
    calls.push_back("stop " + std::to_string(handle));
    if (!m_events) return ZAudio::SNDLIB_ErrOK;
    for (ZAudio::_SndEvent* e = m_events->m_phead; e;) {
      // Read before the event is relinked: afterwards its m_pnext belongs to the free list.
      ZAudio::_SndEvent* next = e->m_pnext;
      if (handle == -1 || e->m_handle == handle) {
        m_events->remove(e);
        m_freeEvents->insertItemAtTail(e);
      }
      e = next;
    }
    return ZAudio::SNDLIB_ErrOK;
  }
  int release(int) override { return ZAudio::SNDLIB_ErrOK; }
  int pause(int) override { return ZAudio::SNDLIB_ErrOK; }
  int resume(int) override { return ZAudio::SNDLIB_ErrOK; }
  int setPan(int h, ZAudio::s8 p) override {
    calls.push_back("pan " + std::to_string(h) + " " + std::to_string(p));
    return 0;
  }
  int setVolume(int h, ZAudio::u8 v) override {
    calls.push_back("volume " + std::to_string(h) + " " + std::to_string(v));
    return 0;
  }
  int setPitchBend(int h, ZAudio::s16 b) override {
    calls.push_back("bend " + std::to_string(h) + " " + std::to_string(b));
    return 0;
  }
  int setAzimuth(int h, ZAudio::s16 a) override {
    calls.push_back("azimuth " + std::to_string(h) + " " + std::to_string(a));
    return 0;
  }
  // The base allocates first, so a "kill" it causes stands ahead of this "play" line in `calls`.
  int play(ZAudio::_PlayOptions* po) override {
    const int h = SndInterface_Base::play(po);
    calls.push_back("play " + std::to_string(po->m_patchNum) + " vol " + std::to_string(po->m_vol) + " bend " +
                    std::to_string(po->m_bend) + " -> " + std::to_string(h));
    return h;
  }
  using SndInterface_Base::play;
  void xFaderSetPitchBend(int, ZAudio::s16) override {}
  void hookTimerResource() override {}
  void unhookTimerResource() override {}
  int processSound(ZAudio::_SndEvent* e) override {
    e->m_status = ZAudio::SNDLIB_VOICE_STATUS_PLAYING;
    return processResult;
  }
  uint8_t* allocateAsyncBuffer(ZAudio::u32 size) override { return new uint8_t[size]; }
  void deallocateAsyncBuffer(uint8_t* b) override { delete[] b; }
  uint8_t* allocateSampleMemory(ZAudio::u32 size) override {
    sampleMemory.push_back(new uint8_t[size + 1]);
    return sampleMemory.back();
  }
  // Taking the pointer off the list keeps the destructor from freeing it a second time. A pointer
  // not on the list is ignored.
  void deallocateSampleMemory(uint8_t* p) override {
    for (auto it = sampleMemory.begin(); it != sampleMemory.end(); ++it)
      if (*it == p) {
        delete[] p;
        sampleMemory.erase(it);
        return;
      }
  }
  // The size is recorded before the copy is decided on, so an empty transfer still shows up as a
  // 0.
  int transferAsyncData(ZAudio::_AsyncLoadParms* p, ZAudio::u32 size) override {
    transfers.push_back(size);
    if (p->pBuffer && p->pSampleDest && size) std::memcpy(p->pSampleDest, p->pBuffer, size);
    return 1;
  }
  void killLowPriorityEvent(ZAudio::_SndEvent* e) override { calls.push_back("kill " + std::to_string(e->m_handle)); }
  void stopTimbre(ZAudio::_SndEvent*) override { ++stopTimbres; }
  void updateTimbreVolume(ZAudio::_SndEvent*) override {}
  void updateTimbrePan(ZAudio::_SndEvent*) override {}
  void updateTimbrePitch(ZAudio::_SndEvent*) override {}
  void updateTimbreAzimuth(ZAudio::_SndEvent*) override {}
  int getPlatformID() override { return ZAudio::SNDLIB_PLATFORM_PLAYSTATION2; }
  ZAudio::_e_VoiceStatus getVoiceStatus(ZAudio::_SndEvent* e) override { return e->m_status; }
  int sndRand() override { return randValue; }
  ZAudio::SndLibFile* allocateFileHandle() override { return nullptr; }

  void audioPrintf(const char* format, ...) override {
    char text[1024];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    prints.push_back(text);
  }
  // Returns instead of trapping, so the engine runs on past the failed check and a test can look
  // at both the report and the result.
  void audioFailAssert(const char* expression, const char* message, const char*, int) override {
    reports.push_back(std::string(expression) + (message ? std::string(" | ") + message : std::string()));
  }
  bool reported(const std::string& text) const {
    for (const std::string& r : reports)
      if (r.find(text) != std::string::npos) return true;
    return false;
  }
  // Cleanup happens here because a virtual call made from the base destructor would no longer
  // reach this class's deallocators. The load is abandoned first, since removeBank refuses a bank
  // that is still loading.
  ~PortableInterface() override {
    ZAudio::_AsyncLoadParms& p = asyncParms();
    if (p.state != ZAudio::ASYNC_BANKLOAD_STATE_INACTIVE) abandonBankLoad(&p);
    if (m_bank)
      for (int i = 0; i < m_sndOptions.maxBanks; ++i)
        if (m_bank[i].m_handle) removeBank(m_bank[i].m_handle);
    for (uint8_t* b : sampleMemory) delete[] b;
  }
  void setClock(unsigned ms) { m_milliseconds = ms; }

  std::vector<std::string> reports, prints, calls;
  std::vector<uint8_t*> sampleMemory;
  std::vector<ZAudio::u32> transfers;
  int processResult = 0;
  int randValue = 0;
  int stopTimbres = 0;
};

}  // namespace audiotest
