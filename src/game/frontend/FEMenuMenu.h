// FEMenuMenu: the working menu of the front end: a ring of menu items laid
// out as lines of text, with a selection moved by the pad, a background,
// hints, and the protocol by which menus nest.
//
// A sub-menu item (FEMenuItemMenu) hangs a whole menu under an item, so a
// tree forms; the root is stepped and drawn once a frame by its owner and
// passes the pad word and the calls down to whichever menu is open:
//   opening   the selected sub-menu item on X activates its sub-menu and
//             returns 1; the parent plays sound 3 and fades out with result
//             0, then steps and draws through its items' children calls;
//   closing   the sub-menu goes back and returns 1 when its fade-out ends;
//             the parent reopens, or, with m_bGoToRoot, clears the flag and
//             passes 1 upward;
//   choosing  a chosen item's return id comes back from its menu when that
//             menu's fade-out ends (the menu has turned itself back on);
//             every parent returns it unchanged, so it reaches the root's
//             owner on that very frame.
//
// Display modes: 0 items print at the menu's position (print mode 0), the
// first item selected; 1 items centred on x = 320 (print mode 1), the first
// selected, and the full-screen fader left alone; 2 the global layout (print
// mode 2) and, after each add, the second item selected (the first while it
// is alone); other modes keep the items' print modes.
//
// The root's idle demo: with m_autoStartTime seconds (0 never) and the game
// timer, the first frame in which more than that has passed since the last
// pad input starts it: the fader covers the screen at 3 per update while the
// front end's music fades with it, then the music stream is purged and
// drained, an attract movie plays (PlayRandomDemo), the music comes back at
// full volume with "ZMusic/FrontEnd.zs" queued again when nothing is queued,
// and the fader clears at 3 per update. Meanwhile the menu neither moves the
// selection nor steps its items.
//
// Music: while a menu fades out after a choice whose id is 5 or more, the
// music stream's volume follows the fade (scaleVol(FE music, 127 x fade /
// 100)); a back restores it to full.
//
// Owns its items (and through the sub-menu items their sub-menus); deleting
// a root frees its whole tree. Main thread only.
#pragma once
#include "FEMenu.h"
#include "ZVec2.h"
#include "ZVec3.h"

class FEMenuItem;

class FEMenuMenu : public FEMenu {
 public:
  // How many sound frames the idle demo runs at most while it waits for the
  // music stream to fall silent (each followed by a bounded wait for the
  // disc, QuimblesGameSound::waitForFileOperations).
  static constexpr int kMusicDrainFrames = 600;

  // Nothing; position info (95, 385, 19), scale (0.19, 0.19), display mode 0.
  FEMenuMenu();
  // Deletes every item, then the FEMenu parts.
  ~FEMenuMenu() override;

  int Step() override;
  int Step(int& word) override;
  // Render while active, else the items' children (an open sub-menu).
  void RenderChildren() override;
  // The FEMenu reset, then the first item selected.
  void Reset() override;
  // Clamped to 0..100, given to every item too.
  void set_fadeValue(float value) override;
  // The direction to the menu and every item; the fader follows unless the
  // display mode is 1.
  void set_Fade(int dir) override;
  // Enter hint; back hint unless root; the items' layout and the items;
  // the background; the fader unless display mode 1.
  void Render() override;

  // A plain text item; answers its return id.
  virtual int addItem(const char* text);
  // Appends the item (owned from now on): its index, the display mode's print
  // mode and selection, the menu's position info and scale.
  virtual void addItem(FEMenuItem* item);
  // Gives every item the widest item's print parameter.
  virtual void CalculatePrintParameter();
  virtual void RenderChildrenItems();

