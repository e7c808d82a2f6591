// The health figure (teeth, poses, idle animation, alarm and siren) and the
// award effects (the queued award text and its echoes; the logo halves).
#include <cmath>
#include <cstdint>
#include <string>

#include "CAIManager.h"
#include "HUDAwardEffect.h"
#include "HUDGuy.h"
#include "HUDLogoAwardObject.h"
#include "HudFixture.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesHUDStatic.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "rwdevice.h"
#include "rwsky.h"
#include "rwworld.h"

namespace {

using Op = rwhost::RecorderDevice::Op;

// Health reaches the figure through the shared CAIManager instance, not through an argument, so a
// value set here has no effect until the figure's next update() or Show(true) reads it.
class Guy : public HudTest {
 protected:
  static void setHealth(int health) { CAIManager::instance()->m_HUD.Health = static_cast<int16_t>(health); }
  // Counts world membership, the only visible sign of a hidden tooth. The sum does not say which
  // teeth show, so the health test also checks each index on its own.
  static int teethShown(const HUDGuy& guy) {
    int n = 0;
    for (int i = 0; i < HUDGuy::kNumTeeth; ++i) n += inWorld(*guy.get_Tooth(i), 2);
    return n;
  }
};

TEST_F(Guy, NinePartsAtTheirPlacesAllHidden) {
  HUDGuy guy;
  // The part pointers belong to guy, which is declared first and so outlives the rows. Only the
  // body and the five teeth carry an animation; eye, barrel and siren are still models.
  struct Row {
    QuimblesHUDStatic* part;
    ZVec3 position;
    float scale;
    bool animated;
  } rows[] = {{guy.get_Body(), {4, 9.5f, 50}, 1, true},         {guy.get_Tooth(0), {4.05f, 9.5f, 50}, 4, true},
              {guy.get_Tooth(1), {4, 9.5f, 50}, 4, true},       {guy.get_Tooth(2), {4, 9.5f, 50}, 4, true},
              {guy.get_Tooth(3), {3.97f, 9.6f, 50}, 4.1f, true}, {guy.get_Tooth(4), {4.1f, 9.6f, 50}, 3.9f, true},
              {guy.get_Eye(), {4, 9.5f, 50}, 1, false},         {guy.get_Barrel(), {4, 9.5f, 50}, 0.8f, false},
              {guy.get_Siren(), {4, 10, 50}, 3.8f, false}};
  for (const Row& r : rows) {
    ASSERT_NE(r.part, nullptr);
    EXPECT_TRUE(r.part->hasModel());
    EXPECT_EQ(r.part->get_Position(), r.position);
    EXPECT_EQ(r.part->get_Scale(), ZVec3(r.scale, r.scale, r.scale));
    EXPECT_EQ(r.part->get_Animation() != nullptr, r.animated);
    EXPECT_FALSE(inWorld(*r.part, 2));
    EXPECT_EQ(r.part->get_WorldID(), 2);
  }
  EXPECT_FALSE(guy.get_bActive());
  // An update before any Show(true) must leave the teeth out of the world whatever the health is,
  // or they would appear without a body.
  guy.update();  // hidden: nothing
  EXPECT_EQ(teethShown(guy), 0);
}

TEST_F(Guy, TeethFollowTheHealthAndTheLowPoseBelowThree) {
  HUDGuy guy;
  setHealth(5);
  guy.Show(true);
  EXPECT_EQ(teethShown(guy), 5);
  EXPECT_TRUE(inWorld(*guy.get_Body(), 2));
  EXPECT_FALSE(inWorld(*guy.get_Siren(), 2));
  // Hidden teeth do not step: only the body's pose is followed throughout,
  // and the teeth's while they show.
  struct Step {
    // Each row is one update, and the pose carries over from row to row: below health 3 it gains
    // 0.1, otherwise it loses 0.1 and stops at 0. So 2, 2, 3, 0, -3, 9 give 0.1, 0.2, 0.1, 0.2,
    // 0.3, 0.2. The tooth count is clamped to 0..5, which the rows -3 and 9 reach from both sides.
    int health;
    int teeth;
    float pose;  // the body's target 1 after the update
  } steps[] = {{4, 4, 0.0f}, {3, 3, 0.0f}, {2, 2, 0.1f}, {2, 2, 0.2f}, {3, 3, 0.1f}, {0, 0, 0.2f}, {-3, 0, 0.3f},
               {9, 5, 0.2f}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.health);
    setHealth(s.health);
    tick();
    guy.update();
    EXPECT_EQ(teethShown(guy), s.teeth);
    for (int i = 0; i < HUDGuy::kNumTeeth; ++i) EXPECT_EQ(inWorld(*guy.get_Tooth(i), 2), i < s.teeth) << i;
    EXPECT_NEAR(guy.get_Body()->getAnimationPosition(1), s.pose, 1e-6f);
    // Tooth 1 is the highest tooth still showing at health 2, so it steps along with the body. Its
    // low pose is target 0, while the body's is target 1, since the body's target 0 is the idle
    // animation.
    if (s.health == 2) {
      EXPECT_NEAR(guy.get_Tooth(1)->getAnimationPosition(0), s.pose, 1e-6f);
    }
    // The remembered health is the raw figure, not the clamped tooth count: -3 and 9 come back
    // unchanged.
    EXPECT_EQ(guy.get_PrevHealthState(), s.health);
  }
  // Tooth 0 goes 0.1, 0.2, 0.1 over healths 2, 2, 3, misses the two updates at 0 and -3, and loses
  // its last 0.1 at health 9.
  EXPECT_NEAR(guy.get_Tooth(0)->getAnimationPosition(0), 0.0f, 1e-6f) << "frozen at 0.1 while hidden, then back";
}

