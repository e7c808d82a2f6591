// Action plates and counters: their signs and numbers, unfolding, flipping
// and folding, waits, re-renders, slides and waiting times, and the
// references their text textures hold.
#include <cmath>
#include <string>

#include "HUDCoinsContainer.h"
#include "HudFixture.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesCounterPlate.h"
#include "QuimblesCounterSign.h"
#include "QuimblesHUDActionPlate.h"
#include "RWTextureRender.h"
#include "RWWrapper.h"
#include "rwdevice.h"
#include "rwtexture.h"
#include "rwworld.h"

namespace {

using Op = rwhost::RecorderDevice::Op;

// Takes action plates through their life frame by frame: a plate is given its button and type,
// told which sign to show, and then stepped once after each clock tick while its scale, position,
// rotation and rendered texts are checked. The recorder collects what is drawn, so a test empties
// it just before the call whose renders it wants to see. The counters further down are checked in
// the same way through their container, which passes counts and waits on to a plate and a sign.
class Plates : public HudTest {
 protected:
  // The texts rendered since the recorder was last reset.
  static std::vector<std::string> renderedTexts() {
    // The texts come out in the order they were drawn, and the check that the back face is
    // rendered before the front relies on that. A record's first is an index into the frame's
    // texts, not the text itself.
    std::vector<std::string> out;
    const auto& f = rwhost::recorder().current();
    for (const auto& r : f.records)
      if (r.op == Op::Text2D) out.push_back(std::string(f.text(f.texts[r.first])));
    return out;
  }
  // Steps the plate until `done` or `limit` frames; answers the frames.
  template <class Done>
  int stepUntil(QuimblesHUDActionPlate& plate, double frame, int limit, Done done) {
    int frames = 0;
    while (!done() && frames < limit) {
      tick(frame);
      plate.Step();
      ++frames;
    }
    return frames;
  }
};

TEST_F(Plates, EachTypeHasItsSignsOnItsFaces) {
  // A null second entry marks a type with one sign, for which the plate must make no back renderer
  // at all.
  const char* signs[11][2] = {{"TALK", "HINT"},     {"PICKUP", "DROP"}, {"GET ZIB", "DROP ZIB"}, {"NEXT", "FINISH"},
                              {"CLIMB", "USE"},     {"PUSH", "PULL"},   {"SMASH", nullptr},      {"SCARE", nullptr},
                              {"LEVEL 1", nullptr}, {"LEVEL 2", nullptr}, {"LEVEL 3", nullptr}};
  for (int type = 0; type < 11; ++type) {
    SCOPED_TRACE(type);
    QuimblesHUDActionPlate plate;
    plate.set_ButtonID(2);
    plate.set_Type(type);
    ASSERT_TRUE(plate.hasModel());
    RWTextureRender* front = plate.get_TextureRendererFront();
    ASSERT_NE(front, nullptr);
    EXPECT_STREQ(front->get_Text(), signs[type][0]);
    // The face's material must hold the renderer's own texture; otherwise a later render of the
    // sign would not appear on the plate.
    EXPECT_EQ(RpMaterialGetTexture(material(plate, 1)), front->getTexture());
    // Wrapping one side in std::string makes this compare characters; two bare char pointers would
    // be compared by address.
    EXPECT_EQ(RwTextureGetName(front->get_BgrTexture()), std::string("CoinText_FB"));
    RWTextureRender* back = plate.get_TextureRendererBack();
    if (signs[type][1]) {
      ASSERT_NE(back, nullptr);
      EXPECT_STREQ(back->get_Text(), signs[type][1]);
      EXPECT_EQ(RpMaterialGetTexture(material(plate, 2)), back->getTexture());
      EXPECT_EQ(RwTextureGetName(back->get_BgrTexture()), std::string("CoinText_BB"));
    } else {
      EXPECT_EQ(back, nullptr);
    }
    EXPECT_EQ(plate.get_Scale(), ZVec3(0, 0.7f, 0)) << "a new plate is 0 wide";
    EXPECT_FALSE(inWorld(plate, 2));
    EXPECT_EQ(plate.get_Position(), ZVec3(40, 7.5f, 48)) << "triangle's row in preset 0";
  }
  // Type 11 is one past the table. Unlike a one-sign type it still gets a back renderer, but its
  // front text stays null.
  QuimblesHUDActionPlate odd;
  odd.set_Type(11);
  EXPECT_EQ(odd.get_TextureRendererFront()->get_Text(), nullptr) << "no texts";
  EXPECT_NE(odd.get_TextureRendererBack(), nullptr);
}

TEST_F(Plates, ThePlatesRowFollowsItsPadButton) {
  // Indexed by button id, so id 2 gives 7.5, the same row the test above expects for its plates.
  const float rows[4] = {2.5f, 10, 7.5f, 5};  // cross, square, triangle, circle in preset 0
  for (int id = 0; id < 4; ++id) {
    QuimblesHUDActionPlate plate;
    plate.set_ButtonID(id);
    plate.set_Type(1);
    EXPECT_EQ(plate.get_Position(), ZVec3(40, rows[id], 48)) << id;
  }
  // Under setup 2 button 0 moves from row 2.5 to row 10, where id 1 stands in preset 0.
  QuimblesApplicationSettings::instance()->setControllerSetup(2);
  QuimblesHUDActionPlate plate;
  plate.set_ButtonID(0);
  plate.set_Type(1);
  EXPECT_EQ(plate.get_Position().y, 10.0f);
  QuimblesApplicationSettings::instance()->setControllerSetup(0);
  // ResetPosition does two things: it looks up the row again for the setup now chosen, and it
  // renders both faces. The recorder is emptied first so that just those two renders are listed.
  rwhost::recorder().reset();
  plate.ResetPosition();
  EXPECT_EQ(plate.get_Position().y, 2.5f);
  EXPECT_EQ(renderedTexts(), (std::vector<std::string>{"DROP", "PICKUP"})) << "back, then front";
}

// Unfolding to 0.7 at 0.04 a frame takes 18 frames at 60 Hz and 9 at 30 Hz
// (0.0799 a frame); the target x drops 8.2 per unit of width, floored at
// 34.2.
TEST_F(Plates, ShowingASignUnfoldsThePlate) {
  struct Case {
    double frame;
    // 0.7 / 0.04 = 17.5, so the 18th frame gets there; 0.7 / 0.0799 = 8.8, so the 9th does. The
    // last step would overshoot and is cut to the target, which is why the width can be compared
    // with 0.7 exactly.
    int frames;
  } cases[] = {{kFrame60, 18}, {kFrame30, 9}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.frames);
    QuimblesHUDActionPlate plate;
    plate.set_ButtonID(2);
    plate.set_Type(1);
    rwhost::recorder().reset();
    plate.ShowSign(0);
    // Showing a sign renders the face that is about to be seen and leaves the other one alone.
    EXPECT_EQ(renderedTexts(), std::vector<std::string>{"PICKUP"});
    EXPECT_TRUE(inWorld(plate, 2));
    EXPECT_EQ(plate.get_Activity(), 100.0f);
    EXPECT_EQ(plate.get_TargetScale(), 0.7f);
    EXPECT_EQ(plate.get_TargetRotation(), ZVec3(0, 1, 0));
    int frames = 0;
    float lastScale = 0.0f;
    while (plate.get_CurrentScale() < 0.7f && frames < 100) {
      tick(c.frame);
      plate.Step();
      ++frames;
      EXPECT_GT(plate.get_CurrentScale(), lastScale);
      lastScale = plate.get_CurrentScale();
    }
    EXPECT_EQ(frames, c.frames);
    EXPECT_EQ(plate.get_CurrentScale(), 0.7f);
    EXPECT_EQ(plate.get_Scale(), ZVec3(0.7f, 0.7f, 0.7f));
    // Eighteen full steps of 0.04 make 0.72, worth 5.9 units from 40, which falls below 34.2 and
    // so lands on the floor. The cut width of 0.7 is worth 5.74 and would give 34.26, which this
    // exact check would reject.
    EXPECT_EQ(plate.get_TargetPosition().x, 34.2f) << "floored";
    // The position trails its target, so it gets 200 more frames to settle. On the way it may
    // swing past the target, but by no more than half a unit.
    for (int i = 0; i < 200; ++i) {
      tick(c.frame);
      plate.Step();
      ASSERT_GE(plate.get_Position().x, 34.2f - 0.5f);
    }
    EXPECT_NEAR(plate.get_Position().x, 34.2f, 0.01f);
  }
}

