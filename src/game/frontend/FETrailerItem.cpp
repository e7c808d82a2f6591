/*
 * Steps an embedded movie item by hand, letting it play only while this entry is selected and
 * visible enough.
 */
#include "FETrailerItem.h"

FETrailerItem::FETrailerItem() : m_iTrailerID(0) {
#if defined(QUIMBLES_VARIANT_LATE3)
  // This build's movie part plays the movie of its place.
  m_Movie.set_ItemID(kTrailerMovie);
#endif
}

FETrailerItem::~FETrailerItem() = default;

void FETrailerItem::Render() { FEMenuPaddedItem::Render(); }

int FETrailerItem::Step(int& word) {
  if (m_fadeValue < 50.0f || !m_Selected) {
    m_Movie.set_iMoviePlayFadeDir(0);
    return 0;
  }
  // Starts only from idle, so pressing X again during playback does not restart it.
  if (m_Movie.get_iMoviePlayFadeDir() == 0 && (word & FE_PAD_X)) m_Movie.startPlayback();
#if defined(QUIMBLES_VARIANT_LATE3)
  m_Movie.playMovie();
#else
  m_Movie.playMovie(kTrailerMovie);
#endif
  return 0;
}
