// The record readers of the level file: one per entity kind, each following
// the record procedure (readRecord):
//
//   1. print the kind's banner (no line break; NAME prints the name and
//      ends the line);
//   2. make the entity (the factory, or directly for door triggers);
//   3. the opening brace;
//   4. fields until the closing brace: the common fields first
//      (TestAndLoadSceneEntityFields), then the kind's own; a field nothing
//      takes, or a value that cannot be read, destroys the entity and fails
//      the record;
//   5. an entity still named "unknown" gets the next generated name;
//   6. the kind's renderable setting, 7. its finishing steps (a step that
//      answers false destroys the entity and fails the record);
//   8. first pass: initialize, then the builder places it;
//   9. later pass: kinds that drop duplicates drop an entity whose name the
//      level holds (characters say so); else initialize, into the zone of
//      the last ZONE header, and a global entity into the level too.
#include <cstdio>
#include <type_traits>

#include "CharacterActorEntity.h"
#include "CollisionContainer.h"
#include "CollisionLoader.h"
#include "DoorTriggerEntity.h"
#include "HierarchicalCollisionPrimitive.h"
#include "IndexedCollisionQuad.h"
#include "IndexedCollisionTriangle.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "LevelLoader.h"
#include "LevelLoaderComponentFactory.h"
#include "LightEntity.h"
#include "ObjectEntity.h"
#include "PathEntity.h"
#include "SRBMemory.h"
#include "SoundAmbientEntity.h"
#include "SoundEntity.h"
#include "SpawnPointEntity.h"
#include "StreamReader.h"
#include "TriggerEntity.h"
#include "UndefinedEntity.h"
#include "WayPointEntity.h"
#include "AIObjectEntity.h"
#include "CameraZone.h"
#include "CrigwickCamera.h"
#include "PeggedCamera.h"
#include "RailCamera.h"
#include "StandardCamera.h"
#include "WumpelCamera.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZColor.h"
#include "ZMatrix4.h"
#include "ZStdLib.h"
#include "ZVec4.h"
#include "Zone.h"
#if defined(QUIMBLES_VARIANT_EARLY)
#include "RWParticleSystemEntity.h"
#include "ZGString.h"
#endif

namespace {

// Longest names of the fields the records fill.
constexpr int kEntityNameLength = 23;
// The name limits are inclusive, because the readers refuse a text only when its length is greater
// than the limit: a resource name of 31 characters is taken, one of 32 fails the record. RESOURCE
// and SOUNDNAME share this limit.
constexpr int kResourceNameLength = 31;
constexpr int kBankNameLength = 15;
// The fewest characters a VTX entry takes ("VTX 0 0 0").
constexpr int kVertexChars = 9;

// Whether any leaf primitive hangs in the volume's tree.
bool hasPrimitives(const HierarchicalCollisionPrimitive& volume) {
  // Searches depth first and stops at the first leaf. Either list may be null, and nested volumes
  // without a leaf count as empty, so readEntityCollisionData makes no vertex copy for a trigger
  // tree that is only scaffolding.
  const HierarchicalCollisionPrimitive::PrimitiveList* primitives = volume.getPrimitiveList();
  if (primitives && !primitives->isEmpty()) return true;
  const HierarchicalCollisionPrimitive::HierarchicalList* children = volume.getHierarchicalList();
  if (!children) return false;
  for (HierarchicalCollisionPrimitive::HierarchicalIterator it(*children); !it.isDone(); it.next())
    if (hasPrimitives(*it.currentItem())) return true;
  return false;
}

// Points every indexed polygon of the tree at `vertices`.
void repointPolygons(HierarchicalCollisionPrimitive& volume, ZArray<ZVec3*>* vertices) {
  // Walks the same tree as hasPrimitives but visits every node. Only the two indexed polygon types
  // are given the array; a primitive that fails both casts is left as it is. The polygons' indices
  // are not touched, so the new array must hold the same vertices in the same order as the old
  // one.
  if (const HierarchicalCollisionPrimitive::PrimitiveList* primitives = volume.getPrimitiveList()) {
    for (HierarchicalCollisionPrimitive::PrimitiveIterator it(*primitives); !it.isDone(); it.next()) {
      if (auto* triangle = dynamic_cast<IndexedCollisionTriangle*>(it.currentItem()))
        triangle->setVertexArray(vertices);
      else if (auto* quad = dynamic_cast<IndexedCollisionQuad*>(it.currentItem()))
        quad->setVertexArray(vertices);
    }
  }
  if (const HierarchicalCollisionPrimitive::HierarchicalList* children = volume.getHierarchicalList()) {
    for (HierarchicalCollisionPrimitive::HierarchicalIterator it(*children); !it.isDone(); it.next())
      repointPolygons(*it.currentItem(), vertices);
  }
}

// A copy of the vertices (new vertex objects in a new array).
ZArray<ZVec3*>* copyVertices(ZArray<ZVec3*>& vertices) {
  // Entry i of the copy equals entry i of the source, which is what keeps the polygons' indices
  // valid after repointPolygons. Each source entry is dereferenced, so none may be null. The
  // caller takes over both the array and the vectors in it.
  ZArray<ZVec3*>* copy = SRB_NEW ZArray<ZVec3*>(vertices.size() > 0 ? vertices.size() : 0);
  for (int i = 0; i < vertices.size(); ++i) copy->addItem(SRB_NEW ZVec3(*vertices[i]));
  return copy;
}

}  // namespace

// ---- the record procedure ----------------------------------------------------------------------

