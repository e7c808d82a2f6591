// Frames: the transform hierarchy (see rwframe.h).
#include "rwinternal.h"

namespace rwi {

// Keeps a tree of transforms in which each frame holds a matrix relative to its parent and a list
// of the objects attached to it. Setters change only the relative matrix and mark nothing as
// changed; RwFrameGetLTM works out the world matrix from the root down each time it is asked.
// attachToFrame and detachFrameObjects keep the object lists and the owners' frame pointers in
// step, so destroying a frame leaves its objects with a null frame.
void attachToFrame(FrameLink* link, RwFrame** slot, RwFrame* frame) {
  if (RwFrame* old = *slot) {
    // Walks the links themselves rather than the nodes, so removing the first object needs no
    // special case.
    for (FrameLink** p = &old->objects; *p; p = &(*p)->next) {
      if (*p == link) {
        *p = link->next;
        break;
      }
    }
  }
  link->next = nullptr;
  // Keeps the address of the owner's frame pointer, so that detachFrameObjects can clear it
  // without knowing the owner's type. The owner must not move in memory while attached.
  link->slot = slot;
  *slot = frame;
  if (frame) {
    link->next = frame->objects;
    frame->objects = link;
  }
}

// Every object attached to the frame is left without a frame.
void detachFrameObjects(RwFrame* frame) {
  while (FrameLink* link = frame->objects) {
    frame->objects = link->next;
    link->next = nullptr;
    *link->slot = nullptr;
  }
}

void framesReset() {}

}  // namespace rwi

namespace {

void unlinkFromParent(RwFrame* frame) {
  RwFrame* parent = frame->parent;
  if (!parent) return;
  for (RwFrame** p = &parent->child; *p; p = &(*p)->next) {
    if (*p == frame) {
      *p = frame->next;
      break;
    }
  }
  frame->parent = nullptr;
  frame->next = nullptr;
}

void computeLTM(RwFrame* frame) {
  if (frame->parent) {
    // Ancestors come first, as the product needs the parent's finished ltm. The whole chain is
    // computed again on each call, so a stored ltm may be out of date until RwFrameGetLTM is
    // called.
    computeLTM(frame->parent);
    RwMatrixMultiply(&frame->ltm, &frame->modelling, &frame->parent->ltm);
  } else {
    frame->ltm = frame->modelling;
  }
}

// Children are not destroyed but become roots; their modelling matrices stay the same, so they
// lose the parent's transform.
void destroyOne(RwFrame* frame) {
  unlinkFromParent(frame);
  while (RwFrame* child = frame->child) unlinkFromParent(child);
  rwi::detachFrameObjects(frame);
  rwi::unmake(frame);
}

void destroyTree(RwFrame* frame) {
  while (RwFrame* child = frame->child) destroyTree(child);
  // Also unlinks the frame from its parent, which is what moves the caller's loop on to the next
  // child.
  destroyOne(frame);
}

}  // namespace

RwFrame* RwFrameCreate() {
  if (rwi::fault("RwFrameCreate")) {
    RWTRACE("RwFrameCreate");
    return nullptr;
  }
  RwFrame* frame = rwi::make<RwFrame>();
  if (frame) {
    frame->tag = rwi::newTag(rwi::Kind::Frame);
    RwMatrixSetIdentity(&frame->modelling);
    RwMatrixSetIdentity(&frame->ltm);
  }
  RWTRACE("RwFrameCreate", "-> %s", rwi::tag(frame));
  return frame;
}

RwBool RwFrameDestroy(RwFrame* frame) {
  RWTRACE("RwFrameDestroy", "%s", rwi::tag(frame));
  if (!frame) return FALSE;
  destroyOne(frame);
  return TRUE;
}

RwBool RwFrameDestroyHierarchy(RwFrame* frame) {
  RWTRACE("RwFrameDestroyHierarchy", "%s", rwi::tag(frame));
  if (!frame) return FALSE;
  destroyTree(frame);
  return TRUE;
}

RwMatrix* RwFrameGetMatrix(RwFrame* frame) { return frame ? &frame->modelling : nullptr; }

RwMatrix* RwFrameGetLTM(RwFrame* frame) {
  if (!frame) return nullptr;
  computeLTM(frame);
  return &frame->ltm;
}

