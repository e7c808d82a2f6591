// The five particle-system kinds, drawn into the graphics kit's recorder:
// sparks as flat-shaded streaks, sprites as one indexed batch of camera-
// facing quads with their textures and render states, sprite sparks as
// ten-vertex ribbons, geometry parts bouncing on the ground, and
// atmospheric particles wrapped in their box and drawn once per grid cell
// with distance fade. Expected vertices, states and counts are the drawing
// rules of each kind applied by hand to the case.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include "Level.h"
#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "ParticleSystemAtmospheric.h"
#include "ParticleSystemGeometryEntity.h"
#include "ParticleSystemSparkEntity.h"
#include "ParticleSystemSpriteEntity.h"
#include "ParticleSystemSpriteSpark.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "game/RWLayerFixture.h"
#include "rwimage.h"
#include "rwtexture.h"
#include "support/ParticleTestSupport.h"

namespace {

using Op = rwhost::RecorderDevice::Op;
using Record = rwhost::RecorderDevice::Record;
using particletest::kStep25ms;
using particletest::StepTimer;

// Render states travel through a void pointer, so the 32-bit value is widened to pointer size
// first and then cast. state() reads the same number back.
void* value(RwUInt32 v) { return reinterpret_cast<void*>(static_cast<uintptr_t>(v)); }

// For states that hold a 32-bit number only. A raster state holds a pointer, which can be wider
// than RwUInt32, so it has its own reader below.
RwUInt32 state(RwRenderState s) {
  RwUInt32 v = 0;
  RwRenderStateGet(s, &v);
  return v;
}

// Starts from null, so a null result means that no texture raster is bound.
const RwRaster* rasterState() {
  const RwRaster* raster = nullptr;
  RwRenderStateGet(rwRENDERSTATETEXTURERASTER, &raster);
  return raster;
}

// Dithering is one of the Sky platform's own states, with its own getter and numbering, so state()
// cannot read it.
RwUInt32 dither() {
  RwUInt32 v = 0;
  RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &v);
  return v;
}

// Reorders a colour's four bytes into the layout of an immediate-mode vertex colour, with byte 3
// (alpha) on top and then bytes 0, 1 and 2. Bytes 1, 2, 3, 4 become 0x04010203, which is why the
// tests get a vertex's alpha with color >> 24.
RwUInt32 packed(const ZColor& c) {
  return (RwUInt32{c.m_rgba.asAU8[3]} << 24) | (RwUInt32{c.m_rgba.asAU8[0]} << 16) |
         (RwUInt32{c.m_rgba.asAU8[1]} << 8) | c.m_rgba.asAU8[2];
}

// The names the texture reader was asked for, and the textures it made.
std::vector<std::string> g_reads;
// Stands in for reading an image from disc: it logs the request as "name|mask" and hands back a
// blank 4 x 4 texture. A null mask is logged as "(none)", so a test can tell it from a mask name.
// The texture must be given its name here, because the dictionary finds textures by name.
RwTexture* recordingRead(const RwChar* name, const RwChar* mask) {
  g_reads.push_back(std::string(name) + "|" + (mask ? mask : "(none)"));
  RwRaster* raster = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  RwTexture* texture = RwTextureCreate(raster);
  RwTextureSetName(texture, name);
  return texture;
}

// Sets up a running renderer with a fixed camera, a clock the test moves by hand and an empty
// recording. Tests evolve particles with m_clock(), draw with drawFromAlphaList() and then read
// what was recorded through vertex() and states().
class ParticleKinds : public RWLayer {
 protected:
  void SetUp() override {
    RWLayer::SetUp();  // resets the kernel: the clock's timer comes after it
    m_timer = std::make_unique<StepTimer>();
    // A fixed seed gives each test the same random draws whatever ran before it.
    ZSetRandSeed(1);
    m_rw = start();
    // The camera stands 500 units back on the z axis and looks at the origin, so particles emitted
    // near the origin are in view.
    particletest::placeSceneCamera(ZVec3(0.0f, 0.0f, -500.0f), ZVec3(0.0f, 0.0f, 0.0f));
    m_rw->beginRenderUpdate(false);
    // Comes last, so that nothing recorded while the frame was being opened counts as a draw of
    // the test.
    rwhost::recorder().reset();
  }
  // Undoes SetUp with the base class last: the frame is closed while the renderer still runs, and
  // the timer goes before the layer it was created on. The read log is global, so it has to be
  // emptied here or names would leak into the next test.
  void TearDown() override {
    m_rw->endRenderUpdate();
    Level::killInstance();
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
    g_reads.clear();
    m_timer.reset();
    RWLayer::TearDown();
  }

  // A record holds only the offset of its first vertex in an array shared by the draws of the
  // recording. Use it before the next clearDraws(), which drops what it points into.
  static const RwIm3DVertex& vertex(const Record& r, uint32_t i) { return rwhost::recorder().current().im3d[r.first + i]; }
  // The states as they were at the moment of that draw. state() reads the live value instead, so
  // the two together show what a draw sets and what it puts back.
  static const rwhost::RenderStates& states(const Record& r) { return rwhost::recorder().current().states[r.states]; }
  static void clearDraws() { rwhost::recorder().reset(); }

  // Takes a particle from the free list, emits it and makes it live.
  static Particle* emitOne(ParticleSystemEntity& system) {
    Particle* p = nullptr;
    // The pool must still have a free particle. With an empty free list p would stay null and the
    // lines below would use it.
    system.getAvailableList().removeFromHead(&p);
    system.emitParticle(p);
    p->setLifeStartTime();
    p->initialize();
    system.getActiveList().insertItem(p);
    return p;
  }
  // The draw from the alpha list.
  static void drawFromAlphaList(SceneEntity& entity) {
    // The flag decides what render() does: without it the system only queues itself, with it the
    // system draws. It is cleared again so that a later plain render() queues as usual.
    entity.setAlphaRender(true);
    entity.render();
    entity.setAlphaRender(false);
  }

