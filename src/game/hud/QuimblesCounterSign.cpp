/*
 * Slides a counter's symbol model in and out and keeps it upright. A type selects a table row;
 * set_Type places the model, Show chooses the target x, and Step runs both springs until a hiding
 * sign arrives and goes dormant.
 */
#include "QuimblesCounterSign.h"

#include "SRBFilename.h"

float QuimblesCounterSign::accel_koeff = 0.008f;
float QuimblesCounterSign::accel_resist = 0.91f;
float QuimblesCounterSign::velrot_accel = 0.005f;

namespace {

struct SignRow {
  const char* model;
  ZVec3 setup;
  float shownX;
  float hiddenX;
};

const SignRow kSigns[4] = {
    {"ScrButt.dff", ZVec3(45.0f, 33.0f, 50.0f), 38.0f, 46.0f},
    {"But_Life.dff", ZVec3(45.0f, 30.0f, 52.0f), 40.0f, 46.0f},
    {"CoinButt.dff", ZVec3(-6.0f, 33.0f, 50.0f), 4.0f, -3.0f},
    {"But_Mice.dff", ZVec3(-6.0f, 30.0f, 52.0f), 2.0f, -3.0f},
};

}  // namespace

bool QuimblesCounterSign::placeOf(int type, ZVec3* setup, float* shownX, float* hiddenX) {
  if (type < 0 || type > 3) return false;
  if (setup) *setup = kSigns[type].setup;
  if (shownX) *shownX = kSigns[type].shownX;
  if (hiddenX) *hiddenX = kSigns[type].hiddenX;
  return true;
}

QuimblesCounterSign::QuimblesCounterSign()
    : m_TargetPosition(0.0f, 0.0f, 0.0f), m_Vel(0.0f, 0.0f, 0.0f), m_VelRot(0.0f, 0.0f, 0.0f), m_Type(0) {}

QuimblesCounterSign::~QuimblesCounterSign() {}

void QuimblesCounterSign::Show(bool to_show) {
  m_Activity = to_show ? 100.0f : 50.0f;
  if (to_show) QuimblesHUDObject::Show(true);
  // Copying the current position keeps y and z, so the slide runs along x alone.
  m_TargetPosition = m_Position;
  float shownX, hiddenX;
  if (placeOf(m_Type, nullptr, &shownX, &hiddenX)) m_TargetPosition.x = to_show ? shownX : hiddenX;
}

void QuimblesCounterSign::set_Type(int type) {
  m_Type = type;
  setWorldID(2);
  if (type < 0 || type > 3) return;
  SRBFilename file(kModelFolder);
  file += kSigns[type].model;
  m_Position = kSigns[type].setup;
  LoadModel(&file);
  ScaleModel(kModelScale);
  // Target and position start equal, so the position spring has no gap to close before Show is
  // called.
  m_TargetPosition = m_Position;
}

bool QuimblesCounterSign::Step() {
  if (m_Activity <= 0.0f) return true;
  const float f = frameFactor();
  stepPositionSpring(m_Position, m_TargetPosition, m_Vel, accel_koeff, accel_resist, f);
  // Compares squared lengths, so arrival means closer than one unit. Activity 0 then makes later
  // steps return at once until Show raises it again.
  if (m_Activity < 100.0f && (m_Position - m_TargetPosition).lengthSquared() < 1.0f) {
    m_Activity = 0.0f;
    QuimblesHUDObject::Show(false);
    m_Vel.set(0.0f, 0.0f, 0.0f);
  }
  stepUprightSpring(m_VelRot, ZVec3(0.0f, 1.0f, 0.0f), velrot_accel, accel_resist, f, false);
  UpdateModel();
  return true;
}
