// Dialogs: the fades of 2 a frame, the explanation's rows, the answers'
// row centred on x 340, edge-only pad reading (X held through the fade-in
// is ignored), left and right between two answers, triangle on a root and
// on a non-root dialog, and a dialog without answers.
#include <cstring>
#include <string>
#include <vector>

#include "FEDialog.h"
#include "FEDialogItem.h"
#include "FEDialogText.h"
#include "FrontEndFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesDialogBackground.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"
#include "ZInputManager.h"
#include "eepad.h"

namespace {

const char kQuestion[] = " %  %DO YOU REALLY%WANT TO%QUIT THE GAME?";

class Dialog : public FrontEndTest {
 protected:
  // A frame: the pads read (with `held` down), then the dialog's step.
  static int frame(FEDialog& dialog, uint16_t held) {
    holdButtons(held);
    ZInputManager::instance()->update();
    return dialog.Step();
  }
  // A yes/no dialog, shown.
  struct YesNo {
    FEDialog dialog;
    int yes = 0, no = 0;
    YesNo() {
      dialog.set_Text(kQuestion);
      yes = dialog.addItem("YES");
      no = dialog.addItem("NO");
      dialog.set_Bgr(SRB_NEW QuimblesDialogBackground);
      dialog.set_IsActive(true);
    }
  };
};

TEST_F(Dialog, ItFadesInAndOutByTwoAFrameWithoutTheFader) {
  YesNo d;
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  const float faderBefore = fader->get_Activity();
  int frames = 0;
  while (d.dialog.get_fadeValue() < 100.0f && frames < 80) {
    EXPECT_EQ(frame(d.dialog, 0), 0);
    ++frames;
  }
  EXPECT_EQ(frames, 50);
  EXPECT_EQ(d.dialog.get_fadeDir(), 0);
  EXPECT_EQ(d.dialog.get_Text()->get_fadeValue(), 100.0f);
  EXPECT_EQ(d.dialog.get_firstItem()->get_fadeValue(), 100.0f);
  // NO holds the selection (display mode 2): X chooses it.
  EXPECT_EQ(frame(d.dialog, EE_PAD_X), 0);
  frames = 0;
  int result = 0;
  while (result == 0 && frames < 80) {
    result = frame(d.dialog, 0);
    ++frames;
  }
  EXPECT_EQ(result, d.no);
  EXPECT_EQ(frames, 50);
  EXPECT_FALSE(d.dialog.get_IsActive());
  EXPECT_EQ(fader->get_Activity(), faderBefore);
}

TEST_F(Dialog, TheExplanationPrintsCentredRowsAndTheAnswersARowCentredOn340) {
  YesNo d;
  for (int i = 0; i < 50; ++i) frame(d.dialog, 0);
  const Pass pass = draw2d([&] { d.dialog.RenderChildren(); });
  // The demo's big font, 0.07 high and 18 of 24 pixels a character, at the
  // scales (0.23, 0.34) and size 1: 0.07 x 2 x 0.34 = 0.0476 high and 640 x
  // 0.14 x 18 / 24 x 0.23 = 15.456 units a character, as measured at 0.23.
  // Each row starts at int(340 - int(15.456 n) / 2) and is drawn centred.
  const struct {
    const char* text;
    int x, y;
  } rows[] = {{" ", 332, 365},               // 15.456
              {"  ", 325, 335},              // 30.912
              {"DO YOU REALLY", 240, 305},   // 200.928
              {"WANT TO", 286, 275},         // 108.192
              {"QUIT THE GAME?", 232, 245}};  // 216.384
  ASSERT_EQ(pass.texts.size(), 7u);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(rows[i].text);
    const fetest::Printed& row = pass.texts[static_cast<size_t>(i)];
    EXPECT_EQ(row.text, rows[i].text);
    EXPECT_EQ(row.y, rows[i].y);
    EXPECT_EQ(row.x, rows[i].x);
    EXPECT_NEAR(row.drawnHeight, 0.0476f, 1e-6f);
    EXPECT_NEAR(row.drawnWidth, 15.456f * static_cast<float>(std::strlen(rows[i].text)), 1e-3f);
    EXPECT_NEAR(static_cast<float>(row.x) + row.drawnWidth / 2.0f, 340.0f, 1.0f) << "centred on 340";
    EXPECT_NEAR(row.depth, 0.0001f, 1e-6f);
    EXPECT_EQ(row.colour.blue, 255);
  }
  // The answers: widths w + 40 side by side from 340 - total / 2, with w
  // int(3 x 15.456) = 46 for YES and int(2 x 15.456) = 30 for NO: from
  // 340 - (86 + 70) / 2 = 262, NO 86 further; one line height at 0.34
  // below 160: int(160 - 480 x 0.0476) = int(137.152).
  const fetest::Printed& yes = pass.texts[5];
  const fetest::Printed& no = pass.texts[6];
  EXPECT_EQ(yes.text, "YES");
  EXPECT_EQ(no.text, "NO");
  EXPECT_NEAR(yes.x, 262.0f, 1.0f);
  EXPECT_NEAR(no.x, 348.0f, 1.0f);
  EXPECT_EQ(yes.y, 137);
  EXPECT_EQ(no.y, 137);
  EXPECT_NEAR(yes.drawnHeight, 0.0476f, 1e-6f);
  // The selected answer in white, the other grey.
  EXPECT_EQ(no.colour.red, 255);
  EXPECT_EQ(yes.colour.red, 135);
}

