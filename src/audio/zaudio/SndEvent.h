// Sound events of the portable engine: one _SndEvent per sounding layer,
// with its envelope (t_ADSRprocess) and three modulators (t_LFOprocess), and
// the intrusive list that holds events (SndEventList).
//
// On the console the audio module plays the voices; these serve a platform
// layer that mixes its own. Main thread only.
#pragma once
#include <cstdint>

#include "SndTypes.h"
#include "ZAudio_Base.h"

namespace ZAudio {

enum _e_VoiceStatus {
  SNDLIB_VOICE_STATUS_PLAYING = 0,
  SNDLIB_VOICE_STATUS_RELEASING = 1,
  SNDLIB_VOICE_STATUS_STOPPED = 2,
  SNDLIB_VOICE_STATUS_PAUSED = 3,
};

enum _e_ADSRPhase {
  ADSR_attackPhase = 0,
  ADSR_decayPhase = 1,
  ADSR_sustainPhase = 2,
  ADSR_releasePhase = 3,
  ADSR_endPhase = 4,
};

struct t_ADSRprocess {
  u32 startTime;
  u32 lastTime;
  u32 nextPhaseTime;  // 0xFFFFFFFF: the phase does not end by itself
  int phase;          // an _e_ADSRPhase
  u8 curVol;
  int fixed_stepSize;
  int fixed_runningVol;
};

struct t_LFOprocess {
  _ExtTimbreData* m_pLFO;
  _LFO_table* m_tablePtr;
  int m_fixed_tableIndex;
  int m_fixed_step;
};

struct _SndEvent {
  _SndEvent* m_pnext;
  _SndEvent* m_pprev;
  int m_handle;
  int m_platformHandle;
  u32 m_platformInfo;
  _PlayOptions m_options;
  _Patch* m_patch;
  _TimbreData* m_timbre;
  _SndBank* m_bank;
  t_ADSRprocess m_ADSRProcess;
  t_LFOprocess m_LFOProcess[3];
  u32 m_playbackFrequency;
  s8 m_randomVolume;
  s8 m_randomPan;
  _e_VoiceStatus m_status;
  u8 m_updateVolume : 1;
  u8 m_updatePitch : 1;
  u8 m_updatePan : 1;
  u8 m_isStereoLeft : 1;
  u8 m_isStereoRight : 1;
};

// An intrusive doubly linked list of events; it never owns them.
class SndEventList : public ZAudio_Base {
 public:
  SndEventList();
  ~SndEventList() override;

  void insertItemAtTail(_SndEvent* e);
  // Puts e directly before at (which is on the list).
  void insertItemBefore(_SndEvent* at, _SndEvent* e);
  // False (with a warning report) on an empty list.
  bool removeFromHead(_SndEvent** out);
  bool remove(_SndEvent* e);

  _SndEvent* m_ptail;
  _SndEvent* m_phead;
  int m_numItems;
};

}  // namespace ZAudio
