// Engine-wide services of the graphics kit beside its lifecycle (which is in
// rwcore.h): video modes, the debug message handler, the resource arena, the
// kit's own memory and the engine plug-in registry.
//
// Video modes. The display device offers a fixed list of modes (see
// docs/rw-formats.md for the default list; tests may replace it with
// rwhost::setVideoModes). Mode 0 is the default and is current after the engine
// opens; the game picks another with RwEngineSetVideoMode between
// RwEngineOpen and RwEngineStart. A camera raster created with depth 0 takes
// the current mode's depth.
//
// Memory. Every object the kit creates is allocated through the memory
// functions given to RwEngineInit (the game passes the memory manager's
// table), or through the C library when none were given. RwMalloc / RwFree
// expose the same functions to callers that must free kit memory (the buffer
// a memory stream hands back on close).
//
// Every function here except RwEngineInstance records itself in the host
// call trace.
#pragma once
#include "rwtypes.h"

// ---- video modes -------------------------------------------------------------
enum RwVideoModeFlag {
  rwVIDEOMODEEXCLUSIVE = 0x01,    // full screen: the camera raster is the display
  rwVIDEOMODEINTERLACE = 0x02,
  rwVIDEOMODEFFINTERLACE = 0x04,  // field interlace
  rwVIDEOMODEFSAA0 = 0x08,        // anti-aliasing by the display's filter
  rwVIDEOMODEFSAA1 = 0x10,        // anti-aliasing by a double-height buffer
};

struct RwVideoMode {
  RwInt32 width;
  RwInt32 height;
  RwInt32 depth;
  RwUInt32 flags;     // RwVideoModeFlag bits
  RwInt32 refRate;    // vertical refresh in Hz
  RwInt32 format;     // raster format of the display buffers (RwRasterFormat)
};

RwInt32 RwEngineGetNumVideoModes();
// Fills `mode` with mode `index`; null for an index out of range.
RwVideoMode* RwEngineGetVideoModeInfo(RwVideoMode* mode, RwInt32 index);
RwInt32 RwEngineGetCurrentVideoMode();
// Selects a mode; only between RwEngineOpen and RwEngineStart (FALSE
// otherwise, and for an index out of range). Fault name
// "RwEngineSetVideoMode".
RwBool RwEngineSetVideoMode(RwInt32 index);

// ---- debug messages ------------------------------------------------------------
enum RwDebugType {
  rwNADEBUGTYPE = 0,
  rwDEBUGASSERT = 1,
  rwDEBUGERROR = 2,
  rwDEBUGMESSAGE = 3,
  rwDEBUGTRACE = 4,
};
typedef void (*RwDebugHandler)(RwDebugType type, const RwChar* text);

// Installs the handler that receives the kit's messages; answers the previous
// one. Without a handler, messages are dropped.
RwDebugHandler RwDebugSetHandler(RwDebugHandler handler);
// Sends one message: the handler receives "<file>(<line>): <function>: <message>".
void RwDebugSendMessage(RwDebugType type, const RwChar* file, RwInt32 line,
                        const RwChar* function, const RwChar* message);

// ---- resource arena --------------------------------------------------------------
// The arena caches per-frame instance data. Setting its size frees the old
// block and allocates the new one through the kit's memory functions (so a
// large-block hint armed before the call applies to it). Usage grows as the
// device instances geometry in a frame and is reported to the game, which
// prints a line when usage exceeds the size.
RwBool RwResourcesSetArenaSize(RwUInt32 size);
RwBool RwResourcesEmptyArena();
RwInt32 RwResourcesGetArenaSize();
RwInt32 RwResourcesGetArenaUsage();

// ---- kit memory --------------------------------------------------------------------
// RwMalloc and RwFree are declared in rwcore.h.
void* RwCalloc(size_t count, size_t size);
void* RwRealloc(void* block, size_t size);

// ---- engine plug-ins ----------------------------------------------------------------
// A plug-in reserves `size` bytes of the engine's plug-in space under its id.
// Registration is open between RwEngineInit and RwEngineOpen. When the engine
// opens, each constructor runs in registration order with the engine
// instance, the plug-in's offset and size; a constructor that answers null
// makes RwEngineOpen fail (the ones already run are destructed). When the
// engine closes, the destructors run in reverse order.
typedef void* (*RwPluginObjectConstructor)(void* object, RwInt32 offset, RwInt32 size);
typedef void* (*RwPluginObjectDestructor)(void* object, RwInt32 offset, RwInt32 size);

enum {
  rwID_SKYDEVICEMODULE = 0x430,  // the console driver's file-system plug-in slot
};

// Answers the plug-in's offset in the engine instance, or -1 when refused
// (wrong engine state, id already registered, space exhausted; fault name
// "RwEngineRegisterPlugin").
RwInt32 RwEngineRegisterPlugin(RwInt32 size, RwUInt32 pluginId,
                               RwPluginObjectConstructor constructor,
                               RwPluginObjectDestructor destructor);
RwInt32 RwEngineGetPluginOffset(RwUInt32 pluginId);
// The engine instance (the object whose plug-in space the offsets address);
// null while the engine is not open.
void* RwEngineInstance();

// ---- host side -------------------------------------------------------------------------
namespace rwhost {

// Replaces the list of offered video modes (tests); null / 0 restores the
// default list. Takes effect at the next RwEngineOpen.
void setVideoModes(const RwVideoMode* modes, int count);

}  // namespace rwhost
