/*
 * Keeps one RenderWare clump of particle atomics for an entity and edits its settings in place. A
 * setter passes its values by pointer to a callback that is run on each atomic and hands them to
 * the particle plug-in; a getter walks the same way and lets the callback write the values back.
 * The particle count is the exception: changing it builds a new clump from the settings of the
 * shared ParticleSystemManager and swaps it in. Without a clump the getters answer zeros or null
 * and the other setters do nothing. The early variant also clones its clump from a model, moves it
 * with the entity and draws it.
 */
#include "RWParticleSystemEntity.h"

#include <cstring>

#include "ParticleSystemManager.h"
#include "SRBFilename.h"
#include "ZColor.h"
#include "rwframe.h"
#include "rwparticles.h"
#include "rwstream.h"
#include "rwtexture.h"
#include "rwworld.h"

#if defined(QUIMBLES_VARIANT_EARLY)
#include "GameTimer.h"
#include "RWWrapper.h"
#include "ZMatrix4.h"
#endif

// One pointer for all entities of the class. While it is null ParticlesCreate returns null, so
// setParticleNumber leaves the entity as it was.
ParticleSystemManager* RWParticleSystemEntity::m_ParticleSystemManager = nullptr;

namespace {

// Carries two values through the single void pointer of an atomic callback; the emitter size
// travels as width in a, length in b.
struct TwoFloats {
  float a;
  float b;
};

// The meaning of the three values depends on the callback: start size, growth and aspect ratio for
// sizes; minimum, maximum and damping for speeds. Setter and getter of a pair must keep the same
// order.
struct ThreeFloats {
  float a;
  float b;
  float c;
};

struct TwoColours {
  RwRGBA start;
  RwRGBA end;
};

// The particle settings' callbacks: one plug-in call per atomic, the atomic
// answered so that the walk goes on to the next one.

RpAtomic* ParticlesAtomicGetNumber(RpAtomic* atomic, void* data) {
  *static_cast<int*>(data) = RpParticlesAtomicGetNumParticles(atomic);
  return atomic;
}

RpAtomic* ParticlesAtomicSetEmitterAngle(RpAtomic* atomic, void* data) {
  RpParticlesAtomicSetEmitterAngle(atomic, *static_cast<float*>(data));
  return atomic;
}

RpAtomic* ParticlesAtomicGetEmitterAngle(RpAtomic* atomic, void* data) {
  RpParticlesAtomicGetEmitterAngle(atomic, static_cast<float*>(data));
  return atomic;
}

RpAtomic* ParticlesAtomicSetEmitterSize(RpAtomic* atomic, void* data) {
  const TwoFloats* size = static_cast<TwoFloats*>(data);
  RpParticlesAtomicSetEmitterSize(atomic, size->a, size->b);
  return atomic;
}

RpAtomic* ParticlesAtomicSetSize(RpAtomic* atomic, void* data) {
  const ThreeFloats* size = static_cast<ThreeFloats*>(data);
  RpParticlesAtomicSetSize(atomic, size->a, size->b, size->c);
  return atomic;
}

RpAtomic* ParticlesAtomicGetSize(RpAtomic* atomic, void* data) {
  ThreeFloats* size = static_cast<ThreeFloats*>(data);
  RpParticlesAtomicGetSize(atomic, &size->a, &size->b, &size->c);
  return atomic;
}

RpAtomic* ParticlesAtomicSetSpeed(RpAtomic* atomic, void* data) {
  const ThreeFloats* speed = static_cast<ThreeFloats*>(data);
  RpParticlesAtomicSetSpeed(atomic, speed->a, speed->b, speed->c);
  return atomic;
}

RpAtomic* ParticlesAtomicGetSpeed(RpAtomic* atomic, void* data) {
  ThreeFloats* speed = static_cast<ThreeFloats*>(data);
  RpParticlesAtomicGetSpeed(atomic, &speed->a, &speed->b, &speed->c);
  return atomic;
}

RpAtomic* ParticlesAtomicSetFlightTime(RpAtomic* atomic, void* data) {
  RpParticlesAtomicSetFlightTime(atomic, *static_cast<float*>(data));
  return atomic;
}

RpAtomic* ParticlesAtomicGetFlightTime(RpAtomic* atomic, void* data) {
  RpParticlesAtomicGetFlightTime(atomic, static_cast<float*>(data));
  return atomic;
}

RpAtomic* ParticlesAtomicSetColors(RpAtomic* atomic, void* data) {
  const TwoColours* colours = static_cast<TwoColours*>(data);
  RpParticlesAtomicSetColors(atomic, &colours->start, &colours->end);
  return atomic;
}

RpAtomic* ParticlesAtomicSetForce(RpAtomic* atomic, void* data) {
  RpParticlesAtomicSetForce(atomic, static_cast<RwV3d*>(data));
  return atomic;
}

RpAtomic* ParticlesAtomicGetForce(RpAtomic* atomic, void* data) {
  RpParticlesAtomicGetForce(atomic, static_cast<RwV3d*>(data));
  return atomic;
}

// Null when the atomic has no geometry, which the callers test. The material belongs to the
// geometry, so a change to it shows on every atomic that shares that geometry.
RpMaterial* firstMaterial(RpAtomic* atomic) {
  RpGeometry* geometry = RpAtomicGetGeometry(atomic);
  return geometry ? RpGeometryGetMaterial(geometry, 0) : nullptr;
}

RpAtomic* ParticlesAtomicSetTexture(RpAtomic* atomic, void* data) {
  if (RpMaterial* material = firstMaterial(atomic)) RpMaterialSetTexture(material, static_cast<RwTexture*>(data));
  return atomic;
}

RpAtomic* ParticlesAtomicGetTexture(RpAtomic* atomic, void* data) {
  if (RpMaterial* material = firstMaterial(atomic)) *static_cast<RwTexture**>(data) = RpMaterialGetTexture(material);
  return atomic;
}

// Copies by component index, so the result does not depend on the byte order inside ZColor.
RwRGBA toRGBA(const ZColor& colour) {
  RwRGBA out;
  out.red = colour.m_rgba.asAU8[ZColor::eRED];
  out.green = colour.m_rgba.asAU8[ZColor::eGREEN];
  out.blue = colour.m_rgba.asAU8[ZColor::eBLUE];
  out.alpha = colour.m_rgba.asAU8[ZColor::eALPHA];
  return out;
}

// A name the save may put at the device's root: one plain file-name part.
bool plainFileName(const char* name) {
  // The null test must come first, since strcmp and the loop below both read the string.
  if (!name || !*name) return false;
  if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) return false;
  for (const char* c = name; *c; ++c) {
    // Separators and the drive colon would lead to another directory: "a/b" and "c:x" are refused,
    // "smoke" passes. The cast matters where char is signed: a byte such as 0xE9 would otherwise
    // count as negative, fall below 0x20 and be refused as a control character.
    if (*c == '/' || *c == '\\' || *c == ':' || static_cast<unsigned char>(*c) < 0x20) return false;
  }
  return true;
}

}  // namespace

