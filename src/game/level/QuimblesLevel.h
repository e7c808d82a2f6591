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
};
