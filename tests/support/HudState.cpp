// HudState: one visit per class walks its state; the same visit writes the
// state out (Saver) or reads it back in and puts it in place (Loader), so
// what is taken and what is put back can never differ.
//
// A visit of a plain member hands the member itself to the visitor. A visit
// of kit state reads the kit's value into a local, hands the local over and,
// when loading, gives the kit the value read back where it differs.
#include "HudState.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <type_traits>
#include <vector>

#include "HUDAwardEffect.h"
#include "HUDCoinsContainer.h"
#include "HUDDisabledInputScreen.h"
#include "HUDGuy.h"
#include "HUDHeldObject.h"
#include "HUDLogoAwardObject.h"
#include "HUDManager.h"
#include "HUDMouseTimer.h"
#include "HUDScreenDefinition.h"
#include "HUDSpeechSystem.h"
#include "HUDVXDTextEffect.h"
#include "Quimbles2dFont.h"
#include "Quimbles2dPlate.h"
#include "QuimblesCounterPlate.h"
#include "QuimblesCounterSign.h"
#include "QuimblesFadingScreen.h"
#include "QuimblesFontBase.h"
#include "QuimblesHUDActionPlate.h"
#include "QuimblesHUDButton.h"
#include "QuimblesHUDStatic.h"
#include "QuimblesHudSpeechText.h"
#include "QuimblesLoadingScreen.h"
#include "RWTextureRender.h"
#include "RWWrapper.h"
#include "SRBMemory.h"
#include "rw2d.h"
#include "rwanim.h"
#include "rwframe.h"
#include "rwimmediate.h"
#include "rwsky.h"
#include "rwtexture.h"
#include "rwworld.h"
#include "rwworldinternal.h"

// The class layouts the visits below were written for. A failing check means
// a class gained or lost a member: visit it below, then update the size.
static_assert(sizeof(QuimblesHUDObject) == 192, "QuimblesHUDObject changed: update its visit");
// The sizes include pointers and padding, so they hold for one target's layout. Static members do
// not count in sizeof: a new static changes no number here and has to be added to a visit by hand.
static_assert(sizeof(QuimblesHUDActionPlate) == 320, "QuimblesHUDActionPlate changed: update its visit");
static_assert(sizeof(QuimblesHUDButton) == 288, "QuimblesHUDButton changed: update its visit");
static_assert(sizeof(QuimblesCounterPlate) == 304, "QuimblesCounterPlate changed: update its visit");
static_assert(sizeof(QuimblesCounterSign) == 256, "QuimblesCounterSign changed: update its visit");
static_assert(sizeof(HUDHeldObject) == 208, "HUDHeldObject changed: update its visit");
static_assert(sizeof(HUDLogoAwardObject) == 256, "HUDLogoAwardObject changed: update its visit");
static_assert(sizeof(QuimblesHUDStatic) == 192, "QuimblesHUDStatic changed: update its visit");
static_assert(sizeof(HUDGuy) == 96, "HUDGuy changed: update its visit");
static_assert(sizeof(HUDCoinsContainer) == 48, "HUDCoinsContainer changed: update its visit");
static_assert(sizeof(HUDMouseTimer) == 24, "HUDMouseTimer changed: update its visit");
static_assert(sizeof(HUDAwardEffect) == 144, "HUDAwardEffect changed: update its visit");
static_assert(sizeof(HUDVXDTextEffect) == 48, "HUDVXDTextEffect changed: update its visit");
static_assert(sizeof(HUDDisabledInputScreen) == 16, "HUDDisabledInputScreen changed: update its visit");
static_assert(sizeof(HUDScreenDefinition) == 16, "HUDScreenDefinition changed: update its visit");
static_assert(sizeof(Quimbles2dPlate) == 40, "Quimbles2dPlate changed: update its visit");
static_assert(sizeof(QuimblesHudSpeechText) == 48, "QuimblesHudSpeechText changed: update its visit");
static_assert(sizeof(HUDSpeechSystem) == 120, "HUDSpeechSystem changed: update its visit");
static_assert(sizeof(HUDManager) == 256, "HUDManager changed: update its visit");
static_assert(sizeof(QuimblesLoadingScreen) == 2016, "QuimblesLoadingScreen changed: update its visit");
static_assert(sizeof(QuimblesLogoUnit) == 80, "QuimblesLogoUnit changed: update its visit");
static_assert(sizeof(QuimblesFadingScreen) == 848, "QuimblesFadingScreen changed: update its visit");
static_assert(sizeof(RWTextureRender) == 72, "RWTextureRender changed: update its visit");

