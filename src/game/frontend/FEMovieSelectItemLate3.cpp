// This build's movie gallery item: the movie of the item's place in its
// menu, the music purged before it and left stopped after it.
#include <cstdio>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "FEMenuMenu.h"
#include "FEMovieSelectItem.h"
#include "FESprite.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "MoviePlayer.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGameSound.h"
#include "SndInterface_Base.h"

const char quimbles_gallery_movies[kNumGalleryMovies][kMovieNameSize] = {
    "teaser",   "dreskflr", "meetzib", "wimb",   "sushi",  "plestor", "torvoapt", "lobby",
    "plstlair", "torvotra", "banish",  "fight",  "vault1", "vusk",    "vault2",   "vault4",
    "ending",   "vault3",   "musical", "slumber", "trainer1", "trainer2", "trainer3", "trailer"};

bool FEMovieSelectItem::m_bMusicLeftStopped = false;

namespace {

// The fader's step back once the movie has played.
constexpr float kMovieFadeBack = -3.0f;

}  // namespace

bool FEMovieSelectItem::moviePath(int itemID, char* path, int size) {
  if (!path || size <= 0) return false;
  path[0] = '\0';
  if (itemID < 0 || itemID >= kNumGalleryMovies) return false;
  // The names fill at most their 16 bytes: printed within them.
  std::snprintf(path, static_cast<size_t>(size), "movies/%.*s.pss", kMovieNameSize, quimbles_gallery_movies[itemID]);
  return true;
}

FEMovieSelectItem::FEMovieSelectItem() : m_pMovieImage(nullptr), m_bUnlocked(1), m_iMoviePlayFadeDir(0) {
  m_bTreatLeftUpEqualy = true;
}

int FEMovieSelectItem::Step(int& word) {
  if (m_pMovieImage) m_pMovieImage->Step();
  if (m_fadeValue < 50.0f || !m_Selected) return 0;
  if (m_iMoviePlayFadeDir == 0 && (word & FE_PAD_X)) {
    if (m_bUnlocked)
      startPlayback();
    else
      playSound(1);
  }
  playMovie();
  return 0;
}

void FEMovieSelectItem::playMovie() {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  if (m_iMoviePlayFadeDir > 0) {
    if (fader->get_Activity() < 100.0f) return;
    if (ZAudio::SndInterface_Base* si = Game_SndInterface::instance()) {
      ZAudio::AudioStream_Base* streams = si->m_AudioStream;
      const int music = CAIManager::instance()->GetMusicStreamHandle();
      if (streams) {
        streams->purgeAll(music);
        // The purge reaches the sound processor with the next sound frame:
        // at least one runs, then more while items are queued (an error,
        // negative, ends the wait too), so that the music has stopped
        // before the movie starts. The stream lets go of an item whose
        // file is being read only once the disc has answered: the disc
        // gets its time between the frames.
        int frames = 0;
        do {
          GameSound::instance()->gameFrame();
          QuimblesGameSound::waitForFileOperations();
        } while (++frames < FEMenuMenu::kMusicDrainFrames && streams->getNumItemsQueued(music) > 0);
        m_bMusicLeftStopped = true;
      }
    }
    char path[64];
    if (moviePath(m_ItemID, path, static_cast<int>(sizeof path)))
      PlayMovie(path, false);
    else
      std::printf("ERROR: no movie at place %d\n", m_ItemID);
    m_iMoviePlayFadeDir = -1;
    fader->Fade(kMovieFadeBack);
  } else if (m_iMoviePlayFadeDir < 0) {
    if (fader->get_Activity() <= 0.0f) m_iMoviePlayFadeDir = 0;
  }
}
