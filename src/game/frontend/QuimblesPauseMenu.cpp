/*
 * Runs the pause menu and the question that guards RESTART and QUIT. The constructor builds the
 * menu; evolve then steps either the open dialog or the menu, and gives the caller an entry number
 * counted from 1 for RESUME. Outside the old build, entries 2 and 3 open the dialog and give -1,
 * while m_iStoredRet holds the number until the answer.
 */
#include "QuimblesPauseMenu.h"

#include "FEDialog.h"
#include "FEPauseMenu.h"
#include "GameTextBase.h"
#include "PauseMenuBackground.h"
#include "QuimblesDialogBackground.h"
#include "SRBMemory.h"
#include "ZBuildVariant.h"
#include "ZCore.h"

// The id the menu gave the first RESUME; evolve counts the entries from it.
int resume_game_id = 0;

namespace {

constexpr int kRestart = 2;
constexpr int kQuit = 3;
// The language texts of the question's answers.
constexpr int kYesText = 4;
constexpr int kNoText = 1;

}  // namespace

QuimblesPauseMenu::QuimblesPauseMenu()
    : m_bInitialized(false), m_MMenu(nullptr), m_pDialog(nullptr), m_iButtons{}, m_iStoredRet(-1) {
  initialize();
}

QuimblesPauseMenu::~QuimblesPauseMenu() {
  if (m_bInitialized) destroy();
}

bool QuimblesPauseMenu::initialize() {
  if (m_bInitialized) {
#if !defined(ZRELEASE)
    if (ZCore::failAssert("0", "QuimblesPauseMenu class is already initialized\n", "QuimblesPauseMenu", __LINE__))
      ZCore::trap();
#endif
    return false;
  }
  FEPauseMenu* menu = SRB_NEW FEPauseMenu();
  menu->set_DisplayMode(1);
  menu->set_PositionInfo(ZVec3(282.0f, 215.0f, 24.0f));
  menu->set_Scale(ZVec2(0.18f, 0.29f));
  PauseMenuBackground* background = SRB_NEW PauseMenuBackground();
#if !defined(QUIMBLES_OLDER)  // the older builds' pause panel carries no text title
  background->setTitle("PAUSE MENU");
#endif
  menu->set_Bgr(background);
#if defined(QUIMBLES_VARIANT_OLD)
  // The old build's menu reports 1 to 5 for its items, in order; RESET and
  // the second RESUME end the game without a question.
  resume_game_id = menu->addItem("RESUME");
  menu->addItem("RESET");
  menu->addItem("DEBUG CAMERA");
  menu->addItem("BOUNDING VOLUMES");
  // The id is not kept, so resume_game_id stays with the first RESUME and this one reports 5.
  menu->addItem("RESUME");
#else
  // The order is fixed by evolve's numbering: RESTART must be the second item and QUIT the third.
  resume_game_id = menu->addItem("RESUME");
  menu->addItem("RESTART");
  menu->addItem("QUIT");
#if !defined(ZRELEASE)
  menu->addItem("DEBUG CAMERA");
  menu->addItem("BOUNDING VOLUMES");
  menu->addItem("UNFORMAT MC");
#endif
#endif
  menu->set_iDefaultReturnValue(resume_game_id);
  menu->set_IsRoot(true);
  m_MMenu = menu;
  m_bInitialized = true;
  return true;
}

int QuimblesPauseMenu::evolve() {
  if (m_pDialog) {
    const int r = m_pDialog->Step();
    // The first answer confirms, and only now does the caller get the 2 or 3 stored by openDialog.
    if (r == m_iButtons[0]) {
      delete m_pDialog;
      m_pDialog = nullptr;
      return m_iStoredRet;
    }
    if (r == m_iButtons[1]) {
      delete m_pDialog;
      m_pDialog = nullptr;
      // The refused question hands control back to the menu, so it is made active again.
      m_MMenu->set_IsActive(true);
      return -1;
    }
    return r;
  }
  const int r = m_MMenu->Step();
  if (r <= 0) return r;
  // Makes the result independent of the ids: if RESUME has id 7, QUIT has 9 and gives 9 - 6 = 3.
  const int entry = r - (resume_game_id - 1);
  if constexpr (ZBuildVariant::kOld) return entry;
  if (entry == kRestart || entry == kQuit) {
    openDialog(entry);
    return -1;
  }
  return entry;
}

void QuimblesPauseMenu::openDialog(int entry) {
  FEDialog* dialog = SRB_NEW FEDialog();
  dialog->set_Text(entry == kRestart ? " %  %DO YOU REALLY%WANT TO%RESTART THE LEVEL?"
                                     : " %  %DO YOU REALLY%WANT TO%QUIT THE GAME?");
  GameTextBase* texts = GameTextBase::instance();
  m_iButtons[0] = dialog->addItem(texts->get_Text(kYesText));
  m_iButtons[1] = dialog->addItem(texts->get_Text(kNoText));
  dialog->set_Bgr(SRB_NEW QuimblesDialogBackground());
  dialog->set_IsActive(true);
  dialog->set_IsRoot(true);
  m_pDialog = dialog;
  m_iStoredRet = entry;
}

void QuimblesPauseMenu::Render() {
  // The menu is drawn first, so the question comes on top of it.
  if (m_MMenu) m_MMenu->RenderChildren();
  if (m_pDialog) m_pDialog->RenderChildren();
}

void QuimblesPauseMenu::Reset() {
  if (m_MMenu) m_MMenu->Reset();
  if (m_pDialog) m_pDialog->Reset();
}

void QuimblesPauseMenu::destroy() {
  delete m_MMenu;
  delete m_pDialog;
  m_MMenu = nullptr;
  m_pDialog = nullptr;
}
