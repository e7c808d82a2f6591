// The oldest build's 3-D titles: characters looked up in the 3-D font and
// copied at the text's scale, laid out along a line and moved by a screen
// offset; positions worked by hand from a font whose every character is
// 4.0 wide.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Base.h"
#include "BaseFixture.h"
#include "FE3dText.h"
#include "FEMainBackground.h"
#include "FEText3dRWModel.h"
#include "FETextCharacter.h"
#include "FETextCharacterBase.h"
#include "FrontEndFixture.h"
#include "Golden.h"
#include "RWWrapper.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "QuimblesFontBase.h"
#include "ZSList.h"
#include "rwframe.h"
#include "rwworld.h"

namespace fs = std::filesystem;

namespace {

const std::string kSet = "!,-.0123456789:?ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// A character 4.0 wide with two materials (white and grey are set by the
// title).
kitbytes::Bytes letterClump() {
  kitbytes::Geometry g;
  g.vertices = {{0.0f, 0.0f, 0.0f}, {4.0f, 0.0f, 0.0f}, {4.0f, 5.6f, 0.0f}, {0.0f, 5.6f, 0.0f}, {0.0f, 0.0f, -1.0f}};
  g.triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}, {0, 1, 4, 1}};
  g.materials = {kitbytes::Material{{10, 10, 10, 255}, "", ""}, kitbytes::Material{{20, 20, 20, 255}, "", ""}};
  return kitbytes::clump({g});
}

class Early3dTitle : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    char dir[] = "/tmp/early-title-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_data = dir;
    fixture::BaseWriter writer;
    const kitbytes::Bytes clump = letterClump();
    for (size_t i = 0; i < kSet.size(); ++i) writer.addItem(0, static_cast<int>(i), fixture::Bytes(clump.begin(), clump.end()));
    ASSERT_TRUE(fixture::writeFile((m_data / "QUIMBLES.BSE").string(), writer.build()));
    BASE_CloseForTest();
    host::filesSetDataRoot(m_data.c_str());
    // The build's own overlay would lay its data base over the test's.
    host::filesSetDataOverlay(m_data.c_str());
    testing::internal::CaptureStdout();
    ASSERT_EQ(BASE_InitBase(), 0);
    // The font set was made over the demo data, whose base has no font: the
    // font is loaded again over this one.
    ASSERT_TRUE(QuimblesFontBase::instance()->get_N3dTNRFont()->loadFont("ch"));
    testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    BASE_CloseForTest();
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    host::filesSetDataOverlay(nullptr);
    FrontEndTest::TearDown();
    fs::remove_all(m_data);
  }
  // The characters in text order (the list holds them the other way round).
  static std::vector<FEText3dCharacter*> characters(FE3dText& text) {
    std::vector<FEText3dCharacter*> out;
    ZSListIterator<FEText3dCharacter*> it(text.get_List());
    for (it.first(); !it.isDone(); it.next()) out.insert(out.begin(), it.currentItem());
    return out;
  }
  static std::string chars(FE3dText& text) {
    std::string out;
    for (FEText3dCharacter* c : characters(text)) out += c->get_refChar();
    return out;
  }
  fs::path m_data;
};

TEST_F(Early3dTitle, TheFontFindsCapitalsAndLowerCaseAndNothingElse) {
  Quimbles3dFont* font = QuimblesFontBase::instance()->get_N3dTNRFont();
  for (char c : kSet) {
    ASSERT_NE(font->get_Character(c), nullptr) << c;
    EXPECT_EQ(font->get_Character(c)->get_refChar(), c);
  }
  EXPECT_EQ(font->get_Character('m')->get_refChar(), 'M');
  for (char c : std::string("/+\"~' a")) {
    if (c == 'a') continue;
    EXPECT_EQ(font->get_Character(c), nullptr) << c;
  }
}

TEST_F(Early3dTitle, MainMenuIsLaidOutSlotBySlotAndMovedByTheTitlesOffset) {
  FE3dText title;
  title.set_Scale(0.44f);
  title.setDescription("MAIN MENU");
  EXPECT_STREQ(title.getDescription(), "MAIN MENU");
  EXPECT_EQ(chars(title), "MAINMENU");
  // S = 0.44, width 4.0: half a slot 0.88, gap 0.22, the space 2.5.
  const float expected[] = {0.88f, 2.86f, 4.84f, 6.82f, 11.30f, 13.28f, 15.26f, 17.24f};
  const std::vector<FEText3dCharacter*> laid = characters(title);
  ASSERT_EQ(laid.size(), 8u);
  for (size_t i = 0; i < laid.size(); ++i) {
    EXPECT_NEAR(laid[i]->get_Position().x, expected[i], 1e-4f) << i;
    EXPECT_EQ(laid[i]->get_Position().y, 0.0f);
    EXPECT_EQ(laid[i]->get_Position().z, 0.0f);
    // The axes carry the text's scale.
    EXPECT_NEAR(laid[i]->get_Rotation().getSideVec().x, 0.44f, 1e-6f);
    EXPECT_NEAR(laid[i]->get_Rotation().getUpVec().y, 0.44f, 1e-6f);
    EXPECT_FLOAT_EQ(laid[i]->get_Size(), 4.0f);
  }
  // Moved by (44, 424): (2.9568, 31.8, 0) further.
  title.setTargetPosition(44, 424);
  for (size_t i = 0; i < laid.size(); ++i) {
    EXPECT_NEAR(laid[i]->get_Position().x, expected[i] + 2.9568f, 1e-4f) << i;
    EXPECT_NEAR(laid[i]->get_Position().y, 31.8f, 1e-4f);
    EXPECT_EQ(laid[i]->get_Position().z, 0.0f);
    // The frame took the position.
    const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(laid[i]->get_RWModel()->get_Model()));
    EXPECT_NEAR(m->pos.x, expected[i] + 2.9568f, 1e-4f);
    EXPECT_NEAR(m->pos.y, 31.8f, 1e-4f);
    EXPECT_NEAR(m->right.x, 0.44f, 1e-6f);
  }
}

