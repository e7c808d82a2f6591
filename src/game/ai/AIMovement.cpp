// The movement part of an action: one "MOVEMENT.txt" row applied to the
// current object's entity E, field by field in a fixed order (velocities,
// the pad's speed steps, a move and a turn relative to E, facing and placing
// against an entity, a teleport, an alignment). Every step reads E afresh.
//
// Placing knows the level's special entities by kind and name: zip-line
// tops and bottoms and the slide pairs (property bit 0x40) find their
// partner by name, ledges are two-point paths, ladder tops and any other
// entity put E beside them. A placing that finds no partner does nothing.
// Placings hold off this pass's pad steering through overrideJoystick.
//
// Main thread only, inside the object's pass, before its joystick step.
#include <cstring>

#include "CAIManager.h"
#include "Level.h"
#include "PathEntity.h"
#include "SceneEntity.h"
#include "SorbelCamera.h"
#include "SorbelCameraManager.h"
#include "ZMatrix4.h"

namespace {

constexpr uint32_t kSlidePairBit = 0x40;

// Turns the entity to the vector laid flat (a zero vector turns nothing).
void face(SceneEntity* e, ZVec3 v) {
  v.y = 0.0f;
  e->setDirection(v);
}

ZVec3 flat(ZVec3 v) {
  v.y = 0.0f;
  return v;
}

ZVec3 unit(ZVec3 v) {
  v.normalize();
  return v;
}

// The level entity named `base` + `suffix` (null when the name does not
// fit an entity name or no entity has it).
SceneEntity* partner(const char* base, size_t baseLength, const char* suffix) {
  Level* level = Level::existingInstance();
  if (!level) return nullptr;
  char name[SceneEntity::kMaxNameLength + 8];
  const size_t n = baseLength + std::strlen(suffix);
  if (n > static_cast<size_t>(SceneEntity::kMaxNameLength)) return nullptr;
  std::memcpy(name, base, baseLength);
  std::memcpy(name + baseLength, suffix, std::strlen(suffix) + 1);
  return level->findSceneEntity(ZSizedString<32>(name));
}

}  // namespace

void CAIManager::DoMovement(short index) {
  if (index <= 0) return;
  if (index >= m_MovementCount) {
    aiReport("*** Action- Invalid Movement.\n");
    return;
  }
  if (!m_ObjectList) return;
  OBJECT_BLOCK& o = currentObject();
  SceneEntity* e = o.ENTITY_PTR;
  if (!e) return;
  const MOVEMENT_TABLE m = m_Movements.row(index);
  const float xzSpeed = m.Set_XZ_Vel() / 100.0f;

  // 1-3: velocities and the pad's speed steps.
  if (m.Use_XZ_Vel() != 0) {
    ZVec3 v = unit(flat(e->getDirection())) * xzSpeed;
    v.y = e->getVel().y;
    e->setVel(v);
  }
  if (m.Use_Y_Vel() != 0) {
    ZVec3 v = e->getVel();
    v.y = m.Set_Y_Vel() / 100.0f;
    e->setVel(v);
  }
  if (m.Use_Joystick_Vel() != 0) SLOW_MOVEMENT = MEDIUM_MOVEMENT = FAST_MOVEMENT = m.Set_XZ_Vel() / 1000.0f;

  // 4: a move relative to E (its zone unchanged).
  if (m.Set_Rel_Pos_X() != 0 || m.Set_Rel_Pos_Y() != 0 || m.Set_Rel_Pos_Z() != 0) {
    ZVec3 p = e->getPosition();
    p.y += m.Set_Rel_Pos_Y();
    if (m.Set_Rel_Pos_Z() != 0) p += unit(e->getDirection()) * static_cast<float>(m.Set_Rel_Pos_Z());
    if (m.Set_Rel_Pos_X() != 0) p += e->getRotation().getSideVec() * static_cast<float>(m.Set_Rel_Pos_X());
    e->setPosition(p);
  }

  // 5: a turn about E's own up axis, in hundredths of a radian.
  if (m.Set_Rel_Orientation() != 0) {
    ZMatrix4 r = e->getRotation();
    ZMatrix4 turn;
    turn.buildRotY(m.Set_Rel_Orientation() / 100.0f);
    r.mul(turn);
    e->setRotation(r);
  }

  // 6: facing and placing.
  const short faceRow = m.Entity_To_Face();
  if (faceRow > 0 && entityRowOk(faceRow)) {
    SceneEntity* t = m_Entities.row(faceRow).type() == 13 ? o.LastCollide : lookUpEntity(faceRow);
    if (t) placeAgainst(e, t, m.Use_XZ_Vel() != 0, xzSpeed);
  }

  // 7: teleport to an entity.
  if (m.Entity_Index() > 0) {
    SceneEntity* t = lookUpEntity(m.Entity_Index());
    if (!t) {
      aiReport("Entity not found.\n");
    } else {
      e->setPosition(t->getPosition());
      putIntoZone(e, t->getZone());
      if (currentIsPlayerRow()) {
        cameraToDefaultAndReset();
        SorbelCameraManager* cameras = SorbelCameraManager::existingInstance();
        if (SorbelCamera* def = cameras ? cameras->getpDefaultCamera() : nullptr) putIntoZone(def, t->getZone());
      }
    }
  }

  // 8: take an entity's place and rotation.
  if (m.Alighment_Entity() > 0) {
    SceneEntity* t = lookUpEntity(m.Alighment_Entity());
    if (!t) {
      aiReport("Entity not found.\n");
    } else {
      e->setRotation(t->getRotation());
      e->setPosition(t->getPosition());
      putIntoZone(e, t->getZone());
      if (currentIsPlayerRow()) cameraToDefaultAndReset();
    }
  }
}

