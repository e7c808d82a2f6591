/*
 * Loads the title's model into the parallel world and fixes its scale and place once, in the
 * constructor, where UpdateModel comes after both are set.
 */
#include "PauseMenuTitle.h"

#include "SRBFilename.h"

const char PauseMenuTitle::kModelFile[] = "FONTS/Xtra/PauseTtl.dff";

namespace {
// The parallel scene, where the HUD's models live.
constexpr int kParallelWorld = 2;
}  // namespace

PauseMenuTitle::PauseMenuTitle() : m_Vel(0.0f, 0.0f, 0.0f), m_VelRot(0.0f, 0.0f, 0.0f) {
  setWorldID(kParallelWorld);
  SRBFilename file(kModelFile);
  LoadModel(&file);
  ScaleModel(0.85f);
  m_Position = ZVec3(21.0f, 27.5f, -50.0f);
  UpdateModel();
}

PauseMenuTitle::~PauseMenuTitle() {}

bool PauseMenuTitle::Step() { return true; }
