// A whole HUD frame against the same toolkit and font calls made in a plain
// loop, in the same run, on the kit's recorder.
//
// The HUD frame: HUDManager::update and the fader's update, then in one 2-D
// pass HUDManager::Render and the fader's Render, with the speech box typing
// a seven-line text (its plate's outline rebuilt every frame, the text
// through the formatted print), the timer counting down with its ghost, the
// alarm in mode 3 (the pulsing capture text, the light tinted), an award
// text running and the fader in style 1 (ten logo units under a held
// cover). The 3-D widgets step as the manager steps them.
//
// The plain loop makes the same calls with the state kept in a few locals:
// the same widgets' steps, the same path building and drawing, the same
// prints with the same arguments, the same render-state and light calls.
//
// The goal: the HUD frame at most 1.5 times the plain loop (BENCH_GOAL
// below; Goals.h).
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

#include "Base.h"
#include "GameTimer.h"
#include "Goals.h"
#include "HUDAwardEffect.h"
#include "HUDCoinsContainer.h"
#include "HUDGuy.h"
#include "HUDHeldObject.h"
#include "HUDLogoAwardObject.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDScreenDefinition.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "Quimbles2dFont.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "RWWrapper.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwimmediate.h"
#include "rwsky.h"
#include "rwworld.h"

