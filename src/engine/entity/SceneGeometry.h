// SceneGeometry: one piece of a zone's static world geometry.
//
// The engine's piece is an interface whose operations do nothing and
// answer true; the game's factory makes the kind that loads the zone's
// world file and draws it. A zone loads its pieces when it opens and
// unloads them when it closes (SceneGeometryContainer).
#pragma once
#include <cstdint>

#include "ZString.h"

class ZArchive;

class SceneGeometry {
 public:
  // Longest resource name (the 16-byte field with its zero).
  static constexpr int kMaxResourceLength = 15;

  SceneGeometry();
  virtual ~SceneGeometry();
  virtual bool serialize(const ZArchive& archive);
  virtual bool render();
  virtual bool initialize();
  virtual bool destroy();
  virtual bool load();
  virtual bool unload();
  // Copies the name, lower-cased; true. A name of more than 15 characters
  // is refused with a message (the reference is unchanged) and answers
  // false.
  virtual bool setResourceReference(const ZString& name);

  const ZString& getResourceReference() const { return m_ResourceReference; }

  SceneGeometry(const SceneGeometry&) = delete;
  SceneGeometry& operator=(const SceneGeometry&) = delete;

 protected:
  uint8_t m_bShadowReceiver;  // reserved
  ZSizedString<16> m_ResourceReference;
};
