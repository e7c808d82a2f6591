/*
 * Keeps a list of prototype systems that addSystem fills at the head and create searches from the
 * head, so a later prototype hides an earlier one of the same name.
 */
#include "ParticleSystemFactory.h"

#if defined(QUIMBLES_VARIANT_EARLY)
#include "ParticleSystemEntity.h"
#else
#include "ParticleSystemInterface.h"
#endif

ParticleSystemFactory::ParticleSystemFactory() : m_systemList(nullptr) {}

ParticleSystemFactory::~ParticleSystemFactory() {
  System* prototype = nullptr;
  // Each pointer leaves the list before its delete, so the list holds no deleted system meanwhile.
  while (!m_systemList.isEmpty()) {
    m_systemList.removeFromHead(&prototype);
    delete prototype;
  }
}

void ParticleSystemFactory::addSystem(System* prototype) { m_systemList.insertItem(prototype); }

ParticleSystemFactory::System* ParticleSystemFactory::create(const ZString& name) {
  for (ZSListIterator<System*> it(m_systemList); !it.isDone(); it.next()) {
    System* prototype = it.currentItem();
    const ZString& own = prototype->getName();
    if (own.getLength() == name.getLength() && own == name) return prototype->clone();
  }
  return nullptr;
}
