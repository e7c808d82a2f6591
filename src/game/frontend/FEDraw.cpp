/*
 * Gives front-end drawing code its 2-D scene, converts virtual-screen coordinates and colour
 * values, and plays interface sounds. A drawer gets the camera and brush from scene2d and hands
 * that camera to setLayerDepth; positions go through pointX and pointY, sizes through lengthX and
 * lengthY. beginFrame leaves the 2-D update open, so a screen has to draw between it and endFrame,
 * which renders and closes that update.
 */
#include "FEDraw.h"

#include "FESoundBank.h"
#include "GameSound.h"
#include "RWScene.h"
#include "RWWrapper.h"
#include "SndInterface_Base.h"
#include "rw2d.h"
#include "rwcamera.h"

namespace fedraw {

bool scene2d(RwCamera** camera, Rt2dBrush** brush) {
  *camera = nullptr;
  *brush = nullptr;
  RWWrapper* rw = RWWrapper::existingInstance();
  RWScene* scene = rw ? rw->getRWScene(1) : nullptr;
  if (!scene || !scene->getCamera() || !scene->get2dBrush()) return false;
  *camera = scene->getCamera();
  *brush = scene->get2dBrush();
  return true;
}

float pointX(float x) { return g_winBBox.x + g_winBBox.w * x / kScreenWidth; }
float pointY(float y) { return g_winBBox.y + g_winBBox.h * y / kScreenHeight; }
float lengthX(float u) { return g_winBBox.w * u / kScreenWidth; }
float lengthY(float v) { return g_winBBox.h * v / kScreenHeight; }

void setLayerDepth(RwCamera* camera, float z) {
  const float nearPlane = RwCameraGetNearClipPlane(camera);
  const float farPlane = RwCameraGetFarClipPlane(camera);
  Rt2dDeviceSetLayerDepth(nearPlane + z * (farPlane - nearPlane));
}

uint8_t byteOf(float value) {
  // Written as a negated test so that NaN, which fails every comparison, gives 0 here instead of
  // reaching the cast, where the conversion is undefined.
  if (!(value > 0.0f)) return 0;
  if (value >= 255.0f) return 255;
  return static_cast<uint8_t>(value);
}

// A fade of 50 gives 127.5, truncated to 127; byteOf clamps fades outside 0..100.
uint8_t alphaOf(float value) { return byteOf(255.0f * value / 100.0f); }

void playSound(int patch) {
  if (FE_SoundBankHandle < 0) return;
  ZAudio::SndInterface_Base* si = ZAudio::SndInterface_Base::instance();
  if (!si) return;
  ZAudio::_PlayOptions options;
  si->fillDefaultPlayOptions(&options);
  options.m_bankHandle = FE_SoundBankHandle;
  options.m_patchNum = patch;
  options.m_vol = static_cast<ZAudio::s8>(GameSound::scaleVol(GameSound::SNDTYPE_SFX, 127));
  si->play(&options);
}

void beginFrame() {
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(true);
  rw->renderEntireWorld();
  rw->endRenderUpdate();
  rw->begin2dRenderUpdate(false);
}

void endFrame() {
  RWWrapper* rw = RWWrapper::instance();
  rw->render2d();
  rw->end2dRenderUpdate();
  rw->beginParallelRenderUpdate(false);
  rw->renderParallel();
  rw->endParallelRenderUpdate();
  rw->doRender();
}

}  // namespace fedraw
