// The skin plug-in (see rwskin.h): skin data of geometries, skin instances
// of atomics, skeletons playing skin animations, and skinned drawing.
//
// How a skeleton plays. Setting an animation checks its key-frame order
// once and, doing so, records which bone each frame belongs to. Each bone
// then holds the indices of its two current keys; `next` is the first frame
// not yet in use. Moving the clock forward takes frames from `next` while
// the time has passed their previous frame's time: that frame's bone drops
// its older key and takes the new one. Because the frames come in the order
// they become needed, this walk never looks back, so a frame's work is
// proportional to the keys passed. Wrapping or setting a time starts the
// walk again from the first keys.
#include "rwskin.h"

#include <cmath>
#include <cstring>

#include "rwframe.h"
#include "rwworldinternal.h"

// The skin of a geometry: hierarchy, bind pose and weights (owned by the
// geometry).
struct RpSkinGeometry {
  RwUInt32 numBones = 0;
  // Bone 0 holds -1 and every later bone holds an earlier index; skinRead refuses anything else.
  // RpSkinUpdateMatrices depends on it to compute the matrices in one ascending pass.
  RwInt32 parents[rpSKINMAXBONES] = {};
  RwMatrix inverseBind[rpSKINMAXBONES];
  // Both arrays stay null when there are no vertices. The indices are checked against numBones on
  // reading, so skinDraw uses them without a test.
  RwUInt8 (*indices)[4] = nullptr;  // per vertex
  RwReal (*weights)[4] = nullptr;   // per vertex
  RwInt32 numVertices = 0;
};

// A pose player. The pose stands on its own and outlives the animation; the key indices, `next`
// and boneOf have meaning only while `anim` is set.
struct RpSkinSkeleton {
  rwi::Tag tag;
  RwUInt32 numBones = 0;
  RpSkinInterpFrame pose[rpSKINMAXBONES];
  // Borrowed, not freed here. Its frames must stay in place and unchanged while it is set, since
  // place reads them on each move and boneOf was worked out from them.
  RpSkinAnim* anim = nullptr;
  RwReal time = 0.0f;
  RwInt32 key1[rpSKINMAXBONES] = {};
  RwInt32 key2[rpSKINMAXBONES] = {};
  RwInt32 next = 0;
  // Kept from one animation to the next and reallocated only for a longer one, so boneOfCapacity
  // may exceed the current frame count. A byte is enough for 64 bones.
  RwUInt8* boneOf = nullptr;  // per frame of `anim`: its bone
  RwInt32 boneOfCapacity = 0;
  RpSkinSkeletonCallBack loopCallback = nullptr;
  void* loopData = nullptr;
  // Mirrors RpSkin::skeleton: a skin is in this list exactly while it points here.
  // RpSkinSetSkeleton and unbind change both sides together.
  rwi::PtrList<RpSkin> skins;  // bound to it
};

// One atomic's instance of a skin, made by RpSkinAtomicGetSkin and owned through atomic->skin.
struct RpSkin {
  rwi::Tag tag;
  RpAtomic* atomic = nullptr;
  // Compared with the atomic's present geometry to notice a swap: skinDraw then leaves the
  // vertices alone, and RpSkinAtomicGetSkin replaces the instance.
  RpGeometry* geometry = nullptr;  // the atomic's geometry when made
  RpSkinSkeleton* skeleton = nullptr;
  bool matricesValid = false;      // computed since the skeleton was bound
  RwMatrix bone[rpSKINMAXBONES];
  RwMatrix skin[rpSKINMAXBONES];
  rwi::FrameLink links[rpSKINMAXBONES];
  RwFrame* frames[rpSKINMAXBONES] = {};
  RwV3d* drawPositions = nullptr;  // skinned vertices of the last draw
  RwV3d* drawNormals = nullptr;
  // Vertices that both draw buffers can hold; 0 when either allocation failed, which makes the
  // next draw try again.
  RwInt32 drawCapacity = 0;
};

