// MovementResolver: the per-entity mover of the collision pass, and the
// frame's record of what the entity touched.
//
// Characters always own one; objects own one when they move by collision
// (property bit 0x2000). Once a frame the entity's collision evolve hands
// its bounding volume the entity's frame, calls move with its velocity and
// the frame step, and takes the frame away again.
//
// A move (the subject must be in a zone whose octree, or a parent zone's,
// holds the level polygons):
//   1. the collision delay may hold the subject this frame;
//   2. the displacement d = v x 100 x dt (dt at most 1/15 s) plus the carry
//      of the cab, the entity the subject stood on at the end of its last
//      move (position and turn about Y follow the cab's own move);
//   3. candidates: the entities that have not moved yet this frame
//      (level, then zone) and the level polygons within one sweep sphere
//      of radius twice the volume's size plus |d|, gathered once;
//   4. the subject is placed at p0 + d, the mirrored records other movers
//      left it this frame are applied, then at most 12 passes each push it
//      out of one contact, polygons before entities, until nothing
//      touches. Twelve passes without separation cancel the move (the
//      subject stays at p0);
//   5. objects take their new velocity from the final displacement (or
//      from the bounce of their face contacts); the collision result tells
//      whether any applied contact was a floor;
//   6. the cab is looked up afresh and the zone's portals are tested.
// The player ("torvo") moves by a variant: its volume follows its feet and
// head (a character's root bone, feet and head positions), its door
// squeeze narrows the sweep, and the default camera takes part as a small
// sphere (not in first person).
//
// The collision sets file every contact they resolve for the subject (and
// the touch-only contacts with trigger volumes and non-collidable
// entities, which carry zero normal and point) in the resolver's two lists,
// newest first; the lists own their records. The AI reads them after the
// collision pass through the two iterators; the entity lists' start-of-
// frame reset empties them (ClearColliders). The cab survives the reset.
// A filed record keeps the entity it names (readers never re-point it):
// each entity counts the resolvers' references to it, so that its
// destructor's forgetEntity walks the resolvers only when one names it.
//
// The two older builds (QUIMBLES_OLDER) move the player only, by earlier
// forms of move: the old build lifts the bounding volume to the feet and
// pushes it out in up to eight passes, carried by the entity it stood on in
// its last move (MovementResolverOlder.cpp); the oldest build tests six
// small spheres over the body and carries jump and fall settings that
// nothing reads yet (MovementResolverEarly.cpp). Any other subject keeps
// its place there.
//
// Main thread only: the process-wide values below and the octree's query
// state make moves strictly sequential.
#pragma once

#include "ZSList.h"
#include "ZVec3.h"

#if defined(QUIMBLES_VARIANT_OLD)
#include <vector>
#endif

class SceneEntity;
class CharacterActorEntity;
class PlanarCollisionResolve;
class EntityCollisionResolve;
class PlanarCollisionPrimitive;

// Narrows the player's sweep to squeeze through doors; set and cleared by
// the AI.
extern bool g_HACK_TORVEY_SQUEEZE_THROUGH_DOOR;
// Candidate polygons gathered by the last move (debug line "Collision
// primitives").
extern int collisionsInList;

class MovementResolver {
 public:
#if defined(QUIMBLES_OLDER)
  // The only subject the older builds move (compared ignoring case: entity
  // names are kept in lower case).
  static constexpr const char* kPlayerName = "Torvo";
  // Passes of one move; a move that needs them all does not happen.
  static constexpr int kMaxPasses = 8;
#else
  // The name of the player character, who moves by the player variant.
  static constexpr const char* kPlayerName = "torvo";
  // Passes of one move.
  static constexpr int kMaxPasses = 12;
#endif
  // Longest step of one move, seconds.
  static constexpr float kMaxStep = 0.0666667f;

#if defined(QUIMBLES_VARIANT_EARLY)
  // Sets the jump and fall settings (9.8, 7 and 180, each x 100) and adds
  // the "OPTIONS" lines: an empty line, "Collision primitives" (once), and
  // another empty line (every resolver).
#else
  // Registers "Collision primitives" (first resolver, development builds).
#endif
  MovementResolver();
  // Clears the contacts, then deletes the iterators.
  ~MovementResolver();
  MovementResolver(const MovementResolver&) = delete;
  MovementResolver& operator=(const MovementResolver&) = delete;

  void setSubject(SceneEntity* subject) {
    m_pSubject = subject;
#if defined(QUIMBLES_VARIANT_OLD)
    m_pKindTakenOf = nullptr;
#endif
  }
  SceneEntity* getSubject() const { return m_pSubject; }

#if defined(QUIMBLES_OLDER)
  // One move of the player with the displacement `movement` over `time`
  // seconds (travel = movement x 100 x time, time at most 1/15 s). Only a
  // subject named "Torvo" with a bounding volume in a zone with an octree
  // moves; a floor (or, in the old build, any entity) push-out zeroes
  // movement.y and sets the collision result. The zone's portals are tested
  // in every case. Always true.
  bool move(ZVec3& movement, float time);
  // Whether a move made now resolves the subject's collision: a subject
  // named "Torvo" with a bounding volume in a zone with an octree (any
  // other keeps its place).
  bool movesSubject() const;
#else
  // One move of the subject with the velocity `movement` over `time`
  // seconds (the displacement is movement x 100 x time); see above. With
  // update_vel the velocity becomes the move's outcome (a step of 0 or less
  // leaves it as it was). Always true.
  bool move(ZVec3& movement, float time, bool update_vel);
#endif

