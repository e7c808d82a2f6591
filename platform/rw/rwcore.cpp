/*
 * Keeps the kit's engine state in one object, g_engine, and moves it between off, initialised,
 * opened and started. A lifecycle call is traced first, then checked against an armed fault, then
 * against the state it needs; only after that does it run its rwi hook and change g_engine.
 * Plug-in bits and image formats live in the same object, so replacing it with a fresh Engine
 * forgets them together. The rwhost queries read it without tracing, and allocation passes
 * straight to rwi.
 */
#include "rwcore.h"

#include <cstdlib>
#include <cstring>
#include <strings.h>

#include "HostFault.h"
#include "HostTrace.h"
#include "rwinternal.h"

namespace {

constexpr int kMaxImageFormats = 16;
constexpr int kMaxExtension = 15;

struct ImageFormat {
  // One byte more than the longest extension, for the terminating zero.
  char extension[kMaxExtension + 1];
  RwImageCallBackRead read;
  RwImageCallBackWrite write;
};

struct Engine {
  rwhost::EngineState state = rwhost::EngineState::Off;
  const RwMemoryFunctions* memFuncs = nullptr;
  unsigned plugins = 0;
  int subSystem = -1;
  // Entries 0 to formatCount - 1 of formats are in use, in registration order; the rest stay
  // zeroed.
  int formatCount = 0;
  ImageFormat formats[kMaxImageFormats] = {};
};

Engine g_engine;

RwBool inState(rwhost::EngineState wanted) { return g_engine.state == wanted; }

// True when an armed fault fails this call.
bool faulted(const char* name) { return host::faultShouldFail(name); }

// The bit is ORed in, so attaching twice leaves the mask as it was: world (1) and skin (4) give 5
// however often they are repeated.
RwBool attach(const char* name, unsigned bit) {
  host::traceCall(name);
  if (faulted(name)) return 0;
  if (!inState(rwhost::EngineState::Initialised)) return 0;
  g_engine.plugins |= bit;
  return 1;
}

}  // namespace

RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32 initFlags, RwUInt32 resArenaSize) {
  host::traceCall("RwEngineInit", "%s, %u, %u", memFuncs ? "memfuncs" : "null", initFlags, resArenaSize);
  if (faulted("RwEngineInit")) return 0;
  if (!inState(rwhost::EngineState::Off)) return 0;
  // Starts from a fresh Engine and fills it before the hook runs, so the hook already finds the
  // new memory functions and the Initialised state through the rwhost queries.
  g_engine = Engine();
  g_engine.memFuncs = memFuncs;
  g_engine.state = rwhost::EngineState::Initialised;
  rwi::onEngineInit();
  return 1;
}

RwBool RwEngineOpen(RwEngineOpenParams* params) {
  host::traceCall("RwEngineOpen", "%s", params && params->displayID ? "display" : "null");
  if (faulted("RwEngineOpen")) return 0;
  if (!inState(rwhost::EngineState::Initialised)) return 0;
  // The engine plug-ins' constructors run here; one that fails fails the open.
  if (!rwi::onEngineOpen()) return 0;
  // Set only after the hook has succeeded: a failed open leaves the engine Initialised, from where
  // it can be opened again or terminated.
  g_engine.state = rwhost::EngineState::Opened;
  return 1;
}

RwBool RwEngineSetSubSystem(RwInt32 subSystemIndex) {
  host::traceCall("RwEngineSetSubSystem", "%d", subSystemIndex);
  if (faulted("RwEngineSetSubSystem")) return 0;
  if (!inState(rwhost::EngineState::Opened) || subSystemIndex != 0) return 0;
  g_engine.subSystem = subSystemIndex;
  return 1;
}

RwBool RwEngineStart() {
  host::traceCall("RwEngineStart");
  if (faulted("RwEngineStart")) return 0;
  if (!inState(rwhost::EngineState::Opened)) return 0;
  if (!rwi::onEngineStart()) return 0;
  g_engine.state = rwhost::EngineState::Started;
  return 1;
}

RwBool RwEngineStop() {
  host::traceCall("RwEngineStop");
  if (faulted("RwEngineStop")) return 0;
  if (!inState(rwhost::EngineState::Started)) return 0;
  rwi::onEngineStop();
  g_engine.state = rwhost::EngineState::Opened;
  return 1;
}

