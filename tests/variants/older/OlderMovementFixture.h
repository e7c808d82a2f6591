// Small worlds for the older builds' movement resolver: the movement
// tests' level with one zone and an octree of quads, movers stepped as the
// player's collision evolve steps them (the bounding volume follows the
// entity's frame for one move), with the older two-argument move.
#pragma once
#include <gtest/gtest.h>

#include "movement/MovementFixture.h"

namespace oldermove {

using movetest::floorQuad;
using movetest::Mover;
using movetest::Quad;
using movetest::wallX;

// The player's move with the volume linked to the entity, as the
// character's collision evolve makes it.
template <class M>
void step(M& mover, float dt) {
  mover.sphere().setpParentPosition(&mover.getPosition());
  mover.sphere().setpParentRotation(&mover.getRotation());
  mover.resolver().move(mover.vel(), dt);
  mover.sphere().setpParentPosition(nullptr);
  mover.sphere().setpParentRotation(nullptr);
}

// A square quad of side 2 x half centred on (cx, y, cz), facing up, or
// down when `down`.
inline Quad patch(float cx, float y, float cz, float half, bool down = false) {
  Quad q = {ZVec3(cx - half, y, cz - half), ZVec3(cx - half, y, cz + half), ZVec3(cx + half, y, cz + half),
            ZVec3(cx + half, y, cz - half)};
  if (down) std::swap(q[1], q[3]);
  return q;
}

// A wall in the plane x = x0 from y0 to y1 (z from -1000 to 1000), facing
// +x or -x.
inline Quad wallBand(float x0, float y0, float y1, bool facingPositive) {
  Quad q = {ZVec3(x0, y0, -1000.0f), ZVec3(x0, y0, 1000.0f), ZVec3(x0, y1, 1000.0f), ZVec3(x0, y1, -1000.0f)};
  if (facingPositive) std::swap(q[1], q[3]);
  return q;
}

constexpr float kFrame = 1.0f / 15.0f;
constexpr uint32_t kEntityCollision = 0x400;

class OlderMovementTest : public movetest::MovementTest {
 protected:
  // The player: "torvo", a bounding sphere of radius 30 at its position.
  Mover* player(const ZVec3& at, float radius = 30.0f) { return add("torvo", radius, at); }
  // A crate: a sphere of radius r taking part in entity collision.
  Mover* crate(const ZVec3& at, float radius, bool entityBit = true) {
    Mover* c = add("crate01", radius, at);
    if (entityBit) c->setProperties(c->getProperties() | kEntityCollision);
    return c;
  }
};

}  // namespace oldermove