namespace {

bool finite(RwReal v) { return std::isfinite(v); }
bool finite(const RwV3d& v) { return finite(v.x) && finite(v.y) && finite(v.z); }
bool finite(const RtQuat& q) { return finite(q.imag) && finite(q.real); }

void setIdentity(RpSkinInterpFrame& f) {
  f.q = RtQuat{{0.0f, 0.0f, 0.0f}, 1.0f};
  f.t = RwV3d{0.0f, 0.0f, 0.0f};
}

// Spherical interpolation from a (s = 0) to b (s = 1) along the shorter arc.
RtQuat slerp(const RtQuat& a, const RtQuat& b, RwReal s) {
  // The four-component dot product is the cosine of the angle between the two quaternions. As q
  // and -q are the same rotation, a negative value means that the negated b is nearer: for a =
  // (0,0,0,1) and b = (0,0,0,-1) the cosine turns from -1 to 1, sign becomes -1, and the result
  // stays at a.
  RwReal cosine = a.imag.x * b.imag.x + a.imag.y * b.imag.y + a.imag.z * b.imag.z + a.real * b.real;
  RwReal sign = 1.0f;
  if (cosine < 0.0f) {
    cosine = -cosine;
    sign = -1.0f;
  }
  RwReal wa, wb;
  // Near 1 the sine below approaches zero and the division would blow up; a cosine rounded to just
  // above 1 would also make acos return NaN. The limit is an angle of about 0.032 radians.
  if (cosine > 0.9995f) {
    // Nearly equal: the straight line, renormalised below.
    wa = 1.0f - s;
    wb = s;
  } else {
    // For example, a cosine of 0 gives a right angle, and s = 0.5 then weights both ends by about
    // 0.707.
    const RwReal angle = std::acos(cosine);
    const RwReal inv = 1.0f / std::sin(angle);
    wa = std::sin((1.0f - s) * angle) * inv;
    wb = std::sin(s * angle) * inv;
  }
  wb *= sign;
  RtQuat q;
  q.imag.x = wa * a.imag.x + wb * b.imag.x;
  q.imag.y = wa * a.imag.y + wb * b.imag.y;
  q.imag.z = wa * a.imag.z + wb * b.imag.z;
  q.real = wa * a.real + wb * b.real;
  // The sine weights keep unit quaternions at unit length, but the straight line cuts inside the
  // arc, so only that case is scaled back.
  if (cosine > 0.9995f) {
    const RwReal m = q.imag.x * q.imag.x + q.imag.y * q.imag.y + q.imag.z * q.imag.z + q.real * q.real;
    if (m > 0.0f) {
      const RwReal k = 1.0f / std::sqrt(m);
      q.imag.x *= k;
      q.imag.y *= k;
      q.imag.z *= k;
      q.real *= k;
    }
  }
  return q;
}

RwV3d lerp(const RwV3d& a, const RwV3d& b, RwReal s) {
  return RwV3d{a.x + (b.x - a.x) * s, a.y + (b.y - a.y) * s, a.z + (b.z - a.z) * s};
}

// The rotation of q with translation t, for row vectors (v' = v M).
void poseMatrix(RwMatrix* m, const RpSkinInterpFrame& f) {
  const RwReal x = f.q.imag.x, y = f.q.imag.y, z = f.q.imag.z, w = f.q.real;
  // Each row is the image of one axis. A quarter turn about z has z = w = 0.707, which makes this
  // row (0, 1, 0): x is turned onto y.
  m->right = RwV3d{1.0f - 2.0f * (y * y + z * z), 2.0f * (x * y + w * z), 2.0f * (x * z - w * y)};
  m->up = RwV3d{2.0f * (x * y - w * z), 1.0f - 2.0f * (x * x + z * z), 2.0f * (y * z + w * x)};
  m->at = RwV3d{2.0f * (x * z + w * y), 2.0f * (y * z - w * x), 1.0f - 2.0f * (x * x + y * y)};
  m->pos = f.t;
  // Written as well, so that nothing carries over from what the matrix held before.
  m->flags = 0;
  m->pad1 = m->pad2 = m->pad3 = 0;
}

// Checks the key-frame order of `anim` for `numBones` bones (rwskin.h) and
// fills boneOf (one entry per frame). False when it does not match.
bool checkAnimation(const RpSkinAnim* anim, RwUInt32 numBones, RwUInt8* boneOf) {
  const RwInt32 n = static_cast<RwInt32>(numBones);
  // Each bone needs two keys, hence at least 2n frames; restart points key2 at indices n to 2n - 1
  // without checking. The negated comparison refuses a duration of 0 or less.
  if (!anim || !anim->pFrames || anim->numFrames < 2 * n || !finite(anim->duration) || !(anim->duration > 0.0f))
    return false;
  const RpSkinFrame* frames = anim->pFrames;
  // Per bone, the index of its newest frame met so far.
  RwInt32 latest[rpSKINMAXBONES];
  for (RwInt32 i = 0; i < anim->numFrames; ++i) {
    const RpSkinFrame& f = frames[i];
    if (!finite(f.q) || !finite(f.t) || !finite(f.time)) return false;
    // First keys have no predecessor, so their prevFrame is not looked at.
    if (i < n) {
      boneOf[i] = static_cast<RwUInt8>(i);
      latest[i] = i;
      continue;
    }
    // The previous frame must be a frame before this one.
    const RpSkinFrame* prev = f.prevFrame;
    // Being below i also means that boneOf[p] has already been filled in.
    if (prev < frames || prev >= frames + i) return false;
    const RwInt32 p = static_cast<RwInt32>(prev - frames);
    const RwInt32 bone = boneOf[p];
    // With two bones, frame 2 must link frame 0 and frame 3 frame 1. Frame 4 may then link 2 or 3;
    // if it links 2, frame 4 becomes bone 0's latest and a second link to 2 is refused. So a
    // bone's keys form one chain without branches.
    if (i < 2 * n ? p != i - n : latest[bone] != p) return false;
    // Strictly later, which keeps the divisor in place above zero.
    if (!(f.time > prev->time)) return false;
    // place stops at the first frame not yet needed, so a frame out of order behind it would be
    // taken too late. The comparison starts after frame 2n because the first 2n frames are put in
    // use together by restart.
    if (i > 2 * n && prev->time < frames[i - 1].prevFrame->time) return false;
    boneOf[i] = static_cast<RwUInt8>(bone);
    latest[bone] = i;
  }
  return true;
}

// The bones at their first two keys.
void restart(RpSkinSkeleton* s) {
  // With three bones the keys become 0, 1, 2 and 3, 4, 5, and next is 6. The pose and the time are
  // left alone, so a call to place has to follow.
  const RwInt32 n = static_cast<RwInt32>(s->numBones);
  for (RwInt32 b = 0; b < n; ++b) {
    s->key1[b] = b;
    s->key2[b] = n + b;
  }
  s->next = 2 * n;
}

// Takes the frames needed by time `t`, then interpolates every bone.
void place(RpSkinSkeleton* s, RwReal t) {
  const RpSkinAnim* anim = s->anim;
  const RpSkinFrame* frames = anim->pFrames;
  // Works forwards only: for a time before the last one placed, call restart first. The comparison
  // is strict because at exactly the previous frame's time the bone sits on its current second
  // key. With keys at 0, 1 and 2 and t = 1.5, the frame at 2 is taken since 1 < 1.5, and the bone
  // lies halfway between the last two.
  while (s->next < anim->numFrames && frames[s->next].prevFrame->time < t) {
    const RwInt32 bone = s->boneOf[s->next];
    // The frame taken links the bone's current second key, as checkAnimation made sure, so the
    // pair stays adjacent in the bone's chain. The older key must be replaced before key2 is
    // overwritten.
    s->key1[bone] = s->key2[bone];
    s->key2[bone] = s->next;
    ++s->next;
  }
  for (RwUInt32 b = 0; b < s->numBones; ++b) {
    const RpSkinFrame& k1 = frames[s->key1[b]];
    const RpSkinFrame& k2 = frames[s->key2[b]];
    RwReal u = (t - k1.time) / (k2.time - k1.time);
    // The negated test also turns a NaN into 0. Holding u in 0..1 keeps a bone on its first key
    // before that key's time and on its last key after it.
    if (!(u > 0.0f)) u = 0.0f;
    if (u > 1.0f) u = 1.0f;
    s->pose[b].q = slerp(k1.q, k2.q, u);
    s->pose[b].t = lerp(k1.t, k2.t, u);
  }
  s->time = t;
}

void unbind(RpSkin* skin) {
  // The list entry goes first, while the skeleton is still known. Clearing matricesValid makes
  // skinDraw leave the bind pose until RpSkinUpdateMatrices runs for a new skeleton.
  if (skin->skeleton) skin->skeleton->skins.remove(skin);
  skin->skeleton = nullptr;
  skin->matricesValid = false;
}

}  // namespace

