/*
 * Keeps all live records on one doubly linked list: the constructor adds at the front, the
 * destructor unlinks, and forgetLight walks it to clear links to a light that is going away.
 */
#include "SceneEntityLight.h"

#include "rwframe.h"
#include "rwworld.h"

SceneEntityLight* SceneEntityLight::s_pFirstRecord = nullptr;

SceneEntityLight::SceneEntityLight()
    : m_pLight(nullptr),
      m_pFrame(nullptr),
      m_pResourceName(nullptr),
      m_pRwLight(nullptr),
      m_pPrevRecord(nullptr),
      m_pNextRecord(s_pFirstRecord) {
  if (s_pFirstRecord) s_pFirstRecord->m_pPrevRecord = this;
  s_pFirstRecord = this;
}

SceneEntityLight::~SceneEntityLight() {
  if (m_pLight) RpLightDestroy(m_pLight);
  if (m_pFrame) RwFrameDestroy(m_pFrame);
  // A record without a predecessor is the head, so the head moves on instead.
  if (m_pPrevRecord)
    m_pPrevRecord->m_pNextRecord = m_pNextRecord;
  else
    s_pFirstRecord = m_pNextRecord;
  if (m_pNextRecord) m_pNextRecord->m_pPrevRecord = m_pPrevRecord;
}

void SceneEntityLight::forgetLight(const RwLightEntity* light) {
  for (SceneEntityLight* record = s_pFirstRecord; record; record = record->m_pNextRecord)
    if (record->m_pRwLight == light) record->m_pRwLight = nullptr;
}
