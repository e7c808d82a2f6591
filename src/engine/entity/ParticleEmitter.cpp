/*
 * Picks random start positions and directions for particles and copies the emitters that do so.
 * The point and box emitters share pointState, and the triangle reuses the same cone step about
 * its normal. A combiner makes one draw to pick a child and passes the call on to it. Triangles
 * and combiners need initialize after their corners or children are set, because the normal and
 * the weights are computed there and not on use.
 */
#include "ParticleEmitter.h"

#include "ParticleSystemEntity.h"
#include "SRBMemory.h"
#include "ZMath.h"
#include "ZMatrix4.h"

ParticleEmitter::~ParticleEmitter() {}

// With a non-negative ZRandInt the result runs from 0 to 1022/1023, so it never reaches 1.
double ParticleEmitter::draw() { return static_cast<double>(ZRandInt() % 1023) / 1023.0; }

// ---- point and direction -------------------------------------------------------------------------

ParticleEmitterPointDirection::ParticleEmitterPointDirection()
    : m_Position(0.0f, 0.0f, 0.0f), m_Direction(0.0f, 0.0f, 0.0f), m_ConeAngle(0.0f) {}

ParticleEmitterPointDirection::~ParticleEmitterPointDirection() {}

// The cone value is the largest tilt away from the axis, not the full opening. Both draws are
// taken even for a cone of 0, so the random sequence does not depend on the angle.
void ParticleEmitterPointDirection::coneDirection(const ZVec3& axis, float cone, ZVec3& velocity) {
  const int first = ZRandInt() % 1023;
  const double second = ParticleEmitter::draw();
  // The product with the cone in single precision, the division in double.
  const float tilt = static_cast<float>(static_cast<double>(cone * static_cast<float>(first)) / 1023.0);
  const float spin = static_cast<float>(6.28318 * second);
  ZVec3 up(0.0f, 1.0f, 0.0f);
  const float along = axis.dot(up);
  // An axis close to vertical is nearly parallel to the default up, and their cross product would
  // shrink towards zero; z then takes its place. The 0.97 limit compares a plain dot product, so
  // it measures the angle only for an axis of unit length.
  if (along > 0.97f || along < -0.97f) up.set(0.0f, 0.0f, 1.0f);
  // The frame on the axis as given: neither the axis nor the other two rows
  // are normalised.
  const ZVec3 side = axis;
  const ZVec3 forward = side ^ up;
  const ZVec3 upFrame = forward ^ side;
  ZMatrix4 frame = ZMatrix4::Identity;
  frame.setSideVec(side);
  frame.setUpVec(upFrame);
  frame.setForwardVec(forward);
  ZMatrix4 turn;
  turn.buildRotX(spin);
  turn.rotZ(tilt);
  frame *= turn;
  const ZVec3 unitX(1.0f, 0.0f, 0.0f);
  // Unit x maps to the side row, so a tilt of 0 returns the axis itself, length included: an axis
  // of length 2 gives a velocity of length 2.
  frame.rotatePoint(unitX, velocity);
}

void ParticleEmitterPointDirection::pointState(ZVec3& position, ZVec3& velocity) {
  position = m_Position;
  if (m_Direction.x == 0.0f && m_Direction.y == 0.0f && m_Direction.z == 0.0f) {
    // Separate locals fix the order of the draws; as arguments of one call they could be evaluated
    // in any order.
    const double a = draw();
    const double b = draw();
    const double c = draw();
    velocity.set(static_cast<float>(a), static_cast<float>(b), static_cast<float>(c));
    velocity.normalize();
    return;
  }
  coneDirection(m_Direction, m_ConeAngle, velocity);
}

void ParticleEmitterPointDirection::createInitialState(ZVec3& position, ZVec3& velocity) {
  pointState(position, velocity);
}

// The position is copied once and replaces one given by setPosition. A later move of the system is
// not followed until this runs again.
void ParticleEmitterPointDirection::initialize(ParticleSystemEntity* system) {
  if (system) m_Position = system->getPosition();
}

void ParticleEmitterPointDirection::setConeAngle(float degrees) {
  m_ConeAngle = static_cast<float>(3.14159 * (static_cast<double>(degrees) / 180.0));
}

ParticleEmitter* ParticleEmitterPointDirection::clone() {
  ParticleEmitterPointDirection* copy = SRB_NEW ParticleEmitterPointDirection();
  copy->m_Direction = m_Direction;
  copy->m_Position = m_Position;
  copy->m_ConeAngle = m_ConeAngle;
  return copy;
}

// ---- box volume ------------------------------------------------------------------------------------

ParticleEmitterVolumeBox::ParticleEmitterVolumeBox() : m_Dimensions(0.0f, 0.0f, 0.0f) {}

ParticleEmitterVolumeBox::~ParticleEmitterVolumeBox() {}

// The dimensions act as half extents: with a dimension of 10, a draw of 0 shifts by -10 and the
// largest draw by about +9.98. Direction draws come before the three offset draws.
void ParticleEmitterVolumeBox::createInitialState(ZVec3& position, ZVec3& velocity) {
  pointState(position, velocity);
  for (int axis = 0; axis < 3; ++axis) {
    const float half = static_cast<float>(draw() - 0.5);
    const float offset = static_cast<float>(2.0 * static_cast<double>(m_Dimensions[axis]) * static_cast<double>(half));
    position[axis] = position[axis] + offset;
  }
}

float ParticleEmitterVolumeBox::getSize() { return m_Dimensions.x * m_Dimensions.y * m_Dimensions.z; }

