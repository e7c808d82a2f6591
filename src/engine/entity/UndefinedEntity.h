// UndefinedEntity: the placeholder for a level-file record of a kind the
// system does not define. It does nothing each frame; the game's factory
// replaces it by a kind that draws itself.
#pragma once

#include "SceneEntity.h"

class UndefinedEntity : public SceneEntity {
 public:
  UndefinedEntity();
  ~UndefinedEntity() override;
  bool render() override;
  // True without the common step.
  bool evolve(const GameTimer& timer) override;
};
