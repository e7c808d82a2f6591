// SceneEntityLight: one link from a lit entity (an object, a character) to
// a level light, kept in the entity's light array (SceneEntity::addLight).
//
// The record may own a RenderWare light and frame of its own (destroyed
// with it); it never owns the level light it stands for. Every record is
// known to the lights: a level light that is destroyed first clears the
// links that point to it (RwLightEntity's destructor), so a link found in
// an entity's array answers null for a light that is gone.
// Main thread only.
#pragma once

#include "ZString.h"

class RwLightEntity;
struct RpLight;
struct RwFrame;

class SceneEntityLight {
 public:
  SceneEntityLight();
  // Destroys its own RenderWare light and frame, if any; the level light
  // is untouched.
  ~SceneEntityLight();
  SceneEntityLight(const SceneEntityLight&) = delete;
  SceneEntityLight& operator=(const SceneEntityLight&) = delete;

  void setRwLight(RwLightEntity* light) { m_pRwLight = light; }
  RwLightEntity* getRwLight() const { return m_pRwLight; }
  // True when the record stands for that light.
  bool isLight(const RwLightEntity* light) const { return light && m_pRwLight == light; }

  // Clears the links to `light` (called by the light's destructor).
  static void forgetLight(const RwLightEntity* light);

 private:
  RpLight* m_pLight;            // owned
  RwFrame* m_pFrame;            // owned
  ZString* m_pResourceName;     // reserved
  RwLightEntity* m_pRwLight;    // not owned
  // Every record alive, for forgetLight.
  SceneEntityLight* m_pPrevRecord;
  SceneEntityLight* m_pNextRecord;
  static SceneEntityLight* s_pFirstRecord;
};
