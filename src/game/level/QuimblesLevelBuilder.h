// QuimblesLevelBuilder: the game's level builder; each operation is the
// engine builder's.
#pragma once

#include "LevelBuilder.h"

class QuimblesLevelBuilder : public LevelBuilder {
 public:
  QuimblesLevelBuilder();
  ~QuimblesLevelBuilder() override;
  bool addZone(Zone* zone) override;
  bool addSceneEntity(SceneEntity* entity) override;
  bool addSceneGeometry(SceneGeometry* geometry) override;
};