namespace {

// Callers count on this not returning. A restore has usually changed some widgets by the time a
// check fails, so the process ends here instead of going on with a half-restored HUD.
[[noreturn]] void fail(const char* what) {
  std::fprintf(stderr, "HudState: %s\n", what);
  std::abort();
}

// Writes each value's bytes.
class Saver {
 public:
  // The visits test this with a plain `if`, not `if constexpr`, so both branches of a visit have
  // to compile for both visitors, even though each visitor runs just one of them.
  static constexpr bool kLoads = false;
  explicit Saver(std::string* out) : m_out(out) {}
  template <class T>
  void operator()(const T& value) {
    // An array arrives as a reference to the whole array, so it is one value and all of its
    // elements are written. A member that owns memory through a copy constructor, such as
    // std::string, is refused at compile time.
    static_assert(std::is_trivially_copyable<T>::value, "a plain value");
    // The bytes are the memory image, pointers included as bare addresses, so a state has a
    // meaning only inside the process that took it.
    m_out->append(reinterpret_cast<const char*>(&value), sizeof value);
  }
  // A text held on the heap: none (null) or its characters; answers it.
  std::string_view heapText(const char* current, bool* none) {
    *none = current == nullptr;
    // Null and "" both give a length of 0; the flag written ahead of the length is what tells them
    // apart.
    const std::string_view text = current ? current : "";
    const uint32_t length = static_cast<uint32_t>(text.size());
    (*this)(*none);
    (*this)(length);
    // The characters go in without a terminator. With a one-byte bool, "abc" takes 1 + 4 + 3 = 8
    // bytes: flag, length, characters.
    m_out->append(text);
    return text;
  }

 private:
  std::string* m_out;
};

// Reads each value back, in the order it was written.
class Loader {
 public:
  static constexpr bool kLoads = true;
  // Only a reference is kept, so the string has to outlive the loader and every view that heapText
  // hands out.
  explicit Loader(const std::string& in) : m_in(in) {}
  template <class T>
  void operator()(T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "a plain value");
    // m_at is at most the size, so the subtraction cannot wrap, while adding to m_at could. With
    // 10 bytes in all and m_at at 8, a 4-byte value gives 4 > 2 and fails before anything is
    // copied.
    if (sizeof value > m_in.size() - m_at) fail("the state ends early");
    std::memcpy(&value, m_in.data() + m_at, sizeof value);
    m_at += sizeof value;
  }
  // The text written in its place (a view into the state).
  std::string_view heapText(const char*, bool* none) {
    uint32_t length = 0;
    (*this)(*none);
    (*this)(length);
    // The length comes from the state itself, so it is checked against what is left before a view
    // of that many characters is made.
    if (length > m_in.size() - m_at) fail("the state ends early");
    // The view is not null-terminated: the next value's bytes follow directly. Callers have to
    // copy it before handing it to anything that takes a C string.
    const std::string_view text(m_in.data() + m_at, length);
    m_at += length;
    return text;
  }
  // True only when every byte was used. Bytes left over mean that the loading visit took a shorter
  // path than the saving one did.
  bool done() const { return m_at == m_in.size(); }

 private:
  const std::string& m_in;
  size_t m_at = 0;
};

template <class V>
void vec(V& v, ZVec3& value) {
  v(value.x);
  v(value.y);
  v(value.z);
}

template <class V>
void vec(V& v, ZVec2& value) {
  v(value.x);
  v(value.y);
}

template <class V>
void colour(V& v, ZColor& value) {
  // The four channels travel as one 32-bit word, so they are put back together.
  v(value.m_rgba.asU32);
}

template <class V>
void matrix(V& v, ZMatrix4& value) {
  v(value.m_m);
}

// A pointer to an object that lives as long as the HUD: put back, it must
// be the same object.
template <class V, class T>
void kept(V& v, T* pointer, const char* what) {
  // The pointer is a copy, so the caller's own pointer does not change: loading overwrites `saved`
  // with the recorded address and compares. Null is a valid value and matches only null.
  T* saved = pointer;
  v(saved);
  if (V::kLoads && saved != pointer) fail(what);
}

// A clump's atomics, in order (a widget's model has a handful).
struct Atomics {
  static constexpr int kMax = 32;
  // Only the first `count` entries are set; the rest are uninitialised.
  RpAtomic* list[kMax];
  int count = 0;
  bool overflow = false;
};

RpAtomic* collectAtomic(RpAtomic* atomic, void* data) {
  Atomics* atomics = static_cast<Atomics*>(data);
  // Returning null ends RpClumpForAllAtomics early. The 32nd atomic still fits; the 33rd finds
  // count at 32, sets the flag and leaves the list as it is, and clump() then fails on the flag.
  if (atomics->count == Atomics::kMax) {
    atomics->overflow = true;
    return nullptr;
  }
  atomics->list[atomics->count++] = atomic;
  return atomic;
}

