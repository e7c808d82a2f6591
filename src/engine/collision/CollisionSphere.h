// CollisionSphere: the volume used almost everywhere (entity bounding
// spheres, camera spheres, the sweep sphere of a move).
//
// A sphere with children is a coarse bound standing for its children: its
// tests first check the whole sphere, then ask the children in list order,
// and the first child that touches decides (its contact is copied into the
// sphere). A parent frame with a scale other than (1, 1, 1) and a rotation
// makes a sphere an ellipsoid for the sphere-sphere test.
//
// m_Travel is the sphere's displacement in the current step; the level
// polygons' swept test reads it (the global position is where the step
// ends).
//
// Main thread only.
#pragma once
#include "HierarchicalCollisionPrimitive.h"

class CollisionSphere : public HierarchicalCollisionPrimitive {
 public:
  // Radius 0, no travel.
  CollisionSphere();
  ~CollisionSphere() override;

  // Children first, then the sphere itself as a wire sphere (a sphere with
  // children only while bMainBoundingVolumeRenderOn).
  void render() override;
  using HierarchicalCollisionPrimitive::IsIntersecting;
  // Sphere against sphere. With fill_info this sphere gets the normal from
  // itself towards the other, the other the negated normal; both get the
  // value (overlap) and the point.
  bool IsIntersecting(CollisionSphere& other, bool fill_info) override;
  // Against an axis-aligned box; the contact normal points from the box
  // towards this sphere.
  bool IsIntersecting(CollisionBoxAxisAligned& bbox, bool fill_info) override;
  // Against a polygon: the polygon's own sphere test records into this
  // sphere (level polygons) or records nothing (plain polygons).
  bool IsIntersecting(PlanarCollisionPrimitive& planar, bool fill_info) override;
  // Hands the question to the other volume's sphere test.
  bool IsIntersecting(HierarchicalCollisionPrimitive& primitive, bool fill_info) override;

  // The radius.
  float getMaxSize() const override;
  // The first child's getMaxSize, or the radius without children.
  float getFirstChildMaxSize() const override;

  void setRadius(float radius) { m_Radius = radius; }
  float getRadius() const { return m_Radius; }
  void setTravel(ZVec3 travel) { m_Travel = travel; }
  ZVec3 getTravel() const { return m_Travel; }

 private:
  // Copies the contact recorded in `from` into this sphere.
  void copyContact(const CollisionPrimitive& from);

  float m_Radius;
  ZVec3 m_Travel;
};
