// RWTextureRender: one line of text rendered into a texture.
//
// The words on the action plates and the numbers on the counter plates are
// textures rendered at run time. A renderer owns a small camera of its own
// in scene 1's world (the 2-D overlay scene), whose image raster is a
// camera texture (32 bits) that its texture wraps, and a depth raster.
// getNewTexture clears the raster to dark blue, prints the text in the big
// 2-D font centred on x = 320 of the font's 640 x 480 screen (which the 2-D
// device box maps onto the whole raster), and draws the background texture
// behind it; the texture object never changes after initialize, so a
// material that holds it shows every new rendering at once.
//
// Calling order: construct; set_TextureSizeX/Y (128 x 32 for the HUD);
// setText; set_BgrTexture(name, 2); initialize; getNewTexture; getTexture to
// put the texture on a material; later setText and getNewTexture again.
//
// The text is printed at size test_printed_texture_scale (1.2) with the
// height scale 0.75 x width / height of the raster (3.0 for 128 x 32) and
// the width scale 0.7, shrunk by 0.9 while the text measures 501 or more of
// the raster's 640 units at the printed size times the width scale. The
// font draws a text at size s as wide as it measures at s x its width
// scale, so that measure is what is drawn: it decides the shrinking and the
// centring alike, and every word fits its plate.
//
// References: the background is held by its texture dictionary (slot 2,
// "HUDtexts"); the renderer never owns it, except when there is no
// dictionary to hold it, in which case the renderer keeps the reference its
// read gave and gives it back when it dies. The renderer owns its camera,
// the camera's frame, both rasters and its texture.
//
// Main thread only; getNewTexture opens and closes the main render pass and
// runs an update of its own camera, so it is never called inside a render
// pass.
#pragma once

struct RwTexture;
struct RwRaster;
struct RwCamera;

class RWTextureRender {
 public:
  static constexpr float kNearClip = 1.0f;
  static constexpr float kFarClip = 30.0f;
  static constexpr float kStartWidthScale = 0.7f;
  static constexpr float kShrink = 0.9f;
  static constexpr int kMaxTextLen = 500;
  static constexpr int kTextY = 120;
  static constexpr float kTextDepth = 0.01f;
  static constexpr float kBackgroundDepth = 0.99f;

  // The text size passed to the font (1.2); the debug menu's "OPTIONS"
  // offers it as "test_printed_texture_scale" (0.2 to 15 by 0.2), added by
  // the first renderer constructed.
  static float test_printed_texture_scale;

  // Size 64 x 64; everything null.
  RWTextureRender();
  // Frees the text; detaches the raster from the texture and destroys the
  // texture; takes the camera out of scene 1's world and destroys it, its
  // frame and both rasters. Each object once, whatever initialize did.
  virtual ~RWTextureRender();
  RWTextureRender(const RWTextureRender&) = delete;
  RWTextureRender& operator=(const RWTextureRender&) = delete;

  // Only effective before initialize.
  void set_TextureSizeX(int value) { m_TextureSizeX = value; }
  void set_TextureSizeY(int value) { m_TextureSizeY = value; }
  int get_TextureSizeX() const { return m_TextureSizeX; }
  int get_TextureSizeY() const { return m_TextureSizeY; }

  // Copies the text; the held buffer is reused unless the held text is
  // shorter than the new one. Null changes nothing.
  void setText(const char* text);
  const char* get_Text() const { return m_pText; }

  // Chooses the background once (later calls change nothing): looked up by
  // name in the dictionary of slot dictionary_id, else read from
  // "textures/" (linear filtering, wrap addressing, named texture_name) and
  // added to that dictionary, so that the next renderer finds it there. A
  // background neither found nor readable leaves none.
  void set_BgrTexture(const char* texture_name, int dictionary_id);
  RwTexture* get_BgrTexture() const { return m_pBgrTexture; }

  // Makes the camera (in scene 1's world, clip planes 1 and 30, view window
  // (1, 1)) with its frame, the camera-texture raster (32 bits), the depth
  // raster and the texture (linear filtering), then locks the raster in the
  // texture cache. When a step fails, everything made is released and the
  // renderer has no texture. Answers whether everything was made.
  bool initialize();

  // Renders the text (only the background without a text) into the raster
  // and answers the texture; null without a texture (failed initialize) or
  // without the big 2-D font (the raster then keeps the clear colour).
  RwTexture* getNewTexture();
  RwTexture* getTexture() const { return m_pTexture; }

  // Locks the raster into the texture cache or releases it.
  void lock(bool to_lock);

  // Read-only views for tests.
  RwCamera* get_Camera() const { return m_pCamera; }
  RwRaster* get_Raster() const { return m_pRaster; }
  RwRaster* get_ZRaster() const { return m_pZRaster; }

 private:
  // Releases what initialize made (each once) and clears the pointers.
  void release();
  void renderText();
  void renderBackground();

  RwTexture* m_pBgrTexture;
  RwRaster* m_pRaster;
  RwRaster* m_pZRaster;
  RwCamera* m_pCamera;
  RwTexture* m_pTexture;
  int m_TextureSizeX;
  int m_TextureSizeY;
  char* m_pText;
  // The background's reference is the renderer's own (no dictionary holds
  // it).
  bool m_bOwnsBgrTexture;
};
