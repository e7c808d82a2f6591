/*
 * Shows the eight control labels around the pad and lets the player keep or undo a change of
 * settings. The first active Step stores the setup and vibration in force; TRIANGLE writes them
 * back, while X writes nothing and so keeps what is set. Both only start the closing, and the
 * result is returned when the fade out has ended.
 */
#include "FEControllerMenu.h"

#include "FEBackground.h"
#include "FEButton.h"
#include "FEControllerButtonDscr.h"
#include "FEMenuItem.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFadingScreen.h"
#include "SRBMemory.h"

// L1, R1, TRIANGLE, SQUARE, CIRCLE, X, the right stick, the left stick.
const ZVec2 FEControllerMenu::kKeyPositions[kNumKeys] = {
    {38.0f, 352.0f},  {225.0f, 352.0f}, {419.0f, 300.0f}, {419.0f, 246.0f},
    {419.0f, 190.0f}, {419.0f, 135.0f}, {225.0f, 96.0f},  {38.0f, 96.0f},
};
// These points lie inside the area FEControllerBackground gives its pad picture, x 61 to 405 and y
// 134 to 366, so they must move with it.
const ZVec2 FEControllerMenu::kKeyLineEnds[kNumKeys] = {
    {112.0f, 338.0f}, {323.0f, 305.0f}, {313.0f, 235.0f}, {285.0f, 208.0f},
    {350.0f, 192.0f}, {313.0f, 174.0f}, {255.0f, 160.0f}, {157.0f, 185.0f},
};

namespace {

constexpr float kKeyDepth = 0.3f;

}  // namespace

FEControllerMenu::FEControllerMenu() : m_pKeys{}, m_iStoredSetup(-1), m_bStoredVibration(true) {
  for (int slot = 0; slot < kNumKeys; ++slot) {
    m_pKeys[slot] = SRB_NEW FEControllerButtonDscr();
    m_pKeys[slot]->set_iKeyID(slot);
  }
  for (int slot = 0; slot < kNumKeys; ++slot) {
    // Position and line end come before initialize, which builds the plate and the line from them.
    m_pKeys[slot]->set_Position(ZVec3(kKeyPositions[slot].x, kKeyPositions[slot].y, kKeyDepth));
    m_pKeys[slot]->set_ConnectionEnd(kKeyLineEnds[slot]);
    m_pKeys[slot]->initialize();
  }
}

FEControllerMenu::~FEControllerMenu() {
  for (FEControllerButtonDscr*& key : m_pKeys) {
    delete key;
    key = nullptr;
  }
}

int FEControllerMenu::Step(int& word) {
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return stepItems(word);
  if (m_DisplayMode != 1) QuimblesFadingScreen::instance()->update();

  // The setting in force when the screen opened.
  QuimblesApplicationSettings* settings = QuimblesApplicationSettings::instance();
  if (m_iStoredSetup < 0) {
    m_iStoredSetup = settings->getControllerSetup();
    m_bStoredVibration = settings->getControllerVibration();
  }

  if (m_Bgr) m_Bgr->Step(word);
  for (FEControllerButtonDscr* key : m_pKeys)
    if (key) key->Step();

  if (m_fadeDir < 0) {
    if (onScreen()) return 0;
    set_Fade(0);
    m_IsActive = false;
    // Back to the "nothing stored" mark, so the next visit stores the settings afresh.
    m_iStoredSetup = -1;
    m_bStoredVibration = true;
    return m_preserved_ret;
  }
  if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
    set_Fade(0);
    set_fadeValue(100.0f);
  }

  // Runs before stepItems, so the items see the selection already moved. Unlike the gallery, the
  // keys count during the fade in too.
  moveSelection(word);

  // Tested before X, so pressing both restores. Returning without stepItems keeps a LEFT or RIGHT
  // in the same frame from changing the setup again.
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    playSound(1);
    // Straight through the settings: putting vibration back does not buzz.
    settings->setControllerSetup(m_iStoredSetup);
    settings->setControllerVibration(m_bStoredVibration);
    close();
    m_preserved_ret = 1;
    return 0;
  }
  if ((word & FE_PAD_X) && !m_IsRoot) {
    playSound(3);
    close();
    m_preserved_ret = 1;
    return 0;
  }
  return stepItems(word);
}

void FEControllerMenu::Render() {
  for (FEControllerButtonDscr* key : m_pKeys)
    if (key) key->Render();
  if (m_Bgr) m_Bgr->Render();
  if (m_pButtonEnter) m_pButtonEnter->Render();
  if (m_pButtonBack && !m_IsRoot) m_pButtonBack->Render();
  FEMenuItem* item = m_firstItem;
  // Ends at the item count or at a null link, whichever comes first, so a list linked in a ring
  // would end too.
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->Render();
  if (m_DisplayMode != 1) QuimblesFadingScreen::instance()->Render();
}
