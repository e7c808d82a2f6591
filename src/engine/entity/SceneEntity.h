// SceneEntity: the base of everything placed in a level.
//
// An entity holds its placement (position, rotation matrix with side, up and
// forward rows, per-axis scale), its lower-case name, its kind
// (e_EntityType), the 32-bit property word, up to three collision volumes,
// its motion (velocity, angular velocity in degrees), the AI records that
// steer it, its zone, its light links and its own cull distances. The level
// and the entity lists drive it each frame through the fourteen virtual
// operations below; the collision layer and the AI's path finder ask it the
// collision queries (SceneEntityCollision.cpp).
//
// Life: a factory constructs it (property word 0x18: active and static, so a
// fresh entity is never evolved); the level loader names and places it, sets
// the word and its volumes, calls initialize and setZone; each frame the
// lists reset it, collide it, evolve it (at most once) and draw it; destroy
// releases its volumes and movement resolver, the destructor the rest.
//
// Ownership: an entity owns its path control, chaser, camera-collision
// volume, light array (not the light records in it) and movement resolver,
// and its bounding and trigger volumes unless they were installed as shared.
// It never owns its child list, its zone or its parent. An owning entity
// list owns the entity.
//
// Queries that change the entity for a moment (the bounding sphere's
// radius, its position, the volumes' parent links) restore it before they
// return. Main thread only; nothing is locked.
#pragma once
#include <cstdint>

#include "ZArray.h"
#include "ZMatrix4.h"
#include "ZSList.h"
#include "ZString.h"
#include "ZVec3.h"

class GameTimer;
class Zone;
class EntityList;
class PathControl;
class EntityChaser;
class MovementResolver;
class SceneEntityAIInterface;
class SceneEntityLight;
class HierarchicalCollisionPrimitive;
class EntityCollisionResolve;
class CollisionSphere;
class InlineScript;
class SceneEntityMessageHandler;
class FiniteStateMachine;

class SceneEntity {
 public:
  // Kind of entity; the AI's data refers to entities by these numbers.
#if defined(QUIMBLES_OLDER)
  // The older builds know five kinds only; what the later builds tell apart
  // by kind (tokens, ladders, ledges, cameras, hazards) is an object or an
  // entity of no kind there.
  enum e_EntityType : uint8_t {
    ENTITY_UNKNOWN = 0,
    ENTITY_CHARACTER = 1,
    ENTITY_OBJECT = 2,
    ENTITY_LIGHT = 3,
    ENTITY_PARTICLESYSTEM = 4,
  };
#else
  enum e_EntityType : uint8_t {
    ENTITY_UNKNOWN = 0,
    ENTITY_CHARACTER = 1,
    ENTITY_PICKUPS = 2,
    ENTITY_PICKUPL = 3,
    ENTITY_LADDER_BOT = 4,
    ENTITY_LADDER_TOP = 5,
    ENTITY_TOKEN1 = 6,
    ENTITY_TOKEN2 = 7,
    ENTITY_ZIP_TOP = 8,
    ENTITY_ZIP_BOT = 9,
    ENTITY_LEDGE = 10,
    ENTITY_PEGGEDCAM = 11,
    ENTITY_RAILCAM = 12,
    ENTITY_MANUAL = 13,
    ENTITY_SMASHER = 14,
    ENTITY_HSMASHER = 15,
    ENTITY_LIGHT = 16,
    ENTITY_PARTICLESYSTEM = 17,
    ENTITY_TRAIN = 18,
    ENTITY_SUDDEN_DEATH = 19,
    ENTITY_SNOWBALL = 20,
    ENTITY_STALACTITE = 21,
    ENTITY_BOUNCY = 22,
    ENTITY_BREAKABLE_SMALL = 23,
    ENTITY_BREAKABLE_LARGE = 24,
    ENTITY_SMASHER_PART2 = 25,
  };
#endif
  static_assert(sizeof(e_EntityType) == 1, "the kind is held in 8 bits");

