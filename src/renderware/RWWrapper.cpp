// RWWrapper: engine start-up, scenes and worlds.
//
// Construction brings the kit up in a fixed order, each step relying on the
// ones before: memory functions and the file-system hook before the engine
// opens (the hook is a plug-in that only opens with the engine), plug-ins
// before the engine opens, the video mode between open and start, image
// readers and scenes once it has started, scene 0 before scenes 1 and 2
// (their rasters are views of scene 0's), the debug menu before the 2D
// set-up (which adds its lines), and the vertical-blank counter last but
// for the texture settings.
//
// A kit that cannot open or start leaves nothing to draw with: the layer
// then reports it and stops in the blue fatal screen rather than carry on
// into failures that would hide the cause.
#include "RWWrapper.h"

#include <cstdio>

#include "Base.h"
#if defined(QUIMBLES_OLDER)
#include "ImageTGA.h"
#endif
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#include "QuimblesFontBase.h"
#include "RWTextureRead.h"
#include "RWUtils.h"
#include "RWWad.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "SkyFileSystem.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZFileManagerPS2.h"
#include "eekernel.h"
#include "rwcamera.h"
#include "rwframe.h"
#include "rwimage.h"
#include "rwsky.h"
#include "rwstream.h"
#include "rwtexture.h"
#include "rwworld.h"

// These three are floats, but chooseVideoMode compares them with a mode's whole-number width,
// height and depth. Keep them whole values, since a fraction would match no mode.
float QUIMBLES_SCREEN_WIDTH = 512.0f;
float QUIMBLES_SCREEN_HEIGHT = 448.0f;
float QUIMBLES_SCREEN_DEPTH = 16.0f;
bool QUIMBLES_SCREEN_DO_INTERLACE = true;
bool QUIMBLES_SCREEN_USE_HALFSCREEN = true;

// Written by the vertical-blank handler and read elsewhere, hence atomic. destroyInstanceForTest
// sets it back to zero.
std::atomic<uint64_t> QuimblesVSyncCount{0};
// Stays all zero until initialize2dGraphics copies the bounding box of the 2D device's clip path
// into it.
Rt2dBBox g_winBBox = {0.0f, 0.0f, 0.0f, 0.0f};
float font_scale_factor = 0.7f;
float fe_font_scale_factor = 1.0f;
float pause_font_scale_factor = 0.8f;
float debug_animationTime = 0.0f;
float mipKValue = -10.0f;
// Holds the sector render callback a world had before CreateWorld put the PVS one in its place;
// DestroyWorld gives it back. There is one variable for all scenes, so it holds the callback of
// the world hooked last.
RWSectorRenderCallBack RegularWorldSectorRenderCallback = nullptr;
// True when the last load of slot 0 yielded no dictionary from disk, so that an empty one was
// created in its place. Slots 1 to 3 do not touch it.
bool buildingDic = false;

RWWrapper* RWWrapper::s_pInstance = nullptr;
// Minus one means no handler is installed; destroyInstanceForTest removes a handler only for an id
// of zero or more.
int RWWrapper::s_vsyncHandlerId = -1;
RWWrapper::StepReporter RWWrapper::s_stepReporter = nullptr;

namespace {

// 4 MB (4 x 1024 x 1024 bytes).
constexpr RwUInt32 kResourceArenaSize = 4194304;
constexpr RwUInt32 kInterlaceModeFlags = rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFSAA1;  // 0x13
constexpr RwUInt32 kProgressiveModeFlags = rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEFSAA0;                      // 9
constexpr RwUInt32 kLightFlags = rpLIGHTLIGHTATOMICS | rpLIGHTLIGHTWORLD;                                // 3

// Lights of a scene's empty world: directional and ambient colours.
struct SceneLights {
  RwRGBAReal direct;
  RwRGBAReal ambient;
};
// Indexed by scene number. Scene 0 mixes a directional 0.35 with an ambient 0.25, while scenes 1
// and 2 have a black directional light, so their flat 0.65 comes from the ambient light alone.
const SceneLights kSceneLights[RWWrapper::kNumScenes] = {
    {{0.35f, 0.35f, 0.35f, 1.0f}, {0.25f, 0.25f, 0.25f, 1.0f}},
    {{0.0f, 0.0f, 0.0f, 1.0f}, {0.65f, 0.65f, 0.65f, 1.0f}},
    {{0.0f, 0.0f, 0.0f, 1.0f}, {0.65f, 0.65f, 0.65f, 1.0f}},
};

// Used by CreateWorld only when it has just made scene 2's camera; in other cases the camera goes
// to the origin.
const RwV3d kParallelCameraPosition = {-21.5f, 18.0f, -200.0f};
const RwV3d kOrigin = {0.0f, 0.0f, 0.0f};

// The raster rectangle of scene 0, shared by CreateWorld calls: scene 0's
// camera sizing sets it to the video mode's size, and scenes 1 and 2 make
// their rasters views of scene 0's over it. It starts as the screen size,
// which is what sizing gives in a window (non-exclusive) mode too.
RwRect s_rasterRect = {0, 0, 512, 448};

// 512 / 448 gives about 1.143. It is worked out again at each call, so a camera created after a
// change of the screen size gets the new ratio.
float screenAspectRatio() { return QUIMBLES_SCREEN_WIDTH / QUIMBLES_SCREEN_HEIGHT; }

struct PluginStep {
  RwBool (*attach)();
  const char* message;
};
// Attached from top to bottom. The world plug-in stands first because the others extend or work on
// the types it brings, such as atomics, geometry and worlds.
const PluginStep kPlugins[] = {
    {RpWorldPluginAttach, "Renderware world plugin failed to install"},
    {RpSkinPluginAttach, "Renderware skin plugin failed to install"},
    {RpDMorphPluginAttach, "Renderware DMorph plugin failed to install"},
    {RpParticlesPluginAttach, "Renderware ParticleSystem plugin failed to install"},
    {RpSplinePluginAttach, "Renderware spline plugin failed to install"},
    {RpPVSPluginAttach, "PVS plugin attach failed."},
    {RpCollisionPluginAttach, "Renderware collision plugin failed to install"},
};

// These two turn the kit's RwBool answers into the plain bool that the memory layer's hooks
// return.
bool emptyArenaHook() { return RwResourcesEmptyArena() != 0; }
bool setArenaSizeHook(unsigned size) { return RwResourcesSetArenaSize(size) != 0; }

// Detaches and destroys a light's frame, then the light.
void destroyLight(RpLight* light) {
  // Directional lights made here own a frame and ambient ones have none, so both kinds can be
  // passed. The frame is detached before it is destroyed, so that the light never points at a
  // freed frame.
  if (RwFrame* frame = RpLightGetFrame(light)) {
    RpLightSetFrame(light, nullptr);
    RwFrameDestroy(frame);
  }
  RpLightDestroy(light);
}

bool validScene(int sceneNumber) { return sceneNumber >= 0 && sceneNumber < RWWrapper::kNumScenes; }

}  // namespace

