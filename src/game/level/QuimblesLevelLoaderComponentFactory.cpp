#include "QuimblesLevelLoaderComponentFactory.h"

#include "QuimblesLevel.h"
#include "QuimblesLevelBuilder.h"
#include "RWSceneGeometry.h"
#include "RWUndefinedEntity.h"
#include "SRBMemory.h"

QuimblesLevelLoaderComponentFactory::QuimblesLevelLoaderComponentFactory() {}
QuimblesLevelLoaderComponentFactory::~QuimblesLevelLoaderComponentFactory() {}

LevelBuilder* QuimblesLevelLoaderComponentFactory::newLevelBuilder() const { return SRB_NEW QuimblesLevelBuilder(); }
Level* QuimblesLevelLoaderComponentFactory::newLevel(unsigned int) const { return SRB_NEW QuimblesLevel(); }
SceneGeometry* QuimblesLevelLoaderComponentFactory::newSceneGeometry() const { return SRB_NEW RWSceneGeometry(); }
UndefinedEntity* QuimblesLevelLoaderComponentFactory::newUndefinedEntity() const {
  return SRB_NEW RWUndefinedEntity();
}
