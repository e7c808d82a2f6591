// The extras menu's galleries: the movie galleries as the front end builds
// them (which still shows at 699 and 700 coins, what a fresh game may
// watch, LEFT and RIGHT browsing, the playback's fade, music and movie,
// SQUARE on a locked movie, the extra films' item "11"), the trailer item
// without a lock, and the concept-art gallery (its ends, input during a
// fade, leaving with TRIANGLE or X, coming back without a new read, the
// arrows' pulse and the number); golden images of a gallery on a locked
// and an unlocked still and of concept art 02.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "../ai/RecordingAudio.h"
#include "CAIManager.h"
#include "FEConceptArtMenu.h"
#include "FEMenuItem.h"
#include "FEMenuMenu.h"
#include "FEMovieSelectBackground.h"
#include "FEMovieSelectItem.h"
#include "FESprite.h"
#include "FETrailerItem.h"
#include "FrontEndFixture.h"
#include "Golden.h"
#include "GoldenFrames.h"
#include "HostTrace.h"
#include "Quimbles2dFont.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "rwdevice.h"
#include "rwtexture.h"

namespace {

// A gallery entry as the front end adds it: description, still, movie.
struct Entry {
  const char* text;
  const char* picture;
  int movie;
};

// The story movies' gallery and the extra films' gallery, in order.
const Entry kStory[23] = {
    {"MOVIE1", "teaser", 0},     {"MOVIE2", "dreskflr", 1},   {"MOVIE3", "meetzib", 2},    {"MOVIE4", "wimb", 3},
    {"MOVIE5", "sushi", 4},      {"MOVIE6", "plestor", 5},    {"MOVIE7", "torvoapt", 6},   {"MOVIE8", "lobby", 7},
    {"MOVIE9", "plstlair", 8},   {"MOVIE10", "torvotra", 9},  {"MOVIE11", "banish", 10},   {"MOVIE12", "fight", 11},
    {"MOVIE13", "vault1", 12},   {"MOVIE14", "vusk", 13},     {"MOVIE15", "vault2", 14},   {"MOVIE16", "vault4", 15},
    {"MOVIE17", "ending", 16},   {"MOVIE18", "vault3", 17},   {"MOVIE19", "musical", 18},  {"MOVIE20", "slumber", 19},
    {"MOVIE21", "training1", 20}, {"MOVIE22", "training2", 21}, {"MOVIE23", "training3", 22}};
const Entry kExtras[11] = {{"01", "extras_1", 25}, {"02", "extras_2", 26}, {"03", "extras_3", 27},
                           {"04", "extras_4", 28}, {"05", "extras_5", 29}, {"06", "extras_6", 30},
                           {"07", "extras_7", 31}, {"09", "extras_9", 33}, {"10", "extras_10", 34},
                           {"11", "extras_2", 35}, {"12", "extras_12", 36}};

const RwRaster* rasterOf(const FESprite* sprite) {
  return sprite && sprite->get_Texture() ? RwTextureGetRaster(sprite->get_Texture()) : nullptr;
}

std::string textureName(const FESprite* sprite) {
  return sprite && sprite->get_Texture() ? RwTextureGetName(sprite->get_Texture()) : "";
}

// The movies the player was asked for since the trace was cleared.
std::vector<std::string> moviesPlayed() {
  std::vector<std::string> out;
  for (const std::string& line : host::traceLines())
    if (line.rfind("PlayMovie(", 0) == 0) out.push_back(line);
  return out;
}

// A music stream that, after a purge, finds its queue empty once (the
// playback's drain) and then holds an item that another part of the game
// queued while the movie played (test double).
class RefillingStream : public aitest::RecordingStream {
 public:
  using RecordingStream::RecordingStream;
  int purgeAll(int h) override {
    m_afterPurge = 0;
    return RecordingStream::purgeAll(h);
  }
  int getNumItemsQueued(int h) override {
    if (m_afterPurge >= 0 && ++m_afterPurge == 2) queued = 1;
    return RecordingStream::getNumItemsQueued(h);
  }