template <class Entity, class Fields, class Finish>
bool LevelLoader::readRecord(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory,
                             Entity* entity, const RecordKind& kind, Fields fields, Finish finish,
                             bool* placed) {
  // From here the record is responsible for the entity: each failure below deletes it before
  // answering false, until placeEntity takes it over. The null test has to come first, because the
  // field and finishing lambdas use the same pointer without a test of their own.
  if (!entity) return reject(reader, "no entity for a %s record from the factory", kind.keyword);
  if (!reader.getBeginSection()) {
    delete entity;
    return reject(reader, "a %s record has no opening brace", kind.keyword);
  }
  char context[64];
  std::snprintf(context, sizeof context, "a %s record", kind.keyword);
  // The closing brace ends the loop indirectly: TestAndLoadSceneEntityFields sees eEndSection,
  // clears `more` and answers true, so the continue falls out of the while. The kind's own lambda
  // therefore never has to handle the end of the section.
  bool more = true;
  while (more) {
    // Each kind brings its own identifier reader as a member pointer, so one id can stand for
    // different words. In a sound record eRadius is OUTERRADIUS, in a trigger it is RADIUS.
    const eIdType id = (m_IdReader->*kind.identifiers)(reader);
    if (TestAndLoadSceneEntityFields(id, reader, factory, entity, more)) continue;
    // A false from the common fields has two meanings: the id is not a common one, or its value
    // was bad. Only m_bReported tells them apart, so it has to be clear when a record starts; if
    // it were already set, the first field of the kind's own would end the record here.
    if (m_bReported) {  // a common field's value could not be read
      delete entity;
      return false;
    }
    // Only an unknown field gets its message here. With eFieldBadValue the lambda has dealt with
    // the message itself, so a second one is avoided and the entity is just destroyed.
    const eFieldResult result = fields(id);
    if (result == eFieldTaken) continue;
    if (result == eFieldUnknown) unexpected(reader, context);
    delete entity;
    return false;
  }
  // The name must be final before placeEntity, which looks it up in the level to find duplicates.
  // It also has to wait for the closing brace, since NAME may come after other fields.
  if (entity->getName() == "unknown") entity->setName(getUniqueName());
  // Set ahead of the finishing step, so that a step which changes the setting has the last word.
  entity->setRenderable(kind.renderable);
  // A finishing step that answers false fails the record (it reported why).
  if constexpr (std::is_same<decltype(finish(entity)), bool>::value) {
    // Which branch exists is decided at compile time from the return type of `finish`. Only a step
    // returning bool can fail the record, as the rail camera's does when no VERTEXLIST was read;
    // the other kinds pass steps returning nothing and compile into the else branch.
    if (!finish(entity)) {
      delete entity;
      return false;
    }
  } else {
    finish(entity);
  }
  // The record counts as read even when the entity was dropped or refused: the answer is true and
  // `placed` carries the difference. A caller that goes on using its pointer must ask for
  // `placed`, because a dropped duplicate is already deleted.
  const bool kept = placeEntity(builder, entity, kind.duplicates);
  if (placed) *placed = kept;
  return true;
}

// Takes the entity over whatever it answers. True means that the builder or the zone has it; false
// means that it was deleted as a duplicate or handed to keepRefused. A caller may use the pointer
// afterwards only when the answer is true.
bool LevelLoader::placeEntity(LevelBuilder& builder, SceneEntity* entity, eDuplicates duplicates) {
  if (!SecondPass) {
    entity->initialize();
    if (builder.addSceneEntity(entity)) return true;
    keepRefused(entity);  // no zone open: it stays with the loader until the pass ends
    return false;
  }
  Level* level = Level::instance();
  // The lookup runs before initialize, so a duplicate is deleted without having been initialized.
  // Names are compared only in a later pass; the first pass hands each entity to the builder
  // whatever the kind's rule says. With eKeepDuplicates the lookup is skipped altogether.
  if (duplicates != eKeepDuplicates && level->findSceneEntity(entity->getName())) {
    if (duplicates == eDropCharacterDuplicates) ZCore::dprintf("This Character name already used!!!\n");
    delete entity;
    return false;
  }
  entity->initialize();
  // Without a ZONE header there is no zone to enter. The entity is already initialized at this
  // point and is kept by the loader; the return also skips the global test below, so the level
  // does not get it either.
  if (!thisZone) {
    keepRefused(entity);
    return false;
  }
  // A global entity ends up in both places: its zone is set first, then the level lists it as
  // well. Kinds that are global must therefore say so before this call, which the cameras do in
  // their finishing step.
  entity->setZone(thisZone);
  if (entity->isGlobalEntity()) level->addSceneEntity(entity);
  return true;
}

// ---- common fields ---------------------------------------------------------------------------------

bool LevelLoader::TestAndLoadSceneEntityFields(eIdType id, StreamReader& reader,
                                               const LevelLoaderComponentFactory& factory, SceneEntity* entity,
                                               bool& more) {
  // Answers true when the id was a common one and its value was consumed, the closing brace
  // included. False means either an id that is not handled here, with nothing reported, or a bad
  // value reported through reject; readRecord and readUndefinedEntity separate the two by
  // m_bReported.
  ZVec3 v(0.0f, 0.0f, 0.0f);
  switch (id) {
    case eEndSection:
      more = false;
      return true;
    case eName: {
      char* text = nullptr;
      if (!reader.getString(text) || !text) return reject(reader, "NAME: a quoted name is missing");
      // The length is tested before the name is printed or set, so a refused name never reaches
      // the entity. A name of 23 characters passes and one of 24 does not; the message shows at
      // most 40 characters of it.
      if (zstrlen(text) > kEntityNameLength)
        return reject(reader, "entity name \"%.40s\" is longer than %d characters", text, kEntityNameLength);
      std::printf("%s\n", text);
      entity->setName(text);
      return true;
    }
    case ePosition:
      // The vector cases read into the local `v` and hand it on only when all three numbers were
      // there, so a value that breaks off leaves the entity's position, rotation or direction as
      // it was.
      if (!readVector(reader, v.x, v.y, v.z)) return reject(reader, "POSITION needs three numbers");
      entity->setPosition(v);
      return true;
    case eRotation:
      if (!readVector(reader, v.x, v.y, v.z)) return reject(reader, "ROTATION needs three numbers");
      entity->setAxisRotationsPerSecond(v);
      return true;
    case eDirection:
      if (!readVector(reader, v.x, v.y, v.z)) return reject(reader, "DIRECTION needs three numbers");
      entity->setDirection(v);
      return true;
    case eTransform: {
      // Nothing is applied unless all sixteen numbers were read.
      if (!reader.getBeginSection()) return reject(reader, "TRANSFORM has no opening brace");
      float m[16];
      for (float& value : m) {
        if (!reader.getFloat(value)) return reject(reader, "TRANSFORM needs sixteen numbers");
      }
      // The block has to be closed before anything is applied: the next identifier must be read
      // from behind the brace, not from inside the matrix.
      if (!reader.dumpSection()) return reject(reader, "TRANSFORM is not closed");
      // The last group of four holds the position, and the matrix gets zeros in its place so that
      // the translation is not applied a second time as part of the rotation. For example, 1 0 0
      // 0, 0 1 0 0, 0 0 1 0, 5 2 7 1 gives the position (5, 2, 7) and an identity rotation.
      entity->setPosition(ZVec3(m[12], m[13], m[14]));
      const ZMatrix4 rotation(ZVec4(m[0], m[1], m[2], m[3]), ZVec4(m[4], m[5], m[6], m[7]),
                              ZVec4(m[8], m[9], m[10], m[11]), ZVec4(0.0f, 0.0f, 0.0f, m[15]));
      entity->setRotation(rotation);
      return true;
    }
    case eProperties: {
      uint32_t properties = 0;
      if (!reader.getu32(properties)) return reject(reader, "PROPERTIES needs a number");
      entity->setProperties(properties);
      return true;
    }
    case eCollisionData:
      return readEntityCollisionData(reader, factory, entity);
    default:
      return false;
  }
}

