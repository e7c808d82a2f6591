/*
 * Runs one front-end menu per object: the root turns the pad into a word once a frame, and that
 * word then goes to the background, the selection and the items in turn. The answer of a chosen
 * item waits in m_preserved_ret until the fade-out has ended. A menu that is not active only
 * relays to its items' children calls, which is how the open menu deeper in the tree gets its
 * input. The items form a closed ring with no null end, so walks over it are bounded by
 * m_numItems.
 */
#include "FEMenuMenu.h"

#include "AudioStream_Base.h"
#include "CAIManager.h"
#include "FEBackground.h"
#include "FEButton.h"
#if defined(QUIMBLES_VARIANT_LATE2)
#include "FEConceptArtItem.h"
#endif
#include "FELevelSelectItem.h"
#include "FEMenuItem.h"
#include "FEMenuItemBool.h"
#include "FEMenuItemInt.h"
#include "FEMenuItemMenu.h"
#include "FEMenuPaddedItem.h"
#include "FEMovieSelectItem.h"
#include "FETrailerItem.h"
#include "GameSound.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "MoviePlayer.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesGameSound.h"
#include "SRBMemory.h"
#include "SndInterface_Base.h"

namespace {

// The fader's step while the idle demo covers and uncovers the screen.
constexpr float kDemoFade = 3.0f;

// Null without a sound interface or without its stream player, so callers test the result before
// use.
ZAudio::AudioStream_Base* musicStreams() {
  ZAudio::SndInterface_Base* si = Game_SndInterface::instance();
  return si ? si->m_AudioStream : nullptr;
}

}  // namespace

FEMenuMenu::FEMenuMenu()
    : m_autoStartTime(0),
      m_firstItem(nullptr),
      m_lastItem(nullptr),
      m_numItems(0),
      m_lastActionTime(0.0f),
      m_DisplayMode(0),
      m_PositionInfo(95.0f, 385.0f, 19.0f),
      m_Scale(0.19f, 0.19f),
      m_bGoToRoot(false),
      m_iDemoPlayFadeDir(0) {}

// The successor is read before the delete, and the count ends the walk: the last item's next is
// the first one, which is already freed by then.
FEMenuMenu::~FEMenuMenu() {
  FEMenuItem* item = m_firstItem;
  while (item && m_numItems > 0) {
    FEMenuItem* next = item->get_next();
    delete item;
    --m_numItems;
    item = next;
  }
  m_firstItem = nullptr;
  m_lastItem = nullptr;
}

void FEMenuMenu::setMusicVolume(int volume) {
  ZAudio::AudioStream_Base* streams = musicStreams();
  if (!streams) return;
  // Only the low byte of the scaled volume reaches the stream, so the scaled value has to stay
  // within 0..255.
  const int scaled = GameSound::scaleVol(GameSound::SNDTYPE_FE_MUSIC, volume);
  streams->setVolume(CAIManager::instance()->GetMusicStreamHandle(), static_cast<ZAudio::u8>(scaled & 0xFF));
}

// Only the root reads the pad here; a sub-menu is entered through Step(word) with the word its
// parent passes down.
int FEMenuMenu::Step() {
  int word = 0;
  if (m_IsRoot) {
    word = DoRepeate();
    if (m_IsActive && m_autoStartTime != 0 && g_GameTimer) {
      const float now = g_GameTimer->getSeconds();
      // Zero in m_lastActionTime asks for a fresh start of the wait, which is why reopening a menu
      // writes it. With a limit of 30 and the last input at 12.0 seconds, the demo starts on the
      // first frame past 42.0.
      if (word != 0 || m_lastActionTime == 0.0f) {
        m_lastActionTime = now;
      } else if (m_iDemoPlayFadeDir == 0 && now - m_lastActionTime > static_cast<float>(m_autoStartTime)) {
        m_iDemoPlayFadeDir = 1;
        QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
        fader->set_FadingStyle(0);
        fader->Fade(kDemoFade);
        return 0;
      }
    }
  }
  return Step(word);
}

