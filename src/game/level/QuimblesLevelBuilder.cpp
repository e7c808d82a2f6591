/*
 * Passes each call straight to LevelBuilder and returns its answer, so the loader sees a refusal
 * and can delete the refused zone.
 */
#include "QuimblesLevelBuilder.h"

QuimblesLevelBuilder::QuimblesLevelBuilder() {}

QuimblesLevelBuilder::~QuimblesLevelBuilder() {}

bool QuimblesLevelBuilder::addZone(Zone* zone) { return LevelBuilder::addZone(zone); }

bool QuimblesLevelBuilder::addSceneEntity(SceneEntity* entity) { return LevelBuilder::addSceneEntity(entity); }

bool QuimblesLevelBuilder::addSceneGeometry(SceneGeometry* geometry) {
  return LevelBuilder::addSceneGeometry(geometry);
}