// ---- free functions --------------------------------------------------------------------------------

void psDebugMessageHandler(RwDebugType type, const RwChar* text) {
  // Plain messages are dropped and the other types, such as errors and warnings, are printed. The
  // constructor's own "Debugging Initialized" is of the dropped type and so prints nothing through
  // this handler.
  if (type == rwDEBUGMESSAGE) return;
  ZCore::dprintf("%s\n", text);
}

int QuimblesVSyncCallback(int cause) {
  // Relaxed order is enough because the counter stands alone: no other data is published through
  // it.
  QuimblesVSyncCount.fetch_add(1, std::memory_order_relaxed);
  return 0;
}

void RWDrawFatalScreen(host::FatalScreen which, uint8_t r, uint8_t g, uint8_t b) {
  // Guards against re-entry: if one of the kit calls below ends in a fatal stop itself, the nested
  // call returns at once instead of recursing.
  static bool drawing = false;
  if (drawing) return;
  // existingInstance is used rather than instance, because a fatal stop must not start building
  // the whole layer. If there is no layer, no scene array or no camera yet, nothing is drawn.
  RWWrapper* wrapper = RWWrapper::existingInstance();
  RWScene* scene = wrapper ? wrapper->getRWScene(0) : nullptr;
  RwCamera* camera = scene ? scene->getCamera() : nullptr;
  if (!camera) return;
  drawing = true;
  // A phase may be open (the state arose while drawing): close it so that
  // the screen's own update can begin.
  if (RwCamera* open = RwCameraGetCurrentCamera()) RwCameraEndUpdate(open);
  const RwRGBA colour = {r, g, b, 255};
  RwCameraClear(camera, &colour, rwCAMERACLEARIMAGE);
  // The empty update phase draws nothing; the colour comes from the clear before it, and the flip
  // then brings the raster to the display.
  RwCameraBeginUpdate(camera);
  RwCameraEndUpdate(camera);
  RwCameraShowRaster(camera, nullptr, rwRASTERFLIPWAITVSYNC);
  drawing = false;
}

// ---- the singleton ---------------------------------------------------------------------------------

RWWrapper* RWWrapper::instance() {
  // The constructor stores itself in s_pInstance as its first act, so a nested call made during
  // construction returns the object being built and does not construct a second one.
  if (!s_pInstance) s_pInstance = SRB_NEW RWWrapper();
  return s_pInstance;
}

void RWWrapper::reportStep(const char* text) {
  // The reporter is optional; with none set, loading steps pass silently.
  if (s_stepReporter) s_stepReporter(text);
}

RWScene* RWWrapper::getRWScene(int sceneNumber) const {
  ZASSERT(validScene(sceneNumber), "scene number out of range");
  // Null is also the answer before the constructor has allocated the scene array, so callers that
  // can run early have to test the result.
  if (!validScene(sceneNumber) || !m_pRWScene) return nullptr;
  return &m_pRWScene[sceneNumber];
}