ParticleEmitter* ParticleEmitterVolumeBox::clone() {
  ParticleEmitterVolumeBox* copy = SRB_NEW ParticleEmitterVolumeBox();
  copy->m_Direction = m_Direction;
  copy->m_Position = m_Position;
  copy->m_ConeAngle = m_ConeAngle;
  copy->m_Dimensions = m_Dimensions;
  return copy;
}

// ---- triangle ----------------------------------------------------------------------------------------

ParticleEmitterPoly::ParticleEmitterPoly() : m_ConeAngle(0.0f), m_Normal(0.0f, 0.0f, 0.0f) {
  for (ZVec3& point : m_Points) point.set(0.0f, 0.0f, 0.0f);
}

ParticleEmitterPoly::~ParticleEmitterPoly() {}

// An index outside 0..2 is ignored. The normal keeps its old value until initialize is called
// again.
void ParticleEmitterPoly::setPoint(int index, const ZVec3& point) {
  if (index >= 0 && index < 3) m_Points[index] = point;
}

void ParticleEmitterPoly::createInitialState(ZVec3& position, ZVec3& velocity) {
  const float a = static_cast<float>(draw());
  position = (m_Points[0] + (m_Points[1] - m_Points[0]) * a) + (m_Points[2] - m_Points[0]) * (1.0f - a);
  ParticleEmitterPointDirection::coneDirection(m_Normal, m_ConeAngle, velocity);
}

// The order of the corners decides the side: swapping corners 1 and 2 reverses the normal and with
// it the direction of emission.
void ParticleEmitterPoly::initialize(ParticleSystemEntity*) {
  m_Normal = (m_Points[1] - m_Points[0]) ^ (m_Points[2] - m_Points[0]);
  m_Normal.normalize();
}

// Works from the corners, so it is valid before initialize. Legs of 3 and 4 at a right angle give
// a cross product of length 12 and an area of 6.
float ParticleEmitterPoly::getSize() {
  const ZVec3 n = (m_Points[1] - m_Points[0]) ^ (m_Points[2] - m_Points[0]);
  return static_cast<float>(static_cast<double>(n.length()) / 2.0);
}

ParticleEmitter* ParticleEmitterPoly::clone() {
  ParticleEmitterPoly* copy = SRB_NEW ParticleEmitterPoly();
  for (int i = 0; i < 3; ++i) copy->m_Points[i] = m_Points[i];
  copy->m_ConeAngle = m_ConeAngle;
  copy->m_Normal = m_Normal;
  return copy;
}

// ---- combiner ----------------------------------------------------------------------------------------

ParticleEmitterCombiner::ParticleEmitterCombiner() {}

ParticleEmitterCombiner::~ParticleEmitterCombiner() {
  for (int i = 0; i < m_ParticleEmitterList.size(); ++i) delete m_ParticleEmitterList[i];
}

// Both lists grow together, as one index serves an emitter and its weight. A child added after
// initialize has no share until the weights are built again.
void ParticleEmitterCombiner::addEmitter(ParticleEmitter* emitter) {
  m_ParticleEmitterList.addItem(emitter);
  m_ProbabilityList.addItem(0.0f);
}

// The draw comes before the empty test, so an empty combiner still advances the random sequence.
// With weights 0.25 and 1.0, u 0.1 picks the first child and u 0.25 the second, because the
// comparison is strict.
void ParticleEmitterCombiner::createInitialState(ZVec3& position, ZVec3& velocity) {
  const float u = static_cast<float>(draw());
  const int count = m_ParticleEmitterList.size();
  if (count == 0) return;
  ParticleEmitter* chosen = m_ParticleEmitterList[count - 1];
  for (int i = 0; i < count; ++i) {
    if (m_ProbabilityList[i] > u) {
      chosen = m_ParticleEmitterList[i];
      break;
    }
  }
  if (chosen) chosen->createInitialState(position, velocity);
}

// Sizes 1 and 3 give weights 0.25 and 1.0. A null entry repeats the sum before it and so gets no
// range of its own. Sizes of different kinds are added as they are: a point emitter counts 1
// beside a box's product of dimensions.
void ParticleEmitterCombiner::initialize(ParticleSystemEntity*) {
  const int count = m_ParticleEmitterList.size();
  float total = 0.0f;
  for (int i = 0; i < count; ++i) {
    if (m_ParticleEmitterList[i]) total += m_ParticleEmitterList[i]->getSize();
  }
  if (!(total > 0.0f)) {  // nothing to share out: every weight is 0
    for (int i = 0; i < count; ++i) m_ProbabilityList[i] = 0.0f;
    return;
  }
  float running = 0.0f;
  for (int i = 0; i < count; ++i) {
    if (m_ParticleEmitterList[i]) running += m_ParticleEmitterList[i]->getSize() / total;
    m_ProbabilityList[i] = running;
  }
}

ParticleEmitter* ParticleEmitterCombiner::clone() {
  ParticleEmitterCombiner* copy = SRB_NEW ParticleEmitterCombiner();
  // Null children are copied as null to keep the indices in step with the weights. addEmitter
  // appends a weight of 0, so the weights can be filled in only after this loop.
  for (int i = 0; i < m_ParticleEmitterList.size(); ++i)
    copy->addEmitter(m_ParticleEmitterList[i] ? m_ParticleEmitterList[i]->clone() : nullptr);
  // The weights are settings like any other: the level's reader weighs its
  // combiners once, and every effect spawned in play is a clone, which
  // would otherwise draw from its last emitter only. The children's clones
  // have their originals' sizes, so a weighed combiner's copy gets the
  // weights its own initialize would give.
  for (int i = 0; i < m_ProbabilityList.size(); ++i) copy->m_ProbabilityList[i] = m_ProbabilityList[i];
  return copy;
}
