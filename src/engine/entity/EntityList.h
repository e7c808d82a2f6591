// EntityList: a list of scene entities driven once per frame.
//
// The level and each zone keep their entities in entity lists; an entity's
// child list is one too. A list evolves, collides and draws its members
// with distance and view-cone culling, switches them all on or off, finds
// them by name and, when it owns them, destroys and deletes them with
// itself. New members go to the head: every pass meets the newest member
// first. Beside the list, a set of the members answers whether an entity
// is one without a walk (a level's load adds every entity to a zone's list
// and refuses none): members join and leave only through the list's own
// calls, never through getList().
//
// Culling. The passes read the camera that renders now
// (SorbelCameraManager::getpCurrentCamera) once per pass. Distances are
// compared squared: an entity's own cull distances (SceneEntity) and the
// per-level defaults of process_settings, a row per level number
// (m_LevelNumber, written by the application before each level). Without a
// camera the passes make no distance or view-cone test: every member that
// passes the flag tests is evolved and drawn.
//
// A pass must not be interrupted by additions or removals on the same list
// (the level queues zone changes and removals until after its passes).
// Main thread only.
#pragma once
#include <cstdint>
#include <functional>
#include <unordered_set>

#include "SRBAllocator.h"
#include "ZSList.h"

class GameTimer;
class SceneEntity;
class ZString;

// One row of the per-level default cull distances (stored squared).
struct process_management_settings {
  uint8_t use;       // 1: the row's distances apply; else no default culling
  float rendercull;  // default render cull distance, squared
  float evolvecull;  // default evolve cull distance, squared
};

constexpr int kProcessSettingsRows = 25;
extern const process_management_settings process_settings[kProcessSettingsRows];

class EntityList {
 public:
  // An empty list that does not own its members.
  EntityList();
  // An empty list that owns its members when pointerOwner is true.
  explicit EntityList(bool pointerOwner);
  // Removes the members from the head; an owning list runs each member's
  // destroy and then deletes it.
  ~EntityList();
  EntityList(const EntityList&) = delete;
  EntityList& operator=(const EntityList&) = delete;

  // Inserts at the head. A member already in the list is not added again:
  // the report "Error..EntityList has been requested to add included
  // object" prints and the list is unchanged. True in both cases.
  bool addSceneEntity(SceneEntity* entity);
  // Removes the member (never deleting it); false when the entity is not
  // a member.
  bool removeSceneEntity(const SceneEntity* entity);
  // Removes the head member (the newest), handing it through `entity` when
  // that is not null (never deleting it); false when the list is empty.
  bool removeFromHead(SceneEntity** entity = nullptr);
  // True when the entity is a member; constant time.
  bool contains(const SceneEntity* entity) const { return m_Members.count(entity) != 0; }

  // The evolve pass; true.
  bool evolve(const GameTimer& timer);
  // evolveCollision of every member that is not sleeping, in list order;
  // the result of the last call, or true when none was made.
  bool evolveCollision(const GameTimer& timer);
  // The render pass; true.
  bool render();
  // The first member whose name equals `name` exactly, or null.
  SceneEntity* findSceneEntity(const ZString& name);
  // The virtual activate or deactivate of every member, in list order.
  bool activate();
  bool deactivate();
#if defined(QUIMBLES_OLDER)
  // Clears every member's updated mark (and nothing else). Called first in
  // every frame.
  void resetUpdated();
#else
  // Clears every member's updated and collision-evolved flags and the
  // contacts its movement resolver recorded. Called first in every frame.
  void resetUpdated(const GameTimer& timer);
#endif

  // The members in order, to walk (a walk must not add or remove members).
  const ZSList<SceneEntity*>& getList() const { return m_List; }
#if defined(QUIMBLES_VARIANT_EARLY)
  // The underlying list, for callers that build their own iterator over it
  // (the candidate searches); the same walk-only rule as getList.
  const ZSList<SceneEntity*>& getIterator() const { return m_List; }
#endif
  bool isPointerOwner() const { return m_bPointerOwner != 0; }

  // The number of the level being played: the row of process_settings.
  static int m_LevelNumber;

 private:
  // The row for m_LevelNumber, or null when the level has no default
  // culling (a row not in use, or a number outside the table).
  static const process_management_settings* currentSettings();

  using MemberSet = std::unordered_set<const SceneEntity*, std::hash<const SceneEntity*>,
                                       std::equal_to<const SceneEntity*>, SRBAllocator<const SceneEntity*>>;

  ZSList<SceneEntity*> m_List;
  MemberSet m_Members;
  uint8_t m_bPointerOwner;
};
