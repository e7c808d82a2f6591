// RWSceneGeometry: a zone's visible world, the BSP file
// levels/<level>/<resource reference>.bsp, loaded into the main scene
// (scene 0) when the zone opens and removed when it closes. Its textures are
// read from levels/<level>/textures/ through the texture read callback.
//
// The main scene holds one world at a time: loading while another world is
// there prints " warning!: world unloading occuring in RWSceneGeometry::load()"
// and removes that world first (the scene's camera stays and moves into the
// new world). The resource reference must be one plain name whose device
// path fits 79 characters; otherwise load prints a line and answers false.
//
// Main thread only.
#pragma once
#include "SceneGeometry.h"

class RWSceneGeometry : public SceneGeometry {
 public:
  static constexpr int kPathBufferSize = 80;

  RWSceneGeometry();
  // Does not unload a world.
  ~RWSceneGeometry() override;
  bool serialize(const ZArchive& archive) override;
  bool render() override;
  bool initialize() override;
  bool destroy() override;
  // Loads the zone's world into scene 0 (see above).
  bool load() override;
  // Removes and destroys scene 0's world (its camera kept); true.
  bool unload() override;
};
