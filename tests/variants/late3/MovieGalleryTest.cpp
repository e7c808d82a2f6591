// The movie gallery item of the movie-item build: the 24-name table by
// place, the playback that purges the music stream and queues nothing
// again, a place outside the table, a locked item, the trailer's place.
#include <string>
#include <vector>

#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FEMovieSelectItem.h"
#include "FESprite.h"
#include "FETrailerItem.h"
#include "FrontEndFixture.h"
#include "HostTrace.h"
#include "QuimblesFadingScreen.h"
#include "rwtexture.h"

namespace {

// The movies by place in the gallery, as the game's table lists them.
const char* const kNames[24] = {"teaser",   "dreskflr", "meetzib", "wimb",    "sushi",    "plestor",
                                "torvoapt", "lobby",    "plstlair", "torvotra", "banish",   "fight",
                                "vault1",   "vusk",     "vault2",   "vault4",   "ending",   "vault3",
                                "musical",  "slumber",  "trainer1", "trainer2", "trainer3", "trailer"};

std::vector<std::string> moviesPlayed() {
  std::vector<std::string> out;
  for (const std::string& line : host::traceLines())
    if (line.rfind("PlayMovie(", 0) == 0) out.push_back(line);
  return out;
}

class Late3Gallery : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    FrontEndTest::TearDown();
  }
  // A shown, active gallery of `count` unlocked items (pictures "teaser");
  // their return ids by place.
  void build(FEMenuMenu& menu, int count) {
    m_ids.clear();
    for (int i = 0; i < count; ++i) m_ids.push_back(menu.addMovieItem("MOVIE", "teaser", true));
    show(menu);
  }
  // The menu shown and active.
  static void show(FEMenuMenu& menu) {
    menu.set_IsActive(true);
    menu.set_fadeValue(100.0f);
    menu.set_Fade(0);
  }
  FEMovieSelectItem* movieAt(FEMenuMenu& menu, int place) {
    return static_cast<FEMovieSelectItem*>(menu.getItem(m_ids[static_cast<size_t>(place)]));
  }
  // The item at `place` becomes the only one selected.
  void select(FEMenuMenu& menu, int place) {
    menu.get_SelectedItem()->set_Selected(false);
    movieAt(menu, place)->set_Selected(true);
  }
  static int step(FEMenuMenu& menu, int word) { return menu.Step(word); }
  std::vector<int> m_ids;
  // The stream commands among the sound commands since the last call.
  std::vector<std::string> streamCommands() {
    std::vector<std::string> out;
    for (const std::string& c : soundCommands())
      if (c.rfind("stream", 0) == 0) out.push_back(c);
    return out;
  }
  // Plays the item at `place` from X to idle again and answers the movies
  // played and the stream commands at the full cover; checks the fade both
  // ways (33 steps of 3 up to 99, the 34th covers; 34 back).
  void playThrough(FEMenuMenu& menu, int place, std::vector<std::string>* played,
                   std::vector<std::string>* atCover) {
    select(menu, place);
    FEMovieSelectItem* item = movieAt(menu, place);
    QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
    fader->Fade(-100.0f);
    fader->update();
    if (m_audio) streamCommands();
    if (m_audio) patches();
    step(menu, FE_PAD_X);
    if (m_audio) {
      EXPECT_EQ(patches(), (std::vector<int>{3}));
    }
    EXPECT_EQ(item->get_iMoviePlayFadeDir(), 1);
    EXPECT_EQ(fader->get_FadingStyle(), 0);
    EXPECT_EQ(fader->get_ActivityDirection(), 3.0f);
    for (int a = 3; a < 100; a += 3) {
      step(menu, 0);
      ASSERT_FLOAT_EQ(fader->get_Activity(), static_cast<float>(a));
    }
    // The music is not faded with the cover.
    if (m_audio) {
      EXPECT_TRUE(streamCommands().empty());
    }
    EXPECT_TRUE(moviesPlayed().empty());
    step(menu, 0);
    *played = moviesPlayed();
    if (m_audio) *atCover = streamCommands();
    EXPECT_EQ(item->get_iMoviePlayFadeDir(), -1);
    EXPECT_EQ(fader->get_ActivityDirection(), -3.0f);
    int n = 0;
    while (item->get_iMoviePlayFadeDir() != 0 && n < 100) {
      step(menu, 0);
      ++n;
    }
    EXPECT_EQ(n, 34);
    EXPECT_EQ(fader->get_Activity(), 0.0f);
  }
};

TEST_F(Late3Gallery, EachPlaceHasItsMovieUnderMoviesAndNoneOutsideTheTable) {
  for (int place = 0; place < 24; ++place) {
    char path[64];
    ASSERT_TRUE(FEMovieSelectItem::moviePath(place, path, sizeof path)) << place;
    EXPECT_EQ(std::string(path), std::string("movies/") + kNames[place] + ".pss");
  }
  for (int place : {24, 25, 36, -1}) {
    char path[64] = "x";
    EXPECT_FALSE(FEMovieSelectItem::moviePath(place, path, sizeof path)) << place;
    EXPECT_EQ(std::string(path), "") << place;
  }
}

