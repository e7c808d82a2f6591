/*
 * Adds pages and lines to the debug menu and deletes them again, with their text as the key. Each
 * add first looks the text up from the root page, so a repeated call makes no second entry, and a
 * missing root or target page means nothing is added. Adding reaches the menu through instance(),
 * deleting through existingInstance(), which may give null.
 */
#include "CameraDebugLines.h"

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "SRBMemory.h"

namespace cameradebug {

DebugMenuMenu* rootPage() { return DebugMenu::instance()->get_pMenu(); }

DebugMenuMenu* addPage(const char* parent, const char* title) {
  DebugMenuMenu* root = rootPage();
  if (!root) return nullptr;
  if (!root->findItem(title)) {
    if (DebugMenuMenu* parentPage = root->findMenu(parent)) {
      DebugMenuMenu* page = SRB_NEW DebugMenuMenu();
      page->set_MenuTitle(title);
      parentPage->addItem(title, page);
    }
  }
  // Looked up by title, so a page made just now and one from an earlier call are returned the same
  // way.
  return root->findMenu(title);
}

namespace {

// The page to add `text` to, or null when the line exists or the page does
// not.
DebugMenuMenu* pageFor(const char* page, const char* text) {
  DebugMenuMenu* root = rootPage();
  if (!root || root->findItem(text)) return nullptr;
  return root->findMenu(page);
}

}  // namespace

void addLine(const char* page, const char* text, bool* var) {
  if (DebugMenuMenu* p = pageFor(page, text)) p->addItem(text, var);
}

void addLine(const char* page, const char* text, int* var, int minVal, int maxVal, int step) {
  if (DebugMenuMenu* p = pageFor(page, text)) p->addItem(text, var, minVal, maxVal, step);
}

void addLine(const char* page, const char* text, float* var, float minVal, float maxVal, float step) {
  if (DebugMenuMenu* p = pageFor(page, text)) p->addItem(text, var, minVal, maxVal, step);
}

DebugMenuMenu* existingRootPage() {
  DebugMenu* menu = DebugMenu::existingInstance();
  return menu ? menu->get_pMenu() : nullptr;
}

// False means there was no menu or no item with this text; after true, pointers to the item are
// dangling.
bool deleteItem(const char* text) {
  DebugMenuMenu* root = existingRootPage();
  DebugMenuItem* item = root ? root->findItem(text) : nullptr;
  if (!item) return false;
  // The line's destructor takes it off its page.
  delete item;
  return true;
}

}  // namespace cameradebug
