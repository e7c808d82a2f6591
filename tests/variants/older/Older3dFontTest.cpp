// The older builds' 3-D menu font: loading the 42 characters from sub-base 0
// of the packed data base, the characters' live scale and frame, the debug
// line "3d font scale", and the older form of PrintTextFormattedOut.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "Base.h"
#include "BaseFixture.h"
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "FEText3dRWModel.h"
#include "FETextCharacter.h"
#include "FETextCharacterBase.h"
#include "FrontEndFixture.h"
#include "HostFiles.h"
#include "KitBytes.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "ZColor.h"
#include "ZSList.h"
#include "rwframe.h"
#include "rwworld.h"

namespace fs = std::filesystem;

namespace {

const std::string kSet = "!,-.0123456789:?ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// Item i: a flat quad from x = 0 to x = width(i), so each model's width
// tells its item.
float width(int i) { return 0.5f + 0.25f * static_cast<float>(i); }
kitbytes::Bytes quadClump(float w) {
  kitbytes::Geometry g;
  g.vertices = {{0.0f, 0.0f, 0.0f}, {w, 0.0f, 0.0f}, {w, 1.0f, 0.0f}, {0.0f, 1.0f, 0.0f}};
  g.triangles = {{0, 1, 2, 0}, {0, 2, 3, 0}};
  g.materials = {kitbytes::Material{}};
  return kitbytes::clump({g});
}

class Older3dFont : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    char dir[] = "/tmp/older-font-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_data = dir;
    font3d_scale_factor = 1.0f;
  }
  void TearDown() override {
    font3d_scale_factor = 1.0f;
    BASE_CloseForTest();
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    host::filesSetDataOverlay(nullptr);
    FrontEndTest::TearDown();
    fs::remove_all(m_data);
  }
  // Opens a data base whose sub-base 0 holds `items` (and the fonts'
  // sub-base count covers it).
  void openBase(const std::vector<kitbytes::Bytes>& items) {
    fixture::BaseWriter writer;
    for (size_t i = 0; i < items.size(); ++i)
      writer.addItem(0, static_cast<int>(i), fixture::Bytes(items[i].begin(), items[i].end()));
    writer.addItem(1, 0, fixture::patternBytes(8, 1));
    ASSERT_TRUE(fixture::writeFile((m_data / "QUIMBLES.BSE").string(), writer.build()));
    BASE_CloseForTest();
    host::filesSetDataRoot(m_data.c_str());
    // The build's own overlay would lay its data base over the test's.
    host::filesSetDataOverlay(m_data.c_str());
    testing::internal::CaptureStdout();
    ASSERT_EQ(BASE_InitBase(), 0);
    testing::internal::GetCapturedStdout();
  }
  static std::vector<kitbytes::Bytes> fullSet() {
    std::vector<kitbytes::Bytes> items;
    for (size_t i = 0; i < kSet.size(); ++i) items.push_back(quadClump(width(static_cast<int>(i))));
    return items;
  }
  // The font's characters in list order.
  static std::string listed(FETextCharacterBase& font, std::vector<float>* sizes = nullptr) {
    std::string out;
    ZSListIterator<FETextCharacter*> it(font.get_List());
    for (it.first(); !it.isDone(); it.next()) {
      out += it.currentItem()->get_refChar();
      if (sizes) sizes->push_back(static_cast<FEText3dCharacter*>(it.currentItem())->get_Size());
    }
    return out;
  }
  static int loadQuietly(FETextCharacterBase& font) {
    testing::internal::CaptureStdout();
    const bool loaded = font.LoadFont("ch");
    testing::internal::GetCapturedStdout();
    return loaded ? 1 : 0;
  }
  static float length(const ZVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

  fs::path m_data;
};

TEST_F(Older3dFont, ACompleteSubBaseGivesTheSetFromZDownToTheExclamationMark) {
  openBase(fullSet());
  FETextCharacterBase font;
  ASSERT_EQ(loadQuietly(font), 1);
  std::vector<float> sizes;
  const std::string order = listed(font, &sizes);
  EXPECT_EQ(order, std::string(kSet.rbegin(), kSet.rend()));
  ASSERT_EQ(sizes.size(), 42u);
  // Each character carries its own item's model: 'Z' is item 41.
  for (size_t k = 0; k < sizes.size(); ++k) EXPECT_FLOAT_EQ(sizes[k], width(static_cast<int>(41 - k))) << k;
  EXPECT_EQ(order.find('/'), std::string::npos);
  // The sub-base went again after the load.
  EXPECT_EQ(MainBases[0], nullptr);
}

TEST_F(Older3dFont, UnreadableItemsAreLeftOutAndAMissingSubBaseLoadsNothing) {
  std::vector<kitbytes::Bytes> items = fullSet();
  items[4] = kitbytes::Bytes(40, 0x11);  // '0': no clump chunk in it
  items[20] = kitbytes::Bytes();         // 'E': empty
  openBase(items);
  FETextCharacterBase font;
  ASSERT_EQ(loadQuietly(font), 1);
  const std::string order = listed(font);
  EXPECT_EQ(order.size(), 40u);
  EXPECT_EQ(order.find('0'), std::string::npos);
  EXPECT_EQ(order.find('E'), std::string::npos);
  EXPECT_EQ(order.front(), 'Z');
  EXPECT_EQ(order.back(), '!');

  // Without sub-base 0 the load fails and the font stays empty.
  BASE_CloseForTest();
  fixture::BaseWriter other;
  other.addItem(2, 0, fixture::patternBytes(8, 2));
  ASSERT_TRUE(fixture::writeFile((m_data / "QUIMBLES.BSE").string(), other.build()));
  testing::internal::CaptureStdout();
  ASSERT_EQ(BASE_InitBase(), 0);
  testing::internal::GetCapturedStdout();
  FETextCharacterBase empty;
  EXPECT_EQ(loadQuietly(empty), 0);
  EXPECT_EQ(empty.get_List().getNumItems(), 0);
}

