// RWUndefinedEntity: the game's placeholder for level-file records of an
// undefined kind, drawn as a cube of edge 20 at the entity's place, one
// colour per face: +z (forward) red, -z green, +y (up) blue, -y white,
// -x yellow, +x (side) cyan. All instances share one list of 36 immediate-
// mode vertices, built when the first is constructed and kept for the rest
// of the program. The render states in force (texture, blending) are those
// the render pass left.
//
// Main thread only.
#pragma once
#include "UndefinedEntity.h"
#include "rwimmediate.h"

class RWUndefinedEntity : public UndefinedEntity {
 public:
  static constexpr int kVertices = 36;

  // One corner of the cube's triangles, before the scale of 10.
  struct TriListEntry {
    float x, y, z, u, v;
  };
  static const TriListEntry TriListData[kVertices];

  RWUndefinedEntity();
  ~RWUndefinedEntity() override;
  // Draws the cube with the entity's orientation (side, up, forward) and
  // position; true.
  bool render() override;
  // True; the entity's own initialisation does not run.
  bool initialize() override;

  static const RwIm3DVertex* getTriList() { return TriList; }

 private:
  static RwIm3DVertex TriList[kVertices];
  static bool bStaticInitialized;
};