int FEMenuMenu::Step(int& word) {
  // Four units a call, so a full fade from 0 to 100 takes 25 calls.
  if (m_fadeDir != 0) set_fadeValue(m_fadeValue + 4.0f * static_cast<float>(m_fadeDir));
  if (m_IsActive) {
    if (m_DisplayMode != 1) QuimblesFadingScreen::instance()->update();
    if (m_Bgr) m_Bgr->Step(word);
    if (m_fadeDir < 0) {
      // At a fade of 50 the volume asked for is 127 * 50 / 100, cut to 63.
      if (m_preserved_ret >= 5 && Game_SndInterface::instance())
        setMusicVolume(static_cast<int>(127.0f * m_fadeValue / 100.0f));
      // Until the menu has left the screen nothing below runs, so the selection and the items of a
      // closing menu take no input.
      if (onScreen()) return 0;
      set_Fade(0);
      m_IsActive = false;
      // set_Fade(0) gives the fader no order, so it is told separately to uncover the screen.
      if (m_DisplayMode != 1) QuimblesFadingScreen::instance()->Fade(-5.0f);
      // Going back (1) runs the save callback once the menu has gone. A result of 4 or more
      // switches the menu on again before it is returned, while 0, a sub-menu taking over, leaves
      // it inactive so that the next call goes to StepChildren.
      if (m_preserved_ret == 1 && m_save_callback) {
        m_save_callback();
      } else if (m_preserved_ret >= 4) {
        set_Fade(1);
        m_IsActive = true;
        m_lastActionTime = 0.0f;
      }
      return m_preserved_ret;
    }
    if (m_fadeDir > 0 && m_fadeValue >= 100.0f) {
      set_Fade(0);
      set_fadeValue(100.0f);
    }
    if (m_iDemoPlayFadeDir != 0) {
      playDemo();
      return 0;
    }
    // The selection; both may act in one frame, down first.
    const bool sideways = m_firstItem && m_firstItem->get_bTreatLeftUpEqualy();
    // The first item's flag decides for the whole menu whether RIGHT and LEFT also act as DOWN and
    // UP.
    if ((word & FE_PAD_DOWN) || (sideways && (word & FE_PAD_RIGHT))) {
      playSound(0);
      if (FEMenuItem* selected = get_SelectedItem()) {
        selected->add_vertVel(-5.0f);
        // Clearing before setting matters in a ring of one: the neighbour is the item itself and
        // must end up selected.
        selected->set_Selected(false);
        if (selected->get_next()) selected->get_next()->set_Selected(true);
      }
    }
    if ((word & FE_PAD_UP) || (sideways && (word & FE_PAD_LEFT))) {
      playSound(0);
      if (FEMenuItem* selected = get_SelectedItem()) {
        selected->add_vertVel(5.0f);
        selected->set_Selected(false);
        if (selected->get_prev()) selected->get_prev()->set_Selected(true);
      }
    }
    if (word & FE_PAD_SQUARE) playSound(1);
    if (word & FE_PAD_CIRCLE) playSound(1);
    if (word & FE_PAD_TRIANGLE) {
      playSound(1);
      if (!m_IsRoot) {
        startBack();
        if (Game_SndInterface::instance()) setMusicVolume(127);
        return 0;
      }
    }
  }
  // The items, first to last.
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n) {
    FEMenuItem* next = item->get_next();
    int r;
    if (m_IsActive) {
      r = item->Step(word);
      // The item has opened its sub-menu. This menu stays active until its fade-out ends, so the
      // sub-menu gets its first step only afterwards. Turning r into 0 lets the loop go on to the
      // other items and keeps this 1 from being read below as a sub-menu closing.
      if (r == 1) {
        playSound(3);
        if (m_Bgr) m_Bgr->Show(false);
        set_Fade(-1);
        m_preserved_ret = 0;
        r = 0;
      } else if (r >= 4) {
        if (m_Bgr) m_Bgr->Show(false);
        set_Fade(-1);
        m_preserved_ret = r;
        r = 0;
      }
    } else {
      r = item->StepChildren(word);
    }
    // Only the inactive branch can bring a 1 here: a sub-menu has finished going back.
    if (r == 1) {
      if (m_Bgr) m_Bgr->Show(true);
      if (!m_bGoToRoot) {
        set_Fade(1);
        m_IsActive = true;
        m_lastActionTime = 0.0f;
        return 0;
      }
      // The flag is used up by one return. This menu stays inactive, and its parent gets the 1
      // just as if this menu had closed itself.
      m_bGoToRoot = false;
      return 1;
    }
    // A sub-menu's id travels up unchanged, and an active item's own 2 or 3 leaves at once with no
    // fade-out.
    if (r != 0) return r;
    item = next;
  }
  return 0;
}

