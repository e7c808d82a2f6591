// TriggerEntity: a volume placed in the level that the AI watches; its
// volumes come from the level file's collision data. It does nothing each
// frame and draws nothing.
#pragma once

#include "SceneActorEntity.h"

class TriggerEntity : public SceneActorEntity {
 public:
  TriggerEntity();
  ~TriggerEntity() override;
  bool render() override;
  // True without the common step.
  bool evolve(const GameTimer& timer) override;
};
