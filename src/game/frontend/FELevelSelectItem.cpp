/*
 * Answers the pad for one door and draws the selected door's description, while holding two door
 * sprites that are handed out for drawing elsewhere. The open flag is a cached copy of the memory
 * card's answer: Step renews it for the selected item and getDoorImage on each call, so the reply
 * to X and the picture handed out both follow the card.
 */
#include "FELevelSelectItem.h"

#include <cstring>

#include "FEDraw.h"
#include "FESprite.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "ZColor.h"

namespace {

// Where both door pictures hang once a door has landed, and their size.
const ZVec3 kDoorPosition(242.0f, 35.0f, 0.76f);
const ZVec2 kDoorSize(159.0f, 359.0f);

// The description's place without a menu's position info, its line step
// and depth.
constexpr float kDefaultX = 457.0f;
constexpr float kDefaultY = 373.0f;
constexpr float kLineStep = 30.0f;
constexpr float kTextDepth = 0.5f;

FESprite* makeDoor(const char* textureName) {
  FESprite* door = SRB_NEW FESprite();
  door->set_Position(kDoorPosition);
  door->set_Size(kDoorSize);
  door->initialize(textureName, nullptr);
  return door;
}

}  // namespace

FELevelSelectItem::FELevelSelectItem()
    : m_bUnlocked(1), m_pDoorImage(nullptr), m_pLockedDoorImage(nullptr), m_iLevelID(0) {}

FELevelSelectItem::~FELevelSelectItem() {
  delete m_pDoorImage;
  m_pDoorImage = nullptr;
  delete m_pLockedDoorImage;
  m_pLockedDoorImage = nullptr;
}

// The old sprite is freed first, so a pointer obtained earlier from getDoorImage or
// get_OpenDoorImage must not be used after this call.
void FELevelSelectItem::setDoorImage(const char* textureName) {
  delete m_pDoorImage;
  m_pDoorImage = makeDoor(textureName);
}

void FELevelSelectItem::setLockedDoorImage(const char* textureName) {
  delete m_pLockedDoorImage;
  m_pLockedDoorImage = makeDoor(textureName);
}

void FELevelSelectItem::refreshUnlocked() { set_bUnlocked(SRBMemcard::instance()->isLevelUnlocked(m_iLevelID)); }

FESprite* FELevelSelectItem::getDoorImage() {
  refreshUnlocked();
  return m_bUnlocked ? m_pDoorImage : m_pLockedDoorImage;
}

int FELevelSelectItem::Step(int& word) {
  // Comes before the selection test, so the door pictures of unselected items are stepped too.
  if (m_pDoorImage) m_pDoorImage->Step();
  if (!m_Selected) return 0;
  refreshUnlocked();
  // Below half fade the pad is ignored, though the open flag has already been renewed.
  if (m_fadeValue < 50.0f) return 0;
  if (word & FE_PAD_X) {
    if (m_bUnlocked) {
      playSound(3);
      return m_ReturnID;
    }
    playSound(1);
  }
  if ((word & FE_PAD_SQUARE) && !m_bUnlocked) {
    playSound(3);
    return m_ReturnID;
  }
  return 0;
}

void FELevelSelectItem::Render() {
  if (!m_Selected) return;
  colorStep();
  Quimbles2dFont* font = itemFont();
  if (!font || !m_Description) return;
  const ZColor colour(fedraw::byteOf(m_curColor.x), fedraw::byteOf(m_curColor.y), fedraw::byteOf(m_curColor.z),
                      fedraw::alphaOf(m_fadeValue));
  const float x = m_PositionInfo ? m_PositionInfo->x : kDefaultX;
  const float y = m_PositionInfo ? m_PositionInfo->y : kDefaultY;
  const ZVec2 scale = m_Scale ? *m_Scale : ZVec2(menu_item_scale, menu_item_scale);
  const float size = *m_ScaleValue;
  font->set_scale_X(scale.x);
  font->set_scale_Y(scale.y);
  const char* start = m_Description;
  for (int line = 0;; ++line) {
    const char* end = std::strchr(start, '%');
    size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
    char text[kMaxLineLength + 1];
    // Only the copy is shortened: the next line still starts after the '%', so the excess is
    // dropped and does not spill over.
    if (length > kMaxLineLength) length = kMaxLineLength;
    std::memcpy(text, start, length);
    text[length] = '\0';
    // Half the measured width is taken off x to centre the line: text 100 wide at x 457 starts at
    // 407.
    const float half = 0.5f * static_cast<float>(font->get_TextLen(text, size * scale.x));
    font->PrintText(text, static_cast<int>(x - half), static_cast<int>(y - kLineStep * static_cast<float>(line)), size,
                    colour, kTextDepth);
    // The last piece has no '%' after it and ends the loop; an empty description still passes
    // through once, with an empty text.
    if (!end) break;
    start = end + 1;
  }
  // Puts the scale back to 1 so that this item's scale does not carry over to later text in the
  // same font.
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
