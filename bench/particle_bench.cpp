// A sprite particle system's frame against the same work over a vector.
//
//   System   a ParticleSystemSpriteEntity of 4,000 live particles under
//            gravity (a linear force): one frame is its evolve (the force
//            list, the move with the growing bounds, the colour and size
//            over life) and its render from the alpha pass (camera axes,
//            render states, the level-of-detail and view test, four
//            corners and colours a particle, one indexed draw to the
//            recorder device)
//   Vector   4,000 plain structs in a std::vector: the same force, move
//            (with the bounds grown to hold the new position), colour and
//            size interpolation and four corner writes into a vertex array,
//            per particle
//
// Both step 1/30 s a frame; the particles live longer than the run. The
// goal is the System at most 3 times the Vector (BENCH_GOAL below; Goals.h).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GameTimer.h"
#include "Goals.h"
#include "HostClock.h"
#include "Level.h"
#include "ParticleEmitter.h"
#include "ParticleForce.h"
#include "ParticleSystemSpriteEntity.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "ZColor.h"
#include "ZMath.h"
#include "eekernel.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "rwimmediate.h"

namespace {

constexpr int kParticles = 4000;
constexpr float kStep = 1.0f / 30.0f;

// The kit with scene 0's camera looking at the particles from 600 units.
struct Scene {
  Scene() {
    rwhost::reset();
    eeKernelResetForTest();
    rw = RWWrapper::instance();
    RwFrame* frame = RwCameraGetFrame(rw->getRWScene(0)->getCamera());
    RwMatrix* m = RwFrameGetMatrix(frame);
    m->right = RwV3d{1.0f, 0.0f, 0.0f};
    m->up = RwV3d{0.0f, 1.0f, 0.0f};
    m->at = RwV3d{0.0f, 0.0f, 1.0f};
    m->pos = RwV3d{0.0f, 0.0f, -600.0f};
    RwMatrixUpdate(m);
    RwFrameUpdateObjects(frame);
    timer = std::make_unique<GameTimer>(0);
    timer->reset();
    host::clockAdvance(33333340);  // a step of 1/30 s for every evolve
    timer->tick();
  }
  RWWrapper* rw = nullptr;
  std::unique_ptr<GameTimer> timer;
};

Scene& scene() {
  static Scene* s = new Scene();
  return *s;
}

void BM_SpriteSystemFrame(benchmark::State& state) {
  Scene& s = scene();
  ZSetRandSeed(1);
  ParticleSystemSpriteEntity system;
  system.setProperties(SceneEntity::PROPERTY_ACTIVE);
  system.setMaxParticleCount(kParticles);
  system.setEmissionRate(1.0e6f);  // the whole pool at the first step
  system.setLifeSpan(1.0e5f);
  system.setInitialSpeed(100.0f, 0.5f);
  system.setSizeBegin(4.0f);
  system.setSizeEnd(8.0f);
  system.setColorBegin(ZColor(255, 200, 100, 255));
  system.setColorEnd(ZColor(100, 50, 0, 0));
  auto* emitter = new ParticleEmitterVolumeBox();
  emitter->setDirection(ZVec3(0.0f, 1.0f, 0.0f));
  emitter->setConeAngle(40.0f);
  emitter->setDimensions(ZVec3(100.0f, 50.0f, 100.0f));
  system.setEmitter(emitter);
  auto* gravity = new ParticleForceLinear();
  gravity->setForce(ZVec3(0.0f, -980.0f, 0.0f));
  system.addForce(gravity, false);
  system.initialize();
  for (int i = 0; i < 2; ++i) {  // the zero first step, then the pool fills
    system.setbUpdatedFlag(false);
    system.evolve(*s.timer);
  }
  if (system.getActiveList().getNumItems() != kParticles) state.SkipWithError("the pool did not fill");
  system.setEmitting(false);
  // Every particle is drawn: one batch of four vertices a particle.
  s.rw->beginRenderUpdate(false);
  system.setAlphaRender(true);
  system.render();
  system.setAlphaRender(false);
  s.rw->endRenderUpdate();
  if (rwhost::recorder().current().im3d.size() != static_cast<size_t>(kParticles) * 4)
    state.SkipWithError("not every particle was drawn");
  rwhost::recorder().reset();
  for (auto _ : state) {
    system.setbUpdatedFlag(false);
    system.evolve(*s.timer);
    s.rw->beginRenderUpdate(false);
    system.setAlphaRender(true);
    system.render();
    system.setAlphaRender(false);
    s.rw->endRenderUpdate();
    rwhost::recorder().reset();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
  Level::killInstance();
}
BENCHMARK(BM_SpriteSystemFrame);

// The plain form of the same particle.
struct Plain {
  float px, py, pz, vx, vy, vz;
  float lived, life;
  uint8_t begin[4], end[4], current[4];
  float sizeBegin, sizeEnd, size;
};

void BM_VectorFrame(benchmark::State& state) {
  ZSetRandSeed(1);
  std::vector<Plain> particles(kParticles);
  for (Plain& p : particles) {
    p.px = static_cast<float>(ZRandInt() % 200) - 100.0f;
    p.py = static_cast<float>(ZRandInt() % 100) - 50.0f;
    p.pz = static_cast<float>(ZRandInt() % 200) - 100.0f;
    p.vx = static_cast<float>(ZRandInt() % 100) - 50.0f;
    p.vy = 100.0f;
    p.vz = static_cast<float>(ZRandInt() % 100) - 50.0f;
    p.lived = 0.0f;
    p.life = 1.0e5f;
    const uint8_t b[4] = {255, 200, 100, 255}, e[4] = {100, 50, 0, 0};
    for (int c = 0; c < 4; ++c) {
      p.begin[c] = b[c];
      p.end[c] = e[c];
      p.current[c] = b[c];
    }
    p.sizeBegin = 4.0f;
    p.sizeEnd = 8.0f;
    p.size = 4.0f;
  }
  std::vector<RwIm3DVertex> corners(static_cast<size_t>(kParticles) * 4);
  const float gravity = -980.0f;
  const float rightX = 1.0f, upY = 1.0f;
  float low[3] = {1e30f, 1e30f, 1e30f}, high[3] = {-1e30f, -1e30f, -1e30f};
  for (auto _ : state) {
    for (Plain& p : particles) {
      p.lived += kStep;
      const float t = p.lived / p.life;
      p.vy += gravity * kStep;
      p.px += p.vx * kStep;
      p.py += p.vy * kStep;
      p.pz += p.vz * kStep;
      const float at[3] = {p.px, p.py, p.pz};
      for (int a = 0; a < 3; ++a) {
        if (at[a] < low[a]) low[a] = at[a];
        if (at[a] > high[a]) high[a] = at[a];
      }
      for (int c = 0; c < 4; ++c)
        p.current[c] = static_cast<uint8_t>(static_cast<float>(p.begin[c]) +
                                            t * static_cast<float>(static_cast<int>(p.end[c]) - p.begin[c]));
      p.size = p.sizeBegin + t * (p.sizeEnd - p.sizeBegin);
    }
    for (size_t i = 0; i < particles.size(); ++i) {
      const Plain& p = particles[i];
      const float r = rightX * p.size, u = upY * p.size;
      const float xs[4] = {-r, r, r, -r}, ys[4] = {u, u, -u, -u};
      for (int k = 0; k < 4; ++k) {
        RwIm3DVertex& v = corners[i * 4 + static_cast<size_t>(k)];
        RwIm3DVertexSetPos(&v, p.px + xs[k], p.py + ys[k], p.pz);
        RwIm3DVertexSetRGBA(&v, p.current[0], p.current[1], p.current[2], p.current[3]);
      }
    }
    benchmark::DoNotOptimize(corners.data());
    benchmark::DoNotOptimize(low);
    benchmark::DoNotOptimize(high);
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kParticles);
}
BENCHMARK(BM_VectorFrame);
BENCH_GOAL("sprite system frame / vector frame", bench::timeRatio("BM_SpriteSystemFrame", "BM_VectorFrame"),
           bench::atMost(3));

}  // namespace

BENCH_GOALS_MAIN()