TEST_F(Guy, ShowingRefreshesTheTeethAndPosesAtOnce) {
  HUDGuy guy;
  setHealth(2);
  guy.Show(true);
  EXPECT_EQ(teethShown(guy), 2);
  // No update() has been called here: Show(true) runs one itself, which is where the first 0.1
  // comes from.
  EXPECT_NEAR(guy.get_Body()->getAnimationPosition(1), 0.1f, 1e-6f) << "forward at once";
  guy.Show(false);
  EXPECT_EQ(teethShown(guy), 0);
  guy.Show(true);  // the same health: still refreshed
  // Show(false) took the teeth out of the world while the health stayed at 2, so a refresh made
  // only on a change of health would leave them hidden.
  EXPECT_EQ(teethShown(guy), 2);
  EXPECT_NEAR(guy.get_Body()->getAnimationPosition(1), 0.2f, 1e-6f);
}

TEST_F(Guy, TheAlarmShowsOnlyWhileTheFigureDoesAndTheSirenSpins) {
  HUDGuy guy;
  setHealth(3);
  guy.ShowAlarm(1);
  // The refused request is dropped, not kept for later: after Show(true) the siren is still out of
  // the world until the alarm is asked for again.
  EXPECT_EQ(guy.get_ShowAlarm(), 0) << "while hidden the alarm stays off";
  guy.Show(true);
  EXPECT_FALSE(inWorld(*guy.get_Siren(), 2));
  guy.ShowAlarm(1);
  EXPECT_TRUE(inWorld(*guy.get_Siren(), 2));
  guy.ShowAlarm(1);  // unchanged: nothing
  EXPECT_TRUE(inWorld(*guy.get_Siren(), 2));
  for (int update = 1; update <= 3; ++update) {
    tick();
    guy.update();
    // For a turn by angle a about y the side vector is (cos a, 0, -sin a), so atan2(-z, x) gives a
    // back; 57.29578 turns radians into degrees. Three updates reach 30 degrees.
    const ZVec3& side = guy.get_Siren()->get_Rotation().getSideVec();
    EXPECT_NEAR(std::atan2(-side.z, side.x) * 57.29578f, 10.0f * update, 1e-3f) << "10 degrees a frame";
  }
  // Hiding keeps the alarm; showing again brings the siren back.
  guy.Show(false);
  EXPECT_FALSE(inWorld(*guy.get_Siren(), 2));
  // The alarm flag and the siren's place in the world are separate: hiding the figure clears only
  // the second, so Show(true) can restore the siren from the flag.
  EXPECT_EQ(guy.get_ShowAlarm(), 1);
  guy.Show(true);
  EXPECT_TRUE(inWorld(*guy.get_Siren(), 2));
  guy.ShowAlarm(0);
  EXPECT_FALSE(inWorld(*guy.get_Siren(), 2));
}