#if defined(QUIMBLES_VARIANT_EARLY)
RpAtomic* ParticlesAtomicUpdate(RpAtomic* atomic, void* data) {
  RpParticlesAtomicUpdate(atomic, *static_cast<float*>(data));
  return atomic;
}

RWParticleSystemEntity::RWParticleSystemEntity() { setType(ENTITY_PARTICLESYSTEM); }

// The clump belongs to the entity, so it is released here.
RWParticleSystemEntity::~RWParticleSystemEntity() {
  if (m_pClump) RpClumpDestroy(m_pClump);
  m_pClump = nullptr;
}

// May run again: the clump of an earlier run is released before a new one is made. A missing model
// is no failure; the entity then has no clump, and evolve and render skip it.
bool RWParticleSystemEntity::initialize() {
  if (!SceneActorEntity::initialize()) return false;
  if (m_pClump) {
    RpClumpDestroy(m_pClump);
    m_pClump = nullptr;
  }
  RWWrapper* rw = RWWrapper::existingInstance();
  RpClump* model = rw ? rw->getModelResource(m_ResourceReference) : nullptr;
  // A clone, so that the entity can move and destroy its clump without destroying the model held
  // by the resource.
  if (model) m_pClump = RpClumpClone(model);
  return true;
}

// Places the clump first and steps the particles second, so the step already sees this update's
// position.
bool RWParticleSystemEntity::evolve(const GameTimer& timer) {
  if (!SceneEntity::evolve(timer)) return false;
  if (!m_pClump) return true;
  RwFrame* frame = RpClumpGetFrame(m_pClump);
  if (RwMatrix* matrix = frame ? RwFrameGetMatrix(frame) : nullptr) {
    const ZVec3& side = m_Rotation.getSideVec();
    const ZVec3& up = m_Rotation.getUpVec();
    const ZVec3& at = m_Rotation.getForwardVec();
    matrix->right = {side.x, side.y, side.z};
    matrix->up = {up.x, up.y, up.z};
    matrix->at = {at.x, at.y, at.z};
    matrix->pos = {m_Position.x, m_Position.y, m_Position.z};
    // The matrix was written directly, which the frame can't notice. This call marks it as
    // changed; without it the atomics would keep their old world placement.
    RwFrameUpdateObjects(frame);
  }
  float seconds = timer.getDeltaSeconds();
  RpClumpForAllAtomics(m_pClump, ParticlesAtomicUpdate, &seconds);
  return true;
}

