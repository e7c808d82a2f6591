#include "RWTextureRead.h"

// No texture is read from image files yet: a texture that the current
// dictionary does not hold is not found (the kit then leaves the material
// without one).
RwTexture* RwTextureReadQuimbles(const RwChar* name, const RwChar* maskName) { return nullptr; }