// A widget's clump: its frame's matrix, its world, each atomic's materials
// (colour, texture) and, for an atomic that plays a morph animation, its
// weights.
template <class V>
void clump(V& v, RpClump* clump) {
  // A missing model puts no bytes in the state. That works because object() has already recorded
  // whether there is a model, or which one, before it calls this.
  if (!clump) return;
  if (RwFrame* frame = RpClumpGetFrame(clump)) {
    RwMatrix* m = RwFrameGetMatrix(frame);
    // The matrix is read into locals first, so that a load can compare the saved values with the
    // live ones and leave an unchanged frame alone.
    RwV3d right = m->right, up = m->up, at = m->at, pos = m->pos;
    RwUInt32 flags = m->flags;
    v(right);
    v(up);
    v(at);
    v(pos);
    v(flags);
    // This compares bits, not numbers: a NaN equals the same NaN and causes no update, while 0.0
    // and -0.0 count as different and are put back exactly.
    auto same = [](const RwV3d& a, const RwV3d& b) { return std::memcmp(&a, &b, sizeof a) == 0; };
    if (V::kLoads && !(same(right, m->right) && same(up, m->up) && same(at, m->at) && same(pos, m->pos) &&
                       flags == m->flags)) {
      m->right = right;
      m->up = up;
      m->at = at;
      m->pos = pos;
      m->flags = flags;
      // The matrix was written directly, which the kit does not notice. This call marks the frame
      // as changed so that its world matrix, and what hangs on the frame, is worked out again.
      RwFrameUpdateObjects(frame);
    }
  }
  RpWorld* const now = RpClumpGetWorld(clump);
  RpWorld* world = now;
  v(world);
  // Null stands for a clump in no world. Saved null with a live world only removes; the reverse
  // only adds. The clump leaves its present world before it joins another. Its place in the
  // drawing order is settled later, by worldOrder().
  if (V::kLoads && world != now) {
    if (now) RpWorldRemoveClump(now, clump);
    if (world) RpWorldAddClump(world, clump);
  }
  Atomics atomics;
  RpClumpForAllAtomics(clump, collectAtomic, &atomics);
  if (atomics.overflow) fail("a widget's model has more atomics than a state holds");
  // The loop below runs over the live atomics, so the saved count has to match first; otherwise it
  // would read the wrong number of materials and every later value would be out of step.
  int count = atomics.count;
  v(count);
  if (V::kLoads && count != atomics.count) fail("a widget's model changed its atomics");
  for (int a = 0; a < atomics.count; ++a) {
    RpAtomic* atomic = atomics.list[a];
    RpGeometry* geometry = RpAtomicGetGeometry(atomic);
    const int materials = geometry ? RpGeometryGetNumMaterials(geometry) : 0;
    for (int i = 0; i < materials; ++i) {
      RpMaterial* material = RpGeometryGetMaterial(geometry, i);
      const RwRGBA nowColour = *RpMaterialGetColor(material);
      RwRGBA savedColour = nowColour;
      v(savedColour);
      // A material reached a second time through another atomic already has the saved colour by
      // then, so the setter is not called again.
      if (V::kLoads && std::memcmp(&savedColour, &nowColour, sizeof nowColour) != 0)
        RpMaterialSetColor(material, &savedColour);
      RwTexture* const nowTexture = RpMaterialGetTexture(material);
      RwTexture* texture = nowTexture;
      v(texture);
      if (V::kLoads && texture != nowTexture) RpMaterialSetTexture(material, texture);
    }
    // Weights exist once an animation plays on the atomic; asking an atomic
    // without them would make them.
    if (geometry && RpDMorphAtomicGetAnimation(atomic)) {
      RwReal* weights = RpDMorphAtomicGetDMorphValues(atomic);
      const RwUInt32 targets = RpDMorphGeometryGetNumDMorphTargets(geometry);
      // The weights are visited in place, so a load writes straight into the atomic's own array. A
      // null array ends the loop at once and adds nothing to the state.
      for (RwUInt32 i = 0; weights && i < targets; ++i) v(weights[i]);
    }
  }
}

// A text renderer: its kit objects stay; a changed text is put back and the
// face rendered again.
template <class V>
void renderer(V& v, RWTextureRender* r) {
  // Recorded before the early return, so a renderer that appeared or vanished is caught here,
  // before the bytes that follow are read as something else.
  bool present = r != nullptr;
  v(present);
  if (V::kLoads && present != (r != nullptr)) fail("a text renderer came or went");
  if (!r) return;
  kept(v, r->getTexture(), "a text renderer's texture changed");
  kept(v, r->get_Raster(), "a text renderer's raster changed");
  kept(v, r->get_Camera(), "a text renderer's camera changed");
  kept(v, r->get_BgrTexture(), "a text renderer's background changed");
  int sizeX = r->get_TextureSizeX(), sizeY = r->get_TextureSizeY();
  v(sizeX);
  v(sizeY);
  if (V::kLoads && (sizeX != r->get_TextureSizeX() || sizeY != r->get_TextureSizeY()))
    fail("a text renderer's size changed");
  bool none = false;
  // When saving, the view looks at the renderer's own text; when loading, it looks into the state
  // and stays valid while the renderer's text is replaced.
  const std::string_view text = v.heapText(r->get_Text(), &none);
  if (!V::kLoads) return;
  const char* now = r->get_Text();
  // A renderer that had no text has to be without one still. There is no step here that takes a
  // text away again, so a text set since then stops the restore.
  if (none) {
    if (now) fail("a text renderer without a text got one");
    return;
  }
  if (!now || text != now) {
    // The std::string supplies the terminator that a view into the state lacks.
    r->setText(std::string(text).c_str());
    r->getNewTexture();
  }
}

}  // namespace

// The bytes carry no names or tags: a value is found by its position alone. A branch in a visit
// therefore has to depend on something that is the same in both directions, such as a pointer
// already checked by kept() or a flag written just before it.
struct HudState::Visit {
  // ---- the 3-D widgets ---------------------------------------------------------------------------

