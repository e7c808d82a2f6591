#include "TitleElementSupport.h"

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "FEDraw.h"
#include "GameTimer.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rwcamera.h"
#include "rwimage.h"
#include "rwtexture.h"

namespace titlescreen {

namespace {

constexpr int kSplashSlot = 3;
constexpr const char* kPageTitle = "TITLE SCREEN";

#if !defined(ZRELEASE)
// The tuning page, made (under "MAIN MENU") when missing; null without the
// root page.
DebugMenuMenu* tuningPage() {
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* main = root ? root->findMenu("MAIN MENU") : nullptr;
  if (!main) return nullptr;
  if (!main->findItem(kPageTitle)) {
    DebugMenuMenu* page = SRB_NEW DebugMenuMenu();
    page->set_MenuTitle(kPageTitle);
    main->addItem(kPageTitle, page);
  }
  return root->findMenu(kPageTitle);
}
#endif

}  // namespace

float frameFactor() { return g_GameTimer ? 60.0f * g_GameTimer->getDeltaSeconds() : 1.0f; }

RwTexture* lookUpPicture(const char* name, bool* owned) {
  *owned = false;
  RWWrapper* rw = RWWrapper::existingInstance();
  RwTexDictionary* splash = rw ? rw->getTextureDictionary(kSplashSlot) : nullptr;
  if (splash) {
    if (RwTexture* found = RwTexDictionaryFindNamedTexture(splash, name)) return found;
  }
  RwImageSetPath("textures/");
  RwTexture* texture = RwTextureRead(name, nullptr);
  if (!texture) return nullptr;
  RwTextureSetFilterMode(texture, rwFILTERLINEAR);
  RwTextureSetAddressing(texture, rwTEXTUREADDRESSWRAP);
  RwTextureSetName(texture, name);
  if (RwTextureGetDictionary(texture)) {
    // The read filed it in the current dictionary, which holds a reference
    // of its own: the read's extra one is given back, and the picture moves
    // to the splash dictionary with the dictionary's reference.
    RwTextureDestroy(texture);
    if (splash && RwTextureGetDictionary(texture) != splash) RwTexDictionaryAddTexture(splash, texture);
  } else if (splash) {
    RwTexDictionaryAddTexture(splash, texture);
  } else {
    *owned = true;
  }
  return texture;
}

bool scene2d(RwCamera** camera, Rt2dBrush** brush, float* nearPlane, float* farPlane) {
  RwCamera* c = nullptr;
  Rt2dBrush* b = nullptr;
  if (!fedraw::scene2d(&c, &b)) return false;
  *camera = c;
  *brush = b;
  *nearPlane = RwCameraGetNearClipPlane(c);
  *farPlane = RwCameraGetFarClipPlane(c);
  return true;
}

unsigned char alphaByte(float value, double factor) {
  const double a = static_cast<double>(value) * factor;
  if (!(a > 0.0)) return 0;
  if (a >= 255.0) return 255;
  return static_cast<unsigned char>(a);
}

namespace {

// Both kinds of tuning value: one item a text, added once.
template <typename T>
void addTuningItem(const char* text, T* value, T minimum, T maximum, T step) {
#if !defined(ZRELEASE)
  DebugMenu* menu = DebugMenu::instance();
  if (menu->findItem(text)) return;
  if (DebugMenuMenu* page = tuningPage()) page->addItem(text, value, minimum, maximum, step);
#else
  (void)text, (void)value, (void)minimum, (void)maximum, (void)step;
#endif
}

}  // namespace

void addTuning(const char* text, float* value, float minimum, float maximum, float step) {
  addTuningItem(text, value, minimum, maximum, step);
}

void addTuning(const char* text, int* value, int minimum, int maximum, int step) {
  addTuningItem(text, value, minimum, maximum, step);
}

}  // namespace titlescreen
