// The debug menu drawn in the frame's 2D phase: through the system font at
// its positions in 512 x 448 units and with its four colour sets, or
// through the small 2D font in the 640 x 480 screen; worked by a scripted
// pad frame by frame.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesSystemFont.h"
#include "RwFontFixture.h"
#include "ZInputManager.h"
#include "eekernel.h"
#include "eepad.h"
#include "game/RWLayerFixture.h"

namespace fs = std::filesystem;

namespace {

using Recorder = rwhost::RecorderDevice;

// A printed piece of text: where (raster pixels for the system font, 640 x
// 480 units for the 2D font) and how (colour set, or RGBA).
struct Printed {
  std::string text;
  int x;
  int y;
  int set;
  bool operator==(const Printed& o) const { return text == o.text && x == o.x && y == o.y && set == o.set; }
};
std::ostream& operator<<(std::ostream& os, const Printed& p) {
  return os << "{\"" << p.text << "\", " << p.x << ", " << p.y << ", " << p.set << "}";
}

class DebugMenuDraw : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    char dir[] = "/tmp/dmdraw-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    m_root = dir;
    ASSERT_TRUE(rwfixture::writeFile((m_root / "fonts/2D/t12.met").string(), rwfixture::fontFile(rwfixture::t12Spec())));
    ASSERT_TRUE(rwfixture::writeFile((m_root / "fonts/2D/fbigtxt3.met").string(),
                                     rwfixture::fontFile(rwfixture::fbigtxt3Spec())));
    host::filesSetDataRoot(m_root.c_str());
    rw = start();
    ASSERT_TRUE(QuimblesFontBase::instance()->get_N2dSSFont()->isLoaded());

    DebugMenuMenu::m_hideMenu = true;
    DebugMenuMenu::m_toReset = true;
    DebugMenuItem::set_maxLen(150);
    DebugMenu_UseSystemFont = true;
    DebugMenu_LineSpacing = 1.0f;
    font_scale_factor = 0.7f;
    menu = new DebugMenu();
    root = menu->get_pMenu();
    root->addItem("Lives", &lives, 0, 9, 1);
    root->addItem("Speed", &speed, 0.0f, 4.0f, 0.25f);
  }
  void TearDown() override {
    delete menu;
    DebugMenu_UseSystemFont = true;
    DebugMenu_LineSpacing = 1.0f;
    RWLayer::TearDown();
    host::filesSetDataRoot(nullptr);
    std::error_code ec;
    fs::remove_all(m_root, ec);
  }

  // The menu drawn in one 2D phase.
  const Recorder::Frame& render() {
    rwhost::recorder().reset();
    rw->begin2dRenderUpdate(false);
    root->RenderChildren();
    rw->end2dRenderUpdate();
    return rwhost::recorder().current();
  }
  // What the system font printed: text, raster position, colour set.
  std::vector<Printed> charsetPrints(const Recorder::Frame& f) const {
    QuimblesSystemFont* font = QuimblesFontBase::instance()->get_systemFont();
    std::vector<Printed> out;
    for (const Recorder::CharsetRecord& c : f.charsets) {
      int set = -1;
      for (int i = 0; i < QuimblesSystemFont::kNumCharsets; ++i)
        if (font->get_Charset(i) == c.charset) set = i;
      out.push_back({std::string(f.text(c)), c.x, c.y, set});
    }
    return out;
  }

  fs::path m_root;
  RWWrapper* rw = nullptr;
  DebugMenu* menu = nullptr;
  DebugMenuMenu* root = nullptr;
  int lives = 3;
  float speed = 1.5f;
};

