// The bouncing-pickup and projectile pools: values worked by hand from the
// fixed per-frame steps (gravity 40 per frame, a bounce halves and turns y
// and keeps 0.65 of x and z; projectiles arrive within two steps).
#include <algorithm>

#include "AIFixture.h"

using namespace aitest;

namespace {

class AIPoolTest : public AITest {
 protected:
  void SetUp() override {
    AITest::SetUp();
    ai().InitBounce();
    ai().InitProjectile();
  }
  // One pass of both monitors, bounce first.
  void step() {
    ai().MonitorBounce();
    ai().MonitorProjectile();
  }
};

void expectVec(const ZVec3& got, const ZVec3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-4f);
  EXPECT_NEAR(got.y, want.y, 1e-4f);
  EXPECT_NEAR(got.z, want.z, 1e-4f);
}

}  // namespace

TEST_F(AIPoolTest, FirstFrameOfAPickup) {
  struct Case {
    ZVec3 launch;
    ZVec3 velocity;  // after the first frame
    ZVec3 at;        // after the first frame
    short status;
  };
  const Case cases[] = {
      // Falls through its start height at once: bounces, 70 up.
      {{0, -100, 0}, {0, 70, 0}, {0, 50, 0}, 1},
      // Bounces with 30 up: more than 20, goes on.
      {{10, -20, 10}, {6.5f, 30, 6.5f}, {10.0f / 30, 50, 10.0f / 30}, 1},
      // Bounces with 20 up and 6 across: rests where it is.
      {{10, 0, 10}, {6.5f, 20, 6.5f}, {10.0f / 30, 50, 10.0f / 30}, 0},
      // Thrown up: 160 after gravity, 160 / 30 higher.
      {{0, 200, 0}, {0, 160, 0}, {0, 50 + 160.0f / 30, 0}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.launch.y);
    ai().InitBounce();
    Probe* p = addProbe("coin", ZVec3(500, 500, 500));
    ai().AddBouncePickup(ZVec3(0, 50, 0), c.launch, p);
    expectVec(p->getPosition(), ZVec3(0, 50, 0));
    step();
    expectVec(ai().BounceObj[0].VEL, c.velocity);
    expectVec(p->getPosition(), c.at);
    EXPECT_EQ(ai().BounceObj[0].STATUS, c.status);
  }
}

TEST_F(AIPoolTest, APickupFallsOnlyToItsStartHeightAndComesToRest) {
  // Thrown straight up at 200 from y 50: it never goes below 50, whatever
  // lies under it, and ends at rest there.
  Probe* p = addProbe("coin");
  ai().AddBouncePickup(ZVec3(0, 50, 0), ZVec3(0, 200, 0), p);
  int frames = 0;
  float lowest = 1e9f;
  while (ai().BounceObj[0].STATUS == 1 && frames < 200) {
    step();
    ++frames;
    lowest = std::min(lowest, p->getPosition().y);
  }
  EXPECT_EQ(ai().BounceObj[0].STATUS, 0);
  EXPECT_FLOAT_EQ(lowest, 50.0f);
  EXPECT_FLOAT_EQ(p->getPosition().y, 50.0f);
  // Steps of 160, 120, 80, 40, 0, -40, -80, -120, -160 (/ 30) come back to
  // the start in frame 9: bounce at 80. Then 40, 0, -40 land in frame 12:
  // bounce at 20, rest. Touching the start height exactly depends on the
  // rounding of the thirtieths: one frame later at most.
  EXPECT_GE(frames, 12);
  EXPECT_LE(frames, 14);
}

TEST_F(AIPoolTest, AProjectileArrivesWithinTwoStepsAndSetsItsVariable) {
  Probe* p = addProbe("shot");
  globalAIVariable[4] = 9;
  ai().AddProjectile(10.0f, 4, p, ZVec3(0, 0, 0), ZVec3(100, 0, 0));
  EXPECT_EQ(globalAIVariable[4], 0);
  expectVec(ai().ProjectileObj[0].DELTA_TRACK, ZVec3(100, 0, 0));
  for (int frame = 1; frame <= 7; ++frame) {
    step();
    EXPECT_EQ(ai().ProjectileObj[0].STATUS, 1) << frame;
    EXPECT_EQ(globalAIVariable[4], 0);
    EXPECT_FLOAT_EQ(p->getPosition().x, 10.0f * frame);
  }
  step();  // frame 8: 20 left <= 2 x 10
  EXPECT_EQ(ai().ProjectileObj[0].STATUS, 0);
  EXPECT_EQ(globalAIVariable[4], 1);
  expectVec(p->getPosition(), ZVec3(80, 0, 0));
  step();  // a free slot moves nothing
  expectVec(p->getPosition(), ZVec3(80, 0, 0));
}

