// The 3-D HUD object base: world membership, the model update and the
// axes' re-normalisation, morph values, materials and their references,
// the springs, the debug menu's items, the held object.
#include <cmath>
#include <string>

#include "HUDHeldObject.h"
#include "ZMath.h"
#include "HudFixture.h"
#include "HudProbes.h"
#include "KitBytes.h"
#include "QuimblesHUDButton.h"
#include "RWWrapper.h"
#include "SRBFilename.h"
#include "ZString.h"
#include "rwframe.h"
#include "rwmemory.h"
#include "rwstream.h"
#include "rwtexture.h"
#if !defined(ZRELEASE)
#include "DebugMenu.h"
#include "DebugMenuItem.h"
#include "DebugMenuMenu.h"
#endif

namespace {

// Drives a HUD object through its probe subclass and judges the outcome by what RenderWare then
// holds: the clump's frame matrix, its world, the atomic's morph weights, the materials' textures
// and their reference counts. A model has to be loaded before there is anything of this to read,
// and a change to position, axes or scale reaches the frame at the next model update. Tests that
// need a model start from a load and then show, step or update the object. Where ownership
// matters, they count references or destroy calls before and after.
class HudObject : public HudTest {
 protected:
  // A static model of the figure's body (two delta-morph targets), loaded
  // into world 2 at the origin, hidden.
  static void loadBody(ProbeStatic& object) {
    SRBFilename file("FONTS/Xtra/hudguy/hudguy2.dff");
    object.LoadObject(&file);
    // ASSERT_TRUE returns from the function it stands in, which is why this helper returns void.
    ASSERT_TRUE(object.hasModel());
  }
  static int clumpsIn(int scene) {
    // Other clumps may already be in the world, so callers compare this count with an earlier one
    // instead of expecting a fixed number.
    return RpWorldGetNumClumps(RWWrapper::instance()->getRWScene(scene)->getWorld());
  }
  static float length(const ZVec3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
  static float length(const RwV3d& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }
  static RwMatrix* frameMatrix(const QuimblesHUDObject& object) {
    // This points at the frame's live matrix. A test that needs the state before an update has to
    // copy the matrix, not keep the pointer.
    return RwFrameGetMatrix(RpClumpGetFrame(object.get_Model()));
  }
  // Doubles the length of every axis.
  static void stretch(ProbeStatic& object) {
    ZMatrix4& r = object.rotation();
    // Unit axes come out with length 2, so one length check tells a normalised axis (1) from an
    // untouched one (2).
    r.setSideVec(r.getSideVec() * 2.0f);
    r.setUpVec(r.getUpVec() * 2.0f);
    r.setForwardVec(r.getForwardVec() * 2.0f);
  }
  // Builds the animation as a stream in memory and reads it back through the toolkit's own reader.
  // The result is null if no such chunk is found; otherwise it belongs to the caller until it is
  // handed to an object.
  static RpDMorphAnimation* animationOf(int targets) {
    std::vector<std::vector<kitbytes::DMorphFrame>> frames(static_cast<size_t>(targets), {{0, 1, 1, 0}});
    const kitbytes::Bytes bytes = kitbytes::dmorphAnimation(frames);
    // The memory stream reads straight from the vector's storage, so `bytes` has to outlive the
    // stream. The const_cast serves the struct's field type; the stream is opened for reading.
    RwMemory memory = {const_cast<RwUInt8*>(bytes.data()), static_cast<RwUInt32>(bytes.size())};
    RwStream* stream = RwStreamOpen(rwSTREAMMEMORY, rwSTREAMREAD, &memory);
    RpDMorphAnimation* animation = nullptr;
    // Finding the chunk also moves the stream past its header, which is where the read function
    // has to start.
    if (RwStreamFindChunk(stream, rwID_DMORPHANIMATION, nullptr, nullptr))
      animation = RpDMorphAnimationStreamRead(stream);
    RwStreamClose(stream, nullptr);
    return animation;
  }
};

TEST_F(HudObject, ConstructionParksTheObjectWithoutAModel) {
  ProbeStatic object;
  EXPECT_FALSE(object.hasModel());
  EXPECT_EQ(object.get_Position(), ZVec3(-100, -100, -100));
  EXPECT_EQ(object.get_Scale(), ZVec3(1, 1, 1));
  // World 0 is just the value before a load: after LoadObject, with no setWorldID from the test,
  // Show puts the model into world 2.
  EXPECT_EQ(object.get_WorldID(), 0);
  EXPECT_EQ(object.get_Activity(), 0.0f);
  EXPECT_EQ(object.get_Rotation().getUpVec(), ZVec3(0, 1, 0));
  EXPECT_FALSE(object.get_bHasDMorphData());
  // Nothing to update, show or colour: no model.
  object.Show(true);
  object.setMaterialColor(0, ZColor(1, 2, 3, 4));
  object.setTexture(nullptr, 0);
  EXPECT_FALSE(object.hasModel());
}

// The axes are normalised at the first update after a show or a load (at
// once: both run an update), then at every 201st update; an update writes
// the axes as they were before its own normalisation.
TEST_F(HudObject, AxesAreNormalisedAfterShowOrLoadThenEvery201stUpdate) {
  enum class Trigger { Load, Show };
  for (Trigger trigger : {Trigger::Load, Trigger::Show}) {
    SCOPED_TRACE(trigger == Trigger::Load ? "load" : "show");
    ProbeStatic object;
    // The stretch has to come before the call under test. A load normalises by itself, so in the
    // show case the axes are stretched after the load; stretched earlier, they would already be
    // back at length 1 when Show runs.
    if (trigger == Trigger::Load) {
      stretch(object);
      loadBody(object);
    } else {
      loadBody(object);
      stretch(object);
      object.Show(true);
    }
    EXPECT_FLOAT_EQ(length(object.get_Rotation().getSideVec()), 1.0f);
    EXPECT_FLOAT_EQ(length(object.get_Rotation().getUpVec()), 1.0f);
    EXPECT_FLOAT_EQ(length(object.get_Rotation().getForwardVec()), 1.0f);
    EXPECT_FLOAT_EQ(length(frameMatrix(object)->right), 2.0f);  // written before it was normalised
    EXPECT_EQ(object.get_HackNormaCounter(), 0);

    stretch(object);
    // The counter starts at 0 after the normalisation above and climbs to 200 here with the axes
    // still at length 2. A limit one too low fails after this loop, one too high fails at the next
    // update.
    for (int update = 1; update <= 200; ++update) object.UpdateModel();
    EXPECT_FLOAT_EQ(length(object.get_Rotation().getUpVec()), 2.0f) << "200 updates keep the axes";
    EXPECT_EQ(object.get_HackNormaCounter(), 200);
    object.UpdateModel();
    EXPECT_FLOAT_EQ(length(object.get_Rotation().getUpVec()), 1.0f) << "the 201st normalises";
    // The rotation already has length 1 here, while the frame still holds the 2 written earlier in
    // the same update.
    EXPECT_FLOAT_EQ(length(frameMatrix(object)->up), 2.0f);
    object.UpdateModel();
    EXPECT_FLOAT_EQ(length(frameMatrix(object)->up), 1.0f) << "and the next update writes them";
  }
}

TEST_F(HudObject, TheFrameGetsPositionAndAxesTimesScaleWithTypeFlags2) {
  ProbeStatic object;
  loadBody(object);
  // A turn about y leaves the up axis on y and spreads side and forward over x and z, so the
  // checks below read those components.
  object.rotation().buildRotY(0.5f);
  object.position() = ZVec3(7, 8, 9);
  object.ScaleModel(2, 3, 4);
  // Copied by value, because the update below overwrites the matrix behind the pointer.
  const RwMatrix before = *frameMatrix(object);
  EXPECT_FLOAT_EQ(before.right.x, 1.0f) << "a scale shows only at the next update";
  object.UpdateModel();
  const RwMatrix& m = *frameMatrix(object);
  const ZMatrix4& r = object.get_Rotation();
  // Each axis takes its own factor: side times 2, up times 3, forward times 4. Three different
  // factors make a mix-up of axes visible.
  EXPECT_FLOAT_EQ(m.right.x, r.getSideVec().x * 2);
  EXPECT_FLOAT_EQ(m.right.z, r.getSideVec().z * 2);
  EXPECT_FLOAT_EQ(m.up.y, r.getUpVec().y * 3);
  EXPECT_FLOAT_EQ(m.at.x, r.getForwardVec().x * 4);
  EXPECT_FLOAT_EQ(m.at.z, r.getForwardVec().z * 4);
  EXPECT_EQ(m.pos.x, 7.0f);
  EXPECT_EQ(m.pos.y, 8.0f);
  EXPECT_EQ(m.pos.z, 9.0f);
  EXPECT_EQ(m.flags, 2u);
}

TEST_F(HudObject, ShowingIsMembershipOfOneWorldOnly) {
  ProbeStatic object;
  loadBody(object);
  // Taken while the model is loaded but hidden, so showing it has to add exactly one.
  const int before = clumpsIn(2);
  EXPECT_FALSE(inWorld(object, 2)) << "setWorldID before the load keeps a new model hidden";
  object.Show(true);
  object.Show(true);
  EXPECT_TRUE(inWorld(object, 2));
  EXPECT_EQ(clumpsIn(2), before + 1) << "a re-shown widget is in its world once";
  object.Show(false);
  EXPECT_EQ(clumpsIn(2), before);
  EXPECT_EQ(object.get_Activity(), 0.0f);

  // setWorldID puts a hidden model into the new world: shown.
  object.setWorldID(1);
  EXPECT_TRUE(inWorld(object, 1));
  object.setWorldID(2);
  EXPECT_TRUE(inWorld(object, 2));
  EXPECT_FALSE(inWorld(object, 1));

  // A scene without a world: showing prints the line and leaves it out.
  RWWrapper::instance()->DestroyWorld(1, false);
  object.setWorldID(1);
  // The model was in world 2 until now. Changing the world takes it out of there even though scene
  // 1 has no world to receive it.
  EXPECT_EQ(RpClumpGetWorld(object.get_Model()), nullptr);
  EXPECT_EQ(printed([&] { object.Show(true); }), "ERROR: World does not exist to add this clump!!!\n");
  EXPECT_EQ(RpClumpGetWorld(object.get_Model()), nullptr);
}

TEST_F(HudObject, MorphValuesStepByATenthAndStopAtExactlyOne) {
  ProbeStatic object;
  loadBody(object);
  ASSERT_TRUE(object.get_bHasDMorphData());
  object.setAnimation("hudguy2");
  ASSERT_NE(object.get_Animation(), nullptr);
  object.Show(true);
  RpAtomic* atomic = nullptr;
  // The callback stores the atomic it is given in the pointer passed as data.
  RpClumpForAllAtomics(object.get_Model(), QuimblesHUDObject::GetFirstAtomic, &atomic);
  // The pointer leads to the atomic's own weights, so the checks below see each step's write
  // without fetching it again.
  const RwReal* weights = RpDMorphAtomicGetDMorphValues(atomic);
  ASSERT_NE(weights, nullptr);

  object.StartAnimation(0, 1);
  EXPECT_FLOAT_EQ(object.get_AnimDirection(0), 0.1f);
  float expected = 0.0f;
  for (int step = 1; step <= 10; ++step) {
    object.Step();
    expected += 0.1f;
    // The tenth step is left out because the running sum no longer matches: ten additions of 0.1f
    // give slightly more than 1, while the object stops at exactly 1. The exact comparison after
    // the loop depends on that clamp.
    if (step < 10) {
      EXPECT_FLOAT_EQ(object.getAnimationPosition(0), expected) << step;
      EXPECT_EQ(weights[0], object.getAnimationPosition(0)) << "written to the atomic's weights";
    }
  }
  EXPECT_EQ(object.getAnimationPosition(0), 1.0f) << "exactly 1 after the tenth step";
  EXPECT_EQ(object.get_AnimDirection(0), 0.0f);
  EXPECT_EQ(weights[0], 1.0f);
  EXPECT_EQ(weights[1], 0.0f) << "target 1 untouched";
  // The direction went back to 0 when the value reached its end, so a further step must not move
  // it.
  object.Step();
  EXPECT_EQ(object.getAnimationPosition(0), 1.0f);

  // Backwards to exactly 0.
  object.StartAnimation(0, -1);
  for (int step = 0; step < 10; ++step) object.Step();
  EXPECT_EQ(object.getAnimationPosition(0), 0.0f);
  EXPECT_EQ(object.get_AnimDirection(0), 0.0f);

  // What changes nothing.
  struct Case {
    int id, direction;
  } ignored[] = {{0, 2}, {0, -2}, {2, 1}, {-1, 1}};
  // {0, 2} and {0, -2} are directions beyond 1 and -1; {2, 1} and {-1, 1} name targets outside the
  // model's 0 and 1. Both directions are read each time, so a bad id that lands on a neighbouring
  // target shows up too.
  for (const Case& c : ignored) {
    object.StartAnimation(c.id, c.direction);
    EXPECT_EQ(object.get_AnimDirection(0), 0.0f) << c.id << " " << c.direction;
    EXPECT_EQ(object.get_AnimDirection(1), 0.0f) << c.id << " " << c.direction;
  }
  // Started first so that the stop has a running target to act on; otherwise a direction of 0
  // would prove nothing.
  object.StartAnimation(1, 1);
  object.StartAnimation(1, 0);
  EXPECT_EQ(object.get_AnimDirection(1), 0.0f) << "direction 0 stops it";
}

TEST_F(HudObject, WithoutAnAnimationNothingMorphs) {
  // A model without targets takes no animation; one with targets whose
  // file is missing has none either.
  ProbeStatic plain;
  SRBFilename eye("FONTS/Xtra/hudguy/hudguye.dff");
  plain.LoadObject(&eye);
  plain.setAnimation("hudguy2");
  EXPECT_EQ(plain.get_Animation(), nullptr);

  ProbeStatic body;
  loadBody(body);
  body.setAnimation("hudguy2");
  RpAtomic* atomic = nullptr;
  RpClumpForAllAtomics(body.get_Model(), QuimblesHUDObject::GetFirstAtomic, &atomic);
  // The atomic holds the same animation as the object, so a replaced one has to be taken off the
  // atomic as well.
  EXPECT_EQ(RpDMorphAtomicGetAnimation(atomic), body.get_Animation());
  // A read that fails leaves no animation, and no atomic holds the old one.
  body.setAnimation("no_such_animation");
  EXPECT_EQ(body.get_Animation(), nullptr);
  EXPECT_EQ(RpDMorphAtomicGetAnimation(atomic), nullptr);
  body.StartAnimation(0, 1);
  // Shown before the step, so that the values staying at 0 cannot be put down to the widget being
  // hidden.
  body.Show(true);
  body.Step();
  EXPECT_EQ(body.get_AnimDirection(0), 0.0f);
  EXPECT_EQ(body.getAnimationPosition(0), 0.0f);
}

// An animation of three targets on a model of one: Step writes the one
// weight the atomic has and nothing past it (ASan would see a write past
// the array).
TEST_F(HudObject, AnAnimationOfMoreTargetsWritesOnlyTheModelsTargets) {
  ProbeStatic tooth;
  SRBFilename file("FONTS/Xtra/hudguy/hud_t1.dff");
  tooth.LoadObject(&file);
  RpAtomic* atomic = nullptr;
  RpClumpForAllAtomics(tooth.get_Model(), QuimblesHUDObject::GetFirstAtomic, &atomic);
  // The test depends on this file having a single target; with more, the extra weights would have
  // somewhere to go.
  ASSERT_EQ(RpDMorphGeometryGetNumDMorphTargets(RpAtomicGetGeometry(atomic)), 1u);
  // The object owns the animation from here on, so the test does not destroy it.
  tooth.attach(animationOf(3));
  tooth.StartAnimation(0, 1);
  tooth.StartAnimation(1, 1);
  EXPECT_EQ(tooth.get_AnimDirection(1), 0.1f) << "target 1 is the animation's";
  tooth.Show(true);
  for (int i = 0; i < 3; ++i) tooth.Step();
  // Three steps of 0.1 reach 0.3 in both targets, but the atomic has room for the first alone.
  EXPECT_FLOAT_EQ(RpDMorphAtomicGetDMorphValues(atomic)[0], 0.3f);
  EXPECT_FLOAT_EQ(tooth.getAnimationPosition(1), 0.3f) << "kept by the object, written nowhere";
}

TEST_F(HudObject, TexturesAndColoursGoOnTheFirstAtomicsMaterials) {
  ProbeStatic plate;
  SRBFilename file("FONTS/Xtra/plateact.dff");
  plate.LoadObject(&file);
  RpMaterial* front = material(plate, 1);
  ASSERT_NE(front, nullptr);
  RwTexture* original = RpMaterialGetTexture(front);
  ASSERT_NE(original, nullptr);
  EXPECT_STREQ(RwTextureGetName(original), "CoinText_FB");
  // Taken before the swap. The material lets go of its reference to the old texture and the object
  // holds one instead, so the count must come out the same.
  const int originalRefs = RwTextureGetRefCount(original);

  RwTexture* mine = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE));
  plate.setTexture(mine, 1);
  EXPECT_EQ(RpMaterialGetTexture(front), mine);
  EXPECT_EQ(RwTextureGetRefCount(original), originalRefs) << "the replaced texture keeps a reference of ours";
  // One reference is the test's, from creating the texture, and one is the material's.
  EXPECT_EQ(RwTextureGetRefCount(mine), 2);
  // A reference taken on each call and not returned would leave the count at 102.
  for (int i = 0; i < 100; ++i) plate.setTexture(mine, 1);
  EXPECT_EQ(RwTextureGetRefCount(mine), 2) << "putting the same texture back takes nothing";