// System font: the title at (40, 15) in set 3, lines at x 25 (20 with the
// cursor, set 1) and y 30 + spacing * 13 * line, values in set 2 after a
// column of the widest description's characters; all scaled from 512 x 448
// to the 640 x 480 raster.
TEST_F(DebugMenuDraw, SystemFontPositionsAndColourSets) {
  EXPECT_TRUE(render().charsets.empty());  // hidden at start
  DebugMenuMenu::m_hideMenu = false;

  // Value column: 8 pixels x 15 ("CAMERA SETTINGS") + 20 = 140 -> 175.
  EXPECT_EQ(charsetPrints(render()), (std::vector<Printed>{
                                         {"MAIN MENU", 50, 16, 3},
                                         {"CAMERA SETTINGS", 25, 32, 1},
                                         {"OPTIONS", 31, 46, 0},
                                         {"Lives", 31, 60, 0},
                                         {"3", 175, 60, 2},
                                         {"Speed", 31, 73, 0},
                                         {"1.500", 175, 73, 2},
                                     }));
  EXPECT_EQ(DebugMenuItem::get_sharedMaxLen(), 15);

  // Spacing 1.5: y = int(30 + 19.5 * line): 30, 49, 69, 88.
  DebugMenu_LineSpacing = 1.5f;
  root->SelectPrev();  // the cursor to the last line
  EXPECT_EQ(charsetPrints(render()), (std::vector<Printed>{
                                         {"MAIN MENU", 50, 16, 3},
                                         {"CAMERA SETTINGS", 31, 32, 0},
                                         {"OPTIONS", 31, 52, 0},
                                         {"Lives", 31, 73, 0},
                                         {"3", 175, 73, 2},
                                         {"Speed", 25, 94, 1},
                                         {"1.500", 175, 94, 2},
                                     }));
}

// A page of lines registered by another owner, opened and stepped with a
// scripted pad; only the active page is drawn, and the menu shows the
// values as they change.
TEST_F(DebugMenuDraw, ScriptedPadOpensAPageAndStepsItsLines) {
  int volume = 7;
  bool music = true;
  DebugMenuMenu* sound = new DebugMenuMenu();
  sound->set_MenuTitle("SOUND");
  sound->addItem("Music", &music);
  sound->addItem("Volume", &volume, 0, 10, 1);
  root->addItem("SOUND", sound);

  // Frame n of the loop below runs after vertical blank start + n + 1.
  const unsigned start = static_cast<unsigned>(host::clockVBlankCount());
  auto at = [&](int frame) { return std::to_string(start + 1 + frame); };
  const std::string script = at(0) + " 0 plug dualshock\n" +
                             at(2) + " 0 buttons R1 R2 SELECT\n" +  // show
                             at(3) + " 0 buttons\n" +
                             at(4) + " 0 buttons R1 R2 UP\n" +  // cursor to SOUND
                             at(5) + " 0 buttons\n" +
                             at(6) + " 0 buttons R1 R2 X\n" +  // open it
                             at(7) + " 0 buttons\n" +
                             at(8) + " 0 buttons R1 R2 DOWN\n" +  // to Volume
                             at(9) + " 0 buttons\n" +
                             at(10) + " 0 buttons R1 R2 RIGHT\n";  // held on
  std::string error;
  ASSERT_TRUE(eePadLoadScript(script.c_str(), &error)) << error;

  std::vector<int> volumeAt;  // the value after each frame
  for (int frame = 0; frame <= 50; ++frame) {
    sceGsSyncV(0);
    ZInputManager::instance()->update();
    root->Step();
    volumeAt.push_back(volume);
  }
  EXPECT_TRUE(sound->get_IsActive());
  EXPECT_FALSE(root->get_IsActive());
  // RIGHT from frame 10: counts 1, 32, 36, 40 act (frames 10, 41, 45, 49),
  // and 10 is the maximum.
  EXPECT_EQ(volumeAt[9], 7);
  EXPECT_EQ(volumeAt[10], 8);
  EXPECT_EQ(volumeAt[40], 8);
  EXPECT_EQ(volumeAt[41], 9);
  EXPECT_EQ(volumeAt[45], 10);
  EXPECT_EQ(volumeAt[50], 10);

  // Value column of SOUND: 8 x 6 ("Volume") + 20 = 68 -> 85.
  EXPECT_EQ(charsetPrints(render()), (std::vector<Printed>{
                                         {"SOUND", 50, 16, 3},
                                         {"Music", 31, 32, 0},
                                         {"On", 85, 32, 2},
                                         {"Volume", 25, 46, 1},
                                         {"10", 85, 46, 2},
                                     }));
  eePadLoadScript("", &error);
  eePadSetButtons(0, 0);
}

