// The object animator: delta-morph weights that oscillate, wrap (with
// auto-stop) or follow the AI's channels, the ten-frame ramp, morphed
// drawing, texture swaps forwards, to and fro and across materials, and the
// object's requests (start, stop, wrap rate, channels).
#include <string>
#include <vector>

#include "ObjectFixture.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "RwObjectAnimator.h"
#include "rwanim.h"
#include "rwcamera.h"
#include "rwtexture.h"

namespace {

using objfix::ObjectLevel;

class Animator : public ObjectLevel {
 protected:
  void SetUp() override {
    ObjectLevel::SetUp();
    ASSERT_TRUE(loadPackage());
  }
  void TearDown() override {
    buildingDic = false;
    ObjectLevel::TearDown();
  }
  // The names of the textures the materials show.
  std::vector<std::string> shown(RWObjectEntity* o) {
    std::vector<std::string> out;
    RpGeometry* g = geometryOf(o);
    for (int i = 0; i < RpGeometryGetNumMaterials(g); ++i) {
      RwTexture* t = RpMaterialGetTexture(RpGeometryGetMaterial(g, i));
      out.push_back(t ? RwTextureGetName(t) : "-");
    }
    return out;
  }
};

TEST_F(Animator, TheWaterOscillatesEachTargetBetweenTheLimitsOfItsKind) {
  RWObjectEntity* water = object("water01", "water");
  RwObjectAnimator* animator = water->getAnimator();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->isAnimating());  // the row starts it
  EXPECT_EQ(water->getMaxFade(), 76);
  RpGeometry* g = geometryOf(water);
  ASSERT_EQ(RpDMorphGeometryGetNumDMorphTargets(g), 4u);
  const char* names[] = {"UV", "VTX1", "VTX2", "VTX3"};
  for (RwUInt32 k = 0; k < 4; ++k)
    EXPECT_STREQ(RpDMorphTargetGetName(RpDMorphGeometryGetDMorphTarget(g, k)), names[k]);

  // The weight written in an update is the value before the step. The UV
  // target climbs by 0.001: in single precision it first reaches 0.55 in
  // the 551st update (550 in exact decimals), then turns.
  int firstAtTop = 0;
  for (int n = 1; n <= 560; ++n) {
    update(water);
    if (!firstAtTop && animator->getMorphValue(0) == 0.55f) firstAtTop = n;
  }
  EXPECT_EQ(firstAtTop, 551);
  EXPECT_EQ(animator->getOscillatingDir(0), 1);
  EXPECT_EQ(weights(water)[0], animator->getMorphValue(0) + 0.001f);

  // VTX1: 0.02 a step up to 0.2, down to 0.02, up again. In single
  // precision ten steps land a hair below 0.2, so the eleventh takes the
  // limit; on the way down the tenth step lands a hair above 0.02.
  RWObjectEntity* fresh = object("water02", "water");
  RwObjectAnimator* second = fresh->getAnimator();
  std::vector<float> vtx1, vtx2;
  for (int n = 0; n < 22; ++n) {
    update(fresh);
    vtx1.push_back(second->getMorphValue(1));
    vtx2.push_back(second->getMorphValue(2));
  }
  EXPECT_NEAR(vtx1[0], 0.02f, 1e-6f);
  EXPECT_NEAR(vtx1[9], 0.2f, 1e-6f);
  EXPECT_LT(vtx1[9], 0.2f);
  EXPECT_EQ(vtx1[10], 0.2f);  // the limit itself
  EXPECT_EQ(second->getOscillatingDir(1), 0);
  EXPECT_NEAR(vtx1[11], 0.18f, 1e-6f);
  EXPECT_GT(vtx1[19], 0.02f);
  EXPECT_EQ(vtx1[20], 0.02f);  // at or below the low limit: the limit
  EXPECT_NEAR(vtx1[21], 0.04f, 1e-6f);
  EXPECT_NEAR(weights(fresh)[1], vtx1[20], 1e-6f);  // the value before the last step
  // VTX2 steps by 0.015: 0.09 + 0.015 passes 0.1, which it takes; then down
  // to 0.015.
  EXPECT_NEAR(vtx2[5], 0.09f, 1e-6f);
  EXPECT_EQ(vtx2[6], 0.1f);
  EXPECT_EQ(vtx2[12], 0.015f);
  EXPECT_EQ(second->getMorphValue(3), second->getMorphValue(2));
}

