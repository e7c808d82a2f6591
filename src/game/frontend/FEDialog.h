// FEDialog: the question box of the front end and the pause menu: an
// explanation of several centred lines (FEDialogText) and a row of answers
// side by side (FEDialogItem) on a dialog background.
//
// A menu of items in display mode 2 (once there are two answers the second
// holds the selection) with its own frame entry: it reads the pad itself,
// edge only (up and left give 0x2, down and right 0x1, triangle, X; a word
// only when the read before found no button, no repeat), fades by 2 a frame
// (50 frames a full fade) without touching the full-screen fader, and
// returns the chosen answer's return id once it has faded out.
//
// Use: make it, set_Text, addItem per answer (keeping the ids), set_Bgr
// (QuimblesDialogBackground), set_IsActive(true) and, where TRIANGLE must not
// close it, set_IsRoot(true); then Step and RenderChildren once a frame until
// Step answers non-zero; delete it. A dialog without answers closes with 1
// on the first button once fully shown; TRIANGLE on a dialog that is not the
// root closes it with 1. Answers accept X only from fade 50.
//
// The answers' row (CalculatePrintParameter) is centred on x = 340.
//
// Owns its explanation, answers and background. Main thread only.
#pragma once
#include "FEMenuMenu.h"

class FEDialogText;

class FEDialog : public FEMenuMenu {
 public:
  // Display mode 2, no explanation.
  FEDialog();
  // Deletes the explanation (answers and background with the menu).
  ~FEDialog() override;

  int Step() override;
  using FEMenuMenu::Step;
  // While active: background, explanation, answers' layout, answers.
  void RenderChildren() override;
  // Stores the flag, fades in (plain store), shows or hides the background,
  // and fades the explanation and every answer in.
  void set_IsActive(bool active) override;
  int DoRepeate() override;
  // Stores the value, unclamped, into the dialog, explanation and answers.
  void set_fadeValue(float value) override;
  // A new answer with the text; answers its return id.
  int addItem(const char* text) override;
  using FEMenuMenu::addItem;
  void CalculatePrintParameter() override;

  // A new explanation (the one before is freed).
  void set_Text(const char* text);
  FEDialogText* get_Text() const { return m_ExplanationText; }
  int get_lastPad() const { return m_lastPad; }

 private:
  FEDialogText* m_ExplanationText;
};