RWWrapper::RWWrapper()
    : m_numberOfLightsInWorld(0),
      m_numberOfZonesInWorld(0),
      m_pWad(nullptr),
      m_CameraUpdateFlag(0),
      m_pRWScene(nullptr),
      m_pTextDictionary{},
      m_bKeep30FPS(0),
      m_bInGame(0),
      m_LevelNumber(0),
      m_fogOverrideOn(0),
      m_fogClearRadius(0.0f),
      m_fogFarDistance(0.0f),
      m_fogColor{0, 0, 0, 0},
      m_fogClearPoint{0.0f, 0.0f, 0.0f},
      m_fogFade(0) {
  // Code run by the construction (the font set, the debug menu) may ask for
  // the layer: it gets this object, complete up to the step being run.
  s_pInstance = this;

  m_pWad = nullptr;
  sweMaxFlips = 1;
  _rwRxHeapInitialSize = 65536;

  RwEngineInit(&AlternateMemoryFunctions, 0, 0);

  const bool fileSystem = SkyInstallFileSystem(nullptr);
  ZASSERT(fileSystem, "Temporary PS2 file system failed to install");

  m_CameraUpdateFlag = 0;
  for (RwTexDictionary*& slot : m_pTextDictionary) slot = nullptr;
  m_bKeep30FPS = 0;
  initDebugDrawing();

  RwDebugSetHandler(psDebugMessageHandler);
  RwDebugSendMessage(rwDEBUGMESSAGE, __FILE_NAME__, __LINE__, "Quimbleton", "Debugging Initialized");

  // The attach call stands outside the assertion, so it still runs in a build where assertions are
  // compiled out. The same pattern is used for the file system, the image readers and the 2D
  // set-up.
  for (const PluginStep& plugin : kPlugins) {
    const bool attached = plugin.attach() != 0;
    ZASSERT(attached, plugin.message);
  }

  RwEngineOpenParams openParams;
  openParams.displayID = nullptr;
  // On failure only RwEngineInit has succeeded, so RwEngineTerm alone undoes it. The start failure
  // further down has an open engine as well and needs RwEngineClose before RwEngineTerm.
  if (!RwEngineOpen(&openParams)) {
    RwEngineTerm();
    ZCore::dprintf("ERROR: RenderWare engine failed to open\n");
    blueScreen();
  }

  SRBMemory::hintXLMA(2);
  RwResourcesSetArenaSize(kResourceArenaSize);
  // Lets the memory layer empty or resize the kit's resource arena. The hooks call into the kit,
  // so destroyInstanceForTest clears them before it shuts the engine down.
  SRBMemory::setResourceArenaHooks(emptyArenaHook, setArenaSizeHook);

  chooseVideoMode();

  _swePreAlloc.size = 750000;
  _swePreAlloc.count = 10;
  _swePreAlloc.limit = 1;
  RpSkySelectTrueTLClipper(FALSE);
  RpSkySelectTrueTSClipper(TRUE);

  if (!RwEngineStart()) {
    RwEngineClose();
    RwEngineTerm();
    ZCore::dprintf("ERROR: RenderWare engine failed to start\n");
    blueScreen();
  }

#if defined(QUIMBLES_OLDER)
  // The older builds read TGA textures too, their reader tried first.
  const bool tga = RwImageRegisterImageFormat("tga", ImageReadTGA, nullptr) != 0;
  ZASSERT(tga, "tga reader not registered");
#endif
  const bool bmp = RwImageRegisterImageFormat("bmp", RtBMPImageRead, nullptr) != 0;
  ZASSERT(bmp, "bmp reader not registered");
  const bool png = RwImageRegisterImageFormat("png", RtPNGImageRead, nullptr) != 0;
  ZASSERT(png, "png reader not registered");

  m_pRWScene = SRB_NEW RWScene[kNumScenes];
  RpSkinInitPipeline();
  CreateWorld(0, nullptr);
  CreateWorld(1, nullptr);
  CreateWorld(2, nullptr);

  DebugMenu::instance();
  const bool graphics2d = initialize2dGraphics();
  ZASSERT(graphics2d, "Error: 2d graphics init failed");

  addDebugPage();

  // The id is kept because RemoveIntcHandler needs it at teardown. From here on QuimblesVSyncCount
  // moves.
  s_vsyncHandlerId = AddIntcHandler(INTC_VBLANK_S, QuimblesVSyncCallback, 0);

  RpSkyTextureSetDefaultMipmapK(-10.0f);
  // The render state call takes its value as a pointer, so the number 7 itself is packed into one;
  // it is not an address to be read.
  RpSkyRenderStateSet(rpSKYRENDERSTATEMAXMIPLEVELS, reinterpret_cast<void*>(static_cast<uintptr_t>(7)));
  RwTextureSetMipmapping(TRUE);
  RwTextureSetAutoMipmapping(TRUE);
  // From here textures that are looked up by name and not found in the current dictionary go
  // through RwTextureReadQuimbles, which is how models loaded later get theirs.
  RwTextureSetReadCallBack(RwTextureReadQuimbles);

  m_fogOverrideOn = 0;
  m_fogFade = 240;

  // Comes after the scenes exist, since the drawer clears and shows scene 0's camera. Teardown
  // takes it off first, before that camera goes.
  host::setFatalDrawer(RWDrawFatalScreen);
}

// Releases neither the package, the dictionaries, the scenes nor the kit; destroyInstanceForTest
// does all of that before it deletes the object.
RWWrapper::~RWWrapper() = default;