// ---- the kit's side: geometry data, instances, streams, drawing ---------------------------------------
namespace rwi {

void skinGeometryRelease(RpGeometry* geometry) {
  RpSkinGeometry* data = geometry->skin;
  if (!data) return;
  release(data->indices);
  release(data->weights);
  unmake(data);
  // Cleared so that a second call finds nothing to do.
  geometry->skin = nullptr;
}

void skinAtomicRelease(RpAtomic* atomic) {
  RpSkin* skin = atomic->skin;
  if (!skin) return;
  RWTRACE("RpSkinDestroy", "%s", tag(skin));
  // Takes the skin out of the skeleton's list, which would otherwise keep a pointer to freed
  // memory.
  unbind(skin);
  // Goes over all the slots instead of asking the geometry for its bone count, since the atomic
  // may have changed geometry by now. Detaching comes before the free because the links live
  // inside the skin.
  for (RwUInt32 b = 0; b < rpSKINMAXBONES; ++b) attachToFrame(&skin->links[b], &skin->frames[b], nullptr);
  release(skin->drawPositions);
  release(skin->drawNormals);
  unmake(skin);
  atomic->skin = nullptr;
}

bool skinRead(ChunkReader& chunk, RpGeometry* geometry) {
  ChunkReader r = chunk.enter(rwID_STRUCT);
  const RwUInt32 numBones = r.u32();
  const RwUInt32 nv = static_cast<RwUInt32>(geometry->numVertices);
  // A bone takes 52 bytes (a 4-byte parent and four vectors of 12), a vertex 20 (four index bytes
  // and four 4-byte weights). Two bones and ten vertices need exactly 304 bytes after the count.
  // The sum is made in 64 bits so that a huge count cannot wrap, and a geometry that already has a
  // skin is refused.
  if (!r.ok() || geometry->skin || numBones < 1 || numBones > rpSKINMAXBONES ||
      uint64_t{numBones} * 52 + uint64_t{nv} * 20 != r.left() || !r.fits(nv, 20))
    return false;
  RpSkinGeometry* data = make<RpSkinGeometry>();
  if (!data) return false;
  data->numBones = numBones;
  data->numVertices = geometry->numVertices;
  bool ok = true;
  for (RwUInt32 b = 0; ok && b < numBones; ++b) {
    const RwInt32 parent = r.i32();
    RwMatrix& m = data->inverseBind[b];
    RwMatrixSetIdentity(&m);
    m.right = r.v3d();
    m.up = r.v3d();
    m.at = r.v3d();
    m.pos = r.v3d();
    data->parents[b] = parent;
    // Demanding that a parent come earlier rules out cycles and gives the order
    // RpSkinUpdateMatrices needs.
    ok = r.ok() && (b == 0 ? parent == -1 : parent >= 0 && static_cast<RwUInt32>(parent) < b) && finite(m.right) &&
         finite(m.up) && finite(m.at) && finite(m.pos);
  }
  if (ok && nv) {
    data->indices = static_cast<RwUInt8(*)[4]>(alloc(sizeof(RwUInt8[4]) * nv));
    data->weights = static_cast<RwReal(*)[4]>(alloc(sizeof(RwReal[4]) * nv));
    ok = data->indices && data->weights;
  }
  for (RwUInt32 v = 0; ok && v < nv; ++v) {
    ok = r.bytes(data->indices[v], 4);
    RwReal sum = 0.0f;
    for (int k = 0; ok && k < 4; ++k) {
      const RwReal w = r.f32();
      data->weights[v][k] = w;
      // The index is checked even where its weight is 0.
      ok = r.ok() && finite(w) && w >= 0.0f && data->indices[v][k] < numBones;
      sum += w;
    }
    // Allows for rounding in the stored weights; they are kept as read and not rescaled. A sum of
    // 0.995 passes, 0.98 does not.
    ok = ok && std::fabs(sum - 1.0f) <= 0.01f;
  }
  // The data must end exactly here; skipRest then moves the outer chunk past whatever follows the
  // struct.
  ok = ok && r.ok() && r.left() == 0 && chunk.skipRest();
  if (!ok) {
    release(data->indices);
    release(data->weights);
    unmake(data);
    return false;
  }
  // Attached only once everything has been read and checked, so a failed read leaves the geometry
  // without a skin.
  geometry->skin = data;
  return true;
}

uint64_t skinChunkSize(const RpGeometry* geometry) {
  const RpSkinGeometry* data = geometry->skin;
  if (!data) return 0;
  // Two 12-byte chunk headers and the bone count, then the data. Two bones and ten vertices give
  // 28 + 104 + 200 = 332. This must stay equal to what skinWrite puts out.
  return 12 + 12 + 4 + uint64_t{data->numBones} * 52 + uint64_t(data->numVertices) * 20;
}

bool skinWrite(RwStream* stream, const RpGeometry* geometry) {
  const RpSkinGeometry* data = geometry->skin;
  // Nothing is written for a geometry without a skin, in line with the size of 0 from
  // skinChunkSize.
  if (!data) return true;
  const uint64_t body = 4 + uint64_t{data->numBones} * 52 + uint64_t(data->numVertices) * 20;
  auto f32 = [&](RwReal v) {
    RwUInt32 w;
    std::memcpy(&w, &v, 4);
    return streamWriteU32(stream, w);
  };
  auto v3d = [&](const RwV3d& v) { return f32(v.x) && f32(v.y) && f32(v.z); };
  // The outer length covers the inner header too, hence the 12 added to the body.
  bool ok = streamWriteHeader(stream, rwID_SKIN, static_cast<RwUInt32>(12 + body)) &&
            streamWriteHeader(stream, rwID_STRUCT, static_cast<RwUInt32>(body)) &&
            streamWriteU32(stream, data->numBones);
  for (RwUInt32 b = 0; ok && b < data->numBones; ++b) {
    const RwMatrix& m = data->inverseBind[b];
    // The root's parent of -1 is written as its unsigned bit pattern.
    ok = streamWriteU32(stream, static_cast<RwUInt32>(data->parents[b])) && v3d(m.right) && v3d(m.up) &&
         v3d(m.at) && v3d(m.pos);
  }
  for (RwInt32 v = 0; ok && v < data->numVertices; ++v) {
    ok = streamWrite(stream, data->indices[v], 4);
    for (int k = 0; ok && k < 4; ++k) ok = f32(data->weights[v][k]);
  }
  return ok;
}

// Replaces the caller's vertex pointers with skinned copies. On each early return they are left
// untouched, so the caller goes on with the unskinned vertices. The copies belong to the skin and
// last until its next draw or its release.
void skinDraw(RpAtomic* atomic, const RwV3d** positions, const RwV3d** normals) {
  RpSkin* skin = atomic->skin;
  const RpGeometry* g = atomic->geometry;
  if (!skin || !g || skin->geometry != g || !g->skin || !skin->skeleton || !skin->matricesValid) return;
  const RpSkinGeometry* data = g->skin;
  const RwInt32 nv = g->numVertices;
  if (nv <= 0 || !*positions) return;
  // The buffers only grow, so most draws allocate nothing.
  if (skin->drawCapacity < nv) {
    release(skin->drawPositions);
    release(skin->drawNormals);
    skin->drawPositions = static_cast<RwV3d*>(alloc(sizeof(RwV3d) * static_cast<size_t>(nv)));
    skin->drawNormals = static_cast<RwV3d*>(alloc(sizeof(RwV3d) * static_cast<size_t>(nv)));
    skin->drawCapacity = skin->drawPositions && skin->drawNormals ? nv : 0;
    if (!skin->drawCapacity) return;
  }
  const RwV3d* in = *positions;
  const RwV3d* inNormals = *normals;
  for (RwInt32 v = 0; v < nv; ++v) {
    RwV3d p{0.0f, 0.0f, 0.0f}, n{0.0f, 0.0f, 0.0f};
    for (int k = 0; k < 4; ++k) {
      const RwReal w = data->weights[v][k];
      if (w == 0.0f) continue;
      const RwMatrix& m = skin->skin[data->indices[v][k]];
      const RwV3d& a = in[v];
      // The vertex goes through each bone's matrix as a row vector and the results are added by
      // weight. Normals below leave out pos, as directions do not move with a translation.
      p.x += w * (a.x * m.right.x + a.y * m.up.x + a.z * m.at.x + m.pos.x);
      p.y += w * (a.x * m.right.y + a.y * m.up.y + a.z * m.at.y + m.pos.y);
      p.z += w * (a.x * m.right.z + a.y * m.up.z + a.z * m.at.z + m.pos.z);
      if (inNormals) {
        const RwV3d& c = inNormals[v];
        n.x += w * (c.x * m.right.x + c.y * m.up.x + c.z * m.at.x);
        n.y += w * (c.x * m.right.y + c.y * m.up.y + c.z * m.at.y);
        n.z += w * (c.x * m.right.z + c.y * m.up.z + c.z * m.at.z);
      }
    }
    skin->drawPositions[v] = p;
    // Blending shortens normals: two unit normals at right angles, weighted equally, give a length
    // of about 0.707.
    if (inNormals) RwV3dNormalize(&skin->drawNormals[v], &n);
  }
  *positions = skin->drawPositions;
  if (inNormals) *normals = skin->drawNormals;
}

}  // namespace rwi

