/*
 * Splits one string at each '%' and prints the pieces as centred rows, leaving the source text
 * unchanged and the shared font's scales at 1.
 */
#include "FEDialogText.h"

#include <cstdio>
#include <cstring>

#include "FEDraw.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "ZColor.h"

FEDialogText::FEDialogText() {}

FEDialogText::~FEDialogText() {}

void FEDialogText::PrintItem(char* text, char*) {
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr;
  if (!font || !text) return;
  font->set_scale_X(0.23f);
  font->set_scale_Y(0.34f);
  const ZColor colour(100, 200, 255, fedraw::alphaOf(m_fadeValue));
  const char* start = text;
  for (int line = 0;; ++line) {
    const char* end = std::strchr(start, '%');
    // For example "A%%B" gives lengths 1, 0 and 1, printed at y 365, 335 and 305.
    const size_t length = end ? static_cast<size_t>(end - start) : std::strlen(start);
    char buffer[kLineSize];
    // The precision ends the copy at the '%' and limits a piece of 100 characters to 63 plus the
    // NUL.
    std::snprintf(buffer, sizeof buffer, "%.*s", static_cast<int>(length < kLineSize ? length : kLineSize - 1),
                  start);
    font->PrintText(buffer, static_cast<int>(340.0f - 0.5f * static_cast<float>(font->get_TextLen(buffer, 0.23f))),
                    365 - 30 * line, 1.0f, colour, 0.0001f);
    if (!end) break;
    start = end + 1;
  }
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}