TEST_F(Plates, FlippingFoldingAndTheirWaits) {
  QuimblesHUDActionPlate plate;
  plate.set_ButtonID(2);
  plate.set_Type(1);
  plate.ShowSign(0);
  // Two seconds let the unfolding finish, so that what follows comes from the second sign alone.
  for (int i = 0; i < 120; ++i) {
    tick();
    plate.Step();
  }
  // The other sign: the back face is rendered anew and the plate turns over.
  rwhost::recorder().reset();
  plate.ShowSign(1);
  EXPECT_EQ(renderedTexts(), std::vector<std::string>{"DROP"});
  EXPECT_EQ(plate.get_TargetRotation(), ZVec3(0, -1, 0));
  for (int i = 0; i < 400; ++i) {
    tick();
    plate.Step();
  }
  EXPECT_NEAR(plate.get_Rotation().getUpVec().y, -1.0f, 1e-3f) << "upside down: the back face shows";
  // The up vector has reversed while the side vector still points along +x, so the plate made a
  // half turn about its x axis.
  EXPECT_NEAR(plate.get_Rotation().getSideVec().x, 1.0f, 1e-3f);
  // The same sign again: nothing, not even a render.
  rwhost::recorder().reset();
  plate.ShowSign(1);
  EXPECT_TRUE(renderedTexts().empty());

  // Folding: 0.25 s of game time without change, then narrower to 0 at x 40.
  const float start = seconds();
  plate.ShowSign(-1);
  EXPECT_FLOAT_EQ(plate.get_ActionDelay(), start + 0.25f);
  int waited = 0;
  while (plate.get_ActionDelay() > 0.0f && waited < 100) {
    tick();
    plate.Step();
    ++waited;
    // The width is checked just while the wait is pending, because the step that ends the wait may
    // already begin to narrow the plate.
    if (plate.get_ActionDelay() > 0.0f) {
      EXPECT_EQ(plate.get_CurrentScale(), 0.7f);
    }
  }
  EXPECT_NEAR((seconds() - start), 0.25f, 1.0f / 60.0f + 1e-3f);
  int frames = 0;
  // Leaving the world is the sign that folding is complete. The exact values below hold because
  // the plate is put on its end values by then, not left close to them.
  while (inWorld(plate, 2) && frames < 300) {
    tick();
    plate.Step();
    ++frames;
  }
  EXPECT_LT(frames, 300);
  EXPECT_EQ(plate.get_CurrentScale(), 0.0f);
  EXPECT_EQ(plate.get_Position().x, 40.0f);
  EXPECT_EQ(plate.get_TargetPosition().x, 40.0f);
  EXPECT_EQ(plate.get_Activity(), 0.0f);
  EXPECT_EQ(plate.get_CurrentStatus(), -1);
  // Hidden: -1 again does nothing.
  rwhost::recorder().reset();
  plate.ShowSign(-1);
  EXPECT_EQ(plate.get_ActionDelay(), 0.0f);
}

