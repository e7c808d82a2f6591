// ParticleSystemFactory: the level's prototype particle systems (the level
// file's control systems), newest first. It owns them and deletes them with
// itself; create(name) gives the caller a fresh clone of the newest
// prototype of that exact name (case-sensitive), or null.
//
// The clone is placed nowhere: the caller positions it, puts it in a zone
// and usually marks it destroy-when-done. Main thread only.
#pragma once

#include "ZSList.h"
#include "ZString.h"

#if defined(QUIMBLES_VARIANT_EARLY)
class ParticleSystemEntity;
#else
class ParticleSystemInterface;
#endif

class ParticleSystemFactory {
 public:
  // What it holds and hands out: the systems' settings base, or in the
  // oldest build, which has none, the particle system itself.
#if defined(QUIMBLES_VARIANT_EARLY)
  using System = ParticleSystemEntity;
#else
  using System = ParticleSystemInterface;
#endif

  ParticleSystemFactory();
  ~ParticleSystemFactory();
  ParticleSystemFactory(const ParticleSystemFactory&) = delete;
  ParticleSystemFactory& operator=(const ParticleSystemFactory&) = delete;

  // Inserts the prototype at the head; the factory owns it from then on.
  void addSystem(System* prototype);
  // A clone of the first prototype, from the head, whose entity name equals
  // `name` exactly; null when none does. The clone is the caller's.
  System* create(const ZString& name);
  int getNumSystems() const { return m_systemList.getNumItems(); }
  const ZSList<System*>& getSystemList() const { return m_systemList; }

 private:
  ZSList<System*> m_systemList;
};
