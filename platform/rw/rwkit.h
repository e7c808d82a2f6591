// The whole public face of the graphics kit stand-in, for code that uses
// most of it (the game's RenderWare layer). Each header documents its part:
//   rwcore.h      engine lifecycle, plug-ins, image formats, kit allocator
//   rwtypes.h     scalars, vectors, colours, matrices
//   rwengine.h    video modes, debug messages, resource arena, engine plug-ins
//   rwframe.h     frame hierarchy
//   rwcamera.h    rasters and cameras, frustum test, raster show
//   rwimmediate.h render states, immediate mode 2D and 3D
//   rwstream.h    streams, chunk framing, file-function table
//   rwimage.h     images
//   rwtexture.h   textures and dictionaries
//   rwworld.h     worlds, lights, clumps, atomics, geometry, PVS, collision
//   rwanim.h      skin and delta-morph animations
//   rwskin.h      the skin plug-in: skinned geometry, skeletons
//   rw2d.h        the 2D toolkit (Rt2d)
//   rwcharset.h   character sets (RtCharset)
//   rwsky.h       the console driver's extras
// The output device (rwdevice.h) is the host program's, not the game's.
//
// Tracing: every call that creates, changes or draws something records one
// line "Name(arguments)" in the host call trace, objects named by their tags
// ("camera1", "raster3": kind and a serial number per kind, counted from 1
// at each RwEngineInit; "null" for none), creation calls with their result
// after "->". Plain getters, matrix and vector maths and RwMalloc/RwFree are
// not traced. Lines cost nothing while tracing is off.
#pragma once
#include "rw2d.h"
#include "rwanim.h"
#include "rwcamera.h"
#include "rwcharset.h"
#include "rwcore.h"
#include "rwengine.h"
#include "rwframe.h"
#include "rwimage.h"
#include "rwimmediate.h"
#include "rwskin.h"
#include "rwsky.h"
#include "rwstream.h"
#include "rwtexture.h"
#include "rwtypes.h"
#include "rwworld.h"