 private:
  int m_afterPurge = -1;
};

class Extras : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    SRBMemcard::instance()->reset();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    SRBMemcard::instance()->reset();
    FrontEndTest::TearDown();
  }

  // A gallery as the front end builds it, shown and active.
  template <size_t N>
  static void buildGallery(FEMenuMenu& menu, const Entry (&entries)[N]) {
    menu.set_PositionInfo(ZVec3(274.0f, 230.0f, 0.0f));
    menu.set_Scale(ZVec2(0.17f, 0.19f));
    menu.set_ButtonEnter("PLAY", ZVec3(230.0f, 43.0f, 0.3f));
    menu.set_ButtonCancel("BACK", ZVec3(242.0f, 18.0f, 0.3f));
    menu.set_Bgr(SRB_NEW FEMovieSelectBackground);
    for (const Entry& e : entries) menu.addMovieItem(e.text, e.picture, "movie_locked", e.movie);
    menu.set_IsActive(true);
    menu.set_fadeValue(100.0f);
    menu.set_Fade(0);
  }
  static FEMovieSelectItem* movieAt(FEMenuMenu& menu, int index) {
    return static_cast<FEMovieSelectItem*>(itemAt(menu, index));
  }
  static int step(FEMenuMenu& menu, int word) { return menu.Step(word); }
  static void setTotalCoins(uint32_t total) {
    savedgamedata* d = SRBMemcard::instance()->getSavedGameData();
    d->level[1].coins = 400;
    d->level[3].coins = total - 400;
  }
  // Frames without input until the item is idle again (at most `limit`).
  static int framesUntilIdle(FEMenuMenu& menu, FEMovieSelectItem* item, int limit) {
    int n = 0;
    while (item->get_iMoviePlayFadeDir() != 0 && n < limit) {
      step(menu, 0);
      ++n;
    }
    return n;
  }
};

// Items 18 to 23 of the first gallery open at 700 coins over all levels;
// at 699 they show the locked picture. Item 17 (the ending) stays locked:
// coins do not open it.
TEST_F(Extras, TheLastSixStoryMoviesOpenAtSevenHundredCoins) {
  struct Case {
    uint32_t coins;
    bool open;
  };
  for (const Case c : {Case{699, false}, Case{700, true}}) {
    SCOPED_TRACE(c.coins);
    SRBMemcard::instance()->reset();
    setTotalCoins(c.coins);
    ASSERT_EQ(SRBMemcard::instance()->getTotalCoins(), c.coins);
    FEMenuMenu menu;
    buildGallery(menu, kStory);
    for (int index = 16; index <= 22; ++index) {
      SCOPED_TRACE(index + 1);
      select(menu, index);
      step(menu, 0);
      FEMovieSelectItem* item = movieAt(menu, index);
      const bool open = index >= 17 && c.open;
      EXPECT_EQ(item->get_bUnlocked(), open);
      const RwRaster* still = rasterOf(item->get_MovieImage());
      const RwRaster* locked = rasterOf(item->get_LockedMovieImage());
      ASSERT_NE(still, nullptr);
      ASSERT_NE(locked, nullptr);
      const Pass pass = draw2d([&] { menu.RenderChildren(); });
      int stills = 0, lockeds = 0;
      for (const fetest::Drawn& d : pass.paths) {
        stills += d.texture == still;
        lockeds += d.texture == locked;
      }
      EXPECT_EQ(stills, open ? 1 : 0);
      EXPECT_EQ(lockeds, open ? 0 : 1);
    }
  }
}

// On a fresh game the teaser and the second movie are watchable, the third
// (level 1 not yet complete) is not.
TEST_F(Extras, OnAFreshGameTheFirstTwoMoviesAreOpen) {
  FEMenuMenu menu;
  buildGallery(menu, kStory);
  const bool expected[3] = {true, true, false};
  for (int index = 0; index < 3; ++index) {
    select(menu, index);
    step(menu, 0);
    EXPECT_EQ(movieAt(menu, index)->get_bUnlocked(), expected[index]) << index;
  }
}

