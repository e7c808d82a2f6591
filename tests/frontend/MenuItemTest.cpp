// Text elements and menu items: return ids from one counter, X accepted
// from fade 50, the colour animation from white and from the selection,
// the printed places of the four print modes, the motion kept but not
// drawn, and the item's unlinking from its ring.
#include <cmath>
#include <memory>

#include "FEMenu.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FrontEndFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"

namespace {

class MenuItem : public FrontEndTest {};

TEST_F(MenuItem, ReturnIdsComeFromOneCounterAndAreNeverReused) {
  const int first = FEMenu::m_CurUniqueID;
  EXPECT_GE(first, 4);
  std::vector<int> ids;
  {
    FEMenuMenu a;
    ids.push_back(a.addItem("ONE"));
    ids.push_back(a.addItem("TWO"));
    FEMenuMenu b;
    ids.push_back(b.addItem("THREE"));
  }
  // Deleting the menus frees their items; the next ids go on from there.
  FEMenuItem loose;
  ids.push_back(loose.get_ReturnID());
  FEMenuMenu c;
  ids.push_back(c.addItem("FOUR"));
  for (size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ids[i], first + static_cast<int>(i)) << i;
  EXPECT_EQ(FEMenu::m_CurUniqueID, first + 5);
}

TEST_F(MenuItem, XIsAcceptedOnlyBySelectedItemsFromFadeFifty) {
  useRecordingAudio();
  const struct {
    bool selected;
    float fade;
    int word;
    bool accepted;
  } cases[] = {
      {true, 50.0f, FE_PAD_X, true},
      {true, 49.9f, FE_PAD_X, false},
      {true, 100.0f, FE_PAD_X | FE_PAD_DOWN, true},
      {false, 100.0f, FE_PAD_X, false},
      {true, 100.0f, FE_PAD_DOWN | FE_PAD_TRIANGLE, false},
  };
  for (const auto& c : cases) {
    FEMenuItem item;
    item.set_Selected(c.selected);
    item.set_fadeValue(c.fade);
    int word = c.word;
    EXPECT_EQ(item.Step(word), c.accepted ? item.get_ReturnID() : 0) << c.fade;
    EXPECT_EQ(word, c.word);
    EXPECT_EQ(patches(), c.accepted ? std::vector<int>{3} : std::vector<int>{}) << c.fade;
    EXPECT_EQ(item.StepChildren(word), 0);
  }
}

TEST_F(MenuItem, AFreshItemDriftsFromWhiteToTheRegularColour) {
  FEMenuItem item;
  // Hand-worked: steps of (regular - selected) / 60 from 255: red -3.5833,
  // green -0.4, blue +3.15 (blue 255 lies past 191 and snaps at once).
  const struct {
    int steps;
    float red, green, blue;
    float within;
  } cases[] = {
      {1, 251.4167f, 254.6f, 191.0f, 0.001f},
      {59, 43.5833f, 231.4f, 191.0f, 0.01f},
      {60, 40.0f, 231.0f, 191.0f, 0.01f},
      {364, 40.0f, 109.4f, 191.0f, 0.01f},
      {365, 40.0f, 109.0f, 191.0f, 0.01f},
  };
  int done = 0;
  for (const auto& c : cases) {
    for (; done < c.steps; ++done) item.colorStep();
    EXPECT_NEAR(item.get_curColor().x, c.red, c.within) << c.steps;
    EXPECT_NEAR(item.get_curColor().y, c.green, c.within) << c.steps;
    EXPECT_EQ(item.get_curColor().z, c.blue) << c.steps;
  }
  // Within a step of its goal each component comes to rest exactly on it.
  item.colorStep();
  EXPECT_EQ(item.get_curColor().x, 40.0f);
  EXPECT_EQ(item.get_curColor().y, 109.0f);
  for (int i = 0; i < 10; ++i) item.colorStep();
  EXPECT_EQ(item.get_curColor().y, 109.0f);
}

TEST_F(MenuItem, TheSelectionColoursAtOnceAndFadesBackOverSixtyFrames) {
  FEMenuItem item;
  item.set_Selected(true);
  item.colorStep();
  EXPECT_EQ(item.get_curColor().x, 255.0f);
  EXPECT_EQ(item.get_curColor().y, 133.0f);
  EXPECT_EQ(item.get_curColor().z, 2.0f);
  item.set_Selected(false);
  for (int i = 0; i < 59; ++i) item.colorStep();
  EXPECT_GT(item.get_curColor().x, 43.0f);
  EXPECT_LT(item.get_curColor().z, 188.0f);
  item.colorStep();
  EXPECT_NEAR(item.get_curColor().x, 40.0f, 0.01f);
  EXPECT_NEAR(item.get_curColor().y, 109.0f, 0.01f);
  EXPECT_NEAR(item.get_curColor().z, 191.0f, 0.01f);
}

TEST_F(MenuItem, PrintModesPlaceTheTextAndTheRedExtraText) {
  ZVec3 position(100.0f, 300.0f, 20.0f);
  ZVec2 scale(0.19f, 0.19f);
  char label[] = "MUSIC";
  char extra[] = "50";
  // The demo's big font (0.07 high, 18 of 24 pixels a character) at the
  // scales (0.19, 0.19): "MUSIC" at size 1 (modes 0 and 2) stands 0.07 x 2
  // x 0.19 = 0.0266 high and 640 x 0.14 x 5 x 18 / 24 x 0.19 = 63.84 units
  // wide; at the pause size 0.8 (mode 1) 0.02128 high and 51.072 wide, and
  // it measures int(51.072) = 51 at 0.8 x 0.19, so it is centred from
  // int(320 - 51 / 2) = 294.
  const struct {
    int mode;
    int x, y;
    float depth;
    int extraX;  // -1: no extra text
    float drawnHeight, drawnWidth;
  } cases[] = {
      {0, 100, 260, 0.1f, 10 + 100 + 77, 0.0266f, 63.84f},
      {1, 294, 260, 0.00001f, -1, 0.02128f, 51.072f},
      {2, 95, 385 - 19 * 2, 0.00001f, 10 + 95 + 77, 0.0266f, 63.84f},
      {3, 0, 0, 0.0f, -1, 0.0f, 0.0f},
  };
  float heightMode0 = 0.0f, heightMode1 = 0.0f;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mode);
    FEMenuItem item;
    item.setDescription(label);
    item.set_ItemID(2);
    item.set_PositionInfo(&position);
    item.set_Scale(&scale);
    item.set_PrintMode(c.mode);
    item.set_printParameter(77.0f);
    item.set_fadeValue(100.0f);
    const Pass pass = draw2d([&] { item.PrintItem(label, extra); });
    if (c.mode == 3) {
      EXPECT_TRUE(pass.texts.empty());
      continue;
    }
    ASSERT_EQ(pass.texts.size(), c.extraX < 0 ? 1u : 2u);
    const fetest::Printed& text = pass.texts[0];
    EXPECT_EQ(text.text, "MUSIC");
    EXPECT_NEAR(text.x, c.x, 1);
    EXPECT_NEAR(text.drawnHeight, c.drawnHeight, 1e-6f);
    EXPECT_NEAR(text.drawnWidth, c.drawnWidth, 1e-3f);
    EXPECT_EQ(text.y, c.y);
    EXPECT_NEAR(text.depth, c.depth, 1e-6f);
    EXPECT_EQ(text.colour.alpha, 255);
    if (c.extraX >= 0) {
      EXPECT_EQ(pass.texts[1].text, "50");
      EXPECT_NEAR(pass.texts[1].x, c.extraX, 1);
      EXPECT_EQ(pass.texts[1].y, c.y);
      EXPECT_NEAR(pass.texts[1].depth, 0.00001f, 1e-6f);
      EXPECT_EQ(pass.texts[1].colour.red, 255);
      EXPECT_EQ(pass.texts[1].colour.green, 0);
      EXPECT_EQ(pass.texts[1].colour.blue, 0);
    }
    if (c.mode == 0) heightMode0 = text.height;
    if (c.mode == 1) heightMode1 = text.height;
  }
  // Mode 1 prints at the pause menu's text size (0.8 against 1.0).
  EXPECT_NEAR(heightMode1 / heightMode0, pause_font_scale_factor / fe_font_scale_factor, 1e-4f);
  // The font's scales are back at 1 after each print.
  EXPECT_EQ(QuimblesFontBase::instance()->get_N2dFBFont()->get_scale_X(), 1.0f);
}

