// FEMovieSelectItem: one movie of a movie gallery, an item of a menu of
// items (FEMenuMenu) whose background is FEMovieSelectBackground.
//
// Only the selected item shows: the movie's still (or, while the movie is
// locked, the locked picture) at (146, 254, 0.5), 257 x 180, and its number
// in the gallery ("%02d" of its index + 1) in the big font, centred on the
// menu's text position (else (457, 373)) at the menu's text scale (else
// menu_item_scale), in the item's colour with alpha 255 x fade / 100, at
// depth 0.00001. LEFT and RIGHT browse the gallery like UP and DOWN
// (m_bTreatLeftUpEqualy).
//
// Playback. While the item is selected and its fade value is 50 or more,
// each Step refreshes the lock from the saved game (SRBMemcard::
// isMovieUnlocked) and, while idle, takes X: on an unlocked movie sound 3
// and the fader (style 0) covering the screen at 3 an update; on a locked
// one sound 1. SQUARE on a locked movie plays it all the same. playMovie
// then runs one frame of the playback:
//   fading to black (1)   the front end's music follows the cover down
//                         (scaleVol(FE music, 127 x (100 - cover) / 100));
//                         once the cover is full the music stream is purged
//                         and drained, the movie plays ("movies/<name>.pss"
//                         for numbers below 25, else "extras/<name>.pss",
//                         names from quimbles_movies), the music comes back
//                         at full volume with "ZMusic/FrontEnd.zs" queued
//                         again when nothing is queued, and the cover clears
//                         at 3 an update;
//   fading back (-1)      idle again once the cover has cleared.
// The movie plays inside that one call; the front end's frame stands still
// meanwhile. Without a sound interface the music steps are skipped. A movie
// number outside quimbles_movies plays nothing (the fade still runs back).
// Step never chooses the item: it answers 0.
//
// The concept-art build (QUIMBLES_VARIANT_LATE2) keeps one picture and no
// movie number: the menu that builds the item sets its lock once (the item
// shows "movie_locked" as its picture while locked) and the item plays the
// movie of its own place in the menu (m_ItemID); Step does not read the
// saved game again.
//
// Owns its pictures. Main thread only.
#pragma once
#include "FEMenuItem.h"

class FESprite;

#if defined(QUIMBLES_VARIANT_LATE3)
// This build's movie gallery item knows no movie number: an item plays the
// movie of its place in its menu (m_ItemID, counted from 0 as the menu
// adds its items), always from "movies/", and has one picture (the menu
// gives a locked movie the locked picture in its place).
//
// Step: while the item is selected, its fade value is 50 or more and no
// playback runs, X on an unlocked movie plays sound 3 and starts the
// playback (the fader, style 0, covering the screen at 3 an update); X on a
// locked one plays sound 1. playMovie then runs one frame of the playback
// each step until it is idle again:
//   fading to black (1)   once the cover is full, the front end's music
//                         stream is purged and drained (the music is not
//                         faded with the cover), the movie plays, and the
//                         cover clears at 3 an update; the music is not
//                         queued again;
//   fading back (-1)      idle again once the cover has cleared.
// An item whose place lies outside the name table plays nothing; the fade
// still runs back.
//
// The music stays stopped after the movie: the playback marks it so
// (musicLeftStopped), and the front end's frame loop, which otherwise
// queues the music again whenever its stream runs empty, then leaves it
// stopped until the front end is entered again or something else queues
// music on the stream.
constexpr int kNumGalleryMovies = 24;
constexpr int kMovieNameSize = 16;
extern const char quimbles_gallery_movies[kNumGalleryMovies][kMovieNameSize];

class FEMovieSelectItem : public FEMenuItem {
 public:
  // The file path of the movie at a place in the gallery ("movies/%s.pss");
  // false (and an empty path) for a place outside the table.
  static bool moviePath(int itemID, char* path, int size);

  // No picture, unlocked, idle; LEFT and RIGHT browse.
  FEMovieSelectItem();
  // Deletes the picture.
  ~FEMovieSelectItem() override;

