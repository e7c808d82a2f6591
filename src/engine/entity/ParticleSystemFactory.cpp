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

ParticleSystemInterface* ParticleSystemFactory::create(const ZString& name) {
  for (ZSListIterator<ParticleSystemInterface*> it(m_systemList); !it.isDone(); it.next()) {
    ParticleSystemInterface* prototype = it.currentItem();
    const ZString& own = prototype->getName();
    if (own.getLength() == name.getLength() && own == name) return prototype->clone();
  }
  return nullptr;
}