  RWWrapper* m_rw = nullptr;
  // Held by pointer because it can only be built in SetUp, after the base class has reset the
  // kernel.
  std::unique_ptr<StepTimer> m_timer;
  StepTimer& m_clock() { return *m_timer; }
};

// Builds an active system whose particles start at 100 units a second along +y and go from opaque
// red to transparent blue. The pool size, life span and emitter are set before initialize(), which
// comes last.
template <class System>
std::unique_ptr<System> makeSystem(int pool, float life) {
  auto system = std::make_unique<System>();
  system->setProperties(SceneEntity::PROPERTY_ACTIVE);
  system->setMaxParticleCount(pool);
  // With no emission of its own, a system holds just the particles that a test puts in with
  // emitOne().
  system->setEmissionRate(0.0f);
  system->setLifeSpan(life);
  system->setInitialSpeed(100.0f, 0.0f);
  auto* emitter = new ParticleEmitterPointDirection();
  emitter->setDirection(ZVec3(0.0f, 1.0f, 0.0f));
  system->setEmitter(emitter);
  system->setColorBegin(ZColor(255, 0, 0, 255));
  system->setColorEnd(ZColor(0, 0, 255, 0));
  system->initialize();
  return system;
}

// ---- sparks ----------------------------------------------------------------------------------------

TEST_F(ParticleKinds, ASparkIsAFlatLineFromItsPositionToWhereItWas) {
  auto system = makeSystem<ParticleSystemSparkEntity>(4, 1.0f);
  EXPECT_TRUE(system->hasAlpha());
  Particle* p = emitOne(*system);
  const ZVec3 start = p->getPosition();
  ASSERT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  const ZVec3 now = p->getPosition();
  // 100 units a second for 0.025 s is 2.5 units.
  EXPECT_FLOAT_EQ(now.y, start.y + 2.5f);

  // The ordinary pass only queues the system.
  system->render();
  EXPECT_TRUE(im3dDraws().empty());
  EXPECT_EQ(Level::instance()->getAlphaRenderList().getNumItems(), 1);

  // Both states are set to the opposite of what the spark draw needs, so the checks below can only
  // pass if the draw changes them.
  RwRenderStateSet(rwRENDERSTATESHADEMODE, value(rwSHADEMODEGOURAUD));
  RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, value(FALSE));
  drawFromAlphaList(*system);
  const std::vector<Record> lines = im3dDraws();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].primType, rwPRIMTYPEPOLYLINE);
  ASSERT_EQ(lines[0].count, 2u);
  const RwIm3DVertex& head = vertex(lines[0], 0);
  const RwIm3DVertex& tail = vertex(lines[0], 1);
  // The line runs backwards in time: vertex 0 is the position after the step and vertex 1 the one
  // before it, 2.5 units lower.
  EXPECT_EQ(head.objVertex.y, now.y);
  EXPECT_EQ(tail.objVertex.y, start.y);
  EXPECT_EQ(head.color, 0u);  // the first vertex stays black
  EXPECT_EQ(tail.color, packed(p->getColorCurrent()));
  EXPECT_EQ(states(lines[0]).values[rwRENDERSTATESHADEMODE], static_cast<RwUInt32>(rwSHADEMODEFLAT));
  EXPECT_EQ(states(lines[0]).values[rwRENDERSTATEZWRITEENABLE], static_cast<RwUInt32>(TRUE));
  EXPECT_EQ(states(lines[0]).values[rwRENDERSTATEZTESTENABLE], static_cast<RwUInt32>(TRUE));
  EXPECT_EQ(states(lines[0]).textureRaster, nullptr);
  // Only the shade mode is restored.
  EXPECT_EQ(state(rwRENDERSTATESHADEMODE), static_cast<RwUInt32>(rwSHADEMODEGOURAUD));
  EXPECT_EQ(state(rwRENDERSTATEZWRITEENABLE), static_cast<RwUInt32>(TRUE));
}

TEST_F(ParticleKinds, ASparkVanishesForTheLastTenthOfItsLife) {
  auto system = makeSystem<ParticleSystemSparkEntity>(4, 1.0f);
  Particle* p = emitOne(*system);
  // 0.025 s steps: T 0.9 after 36 steps (drawn), 0.925 after 37 (not).
  for (int i = 0; i < 36; ++i) ASSERT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  clearDraws();
  drawFromAlphaList(*system);
  EXPECT_EQ(im3dDraws().size(), 1u);
  ASSERT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  // The limit is strict: at exactly 0.9 the spark is still drawn, just above it no longer.
  EXPECT_GT(p->getCurrentT(), 0.9f);
  clearDraws();
  drawFromAlphaList(*system);
  EXPECT_TRUE(im3dDraws().empty());
  // Only the drawing stops. The particle stays in the active list until its life is over.
  EXPECT_TRUE(system->hasActiveParticles());
}

TEST_F(ParticleKinds, ASparkRecomputesItsColourEveryStep) {
  // With a life span of 0 there is no age to divide, and T is held at 0.5, so both particles show
  // the midpoint of their two colours.
  auto spark = makeSystem<ParticleSystemSparkEntity>(2, 0.0f);
  auto sprite = makeSystem<ParticleSystemSpriteEntity>(2, 0.0f);
  Particle* a = emitOne(*spark);
  Particle* b = emitOne(*sprite);
  ASSERT_TRUE(a->evolve(m_clock().step(kStep25ms)));
  // The clock is stepped once for the pair: the second particle gets the same time as the first,
  // not another step.
  ASSERT_TRUE(b->evolve(m_clock().get()));
  // Halfway from (255, 0, 0, 255) to (0, 0, 255, 0) is 127.5 in each channel, cut down to 127.
  EXPECT_EQ(a->getColorCurrent().m_rgba.asU32, ZColor(127, 0, 127, 127).m_rgba.asU32);
  EXPECT_EQ(b->getColorCurrent().m_rgba.asU32, ZColor(127, 0, 127, 127).m_rgba.asU32);
  // Life span 0: T stays 0.5; only the spark takes the new begin colour.
  a->setColorBegin(ZColor(255, 255, 255, 255));
  b->setColorBegin(ZColor(255, 255, 255, 255));
  ASSERT_TRUE(a->evolve(m_clock().step(kStep25ms)));
  ASSERT_TRUE(b->evolve(m_clock().get()));
  // The midpoint of white and (0, 0, 255, 0): 127 for red, green and alpha, while blue is 255 at
  // both ends. The sprite below keeps its earlier colour because its T has not changed.
  EXPECT_EQ(a->getColorCurrent().m_rgba.asU32, ZColor(127, 127, 255, 127).m_rgba.asU32);
  EXPECT_EQ(b->getColorCurrent().m_rgba.asU32, ZColor(127, 0, 127, 127).m_rgba.asU32);
}