bool LevelLoader::readEntityCollisionData(StreamReader& reader, const LevelLoaderComponentFactory&,
                                          SceneEntity* entity) {
  // This reader takes the opening brace and the collision loader takes the closing one. After
  // success the archive stands behind the block, and readRecord goes on with the entity's next
  // field.
  if (!reader.getBeginSection()) return reject(reader, "COLLISIONDATA has no opening brace");
  CollisionLoader loader;
  loader.setCollisionFileTypeAscii(true);
  CollisionContainer container;
  // The collision loader's own text reader goes on from the archive's
  // position and stops behind the block's closing brace.
  const bool loaded = container.loadFromArchive(reader.getStream(), &loader);
  // A successful load is not enough by itself. If the loader had stopped anywhere but at the
  // closing brace, the record's reader would go on from the middle of the collision data and take
  // numbers for field names.
  if (!loaded || !loader.endedAtClosingBrace()) return reject(reader, "the COLLISIONDATA block was not accepted");

  // The container is a local object, so whatever the entity is to keep must be taken out before
  // this method returns. The hierarchy and the vertices have remove calls; the trigger volume is
  // fetched and then replaced by null to the same effect.
  HierarchicalCollisionPrimitive* volume = container.removeHierarchicalCollisionPrimitive();
  HierarchicalCollisionPrimitive* trigger = container.getTriggerVolume();
  container.setTriggerVolume(nullptr);
  // The triangles keep pointing into the block's vertices: they go with the
  // hierarchy (or with the trigger volume when there is no hierarchy), and
  // a trigger volume that shares them with a hierarchy gets its own copy.
  ZArray<ZVec3*>* vertices = container.removeVertexArray();
  if (volume) {
    // A copy is needed only when both volumes exist and the trigger holds at least one leaf. With
    // a hierarchy, a trigger with polygons and 8 vertices, the hierarchy keeps the original 8 and
    // the trigger gets 8 new ones, so each tree owns its own array and can be destroyed without
    // the other.
    if (trigger && vertices && hasPrimitives(*trigger)) {
      ZArray<ZVec3*>* copy = copyVertices(*vertices);
      // The polygons are moved to the copy before the hierarchy adopts the original array. If this
      // step were left out, the trigger's polygons would depend on vertices that go away with the
      // hierarchy.
      repointPolygons(*trigger, copy);
      trigger->adoptVertexArray(copy);
    }
    volume->adoptVertexArray(vertices);
  } else if (trigger) {
    trigger->adoptVertexArray(vertices);
  } else {
    // With neither volume present nobody would adopt the array taken from the container, so it is
    // released here.
    deleteCollisionVertexArray(vertices);
  }
  // A block without one of the volumes leaves the entity's own in place.
  if (volume) entity->setBoundingVolume(volume, false);
  if (trigger) entity->setTriggerVolume(trigger, false);
  return true;
}

// Follows the answer convention of the common fields: false stands for a foreign id as well as for
// a bad value, and readLight looks at m_bReported to tell which it was.
bool LevelLoader::TestAndLoadLightEntityFields(eIdType id, StreamReader& reader, LightEntity* light) {
  switch (id) {
    case eType: {
      char* text = nullptr;
      if (!reader.getString(text) || !text) return reject(reader, "light TYPE: a quoted name is missing");
      if (zstrcmp(text, "Point") == 0)
        light->seteType(LightEntity::ePoint);
      else if (zstrcmp(text, "Spot") == 0)
        light->seteType(LightEntity::eSpotLight);
      else if (zstrcmp(text, "SoftSpot") == 0)
        light->seteType(LightEntity::eSoftSpotLight);
      else if (zstrcmp(text, "Ambient") == 0)
        light->seteType(LightEntity::eAmbient);
      else if (zstrcmp(text, "Directional") == 0)
        light->seteType(LightEntity::eDirectional);
      else
        return reject(reader, "light TYPE \"%.40s\" is none of Point, Spot, SoftSpot, Ambient, Directional", text);
      return true;
    }
    case eColor: {
      float red = 0.0f, green = 0.0f, blue = 0.0f;
      // The file gives red, green and blue only; the fourth component is fixed at 1. COLOR 0.5
      // 0.25 1 thus becomes (0.5, 0.25, 1, 1), and the light keeps its earlier colour if a number
      // is missing.
      if (!readVector(reader, red, green, blue)) return reject(reader, "COLOR needs three numbers");
      ZColor colour;
      colour.set(red, green, blue, 1.0f);
      light->setColor(colour);
      return true;
    }
    case eRadius: {
      float radius = 0.0f;
      if (!reader.getFloat(radius)) return reject(reader, "RADIUS needs a number");
      light->setRadius(radius);
      return true;
    }
    case eConeAngle: {
      float angle = 0.0f;
      if (!reader.getFloat(angle)) return reject(reader, "CONEANGLE needs a number");
      light->setConeAngle(angle);
      return true;
    }
    case eLightTargetType: {
      int target = 0;
      if (!reader.getInt(target)) return reject(reader, "TARGETTYPE needs a number");
      light->setTargetType(target);
      return true;
    }
    default:
      return false;
  }
}

// ---- the kinds -------------------------------------------------------------------------------------

namespace {

// The sound records' keyword of an identifier, for messages.
const char* soundKeyword(eIdType id) {
  // The sound records use eRadius and eRadius2 for their outer and inner radius. They are mapped
  // here so that a message names the word that a sound record uses; ids without an entry go to the
  // general lookup.
  switch (id) {
    case eSoundIndex:
      return "SOUNDINDEX";
    case eRadius:
      return "OUTERRADIUS";
    case eRadius2:
      return "INNERRADIUS";
    case eVolume:
      return "VOLUME";
    case eReverb:
      return "REVERB";
    default:
      return eIdTypeKeyword(id);
  }
}

// A resource name field: printed, then handed to the setter. False (with
// the reject already printed by the caller's check) when unreadable or too
// long.
template <class Setter>
bool resourceField(StreamReader& reader, int limit, Setter set, bool print, const char** tooLong) {
  // There are two ways to fail, told apart by `tooLong`: it stays null when the text is missing
  // and points at the text when it exceeds the limit. The caller must set it to null beforehand.
  // RESOURCE_FIELD does so and turns the two cases into their messages after the return.
  char* text = nullptr;
  if (!reader.getString(text) || !text) return false;
  if (zstrlen(text) > limit) {
    *tooLong = text;
    return false;
  }
  // The echo comes after the length test and before the setter, so the log shows a resource name
  // only once it has been accepted.
  if (print) std::printf("%s\n", text);
  set(text);
  return true;
}

}  // namespace

