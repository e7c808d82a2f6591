/*
 * Runs a modal question with its own pad reading and fade. Step reads the pad, moves the fade,
 * then handles the cursor and the answers; a choice only stores its result in m_preserved_ret and
 * starts the fade-out, and the result is returned once the fade reaches 0. The fade value is
 * copied to the explanation and the answers, so all of them fade together.
 */
#include "FEDialog.h"

#include "FEBackground.h"
#include "FEDialogItem.h"
#include "FEDialogText.h"
#include "SRBMemory.h"
#include "ZController.h"
#include "ZInputManager.h"

FEDialog::FEDialog() : m_ExplanationText(nullptr) { m_DisplayMode = 2; }

FEDialog::~FEDialog() {
  delete m_ExplanationText;
  m_ExplanationText = nullptr;
}

void FEDialog::set_Text(const char* text) {
  delete m_ExplanationText;
  m_ExplanationText = SRB_NEW FEDialogText();
  m_ExplanationText->setDescription(text);
}

int FEDialog::addItem(const char* text) {
  FEDialogItem* item = SRB_NEW FEDialogItem();
  item->setDescription(text);
  FEMenuMenu::addItem(item);
  return item->get_ReturnID();
}

void FEDialog::set_IsActive(bool active) {
  m_IsActive = active;
  m_fadeDir = 1;
  if (m_Bgr) m_Bgr->Show(active);
  if (m_ExplanationText) m_ExplanationText->set_fadeDir(1);
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_fadeDir(1);
}

void FEDialog::set_fadeValue(float value) {
  m_fadeValue = value;
  if (m_ExplanationText) m_ExplanationText->set_fadeValue(value);
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_fadeValue(value);
}

int FEDialog::DoRepeate() {
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* pad = input ? input->getController(0) : nullptr;
  if (!pad) return 0;
  const e_type kind = pad->getType();
  if (kind != TYPE_PS2_DIGITAL && kind != TYPE_PS2_DUALSHOCK) return 0;
  int word = 0;
  if (pad->getButton(BUTTON_UP) || pad->getButton(BUTTON_LEFT)) word |= FE_PAD_UP;
  if (pad->getButton(BUTTON_DOWN) || pad->getButton(BUTTON_RIGHT)) word |= FE_PAD_DOWN;
  if (pad->getButton(BUTTON_PS2_TRIANGLE)) word |= FE_PAD_TRIANGLE;
  if (pad->getButton(BUTTON_PS2_X)) word |= FE_PAD_X;
  // A press counts only if the read before was empty: UP held for three frames reports UP, 0, 0,
  // and X pressed while UP is still down reports nothing. m_lastPad keeps the real word, not the
  // reported one.
  const int reported = m_lastPad == 0 ? word : 0;
  m_lastPad = word;
  return reported;
}

int FEDialog::Step() {
  int word = DoRepeate();
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 2.0f * static_cast<float>(m_fadeDir));
  if (m_IsActive) {
    if (m_Bgr) m_Bgr->Step(word);
    if (m_fadeDir < 0) {
      // During the fade-out no input reaches the answers, so the stored result cannot change.
      // Clearing m_IsActive makes this return happen once.
      if (m_fadeValue > 0.0f) return 0;
      m_fadeDir = 0;
      set_fadeValue(0.0f);
      m_IsActive = false;
      return m_preserved_ret;
    }
    if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
      m_fadeDir = 0;
      set_fadeValue(100.0f);
    }
    // Stands after the clamp to 100, so a press in the very frame the fade-in ends already counts.
    // It does not look at m_IsRoot.
    if (m_numItems == 0 && m_fadeValue >= 100.0f && word != 0) {
      if (m_Bgr) m_Bgr->Show(false);
      m_fadeDir = -1;
      m_preserved_ret = 1;
      return 0;
    }
    FEMenuItem* selected = get_SelectedItem();
    if ((word & FE_PAD_DOWN) && selected && selected->get_next()) {
      selected->set_Selected(false);
      selected->get_next()->set_Selected(true);
      playSound(0);
      // Fetched again so that UP in the same word starts from the new selection; DOWN and UP
      // together end on the item they began with.
      selected = get_SelectedItem();
    }
    if ((word & FE_PAD_UP) && selected && selected->get_prev()) {
      selected->set_Selected(false);
      selected->get_prev()->set_Selected(true);
      playSound(0);
    }
  }
  if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
    if (m_Bgr) m_Bgr->Show(false);
    playSound(1);
    m_fadeDir = -1;
    m_preserved_ret = 1;
    return 0;
  }
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n) {
    FEMenuItem* next = item->get_next();
    int r;
    if (m_IsActive) {
      r = item->Step(word);
      // A choice starts the fade-out and is turned into 0, so the loop goes on and the caller gets
      // the value only after the fade.
      if (r == 1 || r >= 4) {
        if (m_Bgr) m_Bgr->Show(false);
        m_fadeDir = -1;
        m_preserved_ret = r;
        r = 0;
      }
    } else {
      // While the dialog is inactive the word goes to the answers' children; a 1 from them brings
      // the dialog back with a new fade-in.
      r = item->StepChildren(word);
    }
    if (r == 1) {
      if (m_Bgr) m_Bgr->Show(true);
      m_fadeDir = 1;
      m_IsActive = true;
      return 0;
    }
    if (r != 0) return r;
    item = next;
  }
  return 0;
}

void FEDialog::RenderChildren() {
  if (!m_IsActive) return;
  if (m_Bgr) m_Bgr->Render();
  if (m_ExplanationText) m_ExplanationText->Render();
  CalculatePrintParameter();
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->Render();
}

// Turns widths into left edges. Widths of 100 and 60 give a total of 160 and a start of -60, so
// the answers print at x 260 and 360 and the row spans 260 to 420. FEDialogItem measures its width
// afresh instead of returning the stored edge, so repeating this every frame does not drift.
void FEDialog::CalculatePrintParameter() {
  float total = 0.0f;
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) total += item->get_printParameter();
  float x = 20.0f - total / 2.0f;
  item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) {
    const float width = item->get_printParameter();
    item->set_printParameter(x);
    x += width;
  }
}
