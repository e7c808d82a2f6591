// LoadingBar: the title screen's loading bar with the prompt "PRESS START
// BUTTON".
//
// The bar is the picture "loadbar" (splash dictionary) on a rectangle of
// 0.7 x 0.08 device units centred at (bw / 2, bh x "bar_test_trans") of the
// 2-D window's box (bx, by, bw, bh), drawn near the front (depth fraction
// 0.01) at the bar's activity. The progress of a loading shows as a yellow
// fill inside it, 0.0063 device units wide per percent. The prompt is drawn
// while its own activity is above 0 and the loading mode is 0 (the prompt
// shown, setStartText(true)): big font, grey level "bar text color", scale
// "bar text scale", centred on x = 335 at y = "bar text y", depth 0.001.
//
// update: the bar and its prompt fade together by direction x k; fading in
// past 100 both stop at 100 (direction 0), fading out below 0 both stop at
// 0. Once a progress above 0 is set, the prompt loses 2 activity per update
// (not scaled by k) down to 0, so the prompt gives way to the progress.
//
// Owns its two paths; the picture belongs to the splash dictionary.
// Main thread only.
#pragma once
#include "FE_InterfaceElement.h"

struct RwTexture;
struct Rt2dPath;

// Tuning values (debug menu lines of the same names).
extern float bar_test_trans;   // "bar_test_trans": the bar's height as a fraction of bh (0.22)
extern int bar_text_x;         // "bar text x": not used by the drawing (155)
extern int bar_text_y;         // "bar text y": the prompt's y (102)
extern float bar_text_scale;   // "bar text scale" (0.2)
extern float bar_text_color;   // "bar text color": the prompt's grey level (255)

class LoadingBar : public FE_InterfaceElement {
 public:
  LoadingBar();
  // Destroys both paths (and a picture it holds itself).
  ~LoadingBar() override;

  void update() override;
  void Render() override;
  // Prompt and bar activity 0, direction 0, progress 0.
  void reset() override;

  // The progress in percent, kept within 0..100 (a value that is not a
  // number counts as 0); the fill is rebuilt.
  void setProgressValue(float value);
  float get_ProgressValue() const { return m_ProgressValue; }
  // true: the prompt is drawn (loading mode 0); false: never (mode 1).
  void setStartText(bool show);
  int get_iLoadingMode() const { return m_iLoadingMode; }
  float get_TextActivity() const { return m_TextActivity; }
  Rt2dPath* get_ProgressPath() const { return m_pProgress; }
  RwTexture* get_Texture() const { return m_pTexture; }
  const char* get_Text() const { return m_pText; }

 private:
  RwTexture* m_pTexture;
  Rt2dPath* m_pBar;
  const char* m_pText;
  Rt2dPath* m_pProgress;
  float m_ProgressValue;
  float m_TextActivity;
  int m_iLoadingMode;
  bool m_bOwnsTexture;
};
