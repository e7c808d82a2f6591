// The particle plug-in's data inside the kit (rwparticles.h): what a
// particle atomic (RpAtomic::particles, owned) keeps, and the calls the
// atomic's life, drawing and streams make into the plug-in.
#pragma once
#include "rwtypes.h"

struct RpAtomic;
struct RwCamera;
struct RwStream;

namespace rwi {

// The settings, kept exactly as set. Streamed as 64 bytes, field by field
// in this order (docs/rw-formats.md).
struct ParticleSettings {
  RwReal emitterAngle = 0.0f;  // degrees
  RwReal emitterWidth = 0.0f;
  RwReal emitterLength = 0.0f;
  RwReal startSize = 1.0f;
  RwReal growth = 0.0f;
  RwReal aspect = 1.0f;
  RwReal minSpeed = 0.0f;
  RwReal maxSpeed = 0.0f;
  RwReal damping = 0.0f;
  RwReal flightTime = 1.0f;  // seconds
  RwRGBA startColor{255, 255, 255, 255};
  RwRGBA endColor{255, 255, 255, 255};
  RwV3d force{0.0f, 0.0f, 0.0f};
};

// The settings and the particles, one array a quantity (kit memory).
struct ParticleData {
  RwInt32 count = 0;
  ParticleSettings settings;
  float* px = nullptr;
  float* py = nullptr;
  float* pz = nullptr;
  float* vx = nullptr;
  float* vy = nullptr;
  float* vz = nullptr;
  float* age = nullptr;
  RwUInt8* alive = nullptr;
  RwInt32 live = 0;
  RwInt32 cursor = 0;    // where the search for a free slot goes on
  float emitDebt = 0.0f;  // particles owed to the emission rate
  RwUInt32 random = 0;
};

// Null when the memory cannot be had.
ParticleData* particlesCreate(RwInt32 count);
void particlesDestroy(ParticleData* data);
// The same count and settings, no live particle.
ParticleData* particlesCopy(const ParticleData* data);
// One simulation step of `dt` seconds.
void particlesStep(ParticleData* data, float dt);
// Draws the atomic's live particles with the camera (RpAtomicDefaultRender
// of a particle atomic); answers the atomic.
RpAtomic* particlesRender(RpAtomic* atomic, RwCamera* camera);

// The particles chunk (rwID_PARTICLES inside an atomic chunk): its size
// with the header, and writing it. Reading: see rwworldstream.cpp.
constexpr RwUInt32 kParticlesStructSize = 4 + 10 * 4 + 2 * 4 + 3 * 4;

}  // namespace rwi