// X on the second movie of a fresh game: sound 3, the cover comes at 3 an
// update while the music follows it down, then at full cover the music is
// purged, "movies/dreskflr.pss" plays with its sound, the music is back at
// full volume with the front end's file queued, and the cover clears; the
// item is idle once it has cleared.
TEST_F(Extras, XOnAnOpenMovieFadesPlaysItAndBringsTheMusicBack) {
  useRecordingAudio();
  FEMenuMenu menu;
  buildGallery(menu, kStory);
  select(menu, 1);
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  fader->Fade(-100.0f);
  fader->update();
  soundCommands();
  step(menu, FE_PAD_X);
  FEMovieSelectItem* item = movieAt(menu, 1);
  EXPECT_EQ(patches(), (std::vector<int>{3}));
  EXPECT_EQ(item->get_iMoviePlayFadeDir(), 1);
  EXPECT_EQ(fader->get_FadingStyle(), 0);
  EXPECT_EQ(fader->get_ActivityDirection(), 3.0f);
  soundCommands();
  std::vector<std::string> expected;
  for (int a = 3; a < 100; a += 3) {
    step(menu, 0);
    ASSERT_FLOAT_EQ(fader->get_Activity(), static_cast<float>(a));
    expected.push_back("stream 5 volume " + std::to_string(127 * (100 - a) / 100));
  }
  EXPECT_EQ(soundCommands(), expected);
  EXPECT_TRUE(moviesPlayed().empty());
  step(menu, 0);  // full cover: the movie
  EXPECT_EQ(soundCommands(), (std::vector<std::string>{"stream 5 volume 0", "stream 5 purge", "stream 5 volume 127",
                                                       "stream 5 file ZMusic/FrontEnd.zs"}));
  EXPECT_EQ(moviesPlayed(), (std::vector<std::string>{"PlayMovie(\"movies/dreskflr.pss\", 0)"}));
  EXPECT_EQ(item->get_iMoviePlayFadeDir(), -1);
  EXPECT_EQ(fader->get_ActivityDirection(), -3.0f);
  // 97 down to 1, then 0: idle.
  EXPECT_EQ(framesUntilIdle(menu, item, 100), 34);
  EXPECT_EQ(fader->get_Activity(), 0.0f);
  EXPECT_TRUE(patches().empty());
}

// After the movie the front end's music is queued again only when nothing
// was queued on the stream meanwhile.
TEST_F(Extras, TheMusicIsQueuedAgainOnlyWhenNothingWasQueued) {
  for (bool refilled : {false, true}) {
    SCOPED_TRACE(refilled);
    useRecordingAudio();
    if (refilled) {
      aitest::RecordingAudio* audio = m_audio;
      delete m_audio->m_AudioStream;
      m_audio->m_AudioStream = new RefillingStream([audio](const std::string& text) { audio->note(text); });
    }
    FEMenuMenu menu;
    buildGallery(menu, kStory);
    select(menu, 0);
    step(menu, FE_PAD_X);
    for (int n = 0; n < 34; ++n) step(menu, 0);
    ASSERT_EQ(moviesPlayed().size(), 1u);
    std::vector<std::string> after;
    for (const std::string& c : soundCommands())
      if (c.rfind("stream", 0) == 0) after.push_back(c);
    ASSERT_GE(after.size(), 2u);
    std::vector<std::string> expected{"stream 5 volume 0", "stream 5 purge", "stream 5 volume 127"};
    if (!refilled) expected.push_back("stream 5 file ZMusic/FrontEnd.zs");
    EXPECT_EQ(std::vector<std::string>(after.end() - static_cast<long>(expected.size()), after.end()), expected);
    aitest::RecordingAudio::uninstall(m_audio);
    m_audio = nullptr;
    host::traceClear();
  }
}

// A locked movie refuses X with sound 1 and nothing else; SQUARE plays it
// all the same (the menu's own sound 1 for SQUARE, then the item's 3).
TEST_F(Extras, SquarePlaysALockedMovieXRefusesIt) {
  useRecordingAudio();
  FEMenuMenu menu;
  buildGallery(menu, kStory);
  select(menu, 2);
  FEMovieSelectItem* item = movieAt(menu, 2);
  soundCommands();
  step(menu, FE_PAD_X);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(item->get_iMoviePlayFadeDir(), 0);
  EXPECT_FALSE(item->get_bUnlocked());
  step(menu, FE_PAD_SQUARE);
  EXPECT_EQ(patches(), (std::vector<int>{1, 3}));
  EXPECT_EQ(item->get_iMoviePlayFadeDir(), 1);
  for (int n = 0; n < 34; ++n) step(menu, 0);
  EXPECT_EQ(moviesPlayed(), (std::vector<std::string>{"PlayMovie(\"movies/meetzib.pss\", 0)"}));
  // SQUARE on an open movie is only the menu's refusal.
  framesUntilIdle(menu, item, 100);
  select(menu, 1);
  patches();
  step(menu, FE_PAD_SQUARE);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(movieAt(menu, 1)->get_iMoviePlayFadeDir(), 0);
}

