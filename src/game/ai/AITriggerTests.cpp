// The trigger event codes (0 to 121), the contact, variable and plane
// geometry tests they share, and the spatial and player-detection codes.
//
// Each code is one row of checkGlobalEvents and gives one bool; a code
// without a test (and any code of 122 or more) is false. Side effects are
// few and fixed: code 46 consumes the current object's INITIALIZE bit, the
// contact tests record the touched entity in the current object (LastCollide
// and LAST_COL), the detection codes refresh the current object's cached
// player measurements at most once per AI frame and may raise the HUD's
// Siren.
//
// Without a player character (no "torvo") nothing is touched by the
// player, the player is never detected and code 100 is true. Questions only
// a character answers (43-45) are false for other kinds; code 114 needs a
// path whose ends differ.
#include <cmath>
#include <cstdlib>

#include "AIEventMasks.h"
#include "AITriggerCheck.h"
#include "CAIManager.h"
#include "CharacterActorEntity.h"
#include "CollisionPrimitive.h"
#include "EntityChaser.h"
#include "GameTimer.h"
#include "MovementResolver.h"
#include "PathControl.h"
#include "PathEntity.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "StoryCamera.h"
#include "ZMath.h"
#include "ZMatrix4.h"

// ---- plane geometry -----------------------------------------------------------------------------

namespace {
// Zero counts as positive, so 0 and 5 agree while 0 and -5 do not. That is why lines_intersect
// first rules out values near zero with kEpsilon.
bool sameSigns(float a, float b) { return (a >= 0.0f) == (b >= 0.0f); }
constexpr float kEpsilon = 0.0001f;
}  // namespace

// Tests two segments, 1-2 and 3-4, in a plane. Returns 0 when they miss, 1 when they cross (the
// only case that writes x and y) and 2 when they lie along one line. The callers here compare the
// result with 0 only, so 2 counts as a hit for them.
int lines_intersect(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, float* x,
                    float* y) {
  // Implicit form of the line through points 1 and 2: a1*x + b1*y + c1 is 0 on the line, and its
  // sign tells the side a point is on. The value grows with the segment's length, so it is not a
  // plain distance.
  const float a1 = y2 - y1;
  const float b1 = x1 - x2;
  const float c1 = x2 * y1 - x1 * y2;
  const float r3 = a1 * x3 + b1 * y3 + c1;
  const float r4 = a1 * x4 + b1 * y4 + c1;
  // Both ends of the second segment clearly on one side means no crossing. An end within kEpsilon
  // of the line counts as touching and goes on to the next test.
  if (std::fabs(r3) >= kEpsilon && std::fabs(r4) >= kEpsilon && sameSigns(r3, r4)) return 0;

  const float a2 = y4 - y3;
  const float b2 = x3 - x4;
  const float c2 = x4 * y3 - x3 * y4;
  const float r1 = a2 * x1 + b2 * y1 + c2;
  const float r2 = a2 * x2 + b2 * y2 + c2;
  // The same test with the roles swapped is needed, because the first one only shows that segment
  // 3-4 straddles the endless line through 1-2. With (0,0)-(1,0) and (5,-1)-(5,1) the first test
  // passes, but here r1 is -10 and r2 is -8, so the answer is 0.
  if (std::fabs(r1) >= kEpsilon && std::fabs(r2) >= kEpsilon && sameSigns(r1, r2)) return 0;

  const float denom = a1 * b2 - a2 * b1;
  // The determinant vanishes for parallel lines, and dividing by it would fail. Parallel segments
  // that got past both side tests lie on one line; whether they overlap is not tested, and x and y
  // stay unwritten.
  if (std::fabs(denom) < kEpsilon) return 2;
  const float offset = std::fabs(denom) / 2.0f;
  float num = b1 * c2 - b2 * c1;
  const float px = (num < 0.0f ? num - offset : num + offset) / denom;
  num = a2 * c1 - a1 * c2;
  const float py = (num < 0.0f ? num - offset : num + offset) / denom;
  // Either output pointer may be null when the caller wants only the answer.
  if (x) *x = px;
  if (y) *y = py;
  return 1;
}