bool RWParticleSystemEntity::render() {
  if (m_pClump) RpClumpRender(m_pClump);
  return true;
}
#endif

// Builds a clump with one particle atomic, taking everything but the count from the manager. The
// caller owns the result; null means that nothing was made and nothing is left behind.
RpClump* RWParticleSystemEntity::ParticlesCreate(int count) {
  ParticleSystemManager* editor = m_ParticleSystemManager;
  if (!editor) return nullptr;
  RpMaterial* material = RpMaterialCreate();
  if (!material) return nullptr;
  RpAtomic* atomic = RpParticlesAtomicCreate(count, material);
  // Drops only the creator's reference. The material lives on through the atomic's geometry, from
  // which it is fetched again below.
  RpMaterialDestroy(material);
  if (!atomic) return nullptr;

  RwRGBA start{};
  RwRGBA end{};
  editor->getColors(&start, &end);
  RpMaterial* own = firstMaterial(atomic);
  if (own) {
    RpMaterialSetTexture(own, editor->getTexture());
    RpMaterialSetColor(own, &start);
  }
  float width = 0.0f;
  float length = 0.0f;
  editor->getEmitterDims(&width, &length);
  RpParticlesAtomicSetEmitterSize(atomic, width, length);
  RpParticlesAtomicSetEmitterAngle(atomic, editor->getEmitterAngle());
  float size = 0.0f;
  float growth = 0.0f;
  float aspect = 0.0f;
  editor->getSizes(&size, &growth, &aspect);
  RpParticlesAtomicSetSize(atomic, size, growth, aspect);
  float minimum = 0.0f;
  float maximum = 0.0f;
  float damping = 0.0f;
  editor->getSpeeds(&minimum, &maximum, &damping);
  RpParticlesAtomicSetSpeed(atomic, minimum, maximum, damping);
  RpParticlesAtomicSetColors(atomic, &start, &end);
  RpParticlesAtomicSetFlightTime(atomic, editor->getFlightTime());
  RwV3d force{0.0f, 0.0f, 0.0f};
  editor->getForce(&force);
  RpParticlesAtomicSetForce(atomic, &force);

  RpClump* clump = RpClumpCreate();
  RwFrame* frame = clump ? RwFrameCreate() : nullptr;
  // Covers both failures, no clump and no frame. The atomic is not yet part of the clump, so it
  // has to be destroyed separately.
  if (!frame) {
    if (clump) RpClumpDestroy(clump);
    RpAtomicDestroy(atomic);
    return nullptr;
  }
  RpClumpSetFrame(clump, frame);
  // Hangs the atomic's frame below the clump's, so that moving the clump's frame moves the
  // particles too.
  if (RwFrame* own_frame = RpAtomicGetFrame(atomic)) RwFrameAddChild(frame, own_frame);
  RpClumpAddAtomic(clump, atomic);
  return clump;
}

// Replaces the clump instead of resizing it. Values set earlier through this entity's setters are
// not carried over, since the new clump takes the manager's; only the world placement is kept.
void RWParticleSystemEntity::setParticleNumber(int count) {
  RwMatrix* place = RwMatrixCreate();
  if (!place) return;
  RwFrame* oldFrame = m_pClump ? RpClumpGetFrame(m_pClump) : nullptr;
  RwMatrix* ltm = oldFrame ? RwFrameGetLTM(oldFrame) : nullptr;
  const bool placed = ltm != nullptr;
  // Copies the matrix by value, because the pointer leads into the old frame, which goes away with
  // the old clump.
  if (placed) *place = *ltm;
  RpClump* clump = ParticlesCreate(count);
  // The old clump is still untouched here, so a failed build leaves the entity with its former
  // particles.
  if (!clump) {
    RwMatrixDestroy(place);
    return;
  }
  if (m_pClump) RpClumpDestroy(m_pClump);
  m_pClump = clump;
  if (placed) {
    // The new frame has no parent, so the old world matrix can serve as its local one: a system
    // that stood at (5, 0, 2) stands there again. With no earlier clump the frame keeps the
    // placement it was created with.
    if (RwFrame* frame = RpClumpGetFrame(m_pClump)) RwFrameTransform(frame, place, rwCOMBINEREPLACE);
  }
  RwMatrixDestroy(place);
}