// Takes the first mode whose width, height, depth and flags all match exactly, by default 512 x
// 448 x 16 with flags 0x13. The flags are compared whole, so a mode with one extra flag is passed
// over. When none fits, a line is printed and the kit keeps the mode it had.
void RWWrapper::chooseVideoMode() {
  const RwUInt32 wanted = QUIMBLES_SCREEN_DO_INTERLACE ? kInterlaceModeFlags : kProgressiveModeFlags;
  const RwInt32 count = RwEngineGetNumVideoModes();
  for (RwInt32 i = 0; i < count; ++i) {
    RwVideoMode mode;
    if (!RwEngineGetVideoModeInfo(&mode, i)) continue;
    if (mode.width == QUIMBLES_SCREEN_WIDTH && mode.height == QUIMBLES_SCREEN_HEIGHT &&
        mode.depth == QUIMBLES_SCREEN_DEPTH && mode.flags == wanted) {
      RwEngineSetVideoMode(i);
      if (QUIMBLES_SCREEN_DO_INTERLACE)
        ZCore::dprintf("INFO: interlace videomode shosen: %d\n", i);
      else
        ZCore::dprintf("INFO: non-interlace videomode shosen: %d\n", i);
      return;
    }
  }
  ZCore::dprintf("ERROR: Couldn't find the desired video mode\n");
}

void RWWrapper::addDebugPage() {
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  DebugMenuMenu* mainMenu = root->findMenu("MAIN MENU");
  // Each menu and item is looked up before it is added, so a second construction after
  // destroyInstanceForTest, which leaves the debug menu alone, adds no duplicates.
  if (mainMenu && !root->findItem("ANIMATION INFO")) {
    DebugMenuMenu* page = SRB_NEW DebugMenuMenu();
    page->set_MenuTitle("ANIMATION INFO");
    mainMenu->addItem("ANIMATION INFO", page);
  }
  debug_animationTime = 0.0f;
  DebugMenuMenu* page = root->findMenu("ANIMATION INFO");
  // The items are given the addresses of the globals, so these variables have to stay at file
  // scope for as long as the menu exists.
  if (page && !root->findItem("AnimTime")) page->addItem("AnimTime", &debug_animationTime, 0.0f, 0.0f, 0.0f);
  if (page && !root->findItem("Mip K")) page->addItem("Mip K", &mipKValue, 0.0f, 0.0f, 0.0f);
}

// ---- worlds ----------------------------------------------------------------------------------------

void RWWrapper::CreateWorld(int sceneNumber, RpWorld* world) {
  // A null world asks for an empty one with default lights; a given world is taken over, gets no
  // lights, and is destroyed later by DestroyWorld. If the scene already has a world, a null
  // request is ignored and a given world replaces the old one.
  ZASSERT(validScene(sceneNumber), "scene number out of range");
  if (!validScene(sceneNumber) || !m_pRWScene) return;
  RWScene& scene = m_pRWScene[sceneNumber];

  if (scene.getWorld()) {
    ZCore::dprintf("ERROR: world already set. ID=%d\n", sceneNumber);
    if (!world) {
      ZCore::dprintf("...........ignoring CreateWorld()\n");
      return;
    }
    ZCore::dprintf("...........resetting the world\n");
    // Passing false keeps the scene's camera, with its rasters and clip planes, for the new world.
    // The old world's default lights are destroyed along with it.
    DestroyWorld(sceneNumber, false);
  }

  const bool emptyWorld = world == nullptr;
  if (emptyWorld) {
    RwBBox box;
    // A cube from -10000 to 10000 on each axis, centred on the origin.
    box.sup.x = 10000.0f;
    box.sup.y = 10000.0f;
    box.sup.z = 10000.0f;
    box.inf.x = -10000.0f;
    box.inf.y = -10000.0f;
    box.inf.z = -10000.0f;
    world = RpWorldCreate(&box);
    scene.setWorld(world);
  } else {
    scene.setWorld(world);
    if (RpPVSQuery(world)) {
      RpPVSHook(world);
      // The world's own callback has to be saved before the next line overwrites it, because
      // DestroyWorld restores it from here.
      RegularWorldSectorRenderCallback = RpWorldGetSectorRenderCallBack(world);
      RpWorldSetSectorRenderCallBack(world, PVSWorldSectorRenderCallback);
    }
  }

  const bool newCamera = scene.getCamera() == nullptr;
  if (newCamera) createCamera(sceneNumber);

  // Without a camera (its creation failed) the camera steps are skipped.
  if (RwCamera* camera = scene.getCamera()) {
    if (world) RpWorldAddCamera(world, camera);
    // Replacing the world of scene 2 keeps its camera, so newCamera is false and the camera moves
    // from (-21.5, 18, -200) to the origin. Only the first creation uses the parallel position.
    const RwV3d& position = newCamera && sceneNumber == 2 ? kParallelCameraPosition : kOrigin;
    RwFrameTranslate(RwCameraGetFrame(camera), &position, rwCOMBINEREPLACE);
  }

  if (emptyWorld && world) createDefaultLights(sceneNumber, world);
}