// Returns the squared distance on the ground (x and z) and leaves the height difference to the
// optional dy. Thresholds for the result must be squared as well: 40000 stands for 200 units. Both
// entities must be non-null.
float get2D_Distance(SceneEntity* a, SceneEntity* b, float* dy) {
  const ZVec3& pa = a->getPosition();
  const ZVec3& pb = b->getPosition();
  if (dy) *dy = std::fabs(pa.y - pb.y);
  const float dx = pa.x - pb.x;
  const float dz = pa.z - pb.z;
  return dx * dx + dz * dz;
}

// ---- contact and variable tests -------------------------------------------------------------

bool CAIManager::IsOnTopOf(SceneEntity* a, SceneEntity* b) {
  const ZVec3& pa = a->getPosition();
  const ZVec3& pb = b->getPosition();
  const float dy = pa.y - pb.y;
  if (dy <= 0.0f) return false;
  // The height difference must exceed the offset on each ground axis, which gives a square cone
  // opening upwards from b. At 100 above, offsets of 60 and 80 count as on top, an offset of 100
  // does not. Only positions are compared, not sizes.
  return dy > std::fabs(pa.x - pb.x) && dy > std::fabs(pa.z - pb.z);
}

// The callable form of the inline body in AITriggerCheck.h. testTrigger uses that body directly,
// so both give the same answers.
bool CAIManager::VariableComparison(short row) { return compareVariables(row); }

