// ParticleSystemFactory: the level's prototype particle systems (the level
// file's control systems), newest first. It owns them and deletes them with
// itself.
#pragma once

#include "ZSList.h"

class ParticleSystemInterface;

class ParticleSystemFactory {
 public:
  ParticleSystemFactory();
  ~ParticleSystemFactory();
  ParticleSystemFactory(const ParticleSystemFactory&) = delete;
  ParticleSystemFactory& operator=(const ParticleSystemFactory&) = delete;

  // Inserts the prototype at the head; the factory owns it from then on.
  void addSystem(ParticleSystemInterface* prototype);
  int getNumSystems() const { return m_systemList.getNumItems(); }

 private:
  ZSList<ParticleSystemInterface*> m_systemList;
};