  // `passing`: the widget's model comes and goes (the holder's): a state
  // notes whether there is one, and only an empty holder can be put back.
  // Every other widget keeps its model for good.
  template <class V>
  static void object(V& v, QuimblesHUDObject& o, bool passing = false) {
    vec(v, o.m_Position);
    matrix(v, o.m_Rotation);
    v(o.m_WorldID);
    v(o.m_Activity);
    vec(v, o.m_Scale);
    kept(v, o.m_pAnimation, "a widget's animation changed");
    v(o.m_bHasDMorphData);
    if (passing) {
      // On a load `has` is overwritten, so below it tells what the state had, not what the holder
      // has now. A state without a model removes whatever is there.
      bool has = o.m_pModel != nullptr;
      v(has);
      if (V::kLoads) {
        if (has) fail("a model in the holder cannot be put back");
        // destroyModel() has to leave m_pModel null, because clump() at the end of this visit
        // would otherwise read bytes that an empty holder did not write.
        o.destroyModel();
      }
    } else {
      kept(v, o.m_pModel, "a widget's model changed");
    }
    v(o.m_curAnimPosition);
    v(o.m_AnimDirection);
    v(o.m_iHackNormaCounter);
    kept(v, o.m_pHeldTextures, "a widget's held textures moved");
    // The saved count goes into a local, since the live count is needed to find the extra entries.
    // Taken with 2 and now holding 4, the loop destroys entries 3 and 2 and ends at 2. A live
    // count below the saved one fails, as a released reference cannot be regained here.
    int held = o.m_numHeldTextures;
    v(held);
    if (V::kLoads) {
      if (held > o.m_numHeldTextures) fail("a widget holds fewer textures than taken");
      // References taken since: given back.
      while (o.m_numHeldTextures > held) RwTextureDestroy(o.m_pHeldTextures[--o.m_numHeldTextures]);
    }
    v(o.m_maxHeldTextures);
    clump(v, o.m_pModel);
  }

  template <class V>
  static void plate(V& v, QuimblesHUDActionPlate& p) {
    // The base part comes first, here and in the other 3-D widgets, so the model is checked and
    // its clump visited before the widget's own values.
    object(v, p);
    v(p.m_ButtonID);
    v(p.m_Type);
    v(p.m_bPushed);
    vec(v, p.m_TargetPosition);
    vec(v, p.m_TargetRotation);
    vec(v, p.m_Vel);
    vec(v, p.m_VelRot);
    v(p.m_CurrentStatus);
    v(p.m_ActionDelay);
    v(p.m_ModelScale);
    v(p.m_CurrentScale);
    v(p.m_TargetScale);
    renderer(v, p.m_TextureRendererFront);
    renderer(v, p.m_TextureRendererBack);
  }

  template <class V>
  static void button(V& v, QuimblesHUDButton& b) {
    object(v, b);
    v(b.m_ButtonID);
    v(b.m_bControllerState);
    v(b.m_bPushed);
    vec(v, b.m_TargetPosition);
    vec(v, b.m_Vel);
    vec(v, b.m_VelRot);
    v(b.m_CurrentStatus);
    v(b.m_Type);
    colour(v, b.m_cCurColor);
    colour(v, b.m_cTargetColor);
    vec(v, b.m_TargetScale);
  }

  template <class V>
  static void counterPlate(V& v, QuimblesCounterPlate& p) {
    object(v, p);
    v(p.m_Type);
    vec(v, p.m_TargetPosition);
    vec(v, p.m_TargetRotation);
    vec(v, p.m_Vel);
    vec(v, p.m_VelRot);
    renderer(v, p.m_TextureRendererFront);
    renderer(v, p.m_TextureRendererBack);
    vec(v, p.m_CurrentRotation);
  }

  template <class V>
  static void counterSign(V& v, QuimblesCounterSign& s) {
    object(v, s);
    vec(v, s.m_TargetPosition);
    vec(v, s.m_Vel);
    vec(v, s.m_VelRot);
    v(s.m_Type);
  }

  template <class V>
  static void counter(V& v, HUDCoinsContainer& c) {
    v(c.m_numCoins);
    v(c.m_totalCoins);
    v(c.m_fDelayValue);
    // Both pointers are checked before either is followed, so the null tests further down go the
    // same way on a load as they did on the save.
    kept(v, c.m_pPlate, "a counter's plate changed");
    kept(v, c.m_pButton, "a counter's sign changed");
    v(c.m_fTimeLastUpdated);
    if (c.m_pPlate) counterPlate(v, *c.m_pPlate);
    if (c.m_pButton) counterSign(v, *c.m_pButton);
  }

  template <class V>
  static void held(V& v, HUDHeldObject& h) {
    // The holder is the one widget that passes true: its model pointer is not required to stay the
    // same.
    object(v, h, true);
    vec(v, h.m_VelRot);
  }

  template <class V>
  static void logo(V& v, HUDLogoAwardObject& l) {
    object(v, l);
    vec(v, l.m_Vel);
    vec(v, l.m_VelRot);
    vec(v, l.m_TargetPosition);
    colour(v, l.m_cCurColor);
    colour(v, l.m_cTargetColor);
    v(l.m_fTimeActionDelay);
    v(l.m_fTimeOnScreen);
  }