TEST_F(ParticleKinds, ACulledSparkSystemStillRestoresItsShadeMode) {
  auto system = makeSystem<ParticleSystemSparkEntity>(2, 1.0f);
  system->setPosition(ZVec3(0.0f, 0.0f, -5000.0f));  // behind the camera
  Particle* p = emitOne(*system);
  // The particle is moved along with its system, so that both lie 4500 units behind the camera and
  // neither can bring the system into view.
  p->getPosition().set(0.0f, 0.0f, -5000.0f);
  RwRaster* somewhere = RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE | rwRASTERFORMAT8888);
  // A real raster is bound first, so the null found afterwards must come from the draw's own
  // setup.
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, somewhere);
  RwRenderStateSet(rwRENDERSTATESHADEMODE, value(rwSHADEMODEGOURAUD));
  drawFromAlphaList(*system);
  EXPECT_TRUE(im3dDraws().empty());
  // A system that was culled also asks not to be evolved in the next frame.
  EXPECT_FALSE(system->getEvolveNextFrame());
  EXPECT_EQ(state(rwRENDERSTATESHADEMODE), static_cast<RwUInt32>(rwSHADEMODEGOURAUD));
  EXPECT_EQ(rasterState(), nullptr);  // set up before the test, left as set
  // Can be destroyed now, since the check above shows that the render state no longer refers to
  // it.
  RwRasterDestroy(somewhere);
}

// ---- sprites ---------------------------------------------------------------------------------------

TEST_F(ParticleKinds, SpritesAreOneIndexedBatchWhateverTheirCount) {
  // The indices are the same for each frame, so they can be filled in once for the whole pool. A
  // draw then uses as many of them as there are live particles.
  auto system = makeSystem<ParticleSystemSpriteEntity>(8, 1.0f);
  system->setSizeBegin(4.0f);
  system->setSizeEnd(10.0f);
  // Indices b, b+1, b+2, b, b+2, b+3 for every quad of the pool.
  for (int q = 0; q < 8; ++q) {
    // Quad q owns vertices 4q to 4q + 3 and indices 6q to 6q + 5. The last one here, q = 7, has
    // vertices 28 to 31 and indices 42 to 47.
    const RwImVertexIndex* six = system->getIndices() + q * 6;
    const int b = q * 4;
    EXPECT_EQ(six[0], b);
    EXPECT_EQ(six[1], b + 1);
    EXPECT_EQ(six[2], b + 2);
    EXPECT_EQ(six[3], b);
    EXPECT_EQ(six[4], b + 2);
    EXPECT_EQ(six[5], b + 3);
  }
  // The counts must rise, because the loop only tops up the live particles left from the round
  // before. The last one uses up the pool of 8.
  for (int count : {1, 3, 8}) {
    while (system->getActiveList().getNumItems() < count) {
      Particle* p = emitOne(*system);
      p->evolve(m_clock().step(kStep25ms));
    }
    clearDraws();
    drawFromAlphaList(*system);
    const std::vector<Record> batch = im3dDraws();
    ASSERT_EQ(batch.size(), 1u) << count;
    EXPECT_EQ(batch[0].primType, rwPRIMTYPETRILIST);
    // Three live particles give 12 vertices and 18 indices, still in one draw.
    EXPECT_EQ(batch[0].count, static_cast<uint32_t>(4 * count));
    EXPECT_EQ(batch[0].numIndices, static_cast<uint32_t>(6 * count));
  }
}

TEST_F(ParticleKinds, AQuadFacesTheCameraWithItsSizeAndColour) {
  auto system = makeSystem<ParticleSystemSpriteEntity>(2, 1.0f);
  system->setSizeBegin(2.0f);
  system->setSizeEnd(6.0f);
  Particle* p = emitOne(*system);
  ASSERT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  // Set after the step, so that the particle's own motion does not shift the corners checked
  // below.
  p->getPosition().set(10.0f, 20.0f, 30.0f);
  const float size = static_cast<ParticleSprite*>(p)->getScaleCurrent();
  // After 0.025 of a one-second life the size has gone that share of the way from 2 to 6: 2 +
  // 0.025 * 4 = 2.1.
  EXPECT_FLOAT_EQ(size, 2.0f + 0.025f * 4.0f);
  drawFromAlphaList(*system);
  const std::vector<Record> batch = im3dDraws();
  ASSERT_EQ(batch.size(), 1u);
  // The camera looks along +z: right (1, 0, 0), up (0, 1, 0).
  EXPECT_EQ(system->getCameraRight(), ZVec3(1.0f, 0.0f, 0.0f));
  EXPECT_EQ(system->getCameraUp(), ZVec3(0.0f, 1.0f, 0.0f));
  // Corners run from the top left through top right and bottom right to bottom left, with v
  // growing downwards. The size is added on each side of the centre, so a size of 2.1 gives a quad
  // 4.2 units wide.
  const float corners[4][2] = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
  const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  for (uint32_t i = 0; i < 4; ++i) {
    const RwIm3DVertex& v = vertex(batch[0], i);
    EXPECT_FLOAT_EQ(v.objVertex.x, 10.0f + corners[i][0] * size) << i;
    EXPECT_FLOAT_EQ(v.objVertex.y, 20.0f + corners[i][1] * size) << i;
    EXPECT_EQ(v.objVertex.z, 30.0f);
    EXPECT_EQ(v.color, packed(p->getColorCurrent()));
    EXPECT_EQ(v.u, uv[i][0]);
    EXPECT_EQ(v.v, uv[i][1]);
  }
  // In local space the system's position is added (not its rotation).
  system->setLocal(true);
  system->setPosition(ZVec3(100.0f, 0.0f, 0.0f));
  clearDraws();
  drawFromAlphaList(*system);
  ASSERT_EQ(im3dDraws().size(), 1u);
  // Vertex 0 is the top left corner: 100 from the system plus 10 from the particle, less the size
  // of 2.1, gives 107.9.
  EXPECT_FLOAT_EQ(vertex(im3dDraws()[0], 0).objVertex.x, 110.0f - size);
}

