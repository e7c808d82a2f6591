// SceneActorEntity: an entity that loads a named resource (model,
// animation set); the base of characters, lights, particle systems,
// triggers, AI objects, sentries and sounds.
#pragma once

#include "SceneEntity.h"
#include "ZString.h"

class SceneActorEntity : public SceneEntity {
 public:
  // Longest resource name (the 32-byte field with its zero).
  static constexpr int kMaxResourceLength = 31;

  SceneActorEntity();
  ~SceneActorEntity() override;
  bool initialize() override;
  bool destroy() override;

  // Copies the name, lower-cased, and applies the per-resource culls:
  // "zib" gets its own render cull distance 2000, "shavecurtain" is never
  // behind-culled. A name of more than 31 characters is refused with a
  // message (the reference is unchanged) and answers false.
  bool setResourceReference(const ZString& name);
  bool setResourceReference(const char* name);
  const ZString& getResourceReference() const { return m_ResourceReference; }

 protected:
  ZSizedString<32> m_ResourceReference;
};