// The older builds' form is in AITriggerTestsOlderBuilds.cpp.
#if !defined(QUIMBLES_OLDER)
bool CAIManager::CollideWithEntityType(short code) {
  // Walks the contacts of the current object's own entity, which need not be the entity the
  // trigger is tested for. For most codes the first matching contact is recorded and ends the
  // walk; codes 31 and 36 need two contacts.
  if (!m_ObjectList) return false;
  OBJECT_BLOCK& o = currentObject();
  SceneEntity* self = o.ENTITY_PTR;
  // From here on, each way out has to stop timer 5 first; the return above comes before the start.
  VexStartTimer(5);
  bool result = false;
  // Code 35 asks about the player instead of the current object, so it is answered before the
  // contact list is fetched and records no entity.
  if (code == 35) {
    result = p_Torvey && p_Torvey->getbCollisionResult();
    VexStopTimer(5);
    return result;
  }
  MovementResolver* mr = self ? self->getMovementResolver() : nullptr;
  ZSListIterator<EntityCollisionResolve*>* it = mr ? mr->getCollEntityIterator() : nullptr;
  if (!it) {
    VexStopTimer(5);
    return false;
  }
  // lastCollidedRule later reads LastCollide for entity rows of type 13. As testTrigger runs the
  // contact tests before the distance test, one trigger can measure the distance to the entity it
  // has just found touching.
  auto record = [&o](SceneEntity* e) { o.LastCollide = o.LAST_COL = e; };
  // These outlive a single loop pass because codes 31 and 36 combine two contacts from the same
  // list.
  bool smasher = false, smasherPart = false, hammer = false;
  for (it->first(); !it->isDone() && !result; it->next()) {
    EntityCollisionResolve* r = it->currentItem();
    SceneEntity* e = r ? r->getEntity() : nullptr;
    if (!e) continue;
    const int type = e->getType();
    const uint32_t props = e->getProperties();
    bool match = false;
    switch (code) {
      case 2: match = type == SceneEntity::ENTITY_TOKEN1; break;
      case 12: match = type == SceneEntity::ENTITY_LADDER_BOT; break;
      case 14: match = type == SceneEntity::ENTITY_LADDER_TOP; break;
      case 15: {
        if (type != SceneEntity::ENTITY_LEDGE) break;
        PathEntity* ledge = dynamic_cast<PathEntity*>(e);
        // Points 0 and 1 are dereferenced below without a check, so a path with fewer than two
        // points has to be dropped here.
        if (!ledge || ledge->getPointCount() < 2 || !self) break;
        const ZVec3 p = self->getPosition();
        ZVec3 dir = self->getDirection();
        // With a unit direction, the probe below reaches exactly 200 units ahead.
        dir.normalize();
        const ZVec3 q = p + dir * 200.0f;
        const ZVec3 l0 = *ledge->getPoint(0);
        const ZVec3 l1 = *ledge->getPoint(1);
        // The ledge must be more than 70 units above the entity's position; only the height of its
        // second point is looked at.
        if (!(p.y + 70.0f < l1.y)) break;
        float ix, iz;
        // Seen from above, the probe must meet the ledge segment. The crossing point itself is not
        // used.
        if (lines_intersect(p.x, p.z, q.x, q.z, l0.x, l0.z, l1.x, l1.z, &ix, &iz) == 0) break;
        ZVec3 edge = l1 - l0;
        const float length = edge.length();
        ZVec3 u = edge;
        u.normalize();
        // k is how far along the ledge the entity stands, measured from l0. For a ledge from
        // (0,100,0) to (300,100,0) and an entity at (120,0,-50), k is 120 and the length 300, so
        // it matches; level with or beyond either end it does not.
        const float k = u.dot(p - l0);
        match = k > 0.0f && k < length;
        break;
      }
      case 16: match = type == SceneEntity::ENTITY_ZIP_TOP; break;
      case 17: match = type == SceneEntity::ENTITY_ZIP_BOT; break;
      case 18: match = (props & 0x40) != 0; break;
      case 19: match = type == SceneEntity::ENTITY_SMASHER; break;
      case 21: match = type == SceneEntity::ENTITY_TOKEN2; break;
      case 22: match = type == SceneEntity::ENTITY_MANUAL; break;
      case 23: {
        if (!(props & 0x80) || !self) break;
        // An entity standing on the thing does not count as being up against it.
        if (IsOnTopOf(self, e)) break;
        const ZVec3& fo = self->getRotation().getForwardVec();
        const ZVec3& fe = e->getRotation().getForwardVec();
        const float a = std::atan2(fo.x, fo.z);
        const float b = std::atan2(fe.x, fe.z);
        float d = b - a;
        // Both headings come from atan2, so their difference can be negative; one full turn brings
        // it into the range from 0 to 2 pi. Headings of 3.0 and -3.0 give -6.0, which becomes
        // about 0.28, the small angle they really differ by.
        if (d < 0.0f) d += 6.2831855f;
        // Accepts headings within 60 degrees of each other. After the wrap, a small negative angle
        // shows up just below a full turn, hence the second bound at 300 degrees.
        if (!(d < 1.0471975f || d > 5.2359877f)) break;
        const float dx = self->getPosition().x - e->getPosition().x;
        const float dz = self->getPosition().z - e->getPosition().z;
        const float dist = std::sqrt(dx * dx + dz * dz);
        const float c = std::atan2(dx, dz);
        // The sideways part of the offset, measured across the touched entity's forward axis. If
        // that entity faces +z at the origin and self is at x 50, z -100, the distance is about
        // 111.8 and the result about -50, which passes the limit of 80.
        const float lateral = static_cast<float>(static_cast<double>(dist) * std::sin(static_cast<double>(b - c)));
        match = std::abs(static_cast<long>(lateral)) < 80;
        break;
      }
      case 24: match = type == SceneEntity::ENTITY_TRAIN; break;
      case 25: match = type == SceneEntity::ENTITY_SUDDEN_DEATH; break;
      case 26: match = type == SceneEntity::ENTITY_SNOWBALL; break;
      case 27: match = type == SceneEntity::ENTITY_STALACTITE; break;
      case 28: match = type == SceneEntity::ENTITY_BOUNCY; break;
      case 29: match = type == SceneEntity::ENTITY_BREAKABLE_LARGE; break;
      case 30: match = type == SceneEntity::ENTITY_BREAKABLE_SMALL && self && !IsOnTopOf(self, e); break;
      // Needs an ENTITY_SMASHER whose object has variable 0 equal to 1, plus an
      // ENTITY_SMASHER_PART2, in either order in the list. Only the smasher is recorded, and it
      // stays recorded even when the part is not found and the answer is false.
      case 31:
        if (type == SceneEntity::ENTITY_SMASHER) {
          OBJECT_BLOCK* other = objectOf(e);
          if (other && other->entity_variable[0] == 1) {
            record(e);
            smasher = true;
          }
        } else if (type == SceneEntity::ENTITY_SMASHER_PART2) {
          smasherPart = true;
        }
        if (smasher && smasherPart) result = true;
        continue;
      case 34: match = type == SceneEntity::ENTITY_LADDER_TOP && self && self->getbCollisionResult(); break;
      case 36:
        if (type == SceneEntity::ENTITY_HSMASHER) {
          // The first contact was stored in LastCollide, so a second record of that same entity
          // does not complete the pair. The second entity is not recorded.
          if (hammer && e != o.LastCollide) {
            result = true;
          } else if (!hammer) {
            record(e);
            hammer = true;
          }
        }
        continue;
      default: break;
    }
    if (match) {
      record(e);
      result = true;
    }
  }
  VexStopTimer(5);
  return result;
}
#endif

