// ObjectEntity: the engine's placed object, a scene entity that names a
// resource of the level package (its model and its collision volumes) and
// that can follow a path or move physically.
//
// The engine's factory makes a plain ObjectEntity for OBJECT and EMPTYOBJECT
// records; the game draws OBJECT records with its RenderWare kind
// (RWObjectEntity) and keeps EMPTYOBJECT plain: a named position, volume or
// invisible blocker that draws nothing but its debug volumes.
//
// Names decide much of an object's set-up, all compared in lower case:
//   - setResourceReference stores the name lower-cased and applies the
//     built-in per-name settings at once: a whole-name match against the
//     84-entry list in ObjectEntity.cpp clears the behind-culling flag
//     and/or gives the entity its own render or evolve cull distance. Every
//     entry is tested (a name listed twice gets both entries' settings, in
//     list order) and nothing is ever reset, so a second call adds its
//     name's settings to the first's.
//   - initialize takes the package's volumes for second-pass objects (bit
//     0x1000), the render distance of the level being played from
//     ObjectDistance (first matching row), the conveyor bit and the kinds
//     from the entity name, splits a scale out of the rotation rows, and
//     makes the movement resolver of physical objects (bit 0x2000).
//
// Each update (counted per update, not scaled by time): with a path control
// the object lands on the path point, turns back at either end and faces
// the path's direction (unless bit 0x400000); else a physical object falls
// (0.95 a update), is damped (x 0.97) and clamped to speed 50, and a
// rolling body (bit 0x4000) gets the spin of its speed. The collision pass
// moves a physical object through its resolver with its bounding volume
// attached around the move. An object without a bounding volume (or with a
// rolling radius of 0) neither spins nor moves.
//
// Ownership: the movement resolver made by initialize is the object's;
// package volumes are installed as shared (the package keeps them).
// Main thread only.
#pragma once
#include <cstdint>

#include "SceneEntity.h"
#include "ZString.h"

// One row of ObjectDistance: in level `level`, an object whose entity name
// (isName 1) or resource reference (isName 0) equals `text` is drawn up to
// `distance`.
struct _ObjectRenderDistance {
  uint8_t isName;
  int32_t level;
  const char* text;
  float distance;
};
constexpr int kObjectDistanceRows = 27;
extern const _ObjectRenderDistance ObjectDistance[kObjectDistanceRows];

// The rule of the per-level name tables (ObjectDistance, ObjectPVS): a row
// applies in its level only and matches the entity name or the resource
// reference as a whole string.
bool objectTableRowMatches(bool isName, int level, const char* text, int levelNumber, const ZString& entityName,
                           const ZString& resourceReference);

class ObjectEntity : public SceneEntity {
 public:
  // Longest resource name (the 32-byte field with its zero).
  static constexpr int kMaxResourceLength = 31;
  // Per update: gravity, damping, largest speed.
  static constexpr float kGravity = 0.95f;
  static constexpr float kDamping = 0.97f;
  static constexpr float kMaxSpeed = 50.0f;

  // The resource reference "unknown".
  ObjectEntity();
  // Deletes the movement resolver, if any.
  ~ObjectEntity() override;

  // Volume display: true.
  bool render() override;
  bool evolve(const GameTimer& timer) override;
  // The physical move; true.
  bool evolveCollision(const GameTimer& timer) override;
  // False only when the base fails.
  bool initialize() override;

  // Stores the name lower-cased and applies its per-name settings; true. A
  // name of more than 31 characters is refused with a message (reference
  // and settings unchanged) and answers false.
  bool setResourceReference(const ZString& name);
  bool setResourceReference(const char* name);
  ZString& getResourceReference() { return m_ResourceReference; }
  const ZString& getResourceReference() const { return m_ResourceReference; }

 protected:
  ZSizedString<32> m_ResourceReference;
};