// Reads a resource-like string field for `entity` through `set`; answers
// the field result (bad values reported).
#define RESOURCE_FIELD(field, limit, print, set)                                                        \
  [&]() -> eFieldResult {                                                                               \
    const char* tooLong = nullptr;                                                                      \
    if (resourceField(reader, limit, set, print, &tooLong)) return eFieldTaken;                         \
    if (tooLong) reject(reader, field " \"%.40s\" is longer than %d characters", tooLong, limit);       \
    else reject(reader, field ": a quoted name is missing");                                            \
    return eFieldBadValue;                                                                              \
  }()

bool LevelLoader::readCharacter(StreamReader& reader, LevelBuilder& builder,
                                const LevelLoaderComponentFactory& factory) {
  std::printf("Reading Character :");
  // The factory's answer is not tested here. readRecord refuses a null before it runs the lambda,
  // which holds the same pointer by reference.
  CharacterActorEntity* character = factory.newCharacterEntity();
  // The entries are, in order, the identifier reader, the keyword for messages, the renderable
  // setting and the rule for duplicates. Characters are renderable, and a later pass drops one
  // whose name is taken, with a line in the log.
  static const RecordKind kind = {&IdReader::readCharacterIdentifier, "CHARACTER", true,
                                  eDropCharacterDuplicates};
  return readRecord(
      reader, builder, factory, character, kind,
      [&](eIdType id) {
        if (id != eResourceReference) return eFieldUnknown;
        // RESOURCE_FIELD expands to a lambda that is called on the spot and yields an
        // eFieldResult. It captures its surroundings, so it works only inside a LevelLoader member
        // that has a variable called `reader`.
        return RESOURCE_FIELD("RESOURCE name", kResourceNameLength, true,
                              [&](const char* text) { character->setResourceReference(text); });
      },
      [](SceneEntity*) {});
}

bool LevelLoader::readPlayerCharacter(StreamReader& reader, LevelBuilder& builder,
                                      const LevelLoaderComponentFactory& factory) {
  std::printf("Reading Character :");
  // A player record takes the same fields and follows the same duplicate rule as a character
  // record, because both share one identifier reader and one eDropCharacterDuplicates. Only the
  // factory call and the keyword in messages differ, so a new character field has to be added to
  // both lambdas.
  CharacterActorEntity* player = factory.newPlayerCharacterEntity();
  static const RecordKind kind = {&IdReader::readCharacterIdentifier, "PLAYER", true,
                                  eDropCharacterDuplicates};
  return readRecord(
      reader, builder, factory, player, kind,
      [&](eIdType id) {
        if (id != eResourceReference) return eFieldUnknown;
        return RESOURCE_FIELD("RESOURCE name", kResourceNameLength, true,
                              [&](const char* text) { player->setResourceReference(text); });
      },
      [](SceneEntity*) {});
}

namespace {

// The object kinds' property bit 0x1000: clear in the first pass, set in a
// later one.
void markPass(SceneEntity* entity) {
  // Runs as a finishing step, after the fields, so it overrides this bit in the file's PROPERTIES
  // and keeps the others. A value of 0x1003 becomes 0x0003 in the first pass; a value of 0x0003
  // becomes 0x1003 in a later one.
  const uint32_t properties = entity->getProperties();
  entity->setProperties(LevelLoader::SecondPass ? (properties | SceneEntity::PROPERTY_SECOND_PASS)
                                                : (properties & ~SceneEntity::PROPERTY_SECOND_PASS));
}

}  // namespace

bool LevelLoader::readObjectEntity(StreamReader& reader, LevelBuilder& builder,
                                   const LevelLoaderComponentFactory& factory) {
  std::printf("Read Object Entity: ");
  ObjectEntity* object = factory.newObjectEntity();
  // Objects keep duplicates: a later pass places an object even if the level already holds its
  // name, so a name does not identify a single object.
  static const RecordKind kind = {&IdReader::readObjectIdentifier, "OBJECT", true,
                                  eKeepDuplicates};
  return readRecord(
      reader, builder, factory, object, kind,
      [&](eIdType id) {
        if (id != eResourceReference) return eFieldUnknown;
        return RESOURCE_FIELD("RESOURCE name", kResourceNameLength, true,
                              [&](const char* text) { object->setResourceReference(text); });
      },
      [](SceneEntity* entity) { markPass(entity); });
}

bool LevelLoader::readEmptyObjectEntity(StreamReader& reader, LevelBuilder& builder,
                                        const LevelLoaderComponentFactory& factory) {
  std::printf("Read Object Entity: ");
  ObjectEntity* object = factory.newEmptyObject();
  // Uses the object's identifier reader and therefore the same fields, RESOURCE included, but the
  // entity is set not renderable.
  static const RecordKind kind = {&IdReader::readObjectIdentifier, "EMPTYOBJECT", false,
                                  eKeepDuplicates};
  return readRecord(
      reader, builder, factory, object, kind,
      [&](eIdType id) {
        if (id != eResourceReference) return eFieldUnknown;
        return RESOURCE_FIELD("RESOURCE name", kResourceNameLength, true,
                              [&](const char* text) { object->setResourceReference(text); });
      },
      [](SceneEntity* entity) {
        // Looks at the final name, since a generated one has been set before the finishing step. A
        // name such as "kjq_wall" turns the setting on; nothing here turns it off for other names.
        // The comparison stops at the first mismatch, so an empty name or "kj" is not read beyond
        // its terminator.
        const char* name = entity->getName().getAsChar();
        if (name[0] == 'k' && name[1] == 'j' && name[2] == 'q') entity->setNPCOnlyCollision(true);
        markPass(entity);
      });
}

bool LevelLoader::readAIObjectEntity(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory) {
  std::printf("Read AI Object Entity: ");
  AIObjectEntity* object = factory.newAIObjectEntity();
  // Differs from the plain object in two ways: a later pass silently drops a name the level holds,
  // and the pass bit is not touched, so PROPERTIES stays as the file gave it.
  static const RecordKind kind = {&IdReader::readAIObjectIdentifier, "AIOBJECT", true,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, object, kind,
      [&](eIdType id) {
        if (id != eResourceReference) return eFieldUnknown;
        return RESOURCE_FIELD("RESOURCE name", kResourceNameLength, true,
                              [&](const char* text) { object->setResourceReference(text); });
      },
      [](SceneEntity*) {});
}

