// QuimblesIntroScreen: one full-screen picture shown for a set time (the
// legal picture at start-up): it brightens from black, holds, and darkens
// again, and ShowScreen returns when it is black.
//
// Set it up with the setters (the dictionary slot before the picture), then
// setBgrPicture once, then ShowScreen. Each frame of ShowScreen ticks the
// application's timer (g_GameTimer) and then:
//   - brightening (the hold not started): the brightness rises by the fade
//     speed (not scaled by the frame time); on reaching 100 the hold starts
//     and ends life-time seconds later;
//   - holding: with button termination the pads are read and any button
//     held on pad 0 ends the hold now (without it the pads are not read);
//   - darkening: the brightness falls by the fade speed; at 0 ShowScreen
//     returns at once, without drawing that frame;
// and draws the picture (the 2-D pass with clearing, the debug menu, the
// raster swap). The picture darkens rather than turning transparent: its
// colour is (b, b, b, 255) with b = 2.55 x brightness.
//
// The sound id is kept but nothing plays it. A screen whose hold has passed
// returns at once when shown again; one without a picture too.
//
// Owns its picture. Main thread only; ShowScreen runs its own frame loop.
#pragma once

class FESprite;

class QuimblesIntroScreen {
 public:
  // Life time 5 s, fade speed 4, no sound (-1), no button termination, the
  // picture from "xtext/" (slot -1), no picture, black.
  QuimblesIntroScreen();
  // Deletes the picture.
  virtual ~QuimblesIntroScreen();
  QuimblesIntroScreen(const QuimblesIntroScreen&) = delete;
  QuimblesIntroScreen& operator=(const QuimblesIntroScreen&) = delete;

  void set_fLifeTime(float seconds) { m_fLifeTime = seconds; }
  void set_fFadeSpeed(float speed) { m_fFadeSpeed = speed; }
  void set_iSoundID(int id) { m_iSoundID = id; }
  void set_bButtonTermination(bool on) { m_bButtonTermination = on; }
  void set_iTextDictionaryID(int slot) { m_iTextDictionaryID = slot; }
  // The picture: a sprite from the dictionary slot (or, for a negative slot,
  // read from "xtext/") at (0, 0, 0.97), 645 x 480 screen units.
  void setBgrPicture(const char* name);

  // Runs the screen (see above).
  void ShowScreen();
  // The picture at the current brightness.
  void Render();

  float get_fActivity() const { return m_fActivity; }
  float get_fCurTime() const { return m_fCurTime; }
  int get_iSoundID() const { return m_iSoundID; }
  FESprite* get_BgrPicture() const { return m_pBgrPicture; }

 private:
  float m_fLifeTime;
  float m_fCurTime;
  float m_fFadeSpeed;
  int m_iSoundID;
  bool m_bButtonTermination;
  int m_iTextDictionaryID;
  FESprite* m_pBgrPicture;
  float m_fActivity;
};
