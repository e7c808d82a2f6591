// The particle plug-in (rwparticles.h): settings, the simulation over
// plain arrays (one per quantity, so a step is a few straight loops), the
// camera-facing quads it draws and its chunk in clump streams.
#include "rwparticles.h"

#include <cmath>
#include <cstring>

#include "rwcamera.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "rwinternal.h"
#include "rwparticlesinternal.h"
#include "rwworldinternal.h"

namespace rwi {

namespace {

// Upper bound that RpParticlesAtomicCreate checks before allocating. The plug-in's arrays are
// sized from the count, so the check also bounds their memory.
constexpr RwInt32 kMaxParticles = 65536;
constexpr float kDegreesToRadians = 0.017453292f;
constexpr float kTwoPi = 6.2831855f;

// The next number of the atomic's sequence, in [0, 1).
float nextRandom(ParticleData* d) {
  // The multiply and add wrap modulo 2^32, which is well defined for an unsigned type and is what
  // keeps the sequence going.
  d->random = d->random * 1664525u + 1013904223u;
  // Only the top 24 bits are used. A float holds any 24-bit integer exactly, so the largest result
  // is 16777215 / 16777216 and rounding can never produce 1.
  return static_cast<float>(d->random >> 8) * (1.0f / 16777216.0f);
}

// Fills one free slot with a newborn. The slot must not be alive, because live goes up
// unconditionally. The five random draws (cone, turn, speed, x, z) stand in separate statements,
// which fixes their order; reordering them would change every later particle of a run.
void emit(ParticleData* d, RwInt32 slot) {
  const ParticleSettings& s = d->settings;
  const float cosLimit = std::cos(s.emitterAngle * kDegreesToRadians);
  // Drawing the cosine evenly, not the angle, spreads directions evenly over the cone's cap
  // instead of crowding them at the axis. At angle 0 cosLimit is 1, so c is 1 and the particle
  // goes straight up; at 90 degrees a draw of 0.5 gives c = 0.5 and side = 0.866.
  const float c = 1.0f - nextRandom(d) * (1.0f - cosLimit);
  // Guards the square root against a negative argument should c * c reach or pass 1.
  const float side = std::sqrt(c * c < 1.0f ? 1.0f - c * c : 0.0f);
  const float turn = kTwoPi * nextRandom(d);
  const float speed = s.minSpeed + (s.maxSpeed - s.minSpeed) * nextRandom(d);
  // Shifting the draw by a half centres the rectangle on the origin: a width of 2 gives x from -1
  // up to just under 1.
  d->px[slot] = (nextRandom(d) - 0.5f) * s.emitterWidth;
  d->py[slot] = 0.0f;
  d->pz[slot] = (nextRandom(d) - 0.5f) * s.emitterLength;
  d->vx[slot] = side * std::cos(turn) * speed;
  d->vy[slot] = c * speed;
  d->vz[slot] = side * std::sin(turn) * speed;
  d->age[slot] = 0.0f;
  d->alive[slot] = 1;
  ++d->live;
}

}  // namespace

ParticleData* particlesCreate(RwInt32 count) {
  ParticleData* d = make<ParticleData>();
  if (!d) return nullptr;
  d->count = count;
  // The seed depends on the count alone, so atomics of equal count start on the same sequence, and
  // a copy starts its sequence afresh.
  d->random = 0x2545F491u ^ static_cast<RwUInt32>(count);
  const size_t n = static_cast<size_t>(count);
  float** arrays[] = {&d->px, &d->py, &d->pz, &d->vx, &d->vy, &d->vz, &d->age};
  bool ok = true;
  // Once one allocation fails, ok stays false and the later ones are skipped, leaving their
  // pointers at the null they were initialised with. That lets particlesDestroy take a half-built
  // record.
  for (float** a : arrays) ok = ok && (*a = static_cast<float*>(allocZero(sizeof(float) * n))) != nullptr;
  ok = ok && (d->alive = static_cast<RwUInt8*>(allocZero(n))) != nullptr;
  if (!ok) {
    particlesDestroy(d);
    return nullptr;
  }
  return d;
}

void particlesDestroy(ParticleData* d) {
  if (!d) return;
  float* arrays[] = {d->px, d->py, d->pz, d->vx, d->vy, d->vz, d->age};
  for (float* a : arrays) release(a);
  release(d->alive);
  unmake(d);
}

// Goes through particlesCreate and then copies only the settings, so the cursor, the emission
// debt, the random state and the particles are those of a new record.
ParticleData* particlesCopy(const ParticleData* from) {
  if (!from) return nullptr;
  ParticleData* d = particlesCreate(from->count);
  if (d) d->settings = from->settings;
  return d;
}

void particlesStep(ParticleData* d, float dt) {
  const ParticleSettings& s = d->settings;
  // Written as negated comparisons so that a NaN step or flight time is turned away too. It also
  // protects the division by flightTime in the emission below.
  if (!(dt > 0.0f) || !(s.flightTime > 0.0f)) return;
  // The clamp stops strong damping or a long step from reversing the motion. Damping 0.5 with dt
  // 0.1 keeps 0.95 of the velocity; damping 20 with dt 0.1 would give -1 and keeps 0 instead.
  const float keep = 1.0f - s.damping * dt > 0.0f ? 1.0f - s.damping * dt : 0.0f;
  const float fx = s.force.x * dt, fy = s.force.y * dt, fz = s.force.z * dt;
  const RwInt32 n = d->count;
  for (RwInt32 i = 0; i < n; ++i) {
    if (!d->alive[i]) continue;
    const float age = d->age[i] + dt;
    // A dying particle is dropped before it moves. Its old values stay in the arrays, so readers
    // must test alive first.
    if (age >= s.flightTime) {
      d->alive[i] = 0;
      --d->live;
      continue;
    }
    d->age[i] = age;
    // The new velocity, force and damping included, is what moves the position below; using the
    // old one would change the paths.
    const float vx = (d->vx[i] + fx) * keep;
    const float vy = (d->vy[i] + fy) * keep;
    const float vz = (d->vz[i] + fz) * keep;
    d->vx[i] = vx;
    d->vy[i] = vy;
    d->vz[i] = vz;
    d->px[i] += vx * dt;
    d->py[i] += vy * dt;
    d->pz[i] += vz * dt;
  }
  // Newcomers into the free slots, at the pool's rate.
  d->emitDebt += static_cast<float>(n) / s.flightTime * dt;
  // Caps the debt at one full pool, so a long step cannot store up a burst. With 100 particles, a
  // flight time of 1 and dt 10, 1000 would be owed and 100 are kept.
  if (d->emitDebt > static_cast<float>(n)) d->emitDebt = static_cast<float>(n);
  // Emits whole particles only; the fraction stays in emitDebt. With 100 particles, a flight time
  // of 2 and dt 0.03, 1.5 are owed: one is born and 0.5 carries over. The scan visits each slot at
  // most once per step. Since this follows the movement loop, newborns end the step at age 0,
  // unmoved.
  for (RwInt32 scanned = 0; d->emitDebt >= 1.0f && d->live < n && scanned < n; ++scanned) {
    const RwInt32 slot = d->cursor;
    // The cursor survives between steps and wraps at the end, so the search resumes after the last
    // slot looked at rather than rescanning the occupied ones from 0.
    d->cursor = d->cursor + 1 < n ? d->cursor + 1 : 0;
    if (d->alive[slot]) continue;
    emit(d, slot);
    d->emitDebt -= 1.0f;
  }
  // A full pool forgets what it still owes; otherwise the remainder would refill slots in a burst
  // as soon as some came free.
  if (d->live >= n) d->emitDebt = 0.0f;
}

RpAtomic* particlesRender(RpAtomic* a, RwCamera* camera) {
  const ParticleData* d = a->particles;
  if (!d->live || drawingSuspended()) return a;
  const ParticleSettings& s = d->settings;
  // Camera axes and the atomic's transform, both in world space.
  RwMatrix cameraWorld;
  std::memset(&cameraWorld, 0, sizeof cameraWorld);
  // Fallback axes, world x and y, for a camera without a frame. Only right and up are read below.
  cameraWorld.right = {1.0f, 0.0f, 0.0f};
  cameraWorld.up = {0.0f, 1.0f, 0.0f};
  if (RwFrame* frame = RwCameraGetFrame(camera)) cameraWorld = *RwFrameGetLTM(frame);
  const RwMatrix* ltm = a->frame ? RwFrameGetLTM(a->frame) : nullptr;

  // One quad a particle, in batches that the 16-bit vertex indices reach.
  constexpr RwInt32 kBatch = 16384;
  // Sizes the four buffers for the smaller of the live count and one batch. A full batch has 16384
  // * 4 = 65536 vertices, so the highest index is 65535.
  const RwInt32 batch = d->live < kBatch ? d->live : kBatch;
  RwV3d* positions = static_cast<RwV3d*>(alloc(sizeof(RwV3d) * 4 * static_cast<size_t>(batch)));
  RwRGBA* colors = static_cast<RwRGBA*>(alloc(sizeof(RwRGBA) * 4 * static_cast<size_t>(batch)));
  RwTexCoords* uvs = static_cast<RwTexCoords*>(alloc(sizeof(RwTexCoords) * 4 * static_cast<size_t>(batch)));
  RpTriangle* triangles = static_cast<RpTriangle*>(alloc(sizeof(RpTriangle) * 2 * static_cast<size_t>(batch)));
  // If one buffer is missing nothing is drawn, and control falls through to the releases.
  if (positions && colors && uvs && triangles) {
    // Starts as untextured opaque white and is overridden by the geometry's material 0 when there
    // is one.
    rwhost::MeshMaterial material{};
    material.color = {255, 255, 255, 255};
    material.filter = rwFILTERNEAREST;
    material.addressing = rwTEXTUREADDRESSWRAP;
    if (a->geometry && a->geometry->materials.size() > 0) {
      const RpMaterial* m = a->geometry->materials[0];
      material.color = m->color;
      if (m->texture) {
        material.textureRaster = RwTextureGetRaster(m->texture);
        material.filter = m->texture->filter;
        material.addressing = m->texture->addressing;
      }
    }
    // The corners are computed in world space already, so the draw gets an identity matrix;
    // passing the atomic's own would transform them twice.
    RwMatrix identity;
    std::memset(&identity, 0, sizeof identity);
    identity.right.x = identity.up.y = identity.at.z = 1.0f;
    rwhost::CameraView view;
    cameraView(camera, &view);
    // The four tables share one corner order: top left, top right, bottom right, bottom left.
    // Change them together, since the triangle indices below rely on it too.
    static const float kU[4] = {0.0f, 1.0f, 1.0f, 0.0f};
    static const float kV[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    static const float kSideSign[4] = {-1.0f, 1.0f, 1.0f, -1.0f};
    static const float kUpSign[4] = {1.0f, 1.0f, -1.0f, -1.0f};
    RwInt32 next = 0;
    // next runs on across batches while quads restarts at 0. With 40000 live particles the draws
    // hold 16384, 16384 and 7232 quads.
    while (next < d->count) {
      RwInt32 quads = 0;
      for (; next < d->count && quads < batch; ++next) {
        if (!d->alive[next]) continue;
        // Below 1 as long as the flight time has not been lowered since the last step. A lowered
        // one can push t past 1 until the next step, which the colour clamp below allows for.
        const float t = d->age[next] / s.flightTime;
        RwV3d local{d->px[next], d->py[next], d->pz[next]};
        RwV3d centre = local;
        if (ltm) RwV3dTransformPoints(&centre, &local, 1, ltm);
        float width = s.startSize + s.growth * t;
        if (width < 0.0f) width = 0.0f;
        const float halfW = 0.5f * width, halfH = 0.5f * width * s.aspect;
        RwRGBA colour;
        // The channels are walked as four consecutive bytes starting at red, so this depends on
        // the layout of RwRGBA.
        const RwUInt8* from = &s.startColor.red;
        const RwUInt8* to = &s.endColor.red;
        RwUInt8* out = &colour.red;
        for (int c = 0; c < 4; ++c) {
          const float value = static_cast<float>(from[c]) + t * (static_cast<float>(to[c]) - static_cast<float>(from[c]));
          // Clamps before the cast, which truncates: from 255 to 0 at t = 0.25 gives 191.25,
          // stored as 191.
          out[c] = static_cast<RwUInt8>(value < 0.0f ? 0.0f : (value > 255.0f ? 255.0f : value));
        }
        for (int k = 0; k < 4; ++k) {
          RwV3d& p = positions[4 * quads + k];
          p.x = centre.x + kSideSign[k] * halfW * cameraWorld.right.x + kUpSign[k] * halfH * cameraWorld.up.x;
          p.y = centre.y + kSideSign[k] * halfW * cameraWorld.right.y + kUpSign[k] * halfH * cameraWorld.up.y;
          p.z = centre.z + kSideSign[k] * halfW * cameraWorld.right.z + kUpSign[k] * halfH * cameraWorld.up.z;
          colors[4 * quads + k] = colour;
          uvs[4 * quads + k] = {kU[k], kV[k]};
        }
        const RwUInt16 base = static_cast<RwUInt16>(4 * quads);
        // Two triangles, (0, 1, 2) and (0, 2, 3) from base, share the diagonal from top left to
        // bottom right.
        triangles[2 * quads] = {{base, static_cast<RwUInt16>(base + 1), static_cast<RwUInt16>(base + 2)}, 0};
        triangles[2 * quads + 1] = {{base, static_cast<RwUInt16>(base + 2), static_cast<RwUInt16>(base + 3)}, 0};
        ++quads;
      }
      // Reached when the slots after a full batch are all free, so no empty draw is sent.
      if (!quads) break;
      rwhost::MeshDraw draw{};
      draw.atomic = a;
      draw.ltm = &identity;
      // These buffers are refilled for the next batch and released after the loop, so the device
      // must not hold on to the pointers once drawMesh returns.
      draw.positions = positions;
      draw.colors = colors;
      draw.texCoords = uvs;
      draw.numVertices = 4 * quads;
      draw.geometryFlags = rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED | rpGEOMETRYMODULATEMATERIALCOLOR;
      draw.triangles = triangles;
      draw.numTriangles = 2 * quads;
      draw.materials = &material;
      draw.numMaterials = 1;
      draw.states = renderStates();
      rwhost::device().drawMesh(view, draw);
    }
  }
  release(positions);
  release(colors);
  release(uvs);
  release(triangles);
  return a;
}

}  // namespace rwi

// ---- the public calls ------------------------------------------------------------------------------------------

RpAtomic* RpParticlesAtomicCreate(RwInt32 count, RpMaterial* material) {
  // Asked before the argument checks, so a call with bad arguments consults the fault injection as
  // well.
  const bool failed = rwi::fault("RpParticlesAtomicCreate");
  RWTRACE("RpParticlesAtomicCreate", "%d, %s", count, rwi::tag(material));
  if (failed || !material || count < 1 || count > rwi::kMaxParticles) return nullptr;
  RpAtomic* a = RpAtomicCreate();
  // Each object is made only if the one before it was, so testing d below covers the whole chain.
  RwFrame* frame = a ? RwFrameCreate() : nullptr;
  RpGeometry* g = frame ? RpGeometryCreate(0, 0, rpGEOMETRYPOSITIONS | rpGEOMETRYPRELIT | rpGEOMETRYTEXTURED) : nullptr;
  rwi::ParticleData* d = g ? rwi::particlesCreate(count) : nullptr;
  if (!d || RpGeometryAddMaterial(g, material) < 0) {
    // Undoes whatever was made, newest first. The atomic has not been given d yet, so d has to be
    // destroyed separately here.
    rwi::particlesDestroy(d);
    if (g) RpGeometryDestroy(g);
    if (frame) RwFrameDestroy(frame);
    if (a) RpAtomicDestroy(a);
    return nullptr;
  }
  RpAtomicSetFrame(a, frame);
  RpAtomicSetGeometry(a, g, 0);
  RpGeometryDestroy(g);  // the atomic holds its reference
  a->particles = d;
  return a;
}

RwBool RpParticlesAtomicIsParticles(const RpAtomic* a) { return a && a->particles ? TRUE : FALSE; }

namespace {
// Shared gate of the set and get calls: null for a null atomic or one without particle data, which
// they pass on as their own null answer.
rwi::ParticleSettings* settingsOf(RpAtomic* a) { return a && a->particles ? &a->particles->settings : nullptr; }
const rwi::ParticleSettings* settingsOf(const RpAtomic* a) {
  return a && a->particles ? &a->particles->settings : nullptr;
}
}  // namespace

// The angle is read only when a particle is born, so particles already in flight keep their
// direction.
RpAtomic* RpParticlesAtomicSetEmitterAngle(RpAtomic* a, RwReal degrees) {
  rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  s->emitterAngle = degrees;
  return a;
}
// As in the other get calls, a null output pointer is skipped and the atomic is still answered.
const RpAtomic* RpParticlesAtomicGetEmitterAngle(const RpAtomic* a, RwReal* degrees) {
  const rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (degrees) *degrees = s->emitterAngle;
  return a;
}

RpAtomic* RpParticlesAtomicSetEmitterSize(RpAtomic* a, RwReal width, RwReal length) {
  rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  s->emitterWidth = width;
  s->emitterLength = length;
  return a;
}
const RpAtomic* RpParticlesAtomicGetEmitterSize(const RpAtomic* a, RwReal* width, RwReal* length) {
  const rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (width) *width = s->emitterWidth;
  if (length) *length = s->emitterLength;
  return a;
}

// Sizes are worked out at drawing time, so a change shows at once on particles already alive.
RpAtomic* RpParticlesAtomicSetSize(RpAtomic* a, RwReal startSize, RwReal growth, RwReal aspect) {
  rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  s->startSize = startSize;
  s->growth = growth;
  s->aspect = aspect;
  return a;
}
const RpAtomic* RpParticlesAtomicGetSize(const RpAtomic* a, RwReal* startSize, RwReal* growth, RwReal* aspect) {
  const rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (startSize) *startSize = s->startSize;
  if (growth) *growth = s->growth;
  if (aspect) *aspect = s->aspect;
  return a;
}

// The two speeds matter only at birth, while damping acts on every live particle from the next
// step.
RpAtomic* RpParticlesAtomicSetSpeed(RpAtomic* a, RwReal minimum, RwReal maximum, RwReal damping) {
  rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  s->minSpeed = minimum;
  s->maxSpeed = maximum;
  s->damping = damping;
  return a;
}
const RpAtomic* RpParticlesAtomicGetSpeed(const RpAtomic* a, RwReal* minimum, RwReal* maximum, RwReal* damping) {
  const rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (minimum) *minimum = s->minSpeed;
  if (maximum) *maximum = s->maxSpeed;
  if (damping) *damping = s->damping;
  return a;
}

// Also changes the emission rate: 100 particles going from 2 seconds to 1 go from 50 to 100 births
// a second. Live particles already at or past the new time die in the next step.
RpAtomic* RpParticlesAtomicSetFlightTime(RpAtomic* a, RwReal seconds) {
  rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  s->flightTime = seconds;
  return a;
}
const RpAtomic* RpParticlesAtomicGetFlightTime(const RpAtomic* a, RwReal* seconds) {
  const rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (seconds) *seconds = s->flightTime;
  return a;
}

// Either colour may be null, which leaves that one as it was.
RpAtomic* RpParticlesAtomicSetColors(RpAtomic* a, const RwRGBA* start, const RwRGBA* end) {
  rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (start) s->startColor = *start;
  if (end) s->endColor = *end;
  return a;
}
const RpAtomic* RpParticlesAtomicGetColors(const RpAtomic* a, RwRGBA* start, RwRGBA* end) {
  const rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (start) *start = s->startColor;
  if (end) *end = s->endColor;
  return a;
}

// Unlike the colours, a null force is refused with a null answer.
RpAtomic* RpParticlesAtomicSetForce(RpAtomic* a, const RwV3d* force) {
  rwi::ParticleSettings* s = settingsOf(a);
  if (!s || !force) return nullptr;
  s->force = *force;
  return a;
}
const RpAtomic* RpParticlesAtomicGetForce(const RpAtomic* a, RwV3d* force) {
  const rwi::ParticleSettings* s = settingsOf(a);
  if (!s) return nullptr;
  if (force) *force = s->force;
  return a;
}

RwInt32 RpParticlesAtomicGetNumParticles(const RpAtomic* a) { return a && a->particles ? a->particles->count : 0; }
RwInt32 RpParticlesAtomicGetNumLive(const RpAtomic* a) { return a && a->particles ? a->particles->live : 0; }

RpAtomic* RpParticlesAtomicUpdate(RpAtomic* a, RwReal seconds) {
  if (!a || !a->particles) return nullptr;
  rwi::particlesStep(a->particles, seconds);
  return a;
}

// The index is a slot, not a lasting identity: once its particle dies, the slot can hold another.
// On FALSE, out is left untouched.
RwBool RpParticlesAtomicGetParticle(const RpAtomic* a, RwInt32 index, RpParticlesParticle* out) {
  if (!a || !a->particles || !out || index < 0 || index >= a->particles->count) return FALSE;
  const rwi::ParticleData* d = a->particles;
  if (!d->alive[index]) return FALSE;
  out->position = {d->px[index], d->py[index], d->pz[index]};
  out->velocity = {d->vx[index], d->vy[index], d->vz[index]};
  out->age = d->age[index];
  return TRUE;
}
