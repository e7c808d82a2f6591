// The older builds' contact test. Their scene entities know five kinds only;
// the contact types their AI data asks for are the designers' own entity
// types, the `type` column of "Entities.txt". A record of the entity's last
// move matches when a designer row that stands for the touched entity has
// the type asked; the first such entity is recorded on the current object.
// An entity no row names has no designer type and never matches.
#include "CAIManager.h"
#include "CollisionPrimitive.h"
#include "GameTimer.h"
#include "MovementResolver.h"
#include "SceneEntity.h"

namespace {

bool hasDesignerType(const AIRows<ENTITIES_TABLE>& rows, int count, const SceneEntity* e, short type) {
  const int limit = count < MAX_ENTITY_LOOKUP ? count : MAX_ENTITY_LOOKUP;
  for (int r = 1; r < limit; ++r)
    if (EntityLookUp[r].sceneEntity == e && rows.row(r).type() == type) return true;
  return false;
}

}  // namespace

bool CAIManager::CollideWithEntityType(short code) {
  if (!m_ObjectList) return false;
  OBJECT_BLOCK& o = currentObject();
  SceneEntity* self = o.ENTITY_PTR;
  VexStartTimer(5);
  MovementResolver* mr = self ? self->getMovementResolver() : nullptr;
  ZSListIterator<EntityCollisionResolve*>* it = mr ? mr->getCollEntityIterator() : nullptr;
  bool result = false;
  if (it) {
    for (it->first(); !it->isDone() && !result; it->next()) {
      EntityCollisionResolve* r = it->currentItem();
      SceneEntity* e = r ? r->getEntity() : nullptr;
      if (!e || !hasDesignerType(m_Entities, m_EntityCount, e, code)) continue;
      o.LastCollide = o.LAST_COL = e;
      result = true;
    }
  }
  VexStopTimer(5);
  return result;
}