bool LevelLoader::readUndefinedEntity(StreamReader& reader, LevelBuilder& builder,
                                      const LevelLoaderComponentFactory& factory) {
  std::printf("Read Undefined Entity: ");
  UndefinedEntity* entity = factory.newUndefinedEntity();
  // This record does not go through readRecord, because it stops after two fields. The null test,
  // the brace, the naming and the clean-up are therefore repeated here and have to be kept in step
  // with readRecord.
  if (!entity) return reject(reader, "no entity for an undefined record from the factory");
  if (!reader.getBeginSection()) {
    delete entity;
    return reject(reader, "an undefined-entity record has no opening brace");
  }
  // Only the first two fields are read; the rest of the section is skipped.
  int accepted = 0;
  bool more = true;
  while (more) {
    const eIdType id = m_IdReader->readCharacterIdentifier(reader);
    if (!TestAndLoadSceneEntityFields(id, reader, factory, entity, more)) {
      // A bad value has already set m_bReported and has its message; only an id that the common
      // fields do not know still needs one. Either way the entity is destroyed.
      if (!m_bReported) unexpected(reader, "an undefined-entity record");
      delete entity;
      return false;
    }
    // The test of `more` keeps the closing brace from being counted as a field. With NAME,
    // POSITION and ROTATION, the second field brings the count to 2 and the rest is skipped up to
    // the brace, so ROTATION has no effect. A NAME in third place is skipped too, and the entity
    // then gets a generated name. With one field the loop simply ends at the brace.
    if (more && ++accepted == 2) {
      if (!reader.dumpSection()) {
        delete entity;
        return reject(reader, "an undefined-entity record is not closed");
      }
      break;
    }
  }
  if (entity->getName() == "unknown") entity->setName(getUniqueName());
  entity->setRenderable(false);
  // The answer is ignored on purpose of the record's result: a dropped or refused entity still
  // counts as read, and the pointer is not used again after this call.
  placeEntity(builder, entity, eDropDuplicates);
  return true;
}

bool LevelLoader::readSpawnPointEntity(StreamReader& reader, LevelBuilder& builder,
                                       const LevelLoaderComponentFactory& factory) {
  std::printf("Read Spawn Point Entity: ");
  SpawnPointEntity* spawn = factory.newSpawnPointEntity();
  static const RecordKind kind = {&IdReader::readSpawnPointIdentifier, "SPAWNPOINT",
                                  false, eDropDuplicates};
  return readRecord(
      reader, builder, factory, spawn, kind,
      [&](eIdType id) {
        // The flags do not fail the record: a value that is not a number is
        // consumed and the flag keeps its value.
        int value = 0;
        // A flag is set by any number other than 0, so 1, 2 and -1 all mean yes. A flag that the
        // record does not mention keeps the value the entity was made with.
        switch (id) {
          case eNPCSpawn:
            if (reader.getInt(value)) spawn->setForNPCUse(value != 0);
            return eFieldTaken;
          case ePlayerSpawn:
            if (reader.getInt(value)) spawn->setForPlayerUse(value != 0);
            return eFieldTaken;
          case eReSpawn:
            if (reader.getInt(value)) spawn->setReSpawn(value != 0);
            return eFieldTaken;
          case eStartSpawn:
            if (reader.getInt(value)) spawn->setStart(value != 0);
            return eFieldTaken;
          default:
            return eFieldUnknown;
        }
      },
      [](SceneEntity*) {});
}

bool LevelLoader::readWayPointEntity(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory) {
  std::printf("Read Way Point Entity: ");
  WayPointEntity* point = factory.newWayPointEntity();
  static const RecordKind kind = {&IdReader::readWayPointIdentifier, "WAYPOINT", false,
                                  eDropDuplicates};
  // A way point has no fields of its own. Whatever its identifier reader returns beyond the common
  // fields is answered as unknown and fails the record.
  return readRecord(reader, builder, factory, point, kind, [](eIdType) { return eFieldUnknown; },
                    [](SceneEntity*) {});
}

bool LevelLoader::readPathEntity(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory) {
  std::printf("Read Path Entity: ");
  PathEntity* path = factory.newPathEntity();
  static const RecordKind kind = {&IdReader::readPathIdentifier, "PATH", false,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, path, kind,
      [&](eIdType id) {
        // TYPE is optional; a path without it keeps the type it was made with. A text other than
        // the two known names fails the record instead of falling back to one of them.
        if (id == eType) {
          char* text = nullptr;
          if (!reader.getString(text) || !text) {
            reject(reader, "path TYPE: a quoted name is missing");
            return eFieldBadValue;
          }
          if (zstrcmp(text, "Closed") == 0) {
            path->setPathType(PathEntity::ePathClosed);
          } else if (zstrcmp(text, "Open") == 0) {
            path->setPathType(PathEntity::ePathOpen);
          } else {
            reject(reader, "path TYPE \"%.40s\" is neither Closed nor Open", text);
            return eFieldBadValue;
          }
          return eFieldTaken;
        }
        if (id != eVertexList) return eFieldUnknown;
        int count = 0;
        if (!reader.getInt(count)) {
          reject(reader, "VERTEXLIST without its count");
          return eFieldBadValue;
        }
        // Room is made for the count: check it against the data first.
        ZArchive* archive = reader.getStream();
        // An entry needs at least 9 characters, so a count of 100 needs 900: with 500 left in the
        // file it is refused before any room is made. The product is formed in long long because a
        // large count times 9 would overflow an int. Without an archive the remainder is 0 and
        // only a count of 0 passes.
        const long long left = archive ? static_cast<long long>(archive->getTotalSize()) - archive->getPos() : 0;
        if (count < 0 || static_cast<long long>(count) * kVertexChars > left) {
          reject(reader, "VERTEXLIST count %d does not fit the rest of the file", count);
          return eFieldBadValue;
        }
        // Tested before setUpPoints, so that a path which already holds points is not set up
        // again.
        if (path->getPointCount() > 0) {
          reject(reader, "a second VERTEXLIST in one path");
          return eFieldBadValue;
        }
        path->setUpPoints(count);
        if (!reader.getBeginSection()) {
          reject(reader, "VERTEXLIST has no opening brace");
          return eFieldBadValue;
        }
        // `read` counts every entry, stored or not, so that too few and too many both show up
        // below. With a count of 3 and five VTX lines, three points are stored, `read` ends at 5
        // and the record fails.
        int read = 0;
        for (;;) {
          const eIdType vertexId = m_IdReader->readVertexListIdentifier(reader);
          if (vertexId == eEndSection) break;
          if (vertexId != eVertex) {
            unexpected(reader, "a VERTEXLIST");
            return eFieldBadValue;
          }
          // The numbers go into a local value first. A bad VTX thus fails before a point has been
          // fetched from the factory, and no point is left without a path.
          ZVec3 value(0.0f, 0.0f, 0.0f);
          if (!readVector(reader, value.x, value.y, value.z)) {
            reject(reader, "VTX needs three numbers");
            return eFieldBadValue;
          }
          // Points past the count are counted, never stored.
          if (read < count) {
            ZVec3* point = factory.newVector3();
            if (!point) {
              reject(reader, "no point from the factory");
              return eFieldBadValue;
            }
            point->set(value.x, value.y, value.z);
            path->addPoint(point, false);
          }
          ++read;
        }
        if (read != count) {
          // This message is printed directly instead of through reject, so the flag has to be set
          // by hand. Otherwise code that looks at m_bReported would not see that the failure has
          // been reported.
          std::printf("Path vertex list count did not match file");
          m_bReported = true;
          return eFieldBadValue;
        }
        return eFieldTaken;
      },
      [](SceneEntity*) {});
}

