// CollisionPrimitive: the base of every collision shape, the polygon layer
// PlanarCollisionPrimitive, and the two contact records.
//
// How a test reports. A test answers true or false; with its flag
// fill_info set it also writes the contact it found into the result fields
// of the shapes involved (normal, value, point, priority). The caller reads
// those fields, or turns a polygon's contact into a PlanarCollisionResolve
// with getCollisionResolve. Ray and segment tests are different: they answer
// through a hit point and a parameter and never touch the result fields.
//
// Priorities order contacts, smaller is better: 0 face or body, 1 edge,
// 2 vertex. 10 marks a level polygon that is a candidate not tested yet.
//
// Double dispatch. The five IsIntersecting overloads are told apart by the
// kind of their first argument. A volume asked about another volume
// (IsIntersecting with a HierarchicalCollisionPrimitive) hands the question
// to the other through the overload for its own class, so that the pair's
// test runs whichever side was asked.
//
// Normal convention for a moving volume against a level polygon: the
// volume's normal points away from the polygon towards the volume, so that
// moving the volume by normal x value separates the two.
//
// Main thread only; the tests of the derived shapes share static scratch
// storage and are not reentrant.
#pragma once
#include <cstdint>

#include "ZVec3.h"

class CollisionRay;
class LineSegment3D;
class CollisionSphere;
class CollisionBoxAxisAligned;
class PlanarCollisionPrimitive;
class HierarchicalCollisionPrimitive;
class PlanarCollisionResolve;
class SceneEntity;

class CollisionPrimitive {
 public:
  // Priority of a candidate polygon that no test has recorded on yet.
  static constexpr int kUntestedPriority = 10;

  CollisionPrimitive();
  virtual ~CollisionPrimitive();

  CollisionPrimitive(const CollisionPrimitive&) = delete;
  CollisionPrimitive& operator=(const CollisionPrimitive&) = delete;

  // Debug drawing; the base draws nothing.
  virtual void render();
  // First-hit tests. The base is a programming error: assertion, false.
  virtual bool isIntersectingWithRay(ZVec3& result, float& t, const CollisionRay& ray) const;
  virtual bool isIntersectingWithLineSegment(ZVec3& result, float& t, const LineSegment3D& lineseg) const;
  // The five tests; the base answers false to each.
  virtual bool IsIntersecting(CollisionSphere& sphere, bool fill_info);
  virtual bool IsIntersecting(CollisionBoxAxisAligned& bbox, bool fill_info);
  virtual bool IsIntersecting(PlanarCollisionPrimitive& planar, bool fill_info);
  virtual bool IsIntersecting(ZVec3& point, bool fill_info);
  virtual bool IsIntersecting(HierarchicalCollisionPrimitive& primitive, bool fill_info);

  // The last recorded contact.
  ZVec3& getCollisionNormal() { return m_CollisionNormal; }
  const ZVec3& getCollisionNormal() const { return m_CollisionNormal; }
  ZVec3& getCollisionPoint() { return m_CollisionPoint; }
  const ZVec3& getCollisionPoint() const { return m_CollisionPoint; }
  float getCollisionValue() const { return m_CollisionValue; }
  int getCollisionPriority() const { return m_CollisionPriority; }
  void setCollisionNormal(const ZVec3& normal) { m_CollisionNormal = normal; }
  void setCollisionPoint(const ZVec3& point) { m_CollisionPoint = point; }
  void setCollisionValue(float value) { m_CollisionValue = value; }
  void setCollisionPriority(int priority) { m_CollisionPriority = priority; }

  // Surface data from the collision file; the AI's surface sounds read the
  // property bits.
  void setProperties(std::uint32_t properties) { m_Properties = properties; }
  std::uint32_t getProperties() const { return m_Properties; }
  void setFriction(float friction) { m_Friction = friction; }
  float getFriction() const { return m_Friction; }
  void setDrawMe(bool drawMe) { m_bDrawMe = drawMe; }
  bool getDrawMe() const { return m_bDrawMe; }
  int getType() const { return m_Type; }