void FEMenuMenu::close() {
  if (m_Bgr) m_Bgr->Show(false);
  set_Fade(-1);
}

// Handles the items alone: advancing the fade, ending the fade-out and handing out m_preserved_ret
// are left to the caller. The loop goes on after a close, so later items still get their step in
// that frame.
int FEMenuMenu::stepItems(int& word) {
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n) {
    FEMenuItem* next = item->get_next();
    if (m_IsActive) {
      const int r = item->Step(word);
      if (r == 1) {
        playSound(3);
        close();
        m_preserved_ret = 0;
      } else if (r >= 4) {
        close();
        m_preserved_ret = r;
      } else if (r != 0) {
        return r;
      }
    } else {
      const int r = item->StepChildren(word);
      if (r == 1) {
        if (m_Bgr) m_Bgr->Show(true);
        set_Fade(1);
        m_IsActive = true;
        m_lastActionTime = 0.0f;
        return 0;
      }
      if (r != 0) return r;
    }
    item = next;
  }
  return 0;
}

// LEFT and RIGHT are not looked at here. DOWN and UP together end on the item they started from,
// with sound 0 played twice.
void FEMenuMenu::moveSelection(int word) {
  if (word & FE_PAD_DOWN) {
    playSound(0);
    if (FEMenuItem* selected = get_SelectedItem()) {
      selected->add_vertVel(-5.0f);
      selected->set_Selected(false);
      if (selected->get_next()) selected->get_next()->set_Selected(true);
    }
  }
  if (word & FE_PAD_UP) {
    playSound(0);
    if (FEMenuItem* selected = get_SelectedItem()) {
      selected->add_vertVel(5.0f);
      selected->set_Selected(false);
      if (selected->get_prev()) selected->get_prev()->set_Selected(true);
    }
  }
}

// Called once a frame, it moves m_iDemoPlayFadeDir through its states: 1 while the fader covers
// the screen, -1 while it uncovers it, 0 when done. The movie and the change of music sit at the
// turning point, where the screen is fully covered.
void FEMenuMenu::playDemo() {
  if (m_iDemoPlayFadeDir == 0) return;
  QuimblesFadingScreen* fader = QuimblesFadingScreen::instance();
  const float a = fader->get_Activity();
  if (m_iDemoPlayFadeDir > 0) {
    // With the screen a quarter covered this asks for 127 * 75 / 100, cut to 95.
    if (Game_SndInterface::instance()) setMusicVolume(static_cast<int>(127.0f * (100.0f - a) / 100.0f));
    if (a >= 100.0f) {
      const int music = CAIManager::instance()->GetMusicStreamHandle();
      if (ZAudio::AudioStream_Base* streams = musicStreams()) {
        streams->purgeAll(music);
        // The stream lets go of an item whose file is being read only once
        // the disc has answered: the disc gets its time between the frames.
        for (int n = 0; n < kMusicDrainFrames && streams->getNumItemsQueued(music) != 0; ++n) {
          GameSound::instance()->gameFrame();
          QuimblesGameSound::waitForFileOperations();
        }
      }
      PlayRandomDemo();
      if (ZAudio::AudioStream_Base* streams = musicStreams()) {
        setMusicVolume(127);
#if defined(QUIMBLES_VARIANT_EARLY)
        if (streams->getNumItemsQueued(music) == 0) streams->queueFile("ZMusic/FrontEnd.zs", music, 0, 0, nullptr);
#else
        if (streams->getNumItemsQueued(music) == 0) streams->queueFile("ZMusic/FrontEnd.zs", music, 0, 0, 0, nullptr);
#endif
      }
      m_iDemoPlayFadeDir = -1;
      fader->Fade(-kDemoFade);
    }
  } else if (a <= 0.0f) {
    m_iDemoPlayFadeDir = 0;
  }
  // Each demo frame counts as activity, so the next idle wait is measured from the end of the demo
  // and not from the last press.
  if (g_GameTimer) m_lastActionTime = g_GameTimer->getSeconds();
}

void FEMenuMenu::RenderChildren() {
  if (m_IsActive)
    Render();
  else
    RenderChildrenItems();
}