  // File the record at the head of its list, which then owns it; the very
  // record already in the list changes nothing.
  void addPlanarCollider(PlanarCollisionResolve* record);
  void addEntityCollider(EntityCollisionResolve* record);
  // Deletes every record of both lists and leaves them empty.
  void ClearColliders();

  // Iterators over the polygon and the entity contacts; a reader positions
  // them itself.
  ZSListIterator<PlanarCollisionResolve*>* getCollIterator() { return m_pCollidedPrimitivesListIterator; }
  ZSListIterator<EntityCollisionResolve*>* getCollEntityIterator() { return m_pCollidedEntityListIterator; }
  int getNumPlanarColliders() const { return m_CollidedPrimitivesList.getNumItems(); }
  int getNumEntityColliders() const { return m_CollidedEntityList.getNumItems(); }

#if defined(QUIMBLES_VARIANT_EARLY)
  // value x 100 into the jump and fall settings.
  void setGravity(const float& value) { m_Gravity = value * 100.0f; }
  void setInitialJumpVelocity(const float& value) { m_InitialJumpVelocity = value * 100.0f; }
  void setTerminalVelocity(const float& value) { m_TerminalVelocity = value * 100.0f; }
  float getGravity() const { return m_Gravity; }
  float getInitialJumpVelocity() const { return m_InitialJumpVelocity; }
  float getTerminalVelocity() const { return m_TerminalVelocity; }
#elif defined(QUIMBLES_VARIANT_OLD)
  // The displacement that carries the subject with the entity it stood on
  // in the last move (the first filed entity contact with a collider and
  // normal y above 0.8): that entity is evolved for the frame first, its
  // move and its turn (degrees per frame about x, y and z) carry the
  // subject, whose rotation turns with it. Zero when there is none.
  ZVec3 applyCabVelocity(float time);
#endif
#if !defined(QUIMBLES_OLDER)
  // The first entity contact whose entity exists, has a bounding volume, is
  // collidable, lies below the subject (normal y above 0.8, contact point
  // below the subject's position); null when none.
  SceneEntity* getCab();
  // The cab found at the end of the last move (it carries the subject in
  // the next one).
  SceneEntity* getCabEntity() const { return m_pCabEntity; }
  // The displacement that carries the subject along with its cab over
  // `time` (the cab's turn about Y is per frame, whatever the step); turns
  // the subject's rotation with the cab. Zero without a cab.
  ZVec3 applyCabVelocity(float time);
  // Adds to `travel` the pushes of the entity contacts filed so far this
  // frame (the mirrored records of earlier movers); a rolling subject also
  // bends `new_vel` when given.
  void proccessStoredResolvers(ZVec3& travel, ZVec3* new_vel);
#endif

  // An entity going away: every live resolver drops it as its cab and
  // deletes the contacts that name it, so no later move reads it. Called by
  // the entity's destructor; constant time for an entity no resolver names.
  // Main thread only.
  static void forgetEntity(const SceneEntity* entity);

  const ZVec3& getMoveSpeed() const { return m_MoveSpeed; }
#if !defined(QUIMBLES_OLDER)
  const ZVec3& getPrevCollisionDel() const { return m_vPrevCollisionDel; }
#endif

 private:
  // The entity's count of the resolvers' references to it (null: nothing).
  static void refer(SceneEntity* entity);
  static void release(SceneEntity* entity);
  // Takes the record out of the counts, then deletes it.
  static void deleteRecord(EntityCollisionResolve* record);
#if !defined(QUIMBLES_OLDER)
  // The cab changes: the new one is referred to, the old one released.
  void setCab(SceneEntity* cab);

  void moveGeneral(ZVec3& movement, ZVec3& travel, float time, bool update_vel);
  void movePlayer(ZVec3& movement, ZVec3& travel, float time, bool update_vel);
#endif

  SceneEntity* m_pSubject;
#if defined(QUIMBLES_VARIANT_EARLY)
  // Jump and fall settings (set at construction; no move reads them).
  float m_Gravity;
  bool m_bAirborne;
  bool m_bJumping;
  bool m_bFalling;
  ZVec3 m_AirTravel;
  float m_InitialJumpVelocity;
  float m_TerminalVelocity;
#endif
  ZVec3 m_MoveSpeed;
  bool m_bPreJump;
  ZSList<EntityCollisionResolve*> m_CollidedEntityList;
  ZSListIterator<EntityCollisionResolve*>* m_pCollidedEntityListIterator;
  ZSList<PlanarCollisionResolve*> m_CollidedPrimitivesList;
  ZSListIterator<PlanarCollisionResolve*>* m_pCollidedPrimitivesListIterator;
#if defined(QUIMBLES_VARIANT_OLD)
  // The candidate polygons of the move under way, kept so that each move
  // reuses the room of the last.
  std::vector<PlanarCollisionPrimitive*> m_Candidates;
  // Whether the subject is a character, taken at its first move (an
  // entity's kind never changes): m_pCharacter is the subject as one, or
  // null, for the subject m_pKindTakenOf (null: not taken yet).
  const SceneEntity* m_pKindTakenOf = nullptr;
  CharacterActorEntity* m_pCharacter = nullptr;
#endif
#if !defined(QUIMBLES_OLDER)
  SceneEntity* m_pCabEntity;
  ZVec3 m_vPrevCollisionDel;
#endif
  // The chain of live resolvers (newest first), walked by forgetEntity.
  MovementResolver* m_pPrevLive;
  MovementResolver* m_pNextLive;
  static MovementResolver* s_pLive;
};
