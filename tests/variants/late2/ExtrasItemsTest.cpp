// The concept-art build's extras items: the concept-art entry (its pad
// pictures, X covering the screen at 3 an update and uncovering it at -3,
// presses during either fade not taken, nothing while unselected or not
// shown) and the movie item as this build adds it (the lock set once, from
// the menu's builder; the locked picture in place of the still; the movie
// of the item's place played), and the front end's extras menu and gallery
// as this build builds them.
#include <string>
#include <vector>

#include "FEConceptArtItem.h"
#include "FEMenuItem.h"
#include "FEMenuItemMenu.h"
#include "FEMenuMenu.h"
#include "FEMovieSelectItem.h"
#include "FESprite.h"
#include "FETrailerItem.h"
#include "FrontEndFixture.h"
#include "HostTrace.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFrontEnd.h"
#include "SRBMemcard.h"
#include "SRBMemory.h"
#include "SavedGameData.h"
#include "rwtexture.h"

namespace {

std::string textureName(const FESprite* sprite) {
  return sprite && sprite->get_Texture() ? RwTextureGetName(sprite->get_Texture()) : "(none)";
}

class ExtrasItems : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    useRecordingAudio();
    host::traceClear();
    host::traceEnable(true);
  }
  void TearDown() override {
    host::traceEnable(false);
    FrontEndTest::TearDown();
  }

  // A menu shown and active, its items added by `fill`.
  template <typename Fill>
  static void build(FEMenuMenu& menu, Fill fill) {
    fill(menu);
    menu.set_IsActive(true);
    menu.set_fadeValue(100.0f);
    menu.set_Fade(0);
  }
  static float activity() { return QuimblesFadingScreen::instance()->get_Activity(); }

  static std::vector<std::string> moviesPlayed() {
    std::vector<std::string> out;
    for (const std::string& line : host::traceLines())
      if (line.rfind("PlayMovie(", 0) == 0) out.push_back(line);
    return out;
  }
};

// The extras menu's "CONCEPT ART": its pad pictures are the image name's
// "_on" and "_off" forms, it starts idle with no picture, and its return id
// is the one the menu gave it.
TEST_F(ExtrasItems, TheArtItemTakesThePadPicturesOfItsImageName) {
  FEMenuMenu menu;
  int artID = -1;
  build(menu, [&](FEMenuMenu& m) {
    m.addItem("MOVIES");
    artID = m.addArtItem("CONCEPT ART", "start_button", 284, 48);
  });
  auto* art = dynamic_cast<FEConceptArtItem*>(itemAt(menu, 1));
  ASSERT_NE(art, nullptr);
  EXPECT_STREQ(art->getDescription(), "CONCEPT ART");
  EXPECT_EQ(art->get_ItemID(), 1);
  EXPECT_EQ(artID, art->get_ReturnID());
  EXPECT_EQ(textureName(art->get_PadImage(0)), "start_button_off");
  EXPECT_EQ(textureName(art->get_PadImage(1)), "start_button_on");
  EXPECT_EQ(art->get_iArtPlayFadeDir(), 0);
  EXPECT_EQ(art->get_iCurImageID(), -1);
}

