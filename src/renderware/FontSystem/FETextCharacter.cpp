/*
 * Implements a plain character, whose operations do next to nothing, and a 3-D one that owns a
 * model holder. The 3-D character's own position and axes are the master copy; UpdateObject()
 * overwrites the model's frame from them, so a change made to the frame alone is lost at the next
 * Step(). The live scale is a global shared by the 3-D characters, and each remembers the value it
 * last applied so that it can undo it before applying a new one.
 */
#include "FETextCharacter.h"

#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "FEText3dRWModel.h"
#include "SRBMemory.h"

float font3d_scale_factor = 1.0f;

namespace {

const char kScaleLine[] = "3d font scale";

DebugMenuMenu* debugRoot() { return DebugMenu::instance()->get_pMenu(); }

}  // namespace

// ---- FETextCharacter --------------------------------------------------------------------------------------

FETextCharacter::FETextCharacter() : m_refCharacter(' ') {}
FETextCharacter::~FETextCharacter() {}
bool FETextCharacter::Step() { return true; }
void FETextCharacter::Render() {}
bool FETextCharacter::set_refChar(char c) {
  m_refCharacter = c;
  return true;
}
void FETextCharacter::Activate(bool) {}
bool FETextCharacter::load_Char(const char*) { return true; }

// ---- FEText3dCharacter ------------------------------------------------------------------------------------

FEText3dCharacter::FEText3dCharacter()
    : m_Position(0.0f, 0.0f, 0.0f),
      m_pRWModel(nullptr),
      m_Scale(1.0f, 1.0f, 1.0f),
      m_Size(0.0f),
      m_Velocity(0.0f, 0.0f, 0.0f),
      m_RotVelocity(0.0f, 0.0f, 0.0f),
      m_TargetPosition(0.0f, 0.0f, 0.0f),
      m_TargetRotation(0.0f, 0.0f, 0.0f),
      font3d_scale_factor_(font3d_scale_factor) {
  m_pRWModel = SRB_NEW FEText3dRWModel();
  m_Position = ZVec3(0.0f, 0.0f, -105.0f);
  m_Rotation.setToIdentity();
  m_Rotation.setSideVec(1.0f, 0.0f, 0.0f);
  m_Rotation.setUpVec(0.0f, 1.0f, 0.0f);
  m_Rotation.setForwardVec(0.0f, 0.0f, 1.0f);
  font3d_scale_factor_ = font3d_scale_factor;
  DebugMenuMenu* root = debugRoot();
  DebugMenuMenu* options = root ? root->findMenu("OPTIONS") : nullptr;
  // The lower limit of 0.01 keeps the menu from setting the scale to 0, by which Step() would
  // later divide.
  if (options && !root->findItem(kScaleLine)) options->addItem(kScaleLine, &font3d_scale_factor, 0.01f, 10.0f, 0.001f);
}

FEText3dCharacter::~FEText3dCharacter() {
  delete m_pRWModel;
  m_pRWModel = nullptr;
  DebugMenuMenu* root = debugRoot();
  if (DebugMenuItem* line = root ? root->findItem(kScaleLine) : nullptr) delete line;
}

bool FEText3dCharacter::Step() {
  // Going from 1 to 2 turns a side axis of (1, 0, 0) into (2, 0, 0); going on to 0.5 first divides
  // by 2 and then gives (0.5, 0, 0). Undoing the old factor first keeps successive changes from
  // piling up.
  if (font3d_scale_factor_ != font3d_scale_factor) {
    ZMatrix4 scale;
    scale.buildScale(1.0f / font3d_scale_factor_, 1.0f / font3d_scale_factor_, 1.0f / font3d_scale_factor_);
    m_Rotation.mul(scale);
    font3d_scale_factor_ = font3d_scale_factor;
    scale.buildScale(font3d_scale_factor, font3d_scale_factor, font3d_scale_factor);
    m_Rotation.mul(scale);
  }
  // Runs even when the scale is unchanged, so other changes to the position or axes reach the
  // frame too.
  UpdateObject();
  return true;
}

void FEText3dCharacter::Render() {}

void FEText3dCharacter::Activate(bool on) {
  if (m_pRWModel) m_pRWModel->Activate(on);
}

bool FEText3dCharacter::load_Char(const char* fileName) {
  const bool read = m_pRWModel && m_pRWModel->openModel(fileName);
  // Measured after the read whatever its result: a failed read leaves the holder without a clump,
  // and the width is then 0. The live scale is not included in it.
  m_Size = m_pRWModel ? m_pRWModel->getModelSizeX() : 0.0f;
  return read;
}

bool FEText3dCharacter::load_Char(const void* block, int size) {
  const bool read = m_pRWModel && m_pRWModel->openModel(block, size);
  m_Size = m_pRWModel ? m_pRWModel->getModelSizeX() : 0.0f;
  return read;
}

void FEText3dCharacter::UpdateObject() {
  if (!m_pRWModel) return;
  // Local copies are needed because the model's setters take non-const references.
  ZVec3 side = m_Rotation.getSideVec();
  ZVec3 up = m_Rotation.getUpVec();
  ZVec3 forward = m_Rotation.getForwardVec();
  // The position goes first because setting it replaces the whole matrix, axes included.
  m_pRWModel->setPositon(m_Position);
  m_pRWModel->setSide(side);
  m_pRWModel->setUp(up);
  m_pRWModel->setForward(forward);
}

#if defined(QUIMBLES_VARIANT_EARLY)
FEText3dCharacter& FEText3dCharacter::operator=(const FETextCharacter& prototype) {
  if (this == &prototype) return *this;
  delete m_pRWModel;
  // The fresh holder is empty, so the assignment below only has to clone the prototype's clump
  // into it.
  m_pRWModel = SRB_NEW FEText3dRWModel();
  // The font holds 3-D characters only; a plain character brings no model.
  const FEText3dCharacter* model = dynamic_cast<const FEText3dCharacter*>(&prototype);
  if (model && model->m_pRWModel) *m_pRWModel = *model->m_pRWModel;
  m_refCharacter = prototype.get_refChar();
  m_Size = model ? model->m_Size : 0.0f;
  ZMatrix4 scale;
  // m_Scale takes effect only here, so set_Scale has to be called before the copy; (2, 2, 2)
  // doubles the length of each axis. The frame sees the result at the next UpdateObject(), through
  // Step() or set_Position().
  scale.buildScale(m_Scale.x, m_Scale.y, m_Scale.z);
  m_Rotation.mul(scale);
  return *this;
}

void FEText3dCharacter::set_Position(ZVec3& position) {
  m_Position = position;
  UpdateObject();
}

void FEText3dCharacter::setMaterials(ZColor first, ZColor second) {
  if (m_pRWModel) m_pRWModel->setMaterials(first, second);
}
#endif