// A sub-menu that is not open itself passes the call on to its own items, so the walk reaches the
// active menu however deep it lies.
void FEMenuMenu::RenderChildrenItems() {
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->RenderChildren();
}

void FEMenuMenu::Reset() {
  FEMenu::Reset();
  // The old selection is cleared before the first item is set, so the first item stays selected
  // when it was the old selection too.
  if (FEMenuItem* selected = get_SelectedItem()) selected->set_Selected(false);
  if (m_firstItem) m_firstItem->set_Selected(true);
}

void FEMenuMenu::set_fadeValue(float value) {
  FEMenu::set_fadeValue(value);
  FEMenuItem* item = m_firstItem;
  // Items get m_fadeValue, already limited by the base call, and not the argument: 104 reaches
  // them as 100.
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_fadeValue(m_fadeValue);
}

void FEMenuMenu::set_Fade(int dir) {
  m_fadeDir = dir;
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_fadeDir(dir);
  if (m_DisplayMode == 1) return;
  // Positive speeds cover the screen as the menu leaves, negative ones uncover it as it comes in;
  // a direction of 0 sends the fader nothing.
  if (dir < 0) QuimblesFadingScreen::instance()->Fade(5.0f);
  if (dir > 0) QuimblesFadingScreen::instance()->Fade(-5.0f);
}

void FEMenuMenu::Render() {
  if (m_pButtonEnter) m_pButtonEnter->Render();
  if (m_pButtonBack && !m_IsRoot) m_pButtonBack->Render();
  // The common width has to be handed out before the items print with it.
  CalculatePrintParameter();
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->Render();
  if (m_Bgr) m_Bgr->Render();
  if (m_DisplayMode != 1) QuimblesFadingScreen::instance()->Render();
}

int FEMenuMenu::addItem(const char* text) {
  FEMenuItem* item = SRB_NEW FEMenuItem();
  item->setDescription(text);
  addItem(item);
  return item->get_ReturnID();
}

// A first item is linked to itself, so moving past either end wraps round with no special case.
// The print mode is taken from m_DisplayMode at this moment, so set_DisplayMode() must come before
// the items are added.
void FEMenuMenu::addItem(FEMenuItem* item) {
  if (!item) return;
  if (!m_firstItem) {
    m_firstItem = item;
    m_lastItem = item;
    item->set_prev(item);
    item->set_next(item);
    item->set_Selected(true);
  } else {
    item->set_prev(m_lastItem);
    item->set_next(m_firstItem);
    m_lastItem->set_next(item);
    m_firstItem->set_prev(item);
    m_lastItem = item;
  }
  item->set_ItemID(m_numItems);
  switch (m_DisplayMode) {
    case 0:
    case 1:
      item->set_PrintMode(m_DisplayMode);
      break;
    case 2:
      item->set_PrintMode(2);
      // On the first add this next item is the first one again, so clearing and then setting keeps
      // it selected; from the second add on, item 1 is selected.
      m_firstItem->set_Selected(false);
      m_firstItem->get_next()->set_Selected(true);
      break;
    default:
      break;
  }
  ++m_numItems;
  item->set_PositionInfo(&m_PositionInfo);
  item->set_Scale(&m_Scale);
}

// Two passes: find the widest item, then give that one value to all. Widths of 80, 120 and 95 give
// each item 120. The flag makes the first width count even when it is not above zero.
void FEMenuMenu::CalculatePrintParameter() {
  float widest = 0.0f;
  bool any = false;
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) {
    const float width = item->get_printParameter();
    if (!any || width > widest) widest = width;
    any = true;
  }
  item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next()) item->set_printParameter(widest);
}

// The item keeps the pointer, so the variable must outlive the menu.
void FEMenuMenu::addItem(const char* text, int* variable, int minimum, int maximum, int step,
                         void (*callback)(int)) {
  FEMenuItemInt* item = SRB_NEW FEMenuItemInt();
  item->setDescription(text);
  item->set_refVar(variable);
  item->set_minVal(minimum);
  item->set_maxVal(maximum);
  item->set_step(step);
  if (callback) item->set_callback(callback);
  addItem(item);
}

void FEMenuMenu::addItem(const char* text, FEMenu* subMenu, const char* imageName, int width, int height) {
  FEMenuItemMenu* item = SRB_NEW FEMenuItemMenu();
  item->setDescription(text);
  item->set_refVar(subMenu);
  if (imageName) item->setItemImage(imageName, width, height);
  addItem(item);
}

