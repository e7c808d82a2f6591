// RWWrapper: the game's one owner of the RenderWare graphics kit.
//
// The singleton brings the engine up on the console when it is first asked
// for (memory hooks, file-system hook, plug-ins, video mode, image readers,
// mipmapping, texture reading), creates three scenes, prepares 2D drawing
// and installs a vertical-blank counter. It lives until the program ends.
//
// Scenes (getRWScene):
//   0  main 3D scene: the front end's world, then each open zone's BSP
//      world; camera 512 x 448 (the video mode), clip planes 30 to 12000;
//   1  2D scene: fonts, sprites, HUD and menus through the 2D toolkit, its
//      rasters sub-rasters of scene 0's; holds the 2D brush;
//   2  parallel-projection scene drawn over the main picture.
//
// Frames are drawn in phases that never nest (they share one camera-update
// flag): beginRenderUpdate / renderEntireWorld / endRenderUpdate on scene
// 0, the parallel phase on scene 2, the 2D phase on scene 1 (which draws
// the debug menu), then doRender shows the picture and keeps the frame
// rate: with set_ToKeep30fps(true) no frame is shown before the second
// vertical blank after the previous one was let go (30 frames per second);
// otherwise only the flip's own wait applies (60).
//
// Debug drawing (drawWireCube, drawWireSphere, drawLine) sends wire shapes
// as immediate-mode 3D lines to the camera in update, in world coordinates;
// it uses static vertex lists and is not reentrant.
//
// Main thread only, except QuimblesVSyncCallback (vertical-blank interrupt).
#pragma once
#include <atomic>
#include <cstdint>

#include "HostFatal.h"
#include "RWScene.h"
#include "rw2d.h"
#include "rwengine.h"
#include "rwimmediate.h"
#include "rwtypes.h"

class Animation;
class HierarchicalCollisionPrimitive;
class RWWad;
class ZGString;
class ZString;
class ZVec3;
class ZMatrix4;
class ZColor;
struct RwTexDictionary;
struct RwTexture;
struct RpClump;
struct RpWorld;
struct RpWorldSector;
struct RpAtomic;

// ---- screen constants --------------------------------------------------------------------------
extern float QUIMBLES_SCREEN_WIDTH;    // 512.0
extern float QUIMBLES_SCREEN_HEIGHT;   // 448.0
extern float QUIMBLES_SCREEN_DEPTH;    // 16.0
extern bool QUIMBLES_SCREEN_DO_INTERLACE;    // true: the interlaced video mode
extern bool QUIMBLES_SCREEN_USE_HALFSCREEN;  // true: scene 0's first raster is 512 x 224

// ---- globals of the layer ----------------------------------------------------------------------
// Vertical blanks since doRender last reset the count; incremented by
// QuimblesVSyncCallback. (Atomic: the host may raise the interrupt on the
// thread that advances the clock.)
extern std::atomic<uint64_t> QuimblesVSyncCount;
// The 2D device's clip-path bounding box, filled by initialize2dGraphics.
extern Rt2dBBox g_winBBox;
// Debug-tunable text scales: debug menu, front end, pause menu.
extern float font_scale_factor;
extern float fe_font_scale_factor;
extern float pause_font_scale_factor;
// Shown on the debug page "ANIMATION INFO".
extern float debug_animationTime;
extern float mipKValue;

typedef RpWorldSector* (*RWSectorRenderCallBack)(RpWorldSector* sector);
typedef RpAtomic* (*RWAtomicRenderCallBack)(RpAtomic* atomic);
// The sector render callback a PVS-carrying world had before CreateWorld
// replaced it, and the atomic render callback of the first atomic given to
// InstallPVSRenderCallback.
extern RWSectorRenderCallBack RegularWorldSectorRenderCallback;
extern RWAtomicRenderCallBack DefaultAtomicRenderCallback;

// Set by every load of the level's texture dictionary (slot 0): true when
// no dictionary could be read and an empty one is being built from the
// textures the level's models read, false otherwise. While it is true,
// entities do not swap textures for texture animation.
extern bool buildingDic;

// ---- per-level render settings -------------------------------------------------------------------
struct level_settings {
  float nearclip;
  float farclip;
  RwRGBA bkcolor;   // background clear colour
  uint8_t fog;      // 1: fog on
  RwRGBA fogcolor;
  float fognear;    // distance where the fog begins
};
constexpr int kLevelSettingsRows = 26;
// Indexed by level number (row 0 outside a game; 25 for 25 and above).
extern const level_settings settings[kLevelSettingsRows];

// ---- free functions --------------------------------------------------------------------------------
// The kit's debug message handler: prints "%s\n", except messages of type
// rwDEBUGMESSAGE, which it drops.
void psDebugMessageHandler(RwDebugType type, const RwChar* text);
// The vertical-blank interrupt handler: one more blank; answers 0.
int QuimblesVSyncCallback(int cause);

