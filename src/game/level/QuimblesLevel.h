// QuimblesLevel: the game's level, made by the game's component factory.
// It adds the game's ambient light to the engine's level; its frame and
// drawing are the engine's.
#pragma once

#include "Level.h"

class QuimblesLevel : public Level {
 public:
  QuimblesLevel();
  ~QuimblesLevel() override;
  bool evolve(const GameTimer& timer) override;
  bool tempRender() override;
  // A new ambient light (the game's factory's light) of that colour,
  // target type 3, initialised, in the light registry and filed as a
  // global entity of the level (which then owns it); null when the
  // factory gives none.
  LightEntity* addAmbientLight(ZColor colour) override;
};
