#include "LevelLoaderComponentFactory.h"

#include "CollisionBoxAxisAligned.h"
#include "CollisionBoxOriented.h"
#include "CollisionContainer.h"
#include "CollisionOctree.h"
#include "CollisionSphere.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "SRBMemory.h"

LevelLoaderComponentFactory::LevelLoaderComponentFactory() {}
LevelLoaderComponentFactory::~LevelLoaderComponentFactory() {}

CollisionSphere* LevelLoaderComponentFactory::newCollisionSphere() const { return SRB_NEW CollisionSphere(); }
CollisionContainer* LevelLoaderComponentFactory::newCollisionContainer() const { return SRB_NEW CollisionContainer(); }
CollisionBoxAxisAligned* LevelLoaderComponentFactory::newCollisionBoxAxisAligned() const {
  return SRB_NEW CollisionBoxAxisAligned();
}
CollisionTriangle* LevelLoaderComponentFactory::newCollisionTriangle() const { return nullptr; }
CollisionQuad* LevelLoaderComponentFactory::newCollisionQuad() const { return nullptr; }
CollisionBoxOriented* LevelLoaderComponentFactory::newCollisionBoxOriented() const {
  return SRB_NEW CollisionBoxOriented();
}

ZVec3* LevelLoaderComponentFactory::newVector3() const { return SRB_NEW ZVec3; }
CollisionOctNode* LevelLoaderComponentFactory::newCollisionOctNode() const { return SRB_NEW CollisionOctNode(); }
CollisionOctree* LevelLoaderComponentFactory::newCollisionOctTree() const { return SRB_NEW CollisionOctree(); }
IndexedCollisionTriangle* LevelLoaderComponentFactory::newIndexedCollisionTriangle() const {
  return SRB_NEW IndexedCollisionTriangle();
}
IndexedCollisionQuad* LevelLoaderComponentFactory::newIndexedCollisionQuad() const {
  return SRB_NEW IndexedCollisionQuad();
}
