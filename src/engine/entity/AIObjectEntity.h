// AIObjectEntity: an object the AI refers to by name, with volumes from the
// level file's collision data. It does nothing each frame and draws
// nothing.
#pragma once

#include "SceneActorEntity.h"

class AIObjectEntity : public SceneActorEntity {
 public:
  AIObjectEntity();
  ~AIObjectEntity() override;
  bool render() override;
  // True without the common step.
  bool evolve(const GameTimer& timer) override;
};
