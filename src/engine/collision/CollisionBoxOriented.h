// CollisionBoxOriented: a box volume with axes of its own: a rotation
// (m_Matrix rows: unit side, up and forward axes in the parent frame), half
// extents along them and a centre. Path entities and spawn points build one
// from their placement; the collision files describe one by a full matrix.
//
// Against a sphere it answers exactly as the axis-aligned box does, after
// carrying the sphere centre into the box frame with m_TransMatrix (the
// transpose of the box axes in world space: m_Matrix, followed by the
// parent rotation once setpParentRotation has seen one). m_TransMatrix is
// renewed by setMatrix, setpParentRotation and a turning movePrimitive; an
// owner whose rotation changes sets the pointer again before testing.
//
// There is no test of two oriented boxes (false), nor against an
// axis-aligned box (false), a polygon or a point; the ray and segment tests
// are the base's (assertion, false).
//
// Main thread only.
#pragma once
#include "HierarchicalCollisionPrimitive.h"
#include "ZMatrix4.h"

class CollisionBoxOriented : public HierarchicalCollisionPrimitive {
 public:
  // Identity matrices, zero half extents, not drawn.
  CollisionBoxOriented();
  ~CollisionBoxOriented() override;

  // The twelve edges, whatever the draw flag; children are not drawn.
  void render() override;
  using HierarchicalCollisionPrimitive::IsIntersecting;
  bool IsIntersecting(CollisionSphere& sphere, bool fill_info) override;
  // The other volume's class chooses the pair; another oriented box: false.
  bool IsIntersecting(HierarchicalCollisionPrimitive& primitive, bool fill_info) override;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's two sphere queries, unfinished there and called by
  // nothing: isIntersectingSphere reports itself through the assertion
  // mechanism (expression "0", CollisionBoxOriented.cpp line 38) and
  // answers false; isIntersecting answers false.
  virtual bool isIntersectingSphere(const CollisionSphere& sphere);
  virtual bool isIntersecting(const CollisionSphere& sphere);
#endif
  // Turns the box in its own frame by `rotation` when given, then moves it
  // (and its children) by travel.
  void movePrimitive(ZVec3& travel, ZMatrix4* rotation) override;
  // Stores the pointer (not handed to children); with a rotation, renews
  // m_TransMatrix.
  void setpParentRotation(ZMatrix4* rotation) override;

  // From a placement: rows 0 to 2 the axes scaled by the half extents, row 3
  // the centre. A row of length zero gives half extent 0 and that identity
  // axis.
  void setMatrix(const ZMatrix4& matrix);
  // Replaces the half extents only.
  void setBoundingVector(ZVec3 value) { m_BoundingVector = value; }
  const ZVec3& getBoundingVector() const { return m_BoundingVector; }
  const ZMatrix4& getMatrix() const { return m_Matrix; }
  const ZMatrix4& getTransMatrix() const { return m_TransMatrix; }

 private:
  // The box axes in world space: m_Matrix followed by the parent rotation.
  void worldAxes(ZMatrix4& out) const;
  void renewTransMatrix();

  ZMatrix4 m_Matrix;
  ZVec3 m_BoundingVector;
  ZMatrix4 m_TransMatrix;
};
