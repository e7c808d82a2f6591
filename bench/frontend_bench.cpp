// A frame of a front-end menu against the same toolkit and font calls made
// in a plain loop, in the same run, on the kit's recorder.
//
//   FrontEndFrame   a menu of items over the demo data: eight numeric items
//                   with their volume sliders (picture pads, speakers on the
//                   first three lines, backings, bars, frames, icons), the
//                   framed pause panel with its title, the enter and back
//                   hints; one frame is the menu's Step and its
//                   RenderChildren in a 2-D pass (the items' colours, motion
//                   and layout, the slider and speaker steps, the panel's
//                   spring, every sprite, text and path drawn)
//   SameCallsPlainLoop   the same sprites, texts and paths drawn with the
//                   same toolkit and font calls from a few locals: each
//                   sprite's transform, depth, texture, colours and fill,
//                   each text's scales, width and print, the panel's fill and
//                   stroke, and the same steps' arithmetic
//
// Each loop times its own frames (manual time: the recorder is emptied
// outside them). Goal (BENCH_GOAL below; Goals.h): FrontEndFrame at most 1.5
// times SameCallsPlainLoop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Base.h"
#include "FEMenuMenu.h"
#include "Goals.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "PauseMenuBackground.h"
#include "Quimbles2dFont.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZInputManager.h"
#include "eepad.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwimmediate.h"
#include "rwsky.h"
#include "rwtexture.h"

namespace {

constexpr int kItems = 8;
const int kValues[kItems] = {0, 20, 35, 50, 65, 80, 95, 100};
const char* const kLabels[kItems] = {"MUSIC", "EFFECTS", "SPEECH", "AMBIENCE", "VOICES", "ENGINE", "CROWD", "MASTER"};

// The menu's position info: x, y of the first line, line spacing.
constexpr float kX = 300.0f, kY = 420.0f, kLine = 45.0f;


struct Scene {
  Scene() {
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    char folder[] = "/tmp/frontend-bench-XXXXXX";
    if (mkdtemp(folder)) host::filesSetWriteRoot(folder);
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    eePadPlug(0, EePadKind::DualShock);
    ZInputManager::instance();
    // No sound: the menus' sound calls find no interface.
    Game_SndInterface::refuseInstance();
    timer = std::make_unique<GameTimer>(0);
    BASE_InitBase();
    RWWrapper* rw = RWWrapper::instance();
    rw->setTextureDictionary(2, "HUDtexts");
    rw->setTextureDictionary(1, "FEtexts");
    QuimblesFadingScreen::instance();
    menu = SRB_NEW FEMenuMenu;
    menu->set_PositionInfo(ZVec3(kX, kY, kLine));
    for (int i = 0; i < kItems; ++i) {
      values[i] = kValues[i];
      menu->addItem(kLabels[i], &values[i], 0, 100, 5, nullptr);
    }
    PauseMenuBackground* panel = SRB_NEW PauseMenuBackground;
    panel->setTitle("OPTIONS");
    menu->set_Bgr(panel);
    menu->set_ButtonEnter("SELECT", ZVec3(400.0f, 40.0f, 0.3f));
    menu->set_ButtonCancel("BACK", ZVec3(40.0f, 40.0f, 0.3f));
    menu->set_IsActive(true);
    int down = 0x1;
    menu->Step(down);  // the second line selected: its speaker moves
    // Settled: faded in, the panel's spring at rest, the colours arrived.
    for (int i = 0; i < 3000; ++i) frame(false);
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
  }
  void tick() {
    host::clockAdvance(16666667);
    timer->tick();
  }
  // One frame of the menu; drawn when `draw`.
  void frame(bool draw) {
    tick();
    int word = 0;
    menu->Step(word);
    if (!draw) return;
    RWWrapper* rw = RWWrapper::instance();
    rw->begin2dRenderUpdate(false);
    menu->RenderChildren();
    rw->end2dRenderUpdate();
  }
  std::unique_ptr<GameTimer> timer;
  FEMenuMenu* menu = nullptr;
  int values[kItems] = {};
};

Scene& scene() {
  static Scene s;
  return s;
}

// Counts the frame's texts and paths (both loops should draw alike), then
// empties the recorder for the next frame.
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

void BM_FrontEndFrame(benchmark::State& state) {
  Scene& s = scene();
  Draws draws;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s.frame(true);
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    draws.count();
  }
  draws.report(state);
}
BENCHMARK(BM_FrontEndFrame)->UseManualTime();

// ---- the same calls in a plain loop ----

struct Plain {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  float nearPlane = 0.0f, farPlane = 0.0f;