  // A numeric setting with its volume slider (FEMenuItemInt).
  void addItem(const char* text, int* variable, int minimum, int maximum, int step, void (*callback)(int));
  // An item that opens `subMenu` (owned), with the picture pad when an
  // image name is given.
  void addItem(const char* text, FEMenu* subMenu, const char* imageName, int width, int height);
  // An on/off setting (FEMenuItemBool): mode 0 "controller_item" 246 x 55,
  // mode 1 "stereobutton" 210 x 48.
  void addItem(const char* text, bool* variable, void (*callback)(bool), int mode);
  // The controller screen's preset item (FEControllerButtonItem): the
  // variable within minimum..maximum, step 1, pictures "controller_item"
  // 246 x 55, no description.
  void addControllerItem(int* variable, int minimum, int maximum, void (*callback)(int));
  // A level door (FELevelSelectItem): description, open flag, door picture,
  // the locked picture "locked_door" and the level; answers its return id.
  int addItem(const char* text, const char* doorImage, bool unlocked, int levelID);
  // An item with a picture pad (FEMenuPaddedItem); answers its return id.
  int addPaddedItem(const char* text, const char* imageName, int width, int height);

  // Unless already fading out: background hidden, fade out, result 1 (no
  // sound; a root goes back too).
  void goBack();
  // The first item with that return id, or null.
  FEMenuItem* getItem(int returnID);
#if defined(QUIMBLES_VARIANT_LATE2) || defined(QUIMBLES_VARIANT_LATE3)
  // A movie of a gallery (FEMovieSelectItem): the description, the still
  // and the unlocked flag; a locked movie gets "movie_locked" for its still.
  // The item plays the movie of its place in the menu. Answers its return
  // id.
  int addMovieItem(const char* text, const char* imageName, bool unlocked);
#if defined(QUIMBLES_VARIANT_LATE2)
  // The concept-art entry (FEConceptArtItem): the description and its
  // picture pad ("<name>_on", "<name>_off", width x height as for
  // setItemImage). Answers its return id.
  int addArtItem(const char* text, const char* imageName, int width, int height);
#endif
#else
  // A movie of a gallery (FEMovieSelectItem): the description, the still,
  // the locked picture and the movie number.
  void addMovieItem(const char* text, const char* imageName, const char* lockedImageName, int movieID);
#endif
  // The trailer entry (FETrailerItem): the description, its picture pad
  // (width x height) and the trailer id.
  void addTrailerItem(const char* text, const char* imageName, int width, int height, int trailerID);
  // One frame of the idle demo (see above).
  void playDemo();
  // Does nothing (the menus carry no title of their own).
  void set_MenuTitle(const char* text);

  void set_autoStartTime(int seconds) { m_autoStartTime = seconds; }
  void set_bGoToRoot(bool on) { m_bGoToRoot = on; }
  bool get_bGoToRoot() const { return m_bGoToRoot; }
  void set_DisplayMode(int mode) { m_DisplayMode = mode; }
  int get_DisplayMode() const { return m_DisplayMode; }
  void set_Scale(const ZVec2& scale) { m_Scale = scale; }
  ZVec2 get_Scale() const { return m_Scale; }
  void set_PositionInfo(const ZVec3& position) { m_PositionInfo = position; }
  ZVec3 get_PositionInfo() const { return m_PositionInfo; }
  int get_numItems() const { return m_numItems; }
  FEMenuItem* get_firstItem() const { return m_firstItem; }
  FEMenuItem* get_lastItem() const { return m_lastItem; }
  // The selected item (searched from the first to the last), or null.
  FEMenuItem* get_SelectedItem() const;
  int get_iDemoPlayFadeDir() const { return m_iDemoPlayFadeDir; }
  float get_lastActionTime() const { return m_lastActionTime; }

 protected:
  // The music stream's volume: scaleVol(FE music, volume), when a sound
  // interface and its stream player exist.
  static void setMusicVolume(int volume);
  // Background hidden, fading out.
  void close();
  // DOWN and UP move the selection one item (sound 0 and the items' nudge
  // each), both in one frame if both are held, DOWN first.
  void moveSelection(int word);
  // The item loop of the option screens, which never go back to the root:
  // active, an item's 1 closes with sound 3 (answer 0 once faded) and 4 or
  // more closes with that answer; inactive, a sub-menu's 1 brings this one
  // back in.
  int stepItems(int& word);

  int m_autoStartTime;
  FEMenuItem* m_firstItem;
  FEMenuItem* m_lastItem;
  int m_numItems;
  float m_lastActionTime;
  int m_DisplayMode;
  ZVec3 m_PositionInfo;
  ZVec2 m_Scale;
  bool m_bGoToRoot;
  int m_iDemoPlayFadeDir;
};
