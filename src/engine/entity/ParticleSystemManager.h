// ParticleSystemManager: the older builds' live editor of the level's
// kit-drawn particle systems (RWParticleSystemEntity).
//
// The level owns one for its whole life. The level builder hands it every
// particle system it places (the newest at the head of the list, each
// once); the list owns nothing. A developer walks the camera up to a
// system and turns on "SELECT SYSTEM" on the debug page "PARTICLE SYSTEM
// SETTINGS" (under "MAIN MENU"): the editor selects a listed system less
// than 2000 from the default camera and within the cone of dot product
// above 0.9 about its forward axis, reads its settings into its own fields
// and adds the setting lines to the page. The lines edit those fields; each
// level evolve (updateSelected, before the level's lists evolve) converts
// at most one changed page colour into its colour byte and pushes at most
// one changed field to the selected system, in a fixed order. Walking 2000
// or more away takes the setting lines off the page, coming back puts them
// on again; "SAVE SYSTEM" writes the selected system to a model file.
//
// Textures. initialize reads the list "object/textures/partsyst.txt" (quoted
// names) and keeps one reference on each texture it finds, in the list's
// order; "TEXTURE NUM" picks one of them. The references are released when
// the editor is destroyed.
//
// Start values. A particle atomic the systems create anew takes the
// getters' values: no texture unless a system is selected, emitter angle 0,
// flight time 1, colours (100, 100, 100, 100), emitter 100 x 100, size 10,
// growth 0, aspect 1, speeds 100 to 100, damping 0, force 0.
//
// Older builds only. Main thread only.
#pragma once

#include <cstdint>

#include "EntityList.h"
#include "ZArray.h"
#include "ZColor.h"
#include "ZVec3.h"
#include "rwtypes.h"

class RWParticleSystemEntity;
struct RwTexture;

class ParticleSystemManager : public EntityList {
 public:
  // The distance (exclusive) and the cosine (exclusive) of selection.
  static constexpr float kSelectRange = 2000.0f;
  static constexpr double kSelectCosine = 0.9;
  // The start values that no system supplies.
  static constexpr uint8_t kStartColourByte = 100;
  static constexpr float kStartEmitterSide = 100.0f;

  // An empty list, no texture, nothing selected, no request.
  ParticleSystemManager();
  // Releases the texture references initialize took and takes down the
  // page when its lines are bound to this editor.
  ~ParticleSystemManager();

  // Builds the page ("PARTICLE SYSTEM SETTINGS" with "SELECT SYSTEM") and
  // reads the texture list.
  void initialize();
  // Lists a kit-drawn particle system at the head, once. The level builder
  // hands over every entity of kind ENTITY_PARTICLESYSTEM, and the engine's
  // own particle systems are of that kind too; they are never listed, since
  // the editor drives the kit's particle calls on what it selects. True
  // when the entity was added.
  bool addSystem(SceneEntity* entity);
  // One step a level evolve: the save request, the selection request, or
  // the page's reach, one colour conversion and one push.
  void updateSelected();
  // The system lies less than 2000 from the default camera.
  bool inRange(RWParticleSystemEntity* system);
  // The direction from the default camera to the system has a dot product
  // above 0.9 with the camera's forward axis.
  bool inAngle(RWParticleSystemEntity* system);
  // Adds the setting lines to the page, or takes the page down to
  // "SELECT SYSTEM" alone; nothing when they already stand so.
  void showMenu(bool show);
  // Loads the fields (and their previous copies) from the selected system.
  void updateValuesFromSystem();

  // Start values for a new particle atomic.
  RwTexture* getTexture();
  float getEmitterAngle() { return 0.0f; }
  float getFlightTime() { return 1.0f; }
  void getColors(RwRGBA* start, RwRGBA* end);
  void getEmitterDims(float* width, float* length);
  void getSizes(float* start, float* growth, float* aspect);
  void getSpeeds(float* minimum, float* maximum, float* damping);
  void getForce(RwV3d* force);

  RWParticleSystemEntity* getSelectedSystem() const { return m_pSelectedSystem; }
  bool isMenuShown() const { return m_bShowMenu != 0; }
  int getTextureCount() const { return m_TextureArray.size(); }
  RwTexture* getTextureEntry(int index) { return m_TextureArray[index]; }
  const ZColor& getStartColor() const { return m_StartColor; }
  const ZColor& getEndColor() const { return m_EndColor; }
  const char* getTextureName() const { return m_TextureName; }
  int getParticleNumber() const { return m_ParticleNumber; }

  // The page and its lines' texts.
  static const char* const kPageTitle;
  static const char* const kSelectLine;
  static const char* const kSaveLine;

 private:
  void selectNext();
  void convertColour();
  void pushOne();
  void buildPage();
  void releaseTextures();

  RwTexture* m_pTexture;
  RWParticleSystemEntity* m_pSelectedSystem;
  ZArray<RwTexture*> m_TextureArray;
  int m_TextureNum;
  char m_TextureName[32];
  ZColor m_StartColor;
  ZColor m_EndColor;
  float m_EmitterWidth;
  float m_EmitterLength;
  float m_EmitterAngle;
  float m_ParticleStartSize;
  float m_ParticleGrowth;
  float m_ParticleAspectRatio;
  float m_ParticleMinSpeed;
  float m_ParticleMaxSpeed;
  float m_ParticleDamping;
  float m_ParticleFlightTime;
  ZVec3 m_ParticleForce;
  int m_TextureNumOld;
  ZColor m_StartColorOld;
  ZColor m_EndColorOld;
  float m_EmitterWidthOld;
  float m_EmitterLengthOld;
  float m_EmitterAngleOld;
  float m_ParticleStartSizeOld;
  float m_ParticleGrowthOld;
  float m_ParticleAspectRatioOld;
  float m_ParticleMinSpeedOld;
  float m_ParticleMaxSpeedOld;
  float m_ParticleDampingOld;
  float m_ParticleFlightTimeOld;
  ZVec3 m_ParticleForceOld;
  bool m_bSystemSelected;
  bool m_bShowMenu;
  float m_MenuStartColorRed;
  float m_MenuStartColorGreen;
  float m_MenuStartColorBlue;
  float m_MenuStartColorAlpha;
  float m_MenuStartColorRedOld;
  float m_MenuStartColorGreenOld;
  float m_MenuStartColorBlueOld;
  float m_MenuStartColorAlphaOld;
  float m_MenuEndColorRed;
  float m_MenuEndColorGreen;
  float m_MenuEndColorBlue;
  float m_MenuEndColorAlpha;
  float m_MenuEndColorRedOld;
  float m_MenuEndColorGreenOld;
  float m_MenuEndColorBlueOld;
  float m_MenuEndColorAlphaOld;
  int m_ParticleNumber;
  int m_ParticleNumberOld;
  bool m_bSystemSave;

  // The "TEXTURE NAME" line's string pointer, aimed at m_TextureName each
  // time the setting lines are added.
  static char* s_pTextureName;
};
