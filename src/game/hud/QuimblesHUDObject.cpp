// QuimblesHUDObject: clump ownership, world membership, the model update,
// textures and colours, delta-morph values, and the two springs the derived
// widgets share.
#include "QuimblesHUDObject.h"

#include <cmath>
#include <cstdio>

#include "GameTimer.h"
#include "RWUtils.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZMath.h"
#include "ZString.h"
#if !defined(ZRELEASE)
#include "DebugMenu.h"
#include "DebugMenuMenu.h"
#endif
#include "rwanim.h"
#include "rwframe.h"
#include "rwimage.h"
#include "rwskin.h"
#include "rwtexture.h"
#include "rwworld.h"

const char QuimblesHUDObject::kModelFolder[] = "FONTS/Xtra/";
// setAnimation puts the name between folder and extension: "smile" gives
// "FONTS/Xtra/hudguy/smile.dma".
const char QuimblesHUDObject::kAnimationFolder[] = "FONTS/Xtra/hudguy/";
const char QuimblesHUDObject::kAnimationExtension[] = ".dma";

namespace {

// Whole lengths, kept as the upright spring's fold gives them.
ZVec3 foldX(const ZVec3& v) { return ZVec3(0.0f, v.y, zsqrt(v.x * v.x + v.z * v.z)); }
// Folds y into z, so a unit vector stays a unit vector and its dot product stays a cosine: (0.6,
// 0.8, 0) becomes (0.6, 0, 0.8), 53 degrees from +x. The folded part is not negative, so the sign
// of the angle has to come from a cross product.
ZVec3 foldY(const ZVec3& v) { return ZVec3(v.x, 0.0f, zsqrt(v.y * v.y + v.z * v.z)); }
// The resulting x is not negative, so the angle to +x is at most 90 degrees: a side row of (-1, 0,
// 0) counts as no roll at all.
ZVec3 foldZ(const ZVec3& v) { return ZVec3(zsqrt(v.x * v.x + v.z * v.z), v.y, 0.0f); }

// The angle between two unit vectors: acos of their dot product, held
// within [-1, 1] first (zacos answers 0 from 1 up and for NaN, pi from -1
// down), since rounding takes the product just past 1 and acos of that is
// NaN, which would turn the widget into NaN for good.
float angleBetween(const ZVec3& a, const ZVec3& b) { return zacos(a.dot(b)); }

// Sets RenderWare's global image search path, which stays in force after the load that needed it.
void setImagePathToTextures() {
  char path[16];
  std::snprintf(path, sizeof path, "textures%c", '/');
  RwImageSetPath(path);
}

// Turns the rotation by m: m x rotation (the rotation's rows carried by m),
// copied back.
void turnBy(ZMatrix4& rotation, ZMatrix4& m) {
  // m ends up holding the product, so the caller has to rebuild it before the next turn.
  m *= rotation;
  rotation = m;
}

// Returning the atomic lets RpClumpForAllAtomics go on to the next one; a callback that returns
// null ends the walk.
RpAtomic* DetachAnimation(RpAtomic* atomic, void*) {
  if (RpDMorphAtomicGetAnimation(atomic)) RpDMorphAtomicSetAnimation(atomic, nullptr);
  return atomic;
}

}  // namespace

QuimblesHUDObject::QuimblesHUDObject()
    : m_Position(-100.0f, -100.0f, -100.0f),
      m_WorldID(0),
      m_Activity(0.0f),
      m_Scale(1.0f, 1.0f, 1.0f),
      m_pAnimation(nullptr),
      m_bHasDMorphData(false),
      m_pModel(nullptr),
      m_curAnimPosition{0.0f, 0.0f},
      m_AnimDirection{0.0f, 0.0f},
      m_iHackNormaCounter(0),
      m_pHeldTextures(nullptr),
      m_numHeldTextures(0),
      m_maxHeldTextures(0) {
  m_Rotation.setToIdentity();
}