  // Bits of the property word.
  enum : uint32_t {
    PROPERTY_CONTROL = 0x1,
    PROPERTY_GLOBAL = 0x2,
    PROPERTY_SLEEPING = 0x4,
    PROPERTY_ACTIVE = 0x8,
    PROPERTY_STATIC = 0x10,
    PROPERTY_SOLID = 0x20,
    PROPERTY_TRAVERSE = 0x40,
    PROPERTY_INTERUPTED = 0x100,
    PROPERTY_WORLD_SPACE_VOLUMES = 0x200,
    PROPERTY_CONVEYOR = 0x400,
#if defined(QUIMBLES_OLDER)
    // The older builds' meaning of the same bit: the entity takes part in
    // entity-to-entity collision.
    PROPERTY_ENTITY_COLLISION = 0x400,
#endif
    PROPERTY_ALPHA = 0x800,
    PROPERTY_SECOND_PASS = 0x1000,
    PROPERTY_PHYSICAL = 0x2000,
    PROPERTY_ROLLING = 0x4000,
    PROPERTY_BILLBOARD = 0x8000,
    PROPERTY_NO_PREDICTION = 0x10000,
    PROPERTY_NOT_GATHERED = 0x20000,
    PROPERTY_KEEP_ORIENTATION = 0x400000,
    PROPERTY_HIDDEN = 0x800000,
    PROPERTY_NPC_ONLY_COLLISION = 0x1000000,
  };

  // Longest name an entity holds (the 24-byte name field with its zero).
  static constexpr int kMaxNameLength = 23;

  SceneEntity();

  // ---- the fourteen virtual operations, in slot order ----
  virtual ~SceneEntity();
  virtual bool render();
  virtual bool evolve(const GameTimer& timer);
  virtual bool evolveCollision(const GameTimer& timer);
  virtual bool revolve();
  virtual bool initialize();
  virtual bool destroy();
  virtual bool activate();
  virtual bool deactivate();
  virtual SceneEntityAIInterface* newSceneEntityAIInterfaceFactory();
  virtual bool deactivateAI();
  virtual void checkPathCollision();
  virtual bool checkPointEntityCollision(ZVec3& point, bool* flag);
  virtual bool setProperties(uint32_t properties);

  SceneEntity(const SceneEntity&) = delete;
  SceneEntity& operator=(const SceneEntity&) = delete;

  // ---- name ----
  // Copies the name, lower-cased, and applies the per-name cull settings.
  // A name of more than 23 characters is refused with a message; the entity
  // keeps its name and false is returned.
  bool setName(const ZString& name);
  bool setName(const char* name);
  const ZString& getName() const { return m_Name; }
  // This entity when its name equals `name` exactly (no case folding).
  SceneEntity* findSceneEntity(const ZString& name);

  // ---- placement ----
  ZVec3& getPosition() { return m_Position; }
  const ZVec3& getPosition() const { return m_Position; }
  ZMatrix4& getRotation() { return m_Rotation; }
  const ZMatrix4& getRotation() const { return m_Rotation; }
  // Sets the position; no zone change.
  void setPosition(const ZVec3& position) { m_Position = position; }
  void setRotation(const ZMatrix4& rotation) { m_Rotation = rotation; }
  void setScale(const ZVec3& scale) { m_Scale = scale; }
  ZVec3& getScale() { return m_Scale; }
  const ZVec3& getScale() const { return m_Scale; }
  const ZVec3& getDirection() const { return m_Rotation.getForwardVec(); }
  // Builds the rotation with `direction` (normalised in place) as forward.
  // A zero vector changes nothing.
  void setDirection(ZVec3& direction);
  // Sets the pitch and yaw parts of the angular velocity to an eighth of
  // the angles that remain between the forward vector and `direction`.
  void setDirectionVelocity(ZVec3& direction);
  void setAxisRotationsPerSecond(ZVec3 rotations) { m_Rotations = rotations; }
  const ZVec3& getAxisRotationsPerSecond() const { return m_Rotations; }

