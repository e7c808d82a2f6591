// FESprite: the front end's basic picture, one textured, tinted rectangle on
// the 2-D layer with a position, a size, a colour with alpha and an optional
// velocity.
//
// Positions and sizes are screen units (FEDraw.h); the position is the
// rectangle's lower-left corner and its z the depth fraction. The rectangle
// is drawn 2.5 units left of its nominal x. A changed size shows after the
// next ShapeReset (or initialize).
//
// Textures. initialize(name, mask) finds or reads the picture once:
//   1. in the RenderWare layer's dictionary of the sprite's slot (when the
//      slot is 0 or more and holds a dictionary); found in texture mode 1,
//      the texture is taken out of the dictionary (the sprite owns it);
//   2. a negative slot forces texture mode 1;
//   3. otherwise it is read (with the mask) from the sprite's own folder, or
//      "fetexts/" for a slot of 0 or more, "textures/" for a negative one;
//      it gets wrap addressing and its name, and in mode 0 joins the slot's
//      dictionary when one was found. A failed read prints
//      "ERROR: \"<name>\"texture init failed" and the sprite stays plain.
// Texture mode 0 shares the picture with its dictionary; mode 1 owns it and
// destroys it with the sprite (a picture the read put into the kit's current
// dictionary is taken out of it again). A reference the read handed over is
// given back when the sprite goes.
//
// Drawing: nothing without the 2-D scene; a colour whose alpha is below 40
// is drawn with the console's dithering switched off (and the state put
// back).
//
// Main thread only.
#pragma once
#include "ZColor.h"
#include "ZVec2.h"
#include "ZVec3.h"

struct RwTexture;
struct Rt2dPath;

class FESprite {
 public:
  // Alpha below which dithering is switched off while the sprite draws.
  static constexpr int kDitherAlpha = 40;
  // The shift of every sprite to the left of its nominal x.
  static constexpr float kShiftX = 2.5f;

  // Texture mode 0, position (0, 0, 0.01), white, 10 x 10, no shape, still,
  // dictionary slot 1, no texture, no folder.
  FESprite();
  // Destroys the shape, the texture in mode 1 (or the reference it holds),
  // and the folder.
  virtual ~FESprite();
  FESprite(const FESprite&) = delete;
  FESprite& operator=(const FESprite&) = delete;

  virtual void Render();
  // Adds the velocity to the position; answers true.
  virtual bool Step();
  // Finds or reads the texture (see above), then ShapeReset. Nothing but the
  // ShapeReset when the sprite has a texture already or the name is null.
  virtual void initialize(const char* name, const char* maskName);

  // Builds the rectangle from (0, 0) to the size, in device units.
  void ShapeReset();
  // Keeps a copy of the folder (null clears it); called before initialize.
  void setTexturePath(const char* path);

  void set_Position(const ZVec3& position) { m_Position = position; }
  const ZVec3& get_Position() const { return m_Position; }
  void set_Size(const ZVec2& size) { m_Size = size; }
  const ZVec2& get_Size() const { return m_Size; }
  void set_Color(const ZColor& colour) { m_Color = colour; }
  const ZColor& get_Color() const { return m_Color; }
  void set_Vel(const ZVec3& velocity) { m_Vel = velocity; }
  void set_iDictionaryID(int slot) { m_iDictionaryID = slot; }
  int get_iDictionaryID() const { return m_iDictionaryID; }
  void set_iTextureMode(int mode) { m_iTextureMode = mode; }
  int get_iTextureMode() const { return m_iTextureMode; }
  RwTexture* get_Texture() const { return m_pTexture; }
  Rt2dPath* get_Shape() const { return m_pShape; }
  const char* get_TexturePath() const { return m_pTexturePath; }

 protected:
  // Draws the shape with `texture` (null: the plain colour).
  void renderWith(RwTexture* texture);

  int m_iTextureMode;
  ZVec3 m_Position;
  ZColor m_Color;
  ZVec2 m_Size;
  Rt2dPath* m_pShape;
  ZVec3 m_Vel;
  int m_iDictionaryID;
  RwTexture* m_pTexture;
  char* m_pTexturePath;

 private:
  // The texture came from a read, which handed the sprite a reference.
  bool m_bHoldsReference;
};