// LEFT and RIGHT move a gallery's selection like UP and DOWN, round the
// ring; in a menu of plain items they do not.
TEST_F(Extras, LeftAndRightBrowseAGallery) {
  useRecordingAudio();
  FEMenuMenu gallery;
  buildGallery(gallery, kExtras);
  struct Case {
    int word;
    int selected;
  };
  const Case cases[] = {{FE_PAD_RIGHT, 1}, {FE_PAD_RIGHT, 2}, {FE_PAD_LEFT, 1}, {FE_PAD_LEFT, 0},
                        {FE_PAD_LEFT, 10}, {FE_PAD_RIGHT, 0}, {FE_PAD_DOWN, 1}, {FE_PAD_UP, 0}};
  for (const Case& c : cases) {
    patches();
    step(gallery, c.word);
    EXPECT_EQ(gallery.get_SelectedItem()->get_ItemID(), c.selected);
    EXPECT_EQ(patches(), (std::vector<int>{0}));
  }
  FEMenuMenu plain;
  plain.addItem("ONE");
  plain.addItem("TWO");
  plain.set_IsActive(true);
  plain.set_fadeValue(100.0f);
  plain.set_Fade(0);
  step(plain, FE_PAD_RIGHT);
  EXPECT_EQ(plain.get_SelectedItem()->get_ItemID(), 0);
  EXPECT_TRUE(patches().empty());
}

// The extra films: eleven items, no "08"; the item described "11" shows
// the still "extras_2" and plays movie 35, "extras/extra_11.pss". The demo
// has no extra films: the player plays its logo movie in its place and the
// gallery comes back as after any movie.
TEST_F(Extras, TheExtraFilmsItemElevenShowsExtrasTwoAndPlaysMovie35) {
  useRecordingAudio();
  FEMenuMenu menu;
  buildGallery(menu, kExtras);
  ASSERT_EQ(menu.get_numItems(), 11);
  FEMovieSelectItem* item = movieAt(menu, 9);
  EXPECT_STREQ(item->getDescription(), "11");
  EXPECT_EQ(item->get_iMovieID(), 35);
  EXPECT_EQ(textureName(item->get_MovieImage()), "extras_2");
  EXPECT_EQ(rasterOf(item->get_MovieImage()), rasterOf(movieAt(menu, 1)->get_MovieImage()));
  char path[64];
  ASSERT_TRUE(FEMovieSelectItem::moviePath(35, path, sizeof path));
  EXPECT_STREQ(path, "extras/extra_11.pss");
  select(menu, 9);
  step(menu, FE_PAD_X);
  EXPECT_EQ(patches(), (std::vector<int>{3}));
  for (int n = 0; n < 34; ++n) step(menu, 0);
  EXPECT_EQ(moviesPlayed(), (std::vector<std::string>{"PlayMovie(\"extras/extra_11.pss\", 0)"}));
  EXPECT_EQ(item->get_iMoviePlayFadeDir(), -1);
  EXPECT_EQ(framesUntilIdle(menu, item, 100), 34);
}

// The movie table's folders and names at the edges; numbers outside the
// table give no path.
TEST_F(Extras, MoviePathsByNumber) {
  struct Case {
    int movie;
    const char* path;
  };
  const Case cases[] = {{0, "movies/teaser.pss"},    {20, "movies/trainer1.pss"}, {23, "movies/trailer.pss"},
                        {24, "movies/extra_1.pss"},  {25, "extras/extra_1.pss"},  {32, "extras/extra_8.pss"},
                        {36, "extras/extra_12.pss"}, {37, ""},                    {-1, ""}};
  for (const Case& c : cases) {
    char path[64] = "x";
    EXPECT_EQ(FEMovieSelectItem::moviePath(c.movie, path, sizeof path), c.path[0] != '\0') << c.movie;
    EXPECT_STREQ(path, c.path) << c.movie;
  }
}

