// WayPointEntity: a marker on the AI's routes.
//
// initialize gives a way point without a volume a touch-only sphere of
// radius 150 when its name begins "zip" (a zip line end: kind
// ENTITY_ZIP_TOP when the name contains an "s", else ENTITY_ZIP_BOT) or
// "horiz" (a traverse end: property bit 0x40, kind unchanged), and makes it
// active (the older builds give a zip line end no kind). The AI's chase
// code also makes way points as trail markers.
#pragma once

#include "SceneEntity.h"

class WayPointEntity : public SceneEntity {
 public:
  WayPointEntity();
  ~WayPointEntity() override;
  bool render() override;
  // True without the common step.
  bool evolve(const GameTimer& timer) override;
  bool initialize() override;
};