void CAIManager::placeAgainst(SceneEntity* e, SceneEntity* t, bool useXZ, float xzSpeed) {
  const char* name = t->getName().getAsChar();
  const size_t length = std::strlen(name);
  const ZVec3 a = t->getPosition();

#if !defined(QUIMBLES_OLDER)
  // The zip and ledge kinds exist in the later builds only.
  switch (t->getType()) {
    case SceneEntity::ENTITY_ZIP_TOP: {
      // "<base>s..." pairs with "<base>end": E hangs 200 below the top,
      // facing down the line; with a speed it slides along its slope.
      const char* s = std::strchr(name, 's');
      SceneEntity* b = s ? partner(name, static_cast<size_t>(s - name), "end") : nullptr;
      if (!b) return;
      const ZVec3 line = b->getPosition() - a;
      face(e, line);
      e->setPosition(a - ZVec3(0.0f, 200.0f, 0.0f));
      overrideJoystick = true;
      if (useXZ) e->setVel(unit(line) * xzSpeed);
      return;
    }
    case SceneEntity::ENTITY_ZIP_BOT: {
      // The first seven characters + "start".
      SceneEntity* b = length >= 7 ? partner(name, 7, "start") : nullptr;
      if (!b) return;
      face(e, b->getPosition() - a);
      e->setPosition(a - ZVec3(0.0f, 185.0f, 0.0f));
      overrideJoystick = true;
      return;
    }
    case SceneEntity::ENTITY_LEDGE: {
      PathEntity* ledge = dynamic_cast<PathEntity*>(t);
      if (!ledge || ledge->getPointCount() != 2 || !ledge->getPoint(0) || !ledge->getPoint(1)) return;
      const ZVec3 p1 = *ledge->getPoint(0);
      const ZVec3 p2 = *ledge->getPoint(1);
      ledge_pt1 = p1;
      ledge_pt2 = p2;
      const ZVec3 at = e->getPosition();
      float cx = 0.0f, cz = 0.0f;
      getClosestPoint(&cx, &cz, p1.x, p1.z, p2.x, p2.z, at.x, at.z);
      ZVec3 c(cx, p1.y - 200.0f, cz);
      const ZVec3 d = flat(c - at);
      face(e, d);
      // 55 back from the ledge line, on E's own side.
      c += unit(d) * -55.0f;
      e->setPosition(c);
      e->setCollisionDelay(3);
      overrideJoystick = true;
      return;
    }
    default:
      break;
  }
#endif

  if (t->getProperties() & kSlidePairBit) {
    // From index 9 on: "end" after a start ('s' there), else "start".
    SceneEntity* b = length >= 10 ? partner(name, 9, name[9] == 's' ? "end" : "start") : nullptr;
    if (!b) return;
    const ZVec3 d = flat(b->getPosition() - a);
    face(e, d);
    e->setPosition(a - ZVec3(0.0f, 215.0f, 0.0f) + unit(d) * 150.0f);
    overrideJoystick = true;
    return;
  }
  if (std::strcmp(name, "torvo") == 0) {
    face(e, a - e->getPosition());
    if (m_CurrentObject == 1) overrideJoystick = true;
    return;
  }
  // Beside a ladder top (50 behind it) or any other entity (125 in front),
  // at E's own height, facing it, stopped.
#if defined(QUIMBLES_OLDER)
  const ZVec3 local(0.0f, 0.0f, 125.0f);
#else
  const ZVec3 local(0.0f, 0.0f, t->getType() == SceneEntity::ENTITY_LADDER_TOP ? -50.0f : 125.0f);
#endif
  ZVec3 offset;
  t->getRotation().transformPoint(local, offset);
  offset.y = 0.0f;
  ZVec3 p = a + offset;
  p.y = e->getPosition().y;
  e->setPosition(p);
  face(e, a - p);
  e->setVel(ZVec3(0.0f, 0.0f, 0.0f));
  if (e == p_Torvey) overrideJoystick = true;
}
