/*
 * Runs one gallery entry: it draws the selected movie's number and picture and carries a playback
 * through fade-out, movie and fade-in. Step checks whether the item may act, takes the buttons and
 * then calls playMovie. startPlayback only sets m_iMoviePlayFadeDir to 1 and starts the fader;
 * playMovie moves that state on to -1 and back to 0 by watching the fader's cover. The destructor,
 * setMovieImage, startPlayback and Render serve every variant, while the name table, Step and
 * playMovie here are left out under QUIMBLES_VARIANT_LATE3.
 */
#include "FEMovieSelectItem.h"

#include <cstdio>

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "FEDraw.h"
#include "FEMenuMenu.h"
#include "FESprite.h"
#include "GameSound.h"
#include "Game_SndInterface.h"
#include "MoviePlayer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "QuimblesGameSound.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"
#include "ZColor.h"

#if !defined(QUIMBLES_VARIANT_LATE3)
// The place in the table is the movie number. "extra_1" stands twice: number 24 is still below
// kFirstExtraMovie and gives "movies/extra_1.pss", number 25 gives "extras/extra_1.pss".
const char quimbles_movies[kNumQuimblesMovies][kMovieNameSize] = {
    "teaser",   "dreskflr", "meetzib",  "wimb",     "sushi",    "plestor",  "torvoapt", "lobby",
    "plstlair", "torvotra", "banish",   "fight",    "vault1",   "vusk",     "vault2",   "vault4",
    "ending",   "vault3",   "musical",  "slumber",  "trainer1", "trainer2", "trainer3", "trailer",
    "extra_1",  "extra_1",  "extra_2",  "extra_3",  "extra_4",  "extra_5",  "extra_6",  "extra_7",
    "extra_8",  "extra_9",  "extra_10", "extra_11", "extra_12"};

#endif

namespace {

// The fader's step while a movie's playback covers and uncovers the screen.
constexpr float kMovieFade = 3.0f;
// Where the still and the locked picture stand, and their size.
constexpr float kImageX = 146.0f;
constexpr float kImageY = 254.0f;
constexpr float kImageDepth = 0.5f;
constexpr float kImageWidth = 257.0f;
constexpr float kImageHeight = 180.0f;
// The number's place and scale without the menu's.
constexpr float kDefaultX = 457.0f;
constexpr float kDefaultY = 373.0f;
constexpr float kNumberDepth = 0.00001f;

#if !defined(QUIMBLES_VARIANT_LATE3)
// Null without a sound interface, and possibly null with one, so callers test the result.
ZAudio::AudioStream_Base* musicStreams() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  return si ? si->m_AudioStream : nullptr;
}

void setMusicVolume(int volume) {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (!streams) return;
  const int scaled = GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, volume);
  streams->setVolume(CAIManager::instance()->GetMusicStreamHandle(), static_cast<ZAudio::u8>(scaled & 0xFF));
}
#endif

}  // namespace

#if !defined(QUIMBLES_VARIANT_LATE3)
// The path is emptied before the number is checked, so a refused number still leaves a valid empty
// string. A null path or a size of 0 or less is refused before anything is written.
bool FEMovieSelectItem::moviePath(int movieID, char* path, int size) {
  if (!path || size <= 0) return false;
  path[0] = '\0';
  if (movieID < 0 || movieID >= kNumQuimblesMovies) return false;
  // The names fill at most their 16 bytes: printed within them.
  std::snprintf(path, static_cast<size_t>(size), movieID < kFirstExtraMovie ? "movies/%.*s.pss" : "extras/%.*s.pss",
                kMovieNameSize, quimbles_movies[movieID]);
  return true;
}
#endif

