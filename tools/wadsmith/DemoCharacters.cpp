#include "DemoCharacters.h"

#include <cmath>
#include <functional>

namespace democharacters {

using kitbytes::Bytes;
using kitbytes::Rgba;

namespace {

struct V3 {
  float x, y, z;
};
V3 operator+(V3 a, V3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
V3 operator-(V3 a, V3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
V3 operator*(V3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }

constexpr float kPi = 3.14159265f;

// ---- skeletons ------------------------------------------------------------------------------------
struct Bone {
  int parent;
  V3 position;  // bind position in the model's space
};

// The player faces +z; its right hand side is -x. Bones 7, 12, 27, 61, 57
// and 1 are the head, right hand, left hand, right foot, left foot and the
// pelvis ("root bone") the game's attach points follow.
const Bone kTorvo[kTorvoBones] = {
    {-1, {0, 0, 0}},       // 0 root: the root motion
    {0, {0, 90, 0}},       // 1 pelvis
    {1, {0, 102, 0}},      // 2 spine
    {2, {0, 114, 0}},      // 3
    {3, {0, 126, 0}},      // 4
    {4, {0, 138, 0}},      // 5 chest
    {5, {0, 150, 0}},      // 6 neck
    {6, {0, 162, 0}},      // 7 head
    {5, {-10, 145, 0}},    // 8 right clavicle
    {8, {-22, 145, 0}},    // 9 right upper arm
    {9, {-24, 118, 0}},    // 10 right elbow
    {10, {-25, 104, 0}},   // 11 right forearm
    {11, {-26, 90, 0}},    // 12 right hand
    {12, {-22, 84, 3}},    // 13..22 right fingers, two bones each
    {13, {-22, 79, 3}},    {12, {-24, 83, 3}},  {15, {-24, 78, 3}},  {12, {-26, 83, 3}},
    {17, {-26, 78, 3}},    {12, {-28, 83, 3}},  {19, {-28, 78, 3}},  {12, {-25, 86, 6}},
    {21, {-25, 82, 8}},
    {5, {10, 145, 0}},     // 23 left clavicle
    {23, {22, 145, 0}},    // 24 left upper arm
    {24, {24, 118, 0}},    // 25 left elbow
    {25, {25, 104, 0}},    // 26 left forearm
    {26, {26, 90, 0}},     // 27 left hand
    {27, {22, 84, 3}},     // 28..37 left fingers
    {28, {22, 79, 3}},     {27, {24, 83, 3}},   {30, {24, 78, 3}},   {27, {26, 83, 3}},
    {32, {26, 78, 3}},     {27, {28, 83, 3}},   {34, {28, 78, 3}},   {27, {25, 86, 6}},
    {36, {25, 82, 8}},
    {7, {0, 172, -4}},     // 38..47 a pony tail from the head
    {38, {0, 168, -7}},    {39, {0, 164, -10}}, {40, {0, 160, -13}}, {41, {0, 156, -16}},
    {42, {0, 152, -19}},   {43, {0, 148, -22}}, {44, {0, 144, -25}}, {45, {0, 140, -28}},
    {46, {0, 136, -31}},
    {1, {8, 92, 7}},       // 48..51 the belt's pouches
    {1, {-8, 92, 7}},      {1, {8, 92, -7}},    {1, {-8, 92, -7}},
    {1, {9, 85, 0}},       // 52 left thigh
    {52, {9, 48, 0}},      // 53 left knee
    {53, {9, 30, 0}},      // 54 left shin
    {54, {9, 14, 0}},      // 55 left ankle
    {55, {9, 6, -4}},      // 56 left heel
    {55, {9, 8, 0}},       // 57 left foot
    {57, {9, 2, 10}},      // 58 left toe
    {1, {-9, 85, 0}},      // 59 right thigh
    {59, {-9, 48, 0}},     // 60 right knee
    {60, {-9, 8, 0}},      // 61 right foot
    {61, {-9, 2, 10}},     // 62 right toe
    {61, {-9, 6, -4}},     // 63 right heel
};

// The player's model has its origin at the hips (the player's body of
// spheres reaches 90 below it): the table above stands on the feet and is
// lowered by this much.
constexpr float kTorvoHips = 90.0f;

Bone torvoBone(int b) {
  Bone bone = kTorvo[b];
  if (b != 0) bone.position.y -= kTorvoHips;
  return bone;
}

std::vector<Bone> torvoSkeleton() {
  std::vector<Bone> bones;
  for (int b = 0; b < kTorvoBones; ++b) bones.push_back(torvoBone(b));
  return bones;
}

// Lowers a geometry built standing on its feet by `by`, its targets too.
void lower(kitbytes::Geometry& g, float by) {
  for (kitbytes::Vertex& v : g.vertices) v.y -= by;
  for (kitbytes::MorphTarget& t : g.targets)
    for (kitbytes::Vertex& v : t.vertices) v.y -= by;
}

// Lowers a geometry built standing on its feet to the hips' origin.
void lowerToHips(kitbytes::Geometry& g) { lower(g, kTorvoHips); }

constexpr int kNuboBones = 8;
const Bone kNubo[kNuboBones] = {
    {-1, {0, 0, 0}},   // 0 root
    {0, {0, 50, 0}},   // 1 pelvis
    {1, {0, 70, 0}},   // 2 body
    {2, {0, 100, 0}},  // 3 head
    {1, {8, 45, 0}},   // 4 left leg
    {4, {8, 5, 0}},    // 5 left foot
    {1, {-8, 45, 0}},  // 6 right leg
    {6, {-8, 5, 0}},   // 7 right foot
};

// nubo is one of the characters the engine lifts by a fixed height above the
// points of a path it follows (the game's characters have their origin at
// about hip height): its model has its origin exactly that far above the
// soles of its feet, so on a path its soles are on the path, and the level
// places it that far above the floor. In the table above the legs' boxes end
// at the foot bones, 5 up: the table and the boxes are lowered by the
// height and those 5.
constexpr float kNuboHips = 56.97614f;
constexpr float kNuboSoles = 5.0f;
constexpr float kNuboLowered = kNuboHips + kNuboSoles;

std::vector<Bone> nuboSkeleton() {
  std::vector<Bone> bones(kNubo, kNubo + kNuboBones);
  for (int b = 1; b < kNuboBones; ++b) bones[b].position.y -= kNuboLowered;
  return bones;
}

std::vector<kitbytes::SkinBone> skinBones(const Bone* bones, int count) {
  std::vector<kitbytes::SkinBone> out(static_cast<size_t>(count));
  for (int b = 0; b < count; ++b) {
    out[b].parent = bones[b].parent;
    // The bind pose has no rotation: the inverse bind matrix moves the bone
    // back to the origin.
    out[b].inverseBind[9] = -bones[b].position.x;
    out[b].inverseBind[10] = -bones[b].position.y;
    out[b].inverseBind[11] = -bones[b].position.z;
  }
  return out;
}

kitbytes::SkinWeights onBone(int bone) {
  kitbytes::SkinWeights w;
  w.bones[0] = static_cast<std::uint8_t>(bone);
  return w;
}

// ---- geometry -------------------------------------------------------------------------------------
// A quad facing `normal` (an axis direction) around `centre`; (v1 - v0) x
// (v2 - v0) points along the normal. `weigh` gives each corner its bones.
using Weigh = std::function<kitbytes::SkinWeights(V3)>;

void addQuad(kitbytes::Geometry& g, V3 centre, V3 normal, float halfU, float halfV, Rgba colour, const Weigh& weigh) {
  V3 u, v;
  if (normal.x != 0) {
    u = {0, 0, normal.x};
    v = {0, 1, 0};
  } else if (normal.y != 0) {
    u = {normal.y, 0, 0};
    v = {0, 0, 1};
  } else {
    u = {0, normal.z, 0};
    v = {1, 0, 0};
  }
  const V3 du = u * halfU, dv = v * halfV;
  const V3 corners[4] = {centre - du - dv, centre - du + dv, centre + du + dv, centre + du - dv};
  const std::uint16_t base = static_cast<std::uint16_t>(g.vertices.size());
  for (const V3& c : corners) {
    kitbytes::Vertex vertex{c.x, c.y, c.z, colour};
    g.vertices.push_back(vertex);
    if (weigh) g.skinWeights.push_back(weigh(c));
  }
  g.triangles.push_back({base, static_cast<std::uint16_t>(base + 1), static_cast<std::uint16_t>(base + 2), 0});
  g.triangles.push_back({base, static_cast<std::uint16_t>(base + 2), static_cast<std::uint16_t>(base + 3), 0});
}

void addBox(kitbytes::Geometry& g, V3 lo, V3 hi, Rgba colour, const Weigh& weigh) {
  const V3 c = (lo + hi) * 0.5f, h = (hi - lo) * 0.5f;
  addQuad(g, c + V3{h.x, 0, 0}, {1, 0, 0}, h.z, h.y, colour, weigh);
  addQuad(g, c - V3{h.x, 0, 0}, {-1, 0, 0}, h.z, h.y, colour, weigh);
  addQuad(g, c + V3{0, h.y, 0}, {0, 1, 0}, h.x, h.z, colour, weigh);
  addQuad(g, c - V3{0, h.y, 0}, {0, -1, 0}, h.x, h.z, colour, weigh);
  addQuad(g, c + V3{0, 0, h.z}, {0, 0, 1}, h.y, h.x, colour, weigh);
  addQuad(g, c - V3{0, 0, h.z}, {0, 0, -1}, h.y, h.x, colour, weigh);
}

// A box hanging from joint `top` down to joint `bottom` (half widths w, d
// around the joints' x and z): its upper corners on the top bone, its
// lower ones on the bottom bone.
void addLimb(kitbytes::Geometry& g, const Bone* bones, int top, int bottom, float w, float d, Rgba colour) {
  const V3 a = bones[top].position, b = bones[bottom].position;
  const float cx = (a.x + b.x) * 0.5f, cz = (a.z + b.z) * 0.5f;
  const float mid = (a.y + b.y) * 0.5f;
  addBox(g, {cx - w, b.y, cz - d}, {cx + w, a.y, cz + d}, colour,
         [=](V3 p) { return onBone(p.y > mid ? top : bottom); });
}

kitbytes::Geometry skinnedGeometry(const Bone* bones, int count) {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldPrelit;
  g.materials = {kitbytes::Material{}};
  g.skinBones = skinBones(bones, count);
  return g;
}

const Rgba kSkin = {236, 188, 150, 255};
const Rgba kShirt = {60, 110, 200, 255};
const Rgba kTrousers = {70, 60, 50, 255};
const Rgba kShoes = {40, 30, 30, 255};
const Rgba kHair = {120, 70, 30, 255};
const Rgba kEye = {250, 250, 250, 255};
const Rgba kMouth = {150, 40, 40, 255};

// The player's body: pelvis, torso, head with eyes and mouth, arms, hands,
// legs, feet and the pony tail. The eye and mouth quads come first among
// the head's parts so the targets below can name their vertices.
struct TorvoParts {
  std::uint16_t eyes;   // first vertex of the two eye quads
  std::uint16_t mouth;  // first vertex of the mouth quad
};

kitbytes::Geometry torvoBody(TorvoParts* parts) {
  kitbytes::Geometry g = skinnedGeometry(torvoSkeleton().data(), kTorvoBones);
  const Bone* k = kTorvo;
  // Eyes and mouth on the front (+z) of the head.
  parts->eyes = static_cast<std::uint16_t>(g.vertices.size());
  addQuad(g, {-4, 168, 10.5f}, {0, 0, 1}, 2, 2, kEye, [](V3) { return onBone(7); });
  addQuad(g, {4, 168, 10.5f}, {0, 0, 1}, 2, 2, kEye, [](V3) { return onBone(7); });
  parts->mouth = static_cast<std::uint16_t>(g.vertices.size());
  addQuad(g, {0, 158, 10.5f}, {0, 0, 1}, 1, 4, kMouth, [](V3) { return onBone(7); });
  addBox(g, {-10, 152, -10}, {10, 176, 10}, kSkin, [](V3) { return onBone(7); });
  addBox(g, {-3, 136, -3}, {3, 152, 3}, kHair, [](V3 p) { return onBone(p.y > 146 ? 46 : 44); });
  addBox(g, {-14, 96, -9}, {14, 150, 9}, kShirt, [](V3 p) {
    kitbytes::SkinWeights w;
    w.bones[0] = p.y > 120 ? 5 : 2;
    w.bones[1] = 4;
    w.weights[0] = 0.75f;
    w.weights[1] = 0.25f;
    return w;
  });
  addBox(g, {-13, 82, -8}, {13, 98, 8}, kTrousers, [](V3) { return onBone(1); });
  addLimb(g, k, 9, 10, 4, 4, kShirt);
  addLimb(g, k, 10, 12, 3.5f, 3.5f, kSkin);
  addLimb(g, k, 24, 25, 4, 4, kShirt);
  addLimb(g, k, 25, 27, 3.5f, 3.5f, kSkin);
  addBox(g, {-29, 80, -3}, {-23, 92, 4}, kSkin, [](V3) { return onBone(12); });
  addBox(g, {23, 80, -3}, {29, 92, 4}, kSkin, [](V3) { return onBone(27); });
  addLimb(g, k, 52, 53, 5, 5, kTrousers);
  addLimb(g, k, 53, 57, 4.5f, 4.5f, kTrousers);
  addLimb(g, k, 59, 60, 5, 5, kTrousers);
  addLimb(g, k, 60, 61, 4.5f, 4.5f, kTrousers);
  addBox(g, {4, 0, -6}, {14, 8, 14}, kShoes, [](V3) { return onBone(57); });
  addBox(g, {-14, 0, -6}, {-4, 8, 14}, kShoes, [](V3) { return onBone(61); });
  return g;
}

// The three facial targets: "blink" closes the eyes (their upper corners
// come down to the lower ones), "mouth_a" opens the mouth a little,
// "mouth_o" opens it wide and narrows it.
std::vector<kitbytes::MorphTarget> torvoTargets(const kitbytes::Geometry& g, const TorvoParts& parts) {
  kitbytes::MorphTarget blink, a, o;
  blink.name = "blink";
  a.name = "mouth_a";
  o.name = "mouth_o";
  blink.vertices = a.vertices = o.vertices = g.vertices;
  for (int e = 0; e < 2; ++e) {
    const size_t first = parts.eyes + 4u * static_cast<size_t>(e);
    // Corner order of a +z quad: (-u-v), (-u+v), (+u+v), (+u-v) with u = y:
    // corners 2 and 3 are the upper ones.
    blink.vertices[first + 2].y = blink.vertices[first + 1].y;
    blink.vertices[first + 3].y = blink.vertices[first + 0].y;
  }
  const size_t m = parts.mouth;
  a.vertices[m + 0].y -= 3;
  a.vertices[m + 1].y -= 3;
  o.vertices[m + 0].y -= 6;
  o.vertices[m + 1].y -= 6;
  for (size_t c = 0; c < 4; ++c) o.vertices[m + c].x *= 0.6f;
  return {blink, a, o};
}

kitbytes::Geometry torvoFinished() {
  TorvoParts parts{};
  kitbytes::Geometry g = torvoBody(&parts);
  g.targets = torvoTargets(g, parts);
  lowerToHips(g);
  return g;
}

Bytes torvoModel() { return kitbytes::clump({torvoFinished()}); }

// The shadow model: the body's volumes on the same skeleton, plainer.
Bytes torvoShadowModel() {
  kitbytes::Geometry g = skinnedGeometry(torvoSkeleton().data(), kTorvoBones);
  const Bone* k = kTorvo;
  const Rgba grey = {40, 40, 40, 255};
  addBox(g, {-10, 152, -10}, {10, 176, 10}, grey, [](V3) { return onBone(7); });
  addBox(g, {-14, 82, -9}, {14, 150, 9}, grey, [](V3 p) { return onBone(p.y > 120 ? 5 : 1); });
  addLimb(g, k, 9, 12, 4, 4, grey);
  addLimb(g, k, 24, 27, 4, 4, grey);
  addLimb(g, k, 52, 53, 5, 5, grey);
  addLimb(g, k, 53, 57, 5, 5, grey);
  addLimb(g, k, 59, 60, 5, 5, grey);
  addLimb(g, k, 60, 61, 5, 5, grey);
  lowerToHips(g);
  return kitbytes::clump({g});
}

Bytes nuboModel() {
  kitbytes::Geometry g = skinnedGeometry(nuboSkeleton().data(), kNuboBones);
  const Rgba green = {90, 170, 80, 255}, dark = {40, 80, 40, 255};
  addBox(g, {-18, 45, -14}, {18, 92, 14}, green, [](V3 p) { return onBone(p.y > 70 ? 2 : 1); });
  addBox(g, {-12, 92, -10}, {12, 112, 10}, green, [](V3) { return onBone(3); });
  addQuad(g, {-5, 104, 10.5f}, {0, 0, 1}, 2, 2, kEye, [](V3) { return onBone(3); });
  addQuad(g, {5, 104, 10.5f}, {0, 0, 1}, 2, 2, kEye, [](V3) { return onBone(3); });
  addLimb(g, kNubo, 4, 5, 5, 5, dark);
  addLimb(g, kNubo, 6, 7, 5, 5, dark);
  lower(g, kNuboLowered);
  return kitbytes::clump({g});
}

// nubo's shadow model: its body and legs on its own skeleton (the shared
// block stands on a model's origin, which is nubo's hips), plainer.
Bytes nuboShadowModel() {
  kitbytes::Geometry g = skinnedGeometry(nuboSkeleton().data(), kNuboBones);
  const Rgba grey = {40, 40, 40, 255};
  addBox(g, {-18, 45, -14}, {18, 92, 14}, grey, [](V3 p) { return onBone(p.y > 70 ? 2 : 1); });
  addBox(g, {-12, 92, -10}, {12, 112, 10}, grey, [](V3) { return onBone(3); });
  addLimb(g, kNubo, 4, 5, 5, 5, grey);
  addLimb(g, kNubo, 6, 7, 5, 5, grey);
  lower(g, kNuboLowered);
  return kitbytes::clump({g});
}

// The shared shadow model: a plain body-sized block.
Bytes defaultShadowModel() {
  kitbytes::Geometry g;
  g.flags = kitbytes::kWorldPrelit;
  g.materials = {kitbytes::Material{}};
  addBox(g, {-20, 0, -15}, {20, 110, 15}, {40, 40, 40, 255}, nullptr);
  return kitbytes::clump({g});
}

// ---- skin animations ------------------------------------------------------------------------------
struct Pose {
  V3 axis;  // rotation axis (unit) and angle in degrees
  float degrees;
  V3 offset;  // added to the bone's bind translation
};

kitbytes::SkaFrame key(const Bone* bones, int bone, const Pose& pose, float time, std::uint32_t previous) {
  kitbytes::SkaFrame f;
  const float half = pose.degrees * kPi / 360.0f;
  const float s = std::sin(half);
  f.qx = pose.axis.x * s;
  f.qy = pose.axis.y * s;
  f.qz = pose.axis.z * s;
  f.qw = std::cos(half);
  const V3 local = bones[bone].parent < 0 ? bones[bone].position
                                          : bones[bone].position - bones[bones[bone].parent].position;
  f.tx = local.x + pose.offset.x;
  f.ty = local.y + pose.offset.y;
  f.tz = local.z + pose.offset.z;
  f.time = time;
  f.previous = previous;
  return f;
}

// Keys of every bone at `keys` evenly spaced times over `duration`, in the
// fixed order: the bones' first keys, their second keys, then the later
// keys time by time (each linking the bone's key before it).
Bytes skinAnimation(const Bone* bones, int count, float duration, int keys,
                    const std::function<Pose(int bone, float phase)>& pose) {
  std::vector<kitbytes::SkaFrame> frames;
  for (int k = 0; k < keys; ++k) {
    const float time = duration * static_cast<float>(k) / static_cast<float>(keys - 1);
    const float phase = 2.0f * kPi * static_cast<float>(k) / static_cast<float>(keys - 1);
    for (int b = 0; b < count; ++b) {
      const std::uint32_t previous = k == 0 ? 0u : static_cast<std::uint32_t>((k - 1) * count + b);
      frames.push_back(key(bones, b, pose(b, phase), time, previous));
    }
  }
  return kitbytes::ska(frames, duration);
}

const V3 kX = {1, 0, 0}, kY = {0, 1, 0}, kZ = {0, 0, 1};

Pose still() { return {kX, 0.0f, {0, 0, 0}}; }

// Mild idling: breathing in the chest, a slow look around, arms swaying.
Pose torvoIdle(int bone, float phase) {
  const float s = std::sin(phase);
  switch (bone) {
    case 1: return {kX, 0.0f, {0, s, 0}};
    case 5: return {kX, 3.0f * s, {0, 0, 0}};
    case 7: return {kY, 6.0f * s, {0, 0, 0}};
    case 9: return {kZ, -4.0f * s, {0, 0, 0}};
    case 24: return {kZ, 4.0f * s, {0, 0, 0}};
    default: return still();
  }
}

// Walking: the root goes 120 forward in the second; legs and arms swing.
Pose torvoWalk(int bone, float phase) {
  const float s = std::sin(phase);
  const float t = phase / (2.0f * kPi);
  switch (bone) {
    case 0: return {kX, 0.0f, {0, 0, 120.0f * t}};
    case 1: return {kX, 0.0f, {0, 2.0f * std::fabs(std::cos(phase)), 0}};
    case 52: return {kX, -25.0f * s, {0, 0, 0}};
    case 53: return {kX, s < 0 ? -30.0f * s : 0.0f, {0, 0, 0}};
    case 59: return {kX, 25.0f * s, {0, 0, 0}};
    case 60: return {kX, s > 0 ? 30.0f * s : 0.0f, {0, 0, 0}};
    case 9: return {kX, -20.0f * s, {0, 0, 0}};
    case 24: return {kX, 20.0f * s, {0, 0, 0}};
    default: return still();
  }
}

Pose nuboWalk(int bone, float phase) {
  const float s = std::sin(phase);
  const float t = phase / (2.0f * kPi);
  switch (bone) {
    case 0: return {kX, 0.0f, {0, 0, 60.0f * t}};
    case 4: return {kX, -30.0f * s, {0, 0, 0}};
    case 6: return {kX, 30.0f * s, {0, 0, 0}};
    case 2: return {kZ, 5.0f * s, {0, 0, 0}};
    default: return still();
  }
}

Pose nuboIdle(int bone, float phase) {
  const float s = std::sin(phase);
  if (bone == 1) return {kX, 0.0f, {0, 2.0f * s, 0}};
  if (bone == 3) return {kY, 10.0f * s, {0, 0, 0}};
  return still();
}

// The facial waveform over the three targets (four seconds a lap): target
// 0 (the blink, which the game takes out of the animation) holds 0;
// "mouth_a" rises from 0 to 1 over each odd second and falls back over each
// even one (so its weight at a time t below 1 is t: the lip-sync pose of
// time t); "mouth_o" rests half a second, opens over the next half, closes
// over a second and rests two.
Bytes torvoWaveform() {
  const std::vector<kitbytes::DMorphFrame> blink = {{0, 0, 4, 0}};
  const std::vector<kitbytes::DMorphFrame> a = {{0, 1, 1, 1}, {1, 0, 1, 2}, {0, 1, 1, 3}, {1, 0, 1, 0}};
  const std::vector<kitbytes::DMorphFrame> o = {{0, 0, 0.5f, 1}, {0, 1, 0.5f, 2}, {1, 0, 1, 3}, {0, 0, 2, 0}};
  return kitbytes::dmorphAnimation({blink, a, o});
}

// The mouth shapes the speech player asks for by phoneme: "shh" keeps the
// mouth closed; "neutral" opens it a little (mouth_a), "eee" wide (mouth_o).
// A lip-sync pose is the animation at time strength / 510 (at most 100 /
// 510 s), so the open target rises from 0 to 1 over 0.2 s and then holds:
// its weight at a strength v is v / 102.
Bytes torvoMouth(int target) {
  const std::vector<kitbytes::DMorphFrame> closed = {{0, 0, 4, 0}};
  const std::vector<kitbytes::DMorphFrame> opening = {{0, 1, 0.2f, 1}, {1, 1, 4, 1}};
  return kitbytes::dmorphAnimation({closed, target == 1 ? opening : closed, target == 2 ? opening : closed});
}

Bytes text(const std::string& s) { return Bytes(s.begin(), s.end()); }

}  // namespace

BonePosition torvoBindPosition(int bone) {
  const V3 p = torvoBone(bone).position;
  return {p.x, p.y, p.z};
}

int torvoParent(int bone) { return kTorvo[bone].parent; }

kitbytes::Geometry torvoGeometry() { return torvoFinished(); }

std::vector<std::pair<std::string, Bytes>> files() {
  std::vector<std::pair<std::string, Bytes>> out;
  out.push_back({"char/torvo/torvo.dff", torvoModel()});
  out.push_back({"char/torvo/anims/torvo.anm", text("\"trv_idlemild\"\n\"trv_walk\"\n")});
  const std::vector<Bone> torvo = torvoSkeleton();
  out.push_back({"char/torvo/anims/trv_idlemild.ska", skinAnimation(torvo.data(), kTorvoBones, 2.0f, 5, torvoIdle)});
  out.push_back({"char/torvo/anims/trv_walk.ska", skinAnimation(torvo.data(), kTorvoBones, 1.0f, 5, torvoWalk)});
  out.push_back({"char/torvo/faceanim/torvo.fan", text("\"torvo_waveform\"\n\"shh\"\n\"neutral\"\n\"eee\"\n")});
  out.push_back({"char/torvo/faceanim/torvo_waveform.dma", torvoWaveform()});
  out.push_back({"char/torvo/faceanim/shh.dma", torvoMouth(0)});
  out.push_back({"char/torvo/faceanim/neutral.dma", torvoMouth(1)});
  out.push_back({"char/torvo/faceanim/eee.dma", torvoMouth(2)});
  out.push_back({"char/torvoshadow/torvoshadow.dff", torvoShadowModel()});
  out.push_back({"char/nubo/nubo.dff", nuboModel()});
  out.push_back({"char/nubo/anims/nubo.anm", text("\"nbu_walk\"\n\"nbu_idlea\"\n")});
  const std::vector<Bone> nubo = nuboSkeleton();
  out.push_back({"char/nubo/anims/nbu_walk.ska", skinAnimation(nubo.data(), kNuboBones, 1.0f, 5, nuboWalk)});
  out.push_back({"char/nubo/anims/nbu_idlea.ska", skinAnimation(nubo.data(), kNuboBones, 2.0f, 5, nuboIdle)});
  out.push_back({"char/nuboshadow/nuboshadow.dff", nuboShadowModel()});
  out.push_back({"char/defaultshadow/defaultshadow.dff", defaultShadowModel()});
  return out;
}

}  // namespace democharacters