  void setDepth(float z) const { Rt2dDeviceSetLayerDepth(nearPlane + z * (farPlane - nearPlane)); }
  static float px(float x) { return g_winBBox.x + g_winBBox.w * x / 640.0f; }
  static float py(float y) { return g_winBBox.y + g_winBBox.h * y / 480.0f; }
  static Rt2dPath* rect(float w, float h) {
    Rt2dPath* p = Rt2dPathCreate();
    Rt2dPathRect(p, 0.0f, 0.0f, g_winBBox.w * w / 640.0f, g_winBBox.h * h / 480.0f);
    return p;
  }
  // A sprite's draw, as the sprites make it.
  void sprite(Rt2dPath* shape, RwTexture* texture, float x, float y, float z, const RwRGBA& colour) const {
    const bool faint = colour.alpha < 40;
    RwUInt32 dither = 0;
    if (faint) {
      RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
      RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
    }
    Rt2dCTMPush();
    Rt2dCTMSetIdentity();
    Rt2dCTMTranslate(px(x - 2.5f), py(y));
    setDepth(z);
    if (texture) {
      const RwV2d uv0{0.0f, 1.0f}, uv1{1.0f, 1.0f}, uv2{1.0f, 0.0f}, uv3{0.0f, 0.0f};
      Rt2dBrushSetTexture(brush, texture);
      Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
    }
    Rt2dBrushSetRGBA(brush, &colour, &colour, &colour, &colour);
    Rt2dPathFill(shape, brush);
    Rt2dBrushSetTexture(brush, nullptr);
    Rt2dCTMPop();
    if (faint) RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
  }
  // A text with scales set around it, as the items, hints and title print.
  static void text(Quimbles2dFont* font, const char* t, int x, int y, float size, float sx, float sy,
                   const ZColor& colour, float depth) {
    font->set_scale_X(sx);
    font->set_scale_Y(sy);
    font->PrintText(t, x, y, size, colour, depth);
    font->set_scale_X(1.0f);
    font->set_scale_Y(1.0f);
  }
};

RwTexture* find(int slot, const char* name) {
  return RwTexDictionaryFindNamedTexture(RWWrapper::instance()->getTextureDictionary(slot), name);
}