// Each atomic overwrites the result, so with several atomics the last one's count is returned, not
// the sum. The other getters work the same way.
int RWParticleSystemEntity::getParticleNumber() {
  int count = 0;
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicGetNumber, &count);
  return count;
}

void RWParticleSystemEntity::setEmitterSize(float width, float length) {
  TwoFloats size{width, length};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetEmitterSize, &size);
}

void RWParticleSystemEntity::setEmitterAngle(float degrees) {
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetEmitterAngle, &degrees);
}

float RWParticleSystemEntity::getEmitterAngle() {
  float degrees = 0.0f;
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicGetEmitterAngle, &degrees);
  return degrees;
}

void RWParticleSystemEntity::setParticleSizeAttributes(float startSize, float growth, float aspectRatio) {
  ThreeFloats size{startSize, growth, aspectRatio};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetSize, &size);
}

// Null may be passed for a value that is not wanted. Without a clump the others are set to zero.
void RWParticleSystemEntity::getParticleSizeAttributes(float* startSize, float* growth, float* aspectRatio) {
  ThreeFloats size{0.0f, 0.0f, 0.0f};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicGetSize, &size);
  if (startSize) *startSize = size.a;
  if (growth) *growth = size.b;
  if (aspectRatio) *aspectRatio = size.c;
}

void RWParticleSystemEntity::setSpeed(float minimum, float maximum, float damping) {
  ThreeFloats speed{minimum, maximum, damping};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetSpeed, &speed);
}

void RWParticleSystemEntity::getSpeed(float* minimum, float* maximum, float* damping) {
  ThreeFloats speed{0.0f, 0.0f, 0.0f};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicGetSpeed, &speed);
  if (minimum) *minimum = speed.a;
  if (maximum) *maximum = speed.b;
  if (damping) *damping = speed.c;
}

void RWParticleSystemEntity::setFlightTime(float seconds) {
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetFlightTime, &seconds);
}

float RWParticleSystemEntity::getFlightTime() {
  float seconds = 0.0f;
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicGetFlightTime, &seconds);
  return seconds;
}

void RWParticleSystemEntity::setForce(ZVec3& force) {
  RwV3d vector{force.x, force.y, force.z};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetForce, &vector);
}

ZVec3 RWParticleSystemEntity::getForce() {
  RwV3d vector{0.0f, 0.0f, 0.0f};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicGetForce, &vector);
  return ZVec3(vector.x, vector.y, vector.z);
}

void RWParticleSystemEntity::setColors(ZColor& start, ZColor& end) {
  TwoColours colours{toRGBA(start), toRGBA(end)};
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetColors, &colours);
}

// The texture pointer itself is the callback's data, not its address as in getTexture. Only the
// first material of each atomic's geometry is changed.
void RWParticleSystemEntity::setTexture(RwTexture* texture) {
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicSetTexture, texture);
}

// Hands out the material's pointer without adding a reference, so a caller that keeps it must add
// its own.
RwTexture* RWParticleSystemEntity::getTexture() {
  RwTexture* texture = nullptr;
  if (m_pClump) RpClumpForAllAtomics(m_pClump, ParticlesAtomicGetTexture, &texture);
  return texture;
}

// Writes the clump with its current settings to a file named after the entity, with "new.dff"
// appended. Returns silently when there is no clump, the name is not a plain file name or the
// stream can't be opened.
void RWParticleSystemEntity::SaveParticleSystem() {
  if (!m_pClump || !plainFileName(m_Name.getAsChar())) return;
  SRBFilename name(m_Name.getAsChar());
  name += "new.dff";
  RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, name.getAsChar());
  if (!stream) return;
  RpClumpStreamWrite(m_pClump, stream);
  RwStreamClose(stream, nullptr);
}