// ---- the spatial and detection codes --------------------------------------------------------------

void CAIManager::refreshPlayerDetection(SceneEntity* entity, bool siren) {
  // Callers must have checked p_Torvey, the entity and the object list, as detectionEvent does;
  // nothing is checked again here.
  OBJECT_BLOCK& o = currentObject();
  if (o.distanceToMainCharSet == VEXFrameCounter) return;
  float dy = 0.0f;
  o.distanceToMainChar = get2D_Distance(entity, p_Torvey, &dy);
  o.y_distanceToMainChar = dy;
  // Line of sight and facing are worked out only for a player in range. Otherwise both flags keep
  // their earlier values, so a reader has to test distance and height along with them.
  if (o.distanceToMainChar <= VXD_FD && o.y_distanceToMainChar < 200.0f) {
    o.LOS_ToMainChar = entity->isLOSFree(*p_Torvey) ? 1 : 0;
    o.facingMainChar = entity->isFacingEntity(*p_Torvey) ? 1 : 0;
  }
  o.distanceToMainCharSet = VEXFrameCounter;
  // Only the call that does the frame's measuring for this object gets here, and detectionEvent
  // passes false for code 74. Siren is raised from 0 only, so another value is not overwritten.
  if (siren && o.distanceToMainChar < VXD_FD_WARN && o.y_distanceToMainChar < 200.0f && m_HUD.Siren == 0)
    m_HUD.Siren = 1;
}

