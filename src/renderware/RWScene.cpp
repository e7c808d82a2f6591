/*
 * Ends the life of a scene's kit objects: those still held at destruction, and the camera also
 * when setCamera replaces it.
 */
#include "RWScene.h"

#include "rw2d.h"
#include "rwcamera.h"
#include "rwworld.h"

RWScene::RWScene() : m_pCamera(nullptr), m_pWorld(nullptr), m_pDirect(nullptr), m_pAmbient(nullptr), m_pBrush(nullptr) {}

RWScene::~RWScene() {
  if (m_pBrush) Rt2dBrushDestroy(m_pBrush);
  m_pBrush = nullptr;
  if (m_pWorld) RpWorldDestroy(m_pWorld);
  m_pWorld = nullptr;
  if (m_pCamera) RwCameraDestroy(m_pCamera);
  m_pCamera = nullptr;
  if (m_pDirect) RpLightDestroy(m_pDirect);
  m_pDirect = nullptr;
  if (m_pAmbient) RpLightDestroy(m_pAmbient);
  m_pAmbient = nullptr;
}

void RWScene::setCamera(RwCamera* camera) {
  // The inequality test keeps a camera stored twice from being destroyed while still pointed to.
  if (m_pCamera && m_pCamera != camera) RwCameraDestroy(m_pCamera);
  m_pCamera = camera;
}