RwFrame* RwFrameTranslate(RwFrame* frame, const RwV3d* v, RwOpCombineType combine) {
  RWTRACE("RwFrameTranslate", "%s, (%g, %g, %g), %d", rwi::tag(frame), v->x, v->y, v->z, static_cast<int>(combine));
  if (!frame) return nullptr;
  RwMatrixTranslate(&frame->modelling, v, combine);
  return frame;
}

RwFrame* RwFrameRotate(RwFrame* frame, const RwV3d* axis, RwReal angle, RwOpCombineType combine) {
  RWTRACE("RwFrameRotate", "%s, (%g, %g, %g), %g, %d", rwi::tag(frame), axis->x, axis->y, axis->z, angle,
          static_cast<int>(combine));
  if (!frame) return nullptr;
  RwMatrixRotate(&frame->modelling, axis, angle, combine);
  return frame;
}

RwFrame* RwFrameScale(RwFrame* frame, const RwV3d* s, RwOpCombineType combine) {
  RWTRACE("RwFrameScale", "%s, (%g, %g, %g), %d", rwi::tag(frame), s->x, s->y, s->z, static_cast<int>(combine));
  if (!frame) return nullptr;
  RwMatrixScale(&frame->modelling, s, combine);
  return frame;
}

RwFrame* RwFrameTransform(RwFrame* frame, const RwMatrix* m, RwOpCombineType combine) {
  RWTRACE("RwFrameTransform", "%s, %d", rwi::tag(frame), static_cast<int>(combine));
  if (!frame) return nullptr;
  RwMatrixTransform(&frame->modelling, m, combine);
  return frame;
}

RwFrame* RwFrameSetIdentity(RwFrame* frame) {
  RWTRACE("RwFrameSetIdentity", "%s", rwi::tag(frame));
  if (!frame) return nullptr;
  RwMatrixSetIdentity(&frame->modelling);
  return frame;
}

RwFrame* RwFrameUpdateObjects(RwFrame* frame) {
  RWTRACE("RwFrameUpdateObjects", "%s", rwi::tag(frame));
  // World data of attached objects is derived from the LTM when it is used,
  // so there is nothing to refresh eagerly.
  return frame;
}

RwFrame* RwFrameAddChild(RwFrame* parent, RwFrame* child) {
  RWTRACE("RwFrameAddChild", "%s, %s", rwi::tag(parent), rwi::tag(child));
  if (!parent || !child) return nullptr;
  // Refuses a child that is the parent itself or one of its ancestors; such a cycle would make
  // computeLTM recurse without end.
  for (RwFrame* a = parent; a; a = a->parent)
    if (a == child) return nullptr;
  // Comes before the search for the tail, so adding a child again under the same parent moves it
  // to the end of the list.
  unlinkFromParent(child);
  RwFrame** p = &parent->child;
  while (*p) p = &(*p)->next;
  *p = child;
  child->parent = parent;
  child->next = nullptr;
  return parent;
}

RwFrame* RwFrameRemoveChild(RwFrame* child) {
  RWTRACE("RwFrameRemoveChild", "%s", rwi::tag(child));
  if (!child) return nullptr;
  unlinkFromParent(child);
  return child;
}

RwFrame* RwFrameGetParent(const RwFrame* frame) { return frame ? frame->parent : nullptr; }

RwFrame* RwFrameGetRoot(const RwFrame* frame) {
  if (!frame) return nullptr;
  while (frame->parent) frame = frame->parent;
  return const_cast<RwFrame*>(frame);
}

RwFrame* RwFrameForAllChildren(RwFrame* frame, RwFrameCallBack callback, void* data) {
  if (!frame) return nullptr;
  for (RwFrame* c = frame->child; c;) {
    RwFrame* next = c->next;  // the callback may detach c
    // A null answer stops the walk, yet the frame is still returned.
    if (!callback(c, data)) break;
    c = next;
  }
  return frame;
}

RwInt32 RwFrameCount(RwFrame* frame) {
  if (!frame) return 0;
  // The frame counts itself: a root with two leaf children gives 3.
  RwInt32 n = 1;
  for (RwFrame* c = frame->child; c; c = c->next) n += RwFrameCount(c);
  return n;
}

namespace rwhost {
int frameObjectCount(const RwFrame* frame) {
  int n = 0;
  for (const rwi::FrameLink* l = frame ? frame->objects : nullptr; l; l = l->next) ++n;
  return n;
}
}  // namespace rwhost
