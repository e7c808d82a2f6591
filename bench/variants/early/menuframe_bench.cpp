// A frame of the oldest build's main menu against the same toolkit and font
// calls made in a plain loop, in the same run, on the kit's recorder.
//
//   MenuFrame        the normal front end's main menu ("MAIN MENU" over the
//                    blue gradient, its five lines) fading in again and again:
//                    every 40 frames its fade is set back to 0, so the fade
//                    climbs by 4 a frame and the title springs after it (the
//                    spring goes on after the fade has arrived). One frame is
//                    the root's Step (the pad word, the fade, the 3-D
//                    title's nine letters stepped, the title's spring) and
//                    its RenderChildren in a 2-D pass (the gradient, the
//                    title slid, stretched and brightened, the lines in
//                    their colours at the fade's alpha), then the parallel
//                    pass that draws the 3-D title's letters
//   SameCallsPlainLoop  the same pad reads, frame matrices, fade, spring and
//                    line arithmetic, gradient, texts and world drawn with
//                    the same toolkit and font calls from a few locals, over
//                    the same cycle from the title's same spring state
//   MenuOverPlain    both, alternating frame by frame, each timed in the
//                    thread's processor time; the counter "ratio" is the
//                    menu frame's time over the plain loop's. Each frame's
//                    texts (position, size, colour) and meshes (size,
//                    place) are compared between the two sides: a
//                    difference stops the run with an error
//
// The clock, the timer and the pads step before each frame, and the recorder
// is emptied after it, outside the timings. Goal (BENCH_GOAL below;
// Goals.h): the counter "ratio" at most 1.5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <time.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "Base.h"
#include "FE3dText.h"
#include "FEBackground.h"
#include "FEDraw.h"
#include "FEMenuItem.h"
#include "FEMenuMenuOlder.h"
#include "FETextCharacter.h"
#include "FEText3dRWModel.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "Goals.h"
#include "HostClock.h"
#include "HostFiles.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesFrontEndOlder.h"
#include "RWWrapper.h"
#include "ZController.h"
#include "ZInputManager.h"
#include "ZSList.h"
#include "eepad.h"
#include "rw2d.h"
#include "rwcamera.h"
#include "rwdevice.h"
#include "rwframe.h"
#include "rwworld.h"