bool CAIManager::checkSpatialEvent(int code, const TRIGGER_TABLE& trigger, uint32_t events, SceneEntity* entity) {
  // The sign is dropped here, whereas checkTriggerDistance takes a negative distance to mean
  // "outside". Even 32768 squared is 2^30 and fits an int.
  const int r = std::abs(static_cast<int>(trigger.Distance()));
  const float r2 = static_cast<float>(r * r);
  switch (code) {
    case 69: {
      SceneEntity* a = lookUpEntity(trigger.Entity1());
      SceneEntity* b = lastCollidedRule(trigger.Entity2());
      // A missing entity counts as far away. The test is the full 3D distance, and being exactly
      // at the radius is not beyond it.
      if (!a || !b) return true;
      return (a->getPosition() - b->getPosition()).lengthSquared() > r2;
    }
    case 70:
    case 101:
    case 102:
    case 103: {
      SceneEntity* a = lookUpEntity(trigger.Entity1());
      SceneEntity* b = lookUpEntity(trigger.Entity2());
      // Code 103 is the opposite of 102, so without both entities it is the only one of the four
      // that holds.
      if (!a || !b) return code == 103;
      const ZVec3 d = a->getPosition() - b->getPosition();
      const float ground = d.x * d.x + d.z * d.z;
      const float dy = std::fabs(d.y);
      if (code == 70) return ground <= r2;
      if (code == 101) return dy < 50.0f && ground <= r2;
      if (code == 102) return dy < 50.0f;
      return dy >= 50.0f;
    }
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
      return detectionEvent(code, entity);
    case 100:
    case 106: {
      if (!p_Torvey || !entity || !m_ObjectList) return code == 100;
      OBJECT_BLOCK& o = currentObject();
      // Reuses the measurement a detection code made this frame. Otherwise only the distances are
      // taken and the frame stamp is left alone: line of sight and facing were not refreshed, so a
      // later detection code must still do its full measurement.
      if (o.distanceToMainCharSet != VEXFrameCounter) {
        float dy = 0.0f;
        o.distanceToMainChar = get2D_Distance(entity, p_Torvey, &dy);
        o.y_distanceToMainChar = dy;
      }
      // 4000000 is 2000 units squared. A running conversation counts as out of range, so code 100
      // is true throughout it.
      const bool inRange =
          o.distanceToMainChar <= 4000000.0f && o.y_distanceToMainChar < 200.0f && m_DialogState == 0;
      return code == 106 ? inRange : !inRange;
    }
    case 104:
    case 105: {
      if (!(events & (code == 104 ? eGLOBAL_EVENT_STICK_LEFT : eGLOBAL_EVENT_STICK_RIGHT)) || !entity) return false;
      const ZVec3 p = entity->getPosition();
      const ZVec3& side = entity->getRotation().getSideVec();
      // The probe starts 100 units to the side the stick points to and runs 300 units ahead. The
      // code is true when, seen from above, that line still meets the ledge held in ledge_pt1 and
      // ledge_pt2.
      const ZVec3 start = code == 104 ? p + side * 100.0f : p - side * 100.0f;
      ZVec3 dir = entity->getDirection();
      dir.normalize();
      const ZVec3 end = start + dir * 300.0f;
      float ix, iz;
      return lines_intersect(start.x, start.z, end.x, end.z, ledge_pt1.x, ledge_pt1.z, ledge_pt2.x, ledge_pt2.z, &ix,
                             &iz) != 0;
    }
    case 107: {
      MovementResolver* mr = entity ? entity->getMovementResolver() : nullptr;
      ZSListIterator<PlanarCollisionResolve*>* it = mr ? mr->getCollIterator() : nullptr;
      if (!it) return false;
      for (it->first(); !it->isDone(); it->next()) {
        PlanarCollisionResolve* record = it->currentItem();
        if (record && record->isFloorCollision(entity)) return true;
      }
      return false;
    }
    case 110:
    case 111: {
      if (!entity) return false;
      // Without a camera both axes stay zero, so the stick adds nothing to the entity's direction
      // below.
      ZVec3 s(0.0f, 0.0f, 0.0f);
      ZVec3 f(0.0f, 0.0f, 0.0f);
      SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
      if (SorbelCamera* camera = cameras ? cameras->getpCurrentCamera() : nullptr) {
        // Stick X is positive to the right and Y positive downwards (see stickEventBits), hence
        // both camera axes are negated. Height is removed before normalizing, so a tilted camera
        // does not weaken the stick.
        s = -camera->getSide();
        s.y = 0.0f;
        s.normalize();
        f = -camera->getForward();
        f.y = 0.0f;
        f.normalize();
      }
      const ZVec3 v = s * m_JoyX + f * m_JoyY;
      // The length shows whether the stick agrees with the entity's direction. For a unit
      // direction and a deflection of 0.5, pushing along it gives 1.5 (code 110), against it 0.5
      // (code 111), and sideways about 1.12, which is neither.
      const float w = (entity->getDirection() + v).length();
      return code == 110 ? w > 1.25f : w < 0.65f;
    }
    case 114: {
      PathEntity* path = dynamic_cast<PathEntity*>(lookUpEntity(trigger.Entity1()));
      if (!path || !entity) return false;
      const ZVec3 a = path->getPos(0.0f);
      const ZVec3 b = path->getPos(1.0f);
      ZVec3 d = b - a;
      if (d.normalize() == 0.0f) return false;  // the ends coincide: no line
      const ZVec3 p = entity->getPosition();
      // t is not limited to the path, so the distance is taken to the endless line through its
      // ends. For ends (0,0,0) and (10,0,0) and an entity at (15,3,0), t is 15 and the distance 3.
      const float t = (p - a).dot(d) / d.dot(d);
      const ZVec3 c = a + d * t;
      // Distance keeps its sign here, so zero or a negative value makes the code false.
      return (c - p).length() < static_cast<float>(trigger.Distance());
    }
    default:
      return false;
  }
}

// ---- the event codes ---------------------------------------------------------------------------

