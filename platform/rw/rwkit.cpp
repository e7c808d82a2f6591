// The kit's engine-wide services: allocation, object tags, debug messages,
// video modes, the resource arena, the engine plug-in registry and the hooks
// the engine lifecycle calls at each transition.
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "rwinternal.h"

// ---- allocation ------------------------------------------------------------------------------------
namespace rwi {

// The memory functions are looked up on each call, so a block allocated before the game's own are
// installed comes from malloc. A request for 0 bytes becomes 1, so a null answer means failure and
// not an empty block. Blocks go back through release, which makes the same lookup.
void* alloc(size_t size) {
  if (size == 0) size = 1;
  const RwMemoryFunctions* fns = rwhost::memoryFunctions();
  return fns && fns->rwmalloc ? fns->rwmalloc(size) : std::malloc(size);
}

// Takes the first way that exists: the game's rwcalloc, its rwmalloc followed by a clear, or the C
// calloc. A game that supplies only rwmalloc therefore still gets zeroed blocks from its own
// memory.
void* allocZero(size_t size) {
  if (size == 0) size = 1;
  const RwMemoryFunctions* fns = rwhost::memoryFunctions();
  if (fns && fns->rwcalloc) return fns->rwcalloc(1, size);
  if (fns && fns->rwmalloc) {
    void* p = fns->rwmalloc(size);
    if (p) std::memset(p, 0, size);
    return p;
  }
  return std::calloc(1, size);
}

void release(void* block) {
  if (!block) return;
  const RwMemoryFunctions* fns = rwhost::memoryFunctions();
  if (fns && fns->rwfree)
    fns->rwfree(block);
  else
    std::free(block);
}

}  // namespace rwi

void* RwCalloc(size_t count, size_t size) {
  // Refuses a product that would wrap: with a 32-bit size_t, 0x40000001 items of 4 bytes would
  // come out as a 4-byte block. The size is tested first so that the division never sees 0.
  if (size != 0 && count > static_cast<size_t>(-1) / size) return nullptr;
  return rwi::allocZero(count * size);
}

void* RwRealloc(void* block, size_t size) {
  const RwMemoryFunctions* fns = rwhost::memoryFunctions();
  // Size 0 is raised to 1 because C's realloc may free the block and answer null for 0, which a
  // caller could not tell from a failure.
  if (fns && fns->rwrealloc) return fns->rwrealloc(block, size ? size : 1);
  return std::realloc(block, size ? size : 1);
}

// ---- tags ----------------------------------------------------------------------------------------------
namespace rwi {
namespace {

// The last serial number handed out per kind. newTag increments before use, so the first object of
// a kind gets 1.
uint32_t g_nextId[static_cast<int>(Kind::Count)];

// Indexed by the Kind value, so the order must match the enum.
const char* const kKindNames[] = {"frame", "camera", "raster", "matrix", "world", "sector", "light", "clump",
                                  "atomic", "geometry", "material", "texture", "dictionary", "stream",
                                  "brush", "path", "font", "spline", "skin", "skeleton"};
// Catches a missing or surplus name, but not two names in the wrong order.
static_assert(sizeof kKindNames / sizeof kKindNames[0] == static_cast<size_t>(Kind::Count), "kind names");

// The text from one call is overwritten by the 16th call after it, so one trace line can name up
// to 16 objects. The buffers and the counter are shared without a lock.
char* ringBuffer() {
  static char buffers[16][32];
  static unsigned next = 0;
  return buffers[next++ % 16];
}

}  // namespace

Tag newTag(Kind kind) { return Tag{kind, ++g_nextId[static_cast<int>(kind)]}; }

const char* tagName(const Tag* tag) {
  char* out = ringBuffer();
  // The bound must equal the buffer width in ringBuffer. The longest possible tag,
  // "dictionary4294967295", takes 21 bytes with its terminator.
  std::snprintf(out, 32, "%s%u", kKindNames[static_cast<int>(tag->kind)], tag->id);
  return out;
}

const char* boolName(RwBool value) { return value ? "TRUE" : "FALSE"; }
const char* fnName(const void* fn) { return fn ? "fn" : "null"; }

}  // namespace rwi

// ---- debug messages ------------------------------------------------------------------------------------
namespace {
// Written only by RwDebugSetHandler, so a handler outlives the engine's init and term. Null means
// messages are dropped.
RwDebugHandler g_debugHandler = nullptr;
}

