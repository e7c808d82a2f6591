// CollisionBoxAxisAligned: the box volume whose faces are parallel to the
// world axes (or, when it follows a rotated parent, to the parent's axes).
// The octree's node bounds, entity volumes from the collision files, the
// boxes characters and objects set around their models, and the growing
// bounds of particle systems.
//
// A centre (the inherited global position) and half extents
// (m_BoundingVector). getMin and getMax apply neither the parent scale nor
// the rotation; the sphere tests and the drawing scale the half extents by
// the parent scale, the point, box, ray and segment tests do not.
//
// Sphere test contract: the contact normal points out of the box, and
// moving the sphere by normal x value separates the two. A centre inside
// the box is pushed out through the nearest face (ties fall to z, then y
// before x); a centre exactly on a face gets the zero normal and value =
// radius. The quick test isIntersecting is the box widened by the radius on
// every side: it answers true near edges and corners where the sphere
// itself stays clear.
//
// The box test is corner containment, not a separating-axis test: two
// boxes crossing like a plus sign, neither holding a corner of the other,
// are not found.
//
// Main thread only.
#pragma once
#include <cmath>

#include "HierarchicalCollisionPrimitive.h"
#include "ZBuildVariant.h"

class CollisionBoxAxisAligned : public HierarchicalCollisionPrimitive {
 public:
  // Zero half extents, not empty, no position, drawn.
  CollisionBoxAxisAligned();
  ~CollisionBoxAxisAligned() override;

  // Draws itself (a box without a child list, while its draw flag is set),
  // then its children: a wire cube, or the turned box's twelve edges.
  void render() override;
  bool isIntersectingWithRay(ZVec3& result, float& t, const CollisionRay& ray) const override;
  bool isIntersectingWithLineSegment(ZVec3& result, float& t, const LineSegment3D& lineseg) const override;
  using HierarchicalCollisionPrimitive::IsIntersecting;
  bool IsIntersecting(CollisionSphere& sphere, bool fill_info) override;
  bool IsIntersecting(CollisionBoxAxisAligned& bbox, bool fill_info) override;
  // A point on a face is inside (value 0). The contact point is measured
  // from the box centre: centre - normal x value.
  bool IsIntersecting(ZVec3& point, bool fill_info) override;
  // The other volume's box test against this box; its contact is recorded
  // in the other volume.
  bool IsIntersecting(HierarchicalCollisionPrimitive& primitive, bool fill_info) override;
  // The length of the half extents (no parent scale).
  float getMaxSize() const override;
  // The sphere test in the frame of the parent rotation.
  virtual bool IsIntersectingOriented(CollisionSphere& sphere, bool fill_info);

  // Sets the local position and marks the box positioned.
  void setPosition(const ZVec3& position);
  // World side coordinates: top = max y, bottom = min y, left = min x,
  // right = max x, front = min z, back = max z. Not validated.
  void setSides(float top, float bottom, float left, float right, float front, float back);
  // Empty when the vector is shorter than 0.0001.
  void setBoundingVector(const ZVec3& vec);
  const ZVec3& getBoundingVector() const { return m_BoundingVector; }
  void empty();
  bool isEmpty() const { return m_bEmptyBox; }
  bool hasPosition() const { return m_bHasPosition; }
  // Grows the box to contain the point; true when the point positioned the
  // box or grew it by more than 1e-5 (squared, of the half growth).
  bool addPoint(const ZVec3& point);
  ZVec3 getMin() const;
  ZVec3 getMax() const;
  // Quick overlap test; records nothing. The oldest build's form measures
  // the squared distance from the sphere's centre to the box (touching
  // counts) and answers false for an empty box.
  bool isIntersecting(const CollisionSphere& sphere) const;
  // The same test for a sphere of world centre `centre` and radius `radius`
  // (the sphere form passes its global position and radius). Inline: the
  // octree's sphere gathering tests every child box of the nodes it enters.
  bool isIntersecting(const ZVec3& centre, float radius) const {
    return isIntersecting(getGlobalPosition(), m_BoundingVector, m_bEmptyBox, centre, radius);
  }
  // The same test for a box given by its world centre, half extents and
  // emptiness (a copy of a box's values answers as the box itself).
  static bool isIntersecting(const ZVec3& boxCentre, const ZVec3& half, bool emptyBox, const ZVec3& centre,
                             float radius) {
    const ZVec3 d = centre - boxCentre;
    // std::fabs only differs from ZAbs on -0, which compares the same.
    const float ax = std::fabs(d.x), ay = std::fabs(d.y), az = std::fabs(d.z);
    if constexpr (ZBuildVariant::kEarly) {
      // The squared distance from the centre to the nearest point of the box.
      if (emptyBox) return false;
      float distance = 0.0f;
      const float beyondX = ax - half.x;
      if (beyondX > 0.0f) distance += beyondX * beyondX;
      const float beyondY = ay - half.y;
      if (beyondY > 0.0f) distance += beyondY * beyondY;
      const float beyondZ = az - half.z;
      if (beyondZ > 0.0f) distance += beyondZ * beyondZ;
      return distance <= radius * radius;
    }
    (void)emptyBox;
    // Across the ground first: the level's nodes part mostly on x and z.
    return !(ax > half.x + radius) && !(az > half.z + radius) && !(ay > half.y + radius);
  }
#if defined(QUIMBLES_VARIANT_EARLY)
  // Marks the box empty (nil); its sides stay as they are.
  void emptyBox() { m_bEmptyBox = true; }
  // Not empty, and at least one axis with a positive extent.
  bool isValid() const;
#endif

 private:
  ZVec3 m_BoundingVector;  // half extents
  bool m_bEmptyBox;
  bool m_bHasPosition;
};

// The axis-aligned sphere test proper, shared with the oriented box: `pos`
// is the sphere centre in the box frame, `half` the (scaled) half extents,
// `axes` the box axes in world space (null: the world axes). With
// fill_info the contact goes into `box`'s result fields.
bool collisionBoxSphereContact(CollisionPrimitive& box, const ZVec3& boxCentre, const ZVec3& pos, const ZVec3& half,
                               float radius, const class ZMatrix4* axes, bool fill_info);
