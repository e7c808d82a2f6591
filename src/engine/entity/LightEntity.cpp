/*
 * Sets up the description of a light and, in development builds, the debug menu entries that edit
 * it. The constructor fills in defaults; initialize, which should run once the colour is set,
 * copies that colour into the pending one and raises the dirty mark. The menu entries hold
 * pointers into the light itself, so the destructor takes the whole page away.
 */
#include "LightEntity.h"

#if !defined(ZRELEASE)
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "SRBMemory.h"
#endif

int FlagChangeAmbient = 0;
float AmbientChangeRed = 0.0f;
float AmbientChangeGreen = 0.0f;
float AmbientChangeBlue = 0.0f;
int PulsingLightTimer = 0;

LightEntity::LightEntity()
    : m_TargetType(kLightsAtomics | kLightsWorld),
      m_Radius(1.0f),
      m_ConeAngle(0.5f),
      m_eType(ePoint),
      m_Color(255, 255, 255, 255),
      m_TypeChanged(1),
      m_NewRed(1.0f),
      m_NewGreen(1.0f),
      m_NewBlue(1.0f),
      m_Active(1),
      m_dirty(1) {
  setType(ENTITY_LIGHT);
  setRenderable(false);
}

LightEntity::~LightEntity() {
#if !defined(ZRELEASE)
  // The page goes with every light's entries: none of them may outlive
  // the light whose colour it edits.
  delete DebugMenu::instance()->findItem(kLightSettingsTitle);
#endif
}

bool LightEntity::initialize() {
  // Bytes become fractions: a red of 51 gives 51 / 255 = 0.2.
  m_NewRed = m_Color.m_rgba.asAU8[ZColor::eRED] / 255.0f;
  m_NewGreen = m_Color.m_rgba.asAU8[ZColor::eGREEN] / 255.0f;
  m_NewBlue = m_Color.m_rgba.asAU8[ZColor::eBLUE] / 255.0f;
  m_dirty = 1;

#if !defined(ZRELEASE)
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  if (DebugMenuMenu* mainMenu = root ? root->findMenu("MAIN MENU") : nullptr) {
    if (!root->findItem(kLightSettingsTitle)) {
      DebugMenuMenu* page = SRB_NEW DebugMenuMenu();
      page->set_MenuTitle(kLightSettingsTitle);
      mainMenu->addItem(kLightSettingsTitle, page);
    }
  }
  if (root) {
    struct Entry {
      const char* word;
      float* value;
    };
    const Entry entries[] = {{"red", &m_NewRed}, {"green", &m_NewGreen}, {"blue", &m_NewBlue}};
    for (const Entry& entry : entries) {
      ZSizedString<40> label(m_Name.getAsChar());
      label += entry.word;
      DebugMenuMenu* page = root->findMenu(kLightSettingsTitle);
      // The lookup by label keeps a second initialize from adding entries twice; of lights that
      // share a name, only the first gets them.
      if (page && !root->findItem(label.getAsChar())) page->addItem(label.getAsChar(), entry.value, 0.0f, 1.0f, 0.01f);
    }
  }
#endif

  setRenderable(false);
  return true;
}