// ---- public calls ------------------------------------------------------------------------------------------------
RwUInt32 RpSkinGeometryGetNumBones(const RpGeometry* geometry) {
  return geometry && geometry->skin ? geometry->skin->numBones : 0;
}

RpGeometry* RpSkinGeometryCopySkin(RpGeometry* to, const RpGeometry* from) {
  RWTRACE("RpSkinGeometryCopySkin", "%s, %s", rwi::tag(to), rwi::tag(from));
  if (!to || !from || to->numVertices != from->numVertices) return nullptr;
  RpSkinGeometry* copy = nullptr;
  if (const RpSkinGeometry* data = from->skin) {
    // The copy is completed before `to` is touched, so a failed allocation changes nothing.
    copy = rwi::make<RpSkinGeometry>();
    if (!copy) return nullptr;
    copy->numBones = data->numBones;
    copy->numVertices = data->numVertices;
    std::memcpy(copy->parents, data->parents, sizeof copy->parents);
    std::memcpy(copy->inverseBind, data->inverseBind, sizeof copy->inverseBind);
    const size_t n = static_cast<size_t>(data->numVertices);
    if (n) {
      copy->indices = static_cast<RwUInt8(*)[4]>(rwi::alloc(sizeof(RwUInt8[4]) * n));
      copy->weights = static_cast<RwReal(*)[4]>(rwi::alloc(sizeof(RwReal[4]) * n));
      if (!copy->indices || !copy->weights) {
        rwi::release(copy->indices);
        rwi::release(copy->weights);
        rwi::unmake(copy);
        return nullptr;
      }
      std::memcpy(copy->indices, data->indices, sizeof(RwUInt8[4]) * n);
      std::memcpy(copy->weights, data->weights, sizeof(RwReal[4]) * n);
    }
  }
  // Only now is the old skin freed, which also makes it work when `to` and `from` are the same
  // geometry.
  rwi::skinGeometryRelease(to);
  to->skin = copy;
  return to;
}

