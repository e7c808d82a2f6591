// QuimblesLoadingScreen: the screen shown while a level or a dictionary
// loads, a singleton made on first use.
//
// This is its reporting part: set_DebugingText echoes each loading step to
// the console and keeps the text for display. Drawing the screen (picture,
// progress bar, redraw on each report) belongs to the HUD and is added
// there.
//
// Main thread only.
#pragma once

class QuimblesLoadingScreen {
 public:
  static constexpr int kTextSize = 128;

  // The singleton, made with the tracked operator new on the first call;
  // never fails.
  static QuimblesLoadingScreen* instance();

  // Reports a loading step: prints "==============INFO: Loading screen echo
  // = ", the text ("%s %02.1f" with the seconds since the previous report
  // when more than 0.01 s of the game timer passed, else the text alone) and
  // "==============\n", and keeps the text (cut to kTextSize - 1
  // characters). Null reports an empty text.
  void set_DebugingText(const char* text);
  const char* get_DebugingText() const { return m_debugText; }

  // Test support: forgets the singleton.
  static void destroyInstanceForTest();

 private:
  QuimblesLoadingScreen();

  static QuimblesLoadingScreen* s_pInstance;
  char m_debugText[kTextSize];
  float m_lastReportSeconds;
};
