#include "ParticleSystemFactory.h"

#include "ParticleSystemInterface.h"

ParticleSystemFactory::ParticleSystemFactory() : m_systemList(nullptr) {}

ParticleSystemFactory::~ParticleSystemFactory() {
  ParticleSystemInterface* prototype = nullptr;
  while (!m_systemList.isEmpty()) {
    m_systemList.removeFromHead(&prototype);
    delete prototype;
  }
}

void ParticleSystemFactory::addSystem(ParticleSystemInterface* prototype) { m_systemList.insertItem(prototype); }