  plate.setMaterialColor(0, ZColor(10, 20, 30, 40));
  const RwRGBA* colour = RpMaterialGetColor(material(plate, 0));
  EXPECT_EQ(colour->red, 10);
  EXPECT_EQ(colour->alpha, 40);
  // Materials past the geometry's count are no material.
  plate.setTexture(mine, 3);
  plate.setMaterialColor(7, ZColor(1, 1, 1, 1));
  EXPECT_EQ(RwTextureGetRefCount(mine), 2);

  plate.destroyModel();
  EXPECT_EQ(RwTextureGetRefCount(mine), 1) << "the material's reference went with the clump";
  // Gives back the test's own reference, the last one left.
  RwTextureDestroy(mine);
}

TEST_F(HudObject, ReferencesTakenAreGivenBackWhenTheWidgetDies) {
  RwTexDictionary* dictionary = RWWrapper::instance()->getTextureDictionary(2);
  RwTexture* background = RwTexDictionaryFindNamedTexture(dictionary, "CoinText_FB");
  ASSERT_NE(background, nullptr);
  // The count with no plate alive, which the final check must find again.
  const int before = RwTextureGetRefCount(background);
  {
    ProbeStatic plate;
    SRBFilename file("FONTS/Xtra/plateact.dff");
    plate.LoadObject(&file);
    EXPECT_EQ(RwTextureGetRefCount(background), before + 1) << "the material's";
    RwTexture* mine = RwTextureCreate(RwRasterCreate(4, 4, 32, rwRASTERTYPETEXTURE));
    plate.setTexture(mine, 1);
    // The test gives up its reference while the material still holds one, so the texture lives
    // until the plate is destroyed at the end of the block.
    RwTextureDestroy(mine);
    EXPECT_EQ(RwTextureGetRefCount(background), before + 1) << "ours in place of the material's";
  }
  EXPECT_EQ(RwTextureGetRefCount(background), before);
}

