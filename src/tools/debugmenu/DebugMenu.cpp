// The debug menu singleton and its start-up tree.
#include "DebugMenu.h"

#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "SRBMemory.h"

// The constructor binds the OPTIONS lines to these two variables, and DebugMenuItem reads them at
// every draw, so an edit shows in the next drawing.
bool DebugMenu_UseSystemFont = true;
float DebugMenu_LineSpacing = 1.0f;

namespace {
DebugMenu* s_pInstance = nullptr;
}

DebugMenu* DebugMenu::instance() {
  // The pointer is set only after the constructor returns, so nothing run while the start-up tree
  // is built may call instance().
  if (!s_pInstance) s_pInstance = SRB_NEW DebugMenu();
  return s_pInstance;
}

DebugMenu* DebugMenu::existingInstance() { return s_pInstance; }

void DebugMenu::destroyInstanceForTest() { delete s_pInstance; }

DebugMenu::DebugMenu() : m_pMenu(SRB_NEW DebugMenuMenu()) {
  m_pMenu->set_MenuTitle("MAIN MENU");
  m_pMenu->set_IsActive(true);
  m_pMenu->set_IsRoot(true);

  DebugMenuMenu* camera = SRB_NEW DebugMenuMenu();
  camera->set_MenuTitle("CAMERA SETTINGS");
  m_pMenu->addItem("CAMERA SETTINGS", camera);

  DebugMenuMenu* options = SRB_NEW DebugMenuMenu();
  options->set_MenuTitle("OPTIONS");
  options->addItem("Use system font", &DebugMenu_UseSystemFont);
  options->addItem("DM Line Spacing", &DebugMenu_LineSpacing, 0.1f, 4.0f, 0.05f);
  m_pMenu->addItem("OPTIONS", options);
}

DebugMenu::~DebugMenu() {
  delete m_pMenu;
  m_pMenu = nullptr;
  // Deleting a separately built DebugMenu leaves the singleton's pointer alone; deleting the
  // singleton clears it, so instance() can build anew.
  if (s_pInstance == this) s_pInstance = nullptr;
}

DebugMenuItem* DebugMenu::findItem(const char* name) { return m_pMenu ? m_pMenu->findItem(name) : nullptr; }