  // ---- motion ----
  // Also sets the path control's follow speed to the vector's length.
  void setVel(ZVec3 velocity);
  ZVec3 getVel() const { return m_Vel; }
  ZVec3 getVelRot() const { return m_VelRot; }
  void setVelRot(ZVec3 velocity) { m_VelRot = velocity; }

  // ---- kind and flags ----
  void setType(e_EntityType type) { m_Type = type; }
  void setType(int type) { m_Type = static_cast<e_EntityType>(type); }
  e_EntityType getType() const { return m_Type; }
  uint32_t getProperties() const { return m_PropertiesBitField; }

  void setActive(bool on) { setBit(PROPERTY_ACTIVE, on); }
  void setSleeping(bool on) { setBit(PROPERTY_SLEEPING, on); }
  void setGlobal(bool on) { setBit(PROPERTY_GLOBAL, on); }
  void setControl(bool on) { setBit(PROPERTY_CONTROL, on); }
  void setSolid(bool on) { setBit(PROPERTY_SOLID, on); }
  void setHasAlpha(bool on) { setBit(PROPERTY_ALPHA, on); }
  // Renderable is the inverse of the hidden bit.
  void setRenderable(bool on) { setBit(PROPERTY_HIDDEN, !on); }
  void setNPCOnlyCollision(bool on) { setBit(PROPERTY_NPC_ONLY_COLLISION, on); }

  bool isActive() const { return (m_PropertiesBitField & PROPERTY_ACTIVE) != 0; }
  bool isSleeping() const { return (m_PropertiesBitField & PROPERTY_SLEEPING) != 0; }
  bool isStatic() const { return (m_PropertiesBitField & PROPERTY_STATIC) != 0; }
  bool isGlobalEntity() const { return (m_PropertiesBitField & PROPERTY_GLOBAL) != 0; }
  bool isControl() const { return (m_PropertiesBitField & PROPERTY_CONTROL) != 0; }
  bool isInterupted() const { return (m_PropertiesBitField & PROPERTY_INTERUPTED) != 0; }
  bool hasAlpha() const { return (m_PropertiesBitField & PROPERTY_ALPHA) != 0; }
  bool isRenderable() const { return (m_PropertiesBitField & PROPERTY_HIDDEN) == 0; }
  bool isNPCOnlyCollision() const { return (m_PropertiesBitField & PROPERTY_NPC_ONLY_COLLISION) != 0; }

  void setbUpdatedFlag(bool on) { m_bUpdatedFlag = on; }
  bool getbUpdatedFlag() const { return m_bUpdatedFlag != 0; }
  void setbCollisionEvolvedFlag(bool on) { m_bCollisionEvolvedFlag = on; }
  bool getbCollisionEvolvedFlag() const { return m_bCollisionEvolvedFlag != 0; }
  void setbCollisionResult(bool on) { m_bCollisionResult = on; }
  bool getbCollisionResult() const { return m_bCollisionResult != 0; }
  void setAlphaRender(bool on) { m_bAlphaRender = on; }
  bool getbAlphaRender() const { return m_bAlphaRender != 0; }
  bool getbCollidable() const { return m_bCollidable != 0; }
  void setfCollisionPower(float power) { m_fCollisionPower = power; }
  float getfCollisionPower() const { return m_fCollisionPower; }
  // A negative delay is stored as 0.
  void setCollisionDelay(int delay) { m_CollisionDelay = delay < 0 ? 0 : delay; }
  int getCollisionDelay() const { return m_CollisionDelay; }

  // ---- culling (distances are stored squared) ----
  void setRenderCullDistance(float distance);
  void setEvolveCullDistance(float distance);
  float getRenderCullDistance() const { return m_RenderCullDistance; }
  float getEvolveCullDistance() const { return m_EvolveCullDistance; }
  bool hasRenderCullDistance() const { return m_bRenderCullDistance != 0; }
  bool hasEvolveCullDistance() const { return m_bEvolveCullDistance != 0; }
  bool isBehindCulled() const { return m_bCullMe != 0; }

