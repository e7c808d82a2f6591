/*
 * Fills the space around the current camera by drawing one small set of particles many times over.
 * Initialisation fills the pool from a box emitter and takes that emitter's extents as the wrap
 * range that each step holds the particles to. Drawing finds the grid cells the camera reaches
 * and, cell after cell, moves the system's own position to the cell's centre and draws the
 * sprites. The particles read that position and the stored camera position back from the system,
 * so both must be set before they draw.
 */
#include "ParticleSystemAtmospheric.h"

#include <cmath>

#include "Level.h"
#include "ParticleEmitter.h"
#include "SRBMemory.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZCore.h"

namespace {

constexpr float kFadeDistanceSquared = 1000000.0f;
// Cells per axis a draw may visit: the reach box spans 3000 units, so at
// most 4 cells of 1000; anything more means a position out of range.
constexpr int kMostCellsPerAxis = 5;
// Coordinates beyond this are not placed on the grid (the cell index would
// not fit).
constexpr double kFarthestCoordinate = 1.0e9;

}  // namespace

// ---- the particle ------------------------------------------------------------------------------------

ParticleAtmospheric::ParticleAtmospheric() {}

ParticleAtmospheric::~ParticleAtmospheric() {}

bool ParticleAtmospheric::evolve(const GameTimer& timer) {
  ParticleSprite::evolve(timer);
  const CollisionBoxAxisAligned& box = m_pSystem->getBox();
  const ZVec3 low = box.getMin();
  const ZVec3 high = box.getMax();
  // The overshoot carries over to the opposite side: in a box from -500 to 500, a particle at 503
  // comes back at -497. Positions here are relative to the system, so the cell being drawn plays
  // no part.
  for (int axis = 0; axis < 3; ++axis) {
    const float value = m_Position[axis];
    if (value > high[axis])
      m_Position[axis] = low[axis] + (value - high[axis]);
    else if (value < low[axis])
      m_Position[axis] = high[axis] + (value - low[axis]);
  }
  return true;
}

bool ParticleAtmospheric::render() {
  ParticleSystemAtmospheric* system = static_cast<ParticleSystemAtmospheric*>(m_pSystem);
  const ZVec3 world = m_Position + system->getPosition();
  const float maximum = system->getMaxDistSquared();
  const float distanceSquared = (world - system->getCameraPosition()).lengthSquared();
  const float fade = (maximum - distanceSquared) / maximum;
  // At 500 units the fade is (1000000 - 250000) / 1000000 = 0.75, so an alpha of 200 is drawn as
  // 150. The negated test also drops a fade that is not a number.
  if (!(fade > 0.0f)) return true;
  unsigned char& alpha = m_ColorCurrent.m_rgba.asAU8[ZColor::eALPHA];
  const unsigned char stored = alpha;
  alpha = static_cast<unsigned char>(static_cast<float>(stored) * fade);
  const bool drawn = ParticleSprite::render();
  // The same particle is drawn again for the next cell; without this the fades would multiply.
  alpha = stored;
  return drawn;
}

// ---- the system --------------------------------------------------------------------------------------