bool LevelLoader::readTriggerEntity(StreamReader& reader, LevelBuilder& builder,
                                    const LevelLoaderComponentFactory& factory) {
  std::printf("Read Trigger Entity: ");
  TriggerEntity* trigger = factory.newTriggerEntity();
  static const RecordKind kind = {&IdReader::readTriggerIdentifier, "TRIGGER", false,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, trigger, kind,
      [&](eIdType id) {
        if (id == eResourceReference)
          return RESOURCE_FIELD("RESOURCE name", kResourceNameLength, true,
                                [&](const char* text) { trigger->setResourceReference(text); });
        if (id != eRadius) return eFieldUnknown;
        float radius = 0.0f;  // a trigger has no radius of its own
        // The number has to be consumed although it goes nowhere, since the next identifier is
        // read from where this call stops. A RADIUS without a number still fails the record.
        if (reader.getFloat(radius)) return eFieldTaken;
        reject(reader, "RADIUS needs a number");
        return eFieldBadValue;
      },
      [](SceneEntity*) {});
}

bool LevelLoader::readDoorTrigger(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory) {
  std::printf("Read DoorTrigger: ");
  // The entity is made here and not by the factory; the factory is still passed on, because the
  // common fields take it as a parameter.
  DoorTriggerEntity* door = SRB_NEW DoorTriggerEntity();
  static const RecordKind kind = {&IdReader::readDoorTriggerIdentifier, "DOORTRIGGER", false,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, door, kind,
      [&](eIdType id) {
        // POINT1 and POINT2 become control points 0 and 1. They may come in either order, and
        // neither is required: a point that is not given stays as the constructor left it.
        if (id != ePoint1 && id != ePoint2) return eFieldUnknown;
        ZVec3 point(0.0f, 0.0f, 0.0f);
        if (!readVector(reader, point.x, point.y, point.z)) {
          reject(reader, "%s needs three numbers", id == ePoint1 ? "POINT1" : "POINT2");
          return eFieldBadValue;
        }
        door->setControlPoint(point, id == ePoint1 ? 0 : 1);
        return eFieldTaken;
      },
      [](SceneEntity*) {});
}

// A GAMEUNIQUE record is refused with a message and not skipped, so it fails the read like any
// other bad record.
bool LevelLoader::readGameUniqueEntity(StreamReader& reader, LevelBuilder&, const LevelLoaderComponentFactory&) {
  return reject(reader, "GAMEUNIQUE records are not read");
}

bool LevelLoader::readLight(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory) {
  std::printf("Read Light Entity: ");
  LightEntity* light = factory.newLightEntity();
  static const RecordKind kind = {&IdReader::readLightIdentifier, "LIGHT", false,
                                  eKeepDuplicates};
  // The pointer outlives readRecord in this method, so its fate has to be known: on failure the
  // light is deleted, and without a zone it stays with the loader. Only a light that was read and
  // placed may go into the registry.
  bool placed = false;
  const bool read = readRecord(
      reader, builder, factory, light, kind,
      [&](eIdType id) {
        if (TestAndLoadLightEntityFields(id, reader, light)) return eFieldTaken;
        // readRecord has just seen m_bReported clear before calling this lambda. If it is set now,
        // the light field itself had a bad value; if not, the id is unknown and readRecord writes
        // the message.
        return m_bReported ? eFieldBadValue : eFieldUnknown;
      },
      [](SceneEntity*) {}, &placed);
  // The first pass's builder registers lights; a later pass does it here,
  // also for a light whose name the level holds already.
  if (read && placed && SecondPass) Level::instance()->addLightToRegistry(light);
  return read;
}

// The fields both sound records take. SOUNDINDEX (placed sounds) and
// BANKNAME (ambient sounds) stay with their own records: another record's
// field is eFieldUnknown here.
LevelLoader::eFieldResult LevelLoader::readSoundField(eIdType id, StreamReader& reader, SoundEntity* sound) {
  int number = 0;
  float value = 0.0f;
  // A successful case returns at once; a break means that the number was missing and leads to the
  // shared message below the switch. A new numeric field needs the same pattern and, if its word
  // differs from the general one, an entry in soundKeyword.
  switch (id) {
    case eResourceReference:
      return RESOURCE_FIELD("SOUNDNAME", kResourceNameLength, true,
                            [&](const char* text) { sound->setResourceReference(text); });
    case eRadius:
      if (!reader.getFloat(value)) break;
      sound->setOuterRadius(value);
      return eFieldTaken;
    case eRadius2:
      if (!reader.getFloat(value)) break;
      sound->setInnerRadius(value);
      return eFieldTaken;
    case eVolume:
      if (!reader.getInt(number)) break;
      sound->setVolume(number);
      return eFieldTaken;
    case eReverb:
      if (!reader.getInt(number)) break;
      sound->setReverb(number);
      return eFieldTaken;
    default:
      return eFieldUnknown;
  }
  reject(reader, "%s needs a number", soundKeyword(id));
  return eFieldBadValue;
}

bool LevelLoader::readSoundEntity(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory) {
  std::printf("Read Sound Entity: ");
  SoundEntity* sound = factory.newSoundEntity();
  static const RecordKind kind = {&IdReader::readSoundIdentifier, "SOUND", false,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, sound, kind,
      [&](eIdType id) {
        // SOUNDINDEX is picked out first and everything else goes to readSoundField. A BANKNAME id
        // is unknown there, so it would fail a placed sound instead of being ignored.
        if (id != eSoundIndex) return readSoundField(id, reader, sound);
        int index = 0;
        if (reader.getInt(index)) {
          sound->setBankIndex(index);
          return eFieldTaken;
        }
        reject(reader, "%s needs a number", soundKeyword(id));
        return eFieldBadValue;
      },
      [](SceneEntity*) {});
}