TEST_F(Older3dFont, TheLiveScaleScalesTheAxesAtTheNextStepAndKeepsThePosition) {
  openBase({quadClump(2.0f)});
  FEText3dCharacter character;
  testing::internal::CaptureStdout();
  BASE_LoadBaseToMemory(0);
  testing::internal::GetCapturedStdout();
  ASSERT_TRUE(character.load_Char(BASE_GetDataPtr(0, 0), static_cast<int>(BASE_GetDataSize(0, 0))));
  EXPECT_FLOAT_EQ(character.get_Size(), 2.0f);
  RwFrame* frame = RpClumpGetFrame(character.get_RWModel()->get_Model());
  ASSERT_NE(frame, nullptr);

  // At the same scale only the frame is written: the position, then the axes,
  // marked orthogonal.
  EXPECT_TRUE(character.Step());
  const RwMatrix* m = RwFrameGetMatrix(frame);
  EXPECT_EQ(m->flags, 2u);
  EXPECT_FLOAT_EQ(m->pos.z, -105.0f);
  EXPECT_FLOAT_EQ(m->right.x, 1.0f);
  EXPECT_FLOAT_EQ(m->up.y, 1.0f);
  EXPECT_FLOAT_EQ(m->at.z, 1.0f);

  const struct {
    float scale;
    float rowLength;
  } steps[] = {{2.0f, 2.0f}, {2.0f, 2.0f}, {1.0f, 1.0f}, {0.5f, 0.5f}, {1.0f, 1.0f}};
  for (const auto& s : steps) {
    SCOPED_TRACE(s.scale);
    font3d_scale_factor = s.scale;
    // Nothing changes before the step.
    character.Step();
    const ZMatrix4& r = character.get_Rotation();
    for (const ZVec3* row : {&r.getSideVec(), &r.getUpVec(), &r.getForwardVec()})
      EXPECT_NEAR(length(*row), s.rowLength, 1e-5f);
    EXPECT_EQ(character.get_Position().x, 0.0f);
    EXPECT_EQ(character.get_Position().z, -105.0f);
    EXPECT_NEAR(m->right.x, s.rowLength, 1e-5f);
    EXPECT_NEAR(m->up.y, s.rowLength, 1e-5f);
    EXPECT_NEAR(m->at.z, s.rowLength, 1e-5f);
    EXPECT_FLOAT_EQ(m->pos.z, -105.0f);
  }
  BASE_UnLoadBase(0);
}

TEST_F(Older3dFont, TheScaleLineExistsOnceAndGoesWithTheFirstCharacterDestroyed) {
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  ASSERT_NE(root->findMenu("OPTIONS"), nullptr);
  auto lines = [root] {
    DebugMenuMenu* options = root->findMenu("OPTIONS");
    int n = 0;
    for (int i = 0; i < options->get_NumItems(); ++i) {
      const char* text = options->get_Item(i)->get_pDescription();
      if (text && std::string(text) == "3d font scale") ++n;
    }
    return n;
  };
  // The font set's own characters (over the build's overlay) may have made
  // the line already.
  EXPECT_LE(lines(), 1);
  auto* a = new FEText3dCharacter();
  auto* b = new FEText3dCharacter();
  auto* c = new FEText3dCharacter();
  EXPECT_EQ(lines(), 1);
  delete b;
  EXPECT_EQ(lines(), 0);
  auto* d = new FEText3dCharacter();
  EXPECT_EQ(lines(), 1);
  delete a;
  delete c;
  delete d;
  EXPECT_EQ(lines(), 0);
}

#if !defined(QUIMBLES_VARIANT_EARLY)
// With a width that holds one word a line, each word is a line.
TEST_F(Older3dFont, FormattedOutDrawsFiveLinesMoreThanItsFirstLineCount) {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dSSFont();
  ASSERT_NE(font, nullptr);
  char text[] = "ONE TWO SIX TEN SUN MAP CUP HAT BOX";
  const int width = font->get_TextLen("SUN", 1.0f) + 4;
  const ZColor white(255, 255, 255, 255);
  const struct {
    int firstLines;
    std::vector<std::string> drawn;
  } cases[] = {
      {0, {"ONE", "TWO", "SIX", "TEN", "SUN"}},
      {2, {"ONE", "TWO", "SIX", "TEN", "SUN", "MAP", "CUP"}},
      {9, {"ONE", "TWO", "SIX", "TEN", "SUN", "MAP", "CUP", "HAT", "BOX"}},
  };
  const float h = font->get_fontHeight(1.0f);
  const int lineStep = static_cast<int>(1.5f * static_cast<float>(static_cast<int>(480.0f * h)));
  ASSERT_GT(lineStep, 0);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.firstLines);
    const Pass pass = draw2d([&] { font->PrintTextFormattedOut(text, 40, 400, width, 1.0f, white, 0.1f, 0.0f, c.firstLines); });
    ASSERT_EQ(pass.texts.size(), c.drawn.size());
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      EXPECT_EQ(pass.texts[i].text, c.drawn[i]);
      EXPECT_EQ(pass.texts[i].x, 40);
    }
    // Each line 1.5 line heights below the one before.
    EXPECT_NEAR(pass.texts[1].y, pass.texts[0].y - lineStep, 1);
  }
}

#endif

}  // namespace
