/*
 * Builds and draws a button glyph beside a plate with a description. The setters only store
 * values; initialize turns id, position, mode and folder into two sprites, which Step and Render
 * then pass their calls on to. The description is not part of a sprite: Render prints it from the
 * current text and position. After a later change of position or mode, initialize must run again,
 * or the sprites keep the old one.
 */
#include "FEButton.h"

#include <cstdio>
#include <cstring>

#include "FESprite.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "SRBMemory.h"
#include "ZColor.h"

namespace {

// One row per button id: two sets of picture names, picked by texture mode, and a text colour used
// in both modes.
struct ButtonLook {
  const char* glyph;       // mode 0
  const char* mask;
  const char* shortGlyph;  // mode 1
  const char* shortMask;
  unsigned char r, g, b;
};

// The row index is the button id, so the order is fixed: makeHint(3, ...) gives the square.
const ButtonLook kLooks[4] = {
    {"x_button", "psx_buttons_alpha", "bx", "balpha", 17, 110, 153},
    {"circle_button", "psx_buttons_alpha", "bcircle", "balpha", 190, 11, 48},
    {"triangle_button", "psx_buttons_alpha", "btri", "balpha", 19, 171, 34},
    {"square_button", "psx_buttons_alpha", "bsquare", "balpha", 120, 8, 120},
};

constexpr float kGlyphSize = 30.0f;
constexpr float kPlateWidth = 130.0f;
constexpr float kPlateHeight = 26.0f;
constexpr float kLayer = 0.0001f;

}  // namespace

FEButton::FEButton()
    : m_iTextureMode(0),
      m_pDescription(nullptr),
      m_Position(0.0f, 0.0f, 0.05f),
      m_iButonID(0),
      m_TexturePath{},
      m_pButtonImage(nullptr),
      m_pDescriptionImage(nullptr) {
  setTexturePath("fetexts/");
}

FEButton::~FEButton() {
  delete m_pButtonImage;
  delete m_pDescriptionImage;
  delete[] m_pDescription;
  m_pButtonImage = nullptr;
  m_pDescriptionImage = nullptr;
  m_pDescription = nullptr;
}

void FEButton::setTexturePath(const char* path) {
  // Longer paths are cut to fit and still terminated; null gives an empty path.
  std::snprintf(m_TexturePath, sizeof m_TexturePath, "%s", path ? path : "");
}

void FEButton::setDescription(const char* text) {
  char* copy = nullptr;
  if (text) {
    const size_t length = std::strlen(text);
    // The copy is made before the old text is freed, so passing the pointer from get_Description
    // still works.
    copy = SRB_NEW char[length + 1];
    std::memcpy(copy, text, length + 1);
  }
  delete[] m_pDescription;
  m_pDescription = copy;
}

FEButton* FEButton::makeHint(int id, const char* text, const ZVec3& position) {
  FEButton* hint = SRB_NEW FEButton();
  hint->set_iButonID(id);
  hint->setDescription(text);
  hint->set_Position(position);
  // This comes last because it reads the id and position set above; the caller owns the returned
  // hint.
  hint->initialize();
  return hint;
}

void FEButton::initialize() {
  const int slot = m_iTextureMode == 1 ? -1 : 1;
  const bool known = m_iButonID >= 0 && m_iButonID < 4;
  // Deleting first lets a repeated call replace the sprites, and leaves no glyph behind when the
  // new id is out of range.
  delete m_pButtonImage;
  m_pButtonImage = nullptr;
  if (known) {
    const ButtonLook& look = kLooks[m_iButonID];
    m_pButtonImage = SRB_NEW FESprite();
    m_pButtonImage->set_Position(m_Position);
    m_pButtonImage->set_Size(ZVec2(kGlyphSize, kGlyphSize));
    m_pButtonImage->set_iDictionaryID(slot);
    m_pButtonImage->set_iTextureMode(m_iTextureMode);
    m_pButtonImage->setTexturePath(m_TexturePath);
    if (m_iTextureMode == 1)
      m_pButtonImage->initialize(look.shortGlyph, look.shortMask);
    else
      m_pButtonImage->initialize(look.glyph, look.mask);
  }
  delete m_pDescriptionImage;
  // The plate is made for any id, so an unknown button still shows its description.
  m_pDescriptionImage = SRB_NEW FESprite();
  m_pDescriptionImage->set_Position(ZVec3(m_Position.x + 22.0f, m_Position.y + 2.0f, m_Position.z + kLayer));
  m_pDescriptionImage->set_Size(ZVec2(kPlateWidth, kPlateHeight));
  m_pDescriptionImage->set_iDictionaryID(slot);
  m_pDescriptionImage->set_iTextureMode(m_iTextureMode);
  m_pDescriptionImage->setTexturePath(m_TexturePath);
  m_pDescriptionImage->initialize(m_iTextureMode == 1 ? "bplate" : "button_plate", nullptr);
}

void FEButton::Step() {
  if (m_pButtonImage) m_pButtonImage->Step();
  if (m_pDescriptionImage) m_pDescriptionImage->Step();
}

void FEButton::Render() {
  if (m_pButtonImage) m_pButtonImage->Render();
  if (m_pDescriptionImage) m_pDescriptionImage->Render();
  if (!m_pDescription) return;
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font) return;
  font->set_scale_X(0.18f);
  font->set_scale_Y(0.2f);
  const int w = font->get_TextLen(m_pDescription, 0.18f);
  const bool known = m_iButonID >= 0 && m_iButonID < 4;
  const ZColor colour = known ? ZColor(kLooks[m_iButonID].r, kLooks[m_iButonID].g, kLooks[m_iButonID].b, 255)
                              : ZColor(0, 0, 0, 255);
  // The text is centred on x + 96: with x = 258 and a width of 61, half is cut to 30 and printing
  // starts at 324.
  font->PrintText(m_pDescription, static_cast<int>(8.0f + 88.0f + m_Position.x - static_cast<float>(w / 2)),
                  static_cast<int>(10.0f + m_Position.y), 1.0f, colour, m_Position.z - kLayer);
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