TEST_F(ParticleKinds, TheSpriteDrawSetsItsStatesAndPutsSixBack) {
  // The two modes differ only in the destination blend: adding keeps the whole background,
  // combining scales it by one minus the source alpha.
  for (int mode : {PARTICLE_ALPHA_MODE_ADD, PARTICLE_ALPHA_MODE_COMBINE}) {
    auto system = makeSystem<ParticleSystemSpriteEntity>(2, 1.0f);
    system->setAlphaMode(mode);
    Particle* p = emitOne(*system);
    p->evolve(m_clock().step(kStep25ms));
    // Apart from the texture filter, each of these starting values differs from the one the draw
    // uses. A state that the draw forgot to set, or forgot to put back, would therefore show up in
    // the checks below.
    RwRenderStateSet(rwRENDERSTATEALPHAPRIMITIVEBUFFER, value(TRUE));
    RwRenderStateSet(rwRENDERSTATETEXTUREFILTER, value(rwFILTERNEAREST));
    RwRenderStateSet(rwRENDERSTATESRCBLEND, value(rwBLENDONE));
    RwRenderStateSet(rwRENDERSTATEDESTBLEND, value(rwBLENDZERO));
    RwRenderStateSet(rwRENDERSTATEZWRITEENABLE, value(TRUE));
    RwRenderStateSet(rwRENDERSTATEZTESTENABLE, value(FALSE));
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, value(FALSE));
    RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, value(1));
    clearDraws();
    drawFromAlphaList(*system);
    ASSERT_EQ(im3dDraws().size(), 1u);
    // Taken from the recorded draw, because by now the live states have already been put back.
    const rwhost::RenderStates& s = states(im3dDraws()[0]);
    EXPECT_EQ(s.values[rwRENDERSTATEALPHAPRIMITIVEBUFFER], static_cast<RwUInt32>(FALSE));
    EXPECT_EQ(s.values[rwRENDERSTATESRCBLEND], static_cast<RwUInt32>(rwBLENDSRCALPHA));
    EXPECT_EQ(s.values[rwRENDERSTATEDESTBLEND],
              static_cast<RwUInt32>(mode == PARTICLE_ALPHA_MODE_ADD ? rwBLENDONE : rwBLENDINVSRCALPHA));
    EXPECT_EQ(s.values[rwRENDERSTATEZWRITEENABLE], static_cast<RwUInt32>(FALSE));
    EXPECT_EQ(s.values[rwRENDERSTATEZTESTENABLE], static_cast<RwUInt32>(TRUE));
    EXPECT_EQ(s.values[rwRENDERSTATEVERTEXALPHAENABLE], static_cast<RwUInt32>(TRUE));
    EXPECT_EQ(s.values[rwRENDERSTATETEXTUREFILTER], static_cast<RwUInt32>(rwFILTERNEAREST));
    EXPECT_EQ(s.sky[rpSKYRENDERSTATEDITHER], 0u);
    // The six and dithering come back; z testing stays on.
    EXPECT_EQ(state(rwRENDERSTATEALPHAPRIMITIVEBUFFER), static_cast<RwUInt32>(TRUE));
    EXPECT_EQ(state(rwRENDERSTATETEXTUREFILTER), static_cast<RwUInt32>(rwFILTERNEAREST));
    EXPECT_EQ(state(rwRENDERSTATESRCBLEND), static_cast<RwUInt32>(rwBLENDONE));
    EXPECT_EQ(state(rwRENDERSTATEDESTBLEND), static_cast<RwUInt32>(rwBLENDZERO));
    EXPECT_EQ(state(rwRENDERSTATEZWRITEENABLE), static_cast<RwUInt32>(TRUE));
    EXPECT_EQ(state(rwRENDERSTATEVERTEXALPHAENABLE), static_cast<RwUInt32>(FALSE));
    EXPECT_EQ(state(rwRENDERSTATEZTESTENABLE), static_cast<RwUInt32>(TRUE));
    EXPECT_EQ(dither(), 1u);
  }
  // Without live particles: no draw, the states still put back.
  auto idle = makeSystem<ParticleSystemSpriteEntity>(2, 1.0f);
  // Set to a value that neither alpha mode uses, so it shows whether the empty draw left its own
  // blend behind.
  RwRenderStateSet(rwRENDERSTATEDESTBLEND, value(rwBLENDZERO));
  clearDraws();
  drawFromAlphaList(*idle);
  EXPECT_TRUE(im3dDraws().empty());
  EXPECT_EQ(state(rwRENDERSTATEDESTBLEND), static_cast<RwUInt32>(rwBLENDZERO));
}

TEST_F(ParticleKinds, SpriteSizesAndAnimationValues) {
  struct Case {
    float begin, end;
  };
  for (const Case& c : {Case{4.0f, 10.0f}, Case{10.0f, 4.0f}, Case{7.0f, 7.0f}}) {
    ParticleSystemSpriteEntity system;
    system.setSizeBegin(c.begin);
    system.setSizeEnd(c.end);
    // The larger size counts whichever end of the life it belongs to, so a shrinking sprite is
    // measured by its first size.
    EXPECT_EQ(system.getParticleMaxDim(), std::max(c.begin, c.end));
  }
  ParticleSystemSpriteEntity system;
  system.setAnimation(0.5f, 0.25f, 4);
  // The third argument is a rate: 4 frames a second make a period of 1 / 4 = 0.25 s.
  EXPECT_EQ(system.getFramePeriod(), 0.25f);
  EXPECT_EQ(system.getUStep(), 0.5f);
  EXPECT_EQ(system.getVStep(), 0.25f);
  // Life span 0: the mean of the two sizes.
  auto zero = makeSystem<ParticleSystemSpriteEntity>(1, 0.0f);
  zero->setSizeBegin(2.0f);
  zero->setSizeEnd(8.0f);
  Particle* p = emitOne(*zero);
  p->evolve(m_clock().step(kStep25ms));
  EXPECT_EQ(static_cast<ParticleSprite*>(p)->getScaleCurrent(), 5.0f);
}

