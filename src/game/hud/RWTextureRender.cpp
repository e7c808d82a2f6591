// RWTextureRender: a private camera of scene 1's world renders a text and a
// background into a camera-texture raster that a texture wraps.
#include "RWTextureRender.h"

#include <cstdio>
#include <cstring>

#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZColor.h"
#if !defined(ZRELEASE)
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#endif
#include "rw2d.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwimage.h"
#include "rwimmediate.h"
#include "rwsky.h"
#include "rwtexture.h"
#include "rwworld.h"

float RWTextureRender::test_printed_texture_scale = 1.2f;

namespace {

// The world of scene 1, or null.
RpWorld* overlayWorld() {
  RWScene* scene = RWWrapper::instance()->getRWScene(1);
  return scene ? scene->getWorld() : nullptr;
}

}  // namespace

RWTextureRender::RWTextureRender()
    : m_pBgrTexture(nullptr),
      m_pRaster(nullptr),
      m_pZRaster(nullptr),
      m_pCamera(nullptr),
      m_pTexture(nullptr),
      m_TextureSizeX(64),
      m_TextureSizeY(64),
      m_pText(nullptr),
      m_bOwnsBgrTexture(false) {
#if !defined(ZRELEASE)
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* options = root ? root->findMenu("OPTIONS") : nullptr;
  if (options && !root->findItem("test_printed_texture_scale"))
    options->addItem("test_printed_texture_scale", &test_printed_texture_scale, 0.2f, 15.0f, 0.2f);
#endif
}

RWTextureRender::~RWTextureRender() {
  delete[] m_pText;
  m_pText = nullptr;
  release();
  if (m_pBgrTexture && m_bOwnsBgrTexture) RwTextureDestroy(m_pBgrTexture);
  m_pBgrTexture = nullptr;
}

void RWTextureRender::release() {
  // The texture first (its raster detached, so destroying the texture never
  // frees the raster the camera still points at), then the camera, its
  // frame and the rasters.
  if (m_pTexture) {
    RwTextureSetRaster(m_pTexture, nullptr);
    RwTextureDestroy(m_pTexture);
    m_pTexture = nullptr;
  }
  if (m_pCamera) {
    if (RpWorld* world = overlayWorld()) RpWorldRemoveCamera(world, m_pCamera);
    RwFrame* frame = RwCameraGetFrame(m_pCamera);
    RwCameraSetFrame(m_pCamera, nullptr);
    RwCameraSetRaster(m_pCamera, nullptr);
    RwCameraSetZRaster(m_pCamera, nullptr);
    RwCameraDestroy(m_pCamera);
    m_pCamera = nullptr;
    if (frame) RwFrameDestroy(frame);
  }
  if (m_pRaster) {
    RwRasterDestroy(m_pRaster);
    m_pRaster = nullptr;
  }
  if (m_pZRaster) {
    RwRasterDestroy(m_pZRaster);
    m_pZRaster = nullptr;
  }
}

void RWTextureRender::setText(const char* text) {
  if (!text) return;
  const size_t length = std::strlen(text);
  if (m_pText && std::strlen(m_pText) < length) {
    delete[] m_pText;
    m_pText = nullptr;
  }
  if (!m_pText) m_pText = SRB_NEW char[length + 2];
  std::strcpy(m_pText, text);
}

void RWTextureRender::set_BgrTexture(const char* texture_name, int dictionary_id) {
  if (m_pBgrTexture || !texture_name) return;
  RwTexDictionary* dictionary = RWWrapper::instance()->getTextureDictionary(dictionary_id);
  if (dictionary) m_pBgrTexture = RwTexDictionaryFindNamedTexture(dictionary, texture_name);
  if (m_pBgrTexture) return;

  char path[16];
  std::snprintf(path, sizeof path, "textures%c", '/');
  RwImageSetPath(path);
  RwTexture* texture = RwTextureRead(texture_name, nullptr);
  if (!texture) return;
  RwTextureSetFilterMode(texture, rwFILTERLINEAR);
  RwTextureSetAddressing(texture, rwTEXTUREADDRESSWRAP);
  RwTextureSetName(texture, texture_name);
  // The read gave us a reference of our own. When the read already put the
  // texture into a dictionary (the current one), that dictionary holds a
  // reference too: moving it into ours keeps that one, and ours goes back.
  // Otherwise ours becomes the dictionary's. Without a dictionary we keep it.
  m_pBgrTexture = texture;
  if (dictionary) {
    const bool held = RwTextureGetDictionary(texture) != nullptr;
    RwTexDictionaryAddTexture(dictionary, texture);
    if (held) RwTextureDestroy(texture);
  } else {
    m_bOwnsBgrTexture = RwTextureGetDictionary(texture) == nullptr;
    if (!m_bOwnsBgrTexture) RwTextureDestroy(texture);
  }
}

