/*
 * Runs the gallery as a loop of fades. A pad press never swaps the picture itself: it writes
 * m_iNewImageIndex and starts a fade out, and Step calls newImage once nothing is on screen. The
 * two indices therefore carry the state: if they differ when the fade out ends, a picture change
 * is due; if they are equal, the gallery is being left. The arrow colours live in the menu, are
 * advanced by colorStep and reach the sprites in Render.
 */
#include "FEConceptArtMenu.h"

#include <cstdio>

#include "FEDraw.h"
#include "FEMenuItem.h"
#include "FESprite.h"
#include "Quimbles2dFont.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"

namespace {

constexpr float kArrowY = 235.0f;
constexpr float kArrowDepth = 0.7f;
// The largest depth lies farthest back, so the picture stays behind the arrows (0.7) and the
// number (0.2).
constexpr float kImageDepth = 0.95f;
// The number: its scale, centre, line and depth.
constexpr float kIndexScale = 0.27f;
constexpr float kIndexStretch = 1.3f;
constexpr float kIndexCentre = 316.0f;
constexpr int kIndexY = 80;
constexpr float kIndexDepth = 0.2f;

FESprite* arrow(float x, const char* name, const char* mask) {
  FESprite* sprite = SRB_NEW FESprite();
  sprite->set_Position(ZVec3(x, kArrowY, kArrowDepth));
  sprite->set_Size(ZVec2(27.0f, 30.0f));
  sprite->initialize(name, mask);
  return sprite;
}

ZColor grey(int v) {
  const uint8_t level = static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
  return ZColor(level, level, level, 255);
}

// One arrow's pulse: between grey kGreyLow and kGreyHigh; direction 0
// holds the colour.
void pulse(ZColor* colour, int* dir) {
  // Red stands for the whole colour, since grey gives all three channels one level. Going down
  // from 150 by 2 the level reaches 80, the next 78 is put back to 80 and the direction becomes
  // +2; at the top 152 becomes 150 in the same way.
  int v = colour->m_rgba.asAU8[ZColor::eRED] + *dir;
  if (v > FEConceptArtMenu::kGreyHigh && *dir > 0) {
    v = FEConceptArtMenu::kGreyHigh;
    *dir = -FEConceptArtMenu::kGreyStep;
  }
  if (v < FEConceptArtMenu::kGreyLow && *dir < 0) {
    v = FEConceptArtMenu::kGreyLow;
    *dir = FEConceptArtMenu::kGreyStep;
  }
  *colour = grey(v);
}

}  // namespace

FEConceptArtMenu::FEConceptArtMenu()
    : m_pArrowLeft(nullptr),
      m_pArrowRight(nullptr),
      m_pCurrentImage(nullptr),
      m_iCurImageIndex(-1),
      m_iNewImageIndex(0),
      m_cLeftColor(grey(kGreyHigh)),
      m_cRightColor(grey(kGreyHigh)),
      m_iLeftColorDir(-kGreyStep),
      m_iRightColorDir(-kGreyStep) {
  m_pArrowLeft = arrow(38.0f, "left_arrow_off", "left_arrow_alpha");
  m_pArrowRight = arrow(576.0f, "right_arrow_off", "right_arrow_alpha");
}

FEConceptArtMenu::~FEConceptArtMenu() {
  delete m_pArrowLeft;
  delete m_pArrowRight;
  delete m_pCurrentImage;
  m_pArrowLeft = nullptr;
  m_pArrowRight = nullptr;
  m_pCurrentImage = nullptr;
}

