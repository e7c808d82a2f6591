// LightEntity: the engine-neutral description of a level light: its kind,
// colour, range, cone angle, what it lights and whether it is on.
//
// The level loader makes lights through the game's factory (RwLightEntity,
// which binds the description to a RenderWare light) and fills them through
// the setters below; the level registers them (Level::addLightToRegistry).
// A light is never drawn as an entity: the constructor sets the hidden bit.
//
// The colour is changed through a pending colour (m_NewRed, m_NewGreen,
// m_NewBlue, fractions 0-1) that the game's light copies into m_Color when
// it next refreshes its RenderWare light (on a dirty mark, or when the AI
// changes the ambient light through the globals below).
//
// Development builds: initialize gives every light three entries
// ("<name>red", "<name>green", "<name>blue") bound to its pending colour in
// the debug menu's "LIGHT SETTINGS" page under "MAIN MENU", creating the
// page for the first light; the first light destroyed deletes the page
// with every light's entries, so no entry outlives the light it edits (the
// next level's lights make the page again). Main thread only.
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
  // Deletes the "LIGHT SETTINGS" page (development builds).
  ~LightEntity() override;

  // Copies the colour into the pending colour, marks the light dirty, adds
  // the debug entries; sets the hidden bit. True.
  bool initialize() override;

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
  // The pending colour (fractions); the debug menu edits it in place.
  float getNewRed() const { return m_NewRed; }
  float getNewGreen() const { return m_NewGreen; }
  float getNewBlue() const { return m_NewBlue; }
  void setNewColor(float red, float green, float blue) {
    m_NewRed = red;
    m_NewGreen = green;
    m_NewBlue = blue;
  }

  // Title of the debug page of the lights' colours.
  static constexpr const char* kLightSettingsTitle = "LIGHT SETTINGS";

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

// The ambient-change requests of the AI, read by the game's ambient lights
// at their evolve; the AI resets all four to 0 when it starts a level.
//   FlagChangeAmbient: 0 nothing; 1 the ambient lights take (AmbientChangeRed,
//   AmbientChangeGreen, AmbientChangeBlue) once, and the flag returns to 0;
//   2 pulse: each ambient light's evolve advances PulsingLightTimer (0-31)
//   and sets its red from it, green and blue 0.1.
extern int FlagChangeAmbient;
extern float AmbientChangeRed;
extern float AmbientChangeGreen;
extern float AmbientChangeBlue;
extern int PulsingLightTimer;
