// The HUD's pad buttons: one Step of 1,000 shown buttons (position spring,
// colour and scale fades, upright spring, the model update into the
// clump's frame, the pad check), against the same arithmetic on plain
// structs that write RwMatrix rows, in the same run. Every eighth step
// flashes every button (highlightButton), so the fades keep running. The
// goal: the buttons' step at most 2 times the plain structs' (BENCH_GOAL
// below; Goals.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "Base.h"
#include "GameTimer.h"
#include "Goals.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "QuimblesHUDButton.h"
#include "RWWrapper.h"
#include "ZInputManager.h"
#include "ZMath.h"
#include "ZMatrix4.h"
#include "eepad.h"
#include "rwtypes.h"

namespace {

constexpr int kButtons = 1000;
constexpr int kFlashEvery = 8;

// The HUD's scene: the RenderWare layer over the demo data, the HUD's
// dictionary current, pad 0 a DualShock, a game timer at 60 Hz.
struct Scene {
  Scene() {
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    // The layer's start-up lines would only clutter the report.
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    eePadPlug(0, EePadKind::DualShock);
    ZInputManager::instance();
    timer = std::make_unique<GameTimer>(0);
    BASE_InitBase();
    RWWrapper::instance()->setTextureDictionary(2, "HUDtexts");
    host::clockAdvance(16666667);
    timer->tick();
    for (int i = 0; i < kButtons; ++i) {
      auto b = std::make_unique<QuimblesHUDButton>();
      b->set_ButtonID(i % 4);
      b->set_Type(i % 4);
      b->ShowButton(true);
      buttons.push_back(std::move(b));
    }
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
  }
  std::unique_ptr<GameTimer> timer;
  std::vector<std::unique_ptr<QuimblesHUDButton>> buttons;
};

Scene& scene() {
  static Scene s;
  return s;
}

// ---- the same arithmetic on plain structs ----

struct PlainButton {
  ZVec3 position{45, 5, -30}, target{40, 5, 50}, vel{0, 0, 0}, velRot{0, 0, 0};
  ZVec3 scale{0.85f, 0.85f, 0.85f}, targetScale{0.85f, 0.85f, 0.85f};
  ZMatrix4 rotation = ZMatrix4::Identity;
  unsigned char colour[4] = {100, 100, 100, 100}, targetColour[4] = {255, 255, 255, 255};
  RwRGBA material{255, 255, 255, 255};
  RwMatrix frame{};
  int counter = 200;
};

unsigned char towards(unsigned char c, unsigned char t) {
  if (c < t) return static_cast<unsigned char>(c > 250 ? 255 : c + 5);
  if (c > t) return static_cast<unsigned char>(c < 5 ? 0 : c - 5);
  return c;
}

float towards(float c, float t) {
  if (c < t) return c + 0.05f >= t ? t : c + 0.05f;
  if (c > t) return c - 0.05f <= t ? t : c - 0.05f;
  return c;
}

void turn(ZMatrix4& rotation, ZMatrix4& m) {
  m *= rotation;
  rotation = m;
}

void step(PlainButton& b, float f) {
  b.vel += (b.target - b.position) * (0.008f * f);
  b.vel *= 0.91f;
  b.position += b.vel;
  if (b.colour[0] != b.targetColour[0] || b.colour[1] != b.targetColour[1] || b.colour[2] != b.targetColour[2] ||
      b.colour[3] != b.targetColour[3]) {
    for (int c = 0; c < 4; ++c) b.colour[c] = towards(b.colour[c], b.targetColour[c]);
    b.material = RwRGBA{b.colour[0], b.colour[1], b.colour[2], b.colour[3]};
  }
  if (b.scale != b.targetScale)
    b.scale.set(towards(b.scale.x, b.targetScale.x), towards(b.scale.y, b.targetScale.y),
                towards(b.scale.z, b.targetScale.z));
  // Upright spring.
  const ZVec3 x(1, 0, 0), upRef(0, 1, 0);
  ZVec3 up = b.rotation.getUpVec();
  ZVec3 c = up ^ upRef;
  up.normalize();
  float theta = zacos(ZVec3(0, upRef.y, zsqrt(upRef.x * upRef.x + upRef.z * upRef.z))
                          .dot(ZVec3(0, up.y, zsqrt(up.x * up.x + up.z * up.z))));
  if (c.x < 0) theta = -theta;
  b.velRot.x += theta * 0.005f * f;
  ZVec3 side = b.rotation.getSideVec();
  c = side ^ x;
  side.normalize();
  theta = zacos(ZVec3(side.x, 0, zsqrt(side.y * side.y + side.z * side.z)).dot(x));
  if (c.y < 0) theta = -theta;
  b.velRot.y += theta * 0.005f * f;
  side = b.rotation.getSideVec();
  c = side ^ x;
  side.normalize();
  theta = zacos(ZVec3(zsqrt(side.x * side.x + side.z * side.z), side.y, 0).dot(x));
  if (c.z < 0) theta = -theta;
  b.velRot.z += theta * 0.005f * f;
  b.velRot *= 0.91f;
  ZMatrix4 m;
  m.buildRotX(b.velRot.x);
  turn(b.rotation, m);
  m.buildRotY(b.velRot.y);
  turn(b.rotation, m);
  m.buildRotZ(b.velRot.z);
  turn(b.rotation, m);
  // The model update: rows times scale into the frame's matrix.
  ZMatrix4 scaled = b.rotation;
  scaled.scale(b.scale.x, b.scale.y, b.scale.z);
  b.frame.pos = RwV3d{b.position.x, b.position.y, b.position.z};
  b.frame.at = RwV3d{scaled.getForwardVec().x, scaled.getForwardVec().y, scaled.getForwardVec().z};
  b.frame.right = RwV3d{scaled.getSideVec().x, scaled.getSideVec().y, scaled.getSideVec().z};
  b.frame.up = RwV3d{scaled.getUpVec().x, scaled.getUpVec().y, scaled.getUpVec().z};
  b.frame.flags = 2;
  if (++b.counter > 200) {
    b.counter = 0;
    ZVec3 fw = b.rotation.getForwardVec(), sd = b.rotation.getSideVec(), u = b.rotation.getUpVec();
    fw.normalize();
    sd.normalize();
    u.normalize();
    b.rotation.setForwardVec(fw);
    b.rotation.setSideVec(sd);
    b.rotation.setUpVec(u);
  }
}

void BM_HudButtonsStep(benchmark::State& state) {
  Scene& s = scene();
  int n = 0;
  for (auto _ : state) {
    const bool flash = n++ % kFlashEvery == 0;
    for (auto& b : s.buttons) {
      if (flash) b->highlightButton();
      benchmark::DoNotOptimize(b->Step());
    }
  }
  state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_HudButtonsStep);

void BM_PlainStructsSameArithmetic(benchmark::State& state) {
  std::vector<PlainButton> buttons(kButtons);
  const float f = QuimblesHUDObject::frameFactor();
  int n = 0;
  for (auto _ : state) {
    const bool flash = n++ % kFlashEvery == 0;
    for (PlainButton& b : buttons) {
      if (flash) {
        b.scale.set(1.5f, 1.5f, 1.5f);
        for (unsigned char& c : b.colour) c = 255;
      }
      step(b, f);
    }
    benchmark::DoNotOptimize(buttons.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kButtons);
}
BENCHMARK(BM_PlainStructsSameArithmetic);
BENCH_GOAL("pad buttons step / plain structs", bench::timeRatio("BM_HudButtonsStep", "BM_PlainStructsSameArithmetic"),
           bench::atMost(2));

}  // namespace

int main(int argc, char** argv) {
  scene();  // before the timings, so that both benchmarks run on a started kit
  if (!bench::initialize(&argc, argv)) return 1;
  bench::run();
  return 0;
}