// Only the selected item draws: its number ("%02d" of its place + 1) in the
// selected colour centred on the menu's x at its y, depth 0.00001, and its
// still (open on a fresh game) at (146, 254), 257 x 180.
TEST_F(Extras, OnlyTheSelectedMovieDrawsItsNumberAndStill) {
  FEMenuMenu menu;
  buildGallery(menu, kStory);
  select(menu, 1);
  step(menu, 0);
  Pass pass = draw2d([&] {
    for (int i = 0; i < 23; ++i) movieAt(menu, i)->Render();
  });
  ASSERT_EQ(pass.texts.size(), 1u);
  const fetest::Printed& number = pass.texts[0];
  EXPECT_EQ(number.text, "02");
  Quimbles2dFont* font = QuimblesFontBase::existingInstance()->get_N2dFBFont();
  const int length = font->get_TextLen("02", fe_font_scale_factor * 0.17f);
  EXPECT_NEAR(number.x, static_cast<int>(274.0f - length / 2.0f), 1);
  EXPECT_EQ(number.y, 230);
  EXPECT_NEAR(number.depth, 0.00001f, 1e-6f);
  EXPECT_EQ(number.colour.red, 255);
  EXPECT_EQ(number.colour.green, 133);
  EXPECT_EQ(number.colour.blue, 2);
  EXPECT_EQ(number.colour.alpha, 255);
  ASSERT_EQ(pass.paths.size(), 1u);
  EXPECT_EQ(textureName(movieAt(menu, 1)->get_MovieImage()), "dreskflr");
  EXPECT_EQ(pass.paths[0].texture, rasterOf(movieAt(menu, 1)->get_MovieImage()));
  EXPECT_NEAR(pass.paths[0].minX, 146.0f - FESprite::kShiftX, 0.01f);
  EXPECT_NEAR(pass.paths[0].minY, 254.0f, 0.01f);
  EXPECT_NEAR(pass.paths[0].maxX - pass.paths[0].minX, 257.0f, 0.01f);
  EXPECT_NEAR(pass.paths[0].maxY - pass.paths[0].minY, 180.0f, 0.01f);
  EXPECT_EQ(font->get_scale_X(), 1.0f);
  EXPECT_EQ(font->get_scale_Y(), 1.0f);
}

// The trailer item plays movie 23 from movies/ with no lock (a fresh
// game), ignores SQUARE, and drops back to idle when it loses the
// selection in the middle of the fade.
TEST_F(Extras, TheTrailerPlaysWithoutALock) {
  useRecordingAudio();
  FEMenuMenu menu;
  menu.addItem("MOVIES");
  menu.addTrailerItem("VIEW TRAILER", "start_button", 284, 48, 0);
  menu.set_IsActive(true);
  menu.set_fadeValue(100.0f);
  menu.set_Fade(0);
  auto* trailer = static_cast<FETrailerItem*>(itemAt(menu, 1));
  EXPECT_EQ(trailer->get_iTrailerID(), 0);
  ASSERT_NE(trailer->get_PadImage(0), nullptr);
  EXPECT_EQ(trailer->get_Movie().get_MovieImage(), nullptr);
  select(menu, 1);
  patches();
  step(menu, FE_PAD_SQUARE);
  EXPECT_EQ(patches(), (std::vector<int>{1}));
  EXPECT_EQ(trailer->get_Movie().get_iMoviePlayFadeDir(), 0);
  step(menu, FE_PAD_X);
  EXPECT_EQ(patches(), (std::vector<int>{3}));
  EXPECT_EQ(trailer->get_Movie().get_iMoviePlayFadeDir(), 1);
  for (int n = 0; n < 34; ++n) step(menu, 0);
  EXPECT_EQ(moviesPlayed(), (std::vector<std::string>{"PlayMovie(\"movies/trailer.pss\", 0)"}));
  EXPECT_EQ(trailer->get_Movie().get_iMoviePlayFadeDir(), -1);
  step(menu, FE_PAD_UP);  // the selection moves away while the cover clears
  EXPECT_EQ(trailer->get_Movie().get_iMoviePlayFadeDir(), 0);
}

// ---- the concept-art gallery ---------------------------------------------------------------------------