void RWWrapper::createCamera(int sceneNumber) {
  // Scene 0 gets rasters of its own, 224 lines high with the half-height setting and 448 without.
  // Scene 1 is a perspective camera clipped from 1 to 30, scene 2 a parallel one clipped from 0.1
  // to 1000. A failed creation stores null, which CreateWorld allows for.
  RWScene& scene = m_pRWScene[sceneNumber];
  const float aspect = screenAspectRatio();
  RwCamera* camera;
  if (sceneNumber == 0) {
    camera = CameraCreate(512, QUIMBLES_SCREEN_USE_HALFSCREEN ? 224 : 448, true);
    if (camera) {
      RwCameraSetFarClipPlane(camera, 12000.0f);
      RwCameraSetNearClipPlane(camera, 30.0f);
      CameraSize(camera, &s_rasterRect, 1.0f, aspect);
    }
  } else {
    const bool parallel = sceneNumber == 2;
    camera = CameraCreate(0, 0, true);
    if (camera) {
      RwCameraSetFarClipPlane(camera, parallel ? 1000.0f : 30.0f);
      RwCameraSetNearClipPlane(camera, parallel ? 0.1f : 1.0f);
      RwCameraSetProjection(camera, parallel ? rwPARALLEL : rwPERSPECTIVE);
      CameraSetViewWindow(camera, static_cast<float>(s_rasterRect.w), static_cast<float>(s_rasterRect.h),
                          parallel ? 22.0f : 1.0f, aspect);
      // The rasters are views of scene 0's over its rectangle; without a
      // scene-0 camera they stay empty.
      if (RwCamera* main = m_pRWScene[0].getCamera()) {
        // A sub-raster shares its parent's pixels and owns none, so scenes 1 and 2 draw into scene
        // 0's image and depth buffers. Scene 0's camera must therefore be created before these and
        // destroyed after them.
        RwRasterSubRaster(RwCameraGetRaster(camera), RwCameraGetRaster(main), &s_rasterRect);
        RwRasterSubRaster(RwCameraGetZRaster(camera), RwCameraGetZRaster(main), &s_rasterRect);
      }
    }
  }
  scene.setCamera(camera);
}

void RWWrapper::createDefaultLights(int sceneNumber, RpWorld* world) {
  // Either light may fail to be created without stopping the other; the scene then stores null for
  // it, which DestroyWorld skips.
  RWScene& scene = m_pRWScene[sceneNumber];
  RpLight* direct = RpLightCreate(rpLIGHTDIRECTIONAL);
  RwFrame* frame = nullptr;
  if (direct) {
    frame = RwFrameCreate();
    if (frame) RpLightSetFrame(direct, frame);
    RpLightSetFlags(direct, kLightFlags);
    RpLightSetColor(direct, &kSceneLights[sceneNumber].direct);
  }
  RpLight* ambient = RpLightCreate(rpLIGHTAMBIENT);
  if (ambient) {
    RpLightSetFlags(ambient, kLightFlags);
    RpLightSetColor(ambient, &kSceneLights[sceneNumber].ambient);
  }
  if (direct) RpWorldAddLight(world, direct);
  if (ambient) RpWorldAddLight(world, ambient);
  if (frame) {
    const RwV3d yAxis = {0.0f, 1.0f, 0.0f};
    RwFrameTranslate(frame, &kOrigin, rwCOMBINEREPLACE);
    // The rotation also uses replace, so the frame ends as a pure half turn about the y axis at
    // the origin. A light that shone along +z now shines along -z.
    RwFrameRotate(frame, &yAxis, 180.0f, rwCOMBINEREPLACE);
  }
  scene.setDirectLight(direct);
  scene.setAmbientLight(ambient);
}

// Lights and camera are taken out of the world before it is destroyed, so that it holds no links
// to objects that are freed or kept. Each part is optional, so a half-built or already emptied
// scene can be passed, and a second call finds nothing left to do.
void RWWrapper::DestroyWorld(int sceneNumber, bool destroyCamera) {
  ZASSERT(validScene(sceneNumber), "scene number out of range");
  if (!validScene(sceneNumber) || !m_pRWScene) return;
  RWScene& scene = m_pRWScene[sceneNumber];
  RpWorld* world = scene.getWorld();

  if (RpLight* direct = scene.getDirectLight()) {
    if (world) RpWorldRemoveLight(world, direct);
    destroyLight(direct);
    scene.setDirectLight(nullptr);
  }
  if (RpLight* ambient = scene.getAmbientLight()) {
    if (world) RpWorldRemoveLight(world, ambient);
    destroyLight(ambient);
    scene.setAmbientLight(nullptr);
  }
  if (RwCamera* camera = scene.getCamera()) {
    if (world) RpWorldRemoveCamera(world, camera);
    if (destroyCamera) {
      // Frame and rasters here; setCamera destroys the camera itself, once.
      CameraDestroyAttachments(camera);
      scene.setCamera(nullptr);
    }
  }
  if (world) {
    // Undone before the world is destroyed, in step with CreateWorld, which hooked just those
    // worlds that carry PVS data.
    if (RpPVSQuery(world)) {
      RpPVSUnhook(world);
      RpWorldSetSectorRenderCallBack(world, RegularWorldSectorRenderCallback);
    }
    RpWorldDestroy(world);
    scene.setWorld(nullptr);
  }
}

// ---- texture dictionaries -------------------------------------------------------------------------
//
// Slot 0 (the level's) is read whole through the synchronous file manager
// into a temporary buffer; slots 1 to 3 come from the packed data base when
// it holds them, else straight from their file through the kit. A source
// that cannot be read, or that holds no good dictionary chunk, gives an
// empty dictionary, so a filled slot always has one to make current.