TEST_F(AIPoolTest, ProjectilesThatCannotComeCloser) {
  struct Case {
    const char* what;
    float speed;
    ZVec3 start, end;
    int frames;   // frame of arrival
    ZVec3 at;     // where it stays
  };
  const Case cases[] = {
      {"speed 0 arrives at its start", 0.0f, {5, 5, 5}, {100, 5, 5}, 1, {5, 5, 5}},
      {"start on the end has no direction", 10.0f, {7, 0, 7}, {7, 0, 7}, 1, {7, 0, 7}},
      // 0.5 a frame toward 10: 9 whole units left after the first frame
      // and again after the second, which is no closer on any axis.
      {"slower than a unit stops when no closer", 0.5f, {0, 0, 0}, {10, 0, 0}, 2, {1, 0, 0}},
      // 30 a frame toward 100: at 60, 40 left <= 2 x 30.
      {"fast arrives two steps short", 30.0f, {0, 0, 0}, {0, 0, 100}, 2, {0, 0, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ai().InitProjectile();
    Probe* p = addProbe("shot");
    ai().AddProjectile(c.speed, 0, p, c.start, c.end);
    int frame = 0;
    while (ai().ProjectileObj[0].STATUS == 1 && frame < 100) {
      step();
      ++frame;
    }
    EXPECT_EQ(frame, c.frames);
    EXPECT_EQ(globalAIVariable[0], 1);
    expectVec(p->getPosition(), c.at);
  }
}

TEST_F(AIPoolTest, FullPoolsNullEntitiesAndVariablesOutsideTheTable) {
  Probe* p = addProbe("thing");
  // No entity: no slot taken, nothing written.
  globalAIVariable[3] = 5;
  ai().AddProjectile(1.0f, 3, nullptr, ZVec3(0, 0, 0), ZVec3(10, 0, 0));
  ai().AddBouncePickup(ZVec3(0, 0, 0), ZVec3(0, 100, 0), nullptr);
  EXPECT_EQ(ai().ProjectileObj[0].STATUS, 0);
  EXPECT_EQ(ai().BounceObj[0].STATUS, 0);
  EXPECT_EQ(globalAIVariable[3], 5);

  // Twenty of each fill the pools, the first free slot first.
  for (int i = 0; i < 20; ++i) {
    ai().AddProjectile(1.0f, 2, p, ZVec3(0, 0, 0), ZVec3(1000, 0, 0));
    ai().AddBouncePickup(ZVec3(0, 0, 0), ZVec3(0, 1000, 0), p);
  }
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(ai().ProjectileObj[i].STATUS, 1);
    EXPECT_EQ(ai().BounceObj[i].STATUS, 1);
  }
  // The 21st is dropped silently, its variable untouched.
  globalAIVariable[3] = 5;
  const std::string out = printed([&] {
    ai().AddProjectile(1.0f, 3, p, ZVec3(0, 0, 0), ZVec3(10, 0, 0));
    ai().AddBouncePickup(ZVec3(0, 0, 0), ZVec3(0, 100, 0), p);
  });
  EXPECT_EQ(out, "");
  EXPECT_EQ(globalAIVariable[3], 5);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(ai().ProjectileObj[i].GLOBAL, 2);

  // A freed slot is the next taken.
  ai().ProjectileObj[6].STATUS = 0;
  ai().AddProjectile(1.0f, 3, p, ZVec3(0, 0, 0), ZVec3(10, 0, 0));
  EXPECT_EQ(ai().ProjectileObj[6].GLOBAL, 3);

  // Outside 0..99 (code 99's parameter 0 gives -1): no variable written,
  // at the start or on arrival.
  ai().InitProjectile();
  short before[MAX_GLOBAL_AI_VARIABLES];
  for (int i = 0; i < MAX_GLOBAL_AI_VARIABLES; ++i) before[i] = globalAIVariable[i] = static_cast<short>(i + 7);
  ai().AddProjectile(0.0f, -1, p, ZVec3(0, 0, 0), ZVec3(10, 0, 0));
  ai().AddProjectile(0.0f, 100, p, ZVec3(0, 0, 0), ZVec3(10, 0, 0));
  step();
  EXPECT_EQ(ai().ProjectileObj[0].STATUS, 0);
  EXPECT_EQ(ai().ProjectileObj[1].STATUS, 0);
  for (int i = 0; i < MAX_GLOBAL_AI_VARIABLES; ++i) EXPECT_EQ(globalAIVariable[i], before[i]) << i;
}

TEST_F(AIPoolTest, ALevelStartFreesBothPools) {
  Probe* p = addProbe("thing");
  ai().AddProjectile(1.0f, 0, p, ZVec3(0, 0, 0), ZVec3(100, 0, 0));
  ai().AddBouncePickup(ZVec3(0, 0, 0), ZVec3(0, 100, 0), p);
  ai().InitAI();
  EXPECT_EQ(ai().ProjectileObj[0].STATUS, 0);
  EXPECT_EQ(ai().BounceObj[0].STATUS, 0);
}