TEST_F(Dialog, XHeldThroughTheFadeInIsIgnored) {
  YesNo d;
  for (int i = 0; i < 80; ++i) EXPECT_EQ(frame(d.dialog, EE_PAD_X), 0) << i;
  EXPECT_EQ(d.dialog.get_fadeValue(), 100.0f);
  EXPECT_EQ(d.dialog.get_fadeDir(), 0);
  frame(d.dialog, 0);
  frame(d.dialog, EE_PAD_X);
  EXPECT_EQ(d.dialog.get_fadeDir(), -1);
  EXPECT_EQ(d.dialog.get_preservedResult(), d.no);
}

TEST_F(Dialog, APressDuringTheFadeInBeforeHalfIsRefused) {
  YesNo d;
  for (int i = 0; i < 20; ++i) frame(d.dialog, 0);
  frame(d.dialog, EE_PAD_X);  // fade 42: refused
  EXPECT_EQ(d.dialog.get_fadeDir(), 1);
  for (int i = 0; i < 3; ++i) frame(d.dialog, 0);
  frame(d.dialog, EE_PAD_X);  // fade 50: accepted
  EXPECT_EQ(d.dialog.get_fadeDir(), -1);
}

TEST_F(Dialog, LeftAndRightFlipTheSelectionBetweenTwoAnswers) {
  useRecordingAudio();
  YesNo d;
  for (int i = 0; i < 50; ++i) frame(d.dialog, 0);
  const uint16_t presses[] = {EE_PAD_LEFT, EE_PAD_RIGHT, EE_PAD_UP, EE_PAD_DOWN};
  const int expected[] = {d.yes, d.no, d.yes, d.no};
  for (int i = 0; i < 4; ++i) {
    frame(d.dialog, presses[i]);
    EXPECT_EQ(d.dialog.get_SelectedItem()->get_ReturnID(), expected[i]) << i;
    frame(d.dialog, 0);
  }
  // A second button pressed while the first is held reports nothing.
  frame(d.dialog, 0);
  frame(d.dialog, EE_PAD_LEFT);
  frame(d.dialog, EE_PAD_LEFT | EE_PAD_X);
  EXPECT_EQ(d.dialog.get_fadeDir(), 0);
  // The panel's sound when it was shown, then one move sound per
  // reported press (four, then the LEFT held under the X).
  EXPECT_EQ(patches(), (std::vector<int>{2, 0, 0, 0, 0, 0}));
}

TEST_F(Dialog, TriangleClosesANonRootDialogWithOneAndARootIgnoresIt) {
  useRecordingAudio();
  for (const bool root : {true, false}) {
    SCOPED_TRACE(root);
    YesNo d;
    d.dialog.set_IsRoot(root);
    for (int i = 0; i < 50; ++i) frame(d.dialog, 0);
    patches();
    frame(d.dialog, EE_PAD_TRIANGLE);
    if (root) {
      EXPECT_EQ(d.dialog.get_fadeDir(), 0);
      EXPECT_TRUE(patches().empty());
      continue;
    }
    // The panel's sound as it hides, then the back sound.
    EXPECT_EQ(patches(), (std::vector<int>{2, 1}));
    int result = 0;
    for (int i = 0; i < 60 && result == 0; ++i) result = frame(d.dialog, 0);
    EXPECT_EQ(result, 1);
  }
}

TEST_F(Dialog, WithoutAnswersTheFirstButtonOnceShownClosesItWithOne) {
  FEDialog dialog;
  dialog.set_Text("SAVED.");
  dialog.set_IsRoot(true);
  dialog.set_IsActive(true);
  for (int i = 0; i < 49; ++i) EXPECT_EQ(frame(dialog, i == 10 ? EE_PAD_X : 0), 0);
  frame(dialog, 0);
  ASSERT_EQ(dialog.get_fadeValue(), 100.0f);
  // START is no button of the dialog's; DOWN is.
  frame(dialog, EE_PAD_START);
  EXPECT_EQ(dialog.get_fadeDir(), 0);
  frame(dialog, 0);
  frame(dialog, EE_PAD_DOWN);
  EXPECT_EQ(dialog.get_fadeDir(), -1);
  int result = 0, frames = 0;
  for (; frames < 60 && result == 0; ++frames) result = frame(dialog, 0);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(frames, 50);
}

TEST_F(Dialog, ANewExplanationReplacesTheOldAndLongLinesAreCut) {
  FEDialog dialog;
  dialog.set_Text("FIRST");
  dialog.set_Text((std::string(70, 'L') + "%SHORT").c_str());
  dialog.set_IsActive(true);
  dialog.set_fadeValue(100.0f);
  const Pass pass = draw2d([&] { dialog.RenderChildren(); });
  ASSERT_EQ(pass.texts.size(), 2u);
  EXPECT_EQ(pass.texts[0].text, std::string(63, 'L'));
  EXPECT_EQ(pass.texts[1].text, "SHORT");
}

}  // namespace
