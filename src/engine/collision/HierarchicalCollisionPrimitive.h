// HierarchicalCollisionPrimitive: a collision volume placed in its owner's
// frame, with child volumes and leaf primitives.
//
// Frame. A volume holds pointers to its owner's position, rotation and
// scale (not owned), so it follows the owner without being updated. Every
// volume of one hierarchy shares the same frame: the setters hand the
// pointers down to every child, so a child's local position is relative to
// the owner, not to its parent volume.
//
// Children and primitives. The child list and the primitive list, with an
// iterator each, are created on the first insertion. Insertion is at the
// head: tests visit children in the reverse order of insertion and child 0
// is the one added last. A volume owns and deletes its children and its
// primitives.
//
// The tests of the derived volumes walk the lists with iterators of their
// own, so the member iterators (toHierarchicalHead, toHierarchicalNext,
// getCurrentHierarchicalPrimitive) are left to the volume's users.
//
// Main thread only.
#pragma once
#include "CollisionPrimitive.h"
#include "ZArray.h"
#include "ZSList.h"

class ZMatrix4;
class ZVec3;

class HierarchicalCollisionPrimitive : public CollisionPrimitive {
 public:
  using HierarchicalList = ZSList<HierarchicalCollisionPrimitive*>;
  using HierarchicalIterator = ZSListIterator<HierarchicalCollisionPrimitive*>;
  using PrimitiveList = ZSList<CollisionPrimitive*>;
  using PrimitiveIterator = ZSListIterator<CollisionPrimitive*>;

  // Local position (0, 0, 0), no parent frame, no children.
  HierarchicalCollisionPrimitive();
  // Deletes the children, then the primitives, then an adopted vertex
  // array.
  ~HierarchicalCollisionPrimitive() override;

  // Draws every child volume and every leaf primitive (a polygon draws only
  // while its draw flag is set); nothing of its own.
  void render() override;
  using CollisionPrimitive::IsIntersecting;

  // The size a bounding test may use; 0 here.
  virtual float getMaxSize() const;
  // The first child's getMaxSize; 0 without children.
  virtual float getFirstChildMaxSize() const;
  // Adds delta to the local position and moves every child the same way;
  // the rotation is only passed on.
  virtual void movePrimitive(ZVec3& delta, ZMatrix4* rotation);
  // Store the owner's frame and hand it to every child.
  virtual void setpParentPosition(ZVec3* position);
  virtual void setpParentRotation(ZMatrix4* rotation);
  virtual void setpParentScale(ZVec3* scale);

  ZVec3 getPosition() const { return m_Position; }
  void setPosition(ZVec3 position) { m_Position = position; }
  ZVec3* getpParentPosition() const { return m_pParentPosition; }
  ZMatrix4* getpParentRotation() const { return m_pParentRotation; }
  ZVec3* getpParentScale() const { return m_pParentScale; }

  // The world position: the local position turned by the parent rotation
  // (skipped when it is close to identity: forward z and up y at least
  // 0.99), scaled per world axis by the parent scale, plus the parent
  // position. Without a parent position, the local position.
  ZVec3 getGlobalPosition() const { return m_pParentPosition ? getLinkedPosition() : m_Position; }

  // Takes ownership of the child and inserts it at the head; true.
  bool addHierarchicalCollisionPrimitive(HierarchicalCollisionPrimitive* child);
  // Unlinks the child without deleting it: true (also when it was not a
  // child); false when the volume never had children.
  bool removeHierarchicalCollisionPrimitive(HierarchicalCollisionPrimitive* child);
  // Takes ownership of a leaf primitive (an entity's triangle); true.
  bool addCollisionPrimitive(CollisionPrimitive* primitive);
  // The primitive under the primitive iterator (the one added last), or
  // this volume when it has none.
  CollisionPrimitive* getCurrentPrimitive();

  bool hasChildren() const;
  void toHierarchicalHead();
  bool toHierarchicalNext();
  // The child under the child iterator, or this volume without one.
  HierarchicalCollisionPrimitive* getCurrentHierarchicalPrimitive();
  // The index-th child from the head; null without children or past the end.
  HierarchicalCollisionPrimitive* getChild(int index) const;
  const HierarchicalList* getHierarchicalList() const { return m_pHierarchicalList; }
  const PrimitiveList* getPrimitiveList() const { return m_pPrimitiveList; }

  // Takes ownership of the vertices (and the array) that leaf triangles of
  // this hierarchy index, for a hierarchy that outlives the container that
  // read it (an entity's inline collision): they are freed with the volume,
  // after its children and primitives. Adopting another array frees the
  // one held; null only frees it.
  void adoptVertexArray(ZArray<ZVec3*>* vertices);
  ZArray<ZVec3*>* getAdoptedVertexArray() const { return m_pAdoptedVertices; }

 private:
  // getGlobalPosition of a volume with a parent position.
  ZVec3 getLinkedPosition() const;

 protected:
  // The parent rotation is close enough to identity to be skipped.
  static bool nearIdentity(const ZMatrix4& rotation, float limit);

  ZVec3* m_pParentScale;                         // not owned
  HierarchicalIterator* m_pHierarchicalIterator;  // owned
  HierarchicalList* m_pHierarchicalList;          // owned, owns the children
  PrimitiveList* m_pPrimitiveList;                // owned, owns the primitives
  PrimitiveIterator* m_pPrimitiveIterator;        // owned
  ZVec3 m_Position;                               // local position
  ZVec3* m_pParentPosition;                       // not owned
  ZMatrix4* m_pParentRotation;                    // not owned
  ZArray<ZVec3*>* m_pAdoptedVertices;             // owned with its vertices, or null
};