QuimblesHUDObject::~QuimblesHUDObject() {
  if (m_pModel) {
    // A clump has to leave its world before it is destroyed, or the world would keep a link to
    // freed memory.
    if (RpWorld* world = RpClumpGetWorld(m_pModel)) RpWorldRemoveClump(world, m_pModel);
    RpClumpDestroy(m_pModel);
    m_pModel = nullptr;
  }
  // Goes after the clump, whose atomics may still refer to the animation.
  if (m_pAnimation) {
    RpDMorphAnimationDestroy(m_pAnimation);
    m_pAnimation = nullptr;
  }
  // After the clump: its materials have dropped theirs by now.
  for (int i = 0; i < m_numHeldTextures; ++i) RwTextureDestroy(m_pHeldTextures[i]);
  delete[] m_pHeldTextures;
}

// ---- the frame clock ------------------------------------------------------------------------------

float QuimblesHUDObject::frameFactor() { return g_GameTimer ? g_GameTimer->getDeltaSeconds() * 60.0f : 0.0f; }

float QuimblesHUDObject::gameSeconds() { return g_GameTimer ? g_GameTimer->getSeconds() : 0.0f; }

// ---- showing ----------------------------------------------------------------------------------------

bool QuimblesHUDObject::addToWorld(int id) {
  // Needs a model that is in no world; the callers test m_pModel and take the clump out first.
  // Returns false when the scene or its world does not exist.
  RWScene* scene = RWWrapper::instance()->getRWScene(id);
  RpWorld* world = scene ? scene->getWorld() : nullptr;
  if (!world) return false;
  RpWorldAddClump(world, m_pModel);
  return true;
}

void QuimblesHUDObject::Show(bool to_show) {
  if (m_pModel) {
    // Removal comes first in both directions, so a repeated Show(true) does not add the clump
    // twice.
    if (RpWorld* world = RpClumpGetWorld(m_pModel)) RpWorldRemoveClump(world, m_pModel);
    if (to_show && !addToWorld(m_WorldID)) ZCore::dprintf("ERROR: World does not exist to add this clump!!!\n");
  }
  // The next UpdateModel increments this before comparing, so it passes the interval and
  // renormalises in that very call.
  m_iHackNormaCounter = kRenormaliseInterval;
  UpdateModel();
}

// Advances the delta-morph positions that StartAnimation set going. The plate and the button
// override this without calling it.
bool QuimblesHUDObject::Step() {
  if (!m_pAnimation) return true;
  float time = 0.0f;
  // A time step of zero does not advance the animation. It comes before the loop, so that the
  // positions written there are the ones that remain.
  RpClumpForAllAtomics(m_pModel, AddAnimationTime, &time);
  RwReal* values = nullptr;
  RpClumpForAllAtomics(m_pModel, GetAnimPositions, &values);
  // Only targets that both the animation and the first atomic's geometry
  // have are written: the value array holds one entry per geometry target.
  RpAtomic* first = firstAtomic();
  const int geometryTargets = first ? RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(first)) : 0;
  const int targets = static_cast<int>(RpDMorphAnimationGetNumDMorphTargets(m_pAnimation));
  for (int i = 0; i < targets && i < 2; ++i) {
    // A fixed amount per call, not scaled by frame time. At 0 or 1 the position is clamped and the
    // direction cleared, so a run stops by itself until the next StartAnimation.
    m_curAnimPosition[i] += m_AnimDirection[i];
    if (m_curAnimPosition[i] >= 1.0f) {
      m_curAnimPosition[i] = 1.0f;
      m_AnimDirection[i] = 0.0f;
    } else if (m_curAnimPosition[i] <= 0.0f) {
      m_curAnimPosition[i] = 0.0f;
      m_AnimDirection[i] = 0.0f;
    }
    if (values && i < geometryTargets) values[i] = m_curAnimPosition[i];
  }
  return true;
}

void QuimblesHUDObject::Render() {}

