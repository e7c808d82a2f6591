// LightEntity: the engine-neutral description of a level light: its kind,
// colour, range, cone angle, what it lights and whether it is on.
//
// The level loader makes lights through the game's factory (RwLightEntity,
// which binds the description to a RenderWare light) and fills them through
// the setters below; the level registers them (Level::addLightToRegistry).
// A light is never drawn as an entity: the constructor sets the hidden bit.
//
// This class holds the description; initialize (the pending colour and the
// "LIGHT SETTINGS" debug entries) and the RenderWare binding belong to the
// lights' own issue. Main thread only.
#pragma once
#include <cstdint>

#include "SceneActorEntity.h"
#include "ZColor.h"

class LightEntity : public SceneActorEntity {
 public:
  enum eLightType : uint8_t {
    ePoint = 0,
    eSpotLight = 1,
    eSoftSpotLight = 2,
    eDirectional = 3,
    eAmbient = 4,
  };
  // Bits of the target type (the RenderWare light flags).
  enum : int32_t { kLightsAtomics = 1, kLightsWorld = 2 };

  // Target 3, radius 1.0, cone angle 0.5, a point light, white opaque, on,
  // dirty; kind ENTITY_LIGHT, hidden.
  LightEntity();
  ~LightEntity() override;

  // Stores the switch.
  virtual void setActive(bool on) { m_Active = on; }

  // Also clears the sleeping bit, so that the light evolves.
  void setColor(const ZColor& colour) {
    m_Color = colour;
    setSleeping(false);
  }
  ZColor getColor() const { return m_Color; }
  void setRadius(float radius) { m_Radius = radius; }
  float getRadius() const { return m_Radius; }
  void setConeAngle(float angle) { m_ConeAngle = angle; }
  float getConeAngle() const { return m_ConeAngle; }
  void seteType(eLightType type) { m_eType = type; }
  eLightType geteType() const { return m_eType; }
  void setTargetType(int type) { m_TargetType = type; }
  int getTargetType() const { return m_TargetType; }
  bool isActive() const { return m_Active != 0; }
  void setDirty(bool on) { m_dirty = on; }
  bool isDirty() const { return m_dirty != 0; }

 protected:
  int32_t m_TargetType;
  float m_Radius;
  float m_ConeAngle;
  eLightType m_eType;
  ZColor m_Color;
  uint8_t m_TypeChanged;  // reserved
  float m_NewRed;         // pending colour, filled by initialize
  float m_NewGreen;
  float m_NewBlue;
  uint8_t m_Active;
  uint8_t m_dirty;
};