// X on the selected entry: sound 3 once, and from the next step on (the
// menu updates the fader before its items) the cover rises by 3 an update
// to 100 on the 34th (3, 6, ..., 99, then 102 held at 100), falls by 3 on
// the next 34 (97, 94, ..., 1, then -2 held at 0), and the entry is idle
// again on that last step. X held through both fades starts nothing new;
// once idle, X starts the next fade.
TEST_F(ExtrasItems, ConceptArtCoversAndUncoversTheScreenInThirtyFourStepsEach) {
  for (const bool holdX : {false, true}) {
    SCOPED_TRACE(holdX ? "X held during the fades" : "no input during the fades");
    FEMenuMenu menu;
    build(menu, [](FEMenuMenu& m) {
      m.addItem("MOVIES");
      m.addArtItem("CONCEPT ART", "start_button", 284, 48);
    });
    auto* art = static_cast<FEConceptArtItem*>(itemAt(menu, 1));
    select(menu, 1);
    patches();
    int word = FE_PAD_X;
    menu.Step(word);
    EXPECT_EQ(patches(), (std::vector<int>{3}));
    EXPECT_EQ(art->get_iArtPlayFadeDir(), 1);
    EXPECT_EQ(QuimblesFadingScreen::instance()->get_FadingStyle(), 0);
    std::vector<float> cover;
    std::vector<int> dir;
    for (int n = 0; n < 68; ++n) {
      word = holdX ? FE_PAD_X : 0;
      menu.Step(word);
      cover.push_back(activity());
      dir.push_back(art->get_iArtPlayFadeDir());
    }
    std::vector<float> expected;
    for (int k = 1; k <= 33; ++k) expected.push_back(3.0f * static_cast<float>(k));
    expected.push_back(100.0f);
    for (int k = 1; k <= 33; ++k) expected.push_back(100.0f - 3.0f * static_cast<float>(k));
    expected.push_back(0.0f);
    for (size_t i = 0; i < cover.size(); ++i) EXPECT_NEAR(cover[i], expected[i], 1e-3f) << "update " << i + 1;
    EXPECT_EQ(dir[32], 1) << "covering until the cover is full";
    EXPECT_EQ(dir[33], -1) << "uncovering from the update that fills it";
    EXPECT_EQ(dir[66], -1);
    EXPECT_EQ(dir[67], 0) << "idle once the cover has cleared";
    EXPECT_EQ(patches(), std::vector<int>{}) << "no press was taken during the fades";
    word = FE_PAD_X;
    menu.Step(word);
    EXPECT_EQ(patches(), (std::vector<int>{3}));
    EXPECT_EQ(art->get_iArtPlayFadeDir(), 1);
    QuimblesFadingScreen::instance()->reset();
  }
}

// The entry takes no press while another entry is chosen or while its menu
// is not (yet) shown: fade values below 50.
TEST_F(ExtrasItems, ConceptArtIgnoresXUnlessSelectedAndShown) {
  struct Case {
    const char* what;
    bool selected;
    float fade;
    int dir;
  };
  const Case cases[] = {
      {"not selected", false, 100.0f, 0},
      {"fading in, at 49", true, 49.0f, 0},
      {"shown at 50", true, 50.0f, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FEConceptArtItem art;
    art.set_Selected(c.selected);
    art.set_fadeValue(c.fade);
    patches();
    int word = FE_PAD_X;
    EXPECT_EQ(art.Step(word), 0);
    EXPECT_EQ(art.get_iArtPlayFadeDir(), c.dir);
    EXPECT_EQ(patches(), c.dir ? std::vector<int>{3} : std::vector<int>{});
    QuimblesFadingScreen::instance()->reset();
  }
}

// This build's movie item: the lock comes from whoever builds the menu and
// stays; a locked item's picture is "movie_locked", an open one's its
// still; the item answers its return id.
TEST_F(ExtrasItems, ALockedMovieShowsTheLockedPictureInPlaceOfItsStill) {
  struct Case {
    const char* picture;
    bool unlocked;
    const char* shown;
  };
  const Case cases[] = {{"teaser", true, "teaser"}, {"meetzib", false, "movie_locked"},
                        {"training1", false, "movie_locked"}, {"training3", true, "training3"}};
  FEMenuMenu menu;
  std::vector<int> ids;
  build(menu, [&](FEMenuMenu& m) {
    for (const Case& c : cases) ids.push_back(m.addMovieItem("MOVIE", c.picture, c.unlocked));
  });
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].picture);
    auto* movie = dynamic_cast<FEMovieSelectItem*>(itemAt(menu, i));
    ASSERT_NE(movie, nullptr);
    EXPECT_EQ(ids[static_cast<size_t>(i)], movie->get_ReturnID());
    select(menu, i);
    int word = 0;
    menu.Step(word);
    EXPECT_EQ(movie->get_bUnlocked(), cases[i].unlocked) << "the saved game is not read again";
    EXPECT_EQ(textureName(movie->get_MovieImage()), cases[i].shown);
  }
}

