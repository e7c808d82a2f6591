// The texture read callback of the game: the kit asks it for every texture
// that the current texture dictionary does not hold.
#pragma once
#include "rwtexture.h"

RwTexture* RwTextureReadQuimbles(const RwChar* name, const RwChar* maskName);
