// Frames: the kit's transform hierarchy.
//
// A frame holds a modelling matrix (its transform relative to its parent)
// and, through RwFrameGetLTM, its local transformation matrix: the product of
// its own matrix and all its ancestors' (own first), i.e. the frame's place
// in the world. The LTM always reflects the current modelling matrices of
// the hierarchy, whether they were changed through the RwFrame* calls or
// written through RwFrameGetMatrix.
//
// Objects (cameras, lights, atomics) attach to one frame each and follow it.
// RwFrameUpdateObjects marks the hierarchy changed so that the objects
// attached anywhere in it refresh their world data (an atomic's world
// bounding sphere, a light's direction) before they are next used; callers
// that write the matrix directly call it afterwards, as the kit expects.
//
// Destroying a frame detaches it from its parent, detaches its children (they
// become roots) and detaches the objects attached to it (they keep no frame).
// RwFrameDestroyHierarchy destroys the frame and all its descendants.
//
// Main thread only. Calls that create, change or draw are traced (plain
// getters are not); RwFrameCreate can be failed (fault name
// "RwFrameCreate").
#pragma once
#include "rwtypes.h"

struct RwFrame;

typedef RwFrame* (*RwFrameCallBack)(RwFrame* frame, void* data);

RwFrame* RwFrameCreate();
RwBool RwFrameDestroy(RwFrame* frame);
RwBool RwFrameDestroyHierarchy(RwFrame* frame);

// The modelling matrix, writable; see RwFrameUpdateObjects.
RwMatrix* RwFrameGetMatrix(RwFrame* frame);
// The world matrix (computed on demand; valid until the hierarchy changes).
RwMatrix* RwFrameGetLTM(RwFrame* frame);

RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* translation, RwOpCombineType combine);
RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine);
RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* scale, RwOpCombineType combine);
RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* matrix, RwOpCombineType combine);
RwFrame* RwFrameSetIdentity(RwFrame* frame);
RwFrame* RwFrameUpdateObjects(RwFrame* frame);

// Adds `child` (detached first from any parent) as the last child of
// `parent`. Refused (null) when the child is the parent or one of its
// ancestors.
RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child);
RwFrame* RwFrameRemoveChild(RwFrame* child);
RwFrame* RwFrameGetParent(const RwFrame* frame);
RwFrame* RwFrameGetRoot(const RwFrame* frame);
RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callback, void* data);
RwInt32 RwFrameCount(RwFrame* frame);  // the frame and all its descendants

// ---- host side -------------------------------------------------------------------------
namespace rwhost {
// Number of objects (cameras, lights, atomics) attached to the frame.
int frameObjectCount(const RwFrame* frame);
}  // namespace rwhost
