// Particle emitters and forces: the cone, the random direction, the box,
// the triangle, the combiner's weights and choice, clones; the linear force
// and the explosion's push. Random values are taken from the same seeded
// sequence the emitters draw from; angles and pushes are the formulas of
// the emitters and forces worked for each case.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "ZMath.h"
#include "support/ParticleTestSupport.h"

namespace {

using particletest::drawsAfter;

// Maps a raw draw to the range from 0 up to 1022/1023, so 1 is never reached for a non-negative
// draw. The divisor has to match the emitters' own: the speed draw of a system uses 1024 instead,
// and mixing the two would shift every expected value slightly.
double drawOf(int value) { return static_cast<double>(value % 1023) / 1023.0; }

TEST(ParticleEmitters, TheConeAngleIsStoredInRadiansOfTheShortPi) {
  ParticleEmitterPointDirection emitter;
  // The setter takes degrees and the getter gives radians, so 180 comes back as 3.14159 and 30 as
  // about 0.5236. Exact comparison is meant here: a longer pi would change the stored float and
  // with it every seeded direction.
  emitter.setConeAngle(180.0f);
  EXPECT_EQ(emitter.getConeAngle(), 3.14159f);
  EXPECT_NE(emitter.getConeAngle(), 3.14159265f);
  emitter.setConeAngle(30.0f);
  EXPECT_EQ(emitter.getConeAngle(), static_cast<float>(3.14159 * (30.0 / 180.0)));
  // The poly emitter keeps its value.
  ParticleEmitterPoly poly;
  // No conversion here: this setter takes radians directly, so passing degrees would give a far
  // too wide cone.
  poly.setConeAngle(0.5f);
  EXPECT_EQ(poly.getConeAngle(), 0.5f);
}

TEST(ParticleEmitters, AZeroConeLeavesExactlyAlongTheDirection) {
  ParticleEmitterPointDirection emitter;
  emitter.setDirection(ZVec3(0.0f, 0.0f, 1.0f));
  emitter.setPosition(ZVec3(4.0f, 5.0f, 6.0f));
  ZSetRandSeed(99);
  // The tilt is the cone times a draw, so a cone of 0 gives a tilt of 0 whatever is drawn. That is
  // why the velocity can be compared exactly and the seed does not matter.
  for (int i = 0; i < 200; ++i) {
    ZVec3 position(0.0f, 0.0f, 0.0f), velocity(0.0f, 0.0f, 0.0f);
    emitter.createInitialState(position, velocity);
    ASSERT_EQ(velocity, ZVec3(0.0f, 0.0f, 1.0f)) << i;
    ASSERT_EQ(position, ZVec3(4.0f, 5.0f, 6.0f));
  }
}

TEST(ParticleEmitters, AThirtyDegreeConeFollowsTheTiltAndSpinOfItsDraws) {
  ParticleEmitterPointDirection emitter;
  emitter.setDirection(ZVec3(0.0f, 0.0f, 1.0f));
  emitter.setConeAngle(30.0f);
  const float cone = emitter.getConeAngle();
  // The expected draws are taken first and createInitialState follows with no reseeding in
  // between, so the test relies on drawsAfter leaving the generator at the start of the same
  // sequence. Another draw between the two calls would put them out of step.
  for (unsigned seed : {1u, 7u, 4242u, 31337u}) {
    const std::vector<int> d = drawsAfter(seed, 2);
    // The casts repeat the order of rounding: a float product, a double division, then back to
    // float. A draw of 511 gives 0.5236 x 511 / 1023, about 0.2615 radians.
    const double tilt = static_cast<float>(static_cast<double>(cone * static_cast<float>(d[0] % 1023)) / 1023.0);
    const double spin = static_cast<float>(6.28318 * drawOf(d[1]));
    ZVec3 position, velocity;
    emitter.createInitialState(position, velocity);
    // Frame rows: side (0, 0, 1), up' (0, 1, 0), forward (-1, 0, 0). The
    // core's single-precision sine and cosine agree to 1e-5.
    EXPECT_NEAR(velocity.x, -std::sin(tilt) * std::sin(spin), 1e-5) << seed;
    EXPECT_NEAR(velocity.y, std::sin(tilt) * std::cos(spin), 1e-5) << seed;
    EXPECT_NEAR(velocity.z, std::cos(tilt), 1e-5) << seed;
    // Strictly less, because the largest draw is 1022 of 1023: the full cone angle is approached
    // but not reached.
    EXPECT_LT(tilt, 3.14159 / 6.0);
  }
}

// With the direction along y, a cross product with the usual y reference would be zero and leave
// no frame to tilt in, hence the second reference axis.
TEST(ParticleEmitters, AnUpwardDirectionTakesTheZAxisAsReference) {
  ParticleEmitterPointDirection emitter;
  emitter.setDirection(ZVec3(0.0f, 1.0f, 0.0f));
  emitter.setConeAngle(60.0f);
  const float cone = emitter.getConeAngle();
  const std::vector<int> d = drawsAfter(5, 2);
  const double tilt = static_cast<float>(static_cast<double>(cone * static_cast<float>(d[0] % 1023)) / 1023.0);
  const double spin = static_cast<float>(6.28318 * drawOf(d[1]));
  // Guards the test itself: with a tilt near 0 the expected x and z would both be close to 0 and
  // the checks below could hardly tell one reference axis from another. At 60 degrees a draw of 98
  // or more passes.
  ASSERT_GT(tilt, 0.1);
  ZVec3 position, velocity;
  emitter.createInitialState(position, velocity);
  // Reference (0, 0, 1): forward = (0, 1, 0) x (0, 0, 1) = (1, 0, 0), up' = (0, 0, 1).
  EXPECT_NEAR(velocity.x, std::sin(tilt) * std::sin(spin), 1e-5);
  EXPECT_NEAR(velocity.y, std::cos(tilt), 1e-5);
  EXPECT_NEAR(velocity.z, std::sin(tilt) * std::cos(spin), 1e-5);
}

TEST(ParticleEmitters, AZeroDirectionGivesUnitDirectionsInThePositiveOctant) {
  // No direction is set, so the default zero vector selects the random branch, which uses three
  // draws, one per component, instead of the two of the cone. As no draw is negative, neither is
  // any component, and directions cover one eighth of the sphere only.
  ParticleEmitterPointDirection emitter;
  const std::vector<int> d = drawsAfter(77, 3);
  ZVec3 expected(static_cast<float>(drawOf(d[0])), static_cast<float>(drawOf(d[1])), static_cast<float>(drawOf(d[2])));
  expected.normalize();
  ZVec3 position, velocity;
  emitter.createInitialState(position, velocity);
  EXPECT_EQ(velocity, expected);
  for (int i = 0; i < 300; ++i) {
    emitter.createInitialState(position, velocity);
    ASSERT_GE(velocity.x, 0.0f);
    ASSERT_GE(velocity.y, 0.0f);
    ASSERT_GE(velocity.z, 0.0f);
    ASSERT_NEAR(velocity.length(), 1.0f, 1e-6f);
  }
}

TEST(ParticleEmitters, ABoxSpreadsStartsAroundItsPosition) {
  ParticleEmitterVolumeBox box;
  box.setDirection(ZVec3(0.0f, 0.0f, 1.0f));
  box.setDimensions(ZVec3(10.0f, 0.0f, 0.0f));
  // The size is the plain product of the three dimensions, so one flat axis makes it 0 even though
  // the box still spreads its starts along x. It matters as the box's share in a combiner.
  EXPECT_EQ(box.getSize(), 0.0f);
  // Two cone draws, then one per axis.
  const std::vector<int> d = drawsAfter(8, 5);
  // A dimension is a half extent: the draw is centred on 0 and doubled. A draw of 0 gives 20 x
  // -0.5 = -10, the largest gives 20 x 0.49902, about 9.98, so the low end is reached and the high
  // end is not.
  const float half = static_cast<float>(drawOf(d[2]) - 0.5);
  const float x = static_cast<float>(2.0 * 10.0 * static_cast<double>(half));
  ZVec3 position, velocity;
  box.createInitialState(position, velocity);
  EXPECT_EQ(position, ZVec3(x, 0.0f, 0.0f));
  EXPECT_EQ(velocity, ZVec3(0.0f, 0.0f, 1.0f));
  float lowest = 1e9f, highest = -1e9f;
  // Positions lie about 0.02 apart, and only six of the 1023 draw values fall below -9.9 and five
  // above 9.9. The 3000 rounds make it likely that both ends are met.
  for (int i = 0; i < 3000; ++i) {
    box.createInitialState(position, velocity);
    lowest = std::min(lowest, position.x);
    highest = std::max(highest, position.x);
    ASSERT_EQ(position.y, 0.0f);
    ASSERT_EQ(position.z, 0.0f);
  }
  EXPECT_GE(lowest, -10.0f);
  EXPECT_LT(highest, 10.0f);
  EXPECT_LT(lowest, -9.9f);
  EXPECT_GT(highest, 9.9f);
  box.setDimensions(ZVec3(2.0f, 3.0f, 4.0f));
  EXPECT_EQ(box.getSize(), 24.0f);
}

TEST(ParticleEmitters, ATriangleStartsOnTheEdgeFromItsThirdToItsSecondCorner) {
  ParticleEmitterPoly poly;
  poly.setPoint(0, ZVec3(0.0f, 0.0f, 0.0f));
  poly.setPoint(1, ZVec3(1.0f, 0.0f, 0.0f));
  poly.setPoint(2, ZVec3(0.0f, 1.0f, 0.0f));
  // Half the length of the cross product of two sides: legs of 1 and 1 give 0.5. This works before
  // initialize, which is needed only for the normal.
  EXPECT_EQ(poly.getSize(), 0.5f);
  // Works out the normal from the corners, (1, 0, 0) x (0, 1, 0) = (0, 0, 1). It has to follow the
  // setPoint calls, since the normal is the axis of the emission cone.
  poly.initialize(nullptr);
  EXPECT_EQ(poly.getNormal(), ZVec3(0.0f, 0.0f, 1.0f));
  ZSetRandSeed(3);
  for (int i = 0; i < 200; ++i) {
    ZVec3 position, velocity;
    poly.createInitialState(position, velocity);
    // The edge from (0, 1, 0) to (1, 0, 0) is the line x + y = 1, so a start anywhere inside the
    // triangle would give a smaller sum and fail.
    ASSERT_NEAR(position.x + position.y, 1.0f, 1e-6f) << i;
    ASSERT_EQ(position.z, 0.0f);
    ASSERT_GE(position.x, 0.0f);
    ASSERT_GE(position.y, 0.0f);
    ASSERT_EQ(velocity, ZVec3(0.0f, 0.0f, 1.0f));  // cone 0 about the normal
  }
  // A zero triangle has a zero normal and a zero velocity.
  ParticleEmitterPoly flat;
  // Unlike the point emitter, which turns a zero direction into a random one, a zero normal here
  // overwrites the incoming (5, 5, 5) with zero, so the particle gets no motion from its emitter.
  flat.initialize(nullptr);
  ZVec3 position, velocity(5.0f, 5.0f, 5.0f);
  flat.createInitialState(position, velocity);
  EXPECT_EQ(velocity, ZVec3(0.0f, 0.0f, 0.0f));
}

TEST(ParticleEmitters, TheCombinerWeighsItsEmittersBySize) {
  ParticleEmitterCombiner combiner;
  auto* box = new ParticleEmitterVolumeBox();
  box->setDimensions(ZVec3(2.0f, 1.0f, 1.0f));
  box->setPosition(ZVec3(100.0f, 0.0f, 0.0f));
  box->setDirection(ZVec3(0.0f, 0.0f, 1.0f));
  auto* point = new ParticleEmitterPointDirection();
  point->setPosition(ZVec3(-100.0f, 0.0f, 0.0f));
  point->setDirection(ZVec3(0.0f, 0.0f, 1.0f));
  combiner.addEmitter(box);
  combiner.addEmitter(point);
  // Not initialised: weights 0, the last emitter every time.
  EXPECT_EQ(combiner.getWeight(0), 0.0f);
  // Choosing means taking the first emitter whose weight lies above the draw. No draw is below 0,
  // so with all weights at 0 the search falls through to the last one.
  ZVec3 position, velocity;
  combiner.createInitialState(position, velocity);
  EXPECT_EQ(position.x, -100.0f);
  combiner.initialize(nullptr);
  // Weights are running totals divided by the sum of sizes. The box has size 2 x 1 x 1 = 2 and a
  // point emitter counts as 1, giving 2/3 and then 3/3, so the order of addEmitter decides the
  // ranges.
  EXPECT_FLOAT_EQ(combiner.getWeight(0), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(combiner.getWeight(1), 1.0f);
  for (unsigned seed = 1; seed < 40; ++seed) {
    const std::vector<int> d = drawsAfter(seed, 1);
    // The choice takes the first draw of the sequence, before the chosen emitter makes its own.
    // The box starts at x 98 to 102 and the point at -100, so the sign of x tells which one was
    // used.
    const bool usesBox = static_cast<float>(drawOf(d[0])) < combiner.getWeight(0);
    combiner.createInitialState(position, velocity);
    EXPECT_EQ(position.x > 0.0f, usesBox) << seed;
  }
  // A clone copies the emitters.
  std::unique_ptr<ParticleEmitter> copy(combiner.clone());
  auto* copied = static_cast<ParticleEmitterCombiner*>(copy.get());
  ASSERT_EQ(copied->getNumEmitters(), 2);
  // Different pointers but equal settings: the clone holds its own children, so changing or
  // destroying one combiner's emitters does not touch the other's.
  EXPECT_NE(copied->getEmitter(0), box);
  EXPECT_EQ(static_cast<ParticleEmitterVolumeBox*>(copied->getEmitter(0))->getDimensions(), ZVec3(2.0f, 1.0f, 1.0f));
}

// Every effect spawned in play is a clone of a level's template, whose
// combiner the level reader weighed: the clone draws from its emitters in
// the same proportion, not from its last one only.
TEST(ParticleEmitters, ACloneOfAWeighedCombinerKeepsItsMix) {
  auto weighed = [] {
    auto combiner = std::make_unique<ParticleEmitterCombiner>();
    auto* box = new ParticleEmitterVolumeBox();
    box->setDimensions(ZVec3(2.0f, 1.0f, 1.0f));  // size 2
    box->setPosition(ZVec3(100.0f, 0.0f, 0.0f));
    box->setDirection(ZVec3(0.0f, 0.0f, 1.0f));
    auto* point = new ParticleEmitterPointDirection();  // size 1
    point->setPosition(ZVec3(-100.0f, 0.0f, 0.0f));
    point->setDirection(ZVec3(0.0f, 0.0f, 1.0f));
    combiner->addEmitter(box);
    combiner->addEmitter(point);
    combiner->initialize(nullptr);  // as the level reader does
    return combiner;
  };
  std::unique_ptr<ParticleEmitterCombiner> original = weighed();
  // Nothing calls initialize on the clone afterwards, so the weights must arrive with the copy.
  // Left at 0, they would make it use the point emitter alone.
  std::unique_ptr<ParticleEmitter> copy(original->clone());
  auto* clone = static_cast<ParticleEmitterCombiner*>(copy.get());
  ASSERT_EQ(clone->getNumEmitters(), 2);
  EXPECT_FLOAT_EQ(clone->getWeight(0), 2.0f / 3.0f);
  EXPECT_FLOAT_EQ(clone->getWeight(1), 1.0f);
  // Draw by draw: the box (x near 100) below 2/3, the point (x -100) from
  // 2/3 up.
  int fromBox = 0;
  int fromPoint = 0;
  for (unsigned seed = 1; seed < 400; ++seed) {
    const std::vector<int> d = drawsAfter(seed, 1);
    // The boundary is itself a possible draw: 682 / 1023 is exactly 2/3 and belongs to the point.
    // Draws 0 to 681 go to the box, 682 of 1023 values.
    const bool usesBox = drawOf(d[0]) < 2.0 / 3.0;
    ZVec3 position, velocity;
    clone->createInitialState(position, velocity);
    ASSERT_EQ(position.x > 0.0f, usesBox) << seed;
    (usesBox ? fromBox : fromPoint) += 1;
  }
  // In that proportion: about two from the box for one from the point.
  EXPECT_NEAR(static_cast<double>(fromBox) / (fromBox + fromPoint), 2.0 / 3.0, 0.06);
  // A clone of a clone too; and a combiner never weighed stays unweighed.
  std::unique_ptr<ParticleEmitter> second(clone->clone());
  EXPECT_FLOAT_EQ(static_cast<ParticleEmitterCombiner*>(second.get())->getWeight(0), 2.0f / 3.0f);
  // A single point emitter would weigh 1 / 1 = 1 if cloning ran initialize by itself. The 0
  // expected below shows that cloning carries the state over and does not weigh anew.
  ParticleEmitterCombiner bare;
  bare.addEmitter(new ParticleEmitterPointDirection());
  std::unique_ptr<ParticleEmitter> bareCopy(bare.clone());
  EXPECT_EQ(static_cast<ParticleEmitterCombiner*>(bareCopy.get())->getWeight(0), 0.0f);
}

TEST(ParticleEmitters, AnEmptyCombinerOrANullChildLeavesTheStateAlone) {
  ParticleEmitterCombiner empty;
  empty.initialize(nullptr);
  ZVec3 position(1.0f, 2.0f, 3.0f), velocity(4.0f, 5.0f, 6.0f);
  empty.createInitialState(position, velocity);
  EXPECT_EQ(position, ZVec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(velocity, ZVec3(4.0f, 5.0f, 6.0f));
  ParticleEmitterCombiner holed;
  // A null child still takes a place in the list, so index 0 is valid, but it adds no size. When
  // the choice lands on it, position and velocity keep what the caller passed in.
  holed.addEmitter(nullptr);
  holed.initialize(nullptr);  // total 0: weights stay 0
  EXPECT_EQ(holed.getWeight(0), 0.0f);
  holed.createInitialState(position, velocity);
  EXPECT_EQ(position, ZVec3(1.0f, 2.0f, 3.0f));
  // Boxes of no volume make a total of 0 too.
  ParticleEmitterCombiner flat;
  flat.addEmitter(new ParticleEmitterVolumeBox());
  flat.addEmitter(new ParticleEmitterVolumeBox());
  // Dividing by the total of 0 would give a value that is not a number and compares unequal to 0,
  // so these checks also show that the division is skipped.
  flat.initialize(nullptr);
  EXPECT_EQ(flat.getWeight(0), 0.0f);
  EXPECT_EQ(flat.getWeight(1), 0.0f);
}

TEST(ParticleEmitters, ClonesKeepEverySetting) {
  ParticleEmitterVolumeBox box;
  box.setPosition(ZVec3(1.0f, 2.0f, 3.0f));
  box.setDirection(ZVec3(0.0f, 1.0f, 0.0f));
  box.setConeAngle(45.0f);
  box.setDimensions(ZVec3(500.0f, 500.0f, 500.0f));
  std::unique_ptr<ParticleEmitter> boxCopy(box.clone());
  auto* b = dynamic_cast<ParticleEmitterVolumeBox*>(boxCopy.get());
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->getPosition(), ZVec3(1.0f, 2.0f, 3.0f));
  EXPECT_EQ(b->getDirection(), ZVec3(0.0f, 1.0f, 0.0f));
  // Both sides are radians, about 0.7854. A clone that passed this value through setConeAngle
  // would convert it a second time and end up near 0.0137.
  EXPECT_EQ(b->getConeAngle(), box.getConeAngle());
  EXPECT_EQ(b->getDimensions(), ZVec3(500.0f, 500.0f, 500.0f));

  ParticleEmitterPoly poly;
  poly.setPoint(0, ZVec3(0.0f, 0.0f, 0.0f));
  poly.setPoint(1, ZVec3(2.0f, 0.0f, 0.0f));
  poly.setPoint(2, ZVec3(0.0f, 0.0f, 2.0f));
  poly.setConeAngle(0.25f);
  // Initialised before cloning so that there is a normal to copy: (2, 0, 0) x (0, 0, 2) = (0, -4,
  // 0), which normalises to (0, -1, 0). Half the length of 4 is the size of 2.
  poly.initialize(nullptr);
  std::unique_ptr<ParticleEmitter> polyCopy(poly.clone());
  auto* p = dynamic_cast<ParticleEmitterPoly*>(polyCopy.get());
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->getPoint(1), ZVec3(2.0f, 0.0f, 0.0f));
  EXPECT_EQ(p->getPoint(2), ZVec3(0.0f, 0.0f, 2.0f));
  EXPECT_EQ(p->getConeAngle(), 0.25f);
  EXPECT_EQ(p->getNormal(), ZVec3(0.0f, -1.0f, 0.0f));
  EXPECT_EQ(p->getSize(), 2.0f);
}

// ---- forces ----------------------------------------------------------------------------------------

TEST(ParticleForces, ALinearForceIsTheSameForEveryParticle) {
  ParticleForceLinear gravity;
  EXPECT_EQ(gravity.getType(), ParticleForce::eParticleForceLinear);
  ZVec3 anywhere(123.0f, -4.0f, 9.0f);
  EXPECT_EQ(gravity.applyForce(anywhere, ZVec3(1.0f, 1.0f, 1.0f)), ZVec3(0.0f, 0.0f, 0.0f));
  gravity.setForce(ZVec3(0.0f, -980.0f, 0.0f));
  gravity.setTrigger(true);  // nothing for a linear force
  EXPECT_EQ(gravity.applyForce(anywhere, ZVec3(0.0f, 0.0f, 0.0f)), ZVec3(0.0f, -980.0f, 0.0f));
  std::unique_ptr<ParticleForce> copy(gravity.clone());
  EXPECT_EQ(copy->applyForce(anywhere, ZVec3(0.0f, 0.0f, 0.0f)), ZVec3(0.0f, -980.0f, 0.0f));
}

TEST(ParticleForces, AnExplosionPushesAwayFallingToNothingAtItsRadius) {
  ParticleForceExplosion blast;
  EXPECT_EQ(blast.getType(), ParticleForce::eParticleForceExplosion);
  blast.setRadius(5.0f);
  blast.setMaxVelocity(2.0f);
  // The setters scale their input: the radius by 100 and the maximum velocity by 3000 to an
  // acceleration. Getters return the scaled values, so feeding one back into its setter would
  // scale it twice.
  EXPECT_EQ(blast.getRadius(), 500.0f);
  EXPECT_EQ(blast.getMaxAcceleration(), 6000.0f);
  ZVec3 centre(10.0f, 0.0f, 0.0f);
  blast.setPosition(centre);
  struct Case {
    ZVec3 at;
    ZVec3 push;
  };
  // The push is 6000 x (1 - distance / 500), directed from the centre to the particle. At 250
  // units that is 3000, at 385 it is 1380, and from 500 on it stays 0 instead of turning into a
  // pull. At the centre there is no direction to push in, so the result is zero as well.
  const Case cases[] = {
      {ZVec3(260.0f, 0.0f, 0.0f), ZVec3(3000.0f, 0.0f, 0.0f)},
      {ZVec3(10.0f, -250.0f, 0.0f), ZVec3(0.0f, -3000.0f, 0.0f)},
      {ZVec3(10.0f, 0.0f, 385.0f), ZVec3(0.0f, 0.0f, 6000.0f * (1.0f - 385.0f / 500.0f))},
      {ZVec3(510.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 0.0f)},
      {ZVec3(10.0f, 900.0f, 0.0f), ZVec3(0.0f, 0.0f, 0.0f)},
      {ZVec3(10.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 0.0f)},  // at the centre
  };
  for (const Case& c : cases) {
    ZVec3 at = c.at;
    EXPECT_EQ(blast.applyForce(at, ZVec3(0.0f, 0.0f, 0.0f)), ZVec3(0.0f, 0.0f, 0.0f));  // untriggered
  }
  // One trigger serves the whole loop, because applyForce does not use it up. Within a particle
  // system the flag is cleared after the pass over the particles, so that they all feel the same
  // blast.
  blast.setTrigger(true);
  for (const Case& c : cases) {
    ZVec3 at = c.at;
    const ZVec3 push = blast.applyForce(at, ZVec3(0.0f, 0.0f, 0.0f));
    EXPECT_FLOAT_EQ(push.x, c.push.x);
    EXPECT_FLOAT_EQ(push.y, c.push.y);
    EXPECT_FLOAT_EQ(push.z, c.push.z);
  }
  // A clone keeps centre, radius and acceleration but is not triggered.
  std::unique_ptr<ParticleForce> copy(blast.clone());
  auto* c = static_cast<ParticleForceExplosion*>(copy.get());
  // The original is still triggered at this point, so the flag is left out on purpose by the clone
  // and a new effect waits for its own trigger.
  EXPECT_FALSE(c->isTriggered());
  EXPECT_EQ(c->getPosition(), centre);
  EXPECT_EQ(c->getRadius(), 500.0f);
  EXPECT_EQ(c->getMaxAcceleration(), 6000.0f);
  // No radius: nothing, and no division.
  ParticleForceExplosion none;
  // Triggered so that the missing radius, not a missing trigger, is what is being tried.
  none.setTrigger(true);
  ZVec3 near(1.0f, 0.0f, 0.0f);
  EXPECT_EQ(none.applyForce(near, ZVec3(0.0f, 0.0f, 0.0f)), ZVec3(0.0f, 0.0f, 0.0f));
  // A test for zero alone would not cover this: with a radius of -100 and a distance of 1 the
  // falloff factor would be 1.01, more than full strength.
  none.setRadius(-1.0f);
  EXPECT_EQ(none.applyForce(near, ZVec3(0.0f, 0.0f, 0.0f)), ZVec3(0.0f, 0.0f, 0.0f));
}

}  // namespace