namespace {

// Every this many frames the menu fades in again from 0.
constexpr int kCycle = 40;
// The frames run before the timings: the lines' colours start white and
// the slowest component (green, 255 to 109 by 0.4 a frame) arrives after
// 365 printed frames.
constexpr int kSettleFrames = 600;

double threadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// The main menu of the normal front end, faded in once with its lines'
// colours arrived, its 3-D title in the parallel scene's world in view of
// that scene's camera (looking down -z from (21.5, 18, 200)).
struct Scene {
  Scene() {
    host::filesSetDataRoot(QUIMBLES_DEMO_DATA);
    char folder[] = "/tmp/menuframe-bench-XXXXXX";
    if (mkdtemp(folder)) {
      writeRoot = folder;
      host::filesSetWriteRoot(folder);
    }
    std::fflush(stdout);
    const int saved = dup(1);
    const int null = open("/dev/null", O_WRONLY);
    dup2(null, 1);
    eePadPlug(0, EePadKind::DualShock);
    eePadSetButtons(0, 0);
    ZInputManager::instance();
    Game_SndInterface::refuseInstance();
    timer = std::make_unique<GameTimer>(0);
    BASE_InitBase();
    RWWrapper* rw = RWWrapper::instance();
    rw->setTextureDictionary(1, "FEtexts");
    QuimblesFontBase::instance();
    if (RwCamera* camera = rw->getRWScene(2)->getCamera()) {
      RwMatrix* m = RwFrameGetMatrix(RwCameraGetFrame(camera));
      m->right = RwV3d{-1.0f, 0.0f, 0.0f};
      m->up = RwV3d{0.0f, 1.0f, 0.0f};
      m->at = RwV3d{0.0f, 0.0f, -1.0f};
      m->pos = RwV3d{21.5f, 18.0f, 200.0f};
      RwFrameUpdateObjects(RwCameraGetFrame(camera));
    }
    BGR_ShowBGR = false;  // the gradient
    frontEnd = std::make_unique<older::QuimblesFrontEnd>();
    frontEnd->initialize();
    menu = frontEnd->get_MMenu();
    menu->Reset();
    for (int i = 0; i < kSettleFrames; ++i) {
      tick();
      frame();
      rwhost::recorder().reset();
    }
    settled = menu->get_fadeValue() >= 100.0f;
    std::fflush(stdout);
    dup2(saved, 1);
    close(saved);
    close(null);
  }
  ~Scene() {
    frontEnd.reset();
    eePadSetButtons(0, 0);
    host::filesSetWriteRoot(nullptr);
    std::error_code ec;
    if (!writeRoot.empty()) std::filesystem::remove_all(writeRoot, ec);
  }
  // The virtual clock, the timer and the pads a frame on (outside the
  // timings: the frame loop's, not the menu's).
  void tick() {
    host::clockAdvance(16666667);
    timer->tick();
    ZInputManager::instance()->update();
  }
  // One frame of the menu. Out of line, as the plain loop's, so that an
  // instruction count (callgrind) finds each side.
  [[gnu::noinline]] void frame() {
    menu->Step();
    RWWrapper* rw = RWWrapper::instance();
    rw->begin2dRenderUpdate(false);
    menu->RenderChildren();
    rw->end2dRenderUpdate();
    rw->beginParallelRenderUpdate(false);
    rw->renderParallel();
    rw->endParallelRenderUpdate();
  }
  // The fade back to 0, climbing again from the next frame on.
  void restartFade() {
    menu->set_fadeValue(0.0f);
    menu->set_Fade(1);
  }
  const older::FEMenuTitle* title() const { return static_cast<const older::FEMenuTitle*>(menu->get_MenuTitle()); }
  // Whether the menu is what the benchmark means: faded in once, active,
  // with its title and its 3-D title of the font's letters.
  bool ready() const {
    if (!menu || !menu->get_IsActive() || !menu->get_MenuTitle() || !menu->get_testTitle()) return false;
    int letters = 0;
    ZSListIterator<FEText3dCharacter*> it(menu->get_testTitle()->get_List());
    for (it.first(); !it.isDone(); it.next()) ++letters;
    return settled && letters == 8;
  }
  std::unique_ptr<GameTimer> timer;
  std::unique_ptr<older::QuimblesFrontEnd> frontEnd;
  older::FEMenuMenu* menu = nullptr;
  bool settled = false;
  std::string writeRoot;
};

Scene& scene() {
  static Scene s;
  return s;
}

// What a frame drew (both sides should draw alike), counted and emptied
// outside the timings.
struct Draws {
  double texts = 0.0, paths = 0.0, meshes = 0.0;
  // The frame's texts, each as its string, position, height and colour,
  // then its meshes, each as its size and place.
  static std::vector<std::string> drawnOf() {
    const auto& frame = rwhost::recorder().current();
    std::vector<std::string> out;
    for (const auto& t : frame.texts) {
      const Rt2dPoint at = t.position();
      char line[160];
      std::snprintf(line, sizeof line, " at (%.3f, %.3f) height %.4f colour (%d, %d, %d, %d)", at.x, at.y, t.height,
                    t.colors[0].red, t.colors[0].green, t.colors[0].blue, t.colors[0].alpha);
      out.push_back(std::string(frame.text(t)) + line);
    }
    for (const auto& m : frame.meshes) {
      char line[160];
      std::snprintf(line, sizeof line, "mesh of %d triangles at (%.4f, %.4f, %.4f), x axis (%.4f, %.4f, %.4f)",
                    static_cast<int>(m.numTriangles), m.ltm.pos.x, m.ltm.pos.y, m.ltm.pos.z, m.ltm.right.x,
                    m.ltm.right.y, m.ltm.right.z);
      out.push_back(line);
    }
    return out;
  }
  void count() {
    const auto& frame = rwhost::recorder().current();
    texts += static_cast<double>(frame.texts.size());
    paths += static_cast<double>(frame.paths.size());
    meshes += static_cast<double>(frame.meshes.size());
    rwhost::recorder().reset();
  }
  void report(benchmark::State& state, const char* prefix = "") const {
    const std::string p(prefix);
    state.counters[p + "texts"] = benchmark::Counter(texts, benchmark::Counter::kAvgIterations);
    state.counters[p + "paths"] = benchmark::Counter(paths, benchmark::Counter::kAvgIterations);
    state.counters[p + "meshes"] = benchmark::Counter(meshes, benchmark::Counter::kAvgIterations);
  }
};

// ---- the same calls in a plain loop ----

struct Letter {
  RpClump* clump;
  RwV3d position, side, up, forward;
};

struct Line {
  const char* text;
  float vertPos = 0.0f, vertVel = 0.0f;
  bool selected = false;
};

struct Plain {
  explicit Plain(older::FEMenuMenu* menu) {
    RWWrapper* rw = RWWrapper::instance();
    camera = rw->getRWScene(1)->getCamera();
    brush = rw->getRWScene(1)->get2dBrush();
    world = rw->getRWScene(2)->getWorld();
    font = QuimblesFontBase::instance()->get_N2dFBFont();
    ZSListIterator<FEText3dCharacter*> it(menu->get_testTitle()->get_List());
    for (it.first(); !it.isDone(); it.next()) {
      FEText3dCharacter* c = it.currentItem();
      const ZMatrix4& r = c->get_Rotation();
      const ZVec3 s = r.getSideVec(), u = r.getUpVec(), f = r.getForwardVec(), p = c->get_Position();
      letters.push_back({c->get_RWModel()->get_Model(), {p.x, p.y, p.z}, {s.x, s.y, s.z}, {u.x, u.y, u.z},
                         {f.x, f.y, f.z}});
    }
    title = menu->get_MenuTitle()->getDescription();
    older::FEMenuItem* item = menu->get_firstItem();
    for (int n = 0; item && n < menu->get_numItems(); ++n, item = item->get_next()) {
      Line line;
      line.text = item->getDescription();
      line.selected = item->get_Selected();
      lines.push_back(line);
    }
  }

