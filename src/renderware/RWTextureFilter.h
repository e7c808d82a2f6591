// The movie-item build's texture filter tuning: every texture of the
// current texture dictionary filtered linearly with linear blending
// between its mipmap levels, at one mipmap K chosen from a character's
// debug step (RWCharacterActorEntity::debug). Main thread only.
#pragma once
#if defined(QUIMBLES_VARIANT_LATE3)
#include "rwtexture.h"

// The K the debug step chose last is RWWrapper's mipKValue (-10 at start,
// on the debug page "ANIMATION INFO"); it moves by 0.25 a press.
// The K being applied to the dictionary's textures.
extern float mipValueTest;

// Stores k in mipValueTest and applies textureDictionaryCallback to every
// texture of the current dictionary (none without one).
void setFilterAndK(float k);
// Filter mode rwFILTERLINEARMIPLINEAR and mipmap K mipValueTest for the
// texture; the context is ignored. Answers the texture, so the walk goes
// on.
RwTexture* textureDictionaryCallback(RwTexture* texture, void* context);
#endif
