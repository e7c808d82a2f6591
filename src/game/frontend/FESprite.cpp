/*
 * Draws a textured, coloured rectangle in the 2D scene. initialize finds the texture in a
 * dictionary slot or reads it from disk, and ShapeReset builds the path that renderWith fills, so
 * nothing is drawn before initialize has run. Position, size, dictionary and texture mode have
 * their say at different moments: slot, mode and path must be set before initialize, while
 * position and colour are read at each draw.
 */
#include "FESprite.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "FEDraw.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "rw2d.h"
#include "rwimage.h"
#include "rwsky.h"
#include "rwtexture.h"

namespace {

// The dictionary in a slot of the RenderWare layer, or null (no layer, no
// such slot, an empty slot).
RwTexDictionary* slotDictionary(int slot) {
  RWWrapper* rw = RWWrapper::existingInstance();
  if (!rw || slot < 0 || slot >= RWWrapper::kNumTextureDictionaries) return nullptr;
  return rw->getTextureDictionary(slot);
}

}  // namespace

FESprite::FESprite()
    : m_iTextureMode(0),
      m_Position(0.0f, 0.0f, 0.01f),
      m_Color(255, 255, 255, 255),
      m_Size(10.0f, 10.0f),
      m_pShape(nullptr),
      m_Vel(0.0f, 0.0f, 0.0f),
      m_iDictionaryID(1),
      m_pTexture(nullptr),
      m_pTexturePath(nullptr),
      m_bHoldsReference(false) {}

FESprite::~FESprite() {
  if (m_pShape) Rt2dPathDestroy(m_pShape);
  m_pShape = nullptr;
  // A texture merely found in a dictionary in mode 0 is borrowed and must be left alone; only a
  // reference the sprite holds is released.
  if (m_pTexture && (m_iTextureMode == 1 || m_bHoldsReference)) RwTextureDestroy(m_pTexture);
  m_pTexture = nullptr;
  delete[] m_pTexturePath;
  m_pTexturePath = nullptr;
}

void FESprite::setTexturePath(const char* path) {
  // The copy is made before the old path is freed, so passing the sprite's own path works. Null
  // clears it.
  char* copy = nullptr;
  if (path) {
    const size_t length = std::strlen(path);
    copy = SRB_NEW char[length + 1];
    std::memcpy(copy, path, length + 1);
  }
  delete[] m_pTexturePath;
  m_pTexturePath = copy;
}

void FESprite::initialize(const char* name, const char* maskName) {
  // A sprite that already has its texture keeps it, whatever the new name; only the rectangle is
  // rebuilt.
  if (m_pTexture || !name) {
    ShapeReset();
    return;
  }
  RwTexDictionary* dictionary = m_iDictionaryID >= 0 ? slotDictionary(m_iDictionaryID) : nullptr;
  if (dictionary) {
    m_pTexture = RwTexDictionaryFindNamedTexture(dictionary, name);
    if (m_pTexture && m_iTextureMode == 1) {
      // The dictionary's reference becomes the sprite's.
      RwTexDictionaryRemoveTexture(m_pTexture);
      m_bHoldsReference = true;
    }
  }
  // A negative slot means no dictionary, so a texture read from disk has to belong to the sprite.
  if (m_iDictionaryID < 0) m_iTextureMode = 1;
  if (!m_pTexture) {
    char folder[16];
    if (m_pTexturePath)
      RwImageSetPath(m_pTexturePath);
    else {
      // Gives "fetexts/" for a slot of 0 or more and "textures/" for a negative one.
      std::snprintf(folder, sizeof folder, m_iDictionaryID >= 0 ? "fetexts%c" : "textures%c", '/');
      RwImageSetPath(folder);
    }
    m_pTexture = RwTextureRead(name, maskName);
    if (!m_pTexture) {
      ZCore::dprintf("ERROR: \"%s\"texture init failed\n", name);
    } else {
      m_bHoldsReference = true;
      RwTextureSetAddressing(m_pTexture, rwTEXTUREADDRESSWRAP);
      RwTextureSetName(m_pTexture, name);
      if (m_iTextureMode == 1) {
        // The kit files a texture it reads in its current dictionary; an
        // owned one is taken out again, with that dictionary's reference.
        if (RwTextureGetDictionary(m_pTexture)) {
          RwTexDictionaryRemoveTexture(m_pTexture);
          RwTextureDestroy(m_pTexture);
        }
      } else if (dictionary) {
        // Filed in the slot, where a later look-up by this name finds it without another read.
        RwTexDictionaryAddTexture(dictionary, m_pTexture);
      }
    }
  }
  ShapeReset();
}

void FESprite::ShapeReset() {
  if (m_pShape) Rt2dPathDestroy(m_pShape);
  m_pShape = Rt2dPathCreate();
  // The rectangle starts at 0, 0; renderWith moves it into place by translation.
  if (m_pShape) Rt2dPathRect(m_pShape, 0.0f, 0.0f, fedraw::lengthX(m_Size.x), fedraw::lengthY(m_Size.y));
}

bool FESprite::Step() {
  // Velocity is per call, not per second.
  m_Position.x += m_Vel.x;
  m_Position.y += m_Vel.y;
  m_Position.z += m_Vel.z;
  return true;
}

void FESprite::Render() { renderWith(m_pTexture); }

void FESprite::renderWith(RwTexture* texture) {
  RwCamera* camera = nullptr;
  Rt2dBrush* brush = nullptr;
  if (!fedraw::scene2d(&camera, &brush)) return;
  const bool faint = m_Color.m_rgba.asAU8[ZColor::eALPHA] < kDitherAlpha;
  RwUInt32 dither = 0;
  // Dithering is switched off for low alpha only, and the value saved here is restored at the end
  // so that other drawing is unaffected.
  if (faint) {
    RpSkyRenderStateGet(rpSKYRENDERSTATEDITHER, &dither);
    RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(0)));
  }
  Rt2dCTMPush();
  Rt2dCTMSetIdentity();
  Rt2dCTMTranslate(fedraw::pointX(m_Position.x - kShiftX), fedraw::pointY(m_Position.y));
  fedraw::setLayerDepth(camera, m_Position.z);
  if (texture) {
    // Each corner of the rectangle takes one corner of the texture, so the picture fills it
    // exactly once.
    const RwV2d uv0{0.0f, 1.0f}, uv1{1.0f, 1.0f}, uv2{1.0f, 0.0f}, uv3{0.0f, 0.0f};
    Rt2dBrushSetTexture(brush, texture);
    Rt2dBrushSetUV(brush, &uv0, &uv1, &uv2, &uv3);
  }
  const RwRGBA colour{m_Color.m_rgba.asAU8[ZColor::eRED], m_Color.m_rgba.asAU8[ZColor::eGREEN],
                      m_Color.m_rgba.asAU8[ZColor::eBLUE], m_Color.m_rgba.asAU8[ZColor::eALPHA]};
  Rt2dBrushSetRGBA(brush, &colour, &colour, &colour, &colour);
  if (m_pShape) Rt2dPathFill(m_pShape, brush);
  // The brush belongs to the scene; a texture left on it would carry over to the next untextured
  // draw.
  Rt2dBrushSetTexture(brush, nullptr);
  Rt2dCTMPop();
  if (faint) RpSkyRenderStateSet(rpSKYRENDERSTATEDITHER, reinterpret_cast<void*>(static_cast<uintptr_t>(dither)));
}