  template <class V>
  static void guy(V& v, HUDGuy& g) {
    v(g.m_PrevHealthState);
    // The order of this array is the order of the parts in the state. Each pointer is checked just
    // before its part is visited, and a null part adds only its pointer.
    QuimblesHUDStatic* parts[] = {g.m_GuyBack, g.m_Tooth[0], g.m_Tooth[1], g.m_Tooth[2],
                                  g.m_Tooth[3], g.m_Tooth[4], g.m_Eye,      g.m_Barrel, g.m_Siren};
    for (QuimblesHUDStatic* part : parts) {
      kept(v, part, "a part of the health figure changed");
      if (part) object(v, *part);
    }
    v(g.m_iShowAlarm);
    v(g.m_bActive);
  }

  // ---- the 2-D widgets ------------------------------------------------------------------------------

  template <class V>
  static void timer(V& v, HUDMouseTimer& t) {
    v(t.m_bActive);
    v(t.m_fCurSeconds);
    v(t.m_fGhostActivity);
  }

  template <class V>
  static void award(V& v, HUDAwardEffect& a) {
    v(a.m_tAwardTexts);
    v(a.m_fAwardActivity);
  }

  template <class V>
  static void alarm(V& v, HUDVXDTextEffect& a) {
    v(a.m_fActivity);
    v(a.m_fCurScale);
    v(a.m_fScaleDir);
    v(a.m_iMode);
    colour(v, a.m_cCurColor);
    colour(v, a.m_cTargetColor);
    vec(v, a.m_vColorDir);
  }

  template <class V>
  static void overlay(V& v, HUDDisabledInputScreen& o) {
    v(o.m_active);
    v(o.m_cur_activity);
    // These are static, so they belong to no single overlay. They are recorded along with the one
    // the manager holds and are left out when it holds none.
    v(HUDDisabledInputScreen::testDisabledBorderWidth);
    v(HUDDisabledInputScreen::testDisabledBorderAlpha);
    v(HUDDisabledInputScreen::testDisabledColorRed1);
    v(HUDDisabledInputScreen::testDisabledColorGreen1);
    v(HUDDisabledInputScreen::testDisabledColorBlue1);
    v(HUDDisabledInputScreen::testDisabledColorRed2);
    v(HUDDisabledInputScreen::testDisabledColorGreen2);
    v(HUDDisabledInputScreen::testDisabledColorBlue2);
    v(HUDDisabledInputScreen::testDisabledBorderScreenDepth);
    kept(v, HUDDisabledInputScreen::s_Border, "the overlay's outer frame changed");
    kept(v, HUDDisabledInputScreen::s_Border1, "the overlay's inner frame changed");
  }

  template <class V>
  static void screen(V& v, HUDScreenDefinition& s) {
    v(s.m_Activity);
    v(s.m_FadeDir);
  }

  template <class V>
  static void speechPlate(V& v, Quimbles2dPlate& p) {
    screen(v, p);
    v(p.m_bShowScrollUpBar);
    v(p.m_bShowScrollDownBar);
    for (ZColor& c : p.m_cColor) colour(v, c);
    v(p.m_iType);
    v(Quimbles2dPlate::hud_bgr_alpha);
    v(Quimbles2dPlate::hud_bgr_color);
    v(Quimbles2dPlate::hud_bgr_depth);
    v(Quimbles2dPlate::m_Vel);
    // The outline is built from the activity and the lagging size of the
    // moment: a state notes its points, and only a plate without one (as
    // the plate's Reset leaves it) can be put back.
    Rt2dPath* const outline = Quimbles2dPlate::m_Border2dPath;
    // A load overwrites `has` with the saved flag, while `outline` keeps the live pointer that may
    // have to be destroyed.
    bool has = outline != nullptr;
    v(has);
    if (V::kLoads) {
      if (has) fail("the speech plate's outline cannot be put back");
      if (outline) Rt2dPathDestroy(outline);
      // The pointer is static and outlives this call, so it is cleared once its path is destroyed.
      Quimbles2dPlate::m_Border2dPath = nullptr;
    } else if (outline) {
      int count = 0;
      const Rt2dPoint* points = rwhost::rt2dPathPoints(outline, &count);
      v(count);
      for (int i = 0; i < count; ++i) {
        // The points are const and a visitor that loads needs something it can write to. This
        // branch does not run for a Loader but is still compiled for one, so each point is copied
        // to a local first.
        Rt2dPoint point = points[i];
        v(point);
      }
    }
    kept(v, Quimbles2dPlate::m_ScrollUp2dPath, "the speech plate's up arrow changed");
    kept(v, Quimbles2dPlate::m_ScrollDown2dPath, "the speech plate's down arrow changed");
  }

  template <class V>
  static void speechText(V& v, QuimblesHudSpeechText& t) {
    screen(v, t);
    bool none = false;
    const std::string_view text = v.heapText(t.m_pText, &none);
    // A text saved as null is a difference when there is one now. Any other saved text is a
    // difference when there is none now or the characters differ. The null test comes before the
    // comparison, which could not take a null.
    if (V::kLoads && (none ? t.m_pText != nullptr : !t.m_pText || text != t.m_pText)) {
      // The saved text is a view into the state, not into this buffer, so it is still readable
      // after the delete.
      delete[] t.m_pText;
      t.m_pText = nullptr;
      if (!none) {
        // The 8 extra bytes leave room for the terminator, which takes the first of them: "Hi"
        // gets 10 bytes and its zero at index 2. The array form matches the delete[] above.
        t.m_pText = SRB_NEW char[text.size() + 8];
        std::memcpy(t.m_pText, text.data(), text.size());
        t.m_pText[text.size()] = '\0';
      }
    }
    v(t.m_curStartLine);
    v(t.m_LinesTotal);
    v(t.m_ButtonRepeat);
    v(t.m_length);
  }