RwDebugHandler RwDebugSetHandler(RwDebugHandler handler) {
  RWTRACE("RwDebugSetHandler", "%s", rwi::fnName(reinterpret_cast<const void*>(handler)));
  RwDebugHandler old = g_debugHandler;
  g_debugHandler = handler;
  return old;
}

void RwDebugSendMessage(RwDebugType type, const RwChar* file, RwInt32 line, const RwChar* function,
                        const RwChar* message) {
  // Traced before the handler test, so the call shows in the trace even when nobody receives the
  // message. Null strings become empty ones, here and below, because %s must not be given null.
  RWTRACE("RwDebugSendMessage", "%d, \"%s\", \"%s\"", static_cast<int>(type), function ? function : "",
          message ? message : "");
  if (!g_debugHandler) return;
  char text[512];
  std::snprintf(text, sizeof text, "%s(%d): %s: %s", file ? file : "", static_cast<int>(line),
                function ? function : "", message ? message : "");
  // The text is on this function's stack: a handler that wants to keep it must copy it. Anything
  // past 511 characters is cut.
  g_debugHandler(type, text);
}

namespace rwi {
void debugMessage(RwDebugType type, const char* function, const char* format, ...) {
  // Tested first so that nothing is formatted when no handler is set.
  if (!g_debugHandler) return;
  char message[384];
  va_list ap;
  va_start(ap, format);
  std::vsnprintf(message, sizeof message, format, ap);
  va_end(ap);
  char text[512];
  // The message was already cut to 383 characters, which leaves 126 for the function name before
  // this line cuts the end of the message as well.
  std::snprintf(text, sizeof text, "%s: %s", function, message);
  g_debugHandler(type, text);
}
}  // namespace rwi

// ---- video modes -------------------------------------------------------------------------------------
namespace {

// The display's modes: full-screen NTSC modes of the console, in the order
// the driver lists them. Several 512 x 448 x 16 modes differ only by flags.
const RwVideoMode kDefaultModes[] = {
    {640, 480, 32, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFFINTERLACE, 60, rwRASTERFORMAT8888},
    {640, 480, 16, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFFINTERLACE, 60, rwRASTERFORMAT1555},
    {512, 448, 16, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFFINTERLACE | rwVIDEOMODEFSAA1, 60,
     rwRASTERFORMAT1555},
    {512, 448, 16, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFSAA1, 60, rwRASTERFORMAT1555},
    {512, 448, 32, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFSAA1, 60, rwRASTERFORMAT8888},
    {512, 448, 16, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFSAA0, 60, rwRASTERFORMAT1555},
    {512, 448, 16, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEFSAA0, 60, rwRASTERFORMAT1555},
    {512, 224, 16, rwVIDEOMODEEXCLUSIVE, 60, rwRASTERFORMAT1555},
    {640, 448, 16, rwVIDEOMODEEXCLUSIVE | rwVIDEOMODEINTERLACE | rwVIDEOMODEFSAA1, 60, rwRASTERFORMAT1555},
};
constexpr int kMaxModes = 32;

RwVideoMode g_modes[kMaxModes];
// 0 means the list has not been filled yet; the functions that need it then call videoReset. Once
// filled it never returns to 0, since both branches there set a positive count.
int g_modeCount = 0;
int g_currentMode = 0;
// The list tests asked for; used from the next open.
RwVideoMode g_requested[kMaxModes];
int g_requestedCount = 0;

}  // namespace

namespace rwi {
// Also puts the current mode back to the first, because the old index may not exist in the new
// list: mode 8 of the nine defaults would lie outside a requested list of two.
void videoReset() {
  if (g_requestedCount > 0) {
    std::memcpy(g_modes, g_requested, sizeof(RwVideoMode) * static_cast<size_t>(g_requestedCount));
    g_modeCount = g_requestedCount;
  } else {
    g_modeCount = static_cast<int>(sizeof kDefaultModes / sizeof kDefaultModes[0]);
    std::memcpy(g_modes, kDefaultModes, sizeof kDefaultModes);
  }
  g_currentMode = 0;
}
}  // namespace rwi

RwInt32 RwEngineGetNumVideoModes() {
  RWTRACE("RwEngineGetNumVideoModes");
  if (g_modeCount == 0) rwi::videoReset();
  return g_modeCount;
}

RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* mode, RwInt32 index) {
  RWTRACE("RwEngineGetVideoModeInfo", "%d", static_cast<int>(index));
  if (g_modeCount == 0) rwi::videoReset();
  if (!mode || index < 0 || index >= g_modeCount) return nullptr;
  *mode = g_modes[index];
  return mode;
}