void QuimblesHUDObject::UpdateModel() {
  if (!m_pModel) return;
  RwFrame* frame = RpClumpGetFrame(m_pModel);
  if (frame) {
    const RwV3d position = {m_Position.x, m_Position.y, m_Position.z};
    // Has to come before the rows are written: rwCOMBINEREPLACE resets the whole matrix to a plain
    // translation. It also marks the frame as changed, which writing into the matrix directly does
    // not.
    RwFrameTranslate(frame, &position, rwCOMBINEREPLACE);
    // Scaling a copy keeps m_Rotation free of scale, so the springs can go on turning it and a
    // width of 0 does not destroy the orientation.
    ZMatrix4 scaled = m_Rotation;
    scaled.scale(m_Scale.x, m_Scale.y, m_Scale.z);
    RwMatrix* matrix = RwFrameGetMatrix(frame);
    const ZVec3& forward = scaled.getForwardVec();
    const ZVec3& side = scaled.getSideVec();
    const ZVec3& up = scaled.getUpVec();
    matrix->at = RwV3d{forward.x, forward.y, forward.z};
    matrix->right = RwV3d{side.x, side.y, side.z};
    matrix->up = RwV3d{up.x, up.y, up.z};
    matrix->flags = 2;
  }
  // Repeated turns let the row lengths drift through rounding, so they are set back to 1 now and
  // then. Only lengths are corrected, not the angles between rows, and the frame shows the result
  // from the next call.
  if (++m_iHackNormaCounter > kRenormaliseInterval) {
    m_iHackNormaCounter = 0;
    ZVec3 forward = m_Rotation.getForwardVec();
    ZVec3 side = m_Rotation.getSideVec();
    ZVec3 up = m_Rotation.getUpVec();
    forward.normalize();
    side.normalize();
    up.normalize();
    m_Rotation.setForwardVec(forward);
    m_Rotation.setSideVec(side);
    m_Rotation.setUpVec(up);
  }
}

// Stores the scale; the model takes it on at the next UpdateModel.
void QuimblesHUDObject::ScaleModel(float scale) { m_Scale.set(scale, scale, scale); }

void QuimblesHUDObject::ScaleModel(float scale_x, float scale_y, float scale_z) {
  m_Scale.set(scale_x, scale_y, scale_z);
}

// With a model loaded this also puts it into the new world at once, even if it was hidden. Without
// one it just records the number for a later Show, which is why the widgets' set_Type calls it
// before loading.
void QuimblesHUDObject::setWorldID(int id) {
  if (m_pModel) {
    if (RpWorld* world = RpClumpGetWorld(m_pModel)) RpWorldRemoveClump(world, m_pModel);
  }
  m_WorldID = id;
  if (m_pModel) {
    addToWorld(id);
    UpdateModel();
  }
}

// ---- models -------------------------------------------------------------------------------------------

bool QuimblesHUDObject::LoadModel(const char* model_name) {
  ZSizedString<32> name;
  if (model_name) name = model_name;
  // The old model goes before the lookup, so a null or unknown name leaves the object without a
  // model.
  const bool wasInWorld = destroyModel();
  if (RpClump* resource = model_name ? RWWrapper::instance()->getModelResource(name) : nullptr) {
    // The clone belongs to this object, which can destroy it while the resource's own clump lives
    // on.
    m_pModel = RpClumpClone(resource);
    // Puts the new model where the old one was visible. The overload that takes a file name does
    // not do this, so its model stays out of the world until Show or setWorldID.
    if (m_pModel && wasInWorld) setWorldID(m_WorldID);
  } else {
    ZCore::dprintf("ERROR: Can't find model %s in database!!!\n", model_name ? model_name : "");
  }
  m_iHackNormaCounter = kRenormaliseInterval;
  UpdateModel();
  return m_pModel != nullptr;
}

bool QuimblesHUDObject::LoadModel(SRBFilename* file_name) {
  // A second load replaces the model rather than losing the first clump.
  destroyModel();
  // Must precede DffLoad, which looks up the model's textures along this path.
  setImagePathToTextures();
  if (file_name) {
    char* path = const_cast<char*>(file_name->getAsChar());
    m_pModel = DffLoad(path);
  }
  if (m_pModel) {
    // Records whether the model has morph targets; setAnimation refuses to work without them.
    RpClumpForAllAtomics(m_pModel, HasDMorphData, &m_bHasDMorphData);
    RpClumpForAllAtomics(m_pModel, SetRenderFlags, nullptr);
    RpClumpForAllAtomics(m_pModel, SetupSkinCB, nullptr);
  }
  m_iHackNormaCounter = kRenormaliseInterval;
  UpdateModel();
  return m_pModel != nullptr;
}

