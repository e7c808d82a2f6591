// Small worlds for the movement resolver: a level with one zone whose
// octree holds a few quads, and movers stepped the way the game's objects
// and characters step them (the bounding volume follows the entity's frame
// for the duration of one move).
#pragma once
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "CharacterActorEntity.h"
#include "CollisionOctree.h"
#include "CollisionPrimitive.h"
#include "CollisionSphere.h"
#include "DebugMenu.h"
#include "IndexedCollisionQuad.h"
#include "Level.h"
#include "MovementResolver.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StandardCamera.h"
#include "Zone.h"

namespace movetest {

using Quad = std::array<ZVec3, 4>;

// A floor square at height y, facing up, from -half to +half in x and z.
inline Quad floorQuad(float y, float half = 1000.0f) {
  return {ZVec3(-half, y, -half), ZVec3(-half, y, half), ZVec3(half, y, half), ZVec3(half, y, -half)};
}
// A wall in the plane x = x0 facing +x (facingPositive) or -x, 0 to 400 high.
inline Quad wallX(float x0, bool facingPositive) {
  Quad q = {ZVec3(x0, 0.0f, -1000.0f), ZVec3(x0, 0.0f, 1000.0f), ZVec3(x0, 400.0f, 1000.0f),
            ZVec3(x0, 400.0f, -1000.0f)};
  if (facingPositive) std::swap(q[1], q[3]);
  return q;
}

// An octree of one root node holding every quad.
inline CollisionOctree* makeOctree(const std::vector<Quad>& quads) {
  CollisionOctree* octree = new CollisionOctree();
  octree->setVertexCount(static_cast<int>(quads.size() * 4));
  for (const Quad& q : quads)
    for (const ZVec3& v : q) octree->addVertex(new ZVec3(v));
  octree->allocatePlanarArray(static_cast<int>(quads.size()));
  CollisionOctNode* root = new CollisionOctNode();
  root->getBoundingBox().setSides(5000.0f, -5000.0f, -5000.0f, 5000.0f, -5000.0f, 5000.0f);
  for (size_t i = 0; i < quads.size(); ++i) {
    IndexedCollisionQuad* quad = new IndexedCollisionQuad();
    const uint32_t base = static_cast<uint32_t>(i * 4);
    quad->setVertices(base, base + 1, base + 2, base + 3);
    quad->setVertexArray(octree->getVertexArray());
    quad->calculateNormal();
    octree->addPlanarCollisionPrimitive(quad);
    root->addPlanarCollisionPrimitive(quad);
  }
  octree->setOctNode(root);
  return octree;
}

// A moving entity with its own resolver and a bounding sphere, on a plain
// entity (Mover) or on a character (CharacterMover, whose skeleton
// positions a test sets).
template <class Base>
class MoverOf : public Base {
 public:
  MoverOf(const char* name, float radius, const ZVec3& at) {
    this->setName(name);
    this->setPosition(at);
    this->setProperties((this->getProperties() & ~SceneEntity::PROPERTY_STATIC) | SceneEntity::PROPERTY_PHYSICAL);
    m_pSphere = new CollisionSphere();
    m_pSphere->setRadius(radius);
    m_pSphere->setPosition(ZVec3(0.0f, 0.0f, 0.0f));
    this->setBoundingVolume(m_pSphere, false);
    this->m_pMovementResolver = new MovementResolver();
    this->m_pMovementResolver->setSubject(this);
  }
  // One move as the entity's collision evolve makes it.
  void step(float dt, bool updateVel) {
    m_pSphere->setpParentPosition(&this->m_Position);
    m_pSphere->setpParentRotation(&this->m_Rotation);
    m_pSphere->setpParentScale(&this->m_Scale);
    this->m_pMovementResolver->move(this->m_Vel, dt, updateVel);
    m_pSphere->setpParentPosition(nullptr);
    m_pSphere->setpParentRotation(nullptr);
    m_pSphere->setpParentScale(nullptr);
  }
  MovementResolver& resolver() { return *this->m_pMovementResolver; }
  CollisionSphere& sphere() { return *m_pSphere; }
  ZVec3& vel() { return this->m_Vel; }
  void setVelRotForTest(const ZVec3& v) { this->m_VelRot = v; }
  void setCollidable(bool on) { this->m_bCollidable = on; }

 private:
  CollisionSphere* m_pSphere;
};
using Mover = MoverOf<SceneEntity>;
using CharacterMover = MoverOf<CharacterActorEntity>;

class MovementTest : public testing::Test {
 protected:
  static void resetAll() {
    Level::killInstance();
    SorbelCameraManager::destroyInstanceForTest();
    StandardCamera::m_CameraMode = StandardCamera::kAutoMode;
    DebugMenu::destroyInstanceForTest();
    g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR = false;
    collisionsInList = 0;
  }
  void SetUp() override { resetAll(); }
  void TearDown() override { resetAll(); }

  // A level with the zone "hall" holding an octree of the quads (or no
  // octree at all).
  Zone* makeWorld(const std::vector<Quad>& quads, bool withOctree = true) {
    level = new Level();
    Level::setInstance(level);
    hall = new Zone();
    hall->setName("hall");
    level->addZone(hall);
    hall->setGroupParentZone(hall);
    if (withOctree) hall->setCollisionOctree(makeOctree(quads));
    return hall;
  }
  // A mover living in the hall (the zone owns it).
  template <class Kind = Mover>
  Kind* add(const char* name, float radius, const ZVec3& at) {
    Kind* mover = new Kind(name, radius, at);
    mover->setZone(hall);
    return mover;
  }

  Level* level = nullptr;
  Zone* hall = nullptr;
};

inline bool near(const ZVec3& a, const ZVec3& b, float tolerance) {
  return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

}  // namespace movetest