#if defined(QUIMBLES_VARIANT_LATE2)
FEMovieSelectItem::FEMovieSelectItem() : m_pMovieImage(nullptr), m_bUnlocked(1), m_iMoviePlayFadeDir(0) {
  m_bTreatLeftUpEqualy = true;
}
#elif !defined(QUIMBLES_VARIANT_LATE3)
FEMovieSelectItem::FEMovieSelectItem()
    : m_pMovieImage(nullptr), m_pLockedMovieImage(nullptr), m_bUnlocked(1), m_iMoviePlayFadeDir(0), m_iMovieID(0) {
  m_bTreatLeftUpEqualy = true;
}
#endif

FEMovieSelectItem::~FEMovieSelectItem() {
  delete m_pMovieImage;
  m_pMovieImage = nullptr;
#if !defined(QUIMBLES_VARIANT_LATE2) && !defined(QUIMBLES_VARIANT_LATE3)
  delete m_pLockedMovieImage;
  m_pLockedMovieImage = nullptr;
#endif
}

// The caller owns the picture. The still and the locked picture get the same place and size, so
// Render can show either one in the same frame on screen.
FESprite* FEMovieSelectItem::makeImage(const char* name) {
  FESprite* image = SRB_NEW FESprite();
  image->set_Position(ZVec3(kImageX, kImageY, kImageDepth));
  image->set_Size(ZVec2(kImageWidth, kImageHeight));
  image->initialize(name, nullptr);
  return image;
}

void FEMovieSelectItem::setMovieImage(const char* name) {
  delete m_pMovieImage;
  m_pMovieImage = makeImage(name);
}

#if !defined(QUIMBLES_VARIANT_LATE2) && !defined(QUIMBLES_VARIANT_LATE3)
void FEMovieSelectItem::setLockedMovieImage(const char* name) {
  delete m_pLockedMovieImage;
  m_pLockedMovieImage = makeImage(name);
}
#endif

void FEMovieSelectItem::startPlayback() {
  playSound(3);
  m_iMoviePlayFadeDir = 1;
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->set_FadingStyle(0);
  fader->Fade(kMovieFade);
}

#if !defined(QUIMBLES_VARIANT_LATE3)
int FEMovieSelectItem::Step(int& word) {
#if defined(QUIMBLES_VARIANT_LATE2)
  // The lock was set when the menu was built; the movie is the item's place.
  if (m_pMovieImage) m_pMovieImage->Step();
  if (m_fadeValue < 50.0f || !m_Selected) return 0;
  const int movieID = m_ItemID;
#else
  if (m_pMovieImage) m_pMovieImage->Step();
  if (m_pLockedMovieImage) m_pLockedMovieImage->Step();
  // This also holds back a running playback: playMovie is not reached while the item is unselected
  // or its fade is below 50, so the playback state stays where it is.
  if (m_fadeValue < 50.0f || !m_Selected) return 0;
  // Read again before the buttons are looked at, so a movie unlocked since the last frame answers
  // X at once. Render chooses the picture by the same flag.
  m_bUnlocked = SRBMemcard::instance()->isMovieUnlocked(m_iMovieID) ? 1 : 0;
  const int movieID = m_iMovieID;
#endif
  // Buttons count only while idle; otherwise X during a fade would start the sound and the fader
  // over again.
  if (m_iMoviePlayFadeDir == 0) {
    if (word & FE_PAD_X) {
      if (m_bUnlocked)
        startPlayback();
      else
        playSound(1);
    }
    // A locked movie can still be watched with SQUARE.
    if ((word & FE_PAD_SQUARE) && !m_bUnlocked && m_iMoviePlayFadeDir == 0) startPlayback();
  }
  // Also runs in the frame that started a playback; while idle it changes nothing.
  playMovie(movieID);
  return 0;
}