TEST_F(MenuItem, WithoutPositionInfoTheDefaultsPlaceTheLineAndTheAlphaFollowsTheFade) {
  FEMenuItem item;
  item.setDescription("BACK");
  item.set_ItemID(1);
  item.set_fadeValue(50.0f);
  char label[] = "BACK";
  const Pass pass = draw2d([&] { item.PrintItem(label, nullptr); });
  ASSERT_EQ(pass.texts.size(), 1u);
  EXPECT_EQ(pass.texts[0].x, 95);
  EXPECT_EQ(pass.texts[0].y, 385 - 19);
  EXPECT_EQ(pass.texts[0].colour.alpha, 127);  // 255 x 50 / 100, truncated
}

TEST_F(MenuItem, TheMotionIsSteppedAndKickedButNotDrawn) {
  FEMenuMenu menu;
  menu.addItem("A");
  menu.addItem("B");
  FEMenuItem* a = menu.get_firstItem();
  // Hand-worked: v = (-5 - 0.1 x 0) x 0.92 = -4.6, offset -4.6.
  a->add_vertVel(-5.0f);
  a->calculate_vertPosition();
  EXPECT_FLOAT_EQ(a->get_vertVel(), -4.6f);
  EXPECT_FLOAT_EQ(a->get_vertPos(), -4.6f);
  // v = (-4.6 + 0.46) x 0.92 = -3.8088, offset -8.4088.
  a->calculate_vertPosition();
  EXPECT_NEAR(a->get_vertVel(), -3.8088f, 1e-4f);
  EXPECT_NEAR(a->get_vertPos(), -8.4088f, 1e-4f);
  // A kick of -20: v = (-23.8088 + 0.84088) x 0.92 = -21.13049, offset
  // -29.53929, more than 12 below its neighbour: pushed back by 2.
  a->add_vertVel(-20.0f);
  a->calculate_vertPosition();
  EXPECT_NEAR(a->get_vertPos(), -29.53929f, 1e-3f);
  EXPECT_NEAR(a->get_vertVel(), -19.13049f, 1e-3f);
  // The line is printed where the position info puts it, offset or not.
  menu.set_fadeValue(100.0f);
  const Pass pass = draw2d([&] { menu.Render(); });
  ASSERT_EQ(pass.texts.size(), 2u);
  EXPECT_EQ(pass.texts[0].y, 385);
  EXPECT_EQ(pass.texts[1].y, 385 - 19);
}

TEST_F(MenuItem, DeletingAnItemUnlinksItFromItsRing) {
  auto* a = new FEMenuItem;
  auto* b = new FEMenuItem;
  auto* c = new FEMenuItem;
  a->set_next(b), b->set_next(c), c->set_next(a);
  a->set_prev(c), b->set_prev(a), c->set_prev(b);
  delete b;
  EXPECT_EQ(a->get_next(), c);
  EXPECT_EQ(c->get_prev(), a);
  delete c;
  // a alone would point at itself: both links are cleared.
  EXPECT_EQ(a->get_next(), nullptr);
  EXPECT_EQ(a->get_prev(), nullptr);
  delete a;
}

}  // namespace