void BM_SameCallsPlainLoop(benchmark::State& state) {
  Scene& s = scene();
  RWWrapper* rw = RWWrapper::instance();
  Plain p;
  p.camera = rw->getRWScene(1)->getCamera();
  p.brush = rw->getRWScene(1)->get2dBrush();
  p.nearPlane = RwCameraGetNearClipPlane(p.camera);
  p.farPlane = RwCameraGetFarClipPlane(p.camera);
  Quimbles2dFont* big = QuimblesFontBase::instance()->get_N2dFBFont();
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  // The pictures and shapes, made once.
  RwTexture* padOff = find(1, "volume_button_off");
  RwTexture* padOn = find(1, "volume_button_on");
  RwTexture* frameTexture = find(1, "volume_slider");
  RwTexture* icons[3] = {nullptr, find(1, "mute_volume"), find(1, "max_volume")};
  RwTexture* glyphs[2] = {find(1, "x_button"), find(1, "triangle_button")};
  RwTexture* plate = find(1, "button_plate");
  RwTexture* titlePlate = find(2, "pause");
  RwTexture* fill = find(2, "pausebg1");
  const char* const speakerNames[3] = {"bigger_speaker_", "smaller_speaker_", "flame_mouth_"};
  const int speakerFrames[3] = {7, 7, 15};
  std::vector<RwTexture*> speakerTextures[3];
  for (int i = 0; i < 3; ++i)
    for (int f = 0; f < speakerFrames[i]; ++f)
      speakerTextures[i].push_back(find(1, (std::string(speakerNames[i]) + std::to_string(f)).c_str()));
  const float speakerPlace[3][3] = {{111.0f, 211.0f, 0.6f}, {221.0f, 178.0f, 0.6f}, {118.0f, 142.0f, 0.61f}};
  Rt2dPath* padShape = Plain::rect(183.0f, 48.0f);
  Rt2dPath* sliderShape = Plain::rect(137.0f, 33.0f);
  Rt2dPath* iconShape = Plain::rect(42.0f, 42.0f);
  Rt2dPath* speakerShapes[3] = {Plain::rect(137.0f, 149.0f), Plain::rect(65.0f, 71.0f), Plain::rect(144.0f, 45.0f)};
  Rt2dPath* glyphShape = Plain::rect(30.0f, 30.0f);
  Rt2dPath* plateShape = Plain::rect(130.0f, 26.0f);
  Rt2dPath* titleShape = Plain::rect(170.0f, 30.0f);
  Rt2dPath* bars[kItems];
  for (int i = 0; i < kItems; ++i) {
    bars[i] = nullptr;
    if (kValues[i] <= 0) continue;
    bars[i] = Rt2dPathCreate();
    Rt2dPathRect(bars[i], g_winBBox.w * 5.0f / 640.0f, g_winBBox.h * 3.0f / 480.0f,
                 g_winBBox.w * (127.0f * static_cast<float>(kValues[i]) / 100.0f) / 640.0f, g_winBBox.h * 27.0f / 480.0f);
  }
  // The panel at rest: W = 170, H = 100, the same eight curves.
  Rt2dPath* panel = Rt2dPathCreate();
  {
    const float W = 170.0f, H = 100.0f;
    auto sx = [](float x) { return g_winBBox.w * x / 640.0f; };
    auto sy = [](float y) { return g_winBBox.h * y / 480.0f; };
    auto curve = [&](float x1, float y1, float x2, float y2, float x3, float y3) {
      Rt2dPathCurveto(panel, sx(x1), sy(y1), sx(x2), sy(y2), sx(x3), sy(y3));
    };
    Rt2dPathMoveto(panel, sx(-0.8f * W), sy(-0.8f * H - 20.0f));
    curve(-0.8f * W - 10.0f, -0.8f * H - 17.32f, -0.8f * W - 14.14f, -0.8f * H - 14.14f, -0.8f * W - 20.0f, -0.8f * H);
    curve(-0.87f * W - 20.0f, -0.33f * H, -0.93f * W - 20.0f, 0.33f * H, -W - 20.0f, 0.9f * H);
    curve(-W - 17.32f, 0.9f * H + 10.0f, -W - 10.0f, 0.9f * H + 17.32f, -W, 0.9f * H + 20.0f);
    curve(-0.33f * W, 0.933f * H + 20.0f, 0.33f * W, 0.966f * H + 20.0f, W, H + 20.0f);
    curve(W + 10.0f, H + 17.32f, W + 17.32f, H + 10.0f, W + 20.0f, H);
    curve(0.933f * W + 20.0f, 0.33f * H, 0.866f * W + 20.0f, -0.33f * H, 0.8f * W + 20.0f, -H);
    curve(0.8f * W + 17.32f, -H - 10.0f, 0.8f * W + 10.0f, -H - 17.32f, 0.8f * W, -H - 20.0f);
    curve(0.33f * W, -0.933f * H - 20.0f, -0.33f * W, -0.866f * H - 20.0f, -0.8f * W, -0.8f * H - 20.0f);
    Rt2dPathClose(panel);
  }
  // The steps' state.
  float vertPos[kItems] = {}, vertVel[kItems] = {};
  float spring = 100.0f, springVelocity = 0.0f;
  int speakerCounter = 0, speakerFrame = 0;
  const int selected = 1;
  const RwRGBA white{255, 255, 255, 255};
  Draws draws;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    s.tick();
    // The steps: the fader, the panel's spring, the selected speaker, the
    // items' stored values.
    fader->update();
    const float d = 100.0f - spring;
    if (d > 0.01f || d < -0.01f) springVelocity += d * 0.04f;
    springVelocity *= 0.94f;
    if (++speakerCounter % 4 == 0 && ++speakerFrame >= 7) speakerFrame = 0;
    for (int i = 0; i < kItems; ++i) benchmark::DoNotOptimize(s.values[i]);

    rw->begin2dRenderUpdate(false);
    // The hints: glyph, plate, text.
    const float hintX[2] = {400.0f, 40.0f};
    const char* const hintText[2] = {"SELECT", "BACK"};
    const ZColor hintColour[2] = {ZColor(17, 110, 153, 255), ZColor(19, 171, 34, 255)};
    for (int h = 0; h < 2; ++h) {
      p.sprite(glyphShape, glyphs[h], hintX[h], 40.0f, 0.3f, white);
      p.sprite(plateShape, plate, hintX[h] + 22.0f, 42.0f, 0.3001f, white);
      big->set_scale_X(0.18f);
      big->set_scale_Y(0.2f);
      const int w = big->get_TextLen(hintText[h], 0.18f);
      big->PrintText(hintText[h], static_cast<int>(96.0f + hintX[h] - static_cast<float>(w / 2)), 50, 1.0f,
                     hintColour[h], 0.2999f);
      big->set_scale_X(1.0f);
      big->set_scale_Y(1.0f);
    }
    // The items' layout: the widest label.
    float widest = 0.0f;
    for (int i = 0; i < kItems; ++i) {
      const float width = static_cast<float>(big->get_TextLen(kLabels[i], 0.19f));
      if (width > widest) widest = width;
    }
    benchmark::DoNotOptimize(widest);
    // The items: pad, label, slider.
    for (int i = 0; i < kItems; ++i) {
      const float lineY = kY - kLine * static_cast<float>(i);
      vertVel[i] -= 0.1f * vertPos[i];
      vertVel[i] *= 0.92f;
      vertPos[i] += vertVel[i];
      p.sprite(padShape, i == selected ? padOn : padOff, kX - 52.0f, lineY - 16.0f, 0.5f, white);
      const ZColor colour = i == selected ? ZColor(255, 133, 2, 255) : ZColor(40, 109, 191, 255);
      Plain::text(big, kLabels[i], static_cast<int>(kX - 25.0f), static_cast<int>(lineY), 1.0f, 0.19f, 0.19f, colour,
                  0.1f);
      if (i < 3) {
        const int f = i == selected ? speakerFrame : 0;
        p.sprite(speakerShapes[i], speakerTextures[i][static_cast<size_t>(f)], speakerPlace[i][0], speakerPlace[i][1],
                 speakerPlace[i][2], white);
      }
      p.sprite(sliderShape, nullptr, kX - 10.0f, lineY + 30.0f, 0.34f, white);
      if (bars[i]) {
        p.setDepth(0.3f);
        Rt2dCTMPush();
        Rt2dCTMSetIdentity();
        Rt2dCTMTranslate(Plain::px(kX - 10.0f), Plain::py(lineY + 30.0f));
        const RwRGBA bar = i == selected ? RwRGBA{255, 173, 0, 255} : RwRGBA{0, 110, 255, 255};
        Rt2dBrushSetRGBA(p.brush, &bar, &bar, &bar, &bar);
        Rt2dPathFill(bars[i], p.brush);
        Rt2dBrushSetTexture(p.brush, nullptr);
        Rt2dCTMPop();
      }
      p.sprite(sliderShape, frameTexture, kX - 10.0f, lineY + 30.0f, 0.29f, white);
      const int icon = kValues[i] >= 100 ? 2 : kValues[i] <= 0 ? 1 : 0;
      if (icon) p.sprite(iconShape, icons[icon], kX + 35.0f, lineY + 30.0f, 0.28f, white);
    }
    // The panel: fill and outline about the centre, then its title.
    fader->set_iZMode(1);
    p.setDepth(0.005f);
    Rt2dCTMPush();
    Rt2dCTMTranslate(g_winBBox.w * 320.0f / 640.0f, g_winBBox.h * 240.0f / 480.0f);
    RwRenderStateSet(rwRENDERSTATEVERTEXALPHAENABLE, reinterpret_cast<void*>(static_cast<uintptr_t>(TRUE)));
    const RwRGBA fillColour{92, 92, 92, 225};
    Rt2dBrushSetRGBA(p.brush, &fillColour, &fillColour, &fillColour, &fillColour);
    const RwV2d uv0{0.0f, 1.0f}, uv1{1.0f, 1.0f}, uv2{1.0f, 0.0f}, uv3{0.0f, 0.0f};
    Rt2dBrushSetTexture(p.brush, fill);
    Rt2dBrushSetUV(p.brush, &uv0, &uv1, &uv2, &uv3);
    Rt2dPathFill(panel, p.brush);
    Rt2dBrushSetTexture(p.brush, nullptr);
    const RwRGBA dark{0, 50, 78, 255}, bright{0, 130, 255, 255};
    Rt2dBrushSetRGBA(p.brush, &dark, &dark, &bright, &bright);
    Rt2dBrushSetWidth(p.brush, 0.012f);
    Rt2dPathStroke(panel, p.brush);
    Rt2dCTMPop();
    p.sprite(titleShape, titlePlate, 235.0f, 340.0f, 0.0045f, white);
    big->set_scale_X(0.16f);
    big->set_scale_Y(0.24f);
    const int w = big->get_TextLen("OPTIONS", 0.16f);
    big->PrintText("OPTIONS", static_cast<int>(330.0f - static_cast<float>(w / 2)), 348, 1.0f,
                   ZColor(200, 200, 200, 255), 0.004f);
    big->set_scale_X(1.0f);
    big->set_scale_Y(1.0f);
    fader->Render();
    rw->end2dRenderUpdate();
    state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    draws.count();
  }
  draws.report(state);
  for (Rt2dPath* path : {padShape, sliderShape, iconShape, glyphShape, plateShape, titleShape, panel}) Rt2dPathDestroy(path);
  for (Rt2dPath* path : speakerShapes) Rt2dPathDestroy(path);
  for (Rt2dPath* path : bars)
    if (path) Rt2dPathDestroy(path);
  benchmark::DoNotOptimize(spring);
  benchmark::DoNotOptimize(springVelocity);
}
BENCHMARK(BM_SameCallsPlainLoop)->UseManualTime();
BENCH_GOAL("front-end menu frame / the same calls in a plain loop",
           bench::timeRatio("BM_FrontEndFrame", "BM_SameCallsPlainLoop"), bench::atMost(1.5));

}  // namespace

int main(int argc, char** argv) {
  scene();  // before the timings, so that both benchmarks run on a built menu
  if (!bench::initialize(&argc, argv)) return 1;
  bench::run();
  return 0;
}