RwInt32 RwEngineGetCurrentVideoMode() {
  RWTRACE("RwEngineGetCurrentVideoMode");
  return g_currentMode;
}

RwBool RwEngineSetVideoMode(RwInt32 index) {
  RWTRACE("RwEngineSetVideoMode", "%d", static_cast<int>(index));
  // Asked after the trace line, so a call that is made to fail is still recorded.
  if (rwi::fault("RwEngineSetVideoMode")) return FALSE;
  // A mode can be chosen only while the engine is opened: onEngineOpen resets the choice to 0, so
  // an earlier one would be lost.
  if (rwhost::engineState() != rwhost::EngineState::Opened) return FALSE;
  if (g_modeCount == 0) rwi::videoReset();
  if (index < 0 || index >= g_modeCount) return FALSE;
  g_currentMode = index;
  return TRUE;
}

namespace rwhost {
// Copies the list aside and leaves g_modes alone until the next videoReset, so indices already
// handed out keep their meaning. Null or a count of 0 or less brings the defaults back at that
// reset; entries past 32 are dropped.
void setVideoModes(const RwVideoMode* modes, int count) {
  if (!modes || count <= 0) {
    g_requestedCount = 0;
    return;
  }
  if (count > kMaxModes) count = kMaxModes;
  std::memcpy(g_requested, modes, sizeof(RwVideoMode) * static_cast<size_t>(count));
  g_requestedCount = count;
}
}  // namespace rwhost

namespace rwi {
const RwVideoMode* currentVideoMode() {
  if (g_modeCount == 0) videoReset();
  // Points into g_modes, whose contents the next videoReset replaces.
  return &g_modes[g_currentMode];
}
}  // namespace rwi

// ---- resource arena --------------------------------------------------------------------------------------
namespace {
void* g_arena = nullptr;
RwUInt32 g_arenaSize = 0;
// A running byte count kept apart from the block; arenaUse adds to it without comparing it with
// g_arenaSize.
RwUInt32 g_arenaUsage = 0;
}  // namespace

RwBool RwResourcesSetArenaSize(RwUInt32 size) {
  RWTRACE("RwResourcesSetArenaSize", "%u", size);
  if (rwi::fault("RwResourcesSetArenaSize")) return FALSE;
  // The old arena goes before the new one is requested, so if the allocation fails there is no
  // arena at all and the size reads 0. An injected fault returns earlier and leaves the old arena
  // in place.
  rwi::release(g_arena);
  g_arena = nullptr;
  g_arenaSize = 0;
  g_arenaUsage = 0;
  if (size == 0) return TRUE;
  g_arena = rwi::alloc(size);
  if (!g_arena) return FALSE;
  g_arenaSize = size;
  return TRUE;
}

RwBool RwResourcesEmptyArena() {
  RWTRACE("RwResourcesEmptyArena");
  g_arenaUsage = 0;
  return TRUE;
}

RwInt32 RwResourcesGetArenaSize() {
  RWTRACE("RwResourcesGetArenaSize");
  return static_cast<RwInt32>(g_arenaSize);
}

RwInt32 RwResourcesGetArenaUsage() {
  RWTRACE("RwResourcesGetArenaUsage");
  return static_cast<RwInt32>(g_arenaUsage);
}

namespace rwi {
// Geometry instanced for the device this frame.
void arenaUse(size_t bytes) { g_arenaUsage += static_cast<RwUInt32>(bytes); }
void arenaFrameEnd() { g_arenaUsage = 0; }
void arenaReset() {
  release(g_arena);
  g_arena = nullptr;
  g_arenaSize = 0;
  g_arenaUsage = 0;
}
}  // namespace rwi

// ---- engine plug-ins -----------------------------------------------------------------------------------
namespace {

constexpr int kMaxPlugins = 32;
constexpr int kPluginSpace = 1024;

struct Plugin {
  RwUInt32 id;
  RwInt32 offset;
  RwInt32 size;
  RwPluginObjectConstructor constructor;
  RwPluginObjectDestructor destructor;
};

Plugin g_plugins[kMaxPlugins];
int g_pluginCount = 0;
int g_pluginSpaceUsed = 0;
// Aligned to 16 to go with the 16-byte steps of the plug-in offsets, so each plug-in's part starts
// on a 16-byte boundary.
alignas(16) unsigned char g_engineInstance[kPluginSpace];
bool g_instanceOpen = false;
// How many plug-ins, counted from the front of the table, have been constructed and still need
// their destructors.
int g_constructed = 0;

}  // namespace