// X on an open movie plays the movie of the item's place in its menu: the
// second item, after the cover is full, "movies/dreskflr.pss".
TEST_F(ExtrasItems, AMovieItemPlaysTheMovieOfItsPlace) {
  FEMenuMenu menu;
  build(menu, [](FEMenuMenu& m) {
    m.addMovieItem("MOVIE1", "teaser", true);
    m.addMovieItem("MOVIE2", "dreskflr", true);
  });
  select(menu, 1);
  int word = FE_PAD_X;
  menu.Step(word);
  for (int n = 0; n < 40 && moviesPlayed().empty(); ++n) {
    word = 0;
    menu.Step(word);
  }
  EXPECT_EQ(moviesPlayed(), (std::vector<std::string>{"PlayMovie(\"movies/dreskflr.pss\", 0)"}));
}

}  // namespace

namespace {

// The front end's tree as this build makes it, on a saved game with level
// 1 and level 3 complete and 700 coins: EXTRAS holds MOVIES (the gallery),
// VIEW TRAILER and BACKSTAGE (trailer items 0 and 1) around CONCEPT ART
// (pad "start_button"); the gallery's 23 items show their stills where the
// saved game opens them (movies 0 and 1 always, 2 and 4 by the levels, 17
// to 22 by the coins) and "movie_locked" elsewhere.
TEST_F(ExtrasItems, TheFrontEndBuildsThisBuildsExtrasAndGalleryFromTheSavedGame) {
  SRBMemcard::instance()->reset();
  savedgamedata* d = SRBMemcard::instance()->getSavedGameData();
  d->level[1].complete = 1;
  d->level[3].complete = 1;
  d->level[1].coins = 400;
  d->level[3].coins = 300;
  QuimblesFrontEnd* fe = SRB_NEW QuimblesFrontEnd();
  ASSERT_TRUE(fe->initialize(0));
  FEMenuItem* extrasItem = fe->get_MMenu()->get_firstItem()->get_next()->get_next();
  ASSERT_STREQ(extrasItem->getDescription(), "EXTRAS");
  auto* extras = static_cast<FEMenuMenu*>(static_cast<FEMenuItemMenu*>(extrasItem)->get_refVar());
  ASSERT_EQ(extras->get_numItems(), 4);
  const char* const kLabels[4] = {"MOVIES", "VIEW TRAILER", "CONCEPT ART", "BACKSTAGE"};
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(itemAt(*extras, i)->getDescription(), kLabels[i]) << i;
  ASSERT_NE(dynamic_cast<FEMenuItemMenu*>(itemAt(*extras, 0)), nullptr);
  auto* trailer = dynamic_cast<FETrailerItem*>(itemAt(*extras, 1));
  auto* art = dynamic_cast<FEConceptArtItem*>(itemAt(*extras, 2));
  auto* backstage = dynamic_cast<FETrailerItem*>(itemAt(*extras, 3));
  ASSERT_NE(trailer, nullptr);
  ASSERT_NE(art, nullptr);
  ASSERT_NE(backstage, nullptr);
  EXPECT_EQ(trailer->get_iTrailerID(), 0);
  EXPECT_EQ(backstage->get_iTrailerID(), 1);
  EXPECT_EQ(textureName(art->get_PadImage(1)), "start_button_on");

  auto* gallery = static_cast<FEMenuMenu*>(static_cast<FEMenuItemMenu*>(itemAt(*extras, 0))->get_refVar());
  const char* const kStills[23] = {"teaser",   "dreskflr", "meetzib",   "wimb",      "sushi",    "plestor",
                                   "torvoapt", "lobby",    "plstlair",  "torvotra",  "banish",   "fight",
                                   "vault1",   "vusk",     "vault2",    "vault4",    "ending",   "vault3",
                                   "musical",  "slumber",  "training1", "training2", "training3"};
  ASSERT_EQ(gallery->get_numItems(), 23);
  for (int i = 0; i < 23; ++i) {
    SCOPED_TRACE(i);
    auto* movie = dynamic_cast<FEMovieSelectItem*>(itemAt(*gallery, i));
    ASSERT_NE(movie, nullptr);
    const bool open = i <= 2 || i == 4 || i >= 17;
    EXPECT_EQ(movie->getDescription(), "MOVIE" + std::to_string(i + 1));
    EXPECT_EQ(movie->get_bUnlocked(), open);
    EXPECT_EQ(textureName(movie->get_MovieImage()), open ? kStills[i] : "movie_locked");
  }
  fe->destroy();
  delete fe;
  SRBMemcard::instance()->reset();
}

}  // namespace