bool LevelLoader::readAmbientSoundEntity(StreamReader& reader, LevelBuilder& builder,
                                         const LevelLoaderComponentFactory& factory) {
  std::printf("Read Ambient Sound Entity: ");
  SoundAmbientEntity* sound = factory.newSoundAmbientEntity();
  static const RecordKind kind = {&IdReader::readAmbientSoundIdentifier,
                                  "AMBIENTSOUND", false, eDropDuplicates};
  return readRecord(
      reader, builder, factory, sound, kind,
      [&](eIdType id) {
        // The mirror image of readSoundEntity: here BANKNAME is the record's own field and
        // SOUNDINDEX is the unknown one. The bank name is limited to 15 characters and, unlike
        // SOUNDNAME, is not printed.
        if (id != eSoundBank) return readSoundField(id, reader, sound);
        return RESOURCE_FIELD("BANKNAME", kBankNameLength, false,
                              [&](const char* text) { sound->setBankName(text); });
      },
      [](SceneEntity*) {});
}

// ---- cameras and camera zones ----------------------------------------------------------------------

namespace {

// Most control points a rail takes: a spline of at most 32767 nodes at
// 8 nodes a segment.
constexpr int kMaxRailPoints = 4096;

}  // namespace

bool LevelLoader::readRailCamera(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory) {
  std::printf("Read Rail Camera: ");
  RailCamera* camera = factory.newRailCamera();
  static const RecordKind kind = {&IdReader::readRailCameraIdentifier, "RAILCAMERA", false, eDropDuplicates};
  // The two flags carry facts out of readRecord. `listed` tells the finishing step that a complete
  // VERTEXLIST was read; `placed` tells the code after it that the camera still exists and may be
  // used.
  bool listed = false;
  bool placed = false;
  const bool read = readRecord(
      reader, builder, factory, camera, kind,
      [&](eIdType id) {
        if (id == eRadius) {
          float radius = 0.0f;
          if (reader.getFloat(radius)) {
            camera->setRadius(radius);
            return eFieldTaken;
          }
          reject(reader, "RADIUS needs a number");
          return eFieldBadValue;
        }
        if (id != eVertexList) return eFieldUnknown;
        // The count is held to a fixed range and not measured against the rest of the file as for
        // a path. 1 and 4096 pass, 0 and 4097 do not; a path, by contrast, accepts an empty list.
        int count = 0;
        if (!reader.getInt(count)) {
          reject(reader, "VERTEXLIST without its count");
          return eFieldBadValue;
        }
        // Room is made for the count: it is checked first.
        if (count < 1 || count > kMaxRailPoints) {
          // The message uses the name read so far, so a record that puts VERTEXLIST ahead of NAME
          // is reported under the name the camera was made with.
          reject(reader, "rail camera \"%s\": VERTEXLIST count %d is outside 1 to %d",
                 camera->getName().getAsChar(), count, kMaxRailPoints);
          return eFieldBadValue;
        }
        // Room is made for exactly `count` points and must be made before the first addPoint. That
        // is why the loop below stops storing at the count while it goes on counting.
        camera->setControlPointsArray(count);
        if (!reader.getBeginSection()) {
          reject(reader, "VERTEXLIST has no opening brace");
          return eFieldBadValue;
        }
        int entries = 0;
        for (;;) {
          const eIdType vertexId = m_IdReader->readVertexListIdentifier(reader);
          if (vertexId == eEndSection) break;
          if (vertexId != eVertex) {
            unexpected(reader, "a VERTEXLIST");
            return eFieldBadValue;
          }
          ZVec3 point(0.0f, 0.0f, 0.0f);
          if (!readVector(reader, point.x, point.y, point.z)) {
            reject(reader, "VTX needs three numbers");
            return eFieldBadValue;
          }
          // Entries past the count are counted, never stored.
          if (entries < count) camera->addPoint(point);
          ++entries;
        }
        // As with a path, a list that is too short fails just like one that is too long, and the
        // flag is set by hand because the message does not go through reject.
        if (entries != count) {
          std::printf("Path vertex list count did not match file");
          m_bReported = true;
          return eFieldBadValue;
        }
        // Set only after the closing brace was reached and the number of entries matched, so the
        // finishing step never accepts a list that broke off.
        listed = true;
        return eFieldTaken;
      },
      [&](SceneEntity* entity) {
        // The rail is built from the control points: a camera without them
        // has no rail to ride.
        if (listed) return true;
        // The false answer makes readRecord delete the camera before it is initialized or placed.
        // Both returns of this lambda must stay bool, since that type is what selects the checked
        // branch there.
        return reject(reader, "rail camera \"%s\" has no VERTEXLIST", entity->getName().getAsChar());
      },
      &placed);
  // The rail is built once the camera is initialised (nothing reads it in
  // between).
  if (read && placed) camera->initRail();
  // A camera dropped for its name still gives true here, but no rail is built for it because it
  // has already been deleted.
  return read;
}

bool LevelLoader::readPeggedCamera(StreamReader& reader, LevelBuilder& builder,
                                   const LevelLoaderComponentFactory& factory) {
  std::printf("Read Pegged Camera: ");
  PeggedCamera* camera = factory.newPeggedCamera();
  // Among the cameras read here this is the one kind that keeps duplicates: a later pass places it
  // even when the level already holds its name.
  static const RecordKind kind = {&IdReader::readPeggedCameraIdentifier, "PEGGEDCAMERA", false, eKeepDuplicates};
  return readRecord(
      reader, builder, factory, camera, kind,
      [&](eIdType id) {
        if (id == eRadius) {
          float radius = 0.0f;
          if (reader.getFloat(radius)) {
            camera->setRadius(radius);
            return eFieldTaken;
          }
          reject(reader, "RADIUS needs a number");
          return eFieldBadValue;
        }
        // CAMERAPOSITION is separate from the common POSITION, which readRecord has already dealt
        // with by this point: POSITION places the entity, this one goes to setCameraPosition.
        // Neither it nor RADIUS is required.
        if (id != eCameraPosition) return eFieldUnknown;
        ZVec3 place(0.0f, 0.0f, 0.0f);
        if (!readVector(reader, place.x, place.y, place.z)) {
          reject(reader, "CAMERAPOSITION needs three numbers");
          return eFieldBadValue;
        }
        camera->setCameraPosition(place);
        return eFieldTaken;
      },
      [](SceneEntity*) {});
}