class ConceptArt : public FrontEndTest {
 protected:
  // Entered from its sub-menu item: active and fading in; the first frame
  // loads picture 01; shown after 25 frames.
  void enter(FEConceptArtMenu& art) {
    art.set_IsActive(true);
    art.set_fadeDir(1);
    for (int n = 0; n < 25; ++n) step(art, 0);
    ASSERT_EQ(art.get_fadeValue(), 100.0f);
    ASSERT_EQ(art.get_fadeDir(), 0);
  }
  static int step(FEConceptArtMenu& art, int word) { return art.Step(word); }
  // A move to the next or previous picture and the 50 frames of its change.
  static void change(FEConceptArtMenu& art, int word) {
    step(art, word);
    for (int n = 0; n < 50; ++n) step(art, 0);
  }
  // Which arrows the gallery draws.
  static std::pair<bool, bool> arrowsDrawn(FEConceptArtMenu& art) {
    const RwRaster* left = rasterOf(art.get_ArrowLeft());
    const RwRaster* right = rasterOf(art.get_ArrowRight());
    EXPECT_NE(left, nullptr);
    EXPECT_NE(right, nullptr);
    bool l = false, r = false;
    for (const fetest::Drawn& d : draw2d([&] { art.Render(); }).paths) {
      l = l || d.texture == left;
      r = r || d.texture == right;
    }
    return {l, r};
  }
};

// LEFT at picture 01 and RIGHT at picture 24 refuse with sound 1 and change
// nothing; the arrow toward the end is hidden there.
TEST_F(ConceptArt, TheEndsRefuseAndHideTheirArrow) {
  useRecordingAudio();
  FEConceptArtMenu art;
  enter(art);
  ASSERT_EQ(art.get_iCurImageIndex(), 0);
  EXPECT_EQ(textureName(art.get_CurrentImage()), "c_art01");
  EXPECT_EQ(arrowsDrawn(art), std::make_pair(false, true));
  patches();
  for (int word : {FE_PAD_LEFT, FE_PAD_UP}) {
    step(art, word);
    EXPECT_EQ(patches(), (std::vector<int>{1}));
    EXPECT_EQ(art.get_iNewImageIndex(), 0);
    EXPECT_EQ(art.get_fadeDir(), 0);
  }
  for (int i = 1; i < 24; ++i) change(art, i % 2 ? FE_PAD_RIGHT : FE_PAD_DOWN);
  ASSERT_EQ(art.get_iCurImageIndex(), 23);
  EXPECT_EQ(textureName(art.get_CurrentImage()), "c_art24");
  EXPECT_EQ(art.get_fadeValue(), 100.0f);
  EXPECT_EQ(arrowsDrawn(art), std::make_pair(true, false));
  patches();
  for (int word : {FE_PAD_RIGHT, FE_PAD_DOWN}) {
    step(art, word);
    EXPECT_EQ(patches(), (std::vector<int>{1}));
    EXPECT_EQ(art.get_iNewImageIndex(), 23);
    EXPECT_EQ(art.get_fadeDir(), 0);
  }
  change(art, FE_PAD_LEFT);
  EXPECT_EQ(art.get_iCurImageIndex(), 22);
  EXPECT_EQ(arrowsDrawn(art), std::make_pair(true, true));
}

// A change: sound 0, the pressed arrow white and held, 25 frames fading out
// (the new picture loaded in the 25th), 25 fading in, the arrows pulsing
// again from white (255 + 1 caps at 150, going darker).
TEST_F(ConceptArt, APictureChangeTakesTwentyFiveFramesEachWay) {
  useRecordingAudio();
  FEConceptArtMenu art;
  enter(art);
  EXPECT_EQ(textureName(art.get_CurrentImage()), "c_art01");
  patches();
  step(art, FE_PAD_RIGHT);
  EXPECT_EQ(patches(), (std::vector<int>{0}));
  EXPECT_EQ(art.get_iRightColorDir(), 0);
  EXPECT_EQ(art.get_RightColor().m_rgba.asU32, ZColor(255, 255, 255, 255).m_rgba.asU32);
  for (int n = 1; n < 25; ++n) {
    step(art, 0);
    ASSERT_EQ(art.get_iCurImageIndex(), 0) << n;
  }
  EXPECT_EQ(art.get_RightColor().m_rgba.asU32, ZColor(255, 255, 255, 255).m_rgba.asU32);
  step(art, 0);
  EXPECT_EQ(art.get_iCurImageIndex(), 1);
  EXPECT_EQ(textureName(art.get_CurrentImage()), "c_art02");
  EXPECT_EQ(art.get_fadeDir(), 1);
  EXPECT_EQ(art.get_iRightColorDir(), 1);
  step(art, 0);
  EXPECT_EQ(art.get_RightColor().m_rgba.asAU8[ZColor::eRED], 150);
  EXPECT_EQ(art.get_iRightColorDir(), -2);
  for (int n = 1; n < 24; ++n) step(art, 0);
  EXPECT_EQ(art.get_fadeValue(), 96.0f);
  step(art, 0);
  EXPECT_EQ(art.get_fadeValue(), 100.0f);
  EXPECT_EQ(art.get_fadeDir(), 0);
  EXPECT_TRUE(patches().empty());
}

