// LevelLoaderComponentFactory: the one place where level objects are made.
//
// The level loader, its record readers and the collision loader ask the
// factory, through this base type only, for every object they need; the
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
// of the level, zone, entity and camera objects join this class with the
// code that reads them.
//
// Main thread only.
#pragma once

class ZVec3;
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

class LevelLoaderComponentFactory {
 public:
  LevelLoaderComponentFactory();
  virtual ~LevelLoaderComponentFactory();

  virtual CollisionSphere* newCollisionSphere() const;
  virtual CollisionContainer* newCollisionContainer() const;
  virtual CollisionBoxAxisAligned* newCollisionBoxAxisAligned() const;
  // None.
  virtual CollisionTriangle* newCollisionTriangle() const;
  // None.
  virtual CollisionQuad* newCollisionQuad() const;
  virtual CollisionBoxOriented* newCollisionBoxOriented() const;

  // Not virtual: the game cannot replace these.
  // A vector with unset components; the caller fills it.
  ZVec3* newVector3() const;
  CollisionOctNode* newCollisionOctNode() const;
  CollisionOctree* newCollisionOctTree() const;
  IndexedCollisionTriangle* newIndexedCollisionTriangle() const;
  IndexedCollisionQuad* newIndexedCollisionQuad() const;
};
