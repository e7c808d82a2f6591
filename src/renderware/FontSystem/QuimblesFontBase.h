// QuimblesFontBase: the game's font set.
//
// The single font set owns (in the older builds) the 3-D font read from
// sub-base 0 of the packed data base (FETextCharacterBase.h), the debug
// system font, the small 2D font (read
// from "t12") and the big 2D font (read from "fbigtxt3"). The RenderWare
// layer creates it once its 2D drawing is set up (instance()); it lives
// until the end of the run. A 2D font whose file cannot be read stays empty
// and draws nothing.
//
// Main thread only.
#pragma once

class Quimbles2dFont;
class Quimbles3dFont;
class QuimblesSystemFont;

class QuimblesFontBase {
 public:
  // The font set, built with the tracked new on the first call.
  static QuimblesFontBase* instance();
  // The font set or null; never builds it (code that only draws when the
  // fonts are up, like the AI's overlay, asks this).
  static QuimblesFontBase* existingInstance() { return m_pInstance; }

  // The system font, then the small 2D font, then the big one.
  QuimblesFontBase();
  // Deletes the 3D font (if any), the small font, the big font and the
  // system font, in this order.
  virtual ~QuimblesFontBase();
  QuimblesFontBase(const QuimblesFontBase&) = delete;
  QuimblesFontBase& operator=(const QuimblesFontBase&) = delete;

  // Test support only; the game never destroys the font set. Deletes it
  // (the graphics kit must still be up) so that the next instance() builds
  // it anew.
  static void destroyInstanceForTest();

  Quimbles2dFont* get_N2dSSFont() const { return m_N2dSSFont; }
  Quimbles2dFont* get_N2dFBFont() const { return m_N2dFBFont; }
  QuimblesSystemFont* get_systemFont() const { return m_systemFont; }
#if defined(QUIMBLES_OLDER)
  Quimbles3dFont* get_N3dTNRFont() const { return m_N3dTNRFont; }
#endif

 private:
  static QuimblesFontBase* m_pInstance;

#if defined(QUIMBLES_OLDER)
  // The 3-D font, made and loaded (name "ch") before the 2D fonts.
  Quimbles3dFont* m_N3dTNRFont;
#else
  // No 3D font is made; the slot stays null.
  void* m_N3dTNRFont;
#endif
  Quimbles2dFont* m_N2dSSFont;
  QuimblesSystemFont* m_systemFont;
  Quimbles2dFont* m_N2dFBFont;
};