TEST_F(Early3dTitle, LowerCaseSpacesAndMissingCharacters) {
  const struct {
    const char* text;
    const char* made;
    std::vector<float> xs;  // at scale 1: half a slot 2.0, gap 0.5
  } cases[] = {
      {"abc", "ABC", {2.0f, 6.5f, 11.0f}},
      {"ABC", "ABC", {2.0f, 6.5f, 11.0f}},
      {"A/B", "AB", {2.0f, 6.5f}},      // left out without a gap
      {"A B", "AB", {2.0f, 9.0f}},      // the space's 2.5
      {"+", "", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    FE3dText text;
    text.setDescription(c.text);
    EXPECT_EQ(chars(text), c.made);
    const std::vector<FEText3dCharacter*> laid = characters(text);
    ASSERT_EQ(laid.size(), c.xs.size());
    for (size_t i = 0; i < laid.size(); ++i) EXPECT_NEAR(laid[i]->get_Position().x, c.xs[i], 1e-5f);
  }
}

TEST_F(Early3dTitle, CharactersAreCopiesColouredWhiteAndGrey) {
  FE3dText title;
  title.setDescription("QA");
  Quimbles3dFont* font = QuimblesFontBase::instance()->get_N3dTNRFont();
  const auto* prototype = static_cast<FEText3dCharacter*>(font->get_Character('Q'));
  const std::vector<FEText3dCharacter*> laid = characters(title);
  ASSERT_EQ(laid.size(), 2u);
  RpClump* copy = laid[0]->get_RWModel()->get_Model();
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, prototype->get_RWModel()->get_Model());
  RpAtomic* atomic = nullptr;
  RpClumpForAllAtomics(copy, [](RpAtomic* a, void* data) -> RpAtomic* {
    *static_cast<RpAtomic**>(data) = a;
    return nullptr;
  }, &atomic);
  ASSERT_NE(atomic, nullptr);
  const RwRGBA* white = RpMaterialGetColor(RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), 0));
  const RwRGBA* grey = RpMaterialGetColor(RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), 1));
  EXPECT_EQ(white->red, 255);
  EXPECT_EQ(grey->red, 155);
  EXPECT_EQ(grey->alpha, 255);
  // (0, 0) moves nothing but still pushes each frame.
  title.setTargetPosition(0, 0);
  EXPECT_NEAR(laid[1]->get_Position().x, 6.5f, 1e-5f);
  // Activated, the copies are in the parallel scene's world.
  title.Activate(true);
  RpWorld* world = RWWrapper::instance()->getRWScene(2)->getWorld();
  ASSERT_NE(world, nullptr);
  EXPECT_EQ(RpClumpGetWorld(copy), world);
  int word = 0;
  EXPECT_EQ(title.Step(word), 1);
  title.Activate(false);
  EXPECT_EQ(RpClumpGetWorld(copy), nullptr);
}

}  // namespace

namespace {

// The demo's own block-letter font (the build's overlay data base, which
// the font set reads at its start) drawn by the rasterising device: the
// title "MAIN MENU" where the menus put it, over the front-end gradient.
class Early3dTitleGolden : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    m_device = &useRasterDevice(1);
    placeParallelCamera();
  }
  rwraster::RasterDevice* m_device = nullptr;
};

TEST_F(Early3dTitleGolden, MainMenuInBlockLetters) {
  ASSERT_NE(QuimblesFontBase::instance()->get_N3dTNRFont()->get_Character('M'), nullptr);
  FEMainBackground background;
  FE3dText title;
  title.set_Scale(0.44f);
  title.setDescription("MAIN MENU");
  title.setTargetPosition(44, 424);
  title.Activate(true);
  int word = 0;
  title.Step(word);
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
  background.Render();
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->beginParallelRenderUpdate(false);
  rw->renderParallel();
  rw->endParallelRenderUpdate();
  rw->doRender();
  const rwraster::Frame shown = m_device->lastFrame();
  ASSERT_NE(shown.rgba, nullptr);
  EXPECT_TRUE(rastertest::matchesGolden("early_main_menu_3d_title", shown.rgba, shown.width, shown.height));
  title.Activate(false);
}

}  // namespace
