/*
 * Retunes a texture dictionary by walking it with a callback that reads K from a global, so K is
 * stored before the walk.
 */
#include "RWTextureFilter.h"

#include "rwsky.h"

float mipValueTest = 0.0f;

RwTexture* textureDictionaryCallback(RwTexture* texture, void*) {
  RwTextureSetFilterMode(texture, rwFILTERLINEARMIPLINEAR);
  RpSkyTextureSetMipmapK(texture, mipValueTest);
  return texture;
}

void setFilterAndK(float k) {
  mipValueTest = k;
  RwTexDictionaryForAllTextures(RwTexDictionaryGetCurrent(), &textureDictionaryCallback, nullptr);
}