  // ---- volumes ----
  // Each setter first deletes the volume it replaces when that one is owned
  // (not shared); installing the present volume again only changes its flag.
  void setBoundingVolume(HierarchicalCollisionPrimitive* volume, bool shared);
  void setTriggerVolume(HierarchicalCollisionPrimitive* volume, bool shared);
  // The camera-collision volume is always owned; the flag is not stored.
  void setCameraCollisionVolume(HierarchicalCollisionPrimitive* volume, bool shared);
  HierarchicalCollisionPrimitive* getBoundingVolume() const { return m_pBoundingVolume; }
  HierarchicalCollisionPrimitive* getTriggerVolume() const { return m_pTriggerVolume; }
  HierarchicalCollisionPrimitive* getCameraCollisionVolume() const { return m_pCameraCollisionVolume; }
  MovementResolver* getMovementResolver() const { return m_pMovementResolver; }

  // ---- AI links (the entity takes ownership) ----
  void setPathControl(PathControl* pathControl);
  PathControl* getPathControl() const { return m_pPathControl; }
  void setEntityChaser(EntityChaser* chaser) { m_pEntityChaser = chaser; }
  EntityChaser* getEntityChaser() const { return m_pEntityChaser; }

#if defined(QUIMBLES_OLDER)
  // ---- messages (the older builds) ----
  // Every entity owns a message handler from its construction on; the talk
  // script and the state machine are not owned.
  InlineScript* getInlineScript() const { return m_pInlineScript; }
  SceneEntityMessageHandler* getMessageHandler() const { return m_pMessageHandler; }
  FiniteStateMachine* getFSM() const { return m_pFSM; }
#endif
#if defined(QUIMBLES_VARIANT_EARLY)
  // Keeps the script and hands it a new AI interface bound to this entity
  // (newSceneEntityAIInterfaceFactory), which the script then owns; true.
  bool installInlineScript(InlineScript* script);
  // Drops the script when it is this entity's: a deleted script must not
  // be reached through the entity that held it.
  void forgetInlineScript(const InlineScript* script) {
    if (m_pInlineScript == script) m_pInlineScript = nullptr;
  }
#endif

  // ---- child entities (not owned) ----
  void setChildEntityList(EntityList* list) { m_ChildEntityList = list; }
  EntityList* getChildEntityList() const { return m_ChildEntityList; }

  // ---- zones ----
  // A global entity only records the zone. Any other entity leaves its old
  // zone's list (the active list, or the control list that holds it) and is
  // filed by the new zone.
  void setZone(Zone* zone);
  Zone* getZone() const { return m_pCurrentZone; }
  void updateZone(Zone* zone) { setZone(zone); }
  // Queues a zone change with the level; it takes effect after the frame's
  // evolve.
  void moveZone(Zone* zone);
  // Takes the entity out of its list (the level's for a global entity, its
  // zone's otherwise), destroys and deletes it: true. False, with the entity
  // alive, when it has no zone or the list does not hold it.
  bool removeFromGame();

  // ---- lights ----
  void addLight(SceneEntityLight* light);
  void removeLight(SceneEntityLight* light);
  int getNumLights() const;
  SceneEntityLight* getLight(int index) const;