  template <class V>
  static void speech(V& v, HUDSpeechSystem& s) {
    screen(v, s);
    v(s.m_iSpeechType);
    speechPlate(v, s.m_Bgr);
    speechText(v, s.m_Text);
    v(s.m_ButtonPushed);
    // These statics are shared by all the screens. They are visited once here and not in screen(),
    // which runs three times for each speech box: for the system, its plate and its text.
    v(HUDScreenDefinition::m_Width);
    v(HUDScreenDefinition::m_High);
    vec(v, HUDScreenDefinition::m_Position);
  }

  // ---- the manager, the loading screen, the fader -----------------------------------------------

  // The tuning values the widget classes share (the debug menu edits them).
  template <class V>
  static void tuning(V& v) {
    // No object is needed, since all of these are static. manager() visits them at its end
    // whichever widgets exist.
    v(QuimblesHUDActionPlate::accel_koeff);
    v(QuimblesHUDActionPlate::accel_resist);
    v(QuimblesHUDActionPlate::velrot_push);
    v(QuimblesHUDActionPlate::velrot_accel);
    v(QuimblesHUDActionPlate::plate_scale_step);
    v(QuimblesHUDActionPlate::plate_scale_move);
    v(QuimblesHUDButton::accel_koeff);
    v(QuimblesHUDButton::accel_resist);
    v(QuimblesHUDButton::velrot_push);
    v(QuimblesHUDButton::vel_push);
    v(QuimblesHUDButton::velrot_accel);
    v(QuimblesCounterPlate::accel_koeff);
    v(QuimblesCounterPlate::accel_resist);
    v(QuimblesCounterSign::accel_koeff);
    v(QuimblesCounterSign::accel_resist);
    v(QuimblesCounterSign::velrot_accel);
    v(HUDLogoAwardObject::accel_koeff);
    v(HUDLogoAwardObject::accel_resist);
    v(HUDLogoAwardObject::velrot_accel);
    v(RWTextureRender::test_printed_texture_scale);
  }

  template <class V>
  static void manager(V& v, HUDManager& m) {
    // All the pointers are checked before any widget is visited. A widget that was replaced thus
    // stops the load before another one is changed, and the null tests in the second half choose
    // the same widgets as on the save.
    kept(v, m.m_HUDHeld, "the holder changed");
    kept(v, m.m_HUDGuy, "the health figure changed");
    kept(v, m.m_HUDTimer, "the timer changed");
    v(m.m_iBestScares);
    v(m.m_fBestScareTime);
    v(m.m_iCurScares);
    kept(v, m.m_HUDSpeech, "the speech box changed");
    kept(v, m.m_HUDDisabledEffect, "the overlay changed");
    for (QuimblesHUDActionPlate* p : m.m_HUDPlates) kept(v, p, "an action plate changed");
    for (QuimblesHUDButton* b : m.m_HUDButtons) kept(v, b, "a pad button came or went");
    for (HUDCoinsContainer* c : m.m_HUDCoins) kept(v, c, "a counter changed");
    kept(v, m.m_HUDAward, "the award effect changed");
    kept(v, m.m_HUDLogoLeft, "the left logo changed");
    kept(v, m.m_HUDLogoRight, "the right logo changed");
    kept(v, m.m_HADVXDAlarm, "the alarm changed");
    v(m.m_iGameMode);

    if (m.m_HUDSpeech) speech(v, *m.m_HUDSpeech);
    if (m.m_HUDDisabledEffect) overlay(v, *m.m_HUDDisabledEffect);
    for (QuimblesHUDActionPlate* p : m.m_HUDPlates)
      if (p) plate(v, *p);
    for (QuimblesHUDButton* b : m.m_HUDButtons)
      if (b) button(v, *b);
    for (HUDCoinsContainer* c : m.m_HUDCoins)
      if (c) counter(v, *c);
    if (m.m_HUDGuy) guy(v, *m.m_HUDGuy);
    if (m.m_HUDHeld) held(v, *m.m_HUDHeld);
    if (m.m_HUDTimer) timer(v, *m.m_HUDTimer);
    if (m.m_HUDAward) award(v, *m.m_HUDAward);
    if (m.m_HUDLogoLeft) logo(v, *m.m_HUDLogoLeft);
    if (m.m_HUDLogoRight) logo(v, *m.m_HUDLogoRight);
    if (m.m_HADVXDAlarm) alarm(v, *m.m_HADVXDAlarm);
    tuning(v);
  }

