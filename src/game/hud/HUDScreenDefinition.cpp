/*
 * Holds what the 2-D HUD elements share: unit and colour conversion, the layer depth, and a base
 * class whose size and position are static, so a change made through one element applies to all.
 * The base's Show only records a fade direction; moving the activity is left to subclasses, as
 * Step is empty here.
 */
#include "HUDScreenDefinition.h"

#include "RWWrapper.h"
#include "rwcamera.h"

namespace {
constexpr float kScreenWidth = 640.0f;
constexpr float kScreenHeight = 480.0f;
}  // namespace

float hudDeviceX(float u) { return u * g_winBBox.w / kScreenWidth; }
float hudDeviceY(float v) { return v * g_winBBox.h / kScreenHeight; }

uint8_t hudByte(float value) {
  // The negated comparison also catches NaN, for which every ordered comparison is false.
  if (!(value >= 0.0f) || value >= 4294967296.0f) return 0;
  // Larger values wrap instead of saturating: 300 gives 44, so a caller that wants full strength
  // must stay below 256.
  return static_cast<uint8_t>(static_cast<uint32_t>(value) & 0xFFu);
}

RwRGBA hudRGBA(const ZColor& c) {
  return RwRGBA{c.m_rgba.asAU8[ZColor::eRED], c.m_rgba.asAU8[ZColor::eGREEN], c.m_rgba.asAU8[ZColor::eBLUE],
                c.m_rgba.asAU8[ZColor::eALPHA]};
}

bool hudSet2dLayerDepth(float fraction) {
  RWScene* scene = RWWrapper::instance()->getRWScene(1);
  // A missing scene leaves camera null, so the test below returns before it uses scene.
  RwCamera* camera = scene ? scene->getCamera() : nullptr;
  if (!camera || !scene->get2dBrush()) return false;
  const float nearPlane = RwCameraGetNearClipPlane(camera);
  const float farPlane = RwCameraGetFarClipPlane(camera);
  Rt2dDeviceSetLayerDepth(nearPlane + fraction * (farPlane - nearPlane));
  return true;
}

float HUDScreenDefinition::m_Width = HUDScreenDefinition::kDefaultWidth;
float HUDScreenDefinition::m_High = HUDScreenDefinition::kDefaultHigh;
ZVec2 HUDScreenDefinition::m_Position(0.0f, 0.0f);

HUDScreenDefinition::HUDScreenDefinition() : m_Activity(0.0f), m_FadeDir(0.0f) {}

HUDScreenDefinition::~HUDScreenDefinition() {}

bool HUDScreenDefinition::is_OnScreen() { return m_Activity >= 100.0f; }

bool HUDScreenDefinition::setWidth(float w) {
  // The answer lets an override skip rebuilding its shape when the size is unchanged.
  if (w == m_Width) return false;
  m_Width = w;
  return true;
}

bool HUDScreenDefinition::setHigh(float h) {
  if (h == m_High) return false;
  m_High = h;
  return true;
}

void HUDScreenDefinition::Step() {}
void HUDScreenDefinition::Render() {}
void HUDScreenDefinition::Reset() {}

void HUDScreenDefinition::Show(bool on) { m_FadeDir = on ? 1.0f : -1.0f; }

void HUDScreenDefinition::resetClassStateForTest() {
  m_Width = kDefaultWidth;
  m_High = kDefaultHigh;
  m_Position.set(0.0f, 0.0f);
}
