/*
 * Starts with no menu and the flag clear, and frees the menu through destroy, which the destructor
 * calls only while initialised.
 */
#include "QuimblesDebugFrontEnd.h"

// The older builds' form is QuimblesDebugFrontEndOlder.cpp.
#if !defined(QUIMBLES_OLDER)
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
#endif