RwBool RwEngineClose() {
  host::traceCall("RwEngineClose");
  if (faulted("RwEngineClose")) return 0;
  if (!inState(rwhost::EngineState::Opened)) return 0;
  rwi::onEngineClose();
  g_engine.state = rwhost::EngineState::Initialised;
  // Closing drops the chosen subsystem but keeps the plug-ins and image formats, which last until
  // RwEngineTerm.
  g_engine.subSystem = -1;
  return 1;
}

RwBool RwEngineTerm() {
  host::traceCall("RwEngineTerm");
  if (faulted("RwEngineTerm")) return 0;
  if (!inState(rwhost::EngineState::Initialised)) return 0;
  rwi::onEngineTerm();
  // Must follow the hook, which can still reach the memory functions until this line clears them.
  g_engine = Engine();
  return 1;
}

RwBool RpWorldPluginAttach() { return attach("RpWorldPluginAttach", rwhost::kPluginWorld); }
RwBool RpHAnimPluginAttach() { return attach("RpHAnimPluginAttach", rwhost::kPluginHAnim); }
RwBool RpSkinPluginAttach() { return attach("RpSkinPluginAttach", rwhost::kPluginSkin); }
RwBool RpMorphPluginAttach() { return attach("RpMorphPluginAttach", rwhost::kPluginMorph); }
RwBool RpSplinePluginAttach() { return attach("RpSplinePluginAttach", rwhost::kPluginSpline); }

RwBool RwImageRegisterImageFormat(const RwChar* extension, RwImageCallBackRead imageRead,
                                  RwImageCallBackWrite imageWrite) {
  host::traceCall("RwImageRegisterImageFormat", "\"%s\", %s, %s", extension ? extension : "(null)",
                  imageRead ? "reader" : "null", imageWrite ? "writer" : "null");
  if (faulted("RwImageRegisterImageFormat")) return 0;
  if (inState(rwhost::EngineState::Off)) return 0;
  // This limit is what lets the strcpy below go unchecked: 15 characters and the zero fill the 16
  // bytes exactly, and 16 characters are refused.
  if (!extension || !extension[0] || std::strlen(extension) > static_cast<size_t>(kMaxExtension)) return 0;
  for (int i = 0; i < g_engine.formatCount; ++i) {
    ImageFormat& format = g_engine.formats[i];
    // Looked up before the check for a full registry, so a known extension can be replaced even
    // with 16 entries. The entry keeps its index and its first spelling: "PNG" after "png" changes
    // only the callbacks.
    if (strcasecmp(format.extension, extension) == 0) {
      format.read = imageRead;
      format.write = imageWrite;
      return 1;
    }
  }
  if (g_engine.formatCount == kMaxImageFormats) return 0;
  ImageFormat& format = g_engine.formats[g_engine.formatCount++];
  std::strcpy(format.extension, extension);
  format.read = imageRead;
  format.write = imageWrite;
  return 1;
}

// Through the memory functions given to RwEngineInit (the C library when
// none were given), like every allocation of the kit.
void* RwMalloc(size_t size) { return rwi::alloc(size); }
void RwFree(void* p) { rwi::release(p); }

namespace rwhost {

EngineState engineState() { return g_engine.state; }
unsigned attachedPlugins() { return g_engine.plugins; }
int subSystem() { return g_engine.subSystem; }
const RwMemoryFunctions* memoryFunctions() { return g_engine.memFuncs; }

int imageFormatCount() { return g_engine.formatCount; }

const char* imageFormatExtension(int index) {
  // The pointer leads into g_engine itself, so its text is wiped when the engine is terminated or
  // reset.
  return index >= 0 && index < g_engine.formatCount ? g_engine.formats[index].extension : nullptr;
}

RwImageCallBackRead imageFormatReader(int index) {
  // Null means either an index out of range or a format registered without a reader.
  return index >= 0 && index < g_engine.formatCount ? g_engine.formats[index].read : nullptr;
}

RwImageCallBackWrite imageFormatWriter(int index) {
  return index >= 0 && index < g_engine.formatCount ? g_engine.formats[index].write : nullptr;
}

void reset() {
  // The state is not changed between these tests, so each one sees where the engine stood at the
  // start: Started runs stop, close and term, Opened runs close and term, Initialised runs term
  // alone, and Off runs none.
  if (g_engine.state == EngineState::Started) rwi::onEngineStop();
  if (g_engine.state == EngineState::Started || g_engine.state == EngineState::Opened) rwi::onEngineClose();
  if (g_engine.state != EngineState::Off) rwi::onEngineTerm();
  g_engine = Engine();
}

}  // namespace rwhost
