// The graphics kit's engine: base types, engine lifecycle, plug-in
// attachment, the image-format registry and the kit's allocator.
//
// This file holds the engine-lifecycle state only. The kit's object model
// (frames, cameras, rasters, worlds, clumps, textures, dictionaries, ...)
// extends this stand-in in files of its own and builds on the state kept
// here; it does not replace it.
//
// Lifecycle, as the kit defines it:
//
//   off --RwEngineInit--> initialised --RwEngineOpen--> opened
//       --RwEngineStart--> started --RwEngineStop--> opened
//       --RwEngineClose--> initialised --RwEngineTerm--> off
//
// Plug-ins attach between RwEngineInit and RwEngineOpen; the subsystem is
// chosen between RwEngineOpen and RwEngineStart; image formats may be
// registered at any time while the engine is initialised. A call made in
// the wrong state fails (FALSE) and changes nothing. RwEngineTerm forgets
// the attached plug-ins and the registered image formats, so the next
// RwEngineInit starts from nothing.
//
// Every call is recorded in the host call trace ("RwEngineInit(...)") and can
// be made to fail by arming host::faultArm with its name; a failed call
// changes no state.
//
// Main thread only.
#pragma once
#include <cstddef>

typedef int RwBool;
typedef int RwInt32;
typedef unsigned int RwUInt32;
typedef unsigned char RwUInt8;
typedef char RwChar;

// The kit's memory-function record, defined in rwmemory.h (the memory
// manager's header carries an identical copy); the engine keeps the pointer
// it is given and allocates everything through it.
struct RwMemoryFunctions;

struct RwImage;

// Parameters of RwEngineOpen: the display to open on (null: no window).
struct RwEngineOpenParams {
  void* displayID;
};

// Image-format callbacks: a reader takes a file name and answers a new image
// (null on failure); a writer takes an image and a file name and answers the
// image (null on failure).
typedef RwImage* (*RwImageCallBackRead)(const RwChar* imageName);
typedef RwImage* (*RwImageCallBackWrite)(RwImage* image, const RwChar* imageName);

// memFuncs null: the kit's default memory functions (the C library).
RwBool RwEngineInit(const RwMemoryFunctions* memFuncs, RwUInt32 initFlags, RwUInt32 resArenaSize);
// params null or params->displayID null: no window.
RwBool RwEngineOpen(RwEngineOpenParams* params);
// The host has one subsystem, index 0.
RwBool RwEngineSetSubSystem(RwInt32 subSystemIndex);
RwBool RwEngineStart();
RwBool RwEngineStop();
RwBool RwEngineClose();
RwBool RwEngineTerm();

// Plug-ins: world, hierarchical animation, skin, morph, spline. Attaching a
// plug-in that is already attached succeeds and changes nothing.
RwBool RpWorldPluginAttach();
RwBool RpHAnimPluginAttach();
RwBool RpSkinPluginAttach();
RwBool RpMorphPluginAttach();
RwBool RpSplinePluginAttach();

// Registers the reader and writer (either may be null) of the image files
// whose names end in "." + extension (compared without regard to case).
// Registering an extension again replaces its callbacks. Fails when the
// engine is not initialised, the extension is null, empty or longer than
// 15 characters, or the registry (16 formats) is full.
RwBool RwImageRegisterImageFormat(const RwChar* extension, RwImageCallBackRead imageRead,
                                  RwImageCallBackWrite imageWrite);

// The kit's allocator. With the default memory functions it is the C
// library's; RwFree(null) does nothing. Not traced: it serves every other
// call of the kit.
void* RwMalloc(size_t size);
void RwFree(void* p);

// Queries of the stand-in itself (not kit calls): the engine state and the
// registry, for the kit's own readers and for tests. Not traced.
namespace rwhost {

enum class EngineState { Off, Initialised, Opened, Started };

// Plug-in bits of attachedPlugins().
enum : unsigned {
  kPluginWorld = 1u << 0,
  kPluginHAnim = 1u << 1,
  kPluginSkin = 1u << 2,
  kPluginMorph = 1u << 3,
  kPluginSpline = 1u << 4,
};

EngineState engineState();
unsigned attachedPlugins();
int subSystem();  // the selected subsystem; -1 before one is chosen
const RwMemoryFunctions* memoryFunctions();

// The registered image formats, in registration order.
int imageFormatCount();
const char* imageFormatExtension(int index);
RwImageCallBackRead imageFormatReader(int index);
RwImageCallBackWrite imageFormatWriter(int index);

// Puts the engine back to off, as if RwEngineTerm had run (tests).
void reset();

}  // namespace rwhost
