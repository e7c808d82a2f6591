// Pad-button hints: the glyph, plate and text places of a cross hint, the
// pictures of texture mode 1 read from "xtext/" and owned, a hint without
// text, a changed id, and an id outside the four buttons.
#include <string>

#include "FEButton.h"
#include "FESprite.h"
#include "FrontEndFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "rwtexture.h"

namespace {

class Button : public FrontEndTest {};

TEST_F(Button, ACrossHintPlacesGlyphPlateAndText) {
  FEButton hint;
  hint.set_iButonID(0);
  hint.setDescription("SELECT");
  hint.set_Position(ZVec3(360.0f, 45.0f, 0.3f));
  hint.initialize();
  FESprite* glyph = hint.get_ButtonImage();
  FESprite* plate = hint.get_DescriptionImage();
  ASSERT_NE(glyph, nullptr);
  ASSERT_NE(plate, nullptr);
  EXPECT_STREQ(RwTextureGetName(glyph->get_Texture()), "x_button");
  EXPECT_STREQ(RwTextureGetName(plate->get_Texture()), "button_plate");
  const Pass pass = draw2d([&] { hint.Render(); });
  ASSERT_EQ(pass.paths.size(), 2u);
  // Glyph over (360..390, 45..75), plate over (382..512, 47..73) just
  // behind it; both drawn 2.5 units left as every sprite.
  const struct {
    float x0, y0, x1, y1, depth;
  } boxes[2] = {{360.0f, 45.0f, 390.0f, 75.0f, 0.3f}, {382.0f, 47.0f, 512.0f, 73.0f, 0.3001f}};
  for (int i = 0; i < 2; ++i) {
    const fetest::Drawn& d = pass.paths[static_cast<size_t>(i)];
    EXPECT_NEAR(d.minX + 2.5f, boxes[i].x0, 1e-3f) << i;
    EXPECT_NEAR(d.maxX + 2.5f, boxes[i].x1, 1e-3f) << i;
    EXPECT_NEAR(d.minY, boxes[i].y0, 1e-3f) << i;
    EXPECT_NEAR(d.maxY, boxes[i].y1, 1e-3f) << i;
    EXPECT_NEAR(d.depth, boxes[i].depth, 1e-5f) << i;
  }
  // The text centred on x 456, y 55, in front. The demo's big font (0.07
  // high, 18 of 24 pixels a character) at the scales (0.18, 0.2) and size
  // 1: 0.07 x 2 x 0.2 = 0.028 high, "SELECT" 640 x 0.14 x 6 x 18 / 24 x
  // 0.18 = 72.576 units wide, as measured at 0.18 (72): from 456 - 36.
  ASSERT_EQ(pass.texts.size(), 1u);
  EXPECT_EQ(pass.texts[0].text, "SELECT");
  EXPECT_EQ(pass.texts[0].x, 420);
  EXPECT_EQ(pass.texts[0].y, 55);
  EXPECT_NEAR(pass.texts[0].drawnHeight, 0.028f, 1e-6f);
  EXPECT_NEAR(pass.texts[0].drawnWidth, 72.576f, 1e-3f);
  EXPECT_NEAR(pass.texts[0].depth, 0.2999f, 1e-5f);
  const RwRGBA colour = pass.texts[0].colour;
  EXPECT_EQ(colour.red, 17);
  EXPECT_EQ(colour.green, 110);
  EXPECT_EQ(colour.blue, 153);
  EXPECT_EQ(colour.alpha, 255);
  EXPECT_EQ(QuimblesFontBase::instance()->get_N2dFBFont()->get_scale_X(), 1.0f);
}

TEST_F(Button, TextureModeOneReadsTheShortNamesFromItsFolderAndOwnsThem) {
  FEButton hint;
  hint.set_iButonID(3);
  hint.set_iTextureMode(1);
  hint.setTexturePath("xtext/");
  hint.set_Position(ZVec3(100.0f, 100.0f, 0.3f));
  host::traceClear();
  host::traceEnable(true);
  hint.initialize();
  host::traceEnable(false);
  std::vector<std::string> reads;
  for (const std::string& line : host::traceLines())
    if (line.rfind("RwTextureRead(", 0) == 0 || line.rfind("RwImageSetPath(", 0) == 0) reads.push_back(line);
  EXPECT_EQ(reads, (std::vector<std::string>{"RwImageSetPath(\"xtext/\")", "RwTextureRead(\"bsquare\", \"balpha\")",
                                             "RwImageSetPath(\"xtext/\")", "RwTextureRead(\"bplate\", \"\")"}));
  for (FESprite* sprite : {hint.get_ButtonImage(), hint.get_DescriptionImage()}) {
    ASSERT_NE(sprite->get_Texture(), nullptr);
    EXPECT_EQ(sprite->get_iTextureMode(), 1);
    EXPECT_EQ(RwTextureGetDictionary(sprite->get_Texture()), nullptr);
    EXPECT_EQ(RwTextureGetRefCount(sprite->get_Texture()), 1);
  }
  // Without text only the two pictures are drawn.
  const Pass pass = draw2d([&] { hint.Render(); });
  EXPECT_EQ(pass.paths.size(), 2u);
  EXPECT_TRUE(pass.texts.empty());
}

TEST_F(Button, AChangedIdAndAFreshInitializeReplaceBothPictures) {
  FEButton hint;
  hint.set_iButonID(2);
  hint.setDescription("BACK");
  hint.initialize();
  EXPECT_STREQ(RwTextureGetName(hint.get_ButtonImage()->get_Texture()), "triangle_button");
  hint.set_iButonID(1);
  hint.set_Position(ZVec3(10.0f, 20.0f, 0.05f));
  hint.initialize();
  EXPECT_STREQ(RwTextureGetName(hint.get_ButtonImage()->get_Texture()), "circle_button");
  EXPECT_EQ(hint.get_DescriptionImage()->get_Position().x, 32.0f);
  EXPECT_EQ(hint.get_DescriptionImage()->get_Position().y, 22.0f);
  const Pass pass = draw2d([&] { hint.Render(); });
  ASSERT_EQ(pass.texts.size(), 1u);
  EXPECT_EQ(pass.texts[0].colour.red, 190);
  EXPECT_EQ(pass.texts[0].colour.green, 11);
  EXPECT_EQ(pass.texts[0].colour.blue, 48);
  // A new description shows at once; none removes the text.
  hint.setDescription("GO");
  EXPECT_EQ(draw2d([&] { hint.Render(); }).texts[0].text, "GO");
  hint.setDescription(nullptr);
  EXPECT_TRUE(draw2d([&] { hint.Render(); }).texts.empty());
}

TEST_F(Button, AnIdOutsideTheFourButtonsShowsThePlateAndBlackText) {
  FEButton hint;
  hint.set_iButonID(7);
  hint.setDescription("ODD");
  hint.initialize();
  EXPECT_EQ(hint.get_ButtonImage(), nullptr);
  const Pass pass = draw2d([&] { hint.Render(); });
  EXPECT_EQ(pass.paths.size(), 1u);
  ASSERT_EQ(pass.texts.size(), 1u);
  EXPECT_EQ(pass.texts[0].colour.red, 0);
  EXPECT_EQ(pass.texts[0].colour.blue, 0);
  EXPECT_EQ(pass.texts[0].colour.alpha, 255);
}

TEST_F(Button, AFolderIsCutAtSixtyThreeCharacters) {
  FEButton hint;
  EXPECT_STREQ(hint.get_TexturePath(), "fetexts/");
  hint.setTexturePath(std::string(100, 'f').c_str());
  EXPECT_EQ(std::string(hint.get_TexturePath()), std::string(63, 'f'));
}

}  // namespace