RpSkin* RpSkinAtomicGetSkin(RpAtomic* atomic) {
  if (!atomic) return nullptr;
  // An instance made for another geometry is dropped, and with it its skeleton binding and
  // attached frames; the new one starts unbound.
  if (atomic->skin && atomic->skin->geometry != atomic->geometry) rwi::skinAtomicRelease(atomic);
  if (!atomic->geometry || !atomic->geometry->skin) return nullptr;
  if (!atomic->skin) {
    RpSkin* skin = rwi::make<RpSkin>();
    if (!skin) return nullptr;
    skin->tag = rwi::newTag(rwi::Kind::Skin);
    skin->atomic = atomic;
    skin->geometry = atomic->geometry;
    // Until the first RpSkinUpdateMatrices, RpSkinGetBoneMatrix therefore answers identity
    // matrices.
    for (RwMatrix& m : skin->bone) RwMatrixSetIdentity(&m);
    for (RwMatrix& m : skin->skin) RwMatrixSetIdentity(&m);
    atomic->skin = skin;
    RWTRACE("RpSkinAtomicGetSkin", "%s -> %s", rwi::tag(atomic), rwi::tag(skin));
  }
  return atomic->skin;
}

RwUInt32 RpSkinGetNumBones(const RpSkin* skin) { return skin ? skin->geometry->skin->numBones : 0; }

