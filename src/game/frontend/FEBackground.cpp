/*
 * Gives the screens' backgrounds a shared activity value, which Show sets and onScreen compares
 * with 0, and empty drawing and stepping for derived classes to override.
 */
#include "FEBackground.h"

#if defined(QUIMBLES_OLDER)
#include "DebugMenu.h"
#include "DebugMenuMenu.h"

bool BGR_ShowBGR = false;
float bgr_picture_scale_x = 1.0f;
float bgr_picture_scale_y = 1.0f;

namespace {

// The switches' lines on the page "Background", each once.
void addBackgroundSwitches() {
  // Runs for each background made, so every line is looked up under the root before it is added.
  // The lines receive the addresses of globals, which outlive any single background.
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* page = root ? root->findMenu("Background") : nullptr;
  if (!page) return;
  if (!root->findItem("BGR scale X")) page->addItem("BGR scale X", &bgr_picture_scale_x, 0.1f, 2.0f, 0.01f);
  if (!root->findItem("BGR scale Y")) page->addItem("BGR scale Y", &bgr_picture_scale_y, 0.1f, 2.0f, 0.01f);
  if (!root->findItem("Show BGR")) page->addItem("Show BGR", &BGR_ShowBGR);
}

}  // namespace

FEBackground::FEBackground() : m_Activity(0.0f) { addBackgroundSwitches(); }
#else
FEBackground::FEBackground() : m_Activity(0.0f) {}
#endif

FEBackground::~FEBackground() {}

void FEBackground::Render() {}

int FEBackground::Step(int&) { return 0; }

void FEBackground::Show(bool on) { m_Activity = on ? 100.0f : 0.0f; }

bool FEBackground::onScreen() { return m_Activity > 0.0f; }
