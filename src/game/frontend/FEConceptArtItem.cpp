#include "FEConceptArtItem.h"

#include "QuimblesFadingScreen.h"

namespace {

// The fader's step while the item covers and uncovers the screen.
constexpr float kArtFade = 3.0f;

}  // namespace

FEConceptArtItem::FEConceptArtItem() : m_iArtPlayFadeDir(0), m_iCurImageID(-1) {}

FEConceptArtItem::~FEConceptArtItem() = default;

void FEConceptArtItem::Render() { FEMenuPaddedItem::Render(); }

int FEConceptArtItem::Step(int& word) {
  // Nothing while the menu is not shown, or another item is chosen.
  if (m_fadeValue < 50.0f) return 0;
  if (!m_Selected) return 0;
  if (m_iArtPlayFadeDir == 0 && (word & FE_PAD_X)) {
    playSound(3);
    m_iArtPlayFadeDir = 1;
    QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
    fader->set_FadingStyle(0);
    fader->Fade(kArtFade);
  }
  showArt();
  return 0;
}

void FEConceptArtItem::showArt() {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  if (m_iArtPlayFadeDir == 1) {
    if (fader->get_Activity() >= 100.0f) {
      m_iArtPlayFadeDir = -1;
      fader->Fade(-kArtFade);
    }
  } else if (m_iArtPlayFadeDir == -1) {
    if (fader->get_Activity() <= 0.0f) m_iArtPlayFadeDir = 0;
  }
}
