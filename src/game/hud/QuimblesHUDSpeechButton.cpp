/*
 * Loads two sign clumps once and lets one at a time stand, spinning, in the world of scene 2.
 * set_Type chooses the clump and leaves it out of the world, Show puts it in and raises the
 * activity, and Step turns it and writes its frame while the activity is above 0. m_pBaseModels
 * owns both clumps and m_pModel only points at one of them, so changing the type neither loads nor
 * destroys a model.
 */
#include "QuimblesHUDSpeechButton.h"

#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#include "RWScene.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "rw2d.h"
#include "rwframe.h"
#include "rwworld.h"

float button_test_z = -198.0f;

const char QuimblesHUDSpeechButton::kStopSignFile[] = "FONTS/Xtra/StopSign.dff";
const char QuimblesHUDSpeechButton::kPlaySignFile[] = "FONTS/Xtra/PlaySign.dff";

namespace {

RpClump* loadSign(const char* file) {
  SRBFilename name(file);
  return DffLoad(const_cast<char*>(name.getAsChar()));
}

}  // namespace

QuimblesHUDSpeechButton::QuimblesHUDSpeechButton()
    : m_Type(TYPE_STOP),
      m_Path(nullptr),
      m_pModel(nullptr),
      m_pBaseModels{nullptr, nullptr},
      // On the parallel camera's axis (see the header).
      m_Position3d(21.5f, 2.5f, -198.0f),
      m_Rotation(ZMatrix4::Identity) {
  m_Activity = 0.0f;
  m_pBaseModels[TYPE_STOP] = loadSign(kStopSignFile);
  m_pBaseModels[TYPE_PLAY] = loadSign(kPlaySignFile);
  // Has to follow the two loads, because it copies its pointer out of m_pBaseModels.
  set_Type(TYPE_STOP);
#if !defined(ZRELEASE)
  if (DebugMenuMenu* root = DebugMenu::instance()->get_pMenu()) {
    DebugMenuMenu* main = root->findMenu("MAIN MENU");
    // The item points at a global, so it stays valid after this button is gone, and the findItem
    // test keeps a later button from adding it twice.
    if (main && !main->findItem("Button Z")) main->addItem("Button Z", &button_test_z, -200.0f, 200.0f, 1.0f);
  }
#endif
}

QuimblesHUDSpeechButton::~QuimblesHUDSpeechButton() {
  if (m_Path) Rt2dPathDestroy(m_Path);
  m_Path = nullptr;
  // Only detached here: the clump is one of m_pBaseModels, and the loop below destroys each of
  // those once.
  if (m_pModel && m_Activity > 0.0f)
    if (RpWorld* world = RpClumpGetWorld(m_pModel)) RpWorldRemoveClump(world, m_pModel);
  m_pModel = nullptr;
  for (RpClump*& model : m_pBaseModels) {
    if (model) {
      // A sign still in a world (its world was swapped under it) leaves it
      // before it goes.
      if (RpWorld* world = RpClumpGetWorld(model)) RpWorldRemoveClump(world, model);
      RpClumpDestroy(model);
    }
    model = nullptr;
  }
}

RpWorld* QuimblesHUDSpeechButton::hudWorld() {
  RWWrapper* rw = RWWrapper::existingInstance();
  RWScene* scene = rw ? rw->getRWScene(2) : nullptr;
  return scene ? scene->getWorld() : nullptr;
}

// The activity is left alone, so after a change on a shown button Step already turns the new sign,
// although it joins no world until Show(true).
void QuimblesHUDSpeechButton::set_Type(int type) {
  m_Type = type;
  if (m_Path) Rt2dPathDestroy(m_Path);
  m_Path = nullptr;
  if (m_pModel) {
    if (m_Activity > 0.0f)
      if (RpWorld* world = RpClumpGetWorld(m_pModel)) RpWorldRemoveClump(world, m_pModel);
    m_pModel = nullptr;
  }
  m_Path = Rt2dPathCreate();
  // Without a path m_pModel stays null too, and Show and Step then do nothing.
  if (!m_Path) return;
  if (type == TYPE_STOP) {
    m_pModel = m_pBaseModels[TYPE_STOP];
    Rt2dPathMoveto(m_Path, -0.02f, -0.02f);
    Rt2dPathLineto(m_Path, -0.02f, 0.02f);
    Rt2dPathLineto(m_Path, 0.02f, 0.02f);
    Rt2dPathLineto(m_Path, 0.02f, -0.02f);
    Rt2dPathClose(m_Path);
  } else if (type == TYPE_PLAY) {
    m_pModel = m_pBaseModels[TYPE_PLAY];
    Rt2dPathMoveto(m_Path, -0.03f, 0.015f);
    Rt2dPathLineto(m_Path, 0.03f, 0.015f);
    Rt2dPathLineto(m_Path, 0.0f, -0.02f);
    Rt2dPathClose(m_Path);
  }
}

void QuimblesHUDSpeechButton::Show(bool on) {
  if (!m_pModel) return;
  if (on) {
    // Never twice in a world.
    if (RpWorld* old = RpClumpGetWorld(m_pModel)) RpWorldRemoveClump(old, m_pModel);
    if (RpWorld* world = hudWorld()) RpWorldAddClump(world, m_pModel);
    // Set even when there is no HUD world, which is why removals ask the clump for its world
    // first.
    m_Activity = 100.0f;
  } else {
    if (m_Activity > 0.0f)
      if (RpWorld* world = RpClumpGetWorld(m_pModel)) RpWorldRemoveClump(world, m_pModel);
    m_Activity = 0.0f;
  }
}

void QuimblesHUDSpeechButton::Step() {
  if (m_Activity <= 0.0f || !m_pModel) return;
  m_Position3d.z = button_test_z;
  ZMatrix4 spin;
  spin.buildRotY(kSpinStep);
  m_Rotation.mul(spin);
  RwFrame* frame = RpClumpGetFrame(m_pModel);
  if (!frame) return;
  const RwV3d at = {m_Position3d.x, m_Position3d.y, m_Position3d.z};
  // Replacing resets the whole matrix to this translation, so it must come before the axes are
  // written, or the spin would be lost.
  RwFrameTranslate(frame, &at, rwCOMBINEREPLACE);
  RwMatrix* matrix = RwFrameGetMatrix(frame);
  const ZVec3& side = m_Rotation.getSideVec();
  const ZVec3& up = m_Rotation.getUpVec();
  const ZVec3& forward = m_Rotation.getForwardVec();
  *RwMatrixGetRight(matrix) = {side.x, side.y, side.z};
  *RwMatrixGetUp(matrix) = {up.x, up.y, up.z};
  *RwMatrixGetAt(matrix) = {forward.x, forward.y, forward.z};
  // The axes went straight into the matrix, so RenderWare has to be told that the frame changed.
  RwFrameUpdateObjects(frame);
}