ParticleSystemAtmospheric::ParticleSystemAtmospheric()
    : m_CameraPosition(0.0f, 0.0f, 0.0f),
      m_MaxDistSquared(kFadeDistanceSquared),
      m_pAtmosphericPool(nullptr),
      m_bUsable(0),
      m_CellsDrawn(0) {
  m_CameraBox.empty();
  m_Box.setSides(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
  rememberBox();
  // m_Box is the wrap range here, so moving particles must not widen it. Local axes make
  // emitParticle leave positions relative to the system.
  m_bGrowBox = 0;
  setLocal(true);
  m_eParticleSystemType = ePSAtmospheric;
}

ParticleSystemAtmospheric::~ParticleSystemAtmospheric() { deleteAtmosphericPool(); }

void ParticleSystemAtmospheric::deleteAtmosphericPool() {
  // The lists point into the pool, so they are emptied before it is freed. The array delete needs
  // the particles' real type, which m_pParticleArray does not have.
  clearParticleLists();
  delete[] m_pAtmosphericPool;
  if (m_pParticleArray == m_pAtmosphericPool) m_pParticleArray = nullptr;
  m_pAtmosphericPool = nullptr;
}

bool ParticleSystemAtmospheric::initialize() {
  deleteAtmosphericPool();
  // Stays 0 until the last step, so after an early return render draws nothing.
  m_bUsable = 0;
  ParticleEmitterVolumeBox* box = dynamic_cast<ParticleEmitterVolumeBox*>(m_pEmitter);
  if (!box) {
    ZCore::dprintf("Error : atmospheric particle system \"%s\" needs a box emitter (EMITTERVOLUME); it is not drawn\n",
                   getName().getAsChar());
    return false;
  }
  const int count = poolSize();
  m_pAtmosphericPool = count > 0 ? SRB_NEW ParticleAtmospheric[static_cast<size_t>(count)] : nullptr;
  m_pParticleArray = m_pAtmosphericPool;
  for (int i = 0; i < count; ++i) {
    m_pAtmosphericPool[i].setSystem(this);
    emitParticle(&m_pAtmosphericPool[i]);
    // The particles skip the free list, which stays empty, so ParticleSystemEntity::evolve finds
    // none to emit.
    m_ActiveList.insertItem(&m_pAtmosphericPool[i]);
  }
  setHasAlpha(true);
  const ZVec3 centre = box->getPosition();
  const ZVec3 half = box->getDimensions();
  m_Box.setSides(centre.y + half.y, centre.y - half.y, centre.x - half.x, centre.x + half.x, centre.z - half.z,
                 centre.z + half.z);
  rememberBox();
  initializeSpriteData();
  initializeVertexData();
  m_bUsable = 1;
  return true;
}

bool ParticleSystemAtmospheric::evolve(const GameTimer& timer) { return ParticleSystemSpriteEntity::evolve(timer); }

bool ParticleSystemAtmospheric::render() {
  if (hasAlpha() && !getbAlphaRender()) {
    Level::instance()->addEntityToAlphaList(this);
    return true;
  }
  m_CellsDrawn = 0;
  if (!m_bUsable) return true;
  SorbelCamera* camera = SorbelCameraManager::instance()->getpCurrentCamera();
  if (!camera) return true;
  m_CameraPosition = camera->getPosition();
  const ZVec3 forward = camera->getForward();
  const ZVec3 side = camera->getSide();
  const ZVec3 up = camera->getUp();
  m_MaxDistSquared = kFadeDistanceSquared;

  m_CameraBox.empty();
  m_CameraBox.addPoint(m_CameraPosition);
  const ZVec3 far = m_CameraPosition + forward * kReach;
  const ZVec3 across = side * kReach;
  const ZVec3 above = up * kReach;
  m_CameraBox.addPoint((far + across) + above);
  m_CameraBox.addPoint((far - across) + above);
  m_CameraBox.addPoint((far + across) - above);
  m_CameraBox.addPoint((far - across) - above);

  const ZVec3 low = m_CameraBox.getMin();
  const ZVec3 high = m_CameraBox.getMax();
  double edge[3];
  int cells[3];
  for (int axis = 0; axis < 3; ++axis) {
    const double minimum = low[axis];
    const double maximum = high[axis];
    // The negated tests refuse NaN as well. They must come before the cast below, which is
    // undefined for values that do not fit.
    if (!(std::fabs(minimum) < kFarthestCoordinate) || !(std::fabs(maximum) < kFarthestCoordinate)) return true;
    // The cast truncates towards zero, so a negative minimum needs one cell less: -1500 gives -1,
    // then -2, an edge at -2000. With a maximum of 1500 the count is then 4.
    long long start = static_cast<long long>(minimum / kCellSize);
    if (minimum < 0.0) --start;
    edge[axis] = static_cast<double>(start) * kCellSize;
    int n = 0;
    while (n < kMostCellsPerAxis && edge[axis] + static_cast<double>(n) * kCellSize < maximum) ++n;
    cells[axis] = n;
  }
  for (int x = 0; x < cells[0]; ++x) {
    for (int y = 0; y < cells[1]; ++y) {
      for (int z = 0; z < cells[2]; ++z) {
        // 500 is half of kCellSize and has to change with it. The system's position stays at the
        // last cell's centre after the draw.
        m_Position.set(static_cast<float>(edge[0] + x * static_cast<double>(kCellSize) + 500.0),
                       static_cast<float>(edge[1] + y * static_cast<double>(kCellSize) + 500.0),
                       static_cast<float>(edge[2] + z * static_cast<double>(kCellSize) + 500.0));
        ++m_CellsDrawn;
        renderSprites();
      }
    }
  }
  return true;
}
