// The movie-item build's debug step of a RenderWare character: the texture
// filter's mipmap K from the second pad.
#include "RWCharacterActorEntity.h"
#include "RWTextureFilter.h"
#include "RWWrapper.h"
#include "ZController.h"
#include "ZInputManager.h"

namespace {

// The step of one press.
constexpr float kMipKStep = 0.25f;

}  // namespace

void RWCharacterActorEntity::debug() {
  // The pads are read only where the game started them.
  ZInputManager* input = ZInputManager::existingInstance();
  ZController* first = input ? input->getController(0) : nullptr;
  if (!first || (first->getType() != TYPE_PS2_DIGITAL && first->getType() != TYPE_PS2_DUALSHOCK)) return;
  if (!(getName() == "torvo")) return;
  ZController* second = input->getController(1);
  if (!second) return;
  if (second->getButton(BUTTON_PS2_TRIANGLE) == 1) {
    mipKValue -= kMipKStep;
    setFilterAndK(mipKValue);
  }
  if (second->getButton(BUTTON_PS2_SQUARE) == 1) {
    mipKValue += kMipKStep;
    setFilterAndK(mipKValue);
  }
}
