// The older builds' push-out, shared by their planar and entity collision
// sets: 1.1 times a contact's depth along its normal, added to the travel
// and to where the subject is: its own position in the old build; in the
// oldest its bounding volume's, the entity following at the end of its
// move.
#pragma once
#include "HierarchicalCollisionPrimitive.h"
#include "SceneEntity.h"
#include "ZBuildVariant.h"
#include "ZVec3.h"

namespace olderpush {

constexpr float kPushFactor = 1.1f;

// Pushes the subject out of a contact (normal, depth); the push applied.
inline ZVec3 apply(SceneEntity& subject, const ZVec3& normal, float depth, ZVec3& travel) {
  const ZVec3 push = normal * (depth * kPushFactor);
  if constexpr (ZBuildVariant::kEarly) {
    if (HierarchicalCollisionPrimitive* volume = subject.getBoundingVolume())
      volume->setPosition(volume->getPosition() + push);
  } else {
    subject.getPosition() += push;
  }
  travel += push;
  return push;
}

}  // namespace olderpush
