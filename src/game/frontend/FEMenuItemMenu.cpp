/*
 * Puts a nested menu behind one item; without a sub-menu every call is harmless, Step and
 * StepChildren answering 0 so that the parent's loop goes on.
 */
#include "FEMenuItemMenu.h"

#include "FEMenu.h"

FEMenuItemMenu::FEMenuItemMenu() : m_refVar(nullptr) {}

FEMenuItemMenu::~FEMenuItemMenu() {
  delete m_refVar;
  m_refVar = nullptr;
}

void FEMenuItemMenu::Render() { FEMenuPaddedItem::Render(); }

int FEMenuItemMenu::Step(int& word) {
  if (!m_Selected || !(word & FE_PAD_X) || !m_refVar) return 0;
  m_refVar->set_IsActive(true);
  m_refVar->set_fadeDir(1);
  return 1;
}

int FEMenuItemMenu::StepChildren(int& word) { return m_refVar ? m_refVar->Step(word) : 0; }

void FEMenuItemMenu::RenderChildren() {
  if (m_refVar) m_refVar->RenderChildren();
}
