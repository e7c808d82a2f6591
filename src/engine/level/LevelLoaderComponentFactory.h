// LevelLoaderComponentFactory: the one place where level objects are made.
//
// The level loader, its record readers, the collision reader and the level
// ask the factory, through this base type only, for every level, builder,
// zone, scene geometry, entity, portal and collision object they need; the
// game's factory (QuimblesLevelLoaderComponentFactory) overrides the
// operations whose objects must be drawn with RenderWare or carry game
// behaviour. Replacing the factory is how the game binds the engine's
// loaders to its own classes.
//
// Stateless: every operation is const, callers construct a factory where
// they need one. Every object comes from the tracked new and belongs to the
// caller; an operation whose table entry is "none" answers null.
//
// The virtual operations keep the order of the factory's table; the rows
// of the cameras join this class with those kinds. The three kinds the engine has no class for (characters, the
// player, lights) answer null here: the engine's factory alone makes no
// level of its own (newLevel and newLevelBuilder give none either).
//
// Main thread only.
#pragma once

class ZVec3;
class Level;
class LevelBuilder;
class Zone;
class ZoneConnection;
class SceneGeometry;
class UndefinedEntity;
class SentryEntity;
class SoundEntity;
class SpawnPointEntity;
class TriggerEntity;
class WayPointEntity;
class AIObjectEntity;
class SoundAmbientEntity;
class SceneEntity;
class CharacterActorEntity;
class ParticleSystemEntity;
class ParticleSystemSparkEntity;
class ParticleSystemSpriteEntity;
class ParticleSystemGeometryEntity;
class ParticleSystemAtmospheric;
class PathEntity;
class ObjectEntity;
class LightEntity;
class CollisionSphere;
class CollisionContainer;
class CollisionBoxAxisAligned;
class CollisionBoxOriented;
class CollisionTriangle;
class CollisionQuad;
class CollisionOctNode;
class CollisionOctree;
class IndexedCollisionTriangle;
class IndexedCollisionQuad;
class RailCamera;
class PeggedCamera;
class StandardCamera;

class LevelLoaderComponentFactory {
 public:
  LevelLoaderComponentFactory();
  virtual ~LevelLoaderComponentFactory();

  // None: the engine's factory alone cannot load a level.
  virtual LevelBuilder* newLevelBuilder() const;
  // None.
  virtual Level* newLevel(unsigned int levelNumber) const;
  virtual Zone* newZone() const;
  virtual SceneGeometry* newSceneGeometry() const;
  virtual UndefinedEntity* newUndefinedEntity() const;
  // None: the game makes its RenderWare character.
  virtual CharacterActorEntity* newCharacterEntity() const;
  // None.
  virtual ParticleSystemEntity* newParticleSystemEntity() const;
  virtual SentryEntity* newSentryEntity() const;
  virtual SoundEntity* newSoundEntity() const;
  virtual SpawnPointEntity* newSpawnPointEntity() const;
  virtual TriggerEntity* newTriggerEntity() const;
  virtual WayPointEntity* newWayPointEntity() const;
  virtual PathEntity* newPathEntity() const;
  virtual ObjectEntity* newObjectEntity() const;
  virtual AIObjectEntity* newAIObjectEntity() const;
  // None.
  virtual SceneEntity* newWaterEntity() const;
  virtual ZoneConnection* newZoneConnection() const;
  virtual CollisionSphere* newCollisionSphere() const;
  virtual CollisionContainer* newCollisionContainer() const;
  virtual CollisionBoxAxisAligned* newCollisionBoxAxisAligned() const;
  // None.
  virtual CollisionTriangle* newCollisionTriangle() const;
  // None.
  virtual CollisionQuad* newCollisionQuad() const;
  virtual CollisionBoxOriented* newCollisionBoxOriented() const;
  // None: the game makes its player character.
  virtual CharacterActorEntity* newPlayerCharacterEntity() const;
  virtual RailCamera* newRailCamera() const;
  virtual PeggedCamera* newPeggedCamera() const;
  virtual SoundAmbientEntity* newSoundAmbientEntity() const;
  // None: the game makes its RenderWare light.
  virtual LightEntity* newLightEntity() const;
  virtual StandardCamera* newStandardCamera() const;
  // The particle-system kinds (the sprite-spark records make theirs
  // themselves).
  virtual ParticleSystemSparkEntity* newParticleSystemSparkEntity() const;
  virtual ParticleSystemSpriteEntity* newParticleSystemSpriteEntity() const;
  virtual ParticleSystemGeometryEntity* newParticleSystemGeometryEntity() const;
  virtual ParticleSystemAtmospheric* newParticleSystemAtmosphericEntity() const;
  // A plain ObjectEntity, in the game too.
  virtual ObjectEntity* newEmptyObject() const;

  // Not virtual: the game cannot replace these.
  // A vector with unset components; the caller fills it.
  ZVec3* newVector3() const;
  CollisionOctNode* newCollisionOctNode() const;
  CollisionOctree* newCollisionOctTree() const;
  IndexedCollisionTriangle* newIndexedCollisionTriangle() const;
  IndexedCollisionQuad* newIndexedCollisionQuad() const;
};