TEST_F(Plates, HidingThenShowingWithinTheWaitNeverNarrows) {
  QuimblesHUDActionPlate plate;
  plate.set_ButtonID(0);
  plate.set_Type(3);
  plate.ShowSign(0);
  // Thirty frames are well past the 18 that unfolding takes.
  for (int i = 0; i < 30; ++i) {
    tick();
    plate.Step();
  }
  ASSERT_EQ(plate.get_CurrentScale(), 0.7f);
  plate.ShowSign(-1);
  tick();
  plate.Step();
  rwhost::recorder().reset();
  // Showing the sign again must cancel the pending fold. One frame of the 0.25 s has passed, and
  // the 120 frames below run for 2 s, so a wait left standing would run out and narrow the plate.
  // The face is rendered again although it was the last one shown, because the status in between
  // was -1.
  plate.ShowSign(0);
  EXPECT_EQ(renderedTexts(), std::vector<std::string>{"NEXT"}) << "the front face rendered anew";
  for (int i = 0; i < 120; ++i) {
    tick();
    plate.Step();
    ASSERT_EQ(plate.get_CurrentScale(), 0.7f) << "frame " << i;
  }
  EXPECT_TRUE(inWorld(plate, 2));
}

TEST_F(Plates, AOneSignPlateFlipsToABlankBack) {
  QuimblesHUDActionPlate plate;
  plate.set_ButtonID(3);
  plate.set_Type(6);
  rwhost::recorder().reset();
  // Type 6 has no back renderer, so nothing is drawn, yet the plate is still turned over and put
  // in the world.
  plate.ShowSign(1);
  EXPECT_TRUE(renderedTexts().empty());
  EXPECT_EQ(plate.get_TargetRotation(), ZVec3(0, -1, 0));
  EXPECT_TRUE(inWorld(plate, 2));
}