void FEMovieSelectItem::playMovie(int movieID) {
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  if (m_iMoviePlayFadeDir > 0) {
    const float cover = fader->get_Activity();
    // The volume falls as the cover rises: a cover of 25 gives 127 x 75 / 100 = 95.25, cut to 95
    // before scaleVol.
    if (Game_SndInterface::instance())
      setMusicVolume(static_cast<int>(127.0 * (100.0 - static_cast<double>(cover)) / 100.0));
    if (cover < 100.0f) return;
    const int music = CAIManager::instance()->GetMusicStreamHandle();
    if (ZAudio::AudioStream_Base* streams = musicStreams()) {
      // The music has to go before the movie starts. The wait that follows is capped, so a stream
      // that does not empty delays the movie by at most kMusicDrainFrames rounds.
      streams->purgeAll(music);
      // The stream lets go of an item whose file is being read only once
      // the disc has answered: the disc gets its time between the frames.
      for (int n = 0; n < FEMenuMenu::kMusicDrainFrames && streams->getNumItemsQueued(music) != 0; ++n) {
        GameSound::instance()->gameFrame();
        QuimblesGameSound::waitForFileOperations();
      }
    }
    char path[64];
    if (moviePath(movieID, path, static_cast<int>(sizeof path)))
      PlayMovie(path, false);
    else
      std::printf("ERROR: no movie number %d\n", movieID);
    // Reached with or without a movie played, so the screen is uncovered again in either case.
    m_iMoviePlayFadeDir = -1;
    fader->Fade(-kMovieFade);
    if (ZAudio::AudioStream_Base* streams = musicStreams()) {
      // The fade left the volume at 0 (a cover of 100 gives 127 x 0), so it is raised before the
      // music is queued. The capped wait can end with items still queued, hence the count is asked
      // again first.
      setMusicVolume(127);
#if defined(QUIMBLES_VARIANT_EARLY)
      if (streams->getNumItemsQueued(music) == 0) streams->queueFile("ZMusic/FrontEnd.zs", music, 0, 0, nullptr);
#else
      if (streams->getNumItemsQueued(music) == 0) streams->queueFile("ZMusic/FrontEnd.zs", music, 0, 0, 0, nullptr);
#endif
    }
  } else if (m_iMoviePlayFadeDir < 0) {
    if (fader->get_Activity() <= 0.0f) m_iMoviePlayFadeDir = 0;
  }
}

#endif

void FEMovieSelectItem::Render() {
  if (!m_Selected) return;
  // Has to come before m_curColor is read for the number's colour.
  colorStep();
  const ZColor colour(fedraw::byteOf(m_curColor.x), fedraw::byteOf(m_curColor.y), fedraw::byteOf(m_curColor.z),
                      fedraw::alphaOf(m_fadeValue));
  const float x = m_PositionInfo ? m_PositionInfo->x : kDefaultX;
  const float y = m_PositionInfo ? m_PositionInfo->y : kDefaultY;
  const ZVec2 scale = m_Scale ? *m_Scale : ZVec2(menu_item_scale, menu_item_scale);
  QuimblesFontBase* fonts = QuimblesFontBase::existingInstance();
  // Without a font only the number is dropped; the picture further down is still drawn.
  if (Quimbles2dFont* font = fonts ? fonts->get_N2dFBFont() : nullptr) {
    font->set_scale_X(scale.x);
    font->set_scale_Y(scale.y);
    char number[16];
    std::snprintf(number, sizeof number, "%02d", m_ItemID + 1);
    const float size = *m_ScaleValue;
    // The width is measured at the scaled size for centring: a number 60 wide at x = 457 starts at
    // 427.
    const int length = font->get_TextLen(number, size * scale.x);
    font->PrintText(number, static_cast<int>(x - static_cast<float>(length) / 2.0f), static_cast<int>(y), size, colour,
                    kNumberDepth);
    // Other text uses this same font object, so the scale goes back to 1 once the number is
    // printed.
    font->set_scale_X(1.0f);
    font->set_scale_Y(1.0f);
  }
#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_VARIANT_LATE3)
  FESprite* image = m_pMovieImage;  // the locked picture itself while locked
#else
  FESprite* image = m_bUnlocked ? m_pMovieImage : m_pLockedMovieImage;
#endif
  if (image) image->Render();
}
