// SceneEntity: the base of everything placed in a level.
//
// This is the entity's placement only: its world position, its rotation
// (rows: side, up, forward; row 2 is the facing) and its scale. The
// collision records read the position to tell floors; the volumes of an
// entity are placed in this frame through pointers to these three fields,
// which therefore stay at a fixed address for the entity's life.
//
// Main thread only.
#pragma once
#include "ZMatrix4.h"
#include "ZVec3.h"

class SceneEntity {
 public:
  // Identity rotation, position (0, 0, 0), scale (1, 1, 1).
  SceneEntity();
  virtual ~SceneEntity();
  SceneEntity(const SceneEntity&) = delete;
  SceneEntity& operator=(const SceneEntity&) = delete;

  // The world position, by reference: callers move the entity in place.
  ZVec3& getPosition() { return m_Position; }
  const ZVec3& getPosition() const { return m_Position; }
  // Sets the position; no zone change.
  void setPosition(const ZVec3& position) { m_Position = position; }
  ZMatrix4& getRotation() { return m_Rotation; }
  const ZMatrix4& getRotation() const { return m_Rotation; }
  void setRotation(const ZMatrix4& rotation) { m_Rotation = rotation; }
  ZVec3& getScale() { return m_Scale; }
  const ZVec3& getScale() const { return m_Scale; }
  void setScale(const ZVec3& scale) { m_Scale = scale; }

 protected:
  ZVec3 m_Position;
  ZMatrix4 m_Rotation;
  ZVec3 m_Scale;
};