// Input counts only above fade 99: during the fade-in, during a change and
// at 99 exactly nothing happens.
TEST_F(ConceptArt, InputDuringAFadeIsIgnored) {
  useRecordingAudio();
  FEConceptArtMenu art;
  art.set_IsActive(true);
  art.set_fadeDir(1);
  patches();
  for (int n = 0; n < 24; ++n) {
    step(art, FE_PAD_RIGHT | FE_PAD_X | FE_PAD_TRIANGLE);
    ASSERT_LE(art.get_fadeValue(), 99.0f);
  }
  EXPECT_TRUE(patches().empty());
  EXPECT_EQ(art.get_iNewImageIndex(), 0);
  EXPECT_EQ(art.get_preservedResult(), 0);
  step(art, 0);
  step(art, FE_PAD_RIGHT);  // shown: the change starts
  EXPECT_EQ(patches(), (std::vector<int>{0}));
  for (int n = 0; n < 40; ++n) step(art, FE_PAD_RIGHT | FE_PAD_LEFT | FE_PAD_X);
  EXPECT_TRUE(patches().empty());
  EXPECT_EQ(art.get_iCurImageIndex(), 1);
  // Held still at 99.
  art.set_fadeDir(0);
  art.set_fadeValue(99.0f);
  step(art, FE_PAD_RIGHT | FE_PAD_TRIANGLE);
  EXPECT_TRUE(patches().empty());
  EXPECT_EQ(art.get_iNewImageIndex(), 1);
}

// TRIANGLE (sound 1) and X (sound 3) leave: the result 1 comes 25 frames
// later, once the gallery has faded out; it is then inactive and the
// fader clears. Entering again shows the picture viewed last, the same
// picture object, read no second time.
TEST_F(ConceptArt, LeavingWithTriangleOrXAndComingBack) {
  useRecordingAudio();
  struct Case {
    int word;
    int sound;
  };
  for (const Case c : {Case{FE_PAD_TRIANGLE, 1}, Case{FE_PAD_X, 3}}) {
    SCOPED_TRACE(c.sound);
    FEConceptArtMenu art;
    enter(art);
    change(art, FE_PAD_RIGHT);
    ASSERT_EQ(art.get_iCurImageIndex(), 1);
    FESprite* picture = art.get_CurrentImage();
    RwTexture* texture = picture->get_Texture();
    patches();
    EXPECT_EQ(step(art, c.word), 0);
    EXPECT_EQ(patches(), (std::vector<int>{c.sound}));
    int frames = 0, result = 0;
    while (result == 0 && frames < 100) {
      result = step(art, 0);
      ++frames;
    }
    EXPECT_EQ(result, 1);
    EXPECT_EQ(frames, 25);
    EXPECT_FALSE(art.get_IsActive());
    EXPECT_EQ(QuimblesFadingScreen::instance()->get_ActivityDirection(), -5.0f);
    EXPECT_EQ(art.get_CurrentImage(), picture);
    enter(art);
    EXPECT_EQ(art.get_iCurImageIndex(), 1);
    EXPECT_EQ(art.get_CurrentImage(), picture);
    EXPECT_EQ(art.get_CurrentImage()->get_Texture(), texture);
  }
}

// As the root the gallery takes neither TRIANGLE nor X.
TEST_F(ConceptArt, TheRootDoesNotLeave) {
  useRecordingAudio();
  FEConceptArtMenu art;
  art.set_IsRoot(true);
  enter(art);
  patches();
  step(art, FE_PAD_TRIANGLE);
  step(art, FE_PAD_X);
  EXPECT_TRUE(patches().empty());
  EXPECT_EQ(art.get_fadeDir(), 0);
}