RwInt32 RwEngineRegisterPlugin(RwInt32 size, RwUInt32 pluginId, RwPluginObjectConstructor constructor,
                               RwPluginObjectDestructor destructor) {
  RWTRACE("RwEngineRegisterPlugin", "%d, 0x%x, %s, %s", static_cast<int>(size), pluginId,
          rwi::fnName(reinterpret_cast<const void*>(constructor)),
          rwi::fnName(reinterpret_cast<const void*>(destructor)));
  if (rwi::fault("RwEngineRegisterPlugin")) return -1;
  // Only between init and open, because pluginsOpen constructs whatever is in the table at that
  // moment.
  if (rwhost::engineState() != rwhost::EngineState::Initialised || size < 0) return -1;
  for (int i = 0; i < g_pluginCount; ++i)
    if (g_plugins[i].id == pluginId) return -1;
  // Rounds up to a multiple of 16: 20 becomes 32, 16 stays 16. Plug-ins of 20 and then 4 bytes get
  // offsets 0 and 32 and use 48 bytes together.
  const int aligned = (size + 15) & ~15;
  if (g_pluginCount == kMaxPlugins || g_pluginSpaceUsed + aligned > kPluginSpace) return -1;
  Plugin& p = g_plugins[g_pluginCount++];
  p = Plugin{pluginId, g_pluginSpaceUsed, size, constructor, destructor};
  g_pluginSpaceUsed += aligned;
  return p.offset;
}

RwInt32 RwEngineGetPluginOffset(RwUInt32 pluginId) {
  RWTRACE("RwEngineGetPluginOffset", "0x%x", pluginId);
  for (int i = 0; i < g_pluginCount; ++i)
    if (g_plugins[i].id == pluginId) return g_plugins[i].offset;
  return -1;
}

void* RwEngineInstance() { return g_instanceOpen ? g_engineInstance : nullptr; }

namespace rwi {

bool pluginsOpen() {
  std::memset(g_engineInstance, 0, sizeof g_engineInstance);
  // Set before the constructors run and cleared after the destructors, so both can call
  // RwEngineInstance.
  g_instanceOpen = true;
  // The global is the loop counter on purpose of the failure path: if the third constructor fails
  // it stands at 2, and pluginsClose destroys plug-ins 1 and 0 but not the one that failed.
  for (g_constructed = 0; g_constructed < g_pluginCount; ++g_constructed) {
    const Plugin& p = g_plugins[g_constructed];
    if (p.constructor && !p.constructor(g_engineInstance, p.offset, p.size)) {
      pluginsClose();
      return false;
    }
  }
  return true;
}

void pluginsClose() {
  while (g_constructed > 0) {
    // Last constructed, first destroyed. A second close finds the count at 0 and runs no
    // destructor.
    const Plugin& p = g_plugins[--g_constructed];
    if (p.destructor) p.destructor(g_engineInstance, p.offset, p.size);
  }
  g_instanceOpen = false;
}

// Forgets the registrations without running destructors, so an open instance must go through
// pluginsClose first.
void pluginsReset() {
  g_pluginCount = 0;
  g_pluginSpaceUsed = 0;
  g_constructed = 0;
  g_instanceOpen = false;
}

// ---- engine hooks ------------------------------------------------------------------------------------------
void onEngineInit() {
  for (uint32_t& id : g_nextId) id = 0;
  // Registrations do not survive an init: plug-ins have to be registered again after it and before
  // the open.
  pluginsReset();
  worldPluginsReset();
  fileInterfaceReset();
  texturesReset();
  rt2dReset();
  immediateReset();
  skyReset();
  videoReset();
}

bool onEngineOpen() {
  // Comes before the plug-in constructors, so they already see the new mode list.
  videoReset();
  return pluginsOpen();
}

void onEngineClose() { pluginsClose(); }

bool onEngineStart() {
  resetRenderStates();
  skyStart();
  return true;
}

void onEngineStop() { skyStop(); }

void onEngineTerm() {
  imagesReset();
  pluginsReset();
  worldPluginsReset();
  // Gives the arena block back and clears its pointer, so a repeated reset releases nothing twice.
  arenaReset();
  fileInterfaceReset();
  rt2dReset();
}

}  // namespace rwi