  // The number and the picture, while selected.
  void Render() override;
  // See above; always 0.
  int Step(int& word) override;

  // Makes the picture anew (one made before is deleted) from the texture
  // name, without mask.
  void setMovieImage(const char* name);
  void set_bUnlocked(bool unlocked) { m_bUnlocked = unlocked ? 1 : 0; }
  // One frame of the playback (see above) of the item's movie.
  void playMovie();
  // Starts a playback: sound 3, state 1, the fader covering at 3 an update.
  void startPlayback();

  bool get_bUnlocked() const { return m_bUnlocked != 0; }
  int get_iMoviePlayFadeDir() const { return m_iMoviePlayFadeDir; }
  void set_iMoviePlayFadeDir(int dir) { m_iMoviePlayFadeDir = dir; }
  FESprite* get_MovieImage() const { return m_pMovieImage; }

  // Whether a playback has left the front end's music stopped (see above).
  static bool musicLeftStopped() { return m_bMusicLeftStopped; }
  static void setMusicLeftStopped(bool stopped) { m_bMusicLeftStopped = stopped; }

 private:
  static FESprite* makeImage(const char* name);

  static bool m_bMusicLeftStopped;

  FESprite* m_pMovieImage;
  unsigned char m_bUnlocked;
  int m_iMoviePlayFadeDir;
};
#else
// The movies' file names by movie number (0 to 36); each is played from
// "movies/" below number kFirstExtraMovie and from "extras/" from there on.
constexpr int kNumQuimblesMovies = 37;
constexpr int kMovieNameSize = 16;
constexpr int kFirstExtraMovie = 25;
extern const char quimbles_movies[kNumQuimblesMovies][kMovieNameSize];

class FEMovieSelectItem : public FEMenuItem {
 public:
  // The file path a movie number plays ("movies/%s.pss" or
  // "extras/%s.pss"); false (and an empty path) for a number outside the
  // table.
  static bool moviePath(int movieID, char* path, int size);

  // No pictures, unlocked, idle, movie 0; LEFT and RIGHT browse.
  FEMovieSelectItem();
  // Deletes both pictures.
  ~FEMovieSelectItem() override;

  // The number and the still (or the locked picture), while selected.
  void Render() override;
  // See above; always 0.
  int Step(int& word) override;

  // Each makes its picture anew (one made before is deleted) from the
  // texture name, without mask.
  void setMovieImage(const char* name);
#if defined(QUIMBLES_VARIANT_LATE2)
  void set_bUnlocked(bool unlocked) { m_bUnlocked = unlocked ? 1 : 0; }
#else
  void setLockedMovieImage(const char* name);
  void set_iMovieID(int id) { m_iMovieID = id; }
#endif
  // One frame of the playback (see above) of movie `movieID`.
  void playMovie(int movieID);
  // Starts a playback: sound 3, state 1, the fader covering at 3 an update.
  void startPlayback();

#if !defined(QUIMBLES_VARIANT_LATE2)
  int get_iMovieID() const { return m_iMovieID; }
#endif
  bool get_bUnlocked() const { return m_bUnlocked != 0; }
  int get_iMoviePlayFadeDir() const { return m_iMoviePlayFadeDir; }
  void set_iMoviePlayFadeDir(int dir) { m_iMoviePlayFadeDir = dir; }
  FESprite* get_MovieImage() const { return m_pMovieImage; }
#if !defined(QUIMBLES_VARIANT_LATE2)
  FESprite* get_LockedMovieImage() const { return m_pLockedMovieImage; }
#endif

 private:
  static FESprite* makeImage(const char* name);

#if defined(QUIMBLES_VARIANT_LATE2)
  FESprite* m_pMovieImage;
  unsigned char m_bUnlocked;
  int m_iMoviePlayFadeDir;
#else
  FESprite* m_pMovieImage;
  FESprite* m_pLockedMovieImage;
  unsigned char m_bUnlocked;
  int m_iMoviePlayFadeDir;
  int m_iMovieID;
#endif
};
#endif
