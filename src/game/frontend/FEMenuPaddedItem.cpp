/*
 * Draws a menu line as one of two owned sprites, picked by the selection flag, with the label
 * printed after it. setItemImage builds the pair; set_PositionInfo and set_ItemID move both
 * through placeImages, so the undrawn picture is already in place when the selection changes.
 * Until setItemImage runs, both slots are null and only the label is printed.
 */
#include "FEMenuPaddedItem.h"

#include <cstdio>

#include "FESprite.h"
#include "SRBMemory.h"

namespace {
constexpr float kPadDepth = 0.5f;
}  // namespace

FEMenuPaddedItem::FEMenuPaddedItem() : m_pPadImage{nullptr, nullptr} {}

FEMenuPaddedItem::~FEMenuPaddedItem() {
  for (FESprite*& image : m_pPadImage) {
    delete image;
    image = nullptr;
  }
}

void FEMenuPaddedItem::setItemImage(const char* name, int width, int height) {
  static const char* const kSuffix[2] = {"%s_off", "%s_on"};
  for (int i = 0; i < 2; ++i) {
    char textureName[kImageNameSize];
    std::snprintf(textureName, sizeof textureName, kSuffix[i], name ? name : "");
    delete m_pPadImage[i];
    FESprite* image = SRB_NEW FESprite();
    // Index 2 gives y = 480 - 80 - 16 = 384. Position info is not consulted here; a later
    // set_PositionInfo or set_ItemID moves the pictures to the menu's line.
    image->set_Position(ZVec3(0.0f, static_cast<float>(480 - 40 * m_ItemID - 16), kPadDepth));
    image->set_Size(ZVec2(static_cast<float>(width), static_cast<float>(height)));
    image->initialize(textureName, nullptr);
    m_pPadImage[i] = image;
  }
}

void FEMenuPaddedItem::placeImages(float x, float y, bool reshape) {
  for (FESprite* image : m_pPadImage) {
    if (!image) continue;
    image->set_Position(ZVec3(x, y, kPadDepth));
    if (reshape) image->ShapeReset();
  }
}

void FEMenuPaddedItem::set_PositionInfo(ZVec3* position) {
  m_PositionInfo = position;
  if (!position) return;
  placeImages(position->x - 52.0f, position->y - position->z * static_cast<float>(m_ItemID) - 16.0f, true);
}

void FEMenuPaddedItem::set_ItemID(int id) {
  m_ItemID = id;
  if (!m_PositionInfo) return;
  // With position info (320, 400, 30) and id 2, the pictures go to x 268, y 400 - 60 - 16 = 324.
  placeImages(m_PositionInfo->x - 52.0f, m_PositionInfo->y - m_PositionInfo->z * static_cast<float>(id) - 16.0f,
              false);
}

void FEMenuPaddedItem::Render() {
  if (FESprite* image = m_pPadImage[m_Selected ? 1 : 0]) image->Render();
  PrintItem(m_Description, nullptr);
}
