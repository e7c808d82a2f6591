// QuimblesHUDObject: the base of the HUD's 3-D widgets.
//
// A HUD widget (pad button, action plate, counter, held object, logo half,
// the health figure's parts) is a small model that lives in the world of
// one of the RenderWare layer's scenes (scene 2, the parallel scene drawn
// over the picture) instead of a flat sprite. The object owns one clump,
// keeps its position, its orientation (m_Rotation: side, up and forward
// rows) and its scale, and writes them into the clump's root frame in
// UpdateModel; it shows and hides the model by adding the clump to its
// world or taking it out, swaps textures and colours on the materials of
// the clump's first atomic, and can drive delta-morph targets 0 and 1 of
// the model with an animation read from "FONTS/Xtra/hudguy/<name>.dma".
//
// Positions are HUD positions: coordinates in scene 2's world, which the
// parallel camera views from (21.5, 18, 200) looking down -z, so x runs
// from about -0.5 (left) to 43.5 (right) and y from -1.25 (bottom) to 37.25
// (top) of the picture.
//
// Orientation drift. m_Rotation is multiplied by small rotations every
// frame; instead of normalising three vectors every frame its rows are
// normalised on every 201st model update, and at the first update after a
// load or a show. A normalisation takes effect at the next update.
//
// Shared motion (the derived widgets' Parts give the constants):
//   - the position spring (stepPositionSpring) pulls the position towards a
//     target with a damped velocity;
//   - the upright spring (stepUprightSpring) turns the widget back so that
//     its up axis points along an up reference and its side axis along +x,
//     with a damped angular velocity, and reports a widget turned more than
//     72 degrees away (its pad kick is then ignored).
// Both scale their pull by the frame factor f = 60 x the frame's delta
// seconds (1 at 60 Hz, at most 1.998).
//
// Tuning values. Development builds add each class's tuning values to the
// debug menu's sub-menu "HUD MENU" (made under "MAIN MENU" by the first
// widget that offers one); an item is added once, by the first object of
// its class, and the values are statics shared by all objects of the class.
//
// References. Materials hold references to their textures. setTexture
// keeps the texture it replaces alive with a reference of the widget's own,
// taken only when the texture changes, and gives those references back when
// the widget is destroyed (after its clump), so a texture of a dictionary
// never loses the dictionary's reference through a widget.
//
// Main thread only: the HUD's update and the widgets' owners' set-up code.
#pragma once

#include "ZColor.h"
#include "ZMatrix4.h"
#include "ZVec3.h"

class SRBFilename;
struct RpClump;
struct RpAtomic;
struct RwTexture;
struct RpDMorphAnimation;

class QuimblesHUDObject {
 public:
  // The model folder the widgets prepend to their model file names.
  static const char kModelFolder[];      // "FONTS/Xtra/"
  // The folder and extension of the delta-morph animations.
  static const char kAnimationFolder[];  // "FONTS/Xtra/hudguy/"
  static const char kAnimationExtension[];  // ".dma"
  // Model updates between two normalisations of the axes (the counter
  // triggers above this value).
  static constexpr int kRenormaliseInterval = 200;
  static constexpr float kMorphStep = 0.1f;
  static constexpr float kDegreesToRadians = 0.0174533f;
  // The upright spring counts a widget turned further than this (radians,
  // 72 degrees) away from +x as turned away.
  static constexpr float kTurnedAwayAngle = 1.25664f;

  // No model, no animation; world 0, activity 0, scale (1, 1, 1), axes
  // (1, 0, 0), (0, 1, 0), (0, 0, 1); parked at (-100, -100, -100).
  QuimblesHUDObject();
  // Takes the clump out of its world and destroys it, destroys the
  // animation, then gives back the texture references setTexture took.
  virtual ~QuimblesHUDObject();
  QuimblesHUDObject(const QuimblesHUDObject&) = delete;
  QuimblesHUDObject& operator=(const QuimblesHUDObject&) = delete;

  // Showing puts the clump (when there is one) into the world of scene
  // m_WorldID, out of any world it was in first, so it is never in a world
  // twice; a scene without a world leaves it out with "ERROR: World does not
  // exist to add this clump!!!\n". Hiding takes it out. Either way the axes
  // are normalised at once and the model updated.
  virtual void Show(bool to_show);
  // Advances the delta-morph values (only with an animation attached);
  // true. Does not update the model.
  virtual bool Step();
  // Nothing: the clump is drawn with its world.
  virtual void Render();
  // Writes position, orientation x scale into the clump's root frame (type
  // flags 2); every 201st call normalises the axes. Nothing without a model.
  virtual void UpdateModel();
  // Store the scale; it shows at the next UpdateModel.
  virtual void ScaleModel(float scale);
  virtual void ScaleModel(float scale_x, float scale_y, float scale_z);
  // Takes the clump out of its world, stores the scene number and, with a
  // model, adds the clump to that scene's world (when it has one; silently
  // left out otherwise) and updates the model. A hidden model becomes
  // visible this way.
  virtual void setWorldID(int id);
  // Replaces the model by a clone of the level package's model of that name
  // (looked up as a 32-byte sized string: a longer name is not found); the
  // clone joins the world the old
  // model was in, if any. A name the package does not hold prints "ERROR:
  // Can't find model %s in database!!!\n" and leaves no model (the old one is
  // gone either way). Answers whether there is a model now.
  virtual bool LoadModel(const char* model_name);