// Returns whether the clump was in a world, so that a caller can put its successor back.
bool QuimblesHUDObject::destroyModel() {
  if (!m_pModel) return false;
  bool wasInWorld = false;
  if (RpWorld* world = RpClumpGetWorld(m_pModel)) {
    RpWorldRemoveClump(world, m_pModel);
    wasInWorld = true;
  }
  RpClumpDestroy(m_pModel);
  m_pModel = nullptr;
  return wasInWorld;
}

// The material functions and the morph values work on this one atomic; further atomics of the
// clump are not touched by them.
RpAtomic* QuimblesHUDObject::firstAtomic() const {
  if (!m_pModel) return nullptr;
  RpAtomic* atomic = nullptr;
  RpClumpForAllAtomics(m_pModel, GetFirstAtomic, &atomic);
  return atomic;
}

// ---- materials --------------------------------------------------------------------------------------

void QuimblesHUDObject::holdTexture(RwTexture* texture) {
  // Grows 4, 8, 16 and so on. Each entry owns one reference, even if a texture is entered twice,
  // and the destructor gives back one per entry; nothing is released earlier.
  if (m_numHeldTextures == m_maxHeldTextures) {
    const int capacity = m_maxHeldTextures ? 2 * m_maxHeldTextures : 4;
    RwTexture** grown = SRB_NEW RwTexture*[capacity];
    for (int i = 0; i < m_numHeldTextures; ++i) grown[i] = m_pHeldTextures[i];
    delete[] m_pHeldTextures;
    m_pHeldTextures = grown;
    m_maxHeldTextures = capacity;
  }
  RwTextureAddRef(texture);
  m_pHeldTextures[m_numHeldTextures++] = texture;
}

void QuimblesHUDObject::setTexture(RwTexture* ptexture, int texture_id) {
  RpAtomic* atomic = firstAtomic();
  if (!atomic) return;
  // texture_id is a material index and must be below the geometry's material count.
  RpMaterial* material = RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), texture_id);
  if (!material) return;
  // The replaced texture keeps a reference of ours, so replacing never
  // destroys it; putting the same texture back takes none.
  RwTexture* old = RpMaterialGetTexture(material);
  // The reference must be taken before RpMaterialSetTexture, which drops the material's own and
  // could free the old texture.
  if (old && old != ptexture) holdTexture(old);
  RpMaterialSetTexture(material, ptexture);
}

void QuimblesHUDObject::setMaterialColor(int mat_id, ZColor color) {
  RpAtomic* atomic = firstAtomic();
  if (!atomic) return;
  RpMaterial* material = RpGeometryGetMaterial(RpAtomicGetGeometry(atomic), mat_id);
  if (!material) return;
  // Copied channel by channel, so the result does not depend on the byte order inside ZColor.
  const RwRGBA rgba = {color.m_rgba.asAU8[ZColor::eRED], color.m_rgba.asAU8[ZColor::eGREEN],
                       color.m_rgba.asAU8[ZColor::eBLUE], color.m_rgba.asAU8[ZColor::eALPHA]};
  RpMaterialSetColor(material, &rgba);
}

// ---- delta-morph animation ------------------------------------------------------------------------------

