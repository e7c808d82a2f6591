// A frame of 16 characters on the demo player's 64-bone skin, half of them
// blending between two animations, through the character animator (key
// frames, blends, root motion, bone and skin matrices) and the clump render
// (skinned vertices sent to the recorder device), against a plain loop that
// interpolates the same key frames into the same bone matrices and skins
// the same vertices into a buffer. The goal: the animator's frame within
// twice the plain loop (BENCH_GOAL below; Goals.h).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "Animation.h"
#include "GameTimer.h"
#include "Goals.h"
#include "HostClock.h"
#include "KitBytes.h"
#include "RWCharacterActorEntity.h"
#include "RWCharacterAnimator.h"
#include "RWSkeletonAnimation.h"
#include "RWWad.h"
#include "../tools/wadsmith/DemoCharacters.h"
#include "eekernel.h"
#include "rwdevice.h"
#include "rwkit.h"

namespace {

// Characters and Plain both use the parity of the index for the role: even ones only walk, odd
// ones also blend with the idle animation.
constexpr int kCharacters = 16;
// Must stay equal to the 1/30 s that Characters::frame advances the clock by, or the two sides
// play their key frames at different speeds.
constexpr float kStep = 1.0f / 30.0f;

// Returns a copy of the file's bytes, or an empty buffer when no demo file has that path.
kitbytes::Bytes demoFile(const char* path) {
  for (auto& file : democharacters::files())
    if (file.first == path) return file.second;
  return {};
}

// The bytes are taken by value because the stream reads straight from this buffer, which has to
// live until the stream is closed. The result is null when the stream holds no clump chunk.
RpClump* readClump(kitbytes::Bytes bytes) {
  RwMemory memory{bytes.data(), static_cast<RwUInt32>(bytes.size())};
  RwStream* s = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
  RpClump* clump = nullptr;
  if (RwStreamFindChunk(s, rwID_CLUMP, nullptr, nullptr)) clump = RpClumpStreamRead(s);
  RwStreamClose(s, nullptr);
  return clump;
}

// The caller owns the result and releases it with RWWad::destroySka.
RpSkinAnim* readSka(const char* path) {
  const kitbytes::Bytes bytes = demoFile(path);
  return RWWad::createSka(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// ---- the characters through the game's code -------------------------------------------------------
struct Characters {
  // The order matters: RenderWare plugins extend its objects, so they are attached after
  // RwEngineInit and before RwEngineOpen, and cameras, rasters and clumps are created only once
  // the engine has started.
  Characters() {
    eeKernelResetForTest();
    RwEngineInit(nullptr, 0, 0);
    RpWorldPluginAttach();
    RpSkinPluginAttach();
    RwEngineOpen(nullptr);
    RwEngineStart();
    camera = RwCameraCreate();
    RwCameraSetFrame(camera, RwFrameCreate());
    RwCameraSetRaster(camera, RwRasterCreate(512, 448, 0, rwRASTERTYPECAMERA));
    RwCameraSetZRaster(camera, RwRasterCreate(512, 448, 0, rwRASTERTYPEZBUFFER));
    walkKeys = readSka("char/torvo/anims/trv_walk.ska");
    idleKeys = readSka("char/torvo/anims/trv_idlemild.ska");
    walk.setpKeyFrames(walkKeys);
    idle.setpKeyFrames(idleKeys);
    model = readClump(demoFile("char/torvo/torvo.dff"));
    timer = std::make_unique<GameTimer>(0);
    timer->reset();
    timer->start();
    for (int i = 0; i < kCharacters; ++i) {
      owners[i].setName(i % 2 ? "blender" : "walker");
      clumps[i] = RpClumpClone(model);
      animators[i].initialize(5, &owners[i]);
      animators[i].setModel(clumps[i], false);
      start(i, &walk, 1.0f);
      // Time apart, so that they do not all pass their keys together.
      for (int k = 0; k < i; ++k) RpSkinSkeletonAddAnimTime(animators[i].getMainSkeleton(), kStep);
    }
  }
  // Tears down in reverse: each animator lets go of its clump before the clump is destroyed, and
  // the shared key frames go after the last animator. The timer is reset by hand because members
  // are destroyed only after this body, which would be after the kernel reset.
  ~Characters() {
    for (int i = 0; i < kCharacters; ++i) {
      animators[i].destroy();
      RpClumpDestroy(clumps[i]);
    }
    RpClumpDestroy(model);
    RWWad::destroySka(walkKeys);
    RWWad::destroySka(idleKeys);
    timer.reset();
    rwhost::reset();
    eeKernelResetForTest();
  }
  // Flushing first leaves anim as the only entry in the queue when it starts.
  void start(int i, Animation* anim, float blend) {
    animators[i].setUseFlags(true, true, false, false);
    animators[i].setPlayRate(1.0f);
    animators[i].flushQueue();
    animators[i].addToQueue(anim);
    animators[i].startQueue(blend);
  }
  void frame() {
    // Simulated time moves by a fixed step before the tick, so the animation work does not depend
    // on how fast the benchmark runs.
    host::clockAdvance(host::kClockNsPerSecond / 30);
    timer->tick();
    for (int i = 0; i < kCharacters; ++i) {
      // Odd characters are always blending, slowly, back and forth.
      if (i % 2 && !animators[i].isBlending())
        start(i, animators[i].getCurrentAnimation() == &walk ? &idle : &walk, 0.002f);
      // Ended animations start again.
      if (!(i % 2) && animators[i].isLooped()) start(i, &walk, 1.0f);
      animators[i].evolve(*timer);
    }
    RwCameraBeginUpdate(camera);
    for (RpClump* clump : clumps) RpClumpRender(clump);
    RwCameraEndUpdate(camera);
    RwCameraShowRaster(camera, nullptr, rwRASTERFLIPDONTWAIT);
  }

  RwCamera* camera = nullptr;
  RpSkinAnim* walkKeys = nullptr;
  RpSkinAnim* idleKeys = nullptr;
  // One pair serves all 16 animators. They point at walkKeys and idleKeys, which the destructor
  // frees.
  RWSkeletonAnimation walk, idle;
  RpClump* model = nullptr;
  std::unique_ptr<GameTimer> timer;
  // Declared before the animators, which are given pointers to them, so that the owners are
  // destroyed later.
  RWCharacterActorEntity owners[kCharacters];
  RpClump* clumps[kCharacters] = {};
  RWCharacterAnimator animators[kCharacters];
};

// ---- the plain loop ---------------------------------------------------------------------------------
struct Quat {
  float x, y, z, w;
};
struct Vec {
  float x, y, z;
};
// Laid out for row vectors: apply computes v.x * r + v.y * u + v.z * a, plus p for a point.
struct Mat {
  Vec r, u, a, p;
};
struct Key {
  Quat q;
  Vec t;
};

// Blends from a (s = 0) to b (s = 1). q and -q are the same rotation, so b is negated when the dot
// product is negative, which takes the shorter way round.
Quat slerp(const Quat& a, Quat b, float s) {
  float c = a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  if (c < 0) {
    c = -c;
    b = {-b.x, -b.y, -b.z, -b.w};
  }
  float wa = 1 - s, wb = s;
  // Nearly equal rotations keep the linear weights, since sin(angle) would approach zero and
  // rounding could push c above 1, where acos gives NaN. At right angles (c = 0) with s = 0.5,
  // both weights are sin(45 degrees) = 0.7071.
  if (c <= 0.9995f) {
    const float angle = std::acos(c), inv = 1 / std::sin(angle);
    wa = std::sin((1 - s) * angle) * inv;
    wb = std::sin(s * angle) * inv;
  }
  return {wa * a.x + wb * b.x, wa * a.y + wb * b.y, wa * a.z + wb * b.z, wa * a.w + wb * b.w};
}

// Expects a unit quaternion. A quarter turn about z, (0, 0, 0.7071, 0.7071), gives r = (0, 1, 0)
// and u = (-1, 0, 0), so x turns into y.
Mat fromPose(const Quat& q, const Vec& t) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  return {{1 - 2 * (y * y + z * z), 2 * (x * y + w * z), 2 * (x * z - w * y)},
          {2 * (x * y - w * z), 1 - 2 * (x * x + z * z), 2 * (y * z + w * x)},
          {2 * (x * z + w * y), 2 * (y * z - w * x), 1 - 2 * (x * x + y * y)},
          t};
}

Vec apply(const Vec& v, const Mat& m, bool point) {
  return {v.x * m.r.x + v.y * m.u.x + v.z * m.a.x + (point ? m.p.x : 0),
          v.x * m.r.y + v.y * m.u.y + v.z * m.a.y + (point ? m.p.y : 0),
          v.x * m.r.z + v.y * m.u.z + v.z * m.a.z + (point ? m.p.z : 0)};
}

// The result applies a first, then b. The three axes of a pass through b as directions; only its
// position also takes b's translation.
Mat multiply(const Mat& a, const Mat& b) {
  return {apply(a.r, b, false), apply(a.u, b, false), apply(a.a, b, false), apply(a.p, b, true)};
}

// The same key frames, bones, inverse binds and weights as plain arrays.
struct PlainAnim {
  int keys = 0;
  float step = 0;
  std::vector<Key> frames;  // key k of bone b at k * 64 + b
};

struct Plain {
  Plain() {
    const char* const paths[2] = {"char/torvo/anims/trv_walk.ska", "char/torvo/anims/trv_idlemild.ska"};
    for (int i = 0; i < 2; ++i) {
      RpSkinAnim* a = readSka(paths[i]);
      PlainAnim& p = anims[i];
      // numFrames counts the keys of all bones together. The keys are taken as evenly spaced, so
      // 31 per bone over 1 s give a step of 1/30 s; at least two are needed, or the next line
      // divides by zero.
      p.keys = a->numFrames / democharacters::kTorvoBones;
      p.step = a->duration / static_cast<float>(p.keys - 1);
      for (int f = 0; f < a->numFrames; ++f) {
        const RpSkinFrame& k = a->pFrames[f];
        p.frames.push_back({{k.q.imag.x, k.q.imag.y, k.q.imag.z, k.q.real}, {k.t.x, k.t.y, k.t.z}});
      }
      RWWad::destroySka(a);
    }
    // The model's own vertices, bind pose and weights.
    const kitbytes::Geometry g = democharacters::torvoGeometry();
    for (const kitbytes::Vertex& v : g.vertices) positions.push_back({v.x, v.y, v.z});
    for (const kitbytes::SkinWeights& w : g.skinWeights) {
      Weights plain{};
      for (int k = 0; k < 4; ++k) {
        plain.bone[k] = w.bones[k];
        plain.weight[k] = w.weights[k];
      }
      weights.push_back(plain);
    }
    for (int b = 0; b < democharacters::kTorvoBones; ++b) {
      parents[b] = g.skinBones[static_cast<size_t>(b)].parent;
      const float* m = g.skinBones[static_cast<size_t>(b)].inverseBind;
      inverseBind[b] = {{m[0], m[1], m[2]}, {m[3], m[4], m[5]}, {m[6], m[7], m[8]}, {m[9], m[10], m[11]}};
    }
    // Sized once here, so that frame() allocates nothing while it is timed.
    out.resize(positions.size() * kCharacters);
    copy.resize(out.size());
    // The same stagger as in Characters: character 3 starts at 0.1 s.
    for (int i = 0; i < kCharacters; ++i) time[i] = kStep * static_cast<float>(i);
  }
  // Expects t between 0 and the animation's duration.
  void pose(const PlainAnim& a, float t, Key* keys) const {
    int k = static_cast<int>(t / a.step);
    // Keeps key k + 1 in range. With 31 keys and t at the very end, k = 30 becomes 29 and s comes
    // to about 1, which is the last key.
    if (k > a.keys - 2) k = a.keys - 2;
    const float s = (t - a.step * static_cast<float>(k)) / a.step;
    for (int b = 0; b < democharacters::kTorvoBones; ++b) {
      const Key& k1 = a.frames[static_cast<size_t>(k * democharacters::kTorvoBones + b)];
      const Key& k2 = a.frames[static_cast<size_t>((k + 1) * democharacters::kTorvoBones + b)];
      keys[b].q = slerp(k1.q, k2.q, s);
      keys[b].t = {k1.t.x + (k2.t.x - k1.t.x) * s, k1.t.y + (k2.t.y - k1.t.y) * s, k1.t.z + (k2.t.z - k1.t.z) * s};
    }
  }
  void frame() {
    Key a[democharacters::kTorvoBones], b[democharacters::kTorvoBones];
    Mat bone[democharacters::kTorvoBones], skin[democharacters::kTorvoBones];
    for (int c = 0; c < kCharacters; ++c) {
      time[c] = std::fmod(time[c] + kStep, 1.0f);
      pose(anims[0], time[c], a);
      if (c % 2) {
        // The idle pose is held at its first key, yet goes through the full interpolation, so a
        // blending character pays for two poses and a blend.
        pose(anims[1], 0.0f, b);
        for (int i = 0; i < democharacters::kTorvoBones; ++i) {
          a[i].q = slerp(a[i].q, b[i].q, 0.5f);
          a[i].t = {(a[i].t.x + b[i].t.x) * 0.5f, (a[i].t.y + b[i].t.y) * 0.5f, (a[i].t.z + b[i].t.z) * 0.5f};
        }
      }
      a[0].t.x = a[0].t.z = 0;  // root motion takes the root's translation off
      for (int i = 0; i < democharacters::kTorvoBones; ++i) {
        const Mat local = fromPose(a[i].q, a[i].t);
        // Relies on parents coming before their children in the bone order, as bone[parents[i]]
        // must already be filled in. A negative parent marks a root.
        bone[i] = parents[i] < 0 ? local : multiply(local, bone[parents[i]]);
        // The inverse bind comes first: it takes a vertex from the model's space into the bone's,
        // and the posed bone matrix then places it.
        skin[i] = multiply(inverseBind[i], bone[i]);
      }
      Vec* o = &out[static_cast<size_t>(c) * positions.size()];
      for (size_t v = 0; v < positions.size(); ++v) {
        Vec p{0, 0, 0};
        for (int k = 0; k < 4; ++k) {
          // An unused slot is skipped before its bone index is read.
          if (weights[v].weight[k] == 0.0f) continue;
          const Vec q = apply(positions[v], skin[weights[v].bone[k]], true);
          p.x += weights[v].weight[k] * q.x;
          p.y += weights[v].weight[k] * q.y;
          p.z += weights[v].weight[k] * q.z;
        }
        o[v] = p;
      }
    }
    std::memcpy(copy.data(), out.data(), sizeof(Vec) * out.size());
  }

  struct Weights {
    int bone[4];
    float weight[4];
  };
  PlainAnim anims[2];
  std::vector<Vec> positions;
  std::vector<Weights> weights;
  int parents[democharacters::kTorvoBones];
  Mat inverseBind[democharacters::kTorvoBones];
  std::vector<Vec> out, copy;
  float time[kCharacters];
};

void BM_CharacterFrame(benchmark::State& state) {
  // Built outside the loop, so loading is not timed, and the animation state carries on from one
  // iteration to the next. Setup and teardown reset global engine and kernel state, so only one
  // Characters may exist at a time.
  Characters scene;
  for (auto _ : state) {
    scene.frame();
    benchmark::DoNotOptimize(rwhost::recorder().last().meshes.data());
  }
}
BENCHMARK(BM_CharacterFrame)->Unit(benchmark::kMicrosecond);

void BM_PlainLoopBaseline(benchmark::State& state) {
  Plain plain;
  for (auto _ : state) {
    plain.frame();
    benchmark::DoNotOptimize(plain.copy.data());
  }
}
BENCHMARK(BM_PlainLoopBaseline)->Unit(benchmark::kMicrosecond);
// The strings repeat the names of the registered functions, so renaming one means changing it here
// too.
BENCH_GOAL("character frame / plain loop", bench::timeRatio("BM_CharacterFrame", "BM_PlainLoopBaseline"),
           bench::atMost(2));

}  // namespace

BENCH_GOALS_MAIN()