// The idle animation with the random sequence from its start: a draw
// (the sequence's next value, mod 60) below 2 starts it while it stands at 0;
// it runs back as soon as it is complete. The sequence is the core
// library's: seed = seed x 22695477 + 1, value = (seed >> 16) & 0x7fff.
TEST_F(Guy, TheIdleAnimationStartsAtRandomAndRunsBack) {
  HUDGuy guy;
  setHealth(5);
  // The model must start from the same seed as the library's sequence and draw just as often. The
  // first draw is 22695478 >> 16 = 346, and 346 mod 60 = 46, so the first update starts nothing.
  uint32_t seed = 1;
  auto draw = [&seed] {
    seed = seed * 22695477u + 1u;
    return static_cast<int>((seed >> 16) & 0x7fff);
  };
  float position = 0.0f, direction = 0.0f;
  auto model = [&] {
    // One value is drawn on every update, even while the animation is running and the result
    // cannot matter. Drawing only when idle would put the model out of step with the figure.
    const int r = draw() % 60;
    if (r < 2 && position <= 0.002f)
      direction = 0.1f;
    else if (position >= 0.998f)
      direction = -0.1f;
    position += direction;
    // Reaching an end sets the position exactly and stops the motion. At 1 the next update finds
    // the position above 0.998 and turns it back; at 0 it waits for another draw below 2.
    if (position >= 1.0f) {
      position = 1.0f;
      direction = 0.0f;
    } else if (position <= 0.0f) {
      position = 0.0f;
      direction = 0.0f;
    }
  };
  // Showing the figure already consumes a draw, so the model is advanced once here to stay level
  // before the loop.
  guy.Show(true);  // one update, one draw
  model();
  int starts = 0;
  for (int update = 0; update < 600; ++update) {
    const float before = position;
    tick();
    guy.update();
    model();
    // Counts the updates that leave 0. The exact comparison holds because the model clamps to 0.0f
    // itself.
    starts += before == 0.0f && position > 0.0f;
    ASSERT_NEAR(guy.get_Body()->getAnimationPosition(0), position, 1e-5f) << "update " << update;
  }
  // A start needs about 30 idle frames and a run there and back about 20, so 600 updates give
  // around 12 starts; the bound is loose on purpose.
  EXPECT_GT(starts, 5) << "about 2 in 60 of the idle frames";
}

// ---- the award effect ---------------------------------------------------------------------------------

class Award : public HudTest {};