void QuimblesHUDObject::setAnimation(const char* anim_name) {
  if (!m_bHasDMorphData || !anim_name) return;
  SRBFilename file(kAnimationFolder);
  file += anim_name;
  file += kAnimationExtension;
  if (m_pAnimation) {
    // The atomics let go of it first: none may keep a destroyed animation.
    RpClumpForAllAtomics(m_pModel, DetachAnimation, nullptr);
    RpDMorphAnimationDestroy(m_pAnimation);
    m_pAnimation = nullptr;
  }
  m_pAnimation = RpDMorphAnimationRead(file.getAsChar());
  // After a failed read the object has no animation, the former one being gone already, and Step
  // returns early.
  if (!m_pAnimation) return;
  RpClumpForAllAtomics(m_pModel, SetAnimation, m_pAnimation);
  float time = 0.0f;
  RpClumpForAllAtomics(m_pModel, AddAnimationTime, &time);
  const RwUInt32 targets = RpDMorphAnimationGetNumDMorphTargets(m_pAnimation);
  // Zeroes the first frame of each target, so the file's own values add nothing and the shape
  // follows the positions that Step writes.
  for (RwUInt32 i = 0; i < targets; ++i) {
    RpDMorphAnimationFrameSetStartValue(m_pAnimation, i, 0, 0.0f);
    RpDMorphAnimationFrameSetEndValue(m_pAnimation, i, 0, 0.0f);
  }
}

void QuimblesHUDObject::StartAnimation(int anim_id, int direction) {
  if (!m_pAnimation || anim_id < 0 || anim_id > 1) return;
  // The cast is harmless because negative numbers were turned away above.
  if (static_cast<RwUInt32>(anim_id) >= RpDMorphAnimationGetNumDMorphTargets(m_pAnimation)) return;
  // Sets only the direction; the morph goes on from its present position. 0 freezes it there, and
  // a value other than 1, -1 and 0 changes nothing.
  switch (direction) {
    case 1: m_AnimDirection[anim_id] = kMorphStep; break;
    case -1: m_AnimDirection[anim_id] = -kMorphStep; break;
    case 0: m_AnimDirection[anim_id] = 0.0f; break;
    default: break;
  }
}

// Indices other than 0 and 1 give 0 instead of reading past the array.
float QuimblesHUDObject::getAnimationPosition(int anim_id) const {
  return anim_id == 0 || anim_id == 1 ? m_curAnimPosition[anim_id] : 0.0f;
}

float QuimblesHUDObject::get_AnimDirection(int anim_id) const {
  return anim_id == 0 || anim_id == 1 ? m_AnimDirection[anim_id] : 0.0f;
}

// ---- per-atomic callbacks ----------------------------------------------------------------------------

RpAtomic* QuimblesHUDObject::GetFirstAtomic(RpAtomic* atomic, void* data) {
  *static_cast<RpAtomic**>(data) = atomic;
  return nullptr;
}

RpAtomic* QuimblesHUDObject::HasDMorphData(RpAtomic* atomic, void* data) {
  if (RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(atomic)) != 0) {
    *static_cast<bool*>(data) = true;
    // One atomic with morph targets settles the question, so the walk ends.
    return nullptr;
  }
  return atomic;
}

// Atomics without morph targets are passed over, as they have no values to animate.
RpAtomic* QuimblesHUDObject::SetAnimation(RpAtomic* atomic, void* data) {
  if (RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(atomic)) != 0 && data)
    RpDMorphAtomicSetAnimation(atomic, static_cast<RpDMorphAnimation*>(data));
  return atomic;
}

RpAtomic* QuimblesHUDObject::SetRenderFlags(RpAtomic* atomic, void*) {
  RpAtomicSetFlags(atomic, rpATOMICCOLLISIONTEST | rpATOMICRENDER);
  return atomic;
}

RpAtomic* QuimblesHUDObject::AddAnimationTime(RpAtomic* atomic, void* data) {
  RpDMorphAtomicAddTime(atomic, *static_cast<float*>(data));
  return atomic;
}

RpAtomic* QuimblesHUDObject::SetupSkinCB(RpAtomic* atomic, void*) {
  // Atomics without a skin are left as they are.
  if (RpSkin* skin = RpSkinAtomicGetSkin(atomic)) RpSkinSetSkeleton(skin, RpSkinSkeletonCreate(skin));
  return atomic;
}

RpAtomic* QuimblesHUDObject::GetAnimPositions(RpAtomic* atomic, void* data) {
  *static_cast<RwReal**>(data) = RpDMorphAtomicGetDMorphValues(atomic);
  // Ends after the first atomic. The caller gets a pointer to that atomic's values, not a copy, so
  // writing through it changes the model.
  return nullptr;
}

// ---- the springs ---------------------------------------------------------------------------------------