namespace {

bool validSlot(int slot) { return slot >= 0 && slot < RWWrapper::kNumTextureDictionaries; }

// Sub-base 3 item of slots 1 to 3, and their loading-screen texts.
const int kBaseItem[RWWrapper::kNumTextureDictionaries] = {-1, 0, 2, 1};
// The entries for slot 0 are fillers: setTextureDictionary reads that slot by path and reports the
// path itself.
const char* const kSlotText[RWWrapper::kNumTextureDictionaries] = {nullptr, "FE textures", "HUD textures",
                                                                    "Splash textures"};

// Slot 0 with the name "sewers" gives "levels/sewers/sewers.dic"; slot 2 with "hud" gives
// "textures/hud.dic". Loading and saving share this function, so a saved dictionary is found again
// under the same slot and name.
SRBFilename dictionaryPath(int slot, const char* name) {
  SRBFilename path(slot == 0 ? "levels/" : "textures/");
  if (slot == 0) {
    path += name;
    path += "/";
  }
  path += name;
  path += ".dic";
  return path;
}

// Reads the dictionary chunk of the stream, or null.
RwTexDictionary* readDictionary(RwStream* stream) {
  // Takes over the stream and closes it whether or not a dictionary was found; callers must not
  // close it again. A null stream counts as no dictionary.
  if (!stream) return nullptr;
  RwTexDictionary* dictionary = nullptr;
  if (RwStreamFindChunk(stream, rwID_TEXDICTIONARY, nullptr, nullptr)) dictionary = RwTexDictionaryStreamRead(stream);
  RwStreamClose(stream, nullptr);
  return dictionary;
}

RwStream* memoryStream(RwMemory* memory, unsigned char* buffer, unsigned size) {
  // The stream reads straight from the buffer and does not copy it, so the buffer has to live
  // until readDictionary has closed the stream.
  memory->start = buffer;
  memory->length = size;
  return RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, memory);
}

}  // namespace

void RWWrapper::setTextureDictionary(int slot, const char* name) {
  ZASSERT(validSlot(slot), "texture dictionary slot out of range");
  if (!validSlot(slot)) return;
  unsigned char* baseBuffer = nullptr;
  // A filled slot is not read again: the name is then ignored and the slot is only made current.
  // To load another dictionary into it, call destroyTextureDictionary first.
  if (!m_pTextDictionary[slot]) {
    SRBFilename path = dictionaryPath(slot, name ? name : "");
    RwTexDictionary* dictionary = nullptr;
    if (slot == 0) {
      ZFileManagerPS2 fileManager;
      ZArchive* reader = fileManager.createFileReader(path.getAsChar(), 0);
      unsigned char* buffer = nullptr;
      RwStream* stream = nullptr;
      RwMemory memory;
      if (reader) {
        const int size = reader->getTotalSize();
        SRBMemory::hintXLMA(5);
        // An empty file, or a negative size, still gets one byte, so the allocation is valid; the
        // size test below then refuses to open a stream on it.
        buffer = SRB_NEW unsigned char[size > 0 ? size : 1];
        reader->serialize(buffer, size);
        // A file that cannot be read whole is no dictionary.
        if (size > 0 && reader->getPos() == size && !reader->hasError())
          stream = memoryStream(&memory, buffer, static_cast<unsigned>(size));
      }
      reportStep(path.getAsChar());
      dictionary = readDictionary(stream);
      buildingDic = dictionary == nullptr;
      // The stream was closed by readDictionary, so the file's bytes are no longer needed.
      delete[] buffer;
      if (reader) {
        reader->close();
        delete reader;
      }
    } else {
      reportStep(kSlotText[slot]);
      // Zero means the data base does not hold the item, and the file is read instead.
      unsigned size = BASE_GetDataSize(3, kBaseItem[slot]);
      RwStream* stream = nullptr;
      RwMemory memory;
      if (size) {
        SRBMemory::hintXLMA(5);
        baseBuffer = SRB_NEW unsigned char[size];
        if (BASE_ReadData(3, kBaseItem[slot], baseBuffer, size) == static_cast<int>(size)) {
          stream = memoryStream(&memory, baseBuffer, size);
        } else {
          delete[] baseBuffer;
          baseBuffer = nullptr;
          // A short read is turned into "not held", so that the test below sends it to the file as
          // well.
          size = 0;
        }
      }
      if (!size) {
        stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMREAD, path.getAsChar());
        ZCore::dprintf("WARNING: Texture base is not loaded to memory. Reading from file.\n");
      }
      dictionary = readDictionary(stream);
    }
    if (!dictionary) {
      ZCore::dprintf("Warning: where is no texture dictionary to load, creating new.\n");
      dictionary = RwTexDictionaryCreate();
    }
    m_pTextDictionary[slot] = dictionary;
#if defined(QUIMBLES_OLDER)
    // Both callbacks change nearest filtering to linear and leave the other filter modes alone.
    RwTexDictionaryForAllTextures(dictionary, slot == 0 ? mipmapDictionaryCallback : bilineartexturecallback,
                                  nullptr);
#endif
    if (slot == 0) reportStep("Dictionary loading finished");
  }
  RwTexDictionarySetCurrent(m_pTextDictionary[slot]);
  // Still null for slot 0, for a slot that was already filled and for one read from its file;
  // deleting null does nothing.
  delete[] baseBuffer;
}

