/*
 * Passes construction, initialize and destroy straight on to SceneEntity and adds only a
 * lower-case resource name, whose setter also switches culling for two particular resources.
 */
#include "SceneActorEntity.h"

#include "ZCore.h"

SceneActorEntity::SceneActorEntity() {}

SceneActorEntity::~SceneActorEntity() {}

bool SceneActorEntity::initialize() { return SceneEntity::initialize(); }

bool SceneActorEntity::destroy() { return SceneEntity::destroy(); }

bool SceneActorEntity::setResourceReference(const char* name) {
  if (!name) return false;
  if (zstrlen(name) > kMaxResourceLength) {
    ZCore::dprintf("Error : resource name \"%s\" of entity \"%s\" is longer than %d characters; it is not used\n",
                   name, m_Name.getAsChar(), kMaxResourceLength);
    return false;
  }
  m_ResourceReference = name;
  m_ResourceReference.makeLowercase();
  // Both tests need the lower-cased copy, so "Zib" matches as well. Setting another name later
  // undoes neither culling change.
  if (m_ResourceReference == "zib") setRenderCullDistance(2000.0f);
  if (m_ResourceReference == "shavecurtain") m_bCullMe = 0;
  return true;
}

bool SceneActorEntity::setResourceReference(const ZString& name) { return setResourceReference(name.getAsChar()); }
