// XFade: the portable cross-fader. It plays up to eight layers of a bank and
// blends them by one combined value (control point, a slow random wander and
// up to sixteen timed events), through the interface's play operations.
//
// The description (xFadeParms, 464 bytes, then the 128-byte curve tables) is
// read field by field from the caller's block, which must stay in place
// while the cross-fader uses it. The call that hands it over carries no
// size, so curve numbers are used as given (the caller's data must hold
// them).
//
// On the console none of this runs (the audio module cross-fades). Main
// thread only.
#pragma once
#include <cstdint>

#include "SndTypes.h"
#include "ZAudio_Base.h"

namespace ZAudio {

constexpr u32 SNDLIB_XFADE_VERSION = 0x10002;
constexpr int kXFadeParmsBytes = 464;

// The description, decoded.
struct xFadeParms {
  u32 version;
  s32 patchNum[8];
  s32 minTrigger[8];
  s32 maxTrigger[8];
  s32 volTableIndex[8];
  s32 pitchTableIndex[8];
  s32 highDeltaTime;
  s32 highDeltaTimeSkew;
  s32 hiRandomRange;
  s32 hiRandomRangeSkew;
  s32 lowDeltaTime;
  s32 lowDeltaTimeSkew;
  s32 lowRandomRange;
  s32 lowRandomRangeSkew;
  u16 bogusControlPoint;
  u16 flags;
  s32 inputRatio;
  s32 randomRatio;
  s32 eventStart[16];
  s32 eventAttack[16];
  s32 eventSustain[16];
  s32 eventDecay[16];
};
// Decodes the 464 description bytes at in.
xFadeParms readXFadeParms(const uint8_t* in);

class SndInterface_Base;

class XFade : public ZAudio_Base {
 public:
  XFade();
  ~XFade() override;

  virtual void start(_PlayOptions* po);
  virtual void stop();
  virtual int beginEvent(int event);
  virtual void update();
  virtual int loadParms(uint8_t* data);

  // Sets the cross-fader up on bankHandle with the description at data,
  // for the interface si (whose timerhz and play operations it uses).
  void init(SndInterface_Base* si, int bankHandle, uint8_t* data);
  void deInit();
  void setVolume(u8 vol);
  void setPan(s8 pan);
  void setAzimuth(s16 azimuth);

  int m_handle;
  int m_lastRandom;
  const uint8_t* m_tables;
  int m_patchHandle[8];
  u8 m_forward;
  int m_step;
  int m_destination;
  const uint8_t* m_parmsData;  // the description's bytes (not owned)
  xFadeParms m_parms;           // decoded from them by loadParms
  s8 m_lastVol[8];
  s16 m_lastPitch[8];
  int m_eventTarget[16];
  int m_stepRate[16];
  int m_eventTimer[16];
  u8 m_eventPhase[16];
  int m_bankHandle;
  u8 m_isPlaying;
  u32 m_updateRate;
  u32 m_updateRateMs;
  _PlayOptions m_options;
  int m_controlPoint;
  int m_debugValues;

 private:
  // Checks report through the interface.
  ZAudio_Base* reporter();
  int spread(s32 skew);
  void setStep();
  u8 tableValue(s32 table, int x) const;
  u8 calcVol(int layer, int x, int v);
  s16 calcPitch(int layer, int x);
  int combinedValue(int eventSum) const;
  void playLayer(int layer);
  int eventPush(int k) const;
  int updateEventModifier(int k);

  SndInterface_Base* m_si;
};

}  // namespace ZAudio
