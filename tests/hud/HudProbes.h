// Test views into the widgets' protected state.
#pragma once

#include "QuimblesHUDStatic.h"
#include "ZMatrix4.h"
#include "rwanim.h"
#include "rwworld.h"

// A static HUD model whose orientation, animation and springs a test can
// reach.
class ProbeStatic : public QuimblesHUDStatic {
 public:
  ZMatrix4& rotation() { return m_Rotation; }
  ZVec3& position() { return m_Position; }
  void setActivity(float a) { m_Activity = a; }
  // Attaches an animation the test made (the object then owns it) to every
  // atomic with targets, as setAnimation does after its read.
  void attach(RpDMorphAnimation* animation) {
    m_pAnimation = animation;
    RpClumpForAllAtomics(m_pModel, SetAnimation, animation);
    float time = 0.0f;
    RpClumpForAllAtomics(m_pModel, AddAnimationTime, &time);
  }
  bool upright(ZVec3& velRot, const ZVec3& upRef, float f) {
    return stepUprightSpring(velRot, upRef, 0.005f, 0.91f, f, false);
  }
};