TEST_F(ParticleKinds, TheSpriteTextureIsReadOnceWithItsMaskAndSharedThroughTheDictionary) {
  Level* level = Level::instance();
  // The level's name becomes part of the image path checked further down, so it has to be set
  // before the first initialize().
  level->setName("dreskflr");
  RwTexDictionary* dictionary = RwTexDictionaryCreate();
  // The systems look in the current dictionary before they read, and this one starts empty, so the
  // first lookup must go through the callback.
  RwTexDictionarySetCurrent(dictionary);
  RwTextureSetReadCallBack(recordingRead);
  auto first = std::make_unique<ParticleSystemSpriteEntity>();
  first->setResourceReference("smoke");
  // The mask's name is the texture's name with an "m" added, as the log below shows.
  first->useMask(true);
  first->setMaxParticleCount(2);
  first->initialize();
  ASSERT_NE(first->getTexture(), nullptr);
  EXPECT_EQ(g_reads, (std::vector<std::string>{"smoke|smokem"}));
  // The level's texture folder in the device form of the build (the
  // release form's disc names are upper case with backslashes).
  std::string path = RwImageGetPath();
  // Brings both path forms to lower case with forward slashes, so one search string fits either
  // build. tolower needs the cast because a negative char is not a valid argument.
  for (char& c : path) c = c == '\\' ? '/' : static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  EXPECT_NE(path.find("levels/dreskflr/textures/"), std::string::npos) << RwImageGetPath();
  EXPECT_EQ(RwTexDictionaryFindNamedTexture(dictionary, "smoke"), first->getTexture());
  // The system adds no reference of its own, so its pointer is good only as long as the dictionary
  // lives. That is why the dictionary is destroyed last, after the final draw.
  EXPECT_EQ(RwTextureGetRefCount(first->getTexture()), 1);  // the dictionary's

  auto second = std::make_unique<ParticleSystemSpriteEntity>();
  second->setResourceReference("smoke");
  second->setMaxParticleCount(2);
  second->initialize();
  // The second system did not ask for a mask and still gets the masked texture: the lookup goes by
  // name alone, so the first reader decides.
  EXPECT_EQ(second->getTexture(), first->getTexture());
  EXPECT_EQ(g_reads.size(), 1u);

  auto plain = std::make_unique<ParticleSystemSpriteEntity>();
  plain->setResourceReference("fire");
  plain->setMaxParticleCount(2);
  plain->initialize();
  EXPECT_EQ(g_reads.back(), "fire|(none)");

  // A clone keeps the texture and looks nothing up.
  std::unique_ptr<ParticleSystemInterface> copy(first->clone());
  EXPECT_EQ(static_cast<ParticleSystemSpriteEntity*>(copy.get())->getTexture(), first->getTexture());
  // Still the two reads from before, "smoke" and "fire".
  EXPECT_EQ(g_reads.size(), 2u);

  // Drawing binds the texture's raster.
  Particle* p = emitOne(*first);
  p->evolve(m_clock().step(kStep25ms));
  drawFromAlphaList(*first);
  ASSERT_EQ(im3dDraws().size(), 1u);
  EXPECT_EQ(states(im3dDraws()[0]).textureRaster, RwTextureGetRaster(first->getTexture()));
  RwTexDictionaryDestroy(dictionary);
}

// ---- sprite sparks -----------------------------------------------------------------------------------

TEST_F(ParticleKinds, ASpriteSparkTrailUnfoldsFadesAndStretches) {
  auto system = makeSystem<ParticleSystemSpriteSpark>(2, 0.0f);
  // Both ends have the same colour and size, so alpha 140 and width 3 stay constant and only the
  // trail's own fading is seen.
  system->setColorBegin(ZColor(10, 20, 30, 140));
  system->setColorEnd(ZColor(10, 20, 30, 140));
  system->setSizeBegin(3.0f);
  system->setSizeEnd(3.0f);
  // This cast is valid because a sprite spark system fills its pool with its own particle type.
  auto* p = static_cast<ParticleSpriteSpark*>(emitOne(*system));
  // Born collapsed on its start, u 0, v alternating.
  ASSERT_EQ(p->getPointCount(), 10);
  for (int i = 0; i < 10; ++i) {
    const RwIm3DVertex& v = p->getPointArray()[i];
    EXPECT_EQ(v.objVertex.x, p->getPosition().x);
    EXPECT_EQ(v.objVertex.y, p->getPosition().y);
    EXPECT_EQ(v.u, 0.0f);
    EXPECT_EQ(v.v, (i & 1) ? 1.0f : 0.0f);
  }
  // Four steps on from birth, each of the five pairs has its own age, from 0 for the newest to 4
  // for the oldest.
  for (int step = 0; step < 4; ++step) ASSERT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  // Pairs from the oldest (0, 1) to the newest (8, 9).
  const float us[5] = {0.99f, 0.75f, 0.5f, 0.25f, 0.0f};
  // With each step of age a pair gains 0.25 in u and loses 50 in alpha. Starting from 140 that
  // gives 140, 90, 40 and then 0, since -10 is held at zero. In the same way u would reach 1.0 for
  // the oldest pair but is capped at 0.99.
  const RwUInt32 alphas[5] = {0, 0, 40, 90, 140};
  for (int pair = 0; pair < 5; ++pair) {
    for (int k = 0; k < 2; ++k) {
      const RwIm3DVertex& v = p->getPointArray()[pair * 2 + k];
      EXPECT_EQ(v.u, us[pair]) << pair;
      EXPECT_EQ(v.color >> 24, alphas[pair]) << pair;
      EXPECT_EQ(v.v, k ? 1.0f : 0.0f);
    }
  }
  // Moving up along the camera's up axis (the unit axes until the first
  // draw): a = 1, b = 0, so the edges are the position +- 3 x right.
  const RwIm3DVertex& a = p->getPointArray()[8];
  const RwIm3DVertex& b = p->getPointArray()[9];
  // The two vertices of a pair lie 3 units to either side of the path, so the ribbon is 6 units
  // wide.
  EXPECT_FLOAT_EQ(a.objVertex.x - p->getPosition().x, 3.0f);
  EXPECT_FLOAT_EQ(b.objVertex.x - p->getPosition().x, -3.0f);
  EXPECT_EQ(a.objVertex.y, p->getPosition().y);
  // Every particle is its own ten-vertex strip; the quad batch never draws.
  emitOne(*system)->evolve(m_clock().step(kStep25ms));
  drawFromAlphaList(*system);
  const std::vector<Record> strips = im3dDraws();
  // Two live particles make two draws, where plain sprites would share one.
  ASSERT_EQ(strips.size(), 2u);
  for (const Record& r : strips) {
    EXPECT_EQ(r.primType, rwPRIMTYPETRISTRIP);
    EXPECT_EQ(r.count, 10u);
    EXPECT_EQ(r.numIndices, 0u);
  }
  // The corner buffer of the plain sprite batch is never created for this kind.
  EXPECT_EQ(system->getCornerVertices(), nullptr);
}

