/*
 * Draws two nested rectangular borders that fade in while the screen is active and out while it is
 * not. The constructor builds the two paths from the window's box, update moves the activity
 * between 0 and 100, and Render turns the activity into alpha and strokes both paths with the 2-D
 * brush. Paths and tuning values are static, so all objects of the class share them, and the paths
 * last only until one of these objects is destroyed.
 */
#include "HUDDisabledInputScreen.h"

#include <cstdint>

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "HUDScreenDefinition.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rw2d.h"
#include "rwimmediate.h"

float HUDDisabledInputScreen::testDisabledBorderWidth = 0.03f;
float HUDDisabledInputScreen::testDisabledBorderAlpha = 0.0f;
float HUDDisabledInputScreen::testDisabledColorRed1 = 250.0f;
float HUDDisabledInputScreen::testDisabledColorGreen1 = 250.0f;
float HUDDisabledInputScreen::testDisabledColorBlue1 = 250.0f;
float HUDDisabledInputScreen::testDisabledColorRed2 = 250.0f;
float HUDDisabledInputScreen::testDisabledColorGreen2 = 250.0f;
float HUDDisabledInputScreen::testDisabledColorBlue2 = 250.0f;
float HUDDisabledInputScreen::testDisabledBorderScreenDepth = 0.02f;
Rt2dPath* HUDDisabledInputScreen::s_Border = nullptr;
Rt2dPath* HUDDisabledInputScreen::s_Border1 = nullptr;

namespace {

// Takes the pointer by reference and clears it, so a second call does nothing and Render's tests
// see that the path is gone.
void destroyPath(Rt2dPath*& path) {
  if (path) Rt2dPathDestroy(path);
  path = nullptr;
}

Rt2dPath* frame(float inset) {
  Rt2dPath* path = Rt2dPathCreate();
  if (path) Rt2dPathRect(path, g_winBBox.x + inset, g_winBBox.y + inset, g_winBBox.w - 2.0f * inset, g_winBBox.h - 2.0f * inset);
  return path;
}

#if !defined(ZRELEASE)
// Runs for every new object, so the page and each line are looked up by text before they are
// added. The lines point at static members, which outlive any single screen.
void addMenuItems() {
  DebugMenu* menu = DebugMenu::instance();
  DebugMenuMenu* root = menu ? menu->get_pMenu() : nullptr;
  if (!root) return;
  DebugMenuMenu* main = root->findMenu("MAIN MENU");
  if (main && !root->findItem("DISABILITY SIGN")) {
    DebugMenuMenu* sign = SRB_NEW DebugMenuMenu();
    sign->set_MenuTitle("DISABILITY SIGN");
    main->addItem("DISABILITY SIGN", sign);
  }
  DebugMenuMenu* sign = root->findMenu("DISABILITY SIGN");
  if (!sign) return;
  struct Item {
    const char* text;
    float* value;
    float maxValue;
    float step;
  };
  // The lowest value is 0 for every line. The alpha line stops at 2.5 because Render multiplies it
  // by an activity of up to 100, giving at most 250.
  const Item items[] = {
      {"disabled width", &HUDDisabledInputScreen::testDisabledBorderWidth, 1.0f, 0.01f},
      {"disabled alpha", &HUDDisabledInputScreen::testDisabledBorderAlpha, 2.5f, 0.05f},
      {"red1", &HUDDisabledInputScreen::testDisabledColorRed1, 255.0f, 1.0f},
      {"green1", &HUDDisabledInputScreen::testDisabledColorGreen1, 255.0f, 1.0f},
      {"blue1", &HUDDisabledInputScreen::testDisabledColorBlue1, 255.0f, 1.0f},
      {"red2", &HUDDisabledInputScreen::testDisabledColorRed2, 255.0f, 1.0f},
      {"green2", &HUDDisabledInputScreen::testDisabledColorGreen2, 255.0f, 1.0f},
      {"blue2", &HUDDisabledInputScreen::testDisabledColorBlue2, 255.0f, 1.0f},
      {"depth", &HUDDisabledInputScreen::testDisabledBorderScreenDepth, 1.0f, 0.01f},
  };
  for (const Item& item : items)
    if (!root->findItem(item.text)) sign->addItem(item.text, item.value, 0.0f, item.maxValue, item.step);
}
#endif

}  // namespace

