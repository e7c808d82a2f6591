// CollisionOctree: the static collision geometry of one zone, and
// CollisionOctNode, a node of its tree.
//
// The octree owns the zone's level polygons (IndexedCollisionTriangle and
// IndexedCollisionQuad, in file order), the vertex array they index, and a
// tree of nodes whose axis-aligned boxes partition the polygons. An inner
// node has child nodes, a leaf has polygons (which its array refers to but
// does not own; one polygon may sit in several leaves). The zone owns the
// octree: Zone::open calls load, Zone::close unload.
//
// Queries:
//   - getFirstRayIntersection / getFirstLineSegmentIntersection: the polygon
//     with the smallest hit parameter; between equal parameters the one
//     visited first (earlier child, earlier polygon). Every child whose box
//     the ray or segment meets is visited, near or far; the root's own box
//     is not tested. A miss answers null with the hit point (0, 0, 0) and
//     the parameter 9999999.0; an octree without a root answers null and
//     leaves both outputs alone.
//   - getAllSphereColliders: every polygon the sphere touches (without
//     recording) is put at the head of the caller's list with priority 10,
//     once; the list is not emptied first.
//     In the older builds both sphere gatherings walk a copy of the tree
//     laid out in two arrays (each node's box, the index and count of its
//     children, which lie side by side, or of its leaf polygons), made
//     when the root is handed over (setOctNode) and dropped by unload:
//     the same visits in the same order, without following a pointer per
//     node. The tree is complete when it is handed over (the loader and
//     every builder make it from the leaves up); a node changed after that
//     is not seen by those gatherings.
// The two first-hit queries share file-level state: one query at a time.
//
// Loading (load): the raw collision of the resource name held in the level
// package (RWWrapper::getLevelCollision, freed after parsing), else the file
// "LEVELS/<level>/Coll/<name>.crb" (level name from Level::getName), parsed
// by a CollisionLoader with the game's component factory. The answer is the
// parser's: false for a missing file, a refused name (empty, longer than 31
// characters, or with a separator, a device or "..") or a file the loader
// rejects; what was built before a rejection stays.
//
// Main thread only.
#pragma once
#include <cstdint>
#include <vector>

#include "CollisionBoxAxisAligned.h"
#include "ZArray.h"
#include "ZSList.h"
#include "ZString.h"

class PlanarCollisionPrimitive;
class CollisionRay;
class LineSegment3D;
class CollisionSphere;

class CollisionOctNode {
 public:
  CollisionOctNode();
  // Deletes the child nodes and both arrays, not the polygons.
  ~CollisionOctNode();
  CollisionOctNode(const CollisionOctNode&) = delete;
  CollisionOctNode& operator=(const CollisionOctNode&) = delete;

  // Takes ownership of the child; the array is made with room for 8.
  void addChildOctNode(CollisionOctNode* node);
  // Refers to the polygon (owned by the octree).
  void addPlanarCollisionPrimitive(PlanarCollisionPrimitive* primitive);
  // Refers to `count` polygons in order, as that many single adds would,
  // with the room made once: a new array is made with room for them all
  // (at least 8), a full one grows to hold them all.
  void addPlanarCollisionPrimitives(PlanarCollisionPrimitive* const* primitives, int count);
  // 0 when the array was never made.
  unsigned int getNumChildOctNodes() const {
    return m_pChildOctNodeArray ? static_cast<unsigned int>(m_pChildOctNodeArray->size()) : 0;
  }
  unsigned int getNumPlanarCollisionPrimitives() const {
    return m_pPrimitiveArray ? static_cast<unsigned int>(m_pPrimitiveArray->size()) : 0;
  }
  // Index below the count (asserted).
  CollisionOctNode* getChildOctNode(unsigned int index) const {
    ZASSERT(index < getNumChildOctNodes());
    return (*m_pChildOctNodeArray)[static_cast<int>(index)];
  }
  PlanarCollisionPrimitive* getPlanarCollisionPrimitive(unsigned int index) const {
    ZASSERT(index < getNumPlanarCollisionPrimitives());
    return (*m_pPrimitiveArray)[static_cast<int>(index)];
  }
  // The children and the polygons as arrays of their counts, in order (null
  // for none), for walks that visit them all.
  CollisionOctNode* const* getChildOctNodes() const {
    return getNumChildOctNodes() > 0 ? &(*m_pChildOctNodeArray)[0] : nullptr;
  }
  PlanarCollisionPrimitive* const* getPlanarCollisionPrimitives() const {
    return getNumPlanarCollisionPrimitives() > 0 ? &(*m_pPrimitiveArray)[0] : nullptr;
  }
  CollisionBoxAxisAligned& getBoundingBox() { return m_Box; }
  const CollisionBoxAxisAligned& getBoundingBox() const { return m_Box; }
#if defined(QUIMBLES_VARIANT_LATE2)
  // Debug drawing: the child nodes in array order, then the node's polygons
  // in order (each draws only when flagged, CollisionPrimitive::render).
  void render();
#endif

