#include "QuimblesDebugFrontEnd.h"

#include "FEMenuMenu.h"

QuimblesDebugFrontEnd::QuimblesDebugFrontEnd() : m_binitialized(false), m_MMenu(nullptr) {}

QuimblesDebugFrontEnd::~QuimblesDebugFrontEnd() {
  if (m_binitialized) destroy();
}

bool QuimblesDebugFrontEnd::destroy() {
  delete m_MMenu;
  m_MMenu = nullptr;
  m_binitialized = false;
  return true;
}