void QuimblesHUDObject::stepPositionSpring(ZVec3& position, const ZVec3& target, ZVec3& vel, float k, float r,
                                           float f) {
  // The pull is scaled by the frame factor, the damping is applied once per call. With k 0.008, r
  // 0.91, f 1 and a distance of 10, the first step moves 10 * 0.008 * 0.91 = 0.0728.
  vel += (target - position) * (k * f);
  vel *= r;
  position += vel;
}

// Measures tilt, turn and roll from the same rotation, adds them to the angular velocity, and only
// then turns the model. Returns whether the side row was too far from +x before this step's turn.
bool QuimblesHUDObject::stepUprightSpring(ZVec3& velRot, const ZVec3& upRef, float a, float r, float f,
                                          bool rollSetsVelocity) {
  const ZVec3 xAxis(1.0f, 0.0f, 0.0f);

  // Tilt: the up row towards the up reference, about x.
  ZVec3 up = m_Rotation.getUpVec();
  // Only the sign of c is used, so it can be taken before up is normalised.
  ZVec3 c = up ^ upRef;
  up.normalize();
  float theta = angleBetween(foldX(upRef), foldX(up));
  // For exactly opposite directions c.x is 0 and theta stays positive, which settles the way a
  // plate flips: from up to down theta is pi, adding 3.1416 * 0.005 = 0.0157 at f = 1.
  if (c.x < 0.0f) theta = -theta;
  velRot.x += theta * a * f;

  // Turn: the side row towards +x, about y.
  ZVec3 side = m_Rotation.getSideVec();
  c = side ^ xAxis;
  side.normalize();
  theta = angleBetween(foldY(side), foldY(xAxis));
  // Tested while theta is still unsigned, so it covers turns to both sides.
  const bool turnedAway = theta > kTurnedAwayAngle;
  if (c.y < 0.0f) theta = -theta;
  velRot.y += theta * a * f;

  // Roll: the side row towards +x, about z.
  side = m_Rotation.getSideVec();
  c = side ^ xAxis;
  side.normalize();
  theta = angleBetween(foldZ(side), foldZ(xAxis));
  if (c.z < 0.0f) theta = -theta;
  // When set, the velocity is the roll angle itself and earlier roll speed is forgotten: after
  // damping by 0.91, a roll of 0.1 is turned back by 0.091 in one step. Otherwise speed builds up,
  // which lets a kick about z swing out.
  if (rollSetsVelocity)
    velRot.z = theta;
  else
    velRot.z += theta * a * f;

  velRot *= r;

  // The order x, y, z is part of the result, since rotations do not commute.
  ZMatrix4 m;
  m.buildRotX(velRot.x);
  turnBy(m_Rotation, m);
  m.buildRotY(velRot.y);
  turnBy(m_Rotation, m);
  m.buildRotZ(velRot.z);
  turnBy(m_Rotation, m);
  return turnedAway;
}

// ---- debug tuning ----------------------------------------------------------------------------------------

void QuimblesHUDObject::ensureHUDMenu() {
#if !defined(ZRELEASE)
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  if (!root) return;
  DebugMenuMenu* main = root->findMenu("MAIN MENU");
  // Checked first so that each widget's constructor can call this while the menu is added once.
  if (main && !root->findItem("HUD MENU")) {
    DebugMenuMenu* hud = SRB_NEW DebugMenuMenu();
    hud->set_MenuTitle("HUD MENU");
    main->addItem("HUD MENU", hud);
  }
#endif
}

void QuimblesHUDObject::addHUDMenuItem(const char* text, float* var, float minVal, float maxVal, float step) {
#if !defined(ZRELEASE)
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  if (!root) return;
  DebugMenuMenu* hud = root->findMenu("HUD MENU");
  // Items are recognised by their text, so a second widget of a class adds nothing, and a new item
  // needs a label not used elsewhere. The menu is handed the pointer, so var must outlive it.
  if (hud && !root->findItem(text)) hud->addItem(text, var, minVal, maxVal, step);
#else
  (void)text;
  (void)var;
  (void)minVal;
  (void)maxVal;
  (void)step;
#endif
}
