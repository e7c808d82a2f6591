// HUDCoinObject: the older build's record of one rise of the coin count,
// queued by the coin counter (HUDCoinsContainer). It has no model and is
// never shown or drawn; its step changes nothing.
#pragma once
#include "QuimblesHUDObject.h"
#include "ZVec3.h"

class HUDCoinObject : public QuimblesHUDObject {
 public:
  HUDCoinObject() : m_Vel(0.0f, 0.0f, 0.0f), m_VelRot(0.0f, 0.0f, 0.0f) {}
  ~HUDCoinObject() override {}
  // True; nothing moves.
  bool Step() override { return true; }

 private:
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
};