TEST_F(HudObject, LoadingAFileModelAgainReplacesTheFirst) {
  ProbeStatic object;
  loadBody(object);
  // Kept for comparing addresses. The second load destroys this clump, so the pointer must not be
  // followed afterwards.
  RpClump* first = object.get_Model();
  host::traceClear();
  // Traced around the second load alone, so the one destroy counted below is that of the first
  // model.
  host::traceEnable(true);
  SRBFilename eye("FONTS/Xtra/hudguy/hudguye.dff");
  EXPECT_TRUE(object.LoadModel(&eye));
  host::traceEnable(false);
  EXPECT_NE(object.get_Model(), first);
  EXPECT_EQ(countPrefix(takeTrace(), "RpClumpDestroy("), 1);
  // A file that cannot be read leaves no model.
  SRBFilename missing("FONTS/Xtra/missing.dff");
  EXPECT_FALSE(object.LoadModel(&missing));
  EXPECT_FALSE(object.hasModel());
}

TEST_F(HudObject, TheUprightSpringStaysFiniteThroughTenThousandSteps) {
  // A side row in the x-z plane whose folded length rounds above 1: the
  // roll's dot product with +x is just over 1, where acos gives NaN.
  float angle = -1.0f;
  // Tries angles in steps of 0.0001 and stops at the first whose normalised vector measures above
  // 1. The negative start value means none has been found yet.
  for (int i = 1; i < 100000 && angle < 0.0f; ++i) {
    ZVec3 v(std::cos(i * 0.0001f), 0.0f, std::sin(i * 0.0001f));
    v.normalize();
    if (zsqrt(v.x * v.x + v.z * v.z) > 1.0f) angle = i * 0.0001f;
  }
  ASSERT_GT(angle, 0.0f) << "a side row whose folded length rounds up";
  ProbeStatic object;
  loadBody(object);
  object.rotation().setSideVec(std::cos(angle), 0.0f, std::sin(angle));
  ZVec3 velRot(0, 0, 0);
  object.upright(velRot, ZVec3(0, 1, 0), 1.0f);
  EXPECT_TRUE(std::isfinite(velRot.y));
  EXPECT_EQ(velRot.z, 0.0f) << "a roll of 0, not NaN";

  // Ten thousand steps, kicked every 37th, at both frame factors.
  for (float f : {1.0f, 1.998f}) {
    object.rotation().setToIdentity();
    velRot = ZVec3(0, 0, 0);
    for (int step = 0; step < 10000; ++step) {
      // The kicks fall on steps 0, 37, 74 and so on up to 9990, 271 in each run. The reference
      // below also turns over every 1000 steps, so the spring has to pass through the upside-down
      // position as well.
      if (step % 37 == 0) velRot += ZVec3(0.1f, 0.15f, 0.1f);
      object.upright(velRot, ZVec3(0, step % 2000 < 1000 ? 1.0f : -1.0f, 0), f);
      object.UpdateModel();
      const ZMatrix4& r = object.get_Rotation();
      // An assertion, so the run ends at the first step that goes bad instead of reporting all
      // that follow.
      ASSERT_TRUE(std::isfinite(r.getSideVec().x) && std::isfinite(r.getUpVec().y) &&
                  std::isfinite(r.getForwardVec().z) && std::isfinite(velRot.x) && std::isfinite(velRot.y) &&
                  std::isfinite(velRot.z))
          << "step " << step << " f " << f;
    }
    // The last periodic normalisation can lie up to 200 updates back, hence a tolerance and not an
    // exact 1.
    EXPECT_NEAR(length(object.get_Rotation().getUpVec()), 1.0f, 1e-3f);
  }
}

