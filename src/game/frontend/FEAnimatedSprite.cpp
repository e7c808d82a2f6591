/*
 * Loads a numbered run of textures into an array and picks the one to draw by counting updates.
 * The frame count must be set before initialize, which sizes the array by it and fills it through
 * setTexture; Step then moves the current frame and Render draws that entry. A parallel array of
 * flags marks the entries whose reference this sprite has to give back, on reloading or on
 * destruction.
 */
#include "FEAnimatedSprite.h"

#include <cstdio>

#include "RWWrapper.h"
#include "SRBMemory.h"
#include "ZMath.h"
#include "rwimage.h"
#include "rwtexture.h"

namespace {

// The dictionary frames are looked up in and filed into.
constexpr int kFrameSlot = 1;

// Longest texture and mask name built for a frame.
constexpr int kNameSize = 128;

}  // namespace

FEAnimatedSprite::FEAnimatedSprite()
    : m_iAnimarionMode(0),
      m_iFPS(15),
      m_iCurFrame(0),
      m_iCurDir(1),
      m_iNumFrames(0),
      m_iRandFactor(1),
      m_pTextures(nullptr),
      m_iFramesCounter(0),
      m_iFramesAllocated(0),
      m_pHeldReferences(nullptr) {}

FEAnimatedSprite::~FEAnimatedSprite() { releaseFrames(); }

void FEAnimatedSprite::releaseFrames() {
  // Before the first load the length is 0, so the null arrays are not indexed. Textures found in
  // the dictionary carry no flag and are left alone.
  for (int i = 0; i < m_iFramesAllocated; ++i)
    if (m_pTextures[i] && m_pHeldReferences[i]) RwTextureDestroy(m_pTextures[i]);
  delete[] m_pTextures;
  delete[] m_pHeldReferences;
  m_pTextures = nullptr;
  m_pHeldReferences = nullptr;
  m_iFramesAllocated = 0;
}

void FEAnimatedSprite::initialize(const char* baseName, const char* alphaName) {
  if (m_iNumFrames <= 0) return;
  if (m_iFramesAllocated != m_iNumFrames) {
    releaseFrames();
    m_pTextures = SRB_NEW RwTexture*[m_iNumFrames];
    m_pHeldReferences = SRB_NEW bool[m_iNumFrames];
    m_iFramesAllocated = m_iNumFrames;
  } else {
    // Loaded again: the references the earlier reads handed over go back.
    for (int i = 0; i < m_iFramesAllocated; ++i)
      if (m_pTextures[i] && m_pHeldReferences[i]) RwTextureDestroy(m_pTextures[i]);
  }
  // setTexture skips an entry that is already set, so without this clearing a reload would keep
  // the old pointers.
  for (int i = 0; i < m_iFramesAllocated; ++i) {
    m_pTextures[i] = nullptr;
    m_pHeldReferences[i] = false;
  }
  for (int i = 0; i < m_iNumFrames; ++i) setTexture(baseName, i, alphaName);
  ShapeReset();
}

void FEAnimatedSprite::setTexture(const char* baseName, int frame, const char* alphaName) {
  if (!m_pTextures || frame < 0 || frame >= m_iFramesAllocated || m_pTextures[frame] || !baseName) return;
  char name[kNameSize];
  char mask[kNameSize];
  std::snprintf(name, sizeof name, "%s%d", baseName, frame);
  const char* maskName = nullptr;
  if (alphaName) {
    if (alphaName[0] == '_')
      std::snprintf(mask, sizeof mask, "%s_alpha", alphaName);
    else
      std::snprintf(mask, sizeof mask, "%s%d_alpha", alphaName, frame);
    maskName = mask;
  }
  RWWrapper* rw = RWWrapper::existingInstance();
  RwTexDictionary* dictionary = rw ? rw->getTextureDictionary(kFrameSlot) : nullptr;
  RwTexture* texture = dictionary ? RwTexDictionaryFindNamedTexture(dictionary, name) : nullptr;
  if (!texture) {
    char folder[16];
    std::snprintf(folder, sizeof folder, "fetexts%c", '/');
    // The image path is global to RenderWare and stays at this folder after the read.
    RwImageSetPath(folder);
    texture = RwTextureRead(name, maskName);
    // A failed read leaves the entry null and unflagged, so a later setTexture for this frame
    // tries again.
    if (texture) {
      RwTextureSetAddressing(texture, rwTEXTUREADDRESSWRAP);
      RwTextureSetName(texture, name);
      if (dictionary) RwTexDictionaryAddTexture(dictionary, texture);
      m_pHeldReferences[frame] = true;
    }
  }
  m_pTextures[frame] = texture;
}

RwTexture* FEAnimatedSprite::get_FrameTexture(int frame) const {
  return m_pTextures && frame >= 0 && frame < m_iFramesAllocated ? m_pTextures[frame] : nullptr;
}

bool FEAnimatedSprite::Step() {
  FESprite::Step();
  ++m_iFramesCounter;
  // The setter's range of 1 to 60 keeps the divisor above 0 and the period at least 1. The
  // division truncates, so 40 fps also gives 1 and runs as fast as 60.
  const int period = 60 / m_iFPS;
  if (m_iFramesCounter % period != 0) return true;
  m_iCurFrame += m_iCurDir;
  switch (m_iAnimarionMode) {
    case 0:
      // The direction turns on arrival at an end and takes effect at the next advance: 3 frames
      // run 0, 1, 2, 1, 0, 1.
      if (m_iCurFrame >= m_iNumFrames - 1 || m_iCurFrame <= 0) m_iCurDir = -m_iCurDir;
      break;
    case 1:
      if (m_iCurFrame >= m_iNumFrames) m_iCurFrame = 0;
      break;
    case 2:
      if (m_iCurFrame >= m_iNumFrames) {
        m_iCurFrame = m_iNumFrames - 1;
        const int r = ZRandInt() % m_iRandFactor;
        // Only r = factor - 1 passes. With a factor of 4 that is r = 3; with 1 the remainder is 0,
        // which passes each time.
        if (r > m_iRandFactor - 2) m_iCurFrame = 0;
      }
      break;
    default:
      break;
  }
  // Reached only on an advance, when the counter is a multiple of the period, so clearing it keeps
  // the rhythm. At a period of 4 it goes back to 0 from 100004.
  if (m_iFramesCounter > kCounterWrap) m_iFramesCounter = 0;
  return true;
}

void FEAnimatedSprite::Render() {
  // The frame count can be changed after loading, so the index is checked against the allocated
  // length.
  if (m_iNumFrames <= 0 || !m_pTextures || m_iCurFrame < 0 || m_iCurFrame >= m_iFramesAllocated) return;
  renderWith(m_pTextures[m_iCurFrame]);
}
