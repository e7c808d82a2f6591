// SentryEntity: a watch point of the AI, with volumes from the level file's
// collision data. It does nothing each frame and draws nothing.
#pragma once

#include "SceneActorEntity.h"

class SentryEntity : public SceneActorEntity {
 public:
  SentryEntity();
  ~SentryEntity() override;
  bool render() override;
  // True without the common step.
  bool evolve(const GameTimer& timer) override;
};