  // A new record (tracked new; the caller owns it) made from the last
  // recorded contact, its polygon set to this primitive.
  PlanarCollisionResolve* getCollisionResolve();

 protected:
  int m_Type;                   // 4 triangles, 5 quads, 0 anything else
  float m_Friction;             // stored only
  std::uint32_t m_Properties;   // surface property bits
  ZVec3 m_CollisionNormal;
  float m_CollisionValue;       // penetration depth
  ZVec3 m_CollisionPoint;
  int m_CollisionPriority;      // 0 face, 1 edge, 2 vertex, 10 untested
  bool m_bDrawMe;               // the collision debug drawing draws it
};

class CollisionPlane;

// The common base of triangles and quads: a unit normal and a vertex count.
class PlanarCollisionPrimitive : public CollisionPrimitive {
 public:
  PlanarCollisionPrimitive();
  ~PlanarCollisionPrimitive() override;

  // The plane through vertex 0 with the polygon's normal.
  virtual void makeCollisionPlane(CollisionPlane& plane) const = 0;
  // The fraction of the travel at which the sphere moving by travel (its
  // global position is where it ends) first touches the polygon.
  virtual float getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const = 0;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's containment query of a polygon; nothing calls it
  // there. The base contains nothing.
  virtual bool contains(const ZVec3& point) const;
#endif
  // The polygon point nearest to point; the base does nothing.
  virtual void getNearestPoint(ZVec3& result, const ZVec3& point) const;
  // Vertex `index`; the base is a programming error (assertion) and answers
  // a zero vector.
  virtual const ZVec3& getVertex(unsigned int index) const;
  // Where the ray meets the polygon's plane, and the ray parameter there.
  virtual void getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const = 0;

  const ZVec3& getNormal() const { return m_Normal; }
  void setNormal(const ZVec3& normal) { m_Normal = normal; }
  unsigned int getNumVertices() const { return m_NumVertices; }

  // True when the point lies more than 0.0001 behind the plane through
  // vertices 0, 1 and 2 (behind: opposite to (V1 - V0) x (V2 - V0)).
  bool isBehind(const ZVec3& point) const;

 protected:
  ZVec3 m_Normal;
  std::uint32_t m_NumVertices;
};

// An unbounded plane: the inherited normal and a point on it. Only the
// output of makeCollisionPlane; it has no tests of its own.
class CollisionPlane : public PlanarCollisionPrimitive {
 public:
  CollisionPlane();
  ~CollisionPlane() override;

  void setOrigin(const ZVec3& origin) { m_Origin = origin; }
  const ZVec3& getOrigin() const { return m_Origin; }

  void makeCollisionPlane(CollisionPlane& plane) const override;
  // The fraction of the travel at which the sphere's distance in front of
  // the plane equals its radius (0 or 1 when the travel runs along it).
  float getCollisionTime(const CollisionSphere& sphere, const ZVec3& travel) const override;
  void getRayPlaneIntersectionPoint(ZVec3& result, float& t, const CollisionRay& ray) const override;

 private:
  ZVec3 m_Origin;
};

// One contact of a moving volume with a level polygon. Heap records, owned
// by the list that holds them. The older builds' record (QUIMBLES_OLDER)
// keeps no polygon: kind, value, normal, point and priority only.
class PlanarCollisionResolve {
 public:
  // Contact types (getType): what the polygon sets read to tell floors.
  enum { eTypeSlope = 1, eTypeFloor = 2, eTypeEdge = 3, eTypeVertex = 4 };

  PlanarCollisionResolve();
  PlanarCollisionResolve(const PlanarCollisionResolve& other) = delete;
  // Copies value, point, normal, priority, type and polygon (older builds:
  // no polygon).
  PlanarCollisionResolve& operator=(const PlanarCollisionResolve& other);