HUDDisabledInputScreen::HUDDisabledInputScreen() : m_active(false), m_cur_activity(0.0f) {
  // Paths left by an earlier object are destroyed first, since overwriting the shared pointers
  // would leak them.
  destroyPath(s_Border);
  destroyPath(s_Border1);
  s_Border = frame(0.03f);
  s_Border1 = frame(0.08f);
#if !defined(ZRELEASE)
  addMenuItems();
#endif
}

// This removes the paths for every object of the class; another one still alive would then stroke
// nothing.
HUDDisabledInputScreen::~HUDDisabledInputScreen() {
  destroyPath(s_Border);
  destroyPath(s_Border1);
}

// A full fade takes 25 updates at 4 a step. Changing m_active midway turns the fade round from its
// current activity, without a jump.
bool HUDDisabledInputScreen::update() {
  if (m_active) {
    m_cur_activity += 4.0f;
    if (m_cur_activity > 100.0f) m_cur_activity = 100.0f;
  } else {
    m_cur_activity -= 4.0f;
    if (m_cur_activity < 0.0f) m_cur_activity = 0.0f;
  }
  return true;
}

void HUDDisabledInputScreen::Render() {
  if (!(m_cur_activity > 0.0f)) return;
  RWScene* scene = RWWrapper::instance()->getRWScene(1);
  Rt2dBrush* brush = scene->get2dBrush();
  if (!brush || !scene->getCamera()) return;
  // The layer depth has to be set before the strokes that are meant to use it.
  hudSet2dLayerDepth(testDisabledBorderScreenDepth);
  // The first colour's alpha is tunable and starts at 0, which keeps that side fully transparent;
  // the second's follows the activity alone. At activity 40 the two alphas are 0 and 102.
  const RwRGBA c1{hudByte(testDisabledColorRed1), hudByte(testDisabledColorGreen1), hudByte(testDisabledColorBlue1),
                  hudByte(testDisabledBorderAlpha * m_cur_activity)};
  const RwRGBA c2{hudByte(testDisabledColorRed2), hudByte(testDisabledColorGreen2), hudByte(testDisabledColorBlue2),
                  hudByte(2.55f * m_cur_activity)};
  // Without vertex alpha the brush's alpha bytes would not blend, and the borders would not fade.
  RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
  Rt2dBrushSetRGBA(brush, &c1, &c1, &c2, &c2);
  Rt2dBrushSetWidth(brush, testDisabledBorderWidth);
  if (s_Border) Rt2dPathStroke(s_Border, brush);
  // The colour pairs change places for the inner border, so its gradient runs opposite to the
  // outer one's.
  Rt2dBrushSetRGBA(brush, &c2, &c2, &c1, &c1);
  Rt2dBrushSetWidth(brush, testDisabledBorderWidth);
  if (s_Border1) Rt2dPathStroke(s_Border1, brush);
}

// Repeats the static members' starting values, so a changed default has to be changed in both
// places. The shared paths are left alone.
void HUDDisabledInputScreen::resetClassStateForTest() {
  testDisabledBorderWidth = 0.03f;
  testDisabledBorderAlpha = 0.0f;
  testDisabledColorRed1 = testDisabledColorGreen1 = testDisabledColorBlue1 = 250.0f;
  testDisabledColorRed2 = testDisabledColorGreen2 = testDisabledColorBlue2 = 250.0f;
  testDisabledBorderScreenDepth = 0.02f;
}
