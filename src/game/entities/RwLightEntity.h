// RwLightEntity: the game's level light, a LightEntity bound to a
// RenderWare light and frame. The game's factory makes one for every LIGHT
// record.
//
// This class holds the binding's fields with their constructor values; the
// RenderWare light itself (initialize, activate, the refresh in evolve, the
// switches) belongs to the lights' own issue. Main thread only.
#pragma once
#include <cstdint>

#include "LightEntity.h"

struct RpLight;
struct RwFrame;

class RwLightEntity : public LightEntity {
 public:
  // No RenderWare light or frame yet.
  RwLightEntity();
  ~RwLightEntity() override;

  RpLight* getLight() const { return m_RWLight; }

 protected:
  RpLight* m_RWLight;  // owned
  RwFrame* m_RWFrame;  // owned
  int32_t m_FXState;   // reserved
  float m_FXangle;     // reserved
  int32_t m_miscFlags; // reserved; set by initialize
};