  // Reads the model from a clump file (images from "textures/"); an existing
  // model is destroyed first. Marks the object as having delta-morph data
  // when an atomic's geometry has targets, makes every atomic render and
  // collision-test, gives skinned atomics a skeleton each. Answers whether a
  // clump was read.
  bool LoadModel(SRBFilename* file_name);
  // Takes the clump out of its world, destroys it and clears the model;
  // answers whether it was in a world. The animation stays.
  bool destroyModel();
  // Puts the texture on material texture_id of the first atomic's geometry;
  // nothing without a model, an atomic or that material.
  void setTexture(RwTexture* ptexture, int texture_id);
  // Sets the colour of material mat_id of the first atomic's geometry;
  // nothing without a model, an atomic or that material.
  void setMaterialColor(int mat_id, ZColor color);
  // With delta-morph data only: reads "FONTS/Xtra/hudguy/<anim_name>.dma"
  // (replacing an animation already attached), attaches it to every atomic
  // with targets at time 0 and sets frame 0 of every target to start and end
  // at 0; the object writes the targets' values itself in Step. A failed
  // read leaves no animation.
  void setAnimation(const char* anim_name);
  // Direction 1 runs target anim_id (0 or 1) forward by 0.1 a step, -1
  // backward, 0 stops it; other directions, other ids, no animation or a
  // target the animation lacks change nothing.
  void StartAnimation(int anim_id, int direction);
  // The value (0 to 1) of target 0 or 1; 0 for other ids.
  float getAnimationPosition(int anim_id) const;
  // The model follows at its next UpdateModel.
  void set_Position(const ZVec3& value) { m_Position = value; }
  float get_Activity() const { return m_Activity; }
  bool hasModel() const { return m_pModel != nullptr; }

  // Read-only views for owners and tests.
  const ZVec3& get_Position() const { return m_Position; }
  const ZMatrix4& get_Rotation() const { return m_Rotation; }
  const ZVec3& get_Scale() const { return m_Scale; }
  int get_WorldID() const { return m_WorldID; }
  RpClump* get_Model() const { return m_pModel; }
  RpDMorphAnimation* get_Animation() const { return m_pAnimation; }
  bool get_bHasDMorphData() const { return m_bHasDMorphData; }
  float get_AnimDirection(int anim_id) const;
  int get_HackNormaCounter() const { return m_iHackNormaCounter; }

  // Per-atomic callbacks for RpClumpForAllAtomics; each answers the atomic
  // to go on or null to stop.
  static RpAtomic* GetFirstAtomic(RpAtomic* atomic, void* data);   // stores it; stops
  static RpAtomic* HasDMorphData(RpAtomic* atomic, void* data);    // sets the bool; stops when set
  static RpAtomic* SetAnimation(RpAtomic* atomic, void* data);     // attaches the animation
  static RpAtomic* SetRenderFlags(RpAtomic* atomic, void* data);   // flags 5
  static RpAtomic* AddAnimationTime(RpAtomic* atomic, void* data); // adds the float time
  static RpAtomic* SetupSkinCB(RpAtomic* atomic, void* data);      // a skeleton per skin
  static RpAtomic* GetAnimPositions(RpAtomic* atomic, void* data); // stores the values; stops

  // The frame factor: 60 x the game timer's delta seconds (0 without a
  // timer); and the game time in seconds (0 without a timer).
  static float frameFactor();
  static float gameSeconds();

  // Test support (tests/support/HudState.h) reads and puts back this object's
  // members, so that a test or fuzz target can start every case from the same HUD.
  friend class HudState;

 protected:
  // Position spring: vel += (target - position) x (k f); vel *= r;
  // position += vel.
  static void stepPositionSpring(ZVec3& position, const ZVec3& target, ZVec3& vel, float k, float r, float f);
  // Upright spring, steps 1 to 5 (the caller then updates the model): tilt
  // of the up row towards upRef, turn and roll of the side row towards +x,
  // each angle x a x f added to velRot (the roll angle itself replaces
  // velRot.z when rollSetsVelocity), velRot *= r, then m_Rotation turned by
  // velRot about x, y and z. Answers whether the widget was turned away
  // (side row more than 72 degrees from +x). Every angle is the acos of a dot
  // product clamped to [-1, 1], so rounding never gives NaN.
  bool stepUprightSpring(ZVec3& velRot, const ZVec3& upRef, float a, float r, float f, bool rollSetsVelocity);

  // Development builds: makes "HUD MENU" under "MAIN MENU" when the root
  // menu has no item of that text; then adds the real-number item when the
  // sub-menu exists and the root has no item of that text yet.
  static void ensureHUDMenu();
  static void addHUDMenuItem(const char* text, float* var, float minVal, float maxVal, float step);

  // The first atomic of the model, or null.
  RpAtomic* firstAtomic() const;

  ZVec3 m_Position;
  ZMatrix4 m_Rotation;
  int m_WorldID;
  float m_Activity;
  ZVec3 m_Scale;
  RpDMorphAnimation* m_pAnimation;
  bool m_bHasDMorphData;
  RpClump* m_pModel;
  float m_curAnimPosition[2];
  float m_AnimDirection[2];
  int m_iHackNormaCounter;

 private:
  // Adds the clump to the world of scene `id` when it has one; answers
  // whether it was added.
  bool addToWorld(int id);
  void holdTexture(RwTexture* texture);

  // References setTexture took on replaced textures, given back at death.
  RwTexture** m_pHeldTextures;
  int m_numHeldTextures;
  int m_maxHeldTextures;
};