  // The pad word as the root reads it, edge-triggered.
  int pad() {
    int word = 0;
    ZController* controller = ZInputManager::existingInstance()->getController(0);
    if (controller && (controller->getType() == TYPE_PS2_DIGITAL || controller->getType() == TYPE_PS2_DUALSHOCK)) {
      const e_button buttons[] = {BUTTON_UP, BUTTON_DOWN, BUTTON_LEFT, BUTTON_RIGHT, BUTTON_PS2_TRIANGLE, BUTTON_PS2_X,
                                  BUTTON_SELECT};
      for (int b = 0; b < 7; ++b)
        if (controller->getButton(buttons[b]) != 0) word |= 1 << b;
      if (word == 0 && controller->isAnyButtonPressed()) word = 0x80;
    }
    const int reported = lastPad == 0 ? word : 0;
    lastPad = word;
    return reported;
  }

  // The cycle's start: fade 0 climbing, the title's spring where the menu's
  // title has it.
  void restart(const older::FEMenuTitle* t) {
    fade = 0.0f;
    fadeDir = 1;
    curScale = t->get_curScale();
    scaleVel = t->get_scaleVel();
  }

  [[gnu::noinline]] void frame() {
    benchmark::DoNotOptimize(pad());
    if (fadeDir != 0) {
      fade += 4.0f * static_cast<float>(fadeDir);
      if (fade < 0.0f) fade = 0.0f;
      if (fade > 100.0f) fade = 100.0f;
    }
    // The letters' frames: position, then each axis with its objects updated.
    for (const Letter& l : letters) {
      RwFrame* frame = RpClumpGetFrame(l.clump);
      RwFrameTranslate(frame, &l.position, rwCOMBINEREPLACE);
      RwMatrix* m = RwFrameGetMatrix(frame);
      m->flags = 2;
      m->right = l.side;
      m->flags = 2;
      RwFrameUpdateObjects(frame);
      m->up = l.up;
      m->flags = 2;
      RwFrameUpdateObjects(frame);
      m->at = l.forward;
      m->flags = 2;
      RwFrameUpdateObjects(frame);
    }
    // The title's spring toward the fade.
    scaleVel += (fade - curScale) * 0.015f;
    scaleVel *= 0.97f;
    if (scaleVel < 0.001f && scaleVel > -0.001f) scaleVel = 0.0f;
    if (scaleVel > 2.1f) scaleVel = 2.1f;
    if (scaleVel < -2.1f) scaleVel = -2.1f;
    curScale += scaleVel;
    if (fadeDir > 0 && fade >= 100.0f) fadeDir = 0;

    RWWrapper* rw = RWWrapper::instance();
    rw->begin2dRenderUpdate(false);
    // The gradient over the clip area, right in front of the far plane.
    Rt2dCTMPush();
    Rt2dCTMSetIdentity();
    const float nearPlane = RwCameraGetNearClipPlane(camera);
    const float farPlane = RwCameraGetFarClipPlane(camera);
    Rt2dDeviceSetLayerDepth(farPlane - 0.0001f * (farPlane - nearPlane));
    Rt2dPath* path = Rt2dPathCreate();
    Rt2dDeviceGetClippath(path);
    const RwRGBA deep{5, 5, 40, 255}, blue{30, 30, 155, 255};
    Rt2dBrushSetRGBA(brush, &deep, &deep, &blue, &blue);
    Rt2dPathFill(path, brush);
    Rt2dPathDestroy(path);
    Rt2dCTMPop();
    // The title: brightened by the fade, stretched by its spring, slid up
    // from below its place as the fade climbs.
    const uint8_t grey = fedraw::byteOf(2.0f * fade);
    float stretch = 1.0f + 0.05f * (fade - curScale);
    if (stretch < 0.1f) stretch = 0.1f;
    font->set_scale_Y(stretch);
    const float h = 480.0f * font->get_fontHeight(fe_font_scale_factor);
    const float y = static_cast<float>(470 - static_cast<int>(h)) + 0.44f * 0.027f * (100.0f - fade) * h;
    font->PrintText(title, 50, static_cast<int>(y), 0.44f * fe_font_scale_factor, ZColor(grey, grey, grey, 255),
                    0.00001f);
    font->set_scale_Y(1.0f);
    // The lines, at the fade's alpha.
    const uint8_t alpha = fedraw::alphaOf(fade);
    const ZColor selected(fedraw::byteOf(menu_item_selected_color.x), fedraw::byteOf(menu_item_selected_color.y),
                          fedraw::byteOf(menu_item_selected_color.z), alpha);
    const ZColor regular(fedraw::byteOf(menu_item_regular_color.x), fedraw::byteOf(menu_item_regular_color.y),
                         fedraw::byteOf(menu_item_regular_color.z), alpha);
    for (size_t i = 0; i < lines.size(); ++i) {
      Line& line = lines[i];
      line.vertVel -= 0.1f * line.vertPos;
      line.vertVel *= 0.92f;
      line.vertPos += line.vertVel;
      font->set_scale_X(menu_item_scale);
      font->set_scale_Y(menu_item_scale);
      benchmark::DoNotOptimize(font->get_TextLen(line.text, fe_font_scale_factor * menu_item_scale));
      font->PrintText(line.text, menu_item_x_pos, menu_item_y_pos - menu_item_interval * static_cast<int>(i),
                      fe_font_scale_factor, line.selected ? selected : regular, 0.1f);
      font->set_scale_X(1.0f);
      font->set_scale_Y(1.0f);
    }
    rw->end2dRenderUpdate();
    // The letters.
    rw->beginParallelRenderUpdate(false);
    RpWorldRender(world);
    rw->endParallelRenderUpdate();
  }

  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  RpWorld* world = nullptr;
  Quimbles2dFont* font = nullptr;
  std::vector<Letter> letters;
  const char* title = nullptr;
  std::vector<Line> lines;
  int lastPad = 0;
  float fade = 100.0f;
  int fadeDir = 0;
  float scaleVel = 0.0f, curScale = 100.0f;
};

bool usable(benchmark::State& state) {
  if (scene().ready()) return true;
  state.SkipWithError("the main menu did not fade in with its title and its 3-D title of eight letters");
  return false;
}

void BM_MenuFrame(benchmark::State& state) {
  if (!usable(state)) return;
  Scene& s = scene();
  Draws draws;
  int n = 0;
  for (auto _ : state) {
    if (n++ % kCycle == 0) s.restartFade();
    s.tick();
    const double start = threadSeconds();
    s.frame();
    state.SetIterationTime(threadSeconds() - start);
    draws.count();
  }
  draws.report(state);
}
BENCHMARK(BM_MenuFrame)->UseManualTime();

void BM_SameCallsPlainLoop(benchmark::State& state) {
  if (!usable(state)) return;
  Scene& s = scene();
  Plain plain(s.menu);
  Draws draws;
  int n = 0;
  for (auto _ : state) {
    if (n++ % kCycle == 0) plain.restart(s.title());
    s.tick();
    const double start = threadSeconds();
    plain.frame();
    state.SetIterationTime(threadSeconds() - start);
    draws.count();
  }
  draws.report(state);
}
BENCHMARK(BM_SameCallsPlainLoop)->UseManualTime();

// Both sides in every iteration, so that both meet the same moments of a
// shared machine.
void BM_MenuOverPlain(benchmark::State& state) {
  if (!usable(state)) return;
  Scene& s = scene();
  Plain plain(s.menu);
  Draws menuDraws, plainDraws;
  double menuSeconds = 0.0, plainSeconds = 0.0;
  int n = 0;
  for (auto _ : state) {
    if (n++ % kCycle == 0) {
      plain.restart(s.title());
      s.restartFade();
    }
    s.tick();
    double start = threadSeconds();
    s.frame();
    menuSeconds += threadSeconds() - start;
    const std::vector<std::string> menuDrawn = Draws::drawnOf();
    menuDraws.count();
    s.tick();
    start = threadSeconds();
    plain.frame();
    plainSeconds += threadSeconds() - start;
    const std::vector<std::string> plainDrawn = Draws::drawnOf();
    plainDraws.count();
    if (menuDrawn != plainDrawn) {
      std::string why = "frame " + std::to_string(n - 1) + " of the run: the two sides drew differently:";
      for (const std::string& t : menuDrawn) why += "\n  menu  " + t;
      for (const std::string& t : plainDrawn) why += "\n  plain " + t;
      state.SkipWithError(why.c_str());
      break;
    }
  }
  state.counters["ratio"] = plainSeconds > 0.0 ? menuSeconds / plainSeconds : 0.0;
  menuDraws.report(state, "menu_");
  plainDraws.report(state, "plain_");
}
BENCHMARK(BM_MenuOverPlain)->MinTime(1.0);

}  // namespace

BENCH_GOAL("older main menu frame / the same calls in a plain loop", bench::counter("BM_MenuOverPlain"),
           bench::atMost(1.5));
BENCH_GOAL("older main menu frame / the same calls, timed apart",
           bench::timeRatio("BM_MenuFrame", "BM_SameCallsPlainLoop"), bench::figure());

int main(int argc, char** argv) {
  scene();  // before the timings, so that every benchmark runs on a settled menu
  if (!bench::initialize(&argc, argv)) return 1;
  bench::run();
  return 0;
}