int FEConceptArtMenu::Step(int& word) {
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (!m_IsActive) return 0;
  QuimblesFadingScreen::instance()->update();
  colorStep();
  if (m_pArrowLeft) m_pArrowLeft->Step();
  if (m_pArrowRight) m_pArrowRight->Step();
  if (m_pCurrentImage) m_pCurrentImage->Step();
  if (m_fadeDir < 0) {
    if (onScreen()) return 0;
    if (m_iCurImageIndex != m_iNewImageIndex) {
      newImage();
      set_Fade(1);
      // Drops a leave asked for in the same frame as a picture change: the differing indices bring
      // Step here first, and the gallery stays open.
      m_preserved_ret = 0;
      // Any positive direction ends the white hold: 255 + 1 is above 150, so the next pulse sets
      // 150 and turns to -2. An arrow still at 100 climbs by 1 until it passes 150.
      m_iLeftColorDir = 1;
      m_iRightColorDir = 1;
      return 0;
    }
    set_Fade(0);
    // From the next Step on the inactive test returns 0, so the kept result is reported just once.
    m_IsActive = false;
    QuimblesFadingScreen::instance()->Fade(-5.0f);
    return m_preserved_ret;
  }
  if (m_fadeDir > 0) {
    if (m_iCurImageIndex != m_iNewImageIndex) newImage();
    if (m_fadeValue >= 100.0f) {
      set_Fade(0);
      set_fadeValue(100.0f);
    }
  }
  if (m_fadeValue > 99.0f) {
    if (word & (FE_PAD_DOWN | FE_PAD_RIGHT)) {
      if (m_iCurImageIndex < kNumImages - 1) {
        m_cRightColor = ZColor(255, 255, 255, 255);
        m_iRightColorDir = 0;
        m_iNewImageIndex = m_iCurImageIndex + 1;
        set_Fade(-1);
        playSound(0);
      } else {
        playSound(1);
      }
    }
    // Also counts from the current index, so with both directions pressed at index 5 the request
    // goes to 6 and then 4: backward wins.
    if (word & (FE_PAD_UP | FE_PAD_LEFT)) {
      if (m_iCurImageIndex > 0) {
        m_cLeftColor = ZColor(255, 255, 255, 255);
        m_iLeftColorDir = 0;
        m_iNewImageIndex = m_iCurImageIndex - 1;
        set_Fade(-1);
        playSound(0);
      } else {
        playSound(1);
      }
    }
    if ((word & FE_PAD_TRIANGLE) && !m_IsRoot) {
      playSound(1);
      set_Fade(-1);
      m_preserved_ret = 1;
      return 0;
    }
    if ((word & FE_PAD_X) && !m_IsRoot) {
      playSound(3);
      set_Fade(-1);
      m_preserved_ret = 1;
      return 0;
    }
  }
  return 0;
}

void FEConceptArtMenu::newImage() {
  // The old picture goes before the new one is made, so two full-screen pictures are not held at
  // once.
  delete m_pCurrentImage;
  m_pCurrentImage = nullptr;
  m_iCurImageIndex = m_iNewImageIndex;
  char name[32];
  std::snprintf(name, sizeof name, "c_art%02d", m_iCurImageIndex + 1);
  FESprite* image = SRB_NEW FESprite();
  image->set_Position(ZVec3(0.0f, 0.0f, kImageDepth));
  image->set_Size(ZVec2(640.0f, 480.0f));
  image->set_iDictionaryID(-1);
  image->set_iTextureMode(1);
  image->setTexturePath("c_art/");
  image->initialize(name, nullptr);
  m_pCurrentImage = image;
}

void FEConceptArtMenu::colorStep() {
  pulse(&m_cLeftColor, &m_iLeftColorDir);
  pulse(&m_cRightColor, &m_iRightColorDir);
}

void FEConceptArtMenu::printIndex() {
  if (m_iCurImageIndex < 0) return;
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  font->set_scale_X(kIndexScale);
  font->set_scale_Y(kIndexScale * kIndexStretch);
  char number[16];
  std::snprintf(number, sizeof number, "%02d", m_iCurImageIndex + 1);
  const int length = font->get_TextLen(number, kIndexScale);
  const ZColor colour(180, 100, 50, fedraw::alphaOf(m_fadeValue));
  // Half the measured length is taken off the centre: a length of 41 gives 295.5, cut to 295. The
  // length must be measured at the scale that is printed.
  font->PrintText(number, static_cast<int>(kIndexCentre - static_cast<float>(length) / 2.0f), kIndexY, 1.0f, colour,
                  kIndexDepth);
  // Both scales back: the big font is shared by every printer.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}

void FEConceptArtMenu::Render() {
  if (m_pCurrentImage) m_pCurrentImage->Render();
  if (m_pArrowLeft && m_iCurImageIndex > 0) {
    m_pArrowLeft->set_Color(m_cLeftColor);
    m_pArrowLeft->Render();
  }
  if (m_pArrowRight && m_iCurImageIndex < kNumImages - 1) {
    m_pArrowRight->set_Color(m_cRightColor);
    m_pArrowRight->Render();
  }
  printIndex();
  FEMenu::Render();
}