void RWWrapper::setTextureDictionary(int slot, RwTexDictionary* dictionary) {
  ZASSERT(validSlot(slot), "texture dictionary slot out of range");
  if (!validSlot(slot)) return;
  // An empty slot takes the dictionary over, and destroyTextureDictionary will destroy it. A
  // filled slot keeps its own and makes that one current; the dictionary passed in then stays with
  // the caller.
  if (!m_pTextDictionary[slot]) m_pTextDictionary[slot] = dictionary;
  RwTexDictionarySetCurrent(m_pTextDictionary[slot]);
}

void RWWrapper::saveTextureDictionary(int slot, const char* name) {
  ZASSERT(validSlot(slot), "texture dictionary slot out of range");
  if (!validSlot(slot)) return;
  reportStep("Saving textures");
  // An empty slot writes no file and reports no failure.
  if (m_pTextDictionary[slot]) {
    SRBFilename path = dictionaryPath(slot, name ? name : "");
    if (RwStream* stream = RwStreamOpen(rwSTREAMFILENAME, rwSTREAMWRITE, path.getAsChar())) {
      RwTexDictionaryStreamWrite(m_pTextDictionary[slot], stream);
      RwStreamClose(stream, nullptr);
    } else {
      reportStep("Failed: read only file status.");
    }
  }
#if defined(QUIMBLES_OLDER)
  // Runs after the write, so the saved file keeps the filter modes as they were. It works on the
  // current dictionary, which need not be the one in this slot.
  if (RwTexDictionary* current = RwTexDictionaryGetCurrent())
    RwTexDictionaryForAllTextures(current, bilineartexturecallback, nullptr);
#endif
}

void RWWrapper::destroyTextureDictionary(int slot) {
  ZASSERT(validSlot(slot), "texture dictionary slot out of range");
  if (!validSlot(slot)) return;
  if (RwTexDictionary* dictionary = m_pTextDictionary[slot]) {
    // Cleared first, so that the kit is not left with a destroyed dictionary as its current one.
    // If another slot is current, it stays so.
    if (RwTexDictionaryGetCurrent() == dictionary) RwTexDictionarySetCurrent(nullptr);
    RwTexDictionaryDestroy(dictionary);
  }
  m_pTextDictionary[slot] = nullptr;
}

RwTexDictionary* RWWrapper::getTextureDictionary(int slot) const {
  ZASSERT(validSlot(slot), "texture dictionary slot out of range");
  return validSlot(slot) ? m_pTextDictionary[slot] : nullptr;
}

RwTexture* RWWrapper::mipmapDictionaryCallback(RwTexture* texture, void* /*data*/) {
  // Only plain nearest filtering is raised to linear; modes that already use mipmaps are kept. The
  // texture is returned because the kit's walk over a dictionary stops at a null.
  if (RwTextureGetFilterMode(texture) == rwFILTERNEAREST) RwTextureSetFilterMode(texture, rwFILTERLINEAR);
  return texture;
}

#if defined(QUIMBLES_OLDER)
RwTexture* bilineartexturecallback(RwTexture* texture, void* /*data*/) {
  if (RwTextureGetFilterMode(texture) == rwFILTERNEAREST) RwTextureSetFilterMode(texture, rwFILTERLINEAR);
  return texture;
}

void RWWrapper::renderClump(RpClump& clump) { RpClumpRender(&clump); }
#endif

// ---- the level package ----------------------------------------------------------------------------

bool RWWrapper::initializeWad(const ZString& levelName) {
  // The old package goes before the new one is read, so models, animations and collision obtained
  // from it are invalid after this call, even when the load fails. After a failure the new reader
  // stays in place and serves what it managed to make.
  destroyWad();
  m_pWad = SRB_NEW RWWad();
  const bool loaded = m_pWad->initialize(levelName);
  m_numberOfLightsInWorld = 0;
  m_numberOfZonesInWorld = 0;
  return loaded;
}

void RWWrapper::destroyWad() {
  delete m_pWad;
  m_pWad = nullptr;
}

RpClump* RWWrapper::getModelResource(const ZString& name) {
  ZASSERT(m_pWad, "no level package");
  return m_pWad ? m_pWad->getResource(name) : nullptr;
}

unsigned char* RWWrapper::getDffResource(const ZString& name, unsigned int* length) {
  ZASSERT(m_pWad, "no level package");
  // Without a package the length is left unchanged, unlike getLevelCollision, which sets it to 0.
  return m_pWad ? m_pWad->getDffResource(name, length) : nullptr;
}

Animation* RWWrapper::getAnimation(const ZString& name) {
  ZASSERT(m_pWad, "no level package");
  return m_pWad ? m_pWad->getAnimation(name) : nullptr;
}

Animation* RWWrapper::getFacialAnim(const ZString& name) {
  ZASSERT(m_pWad, "no level package");
  return m_pWad ? m_pWad->getFacialAnim(name) : nullptr;
}

