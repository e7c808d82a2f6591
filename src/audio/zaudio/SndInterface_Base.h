// SndInterface_Base: the audio library's one process-wide sound interface.
//
// It holds the options and capabilities, the bank, event, cross-fader and
// effect tables, the handle counters, the millisecond clock and the profile,
// and declares the library's 78 virtual operations in slot order. The
// portable bodies live here and in the engine's files (banks, events,
// voices, cross-faders, effects); the operations that touch real voices or
// memory are the platform layer's (ps2/SndInterface).
//
// The interface is registered by the platform's or the game's instance()
// (m_instance) and cleared again when the registered object is destroyed, so
// instance() never hands out a destroyed interface.
//
// Main thread only; nothing here locks.
#pragma once
#include <cstdint>

#include "SndEvent.h"
#include "SndTypes.h"
#include "ZAudio_Base.h"

namespace ZAudio {

class MIDI_Manager;
class AudioStream_Base;
class XFade;
class SndLibFile;

// Sets the step and the phase end of e's current envelope phase.
void adsrCalcSteps(_SndEvent* e);

class SndInterface_Base : public ZAudio_Base {
 public:
  SndInterface_Base();
  ~SndInterface_Base() override;                                        // 0
  // 1-4: ZAudio_Base's.
#if defined(QUIMBLES_VARIANT_EARLY)
  virtual int initialize() = 0;                                          // 5
  virtual int deInitialize() = 0;                                        // 6
  // The capabilities are the platform's own: this build takes none from
  // the caller. Does nothing; 0.
  virtual int setCaps(_SndCaps* caps);                                   // 7
  virtual int setOptions(_SndOptions* options);                          // 8
#else
  virtual int setOptions(_SndOptions* options);                          // 5
  virtual int initialize() = 0;                                          // 6
  virtual int deInitialize() = 0;                                        // 7
#endif
  virtual int aquire();                                                  // 8
  virtual int unAquire();                                                // 9
  virtual void update();                                                 // 10
  virtual void fillDefaultPlayOptions(_PlayOptions* po);                 // 11
  virtual int stopAll();                                                 // 12
  virtual int getNumVoicesUsed();                                        // 13
  virtual int removeBank(int bankHandle);                                // 14
  virtual int stop(int handle) = 0;                                      // 15
  virtual int release(int handle) = 0;                                   // 16
  virtual int pause(int handle) = 0;                                     // 17
  virtual int resume(int handle) = 0;                                    // 18
  virtual int play(int bankHandle, int patch);                           // 19
  virtual int play(_PlayOptions* po);                                    // 20
  virtual bool isPlaying(int handle);                                    // 21
  virtual int setPan(int handle, s8 pan) = 0;                            // 22
  virtual int setVolume(int handle, u8 vol) = 0;                         // 23
  virtual int setPitchBend(int handle, s16 bend) = 0;                    // 24
  virtual int setAzimuth(int handle, s16 azimuth) = 0;                   // 25
  virtual int xFaderCreate(int bankHandle, uint8_t* data);               // 26
  virtual void xFaderDestroy(int handle);                                // 27
  virtual void xFaderSetControlPoint(int handle, int point);             // 28
  virtual void xFaderSetVolume(int handle, u8 vol);                      // 29
  virtual void xFaderSetPitchBend(int handle, s16 bend) = 0;             // 30
  virtual void xFaderSetPan(int handle, s8 pan);                         // 31
  virtual void xFaderSetAzimuth(int handle, s16 azimuth);                // 32
  virtual void xFaderStart(int handle, _PlayOptions* po);                // 33
  virtual void xFaderStop(int handle);                                   // 34
  virtual int xFaderBeginEvent(int handle, int event);                   // 35
  virtual int xFaderGetDebugValue(int handle, int unused);               // 36
  virtual int effectCreate(u8 index, _effect* e);                        // 37
  virtual int effectDestroy(u8 index);                                   // 38
  virtual int effectModify(u8 index, _effect* e);                        // 39
  virtual int effectModify(u8 index, s8 mix);                            // 40
  virtual void enableInterruptProcessing(bool enable);                   // 41
  virtual void hookTimerResource() = 0;                                  // 42
  virtual void unhookTimerResource() = 0;                                // 43
  virtual int processSound(_SndEvent* e) = 0;                            // 44
  virtual uint8_t* allocateAsyncBuffer(u32 size) = 0;                    // 45
  virtual void deallocateAsyncBuffer(uint8_t* buffer) = 0;               // 46
  virtual uint8_t* allocateSampleMemory(u32 size) = 0;                   // 47
  virtual void deallocateSampleMemory(uint8_t* p) = 0;                   // 48
  virtual int transferAsyncData(_AsyncLoadParms* p, u32 size) = 0;       // 49
  virtual void killLowPriorityEvent(_SndEvent* e) = 0;                   // 50
  virtual void stopTimbre(_SndEvent* e) = 0;                             // 51
  virtual void updateTimbreVolume(_SndEvent* e) = 0;                     // 52
  virtual void updateTimbrePan(_SndEvent* e) = 0;                        // 53
  virtual void updateTimbrePitch(_SndEvent* e) = 0;                      // 54
  virtual void updateTimbreAzimuth(_SndEvent* e) = 0;                    // 55
  virtual int resolveBankData(_AsyncLoadParms* p);                       // 56
  virtual void attachBank(_AsyncLoadParms* p);                           // 57
  virtual int allocateSndEventBlock();                                   // 58
  virtual int allocateBankBlock();                                       // 59
  virtual int allocateXFaderBlock();                                     // 60
  virtual int allocateEffectBlock();                                     // 61
#if defined(QUIMBLES_OLDER)
  // An event for a sound of this priority: a free one, else the head of the
  // active list when its timbre's priority is not above it (that sound is
  // killed); null when neither.
  virtual _SndEvent* getFreeEvent(u8 priority);                          // 62
#else
  virtual _SndEvent* getFreeEvent(_TimbreData* t, _SndBank* bank, int unused);  // 62
#endif
  virtual void insertNewEvent(_SndEvent* e);                             // 63
  virtual u32 calcNoteFrequency(_SndEvent* e);                           // 64
  virtual u32 calcPitch(_SndEvent* e);                                   // 65
  virtual int calcVolume(_SndEvent* e);                                  // 66
  virtual int calcPan(_SndEvent* e);                                     // 67
  virtual int getPlatformID() = 0;                                       // 68
  virtual void adsrInit(_SndEvent* e);                                   // 69
  virtual void adsrUpdate(_SndEvent* e);                                 // 70
  virtual void lfoInit(_SndEvent* e);                                    // 71
  virtual void lfoUpdate(_SndEvent* e);                                  // 72
  virtual void xFaderUpdate();                                           // 73
  virtual void recoverEvents();                                          // 74
  virtual _e_VoiceStatus getVoiceStatus(_SndEvent* e) = 0;               // 75
  virtual void processAsyncBankLoad(_AsyncLoadParms* p);                 // 76
  virtual int getPlayInfo(int handle, _PlayOptions* po);                 // 77
  // After the 78 slots: the platform's part of abandoning a bank load that
  // had already taken its slot (the console tells the module to drop it).
  virtual void onBankLoadAbandoned(int bankHandle);

