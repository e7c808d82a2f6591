// The oldest build's own parts of the player's move: the resolver's
// settings and debug lines, and the six body spheres, each found by a
// small quad only it reaches (R = 30: radius 21 at c +- (0, 9, 0), radius
// 4.5 at c + (+-7.5, -25.5, +-7.5)).
#include <gtest/gtest.h>

#include <cstring>

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "older/OlderMovementFixture.h"

namespace oldermove {
namespace {

TEST_F(OlderMovementTest, SettingsAreTimesAHundred) {
  MovementResolver resolver;
  EXPECT_FLOAT_EQ(resolver.getGravity(), 980.0f);
  EXPECT_FLOAT_EQ(resolver.getInitialJumpVelocity(), 700.0f);
  EXPECT_FLOAT_EQ(resolver.getTerminalVelocity(), 18000.0f);
  resolver.setGravity(1.0f);
  EXPECT_FLOAT_EQ(resolver.getGravity(), 100.0f);
  resolver.setInitialJumpVelocity(2.0f);
  resolver.setTerminalVelocity(3.0f);
  EXPECT_FLOAT_EQ(resolver.getInitialJumpVelocity(), 200.0f);
  EXPECT_FLOAT_EQ(resolver.getTerminalVelocity(), 300.0f);
}

TEST_F(OlderMovementTest, TwoResolversLeaveOneLineAndFourEmptyOnes) {
  DebugMenuMenu* options = DebugMenu::instance()->get_pMenu()->findMenu("OPTIONS");
  ASSERT_NE(options, nullptr);
  const int before = options->get_NumItems();
  ASSERT_EQ(options->findItem("Collision primitives"), nullptr);
  {
    MovementResolver first;
    MovementResolver second;
  }
  ASSERT_EQ(options->get_NumItems(), before + 5);
  int named = 0;
  int empty = 0;
  for (int i = before; i < options->get_NumItems(); ++i) {
    const char* text = options->get_Item(i)->get_pDescription();
    if (text && std::strcmp(text, "Collision primitives") == 0)
      ++named;
    else if (!text || text[0] == '\0')
      ++empty;
  }
  EXPECT_EQ(named, 1);
  EXPECT_EQ(empty, 4);
  // empty, "Collision primitives", empty, then the second resolver's two.
  EXPECT_STREQ(options->get_Item(before + 1)->get_pDescription(), "Collision primitives");
}

// The subject at c = (0, 100, 0) without travel; each quad is 1 into one
// sphere and clear of the others, so the one push is 1.1 along its normal.
TEST_F(OlderMovementTest, SixBodySpheres) {
  struct Case {
    const char* sphere;
    Quad quad;
    ZVec3 end;
  } cases[] = {
      {"upper: a ceiling 29 above", patch(0.0f, 129.0f, 0.0f, 3.0f, true), ZVec3(0.0f, 98.9f, 0.0f)},
      {"lower: a wall 20 east at its height", wallBand(20.0f, 85.0f, 97.0f, false), ZVec3(-1.1f, 100.0f, 0.0f)},
      {"foot +x +z", patch(7.5f, 71.0f, 7.5f, 2.5f), ZVec3(0.0f, 101.1f, 0.0f)},
      {"foot +x -z", patch(7.5f, 71.0f, -7.5f, 2.5f), ZVec3(0.0f, 101.1f, 0.0f)},
      {"foot -x +z", patch(-7.5f, 71.0f, 7.5f, 2.5f), ZVec3(0.0f, 101.1f, 0.0f)},
      {"foot -x -z", patch(-7.5f, 71.0f, -7.5f, 2.5f), ZVec3(0.0f, 101.1f, 0.0f)},
      {"beyond the feet: nothing", patch(14.0f, 71.0f, 14.0f, 2.0f), ZVec3(0.0f, 100.0f, 0.0f)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.sphere);
    makeWorld({c.quad});
    Mover* m = player(ZVec3(0.0f, 100.0f, 0.0f));
    step(*m, kFrame);
    EXPECT_TRUE(movetest::near(m->getPosition(), c.end, 1e-4f))
        << m->getPosition().x << " " << m->getPosition().y << " " << m->getPosition().z;
    Level::killInstance();
  }
}

}  // namespace
}  // namespace oldermove
