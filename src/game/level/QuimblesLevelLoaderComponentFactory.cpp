#include "QuimblesLevelLoaderComponentFactory.h"

#include "QuimblesLevel.h"
#include "QuimblesLevelBuilder.h"
#include "SRBMemory.h"

QuimblesLevelLoaderComponentFactory::QuimblesLevelLoaderComponentFactory() {}
QuimblesLevelLoaderComponentFactory::~QuimblesLevelLoaderComponentFactory() {}

LevelBuilder* QuimblesLevelLoaderComponentFactory::newLevelBuilder() const { return SRB_NEW QuimblesLevelBuilder(); }
Level* QuimblesLevelLoaderComponentFactory::newLevel(unsigned int) const { return SRB_NEW QuimblesLevel(); }
