// FEButton: the on-screen hint for a pad button: the glyph of a face button
// (0 cross, 1 circle, 2 triangle, 3 square) beside a plate carrying a short
// description in the button's colour.
//
// Pictures. Texture mode 0 takes them from the front end's dictionary
// (slot 1) by their long names ("x_button", "circle_button",
// "triangle_button", "square_button", mask "psx_buttons_alpha"; plate
// "button_plate"); mode 1 reads them from the hint's folder (at most 63
// characters, "fetexts/" at first) by their short names ("bx", "bcircle",
// "btri", "bsquare", mask "balpha"; plate "bplate") and owns them. An id
// outside 0..3 has no glyph and black text.
//
// Layout, from the position (x, y, z): the glyph over (x .. x + 30,
// y .. y + 30) at depth z; the plate over (x + 22 .. x + 152, y + 2 .. y + 28)
// at z + 0.0001 (just behind); the text in the big font at scale 0.18 x 0.2,
// centred on x + 96 at y + 10, at z - 0.0001 (in front), alpha 255.
//
// Calling order: the setters, initialize, then Step and Render once a frame.
// Main thread only.
#pragma once
#include "ZVec3.h"

class FESprite;

class FEButton {
 public:
  static constexpr int kTexturePathSize = 64;

  // Mode 0, no description, position (0, 0, 0.05), id 0, no sprites, folder
  // "fetexts/".
  FEButton();
  // Deletes both sprites and the description.
  virtual ~FEButton();
  FEButton(const FEButton&) = delete;
  FEButton& operator=(const FEButton&) = delete;

  // A new hint in mode 0 with the id, the description and the position set,
  // initialized.
  static FEButton* makeHint(int id, const char* text, const ZVec3& position);

  void set_iButonID(int id) { m_iButonID = id; }
  int get_iButonID() const { return m_iButonID; }
  void set_Position(const ZVec3& position) { m_Position = position; }
  const ZVec3& get_Position() const { return m_Position; }
  void set_iTextureMode(int mode) { m_iTextureMode = mode; }
  // Copies the folder, cut at 63 characters.
  void setTexturePath(const char* path);
  const char* get_TexturePath() const { return m_TexturePath; }
  // Frees the old description and keeps a copy (null clears it); at once.
  void setDescription(const char* text);
  const char* get_Description() const { return m_pDescription; }

  // (Re)creates both sprites from the id, position, mode and folder.
  void initialize();
  void Step();
  // The glyph, the plate, then the description.
  void Render();

  FESprite* get_ButtonImage() const { return m_pButtonImage; }
  FESprite* get_DescriptionImage() const { return m_pDescriptionImage; }

 private:
  int m_iTextureMode;
  char* m_pDescription;
  ZVec3 m_Position;
  int m_iButonID;
  char m_TexturePath[kTexturePathSize];
  FESprite* m_pButtonImage;
  FESprite* m_pDescriptionImage;
};
