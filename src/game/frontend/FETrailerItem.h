// FETrailerItem: the extras menu's "VIEW TRAILER" entry: a picture-pad item
// (FEMenuPaddedItem) that plays the trailer (movie 23, "movies/trailer.pss")
// the way a gallery's movie item plays its movie, without any lock.
//
// The playback is a movie item of its own (m_Movie, built after the padded
// part and without pictures; like the padded part it takes a return id).
// The trailer item steps and draws for both: while it is selected and its
// fade value is 50 or more, X (while idle) plays sound 3 and starts the
// cover, and every such Step runs one frame of the movie part's playback;
// losing the selection or fading below 50 puts the playback back to idle
// at once. There is no SQUARE rule. Step never chooses the item: it answers
// 0. Drawing is the padded item's.
//
// m_iTrailerID is kept for the front end and not used otherwise.
//
// Main thread only.
#pragma once
#include "FEMenuPaddedItem.h"
#include "FEMovieSelectItem.h"

class FETrailerItem : public FEMenuPaddedItem {
 public:
  // The movie the trailer item plays.
  static constexpr int kTrailerMovie = 23;

  // The padded part, then the movie part; trailer id 0.
  FETrailerItem();
  // The movie part goes first, then the padded part.
  ~FETrailerItem() override;

  // The padded item's drawing.
  void Render() override;
  // See above; always 0.
  int Step(int& word) override;

  void set_iTrailerID(int id) { m_iTrailerID = id; }
  int get_iTrailerID() const { return m_iTrailerID; }
  FEMovieSelectItem& get_Movie() { return m_Movie; }

 private:
  FEMovieSelectItem m_Movie;
  int m_iTrailerID;
};
