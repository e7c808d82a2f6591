// Every 3-D HUD widget end to end: the demo's level package read and the
// HUD's dictionary current, the widgets built as the HUD manager builds them
// (its rows of plates, buttons and counters; the logos at (20, 50.5, -100)),
// stepped at 60 Hz in the manager's order and drawn through every frame
// phase by the rasterising device; and one frame of all of them against a
// golden image.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CAIManager.h"
#include "Golden.h"
#include "HUDAwardEffect.h"
#include "HUDCoinsContainer.h"
#include "HUDGuy.h"
#include "HUDHeldObject.h"
#include "HUDLogoAwardObject.h"
#include "HudFixture.h"
#include "QuimblesCounterPlate.h"
#include "QuimblesCounterSign.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "QuimblesHUDStatic.h"
#include "RWTextureRender.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "ZString.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "rwworld.h"

namespace {

using Op = rwhost::RecorderDevice::Op;

// The widgets as the HUD manager builds them, updated in its order.
struct HudRig {
  std::unique_ptr<QuimblesHUDActionPlate> plates[11];
  std::unique_ptr<QuimblesHUDButton> buttons[4];
  std::unique_ptr<HUDCoinsContainer> counters[4];
  std::unique_ptr<HUDGuy> guy;
  std::unique_ptr<HUDHeldObject> held;
  std::unique_ptr<HUDAwardEffect> award;
  std::unique_ptr<HUDLogoAwardObject> logoLeft, logoRight;

  HudRig() {
    const int plateButtons[11] = {2, 2, 3, 0, 2, 2, 3, 1, 0, 3, 2};
    for (int i = 0; i < 11; ++i) {
      plates[i] = std::make_unique<QuimblesHUDActionPlate>();
      plates[i]->set_ButtonID(plateButtons[i]);
      plates[i]->set_Type(i);
    }
    const int buttonIds[4] = {0, 3, 1, 2};
    for (int i = 0; i < 4; ++i) {
      buttons[i] = std::make_unique<QuimblesHUDButton>();
      buttons[i]->set_ButtonID(buttonIds[i]);
      buttons[i]->set_Type(i);
    }
    const float delays[4] = {20, 30, 20, 30};
    for (int i = 0; i < 4; ++i) {
      counters[i] = std::make_unique<HUDCoinsContainer>();
      counters[i]->set_Type(i);
      counters[i]->setDelayValue(delays[i]);
      if (i >= 2) counters[i]->setNumTotalCoins(5);
    }
    guy = std::make_unique<HUDGuy>();
    held = std::make_unique<HUDHeldObject>();
    award = std::make_unique<HUDAwardEffect>();
    logoLeft = makeLogo("FONTS/Xtra/logo_lt.dff");
    logoRight = makeLogo("FONTS/Xtra/logo_rt.dff");
  }
  static std::unique_ptr<HUDLogoAwardObject> makeLogo(const char* file) {
    auto logo = std::make_unique<HUDLogoAwardObject>();
    SRBFilename name(file);
    logo->LoadModel(&name);
    logo->set_Position(ZVec3(20, 50.5f, -100));
    logo->setWorldID(2);
    logo->Show(false);
    return logo;
  }
  void update() {
    for (auto& b : buttons) b->Step();
    for (auto& p : plates) p->Step();
    for (auto& c : counters) c->update();
    guy->update();
    held->Step();
    award->Step();
    logoLeft->Step();
    logoRight->Step();
  }
  // The frame phases; the award text in the 2-D pass.
  void render() const {
    RWWrapper* rw = RWWrapper::instance();
    rw->beginRenderUpdate(true);
    rw->renderEntireWorld();
    rw->endRenderUpdate();
    rw->beginParallelRenderUpdate(false);
    rw->renderParallel();
    rw->endParallelRenderUpdate();
    rw->begin2dRenderUpdate(false);
    rw->render2d();
    award->Render();
    rw->end2dRenderUpdate();
    rw->doRender();
  }
};

class HudEndToEnd : public HudTest {
 protected:
  void SetUp() override {
    HudTest::SetUp();
    RWWrapper* rw = RWWrapper::instance();
    bool loaded = false;
    printed([&] { loaded = rw->initializeWad(ZSizedString<16>("dreskflr")); });
    ASSERT_TRUE(loaded);
    rw->set_ToKeep30fps(false);
    placeParallelCamera();
    useRasterDevice(2);
    printed([&] { m_rig = std::make_unique<HudRig>(); });
  }
  void TearDown() override {
    m_rig.reset();
    HudTest::TearDown();
  }
  // One game frame at 60 Hz: the widgets' update, the render phases (the
  // show waits for the next vertical blank: a sixtieth of a second), then
  // the game timer's tick and the pads.
  void frame() {
    m_rig->update();
    m_rig->render();
    tick(0.0);
  }
  int textsDrawnOnto(const RWTextureRender* renderer, const char* text) const {
    const auto& f = rwhost::recorder().current();
    int n = 0;
    for (const auto& r : f.records)
      if (r.op == Op::Text2D && r.camera == renderer->get_Camera() && f.text(f.texts[r.first]) == text) ++n;
    return n;
  }