 private:
  ZArray<CollisionOctNode*>* m_pChildOctNodeArray;          // owned, owns the children
  ZArray<PlanarCollisionPrimitive*>* m_pPrimitiveArray;     // owned, refers to the polygons
  CollisionBoxAxisAligned m_Box;
};

class CollisionOctree {
 public:
  using PlanarArray = ZArray<PlanarCollisionPrimitive*>;
  using VertexArray = ZArray<ZVec3*>;

  // Empty: no root, no arrays, no name.
  CollisionOctree();
  // Deletes the tree, the polygons, the vertices and both arrays.
  ~CollisionOctree();
  CollisionOctree(const CollisionOctree&) = delete;
  CollisionOctree& operator=(const CollisionOctree&) = delete;

  PlanarCollisionPrimitive* getFirstRayIntersection(ZVec3& result, float& t, const CollisionRay& ray);
  PlanarCollisionPrimitive* getFirstLineSegmentIntersection(ZVec3& result, float& t, const LineSegment3D& lineseg);
  // False when the octree has no root (the list is unchanged).
  bool getAllSphereColliders(ZSList<PlanarCollisionPrimitive*>& list, CollisionSphere& sphere) const;
#if defined(QUIMBLES_OLDER)
  // The same gathering into an array the caller keeps, emptied first (no
  // list node per polygon): the polygons in the order they were first
  // found, so that read from the end they are the list form's list.
  bool getAllSphereColliders(std::vector<PlanarCollisionPrimitive*>& found, CollisionSphere& sphere) const;
  // One node of the laid-out tree: its box's world centre, half extents
  // and emptiness, and for an inner node its children (`first` their index
  // in the node array, side by side), for a leaf its polygons (`first` the
  // index in the polygon array).
  struct FlatNode {
    ZVec3 centre;
    ZVec3 half;
    uint32_t first;
    uint32_t count;
    bool leaf;
    bool empty;
  };
  // The laid-out tree (empty without a root), for checks.
  const std::vector<FlatNode>& getFlatNodes() const { return m_FlatNodes; }
  const std::vector<PlanarCollisionPrimitive*>& getFlatPolygons() const { return m_FlatPolygons; }
#endif

  // Stores the base name of the zone's collision file in lower case. A name
  // longer than 31 characters is refused with a message (the name becomes
  // empty, which load refuses).
  void setResourceReference(const ZString& name);
  const ZString& getResourceReference() const { return m_ResourceReference; }
  bool load();
  // Frees vertices, polygons and nodes; the name stays for the next load.
  void unload();

  // The loader's building operations (see CollisionLoader).
  // Makes the vertex array with room for count; one per load (asserted).
  void setVertexCount(int count);
  // Takes ownership of the vertex (asserts the array exists).
  void addVertex(ZVec3* vertex);
  // Makes the polygon array; false when one exists already.
  bool allocatePlanarArray(int count);
  // Takes ownership of the polygon (asserts the array exists).
  void addPlanarCollisionPrimitive(PlanarCollisionPrimitive* primitive);
  // Takes ownership of the root; a previous, different root is deleted.
  void setOctNode(CollisionOctNode* node);
  CollisionOctNode* getOctNode() const { return m_pRootNode; }
  PlanarArray* getPlanarArray() const { return m_pPrimitiveArray; }
  VertexArray* getVertexArray() const { return m_VertexArray; }
#if defined(QUIMBLES_VARIANT_LATE2)
  // Debug drawing of the tree from its root; nothing without one.
  void render();
#endif

  // Parses a collision file in memory (binary form) into this octree with
  // the game's component factory; the loader's answer.
  bool loadFromMemory(void* data, int length);

 private:
#if defined(QUIMBLES_OLDER)
  // Lays out the tree from the root (nothing without one).
  void layOut();
  std::vector<FlatNode> m_FlatNodes;                      // the root first
  std::vector<PlanarCollisionPrimitive*> m_FlatPolygons;  // the leaves' polygons, leaf by leaf
#endif
  CollisionOctNode* m_pRootNode;
  PlanarArray* m_pPrimitiveArray;
  ZSizedString<32> m_ResourceReference;
  VertexArray* m_VertexArray;
};
