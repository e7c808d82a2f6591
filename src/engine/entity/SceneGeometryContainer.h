// SceneGeometryContainer: the scene geometry pieces of one zone, newest
// first. The container owns its pieces: its destructor runs each piece's
// destroy and deletes it.
//
// Every operation walks the list with the container's one iterator, so the
// operations must not nest (a piece's load must not add pieces to the same
// container). Main thread only.
#pragma once

#include "ZSList.h"

class SceneGeometry;

class SceneGeometryContainer {
 public:
  SceneGeometryContainer();
  ~SceneGeometryContainer();
  SceneGeometryContainer(const SceneGeometryContainer&) = delete;
  SceneGeometryContainer& operator=(const SceneGeometryContainer&) = delete;

  // Inserts the piece at the head. A piece already held is not added again:
  // the report "Error..SceneGeometryContainer has been requested to add
  // included object" prints. True in both cases.
  bool addSceneGeometry(SceneGeometry* geometry);
  // load / unload of every piece, head first; true.
  bool loadSceneGeometry();
  bool unloadSceneGeometry();

  const ZSList<SceneGeometry*>& getList() const { return m_List; }

 private:
  ZSList<SceneGeometry*> m_List;
  ZSListIterator<SceneGeometry*>* m_pIterator;
};
