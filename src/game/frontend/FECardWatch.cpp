/*
 * Reduces the checks on a memory card to one state code and builds the dialogs that report it.
 */
#include "FECardWatch.h"

#include "FEDialog.h"
#include "QuimblesDialogBackground.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"

namespace fecard {

int poll(unsigned port) {
  SRBMemcard* card = SRBMemcard::instance();
  if (!card->isCardPresent(port)) return kNoCard;
  if (!card->isCardFormatted(port)) return kNotFormatted;
  if (!card->isCardCorrectType(port)) return kWrongType;
  return kUsable;
}

FEDialog* newDialog(const char* text, const char* first, const char* second, int* buttons) {
  FEDialog* dialog = SRB_NEW FEDialog();
  dialog->set_Text(text);
  // Both entries are written even when an answer is null, so the caller's array needs room for
  // two.
  buttons[0] = first ? dialog->addItem(first) : 0;
  buttons[1] = second ? dialog->addItem(second) : 0;
  dialog->set_Bgr(SRB_NEW QuimblesDialogBackground());
  dialog->set_IsActive(true);
  dialog->set_IsRoot(true);
  return dialog;
}

}  // namespace fecard