TEST_F(Plates, TheSpeechBoxSeesThePressFromFirstSeenToFirstSeenUp) {
  QuimblesHUDActionPlate plate;
  plate.set_ButtonID(0);
  plate.set_Type(3);
  plate.ShowSign(0);
  const uint16_t held[] = {0, EE_PAD_X, EE_PAD_X, EE_PAD_X, 0, 0, EE_PAD_X};
  for (uint16_t buttons : held) {
    // The buttons are set before the tick so that this frame's step already sees them. The flag
    // stays up for as long as the button is held; it is not a one-frame pulse.
    holdButtons(buttons);
    tick();
    EXPECT_TRUE(plate.Step());
    EXPECT_EQ(plate.get_bPushed(), buttons != 0);
  }
}

// Texture references stay where they were over many sign changes and
// renders: the renderers' textures are put back on their materials without
// a new reference each time.
TEST_F(Plates, ReferencesStaySteadyOverAHundredSignChanges) {
  QuimblesHUDActionPlate plate;
  plate.set_ButtonID(2);
  plate.set_Type(0);
  // These are plain pointers that add no reference of their own, so the counts taken below are the
  // plate's steady state.
  RwTexture* front = plate.get_TextureRendererFront()->getTexture();
  RwTexture* back = plate.get_TextureRendererBack()->getTexture();
  RwTexture* frontBackground = plate.get_TextureRendererFront()->get_BgrTexture();
  const int refs[3] = {RwTextureGetRefCount(front), RwTextureGetRefCount(back), RwTextureGetRefCount(frontBackground)};
  for (int i = 0; i < 100; ++i) {
    // The signs run 0, 1, -1, 1, 0, -1 and repeat, mixing flips, hiding and showing again.
    // ResetPosition renders both faces on top of that, so a reference lost per round would leave a
    // count about 100 too high.
    plate.ShowSign(i % 3 == 2 ? -1 : i % 2);
    plate.ResetPosition();
    tick();
    plate.Step();
  }
  EXPECT_EQ(RwTextureGetRefCount(front), refs[0]);
  EXPECT_EQ(RwTextureGetRefCount(back), refs[1]);
  EXPECT_EQ(RwTextureGetRefCount(frontBackground), refs[2]);
}

// ---- counters -------------------------------------------------------------------------------------------

class Counters : public HudTest {
 protected:
  static std::string text(const HUDCoinsContainer& c) {
    // The text can be null, and a std::string must not be built from a null pointer, hence the
    // empty string.
    const char* t = c.get_Plate()->get_TextureRendererFront()->get_Text();
    return t ? t : "";
  }
};

TEST_F(Counters, NumbersAreFormattedWithOrWithoutATotal) {
  struct Case {
    int count, total;
    // Without a total the number is padded to three places, and a minus sign takes one of them: -5
    // gives "-05". With a total each part is padded to two. Longer numbers are not cut to those
    // widths, but the whole text is: 10 digits, the slash and 4 more digits make 15.
    const char* text;
  } cases[] = {{7, 0, "007"}, {3, 5, "03/05"}, {1234, 0, "1234"}, {-5, 0, "-05"}, {123456, 654321, "123456/654321"},
               {1234567890, 1234567890, "1234567890/1234"}};  // at most 15 characters remain
  for (const Case& c : cases) {
    HUDCoinsContainer counter;
    counter.set_Type(2);
    counter.setNumTotalCoins(c.total);
    counter.setNumCoins(c.count);
    EXPECT_EQ(text(counter), c.text);
    EXPECT_STREQ(counter.get_Plate()->get_TextureRendererBack()->get_Text(), c.text) << "both faces";
  }
}

