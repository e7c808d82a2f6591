// The movie-item build's character debug step: the second pad moves the
// texture filter's mipmap K by 0.25 a press, on "torvo" only and only while
// the first pad is a known kind; every change is applied to the current
// dictionary's textures.
#include <gtest/gtest.h>

#include <string>

#include "RWCharacterActorEntity.h"
#include "RWTextureFilter.h"
#include "RWWrapper.h"
#include "ZInputManager.h"
#include "eekernel.h"
#include "eepad.h"
#include "game/RWLayerFixture.h"
#include "rwimage.h"
#include "rwsky.h"
#include "rwtexture.h"

namespace {

class CharacterDebugStep : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    testing::internal::CaptureStdout();
    start();
    ZInputManager::instance();
    testing::internal::GetCapturedStdout();
    mipKValue = -10.0f;
    m_dictionary = RwTexDictionaryCreate();
    m_texture = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
    RwTextureSetName(m_texture, "floor");
    RpSkyTextureSetMipmapK(m_texture, 1.0f);
    RwTexDictionaryAddTexture(m_dictionary, m_texture);
    RwTexDictionarySetCurrent(m_dictionary);
  }
  void TearDown() override {
    pads("dualshock", "");
    RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(m_dictionary);
    mipKValue = -10.0f;
    RWLayer::TearDown();
  }
  // The first pad of `first`'s kind, the second a DualShock holding
  // `buttons`, read by the next input update.
  static void pads(const char* first, const char* buttons) {
    const std::string script = std::string("0 0 plug ") + first + "\n0 1 plug dualshock\n0 1 buttons " + buttons + "\n";
    std::string error;
    ASSERT_TRUE(eePadLoadScript(script.c_str(), &error)) << error;
    sceGsSyncV(0);
    ZInputManager::instance()->update();
  }
  RwTexDictionary* m_dictionary = nullptr;
  RwTexture* m_texture = nullptr;
};

TEST_F(CharacterDebugStep, TheSecondPadMovesKByAQuarterAPress) {
  RWCharacterActorEntity torvo;
  torvo.setName("torvo");
  const struct {
    const char* buttons;
    float k;
  } steps[] = {
      {"TRIANGLE", -10.25f},          // down: lower
      {"TRIANGLE", -10.25f},          // held: nothing
      {"", -10.25f},                  //
      {"SQUARE", -10.0f},             // down: raise
      {"", -10.0f},                   //
      {"SQUARE", -9.75f},             //
      {"", -9.75f},                   //
      {"TRIANGLE SQUARE", -9.75f},    // both: down and up again
      {"", -9.75f},                   //
      {"TRIANGLE", -10.0f},           //
  };
  int n = 0;
  for (const auto& s : steps) {
    SCOPED_TRACE(n++);
    pads("dualshock", s.buttons);
    torvo.debug();
    EXPECT_EQ(mipKValue, s.k);
  }
  EXPECT_EQ(mipValueTest, -10.0f);
  EXPECT_EQ(RpSkyTextureGetMipmapK(m_texture), -10.0f);
  EXPECT_EQ(RwTextureGetFilterMode(m_texture), rwFILTERLINEARMIPLINEAR);
}

// Another character: no change, nothing applied. A digital first pad is a
// known kind.
TEST_F(CharacterDebugStep, OnlyTorvo) {
  const struct {
    const char* name;
    const char* first;
    float k;
  } cases[] = {{"zib", "dualshock", -10.0f}, {"torvo", "digital", -10.25f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + c.first);
    mipKValue = -10.0f;
    RpSkyTextureSetMipmapK(m_texture, 1.0f);
    RWCharacterActorEntity character;
    character.setName(c.name);
    pads(c.first, "");
    pads(c.first, "TRIANGLE");
    character.debug();
    EXPECT_EQ(mipKValue, c.k);
    EXPECT_EQ(RpSkyTextureGetMipmapK(m_texture), c.k == -10.0f ? 1.0f : c.k);
  }
}

}  // namespace
