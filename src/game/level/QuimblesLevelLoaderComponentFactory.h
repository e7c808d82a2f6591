// QuimblesLevelLoaderComponentFactory: the game's component factory. It
// overrides the engine factory's operations whose objects the game draws
// with RenderWare or gives game behaviour: the game's level and builder,
// the zone worlds, the undefined placeholder, the RenderWare character,
// player, object, light and spline path; the collision primitives, the
// markers and sounds and the empty object are the engine's own and are
// inherited.
//
// Stateless; constructed on the stack where needed (the game's start for
// the three load passes, the collision readers around each read).
#pragma once
#include "LevelLoaderComponentFactory.h"

class QuimblesLevelLoaderComponentFactory : public LevelLoaderComponentFactory {
 public:
  QuimblesLevelLoaderComponentFactory();
  ~QuimblesLevelLoaderComponentFactory() override;
  // A QuimblesLevelBuilder.
  LevelBuilder* newLevelBuilder() const override;
  // A QuimblesLevel; the number is not used.
  Level* newLevel(unsigned int levelNumber) const override;
  // The RenderWare-bound kinds: a zone's world (RWSceneGeometry) and the
  // placeholder cube of undefined records (RWUndefinedEntity).
  SceneGeometry* newSceneGeometry() const override;
  UndefinedEntity* newUndefinedEntity() const override;
  // An RWCharacterActorEntity.
  CharacterActorEntity* newCharacterEntity() const override;
  // An RWPathSplineEntity.
  PathEntity* newPathEntity() const override;
  // An RWObjectEntity (an empty object stays a plain ObjectEntity).
  ObjectEntity* newObjectEntity() const override;
  // A QuimblesPlayerCharacterActorEntity.
  CharacterActorEntity* newPlayerCharacterEntity() const override;
  // An RwLightEntity.
  LightEntity* newLightEntity() const override;
};