// The item plays the movie of its place: the music stream purged at the
// full cover and nothing queued on it again, before or after the movie.
TEST_F(Late3Gallery, XPurgesTheMusicPlaysTheMovieOfThePlaceAndQueuesNothingAgain) {
  const struct {
    int place;
    const char* movie;
  } cases[] = {{0, "movies/teaser.pss"}, {1, "movies/dreskflr.pss"}, {23, "movies/trailer.pss"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.place);
    useRecordingAudio();
    FEMenuMenu menu;
    build(menu, 24);
    std::vector<std::string> played, atCover;
    playThrough(menu, c.place, &played, &atCover);
    EXPECT_EQ(played, (std::vector<std::string>{std::string("PlayMovie(\"") + c.movie + "\", 0)"}));
    EXPECT_EQ(atCover, (std::vector<std::string>{"stream 5 purge"}));
    EXPECT_TRUE(streamCommands().empty());
    aitest::RecordingAudio::uninstall(m_audio);
    m_audio = nullptr;
    host::traceClear();
  }
}

// Without the sound interface the movie plays at once at the full cover.
TEST_F(Late3Gallery, WithoutSoundTheMoviePlaysAtTheFullCover) {
  FEMenuMenu menu;
  build(menu, 3);
  std::vector<std::string> played, atCover;
  playThrough(menu, 2, &played, &atCover);
  EXPECT_EQ(played, (std::vector<std::string>{"PlayMovie(\"movies/meetzib.pss\", 0)"}));
}

// A place past the table plays nothing; the cover still clears.
TEST_F(Late3Gallery, APlacePastTheTablePlaysNothingAndFadesBack) {
  useRecordingAudio();
  FEMenuMenu menu;
  build(menu, 26);
  for (int place : {24, 25}) {
    SCOPED_TRACE(place);
    std::vector<std::string> played, atCover;
    testing::internal::CaptureStdout();
    playThrough(menu, place, &played, &atCover);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(played.empty());
    EXPECT_EQ(atCover, (std::vector<std::string>{"stream 5 purge"}));
    EXPECT_NE(out.find("ERROR: no movie at place " + std::to_string(place) + "\n"), std::string::npos);
  }
}

// A locked item shows "movie_locked" and refuses X with sound 1.
TEST_F(Late3Gallery, ALockedItemShowsTheLockedPictureAndRefusesX) {
  useRecordingAudio();
  FEMenuMenu menu;
  m_ids = {menu.addMovieItem("MOVIE1", "teaser", true), menu.addMovieItem("MOVIE2", "dreskflr", false)};
  show(menu);
  FEMovieSelectItem* open = movieAt(menu, 0);
  FEMovieSelectItem* locked = movieAt(menu, 1);
  ASSERT_NE(open, nullptr);
  ASSERT_NE(locked, nullptr);
  EXPECT_EQ(open, menu.get_firstItem());
  EXPECT_TRUE(open->get_bUnlocked());
  EXPECT_FALSE(locked->get_bUnlocked());
  ASSERT_NE(open->get_MovieImage(), nullptr);
  ASSERT_NE(locked->get_MovieImage(), nullptr);
  EXPECT_STREQ(RwTextureGetName(open->get_MovieImage()->get_Texture()), "teaser");
  EXPECT_STREQ(RwTextureGetName(locked->get_MovieImage()->get_Texture()), "movie_locked");
  EXPECT_EQ(open->get_ItemID(), 0);
  EXPECT_EQ(locked->get_ItemID(), 1);
  select(menu, 1);
  patches();
  step(menu, FE_PAD_X);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(locked->get_iMoviePlayFadeDir(), 0);
  for (int n = 0; n < 40; ++n) step(menu, 0);
  EXPECT_TRUE(moviesPlayed().empty());
}

// The trailer item's movie part stands at the trailer's place.
TEST_F(Late3Gallery, TheTrailerPlaysTheTrailer) {
  useRecordingAudio();
  FEMenuMenu menu;
  menu.addItem("MOVIES");
  menu.addTrailerItem("VIEW TRAILER", "start_button", 284, 48, 0);
  show(menu);
  menu.get_firstItem()->set_Selected(false);
  auto* trailer = static_cast<FETrailerItem*>(menu.get_firstItem()->get_next());
  trailer->set_Selected(true);
  step(menu, FE_PAD_X);
  EXPECT_EQ(trailer->get_Movie().get_iMoviePlayFadeDir(), 1);
  for (int n = 0; n < 34; ++n) step(menu, 0);
  EXPECT_EQ(moviesPlayed(), (std::vector<std::string>{"PlayMovie(\"movies/trailer.pss\", 0)"}));
  EXPECT_EQ(trailer->get_Movie().get_iMoviePlayFadeDir(), -1);
}

}  // namespace
