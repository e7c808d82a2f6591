// The movie-item build's texture filter tuning: one filter mode and one
// mipmap K for every texture of the current dictionary, none elsewhere.
#include <gtest/gtest.h>

#include "RWTextureFilter.h"
#include "RWWrapper.h"
#include "game/RWLayerFixture.h"
#include "rwimage.h"
#include "rwsky.h"
#include "rwtexture.h"

namespace {

// The fixture starts the layer before each test, so the texture and dictionary calls in the tests
// have a running engine beneath them.
class TextureFilter : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();
    // Whatever start() prints is captured and dropped, which keeps it out of the test log.
    testing::internal::CaptureStdout();
    start();
    testing::internal::GetCapturedStdout();
  }
  // Gives the texture its own mode and K before it joins d, so a later change or its absence can
  // be seen. The dictionary then owns it, and destroying d frees it.
  static RwTexture* add(RwTexDictionary* d, const char* name, RwTextureFilterMode filter, float k) {
    RwTexture* t = RwTextureCreate(RwRasterCreate(1, 1, 32, rwRASTERTYPETEXTURE));
    RwTextureSetName(t, name);
    RwTextureSetFilterMode(t, filter);
    RpSkyTextureSetMipmapK(t, k);
    RwTexDictionaryAddTexture(d, t);
    return t;
  }
};

TEST_F(TextureFilter, EveryTextureOfTheCurrentDictionaryGetsTheModeAndK) {
  EXPECT_EQ(mipKValue, -10.0f);
  RwTexDictionary* current = RwTexDictionaryCreate();
  RwTexDictionary* other = RwTexDictionaryCreate();
  // None of the three starts with rwFILTERLINEARMIPLINEAR, so finding that mode later proves it
  // was set.
  RwTexture* mine[] = {add(current, "floor", rwFILTERNEAREST, 0.0f), add(current, "wall", rwFILTERLINEAR, -3.0f),
                       add(current, "sky", rwFILTERMIPNEAREST, 2.5f)};
  RwTexture* elsewhere = add(other, "door", rwFILTERNEAREST, -1.0f);
  RwTexDictionarySetCurrent(current);
  // These values are exact in binary, so K can be compared with equality. The closing 0.0 follows
  // -9.75, so even "floor", created with 0.0, must be written again.
  for (float k : {-10.25f, -9.75f, 0.0f}) {
    SCOPED_TRACE(k);
    setFilterAndK(k);
    EXPECT_EQ(mipValueTest, k);
    for (RwTexture* t : mine) {
      EXPECT_EQ(RwTextureGetFilterMode(t), rwFILTERLINEARMIPLINEAR) << RwTextureGetName(t);
      EXPECT_EQ(RpSkyTextureGetMipmapK(t), k) << RwTextureGetName(t);
    }
    EXPECT_EQ(RwTextureGetFilterMode(elsewhere), rwFILTERNEAREST);
    EXPECT_EQ(RpSkyTextureGetMipmapK(elsewhere), -1.0f);
  }
  // The callback lets the walk go on.
  EXPECT_EQ(textureDictionaryCallback(mine[0], nullptr), mine[0]);
  // Cleared first, so the current dictionary is never a destroyed one.
  RwTexDictionarySetCurrent(nullptr);
  RwTexDictionaryDestroy(current);
  RwTexDictionaryDestroy(other);
}

TEST_F(TextureFilter, WithoutACurrentDictionaryOnlyTheValueIsKept) {
  RwTexDictionarySetCurrent(nullptr);
  setFilterAndK(-10.5f);
  EXPECT_EQ(mipValueTest, -10.5f);
}

}  // namespace
