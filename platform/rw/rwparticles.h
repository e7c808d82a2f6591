// The particle plug-in: atomics whose geometry is a swarm of particles
// that the kit itself simulates and draws.
//
// A particle atomic (RpParticlesAtomicCreate) has its own frame and a
// geometry without vertices whose material 0 is the material it was made
// with (its texture is the particles' texture). Its particle data holds the
// settings below and the state of `count` particles; the settings are kept
// exactly as set and read back unchanged.
//
// The simulation (RpParticlesAtomicUpdate, seconds dt > 0), in the atomic's
// own space (its frame's up axis, +y, is the emitter's axis). Each update
// first steps the live particles, then emits:
//   - a live particle: age += dt; one whose age reaches the flight time
//     dies (its slot is free again); else velocity += force x dt, then
//     velocity x= max(0, 1 - damping x dt), then position += velocity x dt;
//   - emission: the atomic emits count / flightTime particles a second (what
//     is owed carries over to the next update), into free slots only, so
//     that a pool runs full after one flight time; a particle is born with
//     age 0 at a point of the emitter rectangle (width along x, length along
//     z, centred on the origin), heading within the emitter's cone
//     (half-angle emitterAngle degrees about +y, the cosine drawn evenly),
//     at a speed drawn evenly between the minimum and the maximum;
//   - a particle's life fraction t = age / flightTime gives its colour
//     (start + t (end - start) per channel, truncated) and its size: width
//     startSize + growth x t (never below 0), height width x aspect.
// Random numbers come from the atomic's own sequence (a linear congruential
// generator seeded from the particle count), so two atomics made alike
// run alike, and a run never depends on anything outside the atomic.
// A step of 0 or less, or a flight time of 0 or less, changes nothing.
//
// Drawing (RpAtomicRender, RpClumpRender, through the device): each live
// particle is a quad facing the current camera (its sides along the
// camera's right and up axes), centred on the particle's position in world
// space, with the particle's colour at its four corners and material 0's
// texture over it (u 0 to 1 left to right, v 0 to 1 top to bottom).
//
// Streams: a particle atomic's settings (not its particles) travel with the
// clump in a particles chunk inside its atomic chunk (docs/rw-formats.md);
// a clump read back gives atomics with the same settings and no live
// particle. RpClumpClone gives the copy's atomics the same settings and a
// fresh simulation.
//
// Main thread only. Creation is traced and can be failed by fault injection
// ("RpParticlesAtomicCreate"); the set, get and update calls are not traced.
#pragma once
#include "rwtypes.h"
#include "rwworld.h"

// A new particle atomic of `count` particles (1 to 65536) drawn with
// `material` (the atomic's geometry takes its own reference); null for a
// bad count, a null material or when the atomic cannot be made. The
// settings start at: emitter angle 0, emitter 0 x 0, size 1, growth 0,
// aspect 1, speeds 0, 0, damping 0, flight time 1, colours opaque white,
// force 0.
RpAtomic* RpParticlesAtomicCreate(RwInt32 count, RpMaterial* material);
// Whether the atomic is a particle atomic.
RwBool RpParticlesAtomicIsParticles(const RpAtomic* atomic);

// The set calls store their values in the atomic's particle data and
// answer the atomic; the get calls write them back unchanged. On an atomic
// that is no particle atomic a set call changes nothing and answers null,
// a get call writes nothing and answers null.
RpAtomic* RpParticlesAtomicSetEmitterAngle(RpAtomic* atomic, RwReal degrees);
const RpAtomic* RpParticlesAtomicGetEmitterAngle(const RpAtomic* atomic, RwReal* degrees);
RpAtomic* RpParticlesAtomicSetEmitterSize(RpAtomic* atomic, RwReal width, RwReal length);
const RpAtomic* RpParticlesAtomicGetEmitterSize(const RpAtomic* atomic, RwReal* width, RwReal* length);
RpAtomic* RpParticlesAtomicSetSize(RpAtomic* atomic, RwReal startSize, RwReal growth, RwReal aspect);
const RpAtomic* RpParticlesAtomicGetSize(const RpAtomic* atomic, RwReal* startSize, RwReal* growth, RwReal* aspect);
RpAtomic* RpParticlesAtomicSetSpeed(RpAtomic* atomic, RwReal minimum, RwReal maximum, RwReal damping);
const RpAtomic* RpParticlesAtomicGetSpeed(const RpAtomic* atomic, RwReal* minimum, RwReal* maximum,
                                          RwReal* damping);
RpAtomic* RpParticlesAtomicSetFlightTime(RpAtomic* atomic, RwReal seconds);
const RpAtomic* RpParticlesAtomicGetFlightTime(const RpAtomic* atomic, RwReal* seconds);
RpAtomic* RpParticlesAtomicSetColors(RpAtomic* atomic, const RwRGBA* start, const RwRGBA* end);
const RpAtomic* RpParticlesAtomicGetColors(const RpAtomic* atomic, RwRGBA* start, RwRGBA* end);
RpAtomic* RpParticlesAtomicSetForce(RpAtomic* atomic, const RwV3d* force);
const RpAtomic* RpParticlesAtomicGetForce(const RpAtomic* atomic, RwV3d* force);

// The particle count given at creation; 0 for an atomic that is no
// particle atomic.
RwInt32 RpParticlesAtomicGetNumParticles(const RpAtomic* atomic);
// The number of particles alive now.
RwInt32 RpParticlesAtomicGetNumLive(const RpAtomic* atomic);
// Advances the atomic's particles by `seconds` (see above). Answers the
// atomic (null for one that is no particle atomic).
RpAtomic* RpParticlesAtomicUpdate(RpAtomic* atomic, RwReal seconds);

// One live particle as the simulation holds it (index below the count), for
// tests: false for a free slot or a bad index.
struct RpParticlesParticle {
  RwV3d position;  // in the atomic's space
  RwV3d velocity;
  RwReal age;      // seconds
};
RwBool RpParticlesAtomicGetParticle(const RpAtomic* atomic, RwInt32 index, RpParticlesParticle* out);
