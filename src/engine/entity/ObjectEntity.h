// ObjectEntity: the engine's placed object, a scene entity that names a
// resource of the level package (its model and its collision volumes).
//
// The engine's factory makes a plain ObjectEntity for OBJECT and EMPTYOBJECT
// records; the game draws OBJECT records with its RenderWare kind
// (RWObjectEntity) and keeps EMPTYOBJECT plain: a named position, volume or
// invisible blocker that draws nothing but its debug volumes.
//
// setResourceReference stores the name lower-cased and applies the built-in
// per-name settings at once: a whole-name match against the list in
// ObjectEntity.cpp clears the behind-culling flag and/or gives the entity
// its own render or evolve cull distance. Every entry is tested (a name
// listed twice gets both entries' settings, in list order) and nothing is
// ever reset, so a second call adds its name's settings to the first's.
//
// This class holds the record's fields; the per-frame behaviour (path
// following, physical movement, the package volumes, the per-level
// distances and the kinds from the name in initialize) belongs to the
// object's own issue. Main thread only.
#pragma once
#include "SceneEntity.h"
#include "ZString.h"

class ObjectEntity : public SceneEntity {
 public:
  // Longest resource name (the 32-byte field with its zero).
  static constexpr int kMaxResourceLength = 31;

  // The resource reference "unknown".
  ObjectEntity();
  ~ObjectEntity() override;

  // Stores the name lower-cased and applies its per-name settings; true. A
  // name of more than 31 characters is refused with a message (reference
  // and settings unchanged) and answers false.
  bool setResourceReference(const ZString& name);
  bool setResourceReference(const char* name);
  ZString& getResourceReference() { return m_ResourceReference; }
  const ZString& getResourceReference() const { return m_ResourceReference; }

 protected:
  ZSizedString<32> m_ResourceReference;
};