TEST_F(ParticleKinds, ASpriteSparkAlongTheViewHasNoWidth) {
  auto system = makeSystem<ParticleSystemSpriteSpark>(1, 0.0f);
  system->setSizeBegin(3.0f);
  system->setSizeEnd(3.0f);
  // There are no particles yet, but the draw still copies the camera's right and up vectors into
  // the system. Without it the first step would work with the unit axes.
  drawFromAlphaList(*system);  // takes the camera axes
  Particle* p = emitOne(*system);
  p->setVelocity(ZVec3(0.0f, 0.0f, 50.0f));  // along the camera's forward axis
  ASSERT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  const RwIm3DVertex* trail = static_cast<ParticleSpriteSpark*>(p)->getPointArray();
  // The width comes from the part of the motion seen across the screen. Motion straight along the
  // view has none, so both edges fall on the same point.
  EXPECT_EQ(trail[8].objVertex.x, trail[9].objVertex.x);
  EXPECT_EQ(trail[8].objVertex.y, trail[9].objVertex.y);
  // Not moving: the direction (0, 0, 1), no width either.
  p->setVelocity(ZVec3(0.0f, 0.0f, 0.0f));
  ASSERT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  EXPECT_EQ(trail[8].objVertex.x, trail[9].objVertex.x);
}

// ---- geometry ----------------------------------------------------------------------------------------

TEST_F(ParticleKinds, GeometryPartsBounceOrSettleOnTheGround) {
  ParticleSystemGeometryEntity system;
  system.setGroundY(0.0f);
  // One call of move(): the start height, the displacement and the velocity before it, then the
  // height, the velocity and the matrix shift expected after it.
  struct Case {
    float y;
    ZVec3 step;
    ZVec3 velocity;
    float endY;
    ZVec3 endVelocity;
    float transformY;  // how far the part's matrix moved
  };
  // In the first row 10 - 25 = -15 lies below the ground, so the step is taken back to 10. The
  // velocity keeps 30 %: 10 becomes 3 and -750 becomes +225. In the second row 2 - 5 = -3 is also
  // below, but the part is slow and settles there. A part reacts to the ground only when it is
  // moving down and ends below it.
  const Case cases[] = {
      // 25 units down from 10: back up by 25, 30 % of the speed, upwards.
      {10.0f, ZVec3(1.0f, -25.0f, 0.0f), ZVec3(10.0f, -750.0f, 0.0f), 10.0f, ZVec3(3.0f, 225.0f, 0.0f), 0.0f},
      // 5 units down from 2: stops, upward speed 10, stays below.
      {2.0f, ZVec3(0.0f, -5.0f, 0.0f), ZVec3(4.0f, -150.0f, 2.0f), -3.0f, ZVec3(0.0f, 10.0f, 0.0f), -5.0f},
      // Below the ground moving up or sideways: untouched.
      {-5.0f, ZVec3(0.0f, 3.0f, 0.0f), ZVec3(0.0f, 90.0f, 0.0f), -2.0f, ZVec3(0.0f, 90.0f, 0.0f), 3.0f},
      {-5.0f, ZVec3(4.0f, 0.0f, 0.0f), ZVec3(120.0f, 0.0f, 0.0f), -5.0f, ZVec3(120.0f, 0.0f, 0.0f), 0.0f},
      // Above the ground after the step: a free fall.
      {100.0f, ZVec3(0.0f, -25.0f, 0.0f), ZVec3(0.0f, -750.0f, 0.0f), 75.0f, ZVec3(0.0f, -750.0f, 0.0f), -25.0f},
  };
  for (const Case& c : cases) {
    ParticleGeometry part;
    // The ground height belongs to the system, so move() needs the link to find it.
    part.setSystem(&system);
    part.getPosition().set(0.0f, c.y, 0.0f);
    part.setVelocity(c.velocity);
    part.move(c.step);
    EXPECT_FLOAT_EQ(part.getPosition().y, c.endY) << c.y << " " << c.step.y;
    EXPECT_FLOAT_EQ(part.getVelocity().x, c.endVelocity.x) << c.y;
    EXPECT_FLOAT_EQ(part.getVelocity().y, c.endVelocity.y) << c.y;
    // The matrix starts at the identity and is not touched by setting the position, so its
    // translation is just the distance that move() applied. For the second row that is -5, while
    // the position ends at -3.
    EXPECT_FLOAT_EQ(part.getTransform().getTranslateVec().y, c.transformY) << c.y;
  }
  // No ground height: parts fall without limit.
  ParticleSystemGeometryEntity free;
  ParticleGeometry part;
  part.setSystem(&free);
  part.getPosition().set(0.0f, 2.0f, 0.0f);
  part.setVelocity(ZVec3(0.0f, -750.0f, 0.0f));
  part.move(ZVec3(0.0f, -25.0f, 0.0f));
  EXPECT_EQ(part.getPosition().y, -23.0f);
  EXPECT_EQ(part.getVelocity().y, -750.0f);
}