// Draws one frame of a fatal screen in the colour with scene 0's camera:
// clears its image, begins and ends an update, shows the raster waiting for
// the vertical blank. Installed as the host's fatal-screen drawer once the
// scenes exist; does nothing before that, or when called again from inside
// itself (an allocation that fails while drawing).
void RWDrawFatalScreen(host::FatalScreen which, uint8_t r, uint8_t g, uint8_t b);

#if defined(QUIMBLES_OLDER)
// A callback for the kit's walk over a dictionary (older builds): a
// point-sampled texture (rwFILTERNEAREST) becomes bilinear
// (rwFILTERLINEAR); every other mode stays. Answers the texture, so the walk
// goes on; the data is not read.
RwTexture* bilineartexturecallback(RwTexture* texture, void* data);
#endif

// PVS culling, installed as kit callbacks.
RpWorldSector* PVSWorldSectorRenderCallback(RpWorldSector* sector);
RpAtomic* InstallPVSRenderCallback(RpAtomic* atomic, void* data);
RpAtomic* PVSAtomicRenderCallback(RpAtomic* atomic);

class RWWrapper {
 public:
  static constexpr int kNumScenes = 3;
  static constexpr int kNumTextureDictionaries = 4;

  // The singleton, created on the first call.
  static RWWrapper* instance();
  // The singleton when it exists (or is being built); never creates it.
  static RWWrapper* existingInstance();

  // The scene of that number (0 to 2). A number out of range fails an
  // assertion (and answers null where assertions are compiled out).
  RWScene* getRWScene(int sceneNumber) const;

  void setLevelNumber(unsigned int levelNumber) { m_LevelNumber = levelNumber; }
  void setInGame(bool inGame) { m_bInGame = inGame; }
  void set_ToKeep30fps(bool keep) { m_bKeep30FPS = keep; }

  // Gives the scene a world (the given one, which the scene then owns, or a
  // new empty one for null), a camera when it has none, and the default
  // lights when the world is a new empty one. A scene that already has a
  // world keeps it when given null, and has it destroyed (camera kept) when
  // given another.
  void CreateWorld(int sceneNumber, RpWorld* world);
  // Removes and destroys the scene's lights and world; the camera is taken
  // out of the world and destroyed only when destroyCamera is set.
  void DestroyWorld(int sceneNumber, bool destroyCamera);

  // ---- texture dictionaries ----
  // Four slots: 0 the level's ("levels/<name>/<name>.dic"), 1 the front
  // end's ("FEtexts"), 2 the HUD's ("HUDtexts"), 3 the splash screens'
  // ("Spltexts"); slots 1 to 3 come from sub-base 3 of the packed data base
  // (items 0, 2, 1) when it holds them, else from "textures/<name>.dic".
  // Filling a slot whose source cannot be read, or holds no good dictionary,
  // puts a new empty dictionary there with the warning "Warning: where is no
  // texture dictionary to load, creating new." (for slot 0 buildingDic
  // becomes true). Each load or set makes the slot's dictionary the kit's
  // current one. A slot number outside 0 to 3 fails an assertion and does
  // nothing (null from getTextureDictionary).
  //
  // Fills the slot unless it is filled, then makes it current. In the older
  // builds a newly filled slot's textures then go through
  // mipmapDictionaryCallback (the level slot 0) or bilineartexturecallback
  // (the others).
  void setTextureDictionary(int slot, const char* name);
  // Stores the dictionary only when the slot is empty, then makes the
  // slot's dictionary current.
  void setTextureDictionary(int slot, RwTexDictionary* dictionary);
  // Writes the slot's dictionary to the slot's file (under the write root);
  // "Failed: read only file status." on the loading screen when it cannot be
  // opened. An empty slot leaves the file as it was. In the older builds the
  // current dictionary's textures then go through bilineartexturecallback,
  // whether or not the write succeeded (the file keeps the modes they were
  // loaded with).
  void saveTextureDictionary(int slot, const char* name);
  // Destroys the slot's dictionary (no current dictionary when it was the
  // current one) and empties the slot.
  void destroyTextureDictionary(int slot);
  RwTexDictionary* getTextureDictionary(int slot) const;
  // A callback for the kit's walk over a dictionary: nearest filtering
  // becomes linear, other modes stay. Answers the texture.
  static RwTexture* mipmapDictionaryCallback(RwTexture* texture, void* data);