  float getCollisionValue() const { return m_CollisionValue; }
  ZVec3& getCollisionNormal() { return m_CollisionNormal; }
  ZVec3& getCollisionPoint() { return m_CollisionPoint; }
  int getCollisionPriority() const { return m_CollisionPriority; }
#if !defined(QUIMBLES_OLDER)
  CollisionPrimitive* getpPlanar() const { return m_pPlanar; }
#endif
  int getType() const { return m_Type; }
  void setCollisionValue(float value) { m_CollisionValue = value; }
  void setCollisionNormal(const ZVec3& normal) { m_CollisionNormal = normal; }
  void setCollisionPoint(const ZVec3& point) { m_CollisionPoint = point; }
  void setCollisionPriority(int priority) { m_CollisionPriority = priority; }
#if !defined(QUIMBLES_OLDER)
  void setpPlanar(CollisionPrimitive* planar) { m_pPlanar = planar; }
#endif
  void setType(int type) { m_Type = type; }

  // A floor under the entity: normal.y > 0.8 and the entity more than 30
  // above the contact point. False for a null entity.
  bool isFloorCollision(SceneEntity* entity) const;

 private:
#if defined(QUIMBLES_OLDER)
  int m_Type;                     // 0 until a type is assigned
  float m_CollisionValue;
  ZVec3 m_CollisionNormal;
  ZVec3 m_CollisionPoint;
  int m_CollisionPriority;
#else
  float m_CollisionValue;
  ZVec3 m_CollisionNormal;
  ZVec3 m_CollisionPoint;
  int m_CollisionPriority;
  CollisionPrimitive* m_pPlanar;  // not owned
  int m_Type;                     // 0 until a type is assigned
#endif
};
#if defined(QUIMBLES_OLDER)
static_assert(sizeof(PlanarCollisionResolve) == 36, "the older polygon record: kind, value, normal, point, priority");
#endif

// One contact of a moving volume with another entity. The older builds'
// record (QUIMBLES_OLDER) carries no velocity.
class EntityCollisionResolve {
 public:
  // Every field starts at zero (the maker fills them).
  EntityCollisionResolve();
  EntityCollisionResolve(const EntityCollisionResolve& other) = delete;
  // Copies value, point, normal and entity; the velocity stays as it was.
  EntityCollisionResolve& operator=(const EntityCollisionResolve& other);

  float getCollisionValue() const { return m_CollisionValue; }
  ZVec3& getCollisionNormal() { return m_CollisionNormal; }
  ZVec3& getCollisionPoint() { return m_CollisionPoint; }
#if !defined(QUIMBLES_OLDER)
  ZVec3& getCollisionVelocity() { return m_CollisionVelocity; }
#endif
  SceneEntity* getEntity() const { return m_ColliderEntity; }
  void setCollisionValue(float value) { m_CollisionValue = value; }
  void setCollisionNormal(const ZVec3& normal) { m_CollisionNormal = normal; }
  void setCollisionPoint(const ZVec3& point) { m_CollisionPoint = point; }
#if !defined(QUIMBLES_OLDER)
  void setCollisionVelocity(const ZVec3& velocity) { m_CollisionVelocity = velocity; }
#endif
  void setEntity(SceneEntity* entity) { m_ColliderEntity = entity; }

  // As PlanarCollisionResolve::isFloorCollision.
  bool isFloorCollision(SceneEntity* entity) const;

 private:
  float m_CollisionValue;
  ZVec3 m_CollisionNormal;
  ZVec3 m_CollisionPoint;
#if !defined(QUIMBLES_OLDER)
  ZVec3 m_CollisionVelocity;
#endif
  SceneEntity* m_ColliderEntity;  // not owned
};
#if defined(QUIMBLES_OLDER)
static_assert(sizeof(EntityCollisionResolve) == 28 + 4 + sizeof(void*),
              "the older entity record: value, normal, point, collider");
#endif