RpSkinSkeleton* RpSkinSkeletonCreate(RpSkin* skin) {
  RpSkinSkeleton* s = nullptr;
  if (skin && !rwi::fault("RpSkinSkeletonCreate")) s = rwi::make<RpSkinSkeleton>();
  if (s) {
    s->tag = rwi::newTag(rwi::Kind::Skeleton);
    s->numBones = RpSkinGetNumBones(skin);
    for (RpSkinInterpFrame& f : s->pose) setIdentity(f);
  }
  RWTRACE("RpSkinSkeletonCreate", "%s -> %s", rwi::tag(skin), rwi::tag(s));
  return s;
}

// Each unbind shortens the list, so taking its first entry until it is empty reaches every bound
// skin.
RwBool RpSkeletonDestroy(RpSkinSkeleton* s) {
  RWTRACE("RpSkeletonDestroy", "%s", rwi::tag(s));
  if (!s) return FALSE;
  while (s->skins.size()) unbind(s->skins[0]);
  rwi::release(s->boneOf);
  rwi::unmake(s);
  return TRUE;
}

RwUInt32 RpSkinSkeletonGetNumBones(const RpSkinSkeleton* s) { return s ? s->numBones : 0; }

RpSkin* RpSkinSetSkeleton(RpSkin* skin, RpSkinSkeleton* s) {
  if (!skin) return nullptr;
  // Binding the same skeleton again must not go through unbind, which would mark the matrices as
  // not computed.
  if (skin->skeleton == s) return skin;
  // Tested before unbind, so a refusal keeps the old binding.
  if (s && s->numBones != RpSkinGetNumBones(skin)) return nullptr;
  unbind(skin);
  if (s) {
    // If the list cannot grow, null is answered and the skin is left bound to none.
    if (!s->skins.push(skin)) return nullptr;
    skin->skeleton = s;
  }
  return skin;
}

