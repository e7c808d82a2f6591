// SndInterface: the console half of the sound interface. Its operations
// append command records for the audio module on the IOP (ZAudioIOP.h) and
// answer queries from the status block the module returns each frame; the
// portable engine's voice work (envelopes, modulators, cross-fading, voice
// stealing) is the module's here, so those slots do nothing.
//
// Handles: events from m_nextEventHandle, cross-faders from m_nextXFadeID.
// The handle -1 (every object of a kind) goes to the module as it is.
//
// Main thread only.
#pragma once
#include "SndInterface_Base.h"

namespace ZAudio {

class SndInterface : public SndInterface_Base {
 public:
  // The registered interface; when none exists, a plain SndInterface is
  // made and registered.
  static SndInterface_Base* instance();

  SndInterface();
  ~SndInterface() override;

  int initialize() override;
  int deInitialize() override;
  void update() override;
  int getNumVoicesUsed() override;
  int removeBank(int bankHandle) override;
  int stop(int handle) override;
  int release(int handle) override;
  int pause(int handle) override;
  int resume(int handle) override;
  int play(_PlayOptions* po) override;
  using SndInterface_Base::play;
  bool isPlaying(int handle) override;
  int setPan(int handle, s8 pan) override;
  int setVolume(int handle, u8 vol) override;
  int setPitchBend(int handle, s16 bend) override;
  int setAzimuth(int handle, s16 azimuth) override;
  int xFaderCreate(int bankHandle, uint8_t* data) override;
  void xFaderDestroy(int handle) override;
  void xFaderSetControlPoint(int handle, int point) override;
  void xFaderSetVolume(int handle, u8 vol) override;
  void xFaderSetPitchBend(int handle, s16 bend) override;
  void xFaderSetPan(int handle, s8 pan) override;
  void xFaderSetAzimuth(int handle, s16 azimuth) override;
  void xFaderStart(int handle, _PlayOptions* po) override;
  void xFaderStop(int handle) override;
  int xFaderBeginEvent(int handle, int event) override;
  int xFaderGetDebugValue(int handle, int unused) override;
  int effectCreate(u8 index, _effect* e) override;
  int effectDestroy(u8 index) override;
  int effectModify(u8 index, _effect* e) override;
  int effectModify(u8 index, s8 mix) override;
  void hookTimerResource() override;
  void unhookTimerResource() override;
  int processSound(_SndEvent* e) override;
  uint8_t* allocateAsyncBuffer(u32 size) override;
  void deallocateAsyncBuffer(uint8_t* buffer) override;
  uint8_t* allocateSampleMemory(u32 size) override;
  void deallocateSampleMemory(uint8_t* p) override;
  int transferAsyncData(_AsyncLoadParms* p, u32 size) override;
  void killLowPriorityEvent(_SndEvent* e) override;
  void stopTimbre(_SndEvent* e) override;
  void updateTimbreVolume(_SndEvent* e) override;
  void updateTimbrePan(_SndEvent* e) override;
  void updateTimbrePitch(_SndEvent* e) override;
  void updateTimbreAzimuth(_SndEvent* e) override;
  int resolveBankData(_AsyncLoadParms* p) override;
  void attachBank(_AsyncLoadParms* p) override;
  int getPlatformID() override;
  void adsrInit(_SndEvent* e) override;
  void adsrUpdate(_SndEvent* e) override;
  void xFaderUpdate() override;
  void recoverEvents() override;
  _e_VoiceStatus getVoiceStatus(_SndEvent* e) override;
  void onBankLoadAbandoned(int bankHandle) override;

  // Asks the module to print its map of sound memory.
  void dumpSPURamMap();

 private:
  int sendStop(uint32_t code, int handle);
  int sendController(uint32_t code, int handle, int32_t value);
  void sendXFader(uint32_t code, int handle, int32_t data);
  int sendEffect(uint32_t code, const _effect& e, u8 index);
};

// Forgets the bank transfers' IOP buffer and machine states (construction, tests).
void zaudioBankTransferReset();

}  // namespace ZAudio