TEST_F(Counters, ModelsAndPlacesByType) {
  const char* textures[4] = {"hud_coin", "hud_life", "hud_canister", "hud_mouse"};
  const float plateShown[4] = {31, 33, 11, 9}, signShown[4] = {38, 40, 4, 2};
  const char* backgrounds[4] = {"CoinText_FB", "CoinText_FB", "ScrText_FB", "ScrText_FB"};
  for (int type = 0; type < 4; ++type) {
    SCOPED_TRACE(type);
    HUDCoinsContainer counter;
    counter.set_Type(type);
    QuimblesCounterPlate* plate = counter.get_Plate();
    QuimblesCounterSign* sign = counter.get_Sign();
    ASSERT_TRUE(plate->hasModel() && sign->hasModel());
    EXPECT_EQ(plate->get_Scale(), ZVec3(0.7f, 0.7f, 0.7f));
    EXPECT_EQ(sign->get_Scale(), ZVec3(1.35f, 1.35f, 1.35f));
    EXPECT_STREQ(RwTextureGetName(RpMaterialGetTexture(material(*sign, 0))), textures[type]);
    EXPECT_STREQ(RwTextureGetName(plate->get_TextureRendererFront()->get_BgrTexture()), backgrounds[type]);
    EXPECT_EQ(RpMaterialGetTexture(material(*plate, 1)), plate->get_TextureRendererFront()->getTexture());
    EXPECT_EQ(RpMaterialGetTexture(material(*plate, 2)), plate->get_TextureRendererBack()->getTexture());
    EXPECT_FALSE(inWorld(*plate, 2));
    // A new counter stands at 0, so 1 is a change and sends both parts to their shown places;
    // setting the type alone left them out of the world.
    counter.setNumCoins(1);
    EXPECT_EQ(plate->get_TargetPosition().x, plateShown[type]);
    EXPECT_EQ(sign->get_TargetPosition().x, signShown[type]);
  }
  HUDCoinsContainer odd;
  odd.set_Type(4);
  EXPECT_FALSE(odd.get_Plate()->hasModel());
  EXPECT_FALSE(odd.get_Sign()->hasModel());
}

TEST_F(Counters, ACountChangeShowsFlipsAndRestartsTheWait) {
  HUDCoinsContainer counter;
  EXPECT_EQ(counter.get_numCoins(), 0);
  EXPECT_EQ(counter.get_DelayValue(), -1.0f);
  counter.set_Type(0);
  counter.setDelayValue(20);
  QuimblesCounterPlate* plate = counter.get_Plate();
  // Each new text turns the plate another 180 degrees. The type's first text makes 180, the count
  // 4 makes 360 and the count 5 makes 540.
  EXPECT_EQ(plate->get_TargetRotation().x, 180.0f) << "the type's own first text";
  counter.setNumCoins(0);
  EXPECT_FALSE(inWorld(*plate, 2)) << "the same count: nothing";
  EXPECT_EQ(plate->get_TargetRotation().x, 180.0f);
  // Moves the clock on, so that a time of last update left over from the start could not pass for
  // a fresh one.
  tick(0.5);
  counter.setNumCoins(4);
  EXPECT_TRUE(inWorld(*plate, 2));
  EXPECT_TRUE(inWorld(*counter.get_Sign(), 2));
  EXPECT_FLOAT_EQ(counter.get_TimeLastUpdated(), seconds());
  counter.setNumCoins(5);
  EXPECT_EQ(plate->get_TargetRotation().x, 540.0f) << "two changes: 360 degrees more";
  const float last = counter.get_TimeLastUpdated();
  tick(0.5);
  counter.setNumCoins(5);
  EXPECT_EQ(counter.get_TimeLastUpdated(), last) << "an unchanged count restarts nothing";
  EXPECT_EQ(plate->get_TargetRotation().x, 540.0f);
}

