/*
 * Gives a geometry piece its do-nothing defaults, so a derived kind overrides just what it needs.
 * The one working step checks and stores the resource name.
 */
#include "SceneGeometry.h"

#include "ZCore.h"

SceneGeometry::SceneGeometry() : m_bShadowReceiver(0) {}

SceneGeometry::~SceneGeometry() {}

bool SceneGeometry::serialize(const ZArchive&) { return true; }

bool SceneGeometry::render() { return true; }

bool SceneGeometry::initialize() { return true; }

bool SceneGeometry::destroy() { return true; }

bool SceneGeometry::load() { return true; }

bool SceneGeometry::unload() { return true; }

bool SceneGeometry::setResourceReference(const ZString& name) {
  if (name.getLength() > kMaxResourceLength) {
    ZCore::dprintf("Error : scene geometry name \"%s\" is longer than %d characters; it is not used\n",
                   name.getAsChar(), kMaxResourceLength);
    return false;
  }
  m_ResourceReference = name;
  // Lowercasing changes the stored copy, so the caller's string keeps its case.
  m_ResourceReference.makeLowercase();
  return true;
}
