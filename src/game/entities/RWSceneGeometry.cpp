/*
 * Puts a zone's BSP world into scene 0 of the renderer and takes it out again. Loading clears
 * scene 0 first, then checks the resource name, points the texture search at the level's folder
 * and hands the finished path to BspLoad, whose result becomes the new world. The checks come
 * after the clearing, so a load that answers false leaves scene 0 without the world it had.
 */
#include "RWSceneGeometry.h"

#include <cstdio>
#include <cstring>

#include "Level.h"
#include "RWScene.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "ZCore.h"
#include "rwimage.h"

namespace {

// Separators and colons are refused so that the name adds no folder or device of its own: "a/b"
// and "c:x" fail, "zone1" passes. An empty name passes here, but load turns it away beforehand.
bool plainName(const ZString& name) {
  const char* text = name.getAsChar();
  if (std::strcmp(text, ".") == 0 || std::strcmp(text, "..") == 0) return false;
  return std::strpbrk(text, "/\\:") == nullptr;
}

}  // namespace

RWSceneGeometry::RWSceneGeometry() {}
RWSceneGeometry::~RWSceneGeometry() {}

bool RWSceneGeometry::serialize(const ZArchive& /*archive*/) { return true; }
bool RWSceneGeometry::render() { return true; }
bool RWSceneGeometry::initialize() { return SceneGeometry::initialize(); }
bool RWSceneGeometry::destroy() { return true; }

bool RWSceneGeometry::load() {
  RWWrapper* wrapper = RWWrapper::instance();
  if (wrapper->getRWScene(0)->getWorld()) {
    ZCore::dprintf(" warning!: world unloading occuring in RWSceneGeometry::load()");
    unload();
  }
  if (m_ResourceReference.getLength() == 0) {
    ZASSERT(false, "Error : Level loading mode no longer supported\n");
    return false;
  }
  const ZString& level = Level::instance()->getName();
  if (!plainName(m_ResourceReference)) {
    ZCore::dprintf("Error : zone world \"%s\" is not a plain file name\n", m_ResourceReference.getAsChar());
    return false;
  }

  char folder[64], texturePath[128];
  std::snprintf(folder, sizeof folder, "levels/%s/textures/", level.getAsChar());
  // Must come before BspLoad, because the world's textures are looked up along this path.
  if (!RwImageSetPath(ImagePathOfFolder(folder, texturePath, sizeof texturePath))) return false;

  SRBFilename worldPath("levels/");
  worldPath += level;
  worldPath += "/";
  worldPath += m_ResourceReference;
  worldPath += ".bsp";
  const char* devicePath = worldPath.getAsChar();
  char name[kPathBufferSize];
  // The terminator needs a byte too: 79 characters fit, 80 are refused.
  if (std::strlen(devicePath) >= sizeof name) {
    ZCore::dprintf("Error : zone world path \"%s\" is longer than %d characters\n", devicePath, kPathBufferSize - 1);
    return false;
  }
  std::memcpy(name, devicePath, std::strlen(devicePath) + 1);
  wrapper->CreateWorld(0, BspLoad(name));
  return true;
}

bool RWSceneGeometry::unload() {
  RWWrapper::instance()->DestroyWorld(0, false);
  return true;
}