// The small 2D font: rows of int(0.8 x 480 x the font height at
// font_scale_factor) units from y 420 (the title) downwards, text at x 30 in
// magenta (title), white (cursor) or grey, values in red after the widest
// description's width; depth 0.00001.
TEST_F(DebugMenuDraw, TwoDimensionalFontRowsAndColours) {
  DebugMenuMenu::m_hideMenu = false;
  DebugMenu_UseSystemFont = false;
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dSSFont();
  const int row = static_cast<int>(0.8f * 480 * font->get_fontHeight(0.7f));
  ASSERT_EQ(row, 10);
  const int column = font->get_TextLen("CAMERA SETTINGS", 0.7f);
  ASSERT_EQ(column, 134);

  const Recorder::Frame& f = render();
  EXPECT_TRUE(f.charsets.empty());
  EXPECT_EQ(DebugMenuItem::get_sharedMaxLen(), column);
  struct Want {
    const char* text;
    int x;
    int y;
    RwRGBA colour;
  };
  const RwRGBA magenta = {255, 0, 255, 255};
  const RwRGBA white = {255, 255, 255, 255};
  const RwRGBA grey = {155, 155, 155, 255};
  const RwRGBA red = {255, 0, 0, 255};
  const Want want[] = {
      {"MAIN MENU", 30, 420, magenta},    {"CAMERA SETTINGS", 30, 410, white}, {"OPTIONS", 30, 400, grey},
      {"Lives", 30, 390, grey},           {"3", column + 40, 390, red},        {"Speed", 30, 380, grey},
      {"1.500", column + 40, 380, red},
  };
  ASSERT_EQ(f.texts.size(), sizeof want / sizeof want[0]);
  RwCamera* camera = scene(1)->getCamera();
  const float layer = RwCameraGetNearClipPlane(camera) +
                      0.00001f * (RwCameraGetFarClipPlane(camera) - RwCameraGetNearClipPlane(camera));
  for (size_t i = 0; i < f.texts.size(); ++i) {
    const Recorder::TextRecord& t = f.texts[i];
    SCOPED_TRACE(want[i].text);
    EXPECT_EQ(f.text(t), want[i].text);
    EXPECT_FLOAT_EQ(t.position().x, g_winBBox.x + g_winBBox.w * want[i].x / 640.0f);
    EXPECT_FLOAT_EQ(t.position().y, g_winBBox.y + g_winBBox.h * want[i].y / 480.0f);
    EXPECT_FLOAT_EQ(t.height, font->get_fontHeight(0.7f));
    EXPECT_FLOAT_EQ(t.layerDepth, layer);
    for (const RwRGBA& c : t.colors) {
      EXPECT_EQ(c.red, want[i].colour.red);
      EXPECT_EQ(c.green, want[i].colour.green);
      EXPECT_EQ(c.blue, want[i].colour.blue);
      EXPECT_EQ(c.alpha, want[i].colour.alpha);
    }
  }

  // Spacing 2: y = int(420 - 2 x (line + 1) x 10).
  DebugMenu_LineSpacing = 2.0f;
  const Recorder::Frame& g = render();
  ASSERT_EQ(g.texts.size(), 7u);
  EXPECT_FLOAT_EQ(g.texts[0].position().y, g_winBBox.h * 420 / 480.0f);
  EXPECT_FLOAT_EQ(g.texts[1].position().y, g_winBBox.h * 400 / 480.0f);
  EXPECT_FLOAT_EQ(g.texts[6].position().y, g_winBBox.h * 340 / 480.0f);
}

}  // namespace