HierarchicalCollisionPrimitive* RWWrapper::getEntityCollision(const ZString& name) {
  ZASSERT(m_pWad, "no level package");
  return m_pWad ? m_pWad->getEntityCollision(name) : nullptr;
}

HierarchicalCollisionPrimitive* RWWrapper::getEntityTriggerCollision(const ZString& name) {
  ZASSERT(m_pWad, "no level package");
  return m_pWad ? m_pWad->getEntityTriggerCollision(name) : nullptr;
}

unsigned char* RWWrapper::getLevelCollision(const ZString& name, unsigned int* length) {
  // Having no package is an ordinary miss here and in nukeLevelCollision: neither asserts, while
  // the other look-ups do.
  if (!m_pWad) {
    if (length) *length = 0;
    return nullptr;
  }
  return m_pWad->getLevelCollision(name, length);
}

bool RWWrapper::nukeLevelCollision(const ZString& name) {
  return m_pWad ? m_pWad->nukeLevelCollision(name) : false;
}

unsigned char* RWWrapper::getTable(ZGString& name) {
  ZASSERT(m_pWad, "no level package");
  return m_pWad ? m_pWad->getTable(name) : nullptr;
}

// ---- 2D ----------------------------------------------------------------------------------------------

bool RWWrapper::initialize2dGraphics() {
  // The 2D layer draws through scene 1's camera, so CreateWorld(1) must have run before this.
  RWScene& scene = m_pRWScene[1];
  Rt2dOpen(scene.getCamera());
  Rt2dDeviceSetFlat(0.5f);

  scene.set2dBrush(Rt2dBrushCreate());

  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  if (DebugMenuMenu* options = root->findMenu("OPTIONS")) {
    if (!root->findItem("db font scale")) options->addItem("db font scale", &font_scale_factor, 0.1f, 2.0f, 0.1f);
    if (!root->findItem("fe font scale")) options->addItem("fe font scale", &fe_font_scale_factor, 0.1f, 2.0f, 0.1f);
    if (!root->findItem("pause font scale"))
      options->addItem("pause font scale", &pause_font_scale_factor, 0.1f, 2.0f, 0.1f);
  }

  QuimblesFontBase::instance();

  // A missing brush is reported only here, after the menu lines and the font set are already in
  // place.
  if (!scene.get2dBrush()) return false;
  Rt2dPath* path = Rt2dPathCreate();
  if (!path) return false;
  // The path is only a carrier: it receives the device's clip outline, its bounding box is copied
  // to g_winBBox, and it is destroyed. If no path can be made, the box keeps its old value.
  Rt2dDeviceGetClippath(path);
  Rt2dPathGetBBox(path, &g_winBBox);
  Rt2dPathDestroy(path);
  return true;
}

// ---- test support ----------------------------------------------------------------------------------

RWWrapper* RWWrapper::existingInstance() { return s_pInstance; }

// Undoes the construction roughly in reverse. Whatever holds kit objects goes while the engine is
// still running, and does nothing when there is no instance.
void RWWrapper::destroyInstanceForTest() {
  RWWrapper* wrapper = s_pInstance;
  if (!wrapper) return;
  host::setFatalDrawer(nullptr);
  if (s_vsyncHandlerId >= 0) RemoveIntcHandler(INTC_VBLANK_S, s_vsyncHandlerId);
  s_vsyncHandlerId = -1;
  // An open update phase is ended before its camera is destroyed below.
  if (RwCamera* open = RwCameraGetCurrentCamera()) RwCameraEndUpdate(open);
  // Models go before the dictionaries, since their materials may refer to textures held there.
  wrapper->destroyWad();
  for (int slot = 0; slot < kNumTextureDictionaries; ++slot) wrapper->destroyTextureDictionary(slot);
  buildingDic = false;
  // The font set holds kit objects: it goes while the kit is still up.
  QuimblesFontBase::destroyInstanceForTest();
  Rt2dClose();
  if (wrapper->m_pRWScene) {
    // Counts down so that scenes 1 and 2, whose rasters are views of scene 0's, are gone before
    // scene 0's rasters are.
    for (int i = kNumScenes - 1; i >= 0; --i) wrapper->DestroyWorld(i, true);
    delete[] wrapper->m_pRWScene;
  }
  SRBMemory::setResourceArenaHooks(nullptr, nullptr);
  // The construction may have stopped at any stage, so only the stages actually reached are
  // undone: a started engine is stopped, closed and terminated, an opened one closed and
  // terminated, an initialised one just terminated.
  switch (rwhost::engineState()) {
    case rwhost::EngineState::Started:
      RwEngineStop();
      RwEngineClose();
      RwEngineTerm();
      break;
    case rwhost::EngineState::Opened:
      RwEngineClose();
      RwEngineTerm();
      break;
    case rwhost::EngineState::Initialised:
      RwEngineTerm();
      break;
    case rwhost::EngineState::Off:
      break;
  }
  s_pInstance = nullptr;
  delete wrapper;
  // The file-level state goes back to its starting values, so that the next construction does not
  // size its cameras or count blanks from leftovers.
  s_rasterRect = RwRect{0, 0, 512, 448};
  QuimblesVSyncCount.store(0);
  RegularWorldSectorRenderCallback = nullptr;
  DefaultAtomicRenderCallback = nullptr;
}
