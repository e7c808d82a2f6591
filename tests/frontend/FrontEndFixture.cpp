/*
 * Prepares the front end's menus for testing and turns what they draw, play and read from the pad
 * into plain values a test can compare. Sound commands come from the recorder through
 * soundCommands(), and patches() filters that stream and hands the rest back through m_commands,
 * so the two can be mixed in one test. draw2d() replays nothing: it reads the recorder device
 * while the pass is still open and copies the result out in screen units.
 */
#include "FrontEndFixture.h"

#include <algorithm>
#include <cmath>

#include "CAIManager.h"
#include "FEMenu.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FESoundBank.h"
#include "GameTextBase.h"
#include "Game_SndInterface.h"
#include "RWWrapper.h"
#include "ZInputManager.h"
#include "rwcamera.h"
#include "rwdevice.h"

void FrontEndTest::SetUp() {
  HudTest::SetUp();
  // No sound interface is made by the framework's calls (the recording one
  // is installed by the tests that listen).
  Game_SndInterface::refuseInstance();
  FE_SoundBankHandle = -1;
  printed([] { RWWrapper::instance()->setTextureDictionary(1, "FEtexts"); });
  ASSERT_NE(RWWrapper::instance()->getTextureDictionary(1), nullptr);
}

// Undoes SetUp in reverse, with the base fixture last. The music handle is reset only when a
// recorder was installed, because useRecordingAudio() is what set it here.
void FrontEndTest::TearDown() {
  if (m_audio) {
    aitest::RecordingAudio::uninstall(m_audio);
    m_audio = nullptr;
    CAIManager::instance()->m_MusicHandle = 0;
  }
  FE_SoundBankHandle = -1;
  Game_SndInterface::allowInstanceForTest();
  GameTextBase::destroyInstanceForTest();
  HudTest::TearDown();
}

void FrontEndTest::useRecordingAudio() {
  m_audio = aitest::RecordingAudio::install();
  FE_SoundBankHandle = fetest::kBank;
  CAIManager::instance()->m_MusicHandle = fetest::kMusic;
}

std::vector<std::string> FrontEndTest::soundCommands() {
  // Commands that patches() put back come first, so the order of play is kept.
  std::vector<std::string> out = m_commands;
  m_commands.clear();
  if (m_audio)
    for (const std::string& c : m_audio->take()) out.push_back(c);
  return out;
}

FEMenuItem* FrontEndTest::itemAt(FEMenuMenu& menu, int index) {
  FEMenuItem* item = menu.get_firstItem();
  // The walk has no end check, so index must be below the menu's number of items.
  for (int i = 0; i < index; ++i) item = item->get_next();
  return item;
}

void FrontEndTest::select(FEMenuMenu& menu, int index) {
  if (FEMenuItem* selected = menu.get_SelectedItem()) selected->set_Selected(false);
  itemAt(menu, index)->set_Selected(true);
}

std::vector<int> FrontEndTest::patches() {
  std::vector<int> out;
  std::vector<std::string> rest;
  for (const std::string& c : soundCommands()) {
    int bank = -1, patch = -1;
    // "play bank 7 patch 3 vol 127" fills both numbers and yields 3; "stream 5 volume 64" fills
    // none and goes to rest.
    if (std::sscanf(c.c_str(), "play bank %d patch %d", &bank, &patch) == 2 && bank == fetest::kBank)
      out.push_back(patch);
    else
      rest.push_back(c);
  }
  // soundCommands() has just emptied m_commands, so this assignment loses nothing.
  m_commands = rest;
  return out;
}

int FrontEndTest::padWord(FEMenu& menu, uint16_t held) {
  holdButtons(held);
  ZInputManager::instance()->update();
  return menu.DoRepeate();
}

namespace {

float toScreenX(float x) { return (x - g_winBBox.x) * 640.0f / g_winBBox.w; }
float toScreenY(float y) { return (y - g_winBBox.y) * 480.0f / g_winBBox.h; }

float depthFraction(float depth) {
  // The near plane maps to 0 and the far plane to 1: with planes at 1 and 11, a depth of 6 gives
  // 0.5.
  RwCamera* camera = RWWrapper::instance()->getRWScene(1)->getCamera();
  const float nearPlane = RwCameraGetNearClipPlane(camera), farPlane = RwCameraGetFarClipPlane(camera);
  return (depth - nearPlane) / (farPlane - nearPlane);
}

}  // namespace

FrontEndTest::Pass FrontEndTest::draw2d(const std::function<void()>& draw) {
  RWWrapper* rw = RWWrapper::instance();
  // Without the reset, earlier drawing would be counted as this pass's.
  rwhost::recorder().reset();
  rw->begin2dRenderUpdate(false);
  draw();
  const rwhost::RecorderDevice::Frame& frame = rwhost::recorder().current();
  Pass pass;
  for (const auto& t : frame.texts) {
    fetest::Printed p;
    p.text = std::string(frame.text(t));
    p.x = static_cast<int>(std::lround(toScreenX(t.ctm.tx)));
    p.y = static_cast<int>(std::lround(toScreenY(t.ctm.ty)));
    p.depth = depthFraction(t.layerDepth);
    p.colour = t.colors[0];
    p.height = t.height;
    // Only the scale terms a and d are used, which gives the true size for text that is not
    // rotated or skewed.
    p.drawnHeight = t.height * t.ctm.d;
    p.drawnWidth = t.width * t.ctm.a * 640.0f / g_winBBox.w;
    pass.texts.push_back(p);
  }
  // The dithering state of each path's draw, in record order.
  std::vector<RwUInt32> dither;
  // The nth Path2D record is paired with the nth entry of frame.paths by position alone, hence the
  // index below.
  for (const auto& r : frame.records)
    if (r.op == rwhost::RecorderDevice::Op::Path2D) dither.push_back(frame.states[r.states].sky[rpSKYRENDERSTATEDITHER]);
  size_t index = 0;
  for (const auto& path : frame.paths) {
    fetest::Drawn d;
    d.fill = path.fill;
    for (uint32_t i = 0; i < path.numPoints; ++i) {
      const Rt2dPoint& q = frame.points[path.firstPoint + i];
      // The CTM takes row vectors: with a = 2, c = 0 and tx = 10, a point at x = 5 lands on 20.
      const float x = q.x * path.ctm.a + q.y * path.ctm.c + path.ctm.tx;
      const float y = q.x * path.ctm.b + q.y * path.ctm.d + path.ctm.ty;
      d.points.push_back(RwV2d{toScreenX(x), toScreenY(y)});
    }
    if (!d.points.empty()) {
      // Starting from the first point keeps the zero defaults from stretching the box to the
      // origin.
      d.minX = d.maxX = d.points[0].x;
      d.minY = d.maxY = d.points[0].y;
      for (const RwV2d& p : d.points) {
        d.minX = std::min(d.minX, p.x);
        d.maxX = std::max(d.maxX, p.x);
        d.minY = std::min(d.minY, p.y);
        d.maxY = std::max(d.maxY, p.y);
      }
    }
    d.depth = depthFraction(path.layerDepth);
    std::copy(path.colors, path.colors + 4, d.colours);
    d.texture = path.textureRaster;
    d.width = path.width;
    d.dither = index < dither.size() ? dither[index] : 1;
    ++index;
    pass.paths.push_back(d);
  }
  rw->end2dRenderUpdate();
  return pass;
}
