#include "Level.h"

#include <cstdio>

#include "SRBMemory.h"

Level* Level::m_pInstance = nullptr;

Level::Level() {}

Level::~Level() {
  if (m_pInstance == this) m_pInstance = nullptr;
}

Level* Level::instance() {
  if (!m_pInstance) m_pInstance = SRB_NEW Level();
  return m_pInstance;
}

void Level::setInstance(Level* level) {
  if (m_pInstance && m_pInstance != level) delete m_pInstance;
  m_pInstance = level;
}

bool Level::killInstance() {
  if (!m_pInstance) return false;
  delete m_pInstance;
  m_pInstance = nullptr;
  return true;
}

void Level::setName(const ZString& name) {
  if (name.getLength() >= static_cast<int>(ZSizedString<32>::ARRAY_SIZE)) {
    std::printf("Error : level name \"%s\" is longer than 31 characters\n", name.getAsChar());
    return;
  }
  m_name = name;
  m_name.makeLowercase();
}
