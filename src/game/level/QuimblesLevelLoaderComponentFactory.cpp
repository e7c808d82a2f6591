/*
 * Each operation allocates one object of the game's class and returns it through the engine's base
 * type, so loader and level code need not know the concrete class. Nothing is initialised here:
 * callers set names, colours or resource references first and then call initialize themselves.
 */
#include "QuimblesLevelLoaderComponentFactory.h"

#include "QuimblesLevel.h"
#include "QuimblesLevelBuilder.h"
#include "QuimblesPlayerCharacterActorEntity.h"
#include "RWCharacterActorEntity.h"
#include "RWObjectEntity.h"
#include "RWPathSplineEntity.h"
#include "RWSceneGeometry.h"
#include "RWUndefinedEntity.h"
#include "RwLightEntity.h"
#include "SRBMemory.h"

QuimblesLevelLoaderComponentFactory::QuimblesLevelLoaderComponentFactory() {}
QuimblesLevelLoaderComponentFactory::~QuimblesLevelLoaderComponentFactory() {}

LevelBuilder* QuimblesLevelLoaderComponentFactory::newLevelBuilder() const { return SRB_NEW QuimblesLevelBuilder(); }
Level* QuimblesLevelLoaderComponentFactory::newLevel(unsigned int) const { return SRB_NEW QuimblesLevel(); }
SceneGeometry* QuimblesLevelLoaderComponentFactory::newSceneGeometry() const { return SRB_NEW RWSceneGeometry(); }
UndefinedEntity* QuimblesLevelLoaderComponentFactory::newUndefinedEntity() const {
  return SRB_NEW RWUndefinedEntity();
}
CharacterActorEntity* QuimblesLevelLoaderComponentFactory::newCharacterEntity() const {
  return SRB_NEW RWCharacterActorEntity();
}
PathEntity* QuimblesLevelLoaderComponentFactory::newPathEntity() const { return SRB_NEW RWPathSplineEntity(); }
ObjectEntity* QuimblesLevelLoaderComponentFactory::newObjectEntity() const { return SRB_NEW RWObjectEntity(); }
// Shares its return type with newCharacterEntity, so only the choice of operation decides whether
// a player is made.
CharacterActorEntity* QuimblesLevelLoaderComponentFactory::newPlayerCharacterEntity() const {
  return SRB_NEW QuimblesPlayerCharacterActorEntity();
}
// QuimblesLevel::addAmbientLight gets its light here and gives it the ambient type itself.
LightEntity* QuimblesLevelLoaderComponentFactory::newLightEntity() const { return SRB_NEW RwLightEntity(); }