// The arrows pulse by 2 between grey 80 and 150, from 150 going darker.
TEST_F(ConceptArt, TheArrowsPulseBetweenEightyAndOneFifty) {
  FEConceptArtMenu art;
  struct Case {
    int steps;
    int grey;
    int dir;
  };
  const Case cases[] = {{1, 148, -2}, {35, 80, -2}, {36, 80, 2}, {37, 82, 2}, {71, 150, 2}, {72, 150, -2}};
  int done = 0;
  for (const Case& c : cases) {
    for (; done < c.steps; ++done) art.colorStep();
    EXPECT_EQ(art.get_LeftColor().m_rgba.asAU8[ZColor::eRED], c.grey) << c.steps;
    EXPECT_EQ(art.get_iLeftColorDir(), c.dir) << c.steps;
    EXPECT_EQ(art.get_RightColor().m_rgba.asU32, art.get_LeftColor().m_rgba.asU32);
  }
}

// The number: "%02d" of the picture + 1, centred on x = 316 at y = 80 in
// (180, 100, 50) with the fade's alpha, depth 0.2; nothing before the first
// picture; the big font's scales are back to 1 afterwards.
TEST_F(ConceptArt, TheNumberUnderThePicture) {
  FEConceptArtMenu art;
  EXPECT_TRUE(draw2d([&] { art.printIndex(); }).texts.empty());
  enter(art);
  change(art, FE_PAD_RIGHT);
  art.set_fadeValue(50.0f);
  const Pass pass = draw2d([&] { art.printIndex(); });
  ASSERT_EQ(pass.texts.size(), 1u);
  Quimbles2dFont* font = QuimblesFontBase::existingInstance()->get_N2dFBFont();
  const int length = font->get_TextLen("02", 0.27f);
  EXPECT_EQ(pass.texts[0].text, "02");
  EXPECT_NEAR(pass.texts[0].x, static_cast<int>(316.0f - length / 2.0f), 1);
  EXPECT_EQ(pass.texts[0].y, 80);
  EXPECT_NEAR(pass.texts[0].depth, 0.2f, 1e-5f);
  EXPECT_EQ(pass.texts[0].colour.red, 180);
  EXPECT_EQ(pass.texts[0].colour.green, 100);
  EXPECT_EQ(pass.texts[0].colour.blue, 50);
  EXPECT_EQ(pass.texts[0].colour.alpha, 127);
  EXPECT_EQ(font->get_scale_X(), 1.0f);
  EXPECT_EQ(font->get_scale_Y(), 1.0f);
}

// ---- golden images ---------------------------------------------------------------------------------

class ExtrasGoldens : public GoldenFrames<Extras> {
 protected:
  // The story gallery fading in on item `index`, 30 frames.
  void showGallery(int index) {
    FEMenuMenu menu;
    buildGallery(menu, kStory);
    menu.set_fadeValue(0.0f);
    menu.set_IsActive(true);
    select(menu, index);
    for (int n = 0; n < 30; ++n) {
      step(menu, 0);
      frame([&] { menu.RenderChildren(); });
    }
  }
};

TEST_F(ExtrasGoldens, TheMovieGalleryOnAnOpenStill) {
  showGallery(1);
  EXPECT_TRUE(lastFrameIs("movie_gallery_open"));
}

TEST_F(ExtrasGoldens, TheMovieGalleryOnALockedStill) {
  showGallery(2);
  EXPECT_TRUE(lastFrameIs("movie_gallery_locked"));
}

TEST_F(ExtrasGoldens, ConceptArtTwo) {
  FEConceptArtMenu art;
  art.set_ButtonEnter("EXIT", ZVec3(400.0f, 72.0f, 0.3f));
  art.set_IsActive(true);
  art.set_fadeDir(1);
  for (int n = 0; n < 25; ++n) {
    int none = 0;
    art.Step(none);
  }
  int right = FE_PAD_RIGHT;
  art.Step(right);
  for (int n = 0; n < 60; ++n) {
    int none = 0;
    art.Step(none);
    frame([&] { art.RenderChildren(); });
  }
  ASSERT_EQ(art.get_iCurImageIndex(), 1);
  EXPECT_TRUE(lastFrameIs("concept_art_02"));
}

}  // namespace