namespace {

const char kText[] =
    "Welcome to the desk floor, little Quimble. Tonight you scare the staff. "
    "Everybody on this floor works late, so stay out of the watcher's sight. "
    "Canisters lie about the hall; five of them open the office at the end. "
    "Sometimes the alarm goes off; then hide behind the crates until quiet. "
    "Frightening five people before the timer runs out earns a scarer award. "
    "Meanwhile the lamps light you up, so keep to the shadows near the walls. "
    "Afterwards press the button when you are ready to begin the long night.";

struct Scene {
  Scene() {
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    char folder[] = "/tmp/hudframe-XXXXXX";
    if (mkdtemp(folder)) host::filesSetWriteRoot(folder);
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    eePadPlug(0, EePadKind::DualShock);
    ZInputManager::instance();
    timer = std::make_unique<GameTimer>(0);
    BASE_InitBase();
    hud = HUDManager::instance();
    fader = QuimblesFadingScreen::instance();
    tick();
    hud->setGameMode(0);
    hud->get_HUDTimer()->Show(true);
    hud->get_HADVXDAlarm()->setMode(3);
    for (int i = 0; i < 40; ++i) hud->get_HADVXDAlarm()->Step();
    fader->set_FadingStyle(1);
    fader->Fade(0.0f);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
  }
  void tick() {
    host::clockAdvance(16666667);
    timer->tick();
  }
  std::unique_ptr<GameTimer> timer;
  HUDManager* hud = nullptr;
  QuimblesFadingScreen* fader = nullptr;
};

Scene& scene() {
  static Scene s;
  return s;
}

// Keeps both loops in the same steady state: the text typing again once
// typed, the timer counting down 30 seconds over and over, an award always
// running.
struct Driver {
  float seconds = 30.0f;
  int frame = 0;
  bool textTyped(float progress) const { return progress >= 100.0f; }
  float nextSeconds() {
    seconds -= 1.0f / 60.0f;
    if (seconds < 0.5f) seconds = 30.0f;
    return seconds;
  }
};

// Counts the frame's texts and paths (both loops should draw alike, on
// average), then empties the recorder for the next frame.
struct Draws {
  double texts = 0.0, paths = 0.0;
  void count() {
    const auto& frame = rwhost::recorder().current();
    texts += static_cast<double>(frame.texts.size());
    paths += static_cast<double>(frame.paths.size());
    rwhost::recorder().reset();
  }
  void report(benchmark::State& state) const {
    state.counters["texts"] = benchmark::Counter(texts, benchmark::Counter::kAvgIterations);
    state.counters["paths"] = benchmark::Counter(paths, benchmark::Counter::kAvgIterations);
  }
};

void BM_HudFrame(benchmark::State& state) {
  Scene& s = scene();
  HUDManager* hud = s.hud;
  HUDSpeechSystem* box = hud->get_HUDSpeech();
  RWWrapper* rw = RWWrapper::instance();
  Driver d;
  Draws draws;
  box->addText(kText);
  box->Show(true);
  for (auto _ : state) {
    s.tick();
    if (box->is_TextOnScreen()) box->addText(kText);
    hud->get_HUDTimer()->setSeconds(d.nextSeconds());
    if (hud->get_HUDAward()->get_AwardText(0)[0] == '\0') hud->get_HUDAward()->startAward(2);
    hud->update();
    s.fader->update();
    rw->begin2dRenderUpdate(false);
    hud->Render();
    s.fader->Render();
    rw->end2dRenderUpdate();
    draws.count();
  }
  draws.report(state);
  box->Reset();
}
BENCHMARK(BM_HudFrame);

// ---- the same calls in a plain loop ----

void moveTo(Rt2dPath* p, float x, float y) { Rt2dPathMoveto(p, x * g_winBBox.w / 640.0f, y * g_winBBox.h / 480.0f); }
void lineTo(Rt2dPath* p, float x, float y) { Rt2dPathLineto(p, x * g_winBBox.w / 640.0f, y * g_winBBox.h / 480.0f); }
void curveTo(Rt2dPath* p, float x1, float y1, float x2, float y2, float x3, float y3) {
  const float sx = g_winBBox.w / 640.0f, sy = g_winBBox.h / 480.0f;
  Rt2dPathCurveto(p, x1 * sx, y1 * sy, x2 * sx, y2 * sy, x3 * sx, y3 * sy);
}

Rt2dPath* outline(float w, float h) {
  Rt2dPath* p = Rt2dPathCreate();
  const float r = 7.5f, y0 = 0.0f;
  moveTo(p, r, y0);
  curveTo(p, 3.75f, y0 + 1.005f, 1.005f, y0 + 3.75f, 0.0f, y0 + r);
  lineTo(p, 0.0f, h - r);
  curveTo(p, 1.005f, h - 3.75f, 3.75f, h - 1.005f, r, h);
  curveTo(p, w / 3.0f, h, 2.0f * w / 3.0f, h, w - r, h);
  curveTo(p, w - 3.75f, h - 1.005f, w - 1.005f, h - 3.75f, w, h - r);
  lineTo(p, w, y0 + r);
  curveTo(p, w - 1.005f, y0 + 3.75f, w - 3.75f, y0 + 1.005f, w - r, y0);
  curveTo(p, 2.0f * w / 3.0f, y0, w / 3.0f, y0, r, y0);
  Rt2dPathClose(p);
  return p;
}

void setDepth(RwCamera* camera, float f) {
  const float n = RwCameraGetNearClipPlane(camera), fa = RwCameraGetFarClipPlane(camera);
  Rt2dDeviceSetLayerDepth(n + f * (fa - n));
}

void BM_SameCallsPlainLoop(benchmark::State& state) {
  Scene& s = scene();
  HUDManager* hud = s.hud;
  RWWrapper* rw = RWWrapper::instance();
  RwCamera* camera = rw->getRWScene(1)->getCamera();
  Rt2dBrush* brush = rw->getRWScene(1)->get2dBrush();
  RpLight* light = rw->getRWScene(2)->getAmbientLight();
  Quimbles2dFont* big = QuimblesFontBase::instance()->get_N2dFBFont();
  std::string text = kText;
  Driver d;
  Draws draws;
  float progress = 0.0f;
  int startLine = 0;
  float scale = 1.0f, scaleStep = 0.05f;
  float ghost = 100.0f;
  int lastWhole = 30;
  Rt2dPath* border = nullptr;
  Rt2dPath* logos[10];
  Rt2dPath* rings[10];
  for (int i = 0; i < 10; ++i) {
    logos[i] = Rt2dPathCreate();
    Rt2dPathMoveto(logos[i], -0.44f, -0.25f);
    for (int k = 0; k < 12; ++k) Rt2dPathLineto(logos[i], 0.03f * k, 0.02f * k);
    Rt2dPathClose(logos[i]);
    rings[i] = Rt2dPathCreate();
    Rt2dPathOval(rings[i], -0.5f, -0.5f, 1.0f, 1.0f);
  }
  Rt2dPath* cover = Rt2dPathCreate();
  Rt2dPathRect(cover, g_winBBox.x, g_winBBox.y, g_winBBox.w, g_winBBox.h);
  for (auto _ : state) {
    s.tick();
    // The widgets' steps, as the manager's update makes them.
    for (int i = 0; i < 4; ++i) hud->getButton(i)->Step();
    for (int i = 0; i < 11; ++i) hud->getPlate(i)->Step();
    for (int i = 0; i < 4; ++i) hud->get_HUDCoins(i)->update();
    hud->get_HUDGuy()->update();
    hud->get_HUDHeld()->Step();
    if (hud->get_HUDAward()->get_AwardText(0)[0] == '\0') hud->get_HUDAward()->startAward(2);
    hud->get_HUDAward()->Step();
    hud->get_HUDLogoLeft()->Step();
    hud->get_HUDLogoRight()->Step();
    // The plate's outline, the typing and the timer.
    if (border) Rt2dPathDestroy(border);
    border = outline(500.0f, 110.0f);
    progress += 0.7f * (100.0f / static_cast<float>(text.size())) * 60.0f * s.timer->getDeltaSeconds();
    if (progress > 100.0f) progress = 0.0f;
    const float seconds = d.nextSeconds();
    if (static_cast<int>(seconds) < lastWhole) ghost = 0.0f;
    lastWhole = static_cast<int>(seconds);
    ghost = ghost + 6.0f > 100.0f ? 100.0f : ghost + 6.0f;
    scale += scaleStep;
    if (scale > 1.5f || scale < 1.0f) scaleStep = -scaleStep;
    const RwRGBAReal tint{0.5f, 0.2f, 0.2f, 1.0f};
    RpLightSetColor(light, &tint);

    rw->begin2dRenderUpdate(false);
    // Plate and text.
    setDepth(camera, 0.025f);
    Rt2dCTMPush();
    const RwRGBA fill{15, 15, 15, 200}, rim0{55, 55, 155, 0}, rim1{155, 155, 255, 255};
    Rt2dCTMTranslate(70.0f * g_winBBox.w / 640.0f, 55.0f * g_winBBox.h / 480.0f);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
    Rt2dBrushSetRGBA(brush, &fill, &fill, &fill, &fill);
    Rt2dPathFill(border, brush);
    Rt2dBrushSetRGBA(brush, &rim0, &rim0, &rim1, &rim1);
    Rt2dBrushSetWidth(brush, 0.02f);
    Rt2dPathStroke(border, brush);
    Rt2dCTMPop();
    startLine = big->PrintTextFormattedIn(&text[0], 78, 143, 544, 0.2f, ZColor(100, 100, 100, 255), 0.00001f,
                                          progress, startLine > 4 ? startLine - 4 : 0);
    // Timer, with its ghost.
    RwUInt32 dither = 0;
    RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
    RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
    char number[16];
    std::snprintf(number, sizeof number, "%02d", static_cast<int>(seconds));
    big->PrintText(number, 296, 396, 0.46f, ZColor(30, 30, 30, 255), 0.00003f);
    big->PrintText(number, 300, 400, 0.4f, ZColor(155, 200, 241, 255), 0.00002f);
    if (ghost < 100.0f) {
      std::snprintf(number, sizeof number, "%02d", static_cast<int>(seconds) + 1);
      const float size = 0.4f + 0.004f * ghost;
      const int dw = big->get_TextLen(number, size) - big->get_TextLen(number, 0.4f);
      big->PrintText(number, static_cast<int>(300.0f - 0.5f * dw), static_cast<int>(400.0f - 0.05f * dw), size,
                     ZColor(155, 200, 241, 100), 0.00001f);
    }
    RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
    // The award text.
    hud->get_HUDAward()->Render();
    // The capture text.
    RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
    RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
    const float size = 0.3f * scale;
    const int x = static_cast<int>(320.0f - static_cast<float>(big->get_TextLen("SUSPECT CAPTURED", size)) / 2.0f);
    const int y = static_cast<int>(400.0f - big->get_fontHeight(size) / 2.0f);
    big->PrintText("SUSPECT CAPTURED", x, y, size, ZColor(255, 55, 55, 200), 0.015f);
    RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
    // The fader: ten units, then the cover.
    for (int i = 0; i < 10; ++i) {
      const RwRGBA unit{0, 0, 0, 255};
      setDepth(camera, 0.0001f);
      Rt2dCTMPush();
      Rt2dCTMSetIdentity();
      Rt2dCTMTranslate(0.1f * i, 0.05f * i);
      Rt2dCTMRotate(3.0f * i);
      RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
      Rt2dBrushSetRGBA(brush, &unit, &unit, &unit, &unit);
      Rt2dCTMScale(0.25f, 0.25f);
      Rt2dPathFill(logos[i], brush);
      Rt2dBrushSetWidth(brush, 0.05f);
      Rt2dPathStroke(rings[i], brush);
      Rt2dCTMPop();
    }
    const RwRGBA black{46, 50, 66, 255};
    Rt2dCTMPush();
    setDepth(camera, 0.0001f);
    Rt2dCTMSetIdentity();
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
    Rt2dBrushSetWidth(brush, 0.001f);
    Rt2dBrushSetRGBA(brush, &black, &black, &black, &black);
    Rt2dPathFill(cover, brush);
    Rt2dCTMPop();
    rw->end2dRenderUpdate();
    draws.count();
  }
  draws.report(state);
  if (border) Rt2dPathDestroy(border);
  for (int i = 0; i < 10; ++i) {
    Rt2dPathDestroy(logos[i]);
    Rt2dPathDestroy(rings[i]);
  }
  Rt2dPathDestroy(cover);
}
BENCHMARK(BM_SameCallsPlainLoop);
BENCH_GOAL("HUD frame / same calls in a plain loop", bench::timeRatio("BM_HudFrame", "BM_SameCallsPlainLoop"),
           bench::atMost(1.5));

}  // namespace

int main(int argc, char** argv) {
  scene();  // before the timings, so that both benchmarks run on a built HUD
  if (!bench::initialize(&argc, argv)) return 1;
  bench::run();
  return 0;
}