RpSkinSkeleton* RpSkinGetSkeleton(const RpSkin* skin) { return skin ? skin->skeleton : nullptr; }

RpSkinSkeleton* RpSkinSkeletonSetCurrentAnim(RpSkinSkeleton* s, RpSkinAnim* anim) {
  RWTRACE("RpSkinSkeletonSetCurrentAnim", "%s, %s", rwi::tag(s), anim ? "anim" : "null");
  if (!s) return nullptr;
  // Cleared first, so each failure below leaves the skeleton without an animation and with its
  // pose as it was. boneOf may be overwritten by a refused animation, which does not matter while
  // `anim` is null.
  s->anim = nullptr;
  s->time = 0.0f;
  if (!anim) return s;
  // A zero or negative frame count passes by here and is refused by checkAnimation before anything
  // is written to boneOf.
  if (anim->numFrames > s->boneOfCapacity) {
    if (anim->numFrames > (1 << 24)) return nullptr;
    rwi::release(s->boneOf);
    s->boneOf = static_cast<RwUInt8*>(rwi::alloc(static_cast<size_t>(anim->numFrames)));
    s->boneOfCapacity = s->boneOf ? anim->numFrames : 0;
    if (!s->boneOf) return nullptr;
  }
  if (!checkAnimation(anim, s->numBones, s->boneOf)) return nullptr;
  // Must be set before place, which reads the frames through it.
  s->anim = anim;
  restart(s);
  place(s, 0.0f);
  return s;
}

RpSkinAnim* RpSkinSkeletonGetCurrentAnim(const RpSkinSkeleton* s) { return s ? s->anim : nullptr; }

RpSkinSkeleton* RpSkinSkeletonSetCurrentAnimTime(RpSkinSkeleton* s, RwReal time) {
  if (!s || !s->anim || !finite(time)) return s;
  if (time < 0.0f) time = 0.0f;
  if (time > s->anim->duration) time = s->anim->duration;
  // The new time may lie before the current keys, and place cannot go back. The walk from the
  // first keys makes this dearer than RpSkinSkeletonAddAnimTime for a time late in a long
  // animation.
  restart(s);
  place(s, time);
  return s;
}

RwReal RpSkinSkeletonGetCurrentAnimTime(const RpSkinSkeleton* s) { return s ? s->time : 0.0f; }

RpSkinSkeleton* RpSkinSkeletonAddAnimTime(RpSkinSkeleton* s, RwReal time) {
  if (!s || !s->anim || !finite(time) || time < 0.0f) return s;
  RwReal t = s->time + time;
  // Landing exactly on the duration does not wrap; the next step beyond it does. With a duration
  // of 2, time 1.5 plus 1 gives 0.5; 1.5 plus 5 also gives 0.5 and still makes a single callback,
  // though the end was passed three times.
  if (t > s->anim->duration) {
    t = std::fmod(t, s->anim->duration);
    restart(s);
    place(s, t);
    // Called last, with the new time and pose already in place, so the callback may set another
    // animation or time. Its result is ignored.
    if (s->loopCallback) s->loopCallback(s, s->loopData);
    return s;
  }
  // No restart is needed, since t is not before the time last placed.
  place(s, t);
  return s;
}