  // The registered interface, or null.
  static SndInterface_Base* instance();
  _SndOptions* getOptions() { return &m_sndOptions; }
  _profile* getProfile() { return &m_profile; }
  unsigned int getMillisecondTicks() const { return m_milliseconds; }

  // Banks (the loader runs in update).
  _SndBank* findBank(int handle);
#if defined(QUIMBLES_OLDER)
  // Starts loading a whole bank file: SNDLIB_ErrOK with the new handle,
  // SNDLIB_ErrorLoadInProgress while a load runs, SNDLIB_OperationFailed
  // with every bank record used or a path of 256 characters or more.
  int loadSndBank(int* handleOut, u32 bufferSize, const char* path, u32 fileOffset, int filePriority,
                  SndLibFile* file);
#else
  int loadSndBank(int* handleOut, u32 bufferSize, const char* path, u32 fileOffset, u32 fileSize, int filePriority,
                  SndLibFile* file);
#endif
  int bankStatus(int handle);
  // Events and cross-faders of the portable engine.
  _SndEvent* findEvent(int handle);
  XFade* findXFader(int handle);
  XFade* findNextXFader(XFade* x, int handle);

  // The loader's record (one for the library).
  static _AsyncLoadParms& asyncParms();

  // Longest a bank load may wait for one file operation, data hand-over or
  // chunk transfer, in frame steps, before it is abandoned.
  static constexpr int kBankLoadWaitLimit = 300;

  MIDI_Manager* m_MIDImanager;
  AudioStream_Base* m_AudioStream;
  _SndBank* m_bank;
  int m_nextBankHandle;
  int m_nextEventHandle;
  _SndCaps m_sndCaps;
  _SndOptions m_sndOptions;
  unsigned int m_milliseconds;
  unsigned int m_milliFraction;
  unsigned int m_milliIncrement;
  u8 m_initialized;
  XFade* m_xFaders;
  int m_nextXFadeID;
  _effect* m_effects;
  SndEventList* m_events;
  SndEventList* m_freeEvents;
  _profile m_profile;
  _SndEvent* m_eventMemBlock;
  int m_interruptDisabled;
  int m_platformHandle;

 protected:
  // Registers si as the process's interface (the instance operations).
  static void registerInstance(SndInterface_Base* si);
  static SndInterface_Base* m_instance;

  // Ends a load that cannot go on: closes and frees what it holds, returns
  // the slot to free and the record to idle.
  void abandonBankLoad(_AsyncLoadParms* p);
  // Frees the host's decoded bank records of slot b.
  void freeDecodedBank(_SndBank* b);
  // The file operation of the current step: COMPLETE goes on, PENDING sets
  // the wait flag, anything else abandons. False when the steps stop here.
  bool bankFileStatus(_AsyncLoadParms* p, bool withSize);
};

}  // namespace ZAudio
