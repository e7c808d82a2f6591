// QuimblesLoadingScreen: what the player sees while the program starts up
// and while a level loads.
//
// Loading runs on the main thread and nothing else draws meanwhile, so the
// screen has no frame loop of its own: each frame it shows is drawn at once,
// inside the call by which a loader reports a step (set_DebugingText: four
// frames, plus four before them when a picture is set). Between Start and
// Finish it shows either a plain black screen with a centred loading text
// and, where the debug menus are built, the ring of reported lines (the
// release form shows the text alone), or a full-screen picture (chosen by
// level number with setTexture) with a progress bar, the lamp words
// "STANDBY" and "SCARE" and the newest line; a picture ends with a fade to
// black over 50 frames.
//
// The picture's texture lives only for the eight frames that draw it into
// the display buffers; frames after it are not cleared, so the picture stays
// on screen while bar, lamps and the newest line are drawn over it, and its
// memory is free for the rest of the load. It is kept out of every texture
// dictionary (the kit files what it reads in the current one), so no
// dictionary saved later holds it.
//
// Every report is echoed to the console with the seconds since the previous
// one ("==============INFO: Loading screen echo = <line>==============\n")
// and stored in the ring of 15 lines. The progress passing 99 plays the
// front-end bank's patch 10 once per load.
//
// Screen units: a virtual screen 640 x 480, (u, v) placed at (x + u w / 640,
// y + v h / 480) of the 2-D device box; depths are fractions of scene 1's
// camera's clip range.
//
// A singleton made by the first instance() with the tracked new; the
// program never destroys it. Main thread only; a drawing call returns once
// its frames have been shown.
#pragma once

struct Rt2dPath;
struct RwTexture;

// Toggled by the debug menu's "show debug in loading": the ring of lines
// also over the picture (where the debug menus are built).
extern bool show_debug_info_over_loading_image;

// The oldest build (QUIMBLES_VARIANT_EARLY) has a simpler form: text on
// black only, the loading line in the small font at size 1.0 centred on
// x 320, y 220, and the ring of reports as a pale red log (newest at y 40,
// lines 27 apart, alpha falling by 15 a line), always drawn. Each report
// draws six frames and waits two vertical blanks; Start and Finish only
// switch the screen on and off. No picture, no bar, no end sound.
class QuimblesLoadingScreen {
 public:
  static constexpr int kLoadingTextSize = 64;  // 63 characters and the terminator
  static constexpr int kDebugLines = 15;
  static constexpr int kTextSize = 128;        // a report line: 127 characters
#if defined(QUIMBLES_VARIANT_EARLY)
  static constexpr int kReportFrames = 6;
  static constexpr int kReportBlanks = 2;
#else
  static constexpr int kPictures = 25;
  static constexpr int kPictureNameSize = 16;
  // The picture names by level number, looked up in "fescreen/".
  static const char level_load_names[kPictures][kPictureNameSize];
#endif

  // The single screen, made on the first call; never fails. (The oldest
  // form starts with the loading line "NOW LOADING".)
  static QuimblesLoadingScreen* instance();
  // The screen when one has been made, else null.
  static QuimblesLoadingScreen* existingInstance() { return m_pInstance; }
  virtual ~QuimblesLoadingScreen();
  QuimblesLoadingScreen(const QuimblesLoadingScreen&) = delete;
  QuimblesLoadingScreen& operator=(const QuimblesLoadingScreen&) = delete;

#if defined(QUIMBLES_VARIANT_EARLY)
  // Active; nothing else changes and nothing is drawn.
  void Start() { m_isActive = true; }
#elif defined(QUIMBLES_VARIANT_LATE2)
  // Progress 0 (stored as it is: no end sound), the bar rebuilt, active; the
  // loading text stays as it was. Draws nothing.
  void Start();
#else
  // Progress 0, the text "LOADING..." (show_text) or none, active. Draws
  // nothing.
  void Start(bool show_text);
#endif
  // Copies at most 63 characters; null empties the text.
  void set_LoadingText(const char* text);
  // Reports one loading step (see the file's comment); null reports an
  // empty line.
  void set_DebugingText(const char* text);
#if defined(QUIMBLES_VARIANT_EARLY)
  // Stores the progress; this form does not draw it.
  void set_ProgressValue(float value) { m_ProgressValue = value; }
  // Inactive; nothing is drawn.
  void Finish() { m_isActive = false; }
  // One frame (only while active): the black main pass, the 2-D pass with
  // Render, the show.
  void Step();
  // The loading line and the log (only while active).
  void Render();
#else
  // Stores the progress, rebuilds the bar, plays the end sound once when it
  // first passes 99. Draws nothing.
  void set_ProgressValue(float value);
  // Chooses the picture by level number (-1 none). An index outside -1 to
  // 24, or a picture that cannot be read, leaves -1 with the report
  // "Loading Screen init failed".
  void setTexture(int texture_id);
  // With a picture: a full bar, two frames and the 50 fade frames (each
  // after one sound frame; the concept-art build stores the full bar as it
  // is and runs no sound frame between its fade frames). Then inactive, bar
  // freed.
  void Finish();

  // One frame (only while active) and its content.
  void Step(bool clearBGR);
  void Render(bool clearBGR);
  void renderBgr();
  void printText();
  void renderProgress();
  void resetProgress();
#if defined(QUIMBLES_VARIANT_LATE2)
  // One fade frame: black at alpha 6 over the whole screen.
  void renderFade();
#else
  // One fade frame: black at alpha fade_index + 6 over the whole screen.
  void renderFade(int fade_index);
#endif
#endif

  bool get_isActive() const { return m_isActive; }
  float get_ProgressValue() const { return m_ProgressValue; }
  const char* get_LoadingText() const { return m_LoadingText; }
  int get_DebugTextCurrent() const { return m_DebugTextCurrent; }
  // A ring line (empty outside 0 to 14), and the newest one.
  const char* get_DebugLine(int index) const;
  const char* get_DebugingText() const;
#if !defined(QUIMBLES_VARIANT_EARLY)
  int get_textureID() const { return m_textureID; }
  Rt2dPath* get_ProgressBar() const { return m_pProgressBar; }
  // The picture while it is being drawn (null otherwise).
  static RwTexture* get_Texture() { return Texture_t; }
  static float get_StoredTime() { return StoredTime; }
  static bool get_Played() { return s_played; }
#endif

  // Test support: deletes the singleton (while the graphics kit is up) and
  // returns the shared state to its start (picture, time, played mark).
  static void destroyInstanceForTest();

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 private:
  QuimblesLoadingScreen();

  static QuimblesLoadingScreen* m_pInstance;
#if !defined(QUIMBLES_VARIANT_EARLY)
  static RwTexture* Texture_t;
  static float StoredTime;
  static bool s_played;
#endif

  char m_LoadingText[kLoadingTextSize];
  char m_DebugText[kDebugLines][kTextSize];
  float m_ProgressValue;
  bool m_isActive;
  int m_DebugTextCurrent;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The vertical-sync callback in place before the screen's own; this form
  // installs none, so it stays null.
  int (*OldVSyncCallback)(int);
#else
  int m_textureID;
  Rt2dPath* m_pProgressBar;
#endif
};
#if defined(QUIMBLES_VARIANT_EARLY)
static_assert(sizeof(QuimblesLoadingScreen) == 8 + 64 + 15 * 128 + 4 + 4 + 4 + 4 + 8,
              "the oldest loading screen's layout");
#endif