TEST_F(Counters, TheCounterHidesAfterItsWaitUnlessItWaitsForNothing) {
  // A negative delay means the counter stays until it is told otherwise.
  for (float delay : {20.0f, -1.0f}) {
    SCOPED_TRACE(delay);
    HUDCoinsContainer counter;
    counter.set_Type(1);
    counter.setDelayValue(delay);
    counter.setNumCoins(3);
    const float shownAt = seconds();
    int frames = 0;
    // 25 s at 60 Hz, 5 s beyond the wait. The loop breaks off when the plate's target becomes 52,
    // this type's hidden place, so a full count of frames means the counter was not sent away.
    while (frames < 60 * 25) {
      tick();
      counter.update();
      ++frames;
      if (counter.get_Plate()->get_TargetPosition().x == 52.0f) break;
    }
    if (delay > 0) {
      // The wait is noticed in an update, so it may end up to one frame late; 0.02 s is a little
      // more than 1/60.
      EXPECT_NEAR(seconds() - shownAt, 20.0f, 0.02f) << "told to hide once 20 s have passed";
      EXPECT_EQ(counter.get_Sign()->get_TargetPosition().x, 46.0f);
      EXPECT_EQ(counter.get_Plate()->get_Activity(), 50.0f);
      // The plate stays in the world until it arrives, and keeps stepping.
      EXPECT_TRUE(inWorld(*counter.get_Plate(), 2));
      for (int i = 0; i < 300; ++i) {
        tick();
        counter.update();
      }
      EXPECT_FALSE(inWorld(*counter.get_Plate(), 2));
      EXPECT_FALSE(inWorld(*counter.get_Sign(), 2));
      EXPECT_EQ(counter.get_Plate()->get_Activity(), 50.0f);
      EXPECT_EQ(counter.get_Sign()->get_Activity(), 50.0f) << "told again every update";
      // Show(true) does not restart the wait: hidden again at the next update.
      counter.Show(true);
      EXPECT_TRUE(inWorld(*counter.get_Plate(), 2));
      tick();
      counter.update();
      EXPECT_EQ(counter.get_Plate()->get_TargetPosition().x, 52.0f);
    } else {
      EXPECT_EQ(frames, 60 * 25) << "never told to hide";
      EXPECT_TRUE(inWorld(*counter.get_Plate(), 2));
    }
  }
}

TEST_F(Counters, ATotalChangesTheTextWithoutShowing) {
  HUDCoinsContainer counter;
  counter.set_Type(3);
  counter.setNumTotalCoins(5);
  EXPECT_EQ(text(counter), "00/05");
  EXPECT_FALSE(inWorld(*counter.get_Plate(), 2));
  // 180 degrees for the type's first text and 180 for the text with the total: a new total flips
  // the plate even while it is hidden.
  EXPECT_EQ(counter.get_Plate()->get_TargetRotation().x, 360.0f);
  counter.Reset();
  EXPECT_EQ(counter.get_numCoins(), 0);
  // Reset clears the count without rendering the plate anew; a text made without the total would
  // read "000".
  EXPECT_EQ(text(counter), "00/05") << "the plate keeps its text";
}

TEST_F(Counters, HidingWhileSlidingInTurnsBack) {
  HUDCoinsContainer counter;
  counter.set_Type(2);
  counter.setNumCoins(1);
  for (int i = 0; i < 10; ++i) {
    tick();
    counter.update();
  }
  counter.Show(false);
  EXPECT_EQ(counter.get_Plate()->get_TargetPosition().x, -9.0f);
  EXPECT_EQ(counter.get_Sign()->get_TargetPosition().x, -3.0f);
  EXPECT_TRUE(inWorld(*counter.get_Plate(), 2)) << "until it arrives";
  int frames = 0;
  // Plate and sign leave the world separately, each on its own arrival, so the loop waits for
  // both.
  while ((inWorld(*counter.get_Plate(), 2) || inWorld(*counter.get_Sign(), 2)) && frames < 600) {
    tick();
    counter.update();
    ++frames;
  }
  EXPECT_LT(frames, 600);
  EXPECT_EQ(counter.get_Plate()->get_Position().x, -9.0f) << "put on its target when it arrives";
}

}  // namespace