  std::unique_ptr<HudRig> m_rig;
};

TEST_F(HudEndToEnd, TheWidgetsAtSixtyHertzThroughTheFramePhases) {
  HudRig& rig = *m_rig;
  for (int i = 0; i < 3; ++i) frame();
  EXPECT_NEAR(frameFactor(), 1.0f, 1e-3f) << "one vertical blank a frame";

  // Counter 2: both models slide in to x 11 and 4, both faces read 03/05,
  // the plate's angle target is 540 (its type and total gave 180 each).
  HUDCoinsContainer& canisters = *rig.counters[2];
  rwhost::recorder().reset();
  const float changed = seconds();
  canisters.setNumCoins(3);
  EXPECT_EQ(textsDrawnOnto(canisters.get_Plate()->get_TextureRendererFront(), "03/05"), 1);
  EXPECT_EQ(textsDrawnOnto(canisters.get_Plate()->get_TextureRendererBack(), "03/05"), 1);
  EXPECT_EQ(canisters.get_Plate()->get_TargetRotation().x, 540.0f);
  EXPECT_TRUE(inWorld(*canisters.get_Plate(), 2));
  EXPECT_TRUE(inWorld(*canisters.get_Sign(), 2));
  for (int i = 0; i < 300; ++i) frame();
  EXPECT_NEAR(canisters.get_Plate()->get_Position().x, 11.0f, 0.01f);
  EXPECT_NEAR(canisters.get_Sign()->get_Position().x, 4.0f, 0.01f);
  EXPECT_NEAR(canisters.get_Plate()->get_CurrentRotation().x, 540.0f, 0.5f);

  // The cross button, shown and held ten frames, kicks once; again on the
  // next press. Its kick shows in its x velocity.
  QuimblesHUDButton& cross = *rig.buttons[0];
  for (auto& b : rig.buttons) b->ShowButton(true);
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_NEAR(cross.get_Position().x, 40.0f, 0.01f);
  int kicks = 0;
  auto pressFrames = [&](uint16_t buttons, int frames) {
    for (int i = 0; i < frames; ++i) {
      holdButtons(buttons);
      const float before = cross.get_Vel().x;
      frame();
      // A kick takes 0.1 off at once; the spring alone moves it far less.
      if (cross.get_Vel().x < before - 0.05f) ++kicks;
    }
  };
  pressFrames(EE_PAD_X, 10);
  EXPECT_EQ(kicks, 1);
  pressFrames(0, 30);
  pressFrames(EE_PAD_X, 3);
  EXPECT_EQ(kicks, 2);
  pressFrames(0, 1);

  // Plate 1 unfolds to 0.7 in 18 frames, floored at x 34.2; flips to DROP;
  // folds after 0.25 s to width 0 at x 40, out of the world.
  QuimblesHUDActionPlate& plate = *rig.plates[1];
  rwhost::recorder().reset();
  plate.ShowSign(0);
  EXPECT_EQ(textsDrawnOnto(plate.get_TextureRendererFront(), "PICKUP"), 1);
  int frames = 0;
  while (plate.get_CurrentScale() < 0.7f && frames < 60) {
    frame();
    ++frames;
  }
  EXPECT_EQ(frames, 18);
  EXPECT_EQ(plate.get_TargetPosition().x, 34.2f);
  rwhost::recorder().reset();
  plate.ShowSign(1);
  EXPECT_EQ(textsDrawnOnto(plate.get_TextureRendererBack(), "DROP"), 1);
  for (int i = 0; i < 240; ++i) frame();
  EXPECT_NEAR(plate.get_Rotation().getUpVec().y, -1.0f, 1e-3f);
  const float folded = seconds();
  plate.ShowSign(-1);
  // The step that ends the wait runs at the first game time past it.
  float waitEnded = folded;
  while (plate.get_ActionDelay() > 0.0f) {
    waitEnded = seconds();
    frame();
  }
  EXPECT_GT(waitEnded - folded, 0.25f);
  EXPECT_LE(waitEnded - folded, 0.25f + 1.0f / 60.0f + 1e-4f);
  for (int i = 0; i < 200 && inWorld(plate, 2); ++i) frame();
  EXPECT_FALSE(inWorld(plate, 2));
  EXPECT_EQ(plate.get_Position().x, 40.0f);
  EXPECT_EQ(plate.get_CurrentScale(), 0.0f);

  // The figure: 5 -> 4 hides tooth 5; 3 -> 2 runs the low pose forward.
  CAIManager::instance()->m_HUD.Health = 5;
  rig.guy->Show(true);
  frame();
  CAIManager::instance()->m_HUD.Health = 4;
  frame();
  EXPECT_FALSE(inWorld(*rig.guy->get_Tooth(4), 2));
  EXPECT_TRUE(inWorld(*rig.guy->get_Tooth(3), 2));
  CAIManager::instance()->m_HUD.Health = 3;
  frame();
  EXPECT_EQ(rig.guy->get_Body()->getAnimationPosition(1), 0.0f);
  CAIManager::instance()->m_HUD.Health = 2;
  frame();
  EXPECT_NEAR(rig.guy->get_Body()->getAnimationPosition(1), 0.1f, 1e-6f);

  // The held crate: a clone at 0.06, (4, 3.5, 55), 5 degrees a frame.
  rig.held->SetHeldObject("crate");
  EXPECT_TRUE(inWorld(*rig.held, 2));
  frame();
  const ZVec3& side = rig.held->get_Rotation().getSideVec();
  EXPECT_NEAR(std::atan2(-side.z, side.x) * 57.29578f, 5.0f, 1e-3f);
  EXPECT_EQ(rig.held->get_Position(), ZVec3(4, 3.5f, 55));

  // The counter leaves 20 s after its change: the first update past them
  // tells it to hide.
  while (seconds() - changed <= 20.0f) {
    EXPECT_EQ(canisters.get_Plate()->get_TargetPosition().x, 11.0f);
    frame();
  }
  frame();
  EXPECT_EQ(canisters.get_Plate()->get_TargetPosition().x, -9.0f);
  EXPECT_EQ(canisters.get_Sign()->get_TargetPosition().x, -3.0f);
  for (int i = 0; i < 300; ++i) frame();
  EXPECT_FALSE(inWorld(*canisters.get_Plate(), 2));
  EXPECT_FALSE(inWorld(*canisters.get_Sign(), 2));
}

// One frame of every widget: the buttons in their rows, four plates (one on
// its back face), the four counters, the figure at health 2 with its
// siren, the held crate, both logo halves and the first award's text.
TEST_F(HudEndToEnd, AFrameOfEveryWidget) {
  HudRig& rig = *m_rig;
  for (auto& b : rig.buttons) b->ShowButton(true);
  rig.plates[1]->ShowSign(0);  // PICKUP, triangle's row
  rig.plates[2]->ShowSign(1);  // DROP ZIB, circle's row
  rig.plates[3]->ShowSign(0);  // NEXT, cross's row
  rig.plates[7]->ShowSign(0);  // SCARE, square's row
  const int counts[4] = {12, 3, 3, 2};
  for (int i = 0; i < 4; ++i) rig.counters[i]->setNumCoins(counts[i]);
  CAIManager::instance()->m_HUD.Health = 2;
  rig.guy->Show(true);
  rig.guy->ShowAlarm(1);
  rig.held->SetHeldObject("crate");
  rig.logoLeft->ShowAward(true, 0);
  rig.logoRight->ShowAward(true, 1);
  for (int i = 0; i < 230; ++i) frame();
  rig.award->startAward(0);
  for (int i = 0; i < 8; ++i) frame();
  EXPECT_EQ(rig.award->get_AwardActivity(), 16.0f);

  rwraster::RasterDevice& device = useRasterDevice(1);
  m_rig->render();
  const rwraster::Frame first = device.lastFrame();
  ASSERT_NE(first.rgba, nullptr);
  ASSERT_EQ(first.width, 512);
  ASSERT_EQ(first.height, 448);
  EXPECT_TRUE(rastertest::matchesGolden("hud_frame", first.rgba, first.width, first.height));
  // The same picture with more drawing threads.
  const std::vector<uint8_t> one(first.rgba, first.rgba + 512 * 448 * 4);
  rwraster::RasterDevice& more = useRasterDevice(7);
  m_rig->render();
  const rwraster::Frame second = more.lastFrame();
  ASSERT_NE(second.rgba, nullptr);
  EXPECT_TRUE(std::equal(one.begin(), one.end(), second.rgba));
}

}  // namespace
