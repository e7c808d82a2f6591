/*
 * Keeps geometry pieces in a list and walks it with one heap-allocated iterator, which the
 * constructor binds to the list and add, load and unload share.
 */
#include "SceneGeometryContainer.h"

#include "SRBMemory.h"
#include "SceneGeometry.h"
#include "ZCore.h"

SceneGeometryContainer::SceneGeometryContainer() : m_List(nullptr), m_pIterator(nullptr) {
  m_pIterator = SRB_NEW ZSListIterator<SceneGeometry*>(m_List);
  ZASSERT(m_pIterator, "Error : SceneGeometryContainer C'tor has failed to allocate the Iterator");
}

SceneGeometryContainer::~SceneGeometryContainer() {
  SceneGeometry* geometry = nullptr;
  while (!m_List.isEmpty()) {
    // Each piece leaves the list before it is deleted, so the list never holds a dead pointer.
    m_List.removeFromHead(&geometry);
    if (geometry) {
      geometry->destroy();
      delete geometry;
    }
  }
  delete m_pIterator;
  m_pIterator = nullptr;
}

bool SceneGeometryContainer::addSceneGeometry(SceneGeometry* geometry) {
  // Looks for the same pointer, not for an equal resource name.
  if (m_pIterator->findItem(geometry, true)) {
    ZCore::dprintf("%s\n", "Error..SceneGeometryContainer has been requested to add included object");
    return true;
  }
  m_pIterator->insertItem(geometry);
  return true;
}

bool SceneGeometryContainer::loadSceneGeometry() {
  // The result of each load is dropped, so one piece answering false does not stop the rest.
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) m_pIterator->currentItem()->load();
  return true;
}

bool SceneGeometryContainer::unloadSceneGeometry() {
  for (m_pIterator->first(); !m_pIterator->isDone(); m_pIterator->next()) m_pIterator->currentItem()->unload();
  return true;
}