  template <class V>
  static void loading(V& v, QuimblesLoadingScreen& l) {
    v(l.m_LoadingText);
    v(l.m_DebugText);
    // This has to come before the bar: on a load resetProgress() runs further down, when the saved
    // progress is already in place.
    v(l.m_ProgressValue);
    v(l.m_isActive);
    v(l.m_DebugTextCurrent);
    v(l.m_textureID);
    // The bar is built from the progress alone.
    bool bar = l.m_pProgressBar != nullptr;
    v(bar);
    if (V::kLoads) {
      // `bar` is now the saved flag. If the state had a bar it is made again, even when one
      // exists; if not, a live bar is destroyed and its pointer cleared.
      if (bar) {
        l.resetProgress();
      } else if (l.m_pProgressBar) {
        Rt2dPathDestroy(l.m_pProgressBar);
        l.m_pProgressBar = nullptr;
      }
    }
    // The picture is held only while a report draws it.
    bool picture = QuimblesLoadingScreen::Texture_t != nullptr;
    v(picture);
    // A picture on either side fails: one in the state cannot be made again, and one held now
    // means that a report is still under way.
    if (V::kLoads && (picture || QuimblesLoadingScreen::Texture_t)) fail("a loading picture cannot be put back");
    v(QuimblesLoadingScreen::StoredTime);
    v(QuimblesLoadingScreen::s_played);
    v(show_debug_info_over_loading_image);
  }

  template <class V>
  static void logoUnit(V& v, QuimblesLogoUnit& u) {
    vec(v, u.m_vPosition);
    v(u.m_fRotation);
    vec(v, u.m_vScale);
    vec(v, u.m_vVel);
    v(u.m_fVelRot);
    kept(v, u.m_pSmallCircle, "a logo unit's ring changed");
    kept(v, u.m_pQLogo, "a logo unit's outline changed");
    colour(v, u.m_cColor);
    v(u.m_iDirection);
  }

  template <class V>
  static void fader(V& v, QuimblesFadingScreen& f) {
    v(f.m_FadingStyle);
    v(f.m_Activity);
    v(f.m_iZMode);
    v(f.m_ActivityDirection);
    kept(v, f.m_pPoly, "the fader's cover changed");
    v(f.m_isProcessing);
    // The units are taken by reference, so a load writes into the fader's own units and not into
    // copies.
    for (QuimblesLogoUnit& u : f.m_pLogos) logoUnit(v, u);
  }

  // ---- the kit state the HUD changes ------------------------------------------------------------

  // The HUD world's clumps in drawing order (after the widgets, which move
  // their own clumps in and out).
  // `passing`, a model that comes and goes (the holder's), is noted as null.
  template <class V>
  static void worldOrder(V& v, RpWorld* world, const RpClump* passing) {
    int count = world ? world->clumps.size() : 0;
    v(count);
    // Sized by the saved count, which on a load may differ from the live one. The entries are bare
    // addresses, so every clump named in the state has to be alive still when it is put back.
    std::vector<RpClump*> order(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
      // On a load the live list is not touched here, as it may be shorter than the saved one. A
      // world of A, the held model and B is written as A, null, B, and its load stops at the
      // second entry.
      if (!V::kLoads) order[static_cast<size_t>(i)] = world->clumps[i] == passing ? nullptr : world->clumps[i];
      v(order[static_cast<size_t>(i)]);
      if (V::kLoads && !order[static_cast<size_t>(i)]) fail("a model in the holder cannot be put back");
    }
    if (!V::kLoads || !world) return;
    // The sizes are compared first, so the loop does not index past the end of the live list.
    bool same = world->clumps.size() == count;
    for (int i = 0; same && i < count; ++i) same = world->clumps[i] == order[static_cast<size_t>(i)];
    if (same) return;
    while (world->clumps.size()) RpWorldRemoveClump(world, world->clumps[0]);
    // The list is empty by now, so adding the clumps one by one gives the saved order, provided
    // that RpWorldAddClump appends. A clump that joined the world since then is not in `order` and
    // stays out.
    for (RpClump* c : order) RpWorldAddClump(world, c);
  }

  template <class V>
  static void light(V& v, RpLight* light) {
    bool present = light != nullptr;
    v(present);
    if (!light) return;
    // The colour is copied, because the pointer leads to the light's own colour and the comparison
    // needs the value from before the load.
    const RwRGBAReal now = *RpLightGetColor(light);
    RwRGBAReal saved = now;
    v(saved);
    if (V::kLoads && std::memcmp(&saved, &now, sizeof now) != 0) RpLightSetColor(light, &saved);
  }

  template <class V>
  static void renderStates(V& v) {
    for (int s = rwRENDERSTATETEXTURERASTER; s < rwRENDERSTATECOUNT; ++s) {
      // Some states are plain numbers and some are pointers, so each is held in an integer wide
      // enough for both. It starts at zero so that a getter which fills only part of it leaves the
      // rest at zero.
      uintptr_t now = 0;
      // A state the getter refuses is skipped without a mark in the bytes, so the getter has to
      // refuse the same ones on a load as on a save.
      if (!RwRenderStateGet(static_cast<RwRenderState>(s), &now)) continue;
      uintptr_t saved = now;
      v(saved);
      if (V::kLoads && saved != now) RwRenderStateSet(static_cast<RwRenderState>(s), reinterpret_cast<void*>(saved));
    }
    for (int s = rpSKYRENDERSTATEDITHER; s < rpSKYRENDERSTATECOUNT; ++s) {
      uintptr_t now = 0;
      if (!RpSkyRenderStateGet(static_cast<RpSkyRenderState>(s), &now)) continue;
      uintptr_t saved = now;
      v(saved);
      if (V::kLoads && saved != now) RpSkyRenderStateSet(static_cast<RpSkyRenderState>(s), reinterpret_cast<void*>(saved));
    }
  }