TEST_F(Award, AwardsQueueUpToFourAndShowFiftyStepsEach) {
  HUDAwardEffect effect;
  EXPECT_EQ(printed([&] {
              for (int kind : {0, 1, 3, 4}) effect.startAward(kind);
            }),
            "");
  EXPECT_EQ(printed([&] { effect.startAward(5); }), "ERROR: Award buffer overflow! 5\n");
  // The queue is still full here, yet the message is about the id: the id is checked before the
  // room in the queue.
  EXPECT_EQ(printed([&] { effect.startAward(6); }), "ERROR: Unknown award id! 6\n");
  EXPECT_EQ(printed([&] { effect.startAward(-1); }), "ERROR: Unknown award id! -1\n");
  const char* order[] = {"TOP SCARER", "CANISTERS", "SCREAMS", "NEW RECORD"};
  for (const char* text : order) {
    // The text is read before each step, so the 50th step of one award must already have moved the
    // next one to slot 0. The refused award 5 never turns up in this order.
    for (int step = 0; step < 50; ++step) {
      EXPECT_STREQ(effect.get_AwardText(0), text) << step;
      effect.Step();
    }
  }
  EXPECT_STREQ(effect.get_AwardText(0), "");
  effect.Step();
  EXPECT_EQ(effect.get_AwardActivity(), 0.0f) << "idle: nothing moves";
  const char* all[6] = {"TOP SCARER", "CANISTERS", "HI SCORE", "SCREAMS", "NEW RECORD", "CHECKPOINT"};
  // Kinds 2 and 5 were not shown above, so the table of texts is checked directly for all six.
  for (int kind = 0; kind < 6; ++kind) EXPECT_STREQ(HUDAwardEffect::awardText(kind), all[kind]);
}

// Echo k of the award being shown stands at v = 3.33 x (activity - 12 k),
// drawn while 0 <= v <= 100 at size 0.3 + 0.002 v, alpha 255 - 2.55 v
// truncated, depth 0.015 - 0.001 k, centred on (320, 400).
TEST_F(Award, EchoesSwellFadeAndCentre) {
  HUDAwardEffect effect;
  effect.startAward(0);  // "TOP SCARER": 10 characters, 672 units wide at size 1
  struct Echo {
    int k;
    float v;
  };
  // Worked at activity 54: echo 0 has v = 179.8 and echo 1 has 139.9, both past 100, while echo 2
  // has 3.33 x 30 = 99.9. An echo 3 would stand at 59.9 and be drawn, so this case also proves
  // that there are just three. At 56 echo 2 reaches 106.6 and nothing is left.
  struct Case {
    int steps;  // activity 2 x steps
    std::vector<Echo> echoes;
  } cases[] = {{0, {{0, 0.0f}}}, {15, {{0, 99.9f}, {1, 59.94f}, {2, 19.98f}}}, {27, {{2, 99.9f}}}, {28, {}}};
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  ASSERT_FLOAT_EQ(font->get_fontHeight(1.0f), 0.14f) << "the demo's big font";
  int done = 0;
  RwUInt32 dither = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.steps);
    // The steps are totals, not increments: one effect is carried on from 0 to 15, 27 and 28, so
    // the cases must stay in rising order.
    for (; done < c.steps; ++done) effect.Step();
    RWWrapper* rw = RWWrapper::instance();
    // Clears what was recorded before, so that the texts found below come from this Render()
    // alone.
    rwhost::recorder().reset();
    rw->begin2dRenderUpdate(false);
    effect.Render();
    rw->end2dRenderUpdate();
    RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
    EXPECT_EQ(dither, 1u) << "dithering back on";
    const auto& f = rwhost::recorder().current();
    std::vector<const rwhost::RecorderDevice::TextRecord*> texts;
    for (const auto& r : f.records)
      if (r.op == Op::Text2D) texts.push_back(&f.texts[r.first]);
    // Must stop the test on a mismatch, because the loop below indexes the expected echoes by the
    // number of texts drawn. The comparison also fixes the drawing order: lowest k first.
    ASSERT_EQ(texts.size(), c.echoes.size());
    for (size_t i = 0; i < texts.size(); ++i) {
      const float v = c.echoes[i].v;
      const int k = c.echoes[i].k;
      const float size = 0.3f + 0.002f * v;
      // The demo's big font: 0.07 high, 18 of 24 pixels a character, so
      // 0.14 x size high and 640 x 0.14 x 18 / 24 = 67.2 units a character.
      EXPECT_NEAR(texts[i]->height, 0.14f * size, 1e-5f) << k;
      EXPECT_EQ(texts[i]->colors[0].alpha, static_cast<int>(255.0f - 2.55f * v)) << k;
      EXPECT_EQ(texts[i]->colors[0].red, 255);
      // The width is cut to a whole number before it is halved, and the result is cut again. At v
      // = 0 the size is 0.3, the width 201.6 becomes 201, and 320 - 100.5 = 219.5 becomes 219.
      const int x = static_cast<int>(320.0f - static_cast<int>(67.2f * 10 * size) / 2.0f);
      const int y = static_cast<int>(400.0f - 0.14f * size / 2.0f);
      EXPECT_FLOAT_EQ(texts[i]->position().x, g_winBBox.x + g_winBBox.w * x / 640.0f) << k;
      EXPECT_FLOAT_EQ(texts[i]->position().y, g_winBBox.y + g_winBBox.h * y / 480.0f) << k;
      // Later echoes get a smaller layer depth: 1.435, 1.406 and 1.377 for k = 0, 1 and 2.
      EXPECT_NEAR(texts[i]->layerDepth, 1.0f + (0.015f - 0.001f * k) * 29.0f, 1e-5f) << k;
    }
  }
  // The echoes' alphas at activity 30, worked: 0, 102, 204.
  EXPECT_EQ(static_cast<int>(255.0f - 2.55f * 99.9f), 0);
  EXPECT_EQ(static_cast<int>(255.0f - 2.55f * 59.94f), 102);
  EXPECT_EQ(static_cast<int>(255.0f - 2.55f * 19.98f), 204);
}