// A disturbed widget swings back upright: up along the reference, side
// along +x.
TEST_F(HudObject, TheUprightSpringRightsATiltedWidget) {
  ProbeStatic object;
  loadBody(object);
  struct Case {
    const char* what;
    float x, y, z;  // the tilt, radians about x, y, z
  } cases[] = {{"tilt", 0.6f, 0, 0}, {"turn", 0, 0.9f, 0}, {"roll", 0, 0, -0.7f}, {"all", 0.3f, -0.4f, 0.5f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ZMatrix4& r = object.rotation();
    // The object is shared by the cases, so each one begins from the identity and a fresh
    // velocity.
    r.setToIdentity();
    r.rotX(c.x);
    r.rotY(c.y);
    r.rotZ(c.z);
    ZVec3 velRot(0, 0, 0);
    // No UpdateModel runs in this loop, so its periodic normalisation has no part in the result.
    for (int step = 0; step < 2000; ++step) object.upright(velRot, ZVec3(0, 1, 0), 1.0f);
    EXPECT_NEAR(object.get_Rotation().getUpVec().y, 1.0f, 1e-3f);
    // Up alone would leave the turn about y open. Checking side as well pins down the whole
    // orientation.
    EXPECT_NEAR(object.get_Rotation().getSideVec().x, 1.0f, 1e-3f);
  }
}

#if !defined(ZRELEASE)
TEST_F(HudObject, TuningItemsAreAddedOnceByTheFirstObject) {
  DebugMenuMenu* root = DebugMenu::instance()->get_pMenu();
  // A menu without the HUD's page, as at start-up.
  if (DebugMenuItem* old = root->findItem("HUD MENU")) {
    // The page is taken out of its parent before it is freed, so the menu is not left holding a
    // deleted item.
    old->get_pParent()->DeleteItem(old);
    delete old;
  }
  ASSERT_EQ(root->findMenu("HUD MENU"), nullptr);
  // Counts by description, since findMenu tells whether an entry exists but not whether it is
  // there twice.
  auto count = [](DebugMenuMenu* menu, const char* text) {
    int n = 0;
    for (int i = 0; i < menu->get_NumItems(); ++i) n += std::string(menu->get_Item(i)->get_pDescription()) == text;
    return n;
  };
  QuimblesHUDButton first;
  DebugMenuMenu* hud = root->findMenu("HUD MENU");
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(count(root, "HUD MENU"), 1);
  QuimblesHUDButton second;
  // A different kind of widget, to show that the page is shared between types and not added once
  // for each.
  ProbeStatic third;
  EXPECT_EQ(count(root, "HUD MENU"), 1);
  for (const char* item : {"but_velrot_push", "but_vel_push", "but_velrot_accel"}) EXPECT_EQ(count(hud, item), 1) << item;
}
#endif

TEST_F(HudObject, TheHeldObjectSpinsAPackageModel) {
  RWWrapper* rw = RWWrapper::instance();
  bool loaded = false;
  // printed returns the captured text, so the load's result comes out through the captured
  // variable.
  printed([&] { loaded = rw->initializeWad(ZSizedString<16>("dreskflr")); });
  ASSERT_TRUE(loaded);
  HUDHeldObject held;
  EXPECT_EQ(held.get_VelRot(), ZVec3(0, 5, 0));
  held.SetHeldObject(nullptr);
  EXPECT_FALSE(held.hasModel());
  held.Step();
  EXPECT_FALSE(held.hasModel());

  held.SetHeldObject("crate");
  ASSERT_TRUE(held.hasModel());
  EXPECT_TRUE(inWorld(held, 2)) << "the new model shows at once";
  EXPECT_EQ(held.get_Position(), ZVec3(4, 3.5f, 55));
  EXPECT_EQ(held.get_Scale(), ZVec3(0.06f, 0.06f, 0.06f));
  EXPECT_NE(held.get_Model(), rw->getModelResource(ZSizedString<32>("crate"))) << "a clone";
  held.Step();  // whatever its activity
  // The spin of 5 is in degrees per step: 5 x 0.0174533 = 0.0872665 radians, giving c of about
  // 0.9962 and s of about 0.0872. A turn about y takes the side axis from (1, 0, 0) to (c, 0, -s).
  const float c = std::cos(5.0f * 0.0174533f), s = std::sin(5.0f * 0.0174533f);
  EXPECT_NEAR(held.get_Rotation().getSideVec().x, c, 1e-6f);
  EXPECT_NEAR(held.get_Rotation().getSideVec().z, -s, 1e-6f);
  const RwMatrix* m = RwFrameGetMatrix(RpClumpGetFrame(held.get_Model()));
  // The step also wrote the frame, with the axis times the scale: 0.06 x 0.9962 is about 0.0598.
  EXPECT_NEAR(m->right.x, 0.06f * c, 1e-6f);
  EXPECT_EQ(m->pos.y, 3.5f);

  // A new model carries the turn on; a name the package lacks leaves none.
  held.SetHeldObject("lamp");
  // Still the angle of the single step above: changing the model does not reset the rotation.
  EXPECT_NEAR(held.get_Rotation().getSideVec().x, c, 1e-6f);
  EXPECT_EQ(printed([&] { held.SetHeldObject("no_such_model"); }),
            "ERROR: Can't find model no_such_model in database!!!\n");
  EXPECT_FALSE(held.hasModel());
}

}  // namespace
