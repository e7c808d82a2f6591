/*
 * Slides a number plate between two x positions and flips it whenever its text changes. One table
 * row per type supplies the model, start position, end positions and texture names, and two text
 * renderers feed the faces. Show and updateCounter merely set targets; Step moves the plate
 * towards them and handles the arrival of a hiding plate. Call set_Type before Show, because Show
 * picks its x from m_Type and copies the rest of the target from the current position.
 */
#include "QuimblesCounterPlate.h"

#include <cstdio>

#include "RWTextureRender.h"
#include "SRBFilename.h"
#include "SRBMemory.h"

float QuimblesCounterPlate::accel_koeff = 0.01f;
float QuimblesCounterPlate::accel_resist = 0.85f;

namespace {

struct PlateRow {
  const char* model;
  ZVec3 setup;
  float shownX;
  float hiddenX;
  const char* front;
  const char* back;
};

// Indexed by type. Type 0 is placed at x 49, slides in to 31 and leaves to 52; types 2 and 3 come
// in from the negative side.
const PlateRow kPlates[4] = {
    {"CoinCnt1.dff", ZVec3(49.0f, 33.0f, 48.0f), 31.0f, 52.0f, "CoinText_FB", "CoinText_BB"},
    {"CoinCnt1.dff", ZVec3(49.0f, 30.0f, 48.0f), 33.0f, 52.0f, "CoinText_FB", "CoinText_BB"},
    {"CoinCnt2.dff", ZVec3(-7.0f, 33.0f, 48.0f), 11.0f, -9.0f, "ScrText_FB", "ScrText_BB"},
    {"CoinCnt2.dff", ZVec3(-7.0f, 30.0f, 48.0f), 9.0f, -9.0f, "ScrText_FB", "ScrText_BB"},
};

constexpr int kHUDDictionary = 2;
constexpr int kTextureWidth = 128;
constexpr int kTextureHeight = 32;

RWTextureRender* makeRenderer() {
  RWTextureRender* renderer = SRB_NEW RWTextureRender();
  renderer->setText("000");
  renderer->set_TextureSizeX(kTextureWidth);
  renderer->set_TextureSizeY(kTextureHeight);
  return renderer;
}

}  // namespace

bool QuimblesCounterPlate::placeOf(int type, ZVec3* setup, float* shownX, float* hiddenX) {
  if (type < 0 || type > 3) return false;
  if (setup) *setup = kPlates[type].setup;
  if (shownX) *shownX = kPlates[type].shownX;
  if (hiddenX) *hiddenX = kPlates[type].hiddenX;
  return true;
}

QuimblesCounterPlate::QuimblesCounterPlate()
    : m_Type(0),
      m_TargetPosition(0.0f, 0.0f, 0.0f),
      m_TargetRotation(0.0f, 0.0f, 0.0f),
      m_Vel(0.0f, 0.0f, 0.0f),
      m_VelRot(0.0f, 0.0f, 0.0f),
      m_TextureRendererFront(makeRenderer()),
      m_TextureRendererBack(makeRenderer()),
      m_CurrentRotation(0.0f, 0.0f, 0.0f) {}

QuimblesCounterPlate::~QuimblesCounterPlate() {
  delete m_TextureRendererFront;
  m_TextureRendererFront = nullptr;
  delete m_TextureRendererBack;
  m_TextureRendererBack = nullptr;
}

void QuimblesCounterPlate::Show(bool to_show) {
  if (to_show) QuimblesHUDObject::Show(true);
  // Assigned after the base call so that this value stands. The 50 keeps Step running while the
  // plate slides out, and being below 100 it enables the arrival test there.
  m_Activity = to_show ? 100.0f : 50.0f;
  m_TargetPosition = m_Position;
  float shownX, hiddenX;
  // For a type outside the table the target stays the current position, so the plate is not sent
  // anywhere.
  if (placeOf(m_Type, nullptr, &shownX, &hiddenX)) m_TargetPosition.x = to_show ? shownX : hiddenX;
}

void QuimblesCounterPlate::set_Type(int type) {
  m_Type = type;
  setWorldID(2);
  if (type < 0 || type > 3) return;
  const PlateRow& row = kPlates[type];
  SRBFilename file(kModelFolder);
  file += row.model;
  m_Position = row.setup;
  LoadModel(&file);
  ScaleModel(kModelScale);
  m_TextureRendererFront->set_BgrTexture(row.front, kHUDDictionary);
  m_TextureRendererFront->initialize();
  m_TextureRendererFront->getNewTexture();
  setTexture(m_TextureRendererFront->getTexture(), 1);
  m_TextureRendererBack->set_BgrTexture(row.back, kHUDDictionary);
  m_TextureRendererBack->initialize();
  m_TextureRendererBack->getNewTexture();
  setTexture(m_TextureRendererBack->getTexture(), 2);
  updateCounter(0, 0);
}

void QuimblesCounterPlate::updateCounter(int value, int total) {
  char text[kTextBufferSize];
  // The widths are minimums: 7 gives "007", 3 of 5 gives "03/05", and 1234 is printed whole.
  if (total != 0)
    std::snprintf(text, sizeof text, "%02d/%02d", value, total);
  else
    std::snprintf(text, sizeof text, "%03d", value);
  if (m_TextureRendererFront) {
    m_TextureRendererFront->setText(text);
    m_TextureRendererFront->getNewTexture();
  }
  if (m_TextureRendererBack) {
    m_TextureRendererBack->setText(text);
    m_TextureRendererBack->getNewTexture();
  }
  // The angle is never wrapped, so two updates in quick succession add up to a full turn of 360
  // degrees.
  m_TargetRotation.x += 180.0f;
}

bool QuimblesCounterPlate::Step() {
  if (m_Activity <= 0.0f) return true;
  stepPositionSpring(m_Position, m_TargetPosition, m_Vel, accel_koeff, accel_resist, frameFactor());
  if (m_Activity < 100.0f && (m_Position - m_TargetPosition).lengthSquared() < 1.0f) {
    QuimblesHUDObject::Show(false);
    m_Vel.set(0.0f, 0.0f, 0.0f);
    m_Position = m_TargetPosition;
  }
  // With a gap of 180 degrees and no speed, the first step gains 4.5, damped to 3.825 degrees.
  m_VelRot += (m_TargetRotation - m_CurrentRotation) * kRotationPull;
  m_VelRot *= accel_resist;
  m_CurrentRotation += m_VelRot;
  // Rebuilt from the angles on every step, so rounding errors do not pile up in the matrix. The
  // order of the products matters: x, then y, then z.
  m_Rotation.buildRotX(m_CurrentRotation.x * kDegreesToRadians);
  ZMatrix4 m;
  m.buildRotY(m_CurrentRotation.y * kDegreesToRadians);
  m *= m_Rotation;
  m_Rotation = m;
  m.buildRotZ(m_CurrentRotation.z * kDegreesToRadians);
  m *= m_Rotation;
  m_Rotation = m;
  UpdateModel();
  return true;
}

void QuimblesCounterPlate::Render() {}