// ---- logo halves ---------------------------------------------------------------------------------------

class Logo : public HudTest {
 protected:
  // Leaves the logo loaded, assigned to world 2 and hidden, the state ShowAward starts from. The
  // place set here is only a parking place: showing puts the logo at a starting point of its own,
  // such as (22, 42, 80) for type 0.
  static void load(HUDLogoAwardObject& logo, const char* file) {
    SRBFilename name(file);
    logo.LoadModel(&name);
    logo.set_Position(ZVec3(20, 50.5f, -100));
    logo.setWorldID(2);
    logo.Show(false);
  }
  static int alpha(const HUDLogoAwardObject& logo) { return logo.get_CurColor().m_rgba.asAU8[ZColor::eALPHA]; }
};

TEST_F(Logo, TypeZeroWaitsDropsRightsItselfAndLeaves) {
  HUDLogoAwardObject logo;
  load(logo, "FONTS/Xtra/logo_lt.dff");
  EXPECT_EQ(logo.get_Scale(), ZVec3(0.6f, 0.6f, 0.6f));
  logo.ShowAward(true, 0);
  EXPECT_TRUE(inWorld(logo, 2));
  EXPECT_EQ(logo.get_Activity(), 100.0f);
  EXPECT_NE(logo.get_VelRot(), ZVec3(0, 0, 0)) << "a random tumble";
  EXPECT_LE(std::fabs(logo.get_VelRot().x), 0.14f + 1e-6f);
  const float shown = seconds();
  // Motionless for a second: 59 frames, then the 60th moves.
  for (int frame = 1; frame < 60; ++frame) {
    tick();
    logo.Step();
    ASSERT_EQ(logo.get_Position(), ZVec3(22, 42, 80)) << frame;
  }
  tick();
  logo.Step();
  EXPECT_LT(logo.get_Position().y, 42.0f);
  // The time on screen is a point in game time, not a duration. It is set when the wait ends, so
  // the logo is due to leave 1 + 10 = 11 seconds after it was shown.
  EXPECT_NEAR(logo.get_TimeOnScreen(), seconds() + 10.0f, 1e-4f);
  float lowest = 42.0f;
  for (int i = 0; i < 60 * 8; ++i) {
    tick();
    logo.Step();
    // The lowest height is kept because the spring runs past its target of 32 and comes back; the
    // final position alone would not show that.
    lowest = std::min(lowest, logo.get_Position().y);
  }
  EXPECT_LT(lowest, 32.0f) << "a damped overshoot";
  EXPECT_NEAR(logo.get_Position().y, 32.0f, 0.05f);
  EXPECT_NEAR(logo.get_Rotation().getUpVec().y, 1.0f, 1e-3f) << "righted";
  EXPECT_EQ(logo.get_TargetPosition(), ZVec3(22, 32, 80));
  // Ten seconds after the wait it leaves for z -100 and is hidden there.
  while (seconds() - shown < 11.0f + 1.0f / 60.0f) {
    tick();
    logo.Step();
  }
  EXPECT_EQ(logo.get_TargetPosition(), ZVec3(22, 42, -100));
  int frames = 0;
  // Activity falls to 0 only on arrival, so it serves as the end of the flight. The limit of 2000
  // frames turns a logo that never arrives into a failure rather than an endless loop.
  while (logo.get_Activity() > 0.0f && frames < 2000) {
    tick();
    logo.Step();
    ++frames;
  }
  EXPECT_LT(frames, 2000);
  EXPECT_FALSE(inWorld(logo, 2));
  EXPECT_EQ(logo.get_Vel(), ZVec3(0, 0, 0));
}

