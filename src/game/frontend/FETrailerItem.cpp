#include "FETrailerItem.h"

FETrailerItem::FETrailerItem() : m_iTrailerID(0) {}

FETrailerItem::~FETrailerItem() = default;

void FETrailerItem::Render() { FEMenuPaddedItem::Render(); }

int FETrailerItem::Step(int& word) {
  if (m_fadeValue < 50.0f || !m_Selected) {
    m_Movie.set_iMoviePlayFadeDir(0);
    return 0;
  }
  if (m_Movie.get_iMoviePlayFadeDir() == 0 && (word & FE_PAD_X)) m_Movie.startPlayback();
  m_Movie.playMovie(kTrailerMovie);
  return 0;
}
