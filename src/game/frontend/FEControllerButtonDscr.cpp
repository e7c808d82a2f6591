/*
 * Draws one caption of the pad picture in three layers ordered by depth: line, plate, text. The
 * position and the line's end must be set before initialize, because the plate copies the position
 * and setSpline works out the path from both. Setting them later moves only the text. initialize
 * remakes the plate but keeps an existing path, so a moved label needs setSpline as well.
 */
#include "FEControllerButtonDscr.h"

#include "FEDraw.h"
#include "FESprite.h"
#include "Quimbles2dFont.h"
#include "QuimblesApplicationSettings.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "rw2d.h"

// The same layouts QuimblesApplicationSettings::setControllerSetup applies:
// in every preset the left stick moves and the right stick turns the camera.
const char FEControllerButtonDscr::kLabels[kNumPresets][kNumKeys][kTextSize] = {
    {"CHARGE", "SNEAK", "USE", "SCARE", "ATTACK", "JUMP", "CAMERA", "MOVE"},
    {"CHARGE", "SNEAK", "SCARE", "USE", "JUMP", "ATTACK", "CAMERA", "MOVE"},
    {"SNEAK", "CHARGE", "USE", "JUMP", "ATTACK", "SCARE", "CAMERA", "MOVE"},
};

namespace {

constexpr float kPlateWidth = 178.0f;
constexpr float kPlateHeight = 41.0f;
constexpr float kLineWidth = 0.01f;

}  // namespace

FEControllerButtonDscr::FEControllerButtonDscr()
    : m_ConnectionStart(0.0f, 0.0f),
      m_ConnectionEnd(0.0f, 0.0f),
      m_Position(0.0f, 0.0f, 0.5f),
      m_iKeyID(0),
      m_pSpline(nullptr),
      m_pPadImage(nullptr) {}

// The path comes from Rt2dPathCreate, so it is released with Rt2dPathDestroy and not with delete.
FEControllerButtonDscr::~FEControllerButtonDscr() {
  if (m_pSpline) Rt2dPathDestroy(m_pSpline);
  m_pSpline = nullptr;
  delete m_pPadImage;
  m_pPadImage = nullptr;
}

void FEControllerButtonDscr::initialize() {
  if (!m_pSpline) setSpline();
  delete m_pPadImage;
  m_pPadImage = SRB_NEW FESprite();
  m_pPadImage->set_Position(m_Position);
  m_pPadImage->set_Size(ZVec2(kPlateWidth, kPlateHeight));
  m_pPadImage->initialize("controller_key", nullptr);
}

void FEControllerButtonDscr::setSpline() {
  if (m_pSpline) Rt2dPathDestroy(m_pSpline);
  m_pSpline = nullptr;
  const ZVec3& p = m_Position;
  const ZVec2& e = m_ConnectionEnd;
  // The sideways test comes first and wins over the height. A label at (419, 300) with its line
  // ending at (313, 235) starts at (424, 320); one at (38, 352) ending at (112, 338) is not to the
  // right but is higher, so it starts at (128, 357).
  if (p.x - e.x > 0.0f)
    m_ConnectionStart = ZVec2(p.x + 5.0f, p.y + 20.0f);  // right of the control: the left edge
  else if (p.y - e.y > 0.0f)
    m_ConnectionStart = ZVec2(p.x + 90.0f, p.y + 5.0f);  // above it: the lower edge
  else
    m_ConnectionStart = ZVec2(p.x + 90.0f, p.y + 35.0f);  // below it: the upper edge
  m_pSpline = Rt2dPathCreate();
  // Without a path the label still works: Render skips the line.
  if (!m_pSpline) return;
  Rt2dPathMoveto(m_pSpline, fedraw::lengthX(m_ConnectionStart.x), fedraw::lengthY(m_ConnectionStart.y));
  Rt2dPathLineto(m_pSpline, fedraw::lengthX(m_ConnectionEnd.x), fedraw::lengthY(m_ConnectionEnd.y));
}

void FEControllerButtonDscr::Step() {
  if (m_pPadImage) m_pPadImage->Step();
}

const char* FEControllerButtonDscr::get_Text() const {
  const int preset = QuimblesApplicationSettings::instance()->getControllerSetup();
  // Both indices are checked before the table is read: preset 7 reads row 0, and a key slot
  // outside 0 to 7 reads slot 0.
  const int row = preset >= 0 && preset < kNumPresets ? preset : 0;
  const int key = m_iKeyID >= 0 && m_iKeyID < kNumKeys ? m_iKeyID : 0;
  return kLabels[row][key];
}

void FEControllerButtonDscr::Render() {
  if (m_pPadImage) m_pPadImage->Render();
  if (m_pSpline) renderSpline();
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  font->set_scale_X(0.19f);
  font->set_scale_Y(0.28f);
  // The factor 0.8 brings the text in front of its plate: at z = 0.3 the text is at 0.24, the
  // plate at 0.3 and the line at 0.303.
  font->PrintText(get_Text(), static_cast<int>(m_Position.x + 25.0f), static_cast<int>(m_Position.y + 13.0f), 1.0f,
                  ZColor(175, 175, 175, 255), 0.8f * m_Position.z);
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}

void FEControllerButtonDscr::renderSpline() {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  // Leaves before the matrix push, so push and pop stay paired.
  if (!m_pSpline || !fedraw::scene2d(&camera, &brush)) return;
  fedraw::setLayerDepth(camera, 1.01f * m_Position.z);
  Rt2dCTMPush();
  Rt2dCTMTranslate(0.0f, 0.0f);
  const RwRGBA white{255, 255, 255, 255};
  Rt2dBrushSetRGBA(brush, &white, &white, &white, &white);
  Rt2dBrushSetWidth(brush, kLineWidth);
  Rt2dPathStroke(m_pSpline, brush);
  Rt2dCTMPop();
}