RpSkinSkeleton* RpSkinSkeletonSetAnimLoopCallBack(RpSkinSkeleton* s, RpSkinSkeletonCallBack callback, void* data) {
  RWTRACE("RpSkinSkeletonSetAnimLoopCallBack", "%s, %s", rwi::tag(s), rwi::fnName(reinterpret_cast<const void*>(callback)));
  if (!s) return nullptr;
  s->loopCallback = callback;
  s->loopData = data;
  return s;
}

RpSkinSkeleton* RpSkinSkeletonBlend(RpSkinSkeleton* out, const RpSkinSkeleton* in1, const RpSkinSkeleton* in2,
                                    RwReal alpha) {
  if (!out || !in1 || !in2 || in1->numBones != out->numBones || in2->numBones != out->numBones || !finite(alpha))
    return nullptr;
  for (RwUInt32 b = 0; b < out->numBones; ++b) {
    // Copied, so that writing to `out` cannot disturb an input when they are the same skeleton.
    // alpha is not held in 0..1: for translations of 0 and 2, an alpha of 1.5 gives 3.
    const RpSkinInterpFrame a = in1->pose[b];
    const RpSkinInterpFrame c = in2->pose[b];
    out->pose[b].q = slerp(a.q, c.q, alpha);
    out->pose[b].t = lerp(a.t, c.t, alpha);
  }
  return out;
}

RpSkinInterpFrame* RpSkinSkeletonGetInterpFrame(RpSkinSkeleton* s, RwUInt32 bone) {
  return s && bone < s->numBones ? &s->pose[bone] : nullptr;
}

RpSkin* RpSkinUpdateMatrices(RpSkin* skin) {
  if (!skin || !skin->skeleton) return nullptr;
  const RpSkinGeometry* data = skin->geometry->skin;
  const RpSkinSkeleton* s = skin->skeleton;
  // Ascending order means that the parent's matrix is ready when a bone needs it. Without
  // rotations, a root at (1,0,0) and a child at (0,2,0) relative to it put the child at (1,2,0).
  for (RwUInt32 b = 0; b < data->numBones; ++b) {
    RwMatrix local;
    poseMatrix(&local, s->pose[b]);
    if (b == 0)
      skin->bone[0] = local;
    else
      RwMatrixMultiply(&skin->bone[b], &local, &skin->bone[data->parents[b]]);
    // Takes a vertex from the bind pose into the bone's space and out again to where the bone is
    // now. For a bone still in its bind pose the two cancel out and the vertex stays put.
    RwMatrixMultiply(&skin->skin[b], &data->inverseBind[b], &skin->bone[b]);
    if (RwFrame* frame = skin->frames[b]) {
      *RwFrameGetMatrix(frame) = skin->bone[b];
      // The matrix was written directly, so the frame has to be told that it changed.
      RwFrameUpdateObjects(frame);
    }
  }
  skin->matricesValid = true;
  return skin;
}

const RwMatrix* RpSkinGetBoneMatrix(const RpSkin* skin, RwUInt32 bone) {
  // Answers the last computed matrix even after the skeleton has been unbound.
  return skin && bone < RpSkinGetNumBones(skin) ? &skin->bone[bone] : nullptr;
}

RpSkin* RpSkinAttachFrameToBone(RpSkin* skin, RwUInt32 bone, RwFrame* frame) {
  RWTRACE("RpSkinAttachFrameToBone", "%s, %u, %s", rwi::tag(skin), bone, rwi::tag(frame));
  if (!skin || bone >= RpSkinGetNumBones(skin)) return nullptr;
  rwi::attachToFrame(&skin->links[bone], &skin->frames[bone], frame);
  return skin;
}

#if defined(QUIMBLES_OLDER)
RwBool RpSkinGetCurrentAnimTime(RpSkin* skin, RwReal* time) {
  if (!skin || !time) return FALSE;
  *time = skin->skeleton ? skin->skeleton->time : 0.0f;
  return TRUE;
}
#else
RwReal RpSkinGetCurrentAnimTime(const RpSkin* skin) {
  return skin && skin->skeleton ? skin->skeleton->time : 0.0f;
}
#endif

RpSkin* RpSkinSetCurrentAnimTime(RpSkin* skin, RwReal time) {
  if (!skin) return nullptr;
  // The clock belongs to the skeleton, so other skins bound to it move as well; without a skeleton
  // nothing happens. The matrices follow at the next RpSkinUpdateMatrices.
  RpSkinSkeletonSetCurrentAnimTime(skin->skeleton, time);
  return skin;
}
