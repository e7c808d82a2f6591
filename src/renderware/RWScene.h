// RWScene: one scene of the RenderWare layer.
//
// A scene is a camera, a world, a directional and an ambient light and a 2D
// brush. It owns everything it points to: the destructor destroys what is
// present. The RenderWare layer (RWWrapper) keeps three of them and fills
// them through CreateWorld / DestroyWorld; other subsystems read them
// through RWWrapper::getRWScene.
//
// Main thread only.
#pragma once

struct RwCamera;
struct RpWorld;
struct RpLight;
struct Rt2dBrush;

class RWScene {
 public:
  // All five pointers null.
  RWScene();
  // Destroys, each only if present and in this order, the brush, the world,
  // the camera, the directional light and the ambient light.
  ~RWScene();
  RWScene(const RWScene&) = delete;
  RWScene& operator=(const RWScene&) = delete;

  RwCamera* getCamera() const { return m_pCamera; }
  // Destroys the present camera (the kit's camera destroy only) before
  // storing the new pointer; storing the present camera again keeps it.
  void setCamera(RwCamera* camera);

  RpWorld* getWorld() const { return m_pWorld; }
  void setWorld(RpWorld* world) { m_pWorld = world; }
  RpLight* getDirectLight() const { return m_pDirect; }
  void setDirectLight(RpLight* light) { m_pDirect = light; }
  RpLight* getAmbientLight() const { return m_pAmbient; }
  void setAmbientLight(RpLight* light) { m_pAmbient = light; }
  Rt2dBrush* get2dBrush() const { return m_pBrush; }
  void set2dBrush(Rt2dBrush* brush) { m_pBrush = brush; }

 private:
  RwCamera* m_pCamera;
  RpWorld* m_pWorld;
  RpLight* m_pDirect;
  RpLight* m_pAmbient;
  Rt2dBrush* m_pBrush;
};