namespace aievents {

namespace {
using K = Kind;
// Button groups for codes 79 to 90, where one row asks about several buttons together.
constexpr uint32_t kShoulders =
    eGLOBAL_EVENT_CHARGE | eGLOBAL_EVENT_CHARGE_LOWER | eGLOBAL_EVENT_SNEAK | eGLOBAL_EVENT_SNEAK_LOWER;
constexpr uint32_t kCharges = eGLOBAL_EVENT_CHARGE | eGLOBAL_EVENT_CHARGE_LOWER;
constexpr uint32_t kSneaks = eGLOBAL_EVENT_SNEAK | eGLOBAL_EVENT_SNEAK_LOWER;
}  // namespace

// The event code is the index, so rows must stay in order and none may be dropped. A kOther row
// needs its own case in checkOtherEvent, or the code ends in the default there and is false.
extern const MaskCode kMaskCodes[kCodes] = {
    /* 0 */ {K::kNever, 0},
    /* 1 */ {K::kOther, 0},
    /* 2 */ {K::kHeld, eGLOBAL_EVENT_PAD_DOWN},
    /* 3 */ {K::kHeld, eGLOBAL_EVENT_PAD_LEFT},
    /* 4 */ {K::kHeld, eGLOBAL_EVENT_PAD_RIGHT},
    /* 5 */ {K::kHeld, eGLOBAL_EVENT_PAD_UP},
    /* 6 */ {K::kClear, eGLOBAL_EVENT_IDLE},
    /* 7 */ {K::kHeld, eGLOBAL_EVENT_USE},
    /* 8 */ {K::kFresh, eGLOBAL_EVENT_USE},
    /* 9 */ {K::kClear, eGLOBAL_EVENT_USE},
    /* 10 */ {K::kHeld, eGLOBAL_EVENT_JUMP},
    /* 11 */ {K::kFresh, eGLOBAL_EVENT_JUMP},
    /* 12 */ {K::kClear, eGLOBAL_EVENT_JUMP},
    /* 13 */ {K::kHeld, eGLOBAL_EVENT_STICK1},
    /* 14 */ {K::kHeld, eGLOBAL_EVENT_STICK_FULL},
    /* 15 */ {K::kHeld, eGLOBAL_EVENT_STICK_HALF},
    /* 16 */ {K::kHeld, eGLOBAL_EVENT_STICK_REST},
    /* 17 */ {K::kHeld, eGLOBAL_EVENT_STICK_LIGHT},
    /* 18 */ {K::kClear, eGLOBAL_EVENT_STICK1},
    /* 19 */ {K::kHeld, eGLOBAL_EVENT_CHARGE},
    /* 20 */ {K::kClear, eGLOBAL_EVENT_CHARGE},
    /* 21 */ {K::kHeld, eGLOBAL_EVENT_CHARGE_LOWER},
    /* 22 */ {K::kClear, eGLOBAL_EVENT_CHARGE_LOWER},
    /* 23 */ {K::kHeld, eGLOBAL_EVENT_IDLE},
    /* 24 */ {K::kHeld, eGLOBAL_EVENT_STICK2},
    /* 25 */ {K::kNever, 0},
    /* 26 */ {K::kNever, 0},
    /* 27 */ {K::kNever, 0},
    /* 28 */ {K::kNever, 0},
    /* 29 */ {K::kClear, eGLOBAL_EVENT_STICK2},
    /* 30 */ {K::kHeld, eGLOBAL_EVENT_SNEAK},
    /* 31 */ {K::kClear, eGLOBAL_EVENT_SNEAK},
    /* 32 */ {K::kHeld, eGLOBAL_EVENT_SNEAK_LOWER},
    /* 33 */ {K::kClear, eGLOBAL_EVENT_SNEAK_LOWER},
    /* 34 */ {K::kHeld, eGLOBAL_EVENT_SCARE},
    /* 35 */ {K::kFresh, eGLOBAL_EVENT_SCARE},
    /* 36 */ {K::kClear, eGLOBAL_EVENT_SCARE},
    /* 37 */ {K::kNever, 0},
    /* 38 */ {K::kOther, 0},
    /* 39 */ {K::kOther, 0},
    /* 40 */ {K::kNever, 0},
    /* 41-48 */ {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    /* 49 */ {K::kHeld, eGLOBAL_EVENT_CHARGE_RUN},
    /* 50 */ {K::kClear, eGLOBAL_EVENT_CHARGE_RUN},
    /* 51 */ {K::kHeld, eGLOBAL_EVENT_STICK_UP},
    /* 52 */ {K::kHeld, eGLOBAL_EVENT_STICK_DOWN},
    /* 53 */ {K::kOther, 0},
    /* 54 */ {K::kOther, 0},
    /* 55 */ {K::kHeld, eGLOBAL_EVENT_STICK_LEFT},
    /* 56 */ {K::kHeld, eGLOBAL_EVENT_STICK_RIGHT},
    /* 57-59 */ {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    /* 60 */ {K::kFresh, eGLOBAL_EVENT_CHARGE_LOWER},
    /* 61 */ {K::kFresh, eGLOBAL_EVENT_CHARGE},
    /* 62 */ {K::kFresh, eGLOBAL_EVENT_SNEAK_LOWER},
    /* 63 */ {K::kFresh, eGLOBAL_EVENT_SNEAK},
    /* 64 */ {K::kOther, 0},
    /* 65 */ {K::kBoth, eGLOBAL_EVENT_STICK_UP | eGLOBAL_EVENT_USE},
    /* 66 */ {K::kBoth, eGLOBAL_EVENT_STICK_DOWN | eGLOBAL_EVENT_USE},
    /* 67-78 */ {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    {K::kOther, 0},
    /* 79 */ {K::kHeld, kShoulders},
    /* 80 */ {K::kFresh, kShoulders},
    /* 81 */ {K::kClear, kShoulders},
    /* 82 */ {K::kHeld, eGLOBAL_EVENT_ATTACK},
    /* 83 */ {K::kFresh, eGLOBAL_EVENT_ATTACK},
    /* 84 */ {K::kClear, eGLOBAL_EVENT_ATTACK},
    /* 85 */ {K::kHeld, kCharges},
    /* 86 */ {K::kFresh, kCharges},
    /* 87 */ {K::kClear, kCharges},
    /* 88 */ {K::kHeld, kSneaks},
    /* 89 */ {K::kFresh, kSneaks},
    /* 90 */ {K::kClear, kSneaks},
    /* 91, 92 */ {K::kOther, 0}, {K::kOther, 0},
    /* 93 */ {K::kFresh, eGLOBAL_EVENT_PAD_DOWN},
    /* 94 */ {K::kFresh, eGLOBAL_EVENT_PAD_LEFT},
    /* 95 */ {K::kFresh, eGLOBAL_EVENT_PAD_RIGHT},
    /* 96 */ {K::kFresh, eGLOBAL_EVENT_PAD_UP},
    /* 97-107 */ {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    /* 108 */ {K::kNever, 0},
    /* 109 */ {K::kBoth, eGLOBAL_EVENT_STICK_REST | eGLOBAL_EVENT_ATTACK},
    /* 110, 111 */ {K::kOther, 0}, {K::kOther, 0},
    /* 112 */ {K::kHeld, eGLOBAL_EVENT_STICK2},
    /* 113 */ {K::kClear, eGLOBAL_EVENT_STICK2},
    /* 114 */ {K::kOther, 0},
    /* 115 */ {K::kFresh, eGLOBAL_EVENT_STICK2},
    /* 116-121 */ {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0}, {K::kOther, 0},
    {K::kOther, 0},
};

}  // namespace aievents

#if !defined(QUIMBLES_VARIANT_OLD)
bool CAIManager::checkGlobalEvents(const TRIGGER_TABLE& trigger, uint32_t events, SceneEntity* entity) {
  // The codes that only read the pad masks, then the others.
  const int code = trigger.Event();
  // A negative answer means the masks cannot decide the code. The previous mask is the member
  // OldGlobalEvents, even though the current one is passed in.
  const int answer = aievents::maskEvent(code, events, OldGlobalEvents);
  if (answer >= 0) return answer != 0;
  return checkOtherEvent(code, trigger, events, entity);
}
#endif

// Answers from two sources that may differ: the entity passed in and the current object o.
// testTrigger calls it directly once the mask and detection codes are dealt with.
bool CAIManager::checkOtherEvent(int code, const TRIGGER_TABLE& trigger, uint32_t events, SceneEntity* entity) {
  auto held = [events](uint32_t bit) { return (events & bit) != 0; };
  auto character = [entity]() { return dynamic_cast<CharacterActorEntity*>(entity); };
  // The null test on entity matters, as an empty slot in m_DialogInfo would otherwise match a
  // missing entity.
  auto participant = [this, entity]() {
    return m_DialogState != 0 && entity && (entity == m_DialogInfo.entity1 || entity == m_DialogInfo.entity2);
  };
  OBJECT_BLOCK* o = m_ObjectList ? &currentObject() : nullptr;
  const uint32_t sneaks = eGLOBAL_EVENT_SNEAK | eGLOBAL_EVENT_SNEAK_LOWER;
  const uint32_t directions =
      eGLOBAL_EVENT_STICK_UP | eGLOBAL_EVENT_STICK_DOWN | eGLOBAL_EVENT_STICK_LEFT | eGLOBAL_EVENT_STICK_RIGHT;

  switch (code) {
    case 1: {
      SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
      StoryCamera* story = cameras ? cameras->getStoryCamera() : nullptr;
      return story && story->isMoving();
    }
    // The argument is a contact type, not an event code; codes 41, 53, 59 and 64 translate in the
    // same way.
    case 38: return CollideWithEntityType(12);
    case 39:
    case 68: {
      MovementResolver* mr = entity ? entity->getMovementResolver() : nullptr;
      ZSListIterator<EntityCollisionResolve*>* it = mr ? mr->getCollEntityIterator() : nullptr;
      // No contact list is treated like an empty one, which keeps 39 and 68 opposites.
      if (!it) return code == 68;
      it->first();
      return code == 39 ? !it->isDone() : it->isDone();
    }
    case 41: return CollideWithEntityType(15);
    case 42: return entity && entity->getbCollisionResult();
    case 43: {
      CharacterActorEntity* c = character();
      return c && c->queryAnimationComplete();
    }
    case 44: {
      CharacterActorEntity* c = character();
      return c && c->queryFacialAnimationComplete();
    }
    case 45: {
      CharacterActorEntity* c = character();
      return c && c->queryLipSyncAnimationComplete();
    }
    case 46:
      // A participant in a conversation is answered from the dialog's flag, and its object's
      // INITIALIZE bit stays set for a later test.
      if (participant()) return g_AI_DLG_init;
      if (o && (o->EVENT & eOBJECT_EVENT_INITIALIZE)) {
        // Clearing the bit makes this true once: a second trigger asking code 46 for the same
        // object gets false until the bit is set again.
        o->EVENT &= ~eOBJECT_EVENT_INITIALIZE;
        return true;
      }
      return false;
    case 47: return m_DialogInfo.prompt_state == 2;
    case 48: return m_DialogInfo.prompt_state == 1;
    case 53: return CollideWithEntityType(14);
    case 54:
      // During a conversation its two participants follow the speech timer instead of their
      // object's own timer.
      if (participant()) return m_DialogInfo.speech_timer_expired != 0;
      return o && (o->EVENT & eOBJECT_EVENT_TIMER_EXPIRED) != 0;
    case 57: return o && (o->EVENT & eOBJECT_EVENT_COLLISION) != 0;
    case 58: return o && o->collisionCount >= 7;
    case 59: return CollideWithEntityType(21);
    case 64: return CollideWithEntityType(23);
    case 67: {
      PathControl* pc = entity ? entity->getPathControl() : nullptr;
      return pc && pc->hasReachedEnd();
    }
    case 78: return entity && entity->getVel().y < 0.0f;
    // Codes 91 and 92 split a held sneak button by whether the stick has a direction; with no
    // sneak button held, both are false.
    case 91: return (events & sneaks) != 0 && (events & directions) != 0;
    case 92: return (events & sneaks) != 0 && (events & directions) == 0;
    case 97: return m_HUD.Health == 0;
    case 98: return m_HUD.Lives == 0;
    // JUMP is the one bit SetGlobalEvents keeps during a conversation or story scene, so this code
    // can still be met by a press then.
    case 99: return (o && (o->EVENT & eOBJECT_EVENT_TIMER_EXPIRED) != 0) || held(eGLOBAL_EVENT_JUMP);
    case 116: return dialogJustEnded;
    // advanceHiddenSequence stops at 5, so once the pad sequence is complete later input does not
    // undo it.
    case 117: return cheat_level == 5;
    case 118: {
      SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
      SorbelCamera* camera = cameras ? cameras->getpCurrentCamera() : nullptr;
      if (!camera || !p_Torvey) return false;
      return camera->getZone() != p_Torvey->getZone();
    }
    case 119: {
      EntityChaser* chaser = entity ? entity->getEntityChaser() : nullptr;
      return chaser && !chaser->hasPathToTarget();
    }
    case 120: return m_HUD.Canisters == 5;
    case 121: return m_HUD.Screams == 100;
    case 69:
    case 70:
    case 71:
    case 72:
    case 73:
    case 74:
    case 75:
    case 76:
    case 77:
    case 100:
    case 101:
    case 102:
    case 103:
    case 104:
    case 105:
    case 106:
    case 107:
    case 110:
    case 111:
    case 114:
      // Codes 71 to 77 arrive here only by way of checkGlobalEvents, since testTrigger sends them
      // straight to detectionEvent; both routes end in that same test.
      return checkSpatialEvent(code, trigger, events, entity);
    default:
      // The mask codes (answered by maskEvent) and codes of 122 or more.
      return false;
  }
}
