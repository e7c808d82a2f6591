/*
 * Makes one default-constructed engine object per call, or returns null for a kind that a derived
 * factory has to supply. No method reads a member or calls another, so the calls can come in any
 * order and overriding one leaves the rest unchanged. The caller receives a blank object, fills it
 * from its record and then hands it on or deletes it, as the particle readers do. A class built
 * here needs its full definition, while a kind answered with null needs only a forward
 * declaration.
 */
#include "LevelLoaderComponentFactory.h"

#include "AIObjectEntity.h"
#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionContainer.h"
#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "ObjectEntity.h"
#include "ParticleSystemAtmospheric.h"
#include "ParticleSystemGeometryEntity.h"
#include "ParticleSystemSparkEntity.h"
#include "ParticleSystemSpriteEntity.h"
#include "PathEntity.h"
#include "PeggedCamera.h"
#include "RailCamera.h"
#include "SRBMemory.h"
#include "SceneGeometry.h"
#include "StandardCamera.h"
#include "SentryEntity.h"
#include "SoundAmbientEntity.h"
#include "SoundEntity.h"
#include "SpawnPointEntity.h"
#include "TriggerEntity.h"
#include "UndefinedEntity.h"
#include "WayPointEntity.h"
#include "Zone.h"
#include "ZoneConnection.h"

LevelLoaderComponentFactory::LevelLoaderComponentFactory() {}
// Nothing to release: no list of the made objects is kept, so they outlive the factory.
LevelLoaderComponentFactory::~LevelLoaderComponentFactory() {}

LevelBuilder* LevelLoaderComponentFactory::newLevelBuilder() const { return nullptr; }
// The level number is unnamed because nothing here uses it; an override still receives it.
Level* LevelLoaderComponentFactory::newLevel(unsigned int) const { return nullptr; }
Zone* LevelLoaderComponentFactory::newZone() const { return SRB_NEW Zone(); }
SceneGeometry* LevelLoaderComponentFactory::newSceneGeometry() const { return SRB_NEW SceneGeometry(); }
UndefinedEntity* LevelLoaderComponentFactory::newUndefinedEntity() const { return SRB_NEW UndefinedEntity(); }
CharacterActorEntity* LevelLoaderComponentFactory::newCharacterEntity() const { return nullptr; }
// Particle records ask for their concrete kind through the methods further down, not for this base
// type.
ParticleSystemEntity* LevelLoaderComponentFactory::newParticleSystemEntity() const { return nullptr; }
SentryEntity* LevelLoaderComponentFactory::newSentryEntity() const { return SRB_NEW SentryEntity(); }
SoundEntity* LevelLoaderComponentFactory::newSoundEntity() const { return SRB_NEW SoundEntity(); }
SpawnPointEntity* LevelLoaderComponentFactory::newSpawnPointEntity() const { return SRB_NEW SpawnPointEntity(); }
TriggerEntity* LevelLoaderComponentFactory::newTriggerEntity() const { return SRB_NEW TriggerEntity(); }
WayPointEntity* LevelLoaderComponentFactory::newWayPointEntity() const { return SRB_NEW WayPointEntity(); }
PathEntity* LevelLoaderComponentFactory::newPathEntity() const { return SRB_NEW PathEntity(); }
ObjectEntity* LevelLoaderComponentFactory::newObjectEntity() const { return SRB_NEW ObjectEntity(); }
AIObjectEntity* LevelLoaderComponentFactory::newAIObjectEntity() const { return SRB_NEW AIObjectEntity(); }
SceneEntity* LevelLoaderComponentFactory::newWaterEntity() const { return nullptr; }
ZoneConnection* LevelLoaderComponentFactory::newZoneConnection() const { return SRB_NEW ZoneConnection(); }
CollisionSphere* LevelLoaderComponentFactory::newCollisionSphere() const { return SRB_NEW CollisionSphere(); }
CollisionContainer* LevelLoaderComponentFactory::newCollisionContainer() const { return SRB_NEW CollisionContainer(); }
CollisionBoxAxisAligned* LevelLoaderComponentFactory::newCollisionBoxAxisAligned() const {
  return SRB_NEW CollisionBoxAxisAligned();
}
// Null applies to the plain triangle only; the indexed form has its own method, which does build
// one.
CollisionTriangle* LevelLoaderComponentFactory::newCollisionTriangle() const { return nullptr; }
CollisionQuad* LevelLoaderComponentFactory::newCollisionQuad() const { return nullptr; }
CollisionBoxOriented* LevelLoaderComponentFactory::newCollisionBoxOriented() const {
  return SRB_NEW CollisionBoxOriented();
}
CharacterActorEntity* LevelLoaderComponentFactory::newPlayerCharacterEntity() const { return nullptr; }
RailCamera* LevelLoaderComponentFactory::newRailCamera() const { return SRB_NEW RailCamera(); }
PeggedCamera* LevelLoaderComponentFactory::newPeggedCamera() const { return SRB_NEW PeggedCamera(); }
SoundAmbientEntity* LevelLoaderComponentFactory::newSoundAmbientEntity() const {
  return SRB_NEW SoundAmbientEntity();
}
LightEntity* LevelLoaderComponentFactory::newLightEntity() const { return nullptr; }
StandardCamera* LevelLoaderComponentFactory::newStandardCamera() const { return SRB_NEW StandardCamera(); }

// readParticleRecord checks the result before reading the opening brace, so an override that
// returns null makes the record fail. From then on the record deletes the system on a bad field or
// places it once complete.
ParticleSystemSparkEntity* LevelLoaderComponentFactory::newParticleSystemSparkEntity() const {
  return SRB_NEW ParticleSystemSparkEntity();
}

ParticleSystemSpriteEntity* LevelLoaderComponentFactory::newParticleSystemSpriteEntity() const {
  return SRB_NEW ParticleSystemSpriteEntity();
}

ParticleSystemGeometryEntity* LevelLoaderComponentFactory::newParticleSystemGeometryEntity() const {
  return SRB_NEW ParticleSystemGeometryEntity();
}

// The reader fills this through the same field handler as the sprite kind, so the class must stay
// convertible to ParticleSystemSpriteEntity.
ParticleSystemAtmospheric* LevelLoaderComponentFactory::newParticleSystemAtmosphericEntity() const {
  return SRB_NEW ParticleSystemAtmospheric();
}
// Builds the object directly instead of calling newObjectEntity, so an override of that method
// does not change what this one returns.
ObjectEntity* LevelLoaderComponentFactory::newEmptyObject() const { return SRB_NEW ObjectEntity(); }

// Without parentheses the vector is default-initialised, so no component may be read before it is
// written.
ZVec3* LevelLoaderComponentFactory::newVector3() const { return SRB_NEW ZVec3; }
CollisionOctNode* LevelLoaderComponentFactory::newCollisionOctNode() const { return SRB_NEW CollisionOctNode(); }
CollisionOctree* LevelLoaderComponentFactory::newCollisionOctTree() const { return SRB_NEW CollisionOctree(); }
// A method of this name in a derived factory would only hide this one; calls through the base type
// still land here.
IndexedCollisionTriangle* LevelLoaderComponentFactory::newIndexedCollisionTriangle() const {
  return SRB_NEW IndexedCollisionTriangle();
}
IndexedCollisionQuad* LevelLoaderComponentFactory::newIndexedCollisionQuad() const {
  return SRB_NEW IndexedCollisionQuad();
}
