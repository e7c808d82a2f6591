// CollisionContainer: the collision of one entity type read from the level
// data: its trigger volume, its collision hierarchy (root volume) and the
// vertices its triangles index. The level package reader keeps one per
// entity collision record and hands its volumes out by name; the level
// loader reads one from an entity's inline block and hands the volumes to
// the entity.
//
// The container owns what it holds until it is handed over:
// removeHierarchicalCollisionPrimitive gives up the hierarchy, and
// removeVertexArray the vertices its triangles point into, so that a caller
// that keeps the hierarchy beyond the container keeps their vertices too.
//
// Main thread only.
#pragma once
#include "ZArray.h"
#include "ZString.h"

class ZArchive;
class ZVec3;
class CollisionLoader;
class HierarchicalCollisionPrimitive;

class CollisionContainer {
 public:
  using VertexArray = ZArray<ZVec3*>;

  CollisionContainer();
  // Deletes the vertices it still holds, its hierarchy and its trigger
  // volume.
  ~CollisionContainer();
  CollisionContainer(const CollisionContainer&) = delete;
  CollisionContainer& operator=(const CollisionContainer&) = delete;

  // Null forgets the volume without deleting it; otherwise the container
  // owns it. The caller deletes a volume it replaces.
  void setTriggerVolume(HierarchicalCollisionPrimitive* volume) { m_TriggerVolume = volume; }
  HierarchicalCollisionPrimitive* getTriggerVolume() const { return m_TriggerVolume; }
  // Takes ownership of the root; true. The caller deletes a root it replaces.
  bool setCollisionPrimitive(HierarchicalCollisionPrimitive* primitive);
  HierarchicalCollisionPrimitive* getCollisionPrimitive() const { return m_pCollisionPrimitive; }
  // Gives up the hierarchy (null when none) without deleting it.
  HierarchicalCollisionPrimitive* removeHierarchicalCollisionPrimitive();

  // Lower case; a name longer than 31 characters is refused with a message
  // (the name becomes empty).
  void setResourceReference(const ZString& name);
  const ZString& getResourceReference() const { return m_ResourceReference; }

  // Makes the vertex array with room for count; one per container
  // (asserted).
  void setVertexCount(int count);
  // Takes ownership of the vertex (asserts the array exists).
  void addVertex(ZVec3* vertex);
  VertexArray* getVertexArray() const { return m_VertexArray; }
  // Gives up the vertex array (null when none) with its vertices; the
  // caller deletes them once nothing points into them.
  VertexArray* removeVertexArray();

  // Reads an entity collision from the archive at its position with the
  // given loader, or a binary loader of its own, through the game's
  // component factory. The loader's answer; what was built stays.
  bool loadFromArchive(ZArchive* archive, CollisionLoader* loader);

 private:
  HierarchicalCollisionPrimitive* m_TriggerVolume;       // owned
  HierarchicalCollisionPrimitive* m_pCollisionPrimitive;  // owned
  ZSizedString<32> m_ResourceReference;
  VertexArray* m_VertexArray;                             // owned, owns the vertices
};

// Deletes every vertex of the array and the array itself; null is ignored.
void deleteCollisionVertexArray(ZArray<ZVec3*>* vertices);