TEST_F(Animator, MorphedWeightsAreWhatTheAtomicDraws) {
  RWObjectEntity* water = object("water01", "water");
  water->setPosition(ZVec3(0, 0, 300));
  for (int n = 0; n < 3; ++n) update(water);
  RwReal* w = weights(water);
  RwCamera* camera = scene(0)->getCamera();
  RwCameraBeginUpdate(camera);
  rwhost::recorder().reset();
  water->render();
  RwCameraEndUpdate(camera);
  const auto& frame = rwhost::recorder().current();
  ASSERT_EQ(frame.meshes.size(), 1u);
  const auto& mesh = frame.meshes[0];
  // Vertex 0 at (-10, 0, -10): the three position targets raise it by 10,
  // 20 and 30; the coordinate target moves (0, 0) by (0.5, 0.5).
  const RwV3d& p = frame.positions[mesh.firstPosition];
  EXPECT_FLOAT_EQ(p.y, w[1] * 10.0f + w[2] * 20.0f + w[3] * 30.0f);
  EXPECT_EQ(p.x, -10.0f);
  const RwTexCoords& uv = frame.texCoords[mesh.firstTexCoord];
  EXPECT_FLOAT_EQ(uv.u, w[0] * 0.5f);
}

TEST_F(Animator, AnExplosionWaitsForItsStartThenClimbsDropsAndStops) {
  RWObjectEntity* boom = object("explode01", "explode");
  RwObjectAnimator* animator = boom->getAnimator();
  ASSERT_NE(animator, nullptr);
  update(boom);
  EXPECT_FALSE(animator->isAnimating());
  EXPECT_EQ(weights(boom)[0], 0.0f);
  boom->startTextureAnim(1.0f);
  std::vector<float> written;
  for (int n = 0; n < 12; ++n) {
    update(boom);
    written.push_back(weights(boom)[0]);
  }
  // 0, 0.1, ..., 0.8 written; the tenth step reaches 1.0, which drops the
  // weight to 0 and stops the animation.
  for (int n = 0; n < 9; ++n) EXPECT_NEAR(written[static_cast<size_t>(n)], 0.1f * n, 1e-6f) << n;
  EXPECT_EQ(written[9], 0.0f);
  EXPECT_EQ(written[11], 0.0f);
  EXPECT_FALSE(animator->isAnimating());
  EXPECT_EQ(animator->getMorphValue(0), 0.0f);
}

TEST_F(Animator, WrapRatesAreClampedAndRunBackwards) {
  RWObjectEntity* oil = object("oil", "oilslick");
  RwObjectAnimator* animator = oil->getAnimator();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->getWrapRate(), 0.001f);
  struct Case {
    float asked, stored;
  };
  for (const Case& c : {Case{2.0f, 0.9f}, Case{-2.0f, -0.9f}, Case{0.95f, 0.95f}, Case{-0.999f, -0.999f}}) {
    oil->setUVAnimationWrapRate(c.asked);
    EXPECT_EQ(animator->getWrapRate(), c.stored) << c.asked;
  }
  // Backwards by 0.5: a value at or below 0 is raised by 1.
  oil->setUVAnimationWrapRate(-0.5f);
  std::vector<float> written;
  for (int n = 0; n < 5; ++n) {
    update(oil);
    written.push_back(weights(oil)[0]);
  }
  EXPECT_EQ(written, (std::vector<float>{0.0f, 0.5f, 1.0f, 0.5f, 1.0f}));
}