TEST_F(Logo, TypeThreeFadesToHalfAlphaAndStays) {
  HUDLogoAwardObject logo;
  load(logo, "FONTS/Xtra/logo_rt.dff");
  logo.ShowAward(true, 3);
  EXPECT_EQ(alpha(logo), 0);
  for (int step = 1; step <= 30; ++step) {
    tick();
    logo.Step();
    // Alpha rises by 5 a step: 125 after step 25, and step 26 would give 130, so it lands on the
    // target 127 and holds there.
    const int expected = step <= 25 ? 5 * step : 127;
    EXPECT_EQ(alpha(logo), expected) << step;
    for (int m = 0; m < 3; ++m) EXPECT_EQ(RpMaterialGetColor(material(logo, m))->alpha, expected);
  }
  EXPECT_EQ(logo.get_Position(), ZVec3(22, 20, 80));
  EXPECT_EQ(logo.get_TimeOnScreen(), 0.0f) << "no wait, so no time on screen: it stays";
  // Leaving from its own target ends at the next step.
  logo.ShowAward(false, 0);
  // Activity tells the phases apart: 100 while shown, 50 while leaving, 0 once gone.
  EXPECT_EQ(logo.get_Activity(), 50.0f);
  EXPECT_EQ(logo.get_TargetColor().m_rgba.asAU8[ZColor::eALPHA], 0);
  tick();
  logo.Step();
  EXPECT_EQ(logo.get_Activity(), 0.0f);
  EXPECT_FALSE(inWorld(logo, 2));
}

TEST_F(Logo, TypeOneFadesInAfterItsWaitAndAHiddenLogoOnlyForgetsItsTimes) {
  HUDLogoAwardObject logo;
  load(logo, "FONTS/Xtra/logo_lt.dff");
  logo.ShowAward(false, 0);
  EXPECT_EQ(logo.get_Activity(), 0.0f);
  EXPECT_FALSE(inWorld(logo, 2));
  logo.ShowAward(true, 1);
  EXPECT_GT(logo.get_TimeActionDelay(), 0.0f);
  tick();
  logo.Step();
  EXPECT_EQ(alpha(logo), 0) << "waiting";
  // The wait takes about 60 frames and the fade 255 / 5 = 51 steps. With the step already made
  // above, that covers both with a little to spare.
  for (int i = 0; i < 60 + 51; ++i) {
    tick();
    logo.Step();
  }
  EXPECT_EQ(alpha(logo), 255);
  EXPECT_GT(logo.get_TimeOnScreen(), 0.0f);
  logo.ShowAward(false, 0);
  // Leaving clears both times, so neither an unfinished wait nor the old leaving time can act on
  // the logo during its way out.
  EXPECT_EQ(logo.get_TimeActionDelay(), 0.0f);
  EXPECT_EQ(logo.get_TimeOnScreen(), 0.0f);
  EXPECT_EQ(logo.get_TargetPosition(), ZVec3(22, 42, -100)) << "from y 32 it flies off";
}

}  // namespace