void FEMenuMenu::addItem(const char* text, bool* variable, void (*callback)(bool), int mode) {
  FEMenuItemBool* item = SRB_NEW FEMenuItemBool();
  item->setDescription(text);
  item->set_refVar(variable);
  item->set_iMenuMode(mode);
  // Any other mode adds the item without choosing a picture here.
  if (mode == 0)
    item->setItemImage("controller_item", 246, 55);
  else if (mode == 1)
    item->setItemImage("stereobutton", 210, 48);
  if (callback) item->set_callback(callback);
  addItem(item);
}

int FEMenuMenu::addItem(const char* text, const char* doorImage, bool unlocked, int levelID) {
  FELevelSelectItem* item = SRB_NEW FELevelSelectItem();
  item->setDescription(text);
  item->set_bUnlocked(unlocked);
  item->setDoorImage(doorImage);
  item->setLockedDoorImage("locked_door");
  item->set_iLevelID(levelID);
  addItem(item);
  return item->get_ReturnID();
}

namespace {

// Names a new padded item, gives it its pad pictures and appends it; its
// return id.
int appendPadded(FEMenuMenu& menu, FEMenuPaddedItem* item, const char* text, const char* imageName, int width,
                 int height) {
  // The item is fully set up before addItem(), which takes over its ownership.
  item->setDescription(text);
  item->setItemImage(imageName, width, height);
  menu.addItem(item);
  return item->get_ReturnID();
}

}  // namespace

int FEMenuMenu::addPaddedItem(const char* text, const char* imageName, int width, int height) {
  return appendPadded(*this, SRB_NEW FEMenuPaddedItem(), text, imageName, width, height);
}

void FEMenuMenu::goBack() {
  // Ignored once a fade-out runs, so a result already waiting, such as a chosen id, is not
  // replaced by that of going back.
  if (m_fadeDir < 0) return;
  startBack();
}

FEMenuItem* FEMenuMenu::getItem(int returnID) {
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next())
    if (item->get_ReturnID() == returnID) return item;
  return nullptr;
}

FEMenuItem* FEMenuMenu::get_SelectedItem() const {
  FEMenuItem* item = m_firstItem;
  for (int n = 0; item && n < m_numItems; ++n, item = item->get_next())
    if (item->get_Selected()) return item;
  return nullptr;
}

void FEMenuMenu::set_MenuTitle(const char*) {}

#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_VARIANT_LATE3)
int FEMenuMenu::addMovieItem(const char* text, const char* imageName, bool unlocked) {
  FEMovieSelectItem* item = SRB_NEW FEMovieSelectItem();
  item->setDescription(text);
  item->setMovieImage(imageName);
  item->set_bUnlocked(unlocked);
  // Set last, so that the locked still takes the place of the movie's own.
  if (!unlocked) item->setMovieImage("movie_locked");
  addItem(item);
  return item->get_ReturnID();
}
#endif
#if defined(QUIMBLES_VARIANT_LATE2)
int FEMenuMenu::addArtItem(const char* text, const char* imageName, int width, int height) {
  return appendPadded(*this, SRB_NEW FEConceptArtItem(), text, imageName, width, height);
}
#endif
#if !defined(QUIMBLES_VARIANT_LATE2) && !defined(QUIMBLES_VARIANT_LATE3)
// No id is returned in this form; the item just added can be had from get_lastItem().
void FEMenuMenu::addMovieItem(const char* text, const char* imageName, const char* lockedImageName, int movieID) {
  FEMovieSelectItem* item = SRB_NEW FEMovieSelectItem();
  item->setDescription(text);
  item->setMovieImage(imageName);
  item->setLockedMovieImage(lockedImageName);
  item->set_iMovieID(movieID);
  addItem(item);
}
#endif

// Returns no id either, so a caller that needs the item asks get_lastItem() right after the call.
void FEMenuMenu::addTrailerItem(const char* text, const char* imageName, int width, int height, int trailerID) {
  FETrailerItem* item = SRB_NEW FETrailerItem();
  item->setDescription(text);
  item->setItemImage(imageName, width, height);
  item->set_iTrailerID(trailerID);
  addItem(item);
}