TEST_F(Animator, TheAIWritesTheWeightsOfItsChannels) {
  RWObjectEntity* ball = object("ball", "plasmaball_shd");
  RwObjectAnimator* animator = ball->getAnimator();
  ASSERT_NE(animator, nullptr);
  ball->setChannelValue(0, 1.7f);
  EXPECT_EQ(animator->getMorphValue(0), 1.0f);
  ball->setChannelValue(0, -3.0f);
  EXPECT_EQ(animator->getMorphValue(0), 0.0f);
  ball->setChannelValue(0, 0.25f);
  ball->setChannelValue(4, 0.5f);  // no such channel
  ball->startTextureAnim(1.0f);
  update(ball);
  update(ball);
  EXPECT_EQ(weights(ball)[0], 0.25f);  // held, not wrapped
  EXPECT_EQ(animator->getMorphValue(0), 0.25f);
  // A target the AI does not drive keeps its value.
  RWObjectEntity* oil = object("oil", "oilslick");
  oil->setChannelValue(0, 0.5f);
  EXPECT_EQ(oil->getAnimator()->getMorphValue(0), 0.0f);
  // Without an animator nothing happens.
  object("crate", "crate")->setChannelValue(0, 0.5f);
}

TEST_F(Animator, TheRampAnimationSpansASecondInNineSteps) {
  RWObjectEntity* oil = object("oil", "oilslick");
  const RpDMorphAnimation* a = oil->getAnimator()->getDMorphAnimation();
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->numDMorphTargets, 1u);
  const RpDMorphFrameList& frames = a->frameLists[0];
  ASSERT_EQ(frames.numFrames, 10u);
  float start = 0.0f;
  for (RwUInt32 k = 0; k < 9; ++k) {
    EXPECT_EQ(frames.frames[k].startValue, start) << k;
    start = start + 0.1111111f;
    EXPECT_EQ(frames.frames[k].endValue, start) << k;
    EXPECT_EQ(frames.frames[k].duration, 0.1111111f);
    EXPECT_EQ(frames.frames[k].nextFrame, k == 8 ? 0u : k + 1);
  }
  EXPECT_EQ(frames.frames[9].duration, 0.0f);  // created, never set
}

TEST_F(Animator, MonitorBanksSwapEverySecondUpdateAcrossTheirMaterials) {
  RWObjectEntity* bank = object("bank01", "compbank01");
  RwObjectAnimator* animator = bank->getAnimator();
  ASSERT_NE(animator, nullptr);
  EXPECT_TRUE(animator->isAnimating());
  std::vector<std::vector<std::string>> seen;
  for (int n = 0; n < 6; ++n) {
    update(bank);
    seen.push_back(shown(bank));
  }
  // Each material takes the next texture, then the index steps once more.
  const std::vector<std::string> none = {"-", "-"}, first = {"companel1_1", "companel1_2"},
                                  second = {"companel1_4", "companel1_1"}, third = {"companel1_3", "companel1_4"};
  EXPECT_EQ(seen, (std::vector<std::vector<std::string>>{none, first, first, second, second, third}));
}

TEST_F(Animator, ABoltSwapsEveryUpdateAndHoldsAtATextureTheDictionaryLacks) {
  RWObjectEntity* bolt = object("bolt", "zapbolt");
  std::vector<std::string> seen;
  for (int n = 0; n < 5; ++n) {
    update(bolt);
    seen.push_back(shown(bolt)[0]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"zapbolt1", "zapbolt2", "zapbolt3", "zapbolt4", "zapbolt1"}));

  // Without "zapbolt3" the sequence stops there.
  RwTexture* third = texture("zapbolt3");
  RwTexDictionaryRemoveTexture(third);
  RwTextureDestroy(third);
  RWObjectEntity* held = object("held", "zapbolt");
  seen.clear();
  for (int n = 0; n < 5; ++n) {
    update(held);
    seen.push_back(shown(held)[0]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"zapbolt1", "zapbolt2", "zapbolt2", "zapbolt2", "zapbolt2"}));
  EXPECT_EQ(held->getAnimator()->getCurrentTexture(), 2);
}

TEST_F(Animator, NothingIsSwappedWhileADictionaryIsBeingBuilt) {
  RWObjectEntity* bolt = object("bolt", "zapbolt");
  buildingDic = true;
  update(bolt);
  update(bolt);
  EXPECT_EQ(shown(bolt)[0], "-");
  buildingDic = false;
  update(bolt);
  EXPECT_EQ(shown(bolt)[0], "zapbolt1");
}