TEST_F(ParticleKinds, APartSpinsByItsThreeDraws) {
  // The expected draws are taken before the part is initialized, since initialize() has to consume
  // the same three numbers, one for each axis.
  const std::vector<int> d = particletest::drawsAfter(21, 3);
  ParticleGeometry part;
  part.initialize();
  ZMatrix4 expected = ZMatrix4::Identity;
  // Maps a draw to an angle from -0.1 up to just under 0.1. A remainder of 0 gives -0.1 and the
  // largest, 1022, gives about 0.0998. The sum is done in double and narrowed once, because the
  // matrices are compared exactly.
  auto angle = [](int v) { return static_cast<float>(0.2 * static_cast<double>(v % 1023) / 1023.0 - 0.1); };
  // The order x, y, z matters, as rotations about different axes do not commute.
  expected.rotX(angle(d[0]));
  expected.rotY(angle(d[1]));
  expected.rotZ(angle(d[2]));
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_EQ(part.getRotationMatrix().m_m[r][c], expected.m_m[r][c]);
  for (int v : d) {
    EXPECT_GE(angle(v), -0.1f);
    EXPECT_LT(angle(v), 0.1f);
  }
}

TEST_F(ParticleKinds, AGeometrySystemWithoutItsModelIsRefused) {
  ParticleSystemGeometryEntity system;
  system.setResourceReference("crateparts");
  system.setMaxParticleCount(5);
  // The refusal is reported on standard output. It is captured so that the test can check that the
  // message names the resource.
  testing::internal::CaptureStdout();
  EXPECT_FALSE(system.initialize());
  const std::string said = testing::internal::GetCapturedStdout();
  EXPECT_NE(said.find("crateparts"), std::string::npos);
  EXPECT_EQ(system.getClump(), nullptr);
  // A refused system can still be asked to render. It has no clump then, and must draw nothing.
  drawFromAlphaList(system);
  EXPECT_TRUE(im3dDraws().empty());
}

// ---- atmospheric -------------------------------------------------------------------------------------

class ParticleWeather : public ParticleKinds {
 protected:
  // A camera of the manager at `eye` looking along `forward`, world y up.
  void setCamera(const ZVec3& eye, const ZVec3& forward) {
    // Replaces the camera of an earlier call. `forward` is stored as given, so it should have unit
    // length, and it must not be parallel to the y axis or the cross product below would be zero.
    m_camera = std::make_unique<SorbelCamera>();
    ZVec3 at = eye;
    // The qualified name calls the base class version directly, whatever the camera class
    // overrides.
    m_camera->SceneEntity::setPosition(at);
    ZVec3 side;
    // For forward (0, 0, 1) this gives side (1, 0, 0), and the second cross product gives up (0,
    // 1, 0).
    side.cross(ZVec3(0.0f, 1.0f, 0.0f), forward);
    side.normalize();
    ZVec3 up;
    up.cross(forward, side);
    m_camera->getCameraMatrix().setSideVec(side);
    m_camera->getCameraMatrix().setUpVec(up);
    m_camera->getCameraMatrix().setForwardVec(forward);
    SorbelCameraManager::instance()->setCurrentCamera(m_camera.get());
  }
  // The manager holds a plain pointer to the camera, so it is cleared before the camera is
  // deleted.
  void TearDown() override {
    SorbelCameraManager::instance()->setCurrentCamera(nullptr);
    SorbelCameraManager::instance()->setDefaultCamera(nullptr);
    m_camera.reset();
    ParticleKinds::TearDown();
  }
  // Builds a system of still particles in a box reaching `half` units from its centre along each
  // axis, so 500 gives cells 1000 units wide. Size and colour are equal at both ends, which keeps
  // them independent of a particle's age.
  static std::unique_ptr<ParticleSystemAtmospheric> makeWeather(int pool, float half) {
    auto system = std::make_unique<ParticleSystemAtmospheric>();
    system->setProperties(SceneEntity::PROPERTY_ACTIVE);
    system->setMaxParticleCount(pool);
    system->setInitialSpeed(0.0f, 0.0f);
    system->setSizeBegin(5.0f);
    system->setSizeEnd(5.0f);
    system->setColorBegin(ZColor(200, 200, 255, 200));
    system->setColorEnd(ZColor(200, 200, 255, 200));
    auto* box = new ParticleEmitterVolumeBox();
    box->setDimensions(ZVec3(half, half, half));
    system->setEmitter(box);
    system->initialize();
    return system;
  }
  std::unique_ptr<SorbelCamera> m_camera;
};

TEST_F(ParticleWeather, TheWholePoolLivesAndWrapsInItsBox) {
  auto system = makeWeather(6, 500.0f);
  EXPECT_EQ(system->getSystemType(), ParticleSystemInterface::ePSAtmospheric);
  EXPECT_TRUE(system->isLocal());
  // Initializing emits the whole pool at once, which leaves the free list empty.
  EXPECT_EQ(system->getActiveList().getNumItems(), 6);
  EXPECT_TRUE(system->getAvailableList().isEmpty());
  EXPECT_EQ(system->getBox().getMin(), ZVec3(-500.0f, -500.0f, -500.0f));
  EXPECT_EQ(system->getBox().getMax(), ZVec3(500.0f, 500.0f, 500.0f));
  Particle* p = nullptr;
  ZSListIterator<Particle*> it(system->getActiveList());
  p = it.currentItem();
  p->getPosition().set(490.0f, -495.0f, 0.0f);
  // The first step gives 490 + 10 = 500 and -495 - 5 = -500, exactly on two faces.
  p->setVelocity(ZVec3(400.0f, -200.0f, 0.0f));  // 10 and 5 units a 0.025 s step
  p->setLifeSpan(0.01f);  // would have died: it never does
  EXPECT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  // Exactly on the faces: kept.
  EXPECT_FLOAT_EQ(p->getPosition().x, 500.0f);
  EXPECT_FLOAT_EQ(p->getPosition().y, -500.0f);
  // Past them: in from the opposite faces as far as they went out.
  EXPECT_TRUE(p->evolve(m_clock().step(kStep25ms)));
  // 510 is 10 past the upper face and comes back in at -500 + 10 = -490. Likewise -505 comes back
  // at 500 - 5 = 495.
  EXPECT_FLOAT_EQ(p->getPosition().x, -490.0f);
  EXPECT_FLOAT_EQ(p->getPosition().y, 495.0f);
  // Whole frames free nothing and emit nothing.
  for (int f = 0; f < 3; ++f) {
    // Cleared before each call, because each pass stands for a new frame.
    system->setbUpdatedFlag(false);
    system->evolve(m_clock().step(kStep25ms));
  }
  EXPECT_EQ(system->getActiveList().getNumItems(), 6);
}