  // ---- collision queries (SceneEntityCollision.cpp) ----
  // A new contact record (the caller deletes it) when `other`, a moving
  // volume of another entity, touches one of this entity's volumes; null
  // when none does or the entity is inactive or has no volume.
#if defined(QUIMBLES_OLDER)
  // The older builds: only an entity with a bounding volume and the entity
  // collision bit (0x400) answers, whether or not it is active; an entity
  // that is not collidable answers with depth 0.
#endif
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build tests its bounding volume against a probe sphere and
  // has no trigger touch.
  EntityCollisionResolve* getEntityCollisionResolve(CollisionSphere& probe);
#elif defined(QUIMBLES_VARIANT_OLD)
  // The old build links the bounding volume to the entity (unless bit
  // 0x100000 is set) and tests it; a collidable entity that misses may
  // still touch with its trigger volume (a record of depth 0).
  static constexpr uint32_t PROPERTY_VOLUMES_UNLINKED = 0x100000;
  EntityCollisionResolve* getEntityCollisionResolve(HierarchicalCollisionPrimitive& other);
#elif defined(QUIMBLES_VARIANT_LATE2)
  // The concept-art build's entities answer with their bounding and trigger
  // volumes only: it takes no camera flag and never tests the
  // camera-collision volume.
  EntityCollisionResolve* getEntityCollisionResolve(HierarchicalCollisionPrimitive& other);
#else
  EntityCollisionResolve* getEntityCollisionResolve(HierarchicalCollisionPrimitive& other, bool camera);
#endif
  bool findEntityGroundHeight(float* height);
  bool isLOSFree(const SceneEntity& other);
  bool isFacingEntity(const SceneEntity& other) const;
  void removeFromPathCollision(SceneEntity* entity);
  // The path colliders gathered by the last checkPathCollision.
  ZSList<SceneEntity*>& getPathColliders() { return m_ecs; }

  // Read and written directly by the AI manager (slot index) and by the
  // movement resolver and the entity collision set (kick counter).
  uint32_t IndexOfObjectBlock;
  SceneEntity* pNext;
  int32_t m_iKicked;

 protected:
  // Sets or clears one bit of the property word.
  void setBit(uint32_t bit, bool on) {
    if (on)
      m_PropertiesBitField |= bit;
    else
      m_PropertiesBitField &= ~bit;
  }
  // Links a volume to the entity's frame for one test (position `at`, the
  // rotation and the scale), or to none for a world-space entity.
  void attachVolume(HierarchicalCollisionPrimitive& volume, ZVec3* at);
  static void detachVolume(HierarchicalCollisionPrimitive& volume);

  HierarchicalCollisionPrimitive* m_pBoundingVolume;
  uint8_t m_bBoundingInfoIsCloned;
  HierarchicalCollisionPrimitive* m_pTriggerVolume;
  uint8_t m_bTriggerVolumeIsCloned;
  HierarchicalCollisionPrimitive* m_pCameraCollisionVolume;
  ZMatrix4 m_Rotation;
  ZVec3 m_Position;
  ZSizedString<24> m_Name;
  EntityList* m_ChildEntityList;
  SceneEntity* m_pParentEntity;
  Zone* m_pCurrentZone;
  uint8_t m_bInterupted;
  ZVec3 m_Rotations;
  InlineScript* m_pInlineScript;
  e_EntityType m_Type;
  SceneEntityMessageHandler* m_pMessageHandler;
  PathControl* m_pPathControl;
  EntityChaser* m_pEntityChaser;
  uint32_t m_PropertiesBitField;
  ZVec3 m_Scale;
  uint8_t m_bCollidable;
  ZVec3 m_Vel;
  ZVec3 m_VelRot;
  uint8_t m_bCollisionResult;
  uint8_t m_bCollisionEvolvedFlag;
  FiniteStateMachine* m_pFSM;
  uint8_t m_bUpdatedFlag;
  ZArray<SceneEntityLight*>* m_pLightArray;
  uint8_t m_bAlphaRender;
  float m_fCollisionPower;
  MovementResolver* m_pMovementResolver;
  uint8_t m_bCullMe;
  float m_RenderCullDistance;
  float m_EvolveCullDistance;
  uint8_t m_bRenderCullDistance;
  uint8_t m_bEvolveCullDistance;
  ZSList<SceneEntity*> m_ecs;
  int32_t m_CollisionDelay;

 private:
  friend class MovementResolver;
#if defined(QUIMBLES_OLDER)
  // The handler sets and clears the talk bit.
  friend class SceneEntityMessageHandler;
#endif

  void applyNameCulls();

  // How many references the live movement resolvers hold to the entity (as
  // their cab, or in a stored contact); kept by MovementResolver alone, so
  // that an entity none of them names goes without a walk of them.
  uint32_t m_MoverReferences = 0;
};