  template <class V>
  static void twoD(V& v, Rt2dBrush* brush) {
    const RwReal depth = rwhost::rt2dLayerDepth();
    RwReal savedDepth = depth;
    v(savedDepth);
    if (V::kLoads && savedDepth != depth) Rt2dDeviceSetLayerDepth(savedDepth);
    // The depth is only checked, not corrected: an unequal number of pushes and pops since the
    // save is reported and not undone.
    int stack = rwhost::rt2dCTMDepth();
    v(stack);
    if (V::kLoads && stack != rwhost::rt2dCTMDepth()) fail("the 2-D transformation stack was left pushed");
    Rt2dMatrix ctm{};
    Rt2dCTMRead(&ctm);
    // Only these six numbers are taken, so nothing else that Rt2dMatrix may hold enters the state
    // or the comparison.
    RwReal now[6] = {ctm.a, ctm.b, ctm.c, ctm.d, ctm.tx, ctm.ty};
    RwReal saved[6];
    std::memcpy(saved, now, sizeof now);
    v(saved);
    if (V::kLoads && std::memcmp(saved, now, sizeof now) != 0) {
      // The identity is the one transformation that can be set again here: a and d are 1, the
      // other four are 0. Any other saved one passes only if it is still in force, bit for bit,
      // since the test above then skips this block.
      const RwReal identity[6] = {1.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f};
      if (std::memcmp(saved, identity, sizeof identity) != 0) fail("the 2-D transformation cannot be put back");
      Rt2dCTMSetIdentity();
    }
    bool present = brush != nullptr;
    v(present);
    if (!brush) return;
    RwRGBA corners[4];
    std::memcpy(corners, rwhost::rt2dBrushColors(brush), sizeof corners);
    RwRGBA savedCorners[4];
    std::memcpy(savedCorners, corners, sizeof corners);
    v(savedCorners);
    if (V::kLoads && std::memcmp(savedCorners, corners, sizeof corners) != 0)
      Rt2dBrushSetRGBA(brush, &savedCorners[0], &savedCorners[1], &savedCorners[2], &savedCorners[3]);
    const RwReal width = Rt2dBrushGetWidth(brush);
    RwReal savedWidth = width;
    v(savedWidth);
    if (V::kLoads && savedWidth != width) Rt2dBrushSetWidth(brush, savedWidth);
    // Every user of the brush's texture sets it back to none.
    if (V::kLoads) Rt2dBrushSetTexture(brush, nullptr);
  }

  template <class V>
  static void font(V& v, Quimbles2dFont* font) {
    bool present = font != nullptr;
    v(present);
    if (!font) return;
    // The locals start with the live scales; a load replaces them with the saved ones and then
    // sets both without comparing.
    float x = font->get_scale_X(), y = font->get_scale_Y();
    v(x);
    v(y);
    if (V::kLoads) {
      font->set_scale_X(x);
      font->set_scale_Y(y);
    }
  }

  template <class V>
  static void all(V& v) {
    // existingInstance() may answer null, so both results are tested before a visit begins. A
    // state can be neither taken nor restored until both objects exist.
    HUDManager* hud = HUDManager::existingInstance();
    QuimblesLoadingScreen* screen = QuimblesLoadingScreen::instance();
    QuimblesFadingScreen* cover = QuimblesFadingScreen::existingInstance();
    if (!hud || !cover) fail("the HUD and the fader must be made first");
    manager(v, *hud);
    loading(v, *screen);
    fader(v, *cover);
    // The kit state follows the widgets, so whatever putting a text, a clump or a bar back does to
    // render states, 2-D settings or font scales is overwritten by the saved values.
    RWWrapper* rw = RWWrapper::instance();
    worldOrder(v, rw->getRWScene(2)->getWorld(), hud->m_HUDHeld ? hud->m_HUDHeld->m_pModel : nullptr);
    light(v, rw->getRWScene(2)->getAmbientLight());
    renderStates(v);
    twoD(v, rw->getRWScene(1)->get2dBrush());
    QuimblesFontBase* fonts = QuimblesFontBase::instance();
    font(v, fonts->get_N2dFBFont());
    font(v, fonts->get_N2dSSFont());
  }
};

HudState HudState::take() {
  HudState state;
  // The saver appends straight into the new state's string, which is empty at this point, so the
  // first value of the visit is at offset 0.
  Saver saver(&state.m_bytes);
  Visit::all(saver);
  return state;
}

void HudState::restore() const {
  // The bytes are only read, and each call starts a new loader at offset 0, so one state can be
  // restored any number of times.
  Loader loader(m_bytes);
  Visit::all(loader);
  // By now everything has been put back, so this does not prevent a change. It shows that both
  // directions walked the same path to the last byte.
  if (!loader.done()) fail("the state has bytes left over");
}