bool RWTextureRender::initialize() {
  if (m_pCamera) return m_pTexture != nullptr;
  bool ok = (m_pCamera = RwCameraCreate()) != nullptr;
  if (ok) {
    RwCameraSetFarClipPlane(m_pCamera, kFarClip);
    RwCameraSetNearClipPlane(m_pCamera, kNearClip);
    if (RpWorld* world = overlayWorld()) RpWorldAddCamera(world, m_pCamera);
    RwFrame* frame = RwFrameCreate();
    ok = frame != nullptr;
    if (ok) {
      RwCameraSetFrame(m_pCamera, frame);
      const RwV2d window = {1.0f, 1.0f};
      RwCameraSetViewWindow(m_pCamera, &window);
    }
  }
  if (ok) {
    m_pRaster = RwRasterCreate(m_TextureSizeX, m_TextureSizeY, 32, rwRASTERTYPECAMERATEXTURE);
    ok = m_pRaster != nullptr;
    if (ok) RwCameraSetRaster(m_pCamera, m_pRaster);
  }
  if (ok) {
    m_pZRaster = RwRasterCreate(m_TextureSizeX, m_TextureSizeY, 0, rwRASTERTYPEZBUFFER);
    ok = m_pZRaster != nullptr;
    if (ok) RwCameraSetZRaster(m_pCamera, m_pZRaster);
  }
  if (ok) {
    m_pTexture = RwTextureCreate(m_pRaster);
    ok = m_pTexture != nullptr;
    if (ok) RwTextureSetFilterMode(m_pTexture, rwFILTERLINEAR);
  }
  if (!ok) {
    release();
    return false;
  }
  lock(true);
  return true;
}

void RWTextureRender::lock(bool to_lock) {
  if (m_pRaster) RpSkyTexCacheRasterLock(m_pRaster, to_lock ? TRUE : FALSE);
}

RwTexture* RWTextureRender::getNewTexture() {
  if (!m_pTexture) return nullptr;
  RWWrapper* rw = RWWrapper::instance();
  rw->beginRenderUpdate(false);
  RwRenderStateSet(rwRENDERSTATETEXTURERASTER, RwCameraGetRaster(m_pCamera));
  rw->endRenderUpdate();

  const RwRGBA clear = {0, 0, 100, 255};
  RwCameraClear(m_pCamera, &clear, rwCAMERACLEARIMAGE | rwCAMERACLEARZ);
  if (!RwCameraBeginUpdate(m_pCamera)) return m_pTexture;
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  if (!font || !font->isLoaded()) {
    RwCameraEndUpdate(m_pCamera);
    return nullptr;
  }
  if (m_pText) renderText();
  if (m_pBgrTexture) renderBackground();
  RwCameraEndUpdate(m_pCamera);
  return m_pTexture;
}

void RWTextureRender::renderText() {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  // Printed at size s with the width scale w, a text is as wide as it
  // measures at s x w: the measure below is the drawn width.
  float widthScale = kStartWidthScale;
  // The width falls with the scale, so this ends; the guard only bounds it
  // against a font whose widths do not.
  for (int guard = 0; guard < 256 && font->get_TextLen(m_pText, test_printed_texture_scale * widthScale) > kMaxTextLen;
       ++guard)
    widthScale *= kShrink;
  const float heightScale = 0.75f * static_cast<float>(m_TextureSizeX) / static_cast<float>(m_TextureSizeY);
  font->set_scale_X(widthScale);
  font->set_scale_Y(heightScale);
  const float printed = static_cast<float>(font->get_TextLen(m_pText, test_printed_texture_scale * widthScale));
  const ZColor white(255, 255, 255, 255);
  font->PrintText(m_pText, static_cast<int>(320.0f - 0.5f * printed), kTextY, test_printed_texture_scale, white,
                  kTextDepth);
  font->set_scale_X(1.0f);
  font->set_scale_Y(1.0f);
}

void RWTextureRender::renderBackground() {
  Rt2dBrush* brush = RWWrapper::instance()->getRWScene(1)->get2dBrush();
  if (!brush) return;
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  const float nearPlane = RwCameraGetNearClipPlane(m_pCamera);
  const float farPlane = RwCameraGetFarClipPlane(m_pCamera);
  Rt2dDeviceSetLayerDepth(nearPlane + kBackgroundDepth * (farPlane - nearPlane));
  if (Rt2dPath* path = Rt2dPathCreate()) {
    Rt2dPathRect(path, g_winBBox.x, g_winBBox.y, g_winBBox.w, g_winBBox.h);
    Rt2dBrushSetTexture(brush, m_pBgrTexture);
    const RwV2d uv0 = {0.0f, 1.0f}, uv1 = {1.0f, 1.0f}, uv2 = {1.0f, 0.0f}, uv3 = {0.0f, 0.0f};
    Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
    const RwRGBA white = {255, 255, 255, 255};
    Rt2dBrushSetRGBA(brush, &white, &white, &white, &white);
    Rt2dPathFill(path, brush);
    Rt2dBrushSetTexture(brush, nullptr);
    Rt2dCTMPop();
    Rt2dPathDestroy(path);
  } else {
    Rt2dCTMPop();
  }
}