TEST_F(Animator, StartAndStopFollowTheRateRules) {
  RWObjectEntity* bolt = object("bolt", "zapbolt");
  RwObjectAnimator* animator = bolt->getAnimator();
  for (int n = 0; n < 2; ++n) update(bolt);
  EXPECT_EQ(shown(bolt)[0], "zapbolt2");
  // A rate below 0.001 stops, showing texture 0 at once.
  bolt->startTextureAnim(0.0005f);
  EXPECT_FALSE(animator->isAnimating());
  EXPECT_EQ(shown(bolt)[0], "zapbolt1");
  EXPECT_EQ(animator->getTextureAnimationCountDown(), 1.0f);
  update(bolt);
  EXPECT_EQ(shown(bolt)[0], "zapbolt1");
  // Above 0.999 runs at 1.0: a swap every update.
  bolt->startTextureAnim(5.0f);
  EXPECT_TRUE(animator->isAnimating());
  update(bolt);
  EXPECT_EQ(shown(bolt)[0], "zapbolt2");
  update(bolt);
  EXPECT_EQ(shown(bolt)[0], "zapbolt3");
  bolt->stopTextureAnim();
  EXPECT_EQ(shown(bolt)[0], "zapbolt1");
}

TEST_F(Animator, ToAndFroShowsTheEndTexturesTwice) {
  _ObjectAnimationData row = {};
  row.resource = "tofro";
  row.textureSwap = 1;
  row.textureAnimationRate = 1.0f;
  row.oscillateTextureAnim = 1;
  row.numberOfTargetTextures = 3;
  row.TargetTextures[0] = "zapbolt1";
  row.TargetTextures[1] = "zapbolt2";
  row.TargetTextures[2] = "zapbolt3";
  RWObjectEntity* host = object("host", "crate");
  RwObjectAnimator animator;
  ASSERT_TRUE(animator.initialize(host->getClump(), host, &row));
  EXPECT_EQ(row.animatorObject, &animator);
  animator.startTextAnim();
  std::vector<std::string> seen;
  for (int n = 0; n < 8; ++n) {
    animator.evolve(*m_timer);
    seen.push_back(shown(host)[0]);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"zapbolt1", "zapbolt2", "zapbolt3", "zapbolt3", "zapbolt2", "zapbolt1",
                                            "zapbolt1", "zapbolt2"}));
  animator.destroy();
  EXPECT_EQ(row.animatorObject, nullptr);
}

TEST_F(Animator, ARowNamesTheLatestAnimatorUntilItIsDestroyed) {
  _ObjectAnimationData* row = findObjectAnimation("oilslick");
  ASSERT_NE(row, nullptr);
  RWObjectEntity* a = object("a", "oilslick");
  EXPECT_EQ(row->animatorObject, a->getAnimator());
  RWObjectEntity* b = object("b", "oilslick");
  EXPECT_EQ(row->animatorObject, b->getAnimator());
  b->destroy();
  EXPECT_EQ(row->animatorObject, nullptr);
  EXPECT_EQ(findObjectAnimation("crate"), nullptr);
  // The table: 25 rows, in order.
  EXPECT_STREQ(ObjectAnimations[0].resource, "oilslick");
  EXPECT_STREQ(ObjectAnimations[12].resource, "compbank11");
  EXPECT_STREQ(ObjectAnimations[24].resource, "roaringfire");
  EXPECT_EQ(ObjectAnimations[5].numberOfTargetTextures, 3);  // compbank04
}

TEST_F(Animator, AMissingMorphTargetLeavesTheObjectWithoutAnAnimator) {
  ASSERT_TRUE(loadPackage({{wadfix::kObject, "shockwave_shd", objfix::model(objfix::square(10, 0))}}));
#if !defined(ZRELEASE)
  EXPECT_DEATH(object("wave", "shockwave_shd"), "Morph Target Object Not Found");
#else
  RWObjectEntity* wave = object("wave", "shockwave_shd");
  EXPECT_NE(wave->getClump(), nullptr);
  EXPECT_EQ(wave->getAnimator(), nullptr);
  EXPECT_EQ(findObjectAnimation("shockwave_shd")->animatorObject, nullptr);
  wave->startTextureAnim(1.0f);
  update(wave);
#endif
}

}  // namespace
