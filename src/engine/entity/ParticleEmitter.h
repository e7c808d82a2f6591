// ParticleEmitter: where a new particle starts and in which direction it
// leaves. A system asks its emitter once per emitted particle
// (createInitialState), then turns the result into world coordinates
// (unless it works in its own axes) and scales the direction by its
// initial speed.
//
//   ParticleEmitterPointDirection  a point, a direction and a cone angle;
//                                  a zero direction asks for a random one
//                                  (in the +x +y +z octant);
//   ParticleEmitterVolumeBox       the same, then an offset within a box
//                                  twice its dimensions wide;
//   ParticleEmitterPoly            a point on the edge p2-p1 of a triangle,
//                                  in a cone about its normal;
//   ParticleEmitterCombiner        one of several emitters, chosen by
//                                  cumulative weights (initialize builds
//                                  them from the children's sizes).
//
// Random numbers: each draw is one ZRandInt, reduced modulo 1023 and divided
// by 1023.0; the number and order of draws is part of each operation.
//
// Ownership: a system owns its emitter; a combiner owns its children and
// deletes them with itself. clone gives the caller a new emitter with the
// same settings (a combiner's clone has its original's weights). Main
// thread only.
#pragma once

#include "ZArray.h"
#include "ZVec3.h"

class ParticleSystemEntity;

class ParticleEmitter {
 public:
  ParticleEmitter() {}
  virtual ~ParticleEmitter();
  // Writes the start position and the (unscaled) direction.
  virtual void createInitialState(ZVec3& position, ZVec3& velocity) = 0;
  virtual void initialize(ParticleSystemEntity* system) = 0;
  // The emitter's weight in a combiner.
  virtual float getSize() { return 1.0f; }
  virtual void setConeAngle(float) {}
  virtual ParticleEmitter* clone() = 0;

  ParticleEmitter(const ParticleEmitter&) = delete;
  ParticleEmitter& operator=(const ParticleEmitter&) = delete;

  // One draw: ZRandInt() % 1023 / 1023.0.
  static double draw();
};

class ParticleEmitterPointDirection : public ParticleEmitter {
 public:
  // Position, direction and cone 0.
  ParticleEmitterPointDirection();
  ~ParticleEmitterPointDirection() override;
  // Two draws a and b, then, with a zero direction, a third c and the
  // direction (a, b, c) normalised; otherwise the cone: tilt = cone x a,
  // spin = 6.28318 x b, velocity = cos(tilt) side + sin(tilt) cos(spin) up'
  // + sin(tilt) sin(spin) forward of the (unnormalised) frame built on the
  // direction.
  void createInitialState(ZVec3& position, ZVec3& velocity) override;
  // The emitter's position becomes the system's.
  void initialize(ParticleSystemEntity* system) override;
  // Degrees: stores 3.14159 x (degrees / 180).
  void setConeAngle(float degrees) override;
  ParticleEmitter* clone() override;

  void setPosition(const ZVec3& position) { m_Position = position; }
  void setDirection(const ZVec3& direction) { m_Direction = direction; }
  ZVec3& getPosition() { return m_Position; }
  const ZVec3& getDirection() const { return m_Direction; }
  float getConeAngle() const { return m_ConeAngle; }

  // The cone step shared with the poly emitter: draws a and b, and gives
  // the direction about `axis` for a cone of `cone` radians.
  static void coneDirection(const ZVec3& axis, float cone, ZVec3& velocity);

 protected:
  // The point-direction computation into position and velocity.
  void pointState(ZVec3& position, ZVec3& velocity);

  ZVec3 m_Position;
  ZVec3 m_Direction;
  float m_ConeAngle;
};

class ParticleEmitterVolumeBox : public ParticleEmitterPointDirection {
 public:
  // Dimensions 0.
  ParticleEmitterVolumeBox();
  ~ParticleEmitterVolumeBox() override;
  // The point-direction state, then one draw per axis (x, y, z) offsetting
  // the position by 2 x dimension x (draw - 0.5).
  void createInitialState(ZVec3& position, ZVec3& velocity) override;
  // x x y x z of the dimensions.
  float getSize() override;
  // Position, direction, cone and dimensions.
  ParticleEmitter* clone() override;

  void setDimensions(const ZVec3& dimensions) { m_Dimensions = dimensions; }
  ZVec3& getDimensions() { return m_Dimensions; }

 private:
  ZVec3 m_Dimensions;
};

class ParticleEmitterPoly : public ParticleEmitter {
 public:
  // Corners, cone and normal 0.
  ParticleEmitterPoly();
  ~ParticleEmitterPoly() override;
  // One draw a: position p0 + (p1 - p0) a + (p2 - p0)(1 - a); then the cone
  // about the normal (two draws), the cone value taken as radians.
  void createInitialState(ZVec3& position, ZVec3& velocity) override;
  // The normal: (p1 - p0) x (p2 - p0), normalised (zero for a zero triangle).
  void initialize(ParticleSystemEntity* system) override;
  // The triangle's area.
  float getSize() override;
  // Stores the value unchanged.
  void setConeAngle(float cone) override { m_ConeAngle = cone; }
  // Corners, cone and normal.
  ParticleEmitter* clone() override;

  void setPoint(int index, const ZVec3& point);
  const ZVec3& getPoint(int index) const { return m_Points[index < 0 ? 0 : (index > 2 ? 2 : index)]; }
  const ZVec3& getNormal() const { return m_Normal; }
  float getConeAngle() const { return m_ConeAngle; }

 private:
  ZVec3 m_Points[3];
  float m_ConeAngle;
  ZVec3 m_Normal;
};

class ParticleEmitterCombiner : public ParticleEmitter {
 public:
  ParticleEmitterCombiner();
  // Deletes its emitters.
  ~ParticleEmitterCombiner() override;
  // One draw u: the first emitter whose weight is above u, else the last
  // one. Without emitters, or when the chosen entry is null, position and
  // velocity are left as they are.
  void createInitialState(ZVec3& position, ZVec3& velocity) override;
  // Weight i = the running sum of the sizes up to i over their total; a
  // total of 0 (or less) makes every weight 0. The children's own
  // initialize is not called.
  void initialize(ParticleSystemEntity* system) override;
  // A combiner of the children's clones, with this combiner's weights (0
  // while it has not been initialised).
  ParticleEmitter* clone() override;

  // Appends the emitter (the combiner owns it) with weight 0.
  void addEmitter(ParticleEmitter* emitter);
  int getNumEmitters() const { return m_ParticleEmitterList.size(); }
  ParticleEmitter* getEmitter(int i) { return m_ParticleEmitterList[i]; }
  float getWeight(int i) { return m_ProbabilityList[i]; }

 private:
  ZArray<ParticleEmitter*> m_ParticleEmitterList;
  ZArray<float> m_ProbabilityList;
};
