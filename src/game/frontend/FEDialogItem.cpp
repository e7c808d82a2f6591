/*
 * Measures and prints one answer: the dialog asks for its width, hands back an x offset, and
 * PrintItem draws there. Font scales are set back to 1 after printing because the font object is
 * shared.
 */
#include "FEDialogItem.h"

#include "FEDraw.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "ZColor.h"

namespace {

Quimbles2dFont* bigFont() {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  return fonts ? fonts->get_N2dFBFont() : nullptr;
}

}  // namespace

FEDialogItem::FEDialogItem() {}

FEDialogItem::~FEDialogItem() {}

// Returns the width, not the value stored by set_printParameter; without a font or text it is just
// the 40 units of spacing.
float FEDialogItem::get_printParameter() {
  Quimbles2dFont* font = bigFont();
  const int width = font && m_Description ? font->get_TextLen(m_Description, 0.23f) : 0;
  return static_cast<float>(width) + 40.0f;
}

void FEDialogItem::PrintItem(char* text, char*) {
  Quimbles2dFont* font = bigFont();
  if (!font) return;
  font->set_scale_X(0.23f);
  font->set_scale_Y(0.34f);
  const uint8_t level = m_Selected ? 255 : 135;
  const ZColor colour(level, level, level, fedraw::alphaOf(m_fadeValue));
  font->PrintText(text, static_cast<int>(320.0f + m_printParameter),
                  static_cast<int>(160.0f - 480.0f * font->get_fontHeight(0.34f)), 1.0f, colour, 0.00001f);
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
