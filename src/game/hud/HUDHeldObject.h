// HUDHeldObject: the slowly turning model of the object the player carries.
//
// Empty (no model) or holding: a clone of the level package's model of the
// object, scaled 0.06 at (4, 3.5, 55) in HUD world 2, turning by m_VelRot
// degrees per step (5 about y by default). It turns whenever it has a model,
// whatever its activity; a new model carries on the turn where the old one
// stopped.
//
// Main thread only.
#pragma once

#include "QuimblesHUDObject.h"

class HUDHeldObject : public QuimblesHUDObject {
 public:
  HUDHeldObject();
  ~HUDHeldObject() override;

  // Turns the axes by m_VelRot (about x, then y, then z) and updates the
  // model; nothing without a model or with no turn. True.
  bool Step() override;

  // Drops the model; with a name, clones the package's model of that name
  // into world 2, scaled 0.06 at (4, 3.5, 55). Null leaves the holder empty.
  void SetHeldObject(const char* name);

  const ZVec3& get_VelRot() const { return m_VelRot; }

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  ZVec3 m_VelRot;
};