TEST_F(ParticleWeather, TheCameraAtTheOriginReachesThirtyTwoCells) {
  auto system = makeWeather(4, 500.0f);
  setCamera(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  drawFromAlphaList(*system);
  // The cells are 1000 units wide and must cover the camera's box. From -1500 to 1500 in x and y
  // that takes four cells each, from 0 to 1500 in z it takes two: 4 * 4 * 2 = 32.
  EXPECT_EQ(system->getCellsDrawn(), 32);
  EXPECT_EQ(system->getCameraBox().getMin(), ZVec3(-1500.0f, -1500.0f, 0.0f));
  EXPECT_EQ(system->getCameraBox().getMax(), ZVec3(1500.0f, 1500.0f, 1500.0f));
  // The last cell's centre: x and y from -2000 in four steps, z from 0 in two.
  EXPECT_EQ(system->getPosition(), ZVec3(1500.0f, 1500.0f, 1500.0f));
  // At most one batch per cell.
  EXPECT_LE(im3dDraws().size(), 32u);
}

TEST_F(ParticleWeather, ParticlesFadeWithTheirDistanceFromTheCamera) {
  auto system = makeWeather(1, 500.0f);
  setCamera(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  Particle* p = ZSListIterator<Particle*>(system->getActiveList()).currentItem();
  // One step works out the particle's current colour. It is then stopped and placed by hand.
  p->evolve(m_clock().step(kStep25ms));
  p->setVelocity(ZVec3(0.0f, 0.0f, 0.0f));
  // Cell centres are (+-500 or +-1500, likewise, 500 or 1500). At local
  // (500, 500, 0) the particle is at (0, 0, 500) in the cell centred
  // (-500, -500, 500), 500 from the camera: 3/4 of its alpha 200. In every
  // other cell it is 1000 or more away.
  p->getPosition().set(500.0f, 500.0f, 0.0f);
  drawFromAlphaList(*system);
  std::vector<RwIm3DVertex> written;
  for (const Record& r : im3dDraws())
    for (uint32_t i = 0; i < r.count; ++i) written.push_back(vertex(r, i));
  // Four vertices are one quad, so the particle showed up in a single cell out of the 32.
  ASSERT_EQ(written.size(), 4u);
  for (const RwIm3DVertex& v : written) {
    // The fade goes by squared distance: 500 * 500 is a quarter of the limit of 1000 * 1000, so
    // three quarters of 200 are left, which is 150.
    EXPECT_EQ(v.color >> 24, 150u);
    // Local z 0 plus the cell centre's 500. The quad faces along z, so its four corners share that
    // depth.
    EXPECT_EQ(v.objVertex.z, 500.0f);
  }
  EXPECT_EQ(system->getMaxDistSquared(), 1000000.0f);
  EXPECT_EQ(p->getColorCurrent().m_rgba.asAU8[3], 200);  // stored alpha unchanged
  // At local (500, 500, 500) the nearest placement is (0, 0, 1000): none.
  p->getPosition().set(500.0f, 500.0f, 500.0f);
  clearDraws();
  drawFromAlphaList(*system);
  // A distance of 1000 is the limit itself, where the fade has reached zero.
  EXPECT_TRUE(im3dDraws().empty());
}

TEST_F(ParticleWeather, WithoutABoxEmitterOrACameraNothingIsDrawn) {
  auto pointed = std::make_unique<ParticleSystemAtmospheric>();
  pointed->setMaxParticleCount(4);
  pointed->setEmitter(new ParticleEmitterPointDirection());
  testing::internal::CaptureStdout();
  EXPECT_FALSE(pointed->initialize());
  EXPECT_NE(testing::internal::GetCapturedStdout().find("box emitter"), std::string::npos);
  // A valid camera is in place, so the missing box is the only reason left for drawing nothing.
  setCamera(ZVec3(0.0f, 0.0f, 0.0f), ZVec3(0.0f, 0.0f, 1.0f));
  drawFromAlphaList(*pointed);
  EXPECT_EQ(pointed->getCellsDrawn(), 0);
  EXPECT_TRUE(im3dDraws().empty());

  auto weather = makeWeather(4, 500.0f);
  // Now the other way round: the system is complete and only the camera is missing.
  SorbelCameraManager::instance()->setCurrentCamera(nullptr);
  drawFromAlphaList(*weather);
  EXPECT_EQ(weather->getCellsDrawn(), 0);
  EXPECT_TRUE(im3dDraws().empty());
}

TEST_F(ParticleWeather, ACloneIsAPlainSpriteSystem) {
  auto weather = makeWeather(4, 500.0f);
  std::unique_ptr<ParticleSystemInterface> copy(weather->clone());
  ASSERT_NE(copy, nullptr);
  // typeid of the dereferenced pointer gives the object's real type, so a copy of a derived class
  // would fail here. The clone therefore has none of the wrapping or the drawing by cells.
  EXPECT_EQ(typeid(*copy), typeid(ParticleSystemSpriteEntity));
  EXPECT_EQ(copy->getSystemType(), ParticleSystemInterface::ePSSprite);
}

}  // namespace