bool LevelLoader::readStandardCamera(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory) {
  std::printf("Read Standard Camera: ");
  StandardCamera* camera = factory.newStandardCamera();
  // The finishing step makes the camera global before placeEntity asks for it. In a later pass the
  // camera is therefore added to the level besides getting its zone.
  static const RecordKind kind = {&IdReader::readStandardCameraIdentifier, "STANDARDCAMERA", false,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, camera, kind,
      [&](eIdType id) {
        if (id != eRadius) return eFieldUnknown;
        float radius = 0.0f;  // read, not used
        // The value must be taken out of the stream so that the next field is read from the right
        // place.
        if (reader.getFloat(radius)) return eFieldTaken;
        reject(reader, "RADIUS needs a number");
        return eFieldBadValue;
      },
      [](SceneEntity* entity) { entity->setGlobal(true); });
}

bool LevelLoader::readCameraZone(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory) {
  std::printf("Read Camera Zone: ");
  CameraZone* zone = SRB_NEW CameraZone();
  static const RecordKind kind = {&IdReader::readCameraZoneIdentifier, "CAMERAZONE", false, eDropDuplicates};
  return readRecord(
      reader, builder, factory, zone, kind,
      [&](eIdType id) {
        if (id != eCameraZoneAttribs) return eFieldUnknown;
        // Nothing is set unless all three numbers were read.
        float altitude = 0.0f, nearBound = 0.0f, farBound = 0.0f;
        // The order in the file is altitude, near bound, far bound: ATTRIBUTES 10 2 30 sets an
        // altitude of 10 and bounds of 2 and 30. ATTRIBUTES itself may be left out, and the zone
        // then keeps the values from its constructor.
        if (!readVector(reader, altitude, nearBound, farBound)) {
          reject(reader, "ATTRIBUTES needs three numbers");
          return eFieldBadValue;
        }
        zone->setCameraAltitude(altitude);
        zone->setNearBound(nearBound);
        zone->setFarBound(farBound);
        return eFieldTaken;
      },
      [](SceneEntity*) {});
}

namespace {

// DISTANCE and ALTITUDE of the bonus-game cameras.
template <class Camera>
bool readOrbitValue(StreamReader& reader, eIdType id, Camera* camera) {
  // Any id other than eDistance is taken as the altitude, so callers must let only these two
  // through. The function is a template because it needs nothing from the camera classes but the
  // two setters. It reports nothing itself; the caller knows the keyword for the message.
  float value = 0.0f;
  if (!reader.getFloat(value)) return false;
  if (id == eDistance)
    camera->setfDistance(value);
  else
    camera->setfAltitude(value);
  return true;
}

}  // namespace

bool LevelLoader::readCameraCrigwick(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory) {
  std::printf("Read Crig Wick Camera: ");
  CrigwickCamera* camera = SRB_NEW CrigwickCamera();
  static const RecordKind kind = {&IdReader::readCameraCrigwickIdentifier, "CRIGWICKCAMERA", false,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, camera, kind,
      [&](eIdType id) {
        if (id == eDistance || id == eAltitude) {
          if (readOrbitValue(reader, id, camera)) return eFieldTaken;
          reject(reader, "%s needs a number", id == eDistance ? "DISTANCE" : "ALTITUDE");
          return eFieldBadValue;
        }
        // The two point ids mean something else here than in a door trigger: ePoint1 is FOCUSPOINT
        // and ePoint2 is CENTERPOINT. The messages below have to use these words.
        if (id != ePoint1 && id != ePoint2) return eFieldUnknown;
        ZVec3 point(0.0f, 0.0f, 0.0f);
        if (!readVector(reader, point.x, point.y, point.z)) {
          reject(reader, "%s needs three numbers", id == ePoint1 ? "FOCUSPOINT" : "CENTERPOINT");
          return eFieldBadValue;
        }
        if (id == ePoint1)
          camera->setvFocusPoint(point);
        else
          camera->setvCenter(point);
        return eFieldTaken;
      },
      [](SceneEntity* entity) {
        // Has to happen in the finishing step, since placeEntity, which runs next, decides by this
        // setting whether the level gets the camera too.
        entity->setGlobal(true);
        entity->setRenderable(false);
      });
}

bool LevelLoader::readCameraWumpel(StreamReader& reader, LevelBuilder& builder,
                                   const LevelLoaderComponentFactory& factory) {
  std::printf("Read Wumpel Camera: ");
  WumpelCamera* camera = SRB_NEW WumpelCamera();
  static const RecordKind kind = {&IdReader::readCameraWumpelIdentifier, "WUMPELCAMERA", false, eDropDuplicates};
  return readRecord(
      reader, builder, factory, camera, kind,
      [&](eIdType id) {
        // This camera takes distance and altitude but no points; a point field that its sibling
        // accepts would be answered as unknown here and fail the record.
        if (id != eDistance && id != eAltitude) return eFieldUnknown;
        if (readOrbitValue(reader, id, camera)) return eFieldTaken;
        reject(reader, "%s needs a number", id == eDistance ? "DISTANCE" : "ALTITUDE");
        return eFieldBadValue;
      },
      [](SceneEntity* entity) {
        // As for the other global cameras, this must be done before placement, or a later pass
        // would put the camera into its zone only.
        entity->setGlobal(true);
        entity->setRenderable(false);
      });
}

#if defined(QUIMBLES_VARIANT_EARLY)
// The oldest build's kit-drawn particle system: the common fields, RESOURCE
// (the level package's particle model) and IMAGE (read and dropped). It is
// initialised (taking its copy of the model) and placed like the other
// records; in the first pass the level builder lists it with the particle
// editor, a later pass drops a name the level already holds.
bool LevelLoader::readRenderWareParticleSystemEntity(StreamReader& reader, LevelBuilder& builder,
                                                     const LevelLoaderComponentFactory& factory) {
  std::printf("Read RenderWare Particle System: ");
  RWParticleSystemEntity* system = SRB_NEW RWParticleSystemEntity();
  static const RecordKind kind = {&IdReader::readRWParticleSystemIdentifier, "RWPARTICLESYSTEM", true,
                                  eDropDuplicates};
  return readRecord(
      reader, builder, factory, system, kind,
      [&](eIdType id) {
        char* text = nullptr;
        switch (id) {
          case eResourceReference:
            if (!reader.getString(text) || !text) {
              reject(reader, "RESOURCE needs a quoted name");
              return eFieldBadValue;
            }
            // The setter can refuse the name here, unlike in the other records, where its answer
            // is not looked at. A refusal counts as a bad value, so readRecord destroys the
            // entity.
            if (!system->setResourceReference(text)) return eFieldBadValue;
            return eFieldTaken;
          case eResourceReference2:
            if (!reader.getString(text) || !text) {
              reject(reader, "IMAGE needs a quoted name");
              return eFieldBadValue;
            }
            system->setImageRef(ZGString(text));
            return eFieldTaken;
          default:
            return eFieldUnknown;
        }
      },
      [](RWParticleSystemEntity*) {});
}
#endif