  // ---- the level package ----
  // Makes the reader (replacing one that exists), loads the level's package
  // and answers the load's result; the light and zone counts go to 0.
  bool initializeWad(const ZString& levelName);
  // Deletes the reader, if any.
  void destroyWad();
  // Forwarders to the reader (RWWad.h); each needs a reader (an assertion
  // otherwise, and null where assertions are compiled out), except the zone
  // collision pair, which zones' octrees call also where no package is read
  // (tools, tests): without a reader they answer null with length 0, and
  // false.
  RpClump* getModelResource(const ZString& name);
  unsigned char* getDffResource(const ZString& name, unsigned int* length);
  Animation* getAnimation(const ZString& name);
  Animation* getFacialAnim(const ZString& name);
  HierarchicalCollisionPrimitive* getEntityCollision(const ZString& name);
  HierarchicalCollisionPrimitive* getEntityTriggerCollision(const ZString& name);
  unsigned char* getLevelCollision(const ZString& name, unsigned int* length);
  bool nukeLevelCollision(const ZString& name);
  unsigned char* getTable(ZGString& name);

  // ---- loading steps ----
  // The steps of reading and writing texture dictionaries are reported to
  // the loading screen (QuimblesLoadingScreen::set_DebugingText), which lies
  // above this layer and installs its reporter when the program starts.
  // Without a reporter the steps go unreported.
  typedef void (*StepReporter)(const char* text);
  static void setStepReporter(StepReporter reporter) { s_stepReporter = reporter; }
  // Reports a step through the installed reporter (the layer's own steps
  // and those of the package reader).
  static void reportStep(const char* text);

  // Opens the 2D toolkit on scene 1, creates its brush and the font set and
  // fills g_winBBox; false when the brush or the clip path cannot be made.
  bool initialize2dGraphics();

  // ---- frame phases ----
  void beginRenderUpdate(bool clear);
  void renderEntireWorld();
  void endRenderUpdate();
  void beginParallelRenderUpdate(bool clear);
  void renderParallel();
  void endParallelRenderUpdate();
  void begin2dRenderUpdate(bool clear);
  void render2d();
  void end2dRenderUpdate();
  void doRender();
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's pass openers, without a clear flag: the main pass
  // always clears scene 0 to opaque black and sets no clip planes or fog;
  // the 2-D and parallel passes never clear. Each begins its camera's
  // update and keeps in m_CameraUpdateFlag whether that succeeded; without
  // the camera nothing happens and the flag keeps its value.
  void beginRenderUpdate();
  void begin2dRenderUpdate();
  void beginParallelRenderUpdate();
#endif
#if defined(QUIMBLES_OLDER)
  // Draws the clump (RpClumpRender), for the older builds' entities.
  void renderClump(RpClump& clump);
#endif
  void endCustomFog() { m_fogOverrideOn = false; }

  // ---- debug drawing ----
  // A wire box: y1, y2, x1, x2, z1, z2.
  void drawWireCube(float y1, float y2, float x1, float x2, float z1, float z2);
  void drawWireSphere(const ZVec3& centre, float radius);
  void drawWireSphere(const ZVec3& centre, float radius, ZMatrix4& orientation, ZVec3& scale);
  void drawLine(const ZVec3& from, const ZVec3& to, ZColor& colour);

  // Read-only views of the state (the application and tests).
  bool getCameraUpdateFlag() const { return m_CameraUpdateFlag != 0; }
  bool getKeep30FPS() const { return m_bKeep30FPS != 0; }
  bool getInGame() const { return m_bInGame != 0; }
  unsigned int getLevelNumber() const { return m_LevelNumber; }
  bool getFogOverrideOn() const { return m_fogOverrideOn != 0; }
  int getFogFade() const { return m_fogFade; }
  RWWad* getWad() const { return m_pWad; }
  int getNumberOfLightsInWorld() const { return m_numberOfLightsInWorld; }
  int getNumberOfZonesInWorld() const { return m_numberOfZonesInWorld; }

  // Test support only; the game never destroys the layer. Takes the layer
  // down (scenes, 2D toolkit, vertical-blank handler, fatal-screen drawer,
  // engine) so that the next instance() builds it again from nothing.
  static void destroyInstanceForTest();

 private:
  RWWrapper();
  ~RWWrapper();
  RWWrapper(const RWWrapper&) = delete;
  RWWrapper& operator=(const RWWrapper&) = delete;

  void chooseVideoMode();
  void addDebugPage();
  void createCamera(int sceneNumber);
  void createDefaultLights(int sceneNumber, RpWorld* world);
  static void initDebugDrawing();

  static RWWrapper* s_pInstance;
  static StepReporter s_stepReporter;
  // The vertical-blank handler's id (negative when it could not be added).
  static int s_vsyncHandlerId;

  int m_numberOfLightsInWorld;
  int m_numberOfZonesInWorld;
  RWWad* m_pWad;
  uint8_t m_CameraUpdateFlag;
  RWScene* m_pRWScene;
  RwTexDictionary* m_pTextDictionary[kNumTextureDictionaries];
  uint8_t m_bKeep30FPS;
  uint8_t m_bInGame;
  uint32_t m_LevelNumber;
  uint8_t m_fogOverrideOn;
  float m_fogClearRadius;
  float m_fogFarDistance;
  RwRGBA m_fogColor;
  RwV3d m_fogClearPoint;
  int m_fogFade;
};
