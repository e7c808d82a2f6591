// SoundEntity: a placed sound. It carries the values the level file gives
// (radii, volume, reverb, bank index) for the audio code that finds it by
// name; each frame it does nothing, and it draws nothing.
#pragma once
#include <cstdint>

#include "SceneActorEntity.h"
#include "ZVec3.h"

class SoundEntity : public SceneActorEntity {
 public:
  SoundEntity();
  ~SoundEntity() override;
  bool render() override;
  // True without the common step.
  bool evolve(const GameTimer& timer) override;

  void setInnerRadius(float radius) { m_InnerRadius = radius; }
  void setOuterRadius(float radius) { m_OuterRadius = radius; }
  void setVolume(int volume) { m_Volume = volume; }
  void setReverb(int reverb) { m_Reverb = reverb; }
  void setBankIndex(int index) { m_BankIndex = index; }
  float getInnerRadius() const { return m_InnerRadius; }
  float getOuterRadius() const { return m_OuterRadius; }
  int getVolume() const { return m_Volume; }
  int getReverb() const { return m_Reverb; }
  int getBankIndex() const { return m_BankIndex; }

 protected:
  int32_t m_Handle;      // reserved for the audio layer
  int32_t m_Bank;        // reserved
  int32_t m_Sound;       // reserved
  ZVec3 m_Pos;           // reserved
  float m_InnerRadius;
  float m_OuterRadius;
  int32_t m_Volume;
  int32_t m_Reverb;
  int32_t m_BankIndex;   // placed sounds only
  float m_Radius;        // reserved
};
