// LevelLoader: turns the level description files into a level.
//
// A level is read in three passes over three files, levels/<level>/<level>
// .lvl, then .lv2 and .lv3 (the game's loader, QuimblesLevelLoader, names
// and opens them). The game's start makes one loader and one component
// factory on its stack and calls loadLevel with no level for the first
// pass, then twice with the level it got back; then it initialises the
// level.
//
//   - The first pass creates the level (making it current), its zones (the
//     level builder nests them) and the entities of their entity lists,
//     which go to the builder.
//   - A later pass creates no zone: each ZONE header finds the zone of that
//     name (lower case) made by the first pass, and the entities of its
//     entity lists go straight into that zone (global ones also into the
//     level). Most record kinds drop an entity whose name the level already
//     holds. Camera heights are applied to the zone found; scene geometry,
//     collision files and portals reach no zone in a later pass (the
//     builder has none open) and are deleted after the pass.
//
// Each pass reads its whole file into one 3,145,728-byte buffer placed by
// the memory manager's temporary-buffer hint, then parses it from memory
// with the text stream reader and a new identifier reader (IdReader.h). A
// file larger than the buffer, a buffer that cannot be had or a read that
// the archive reports failed ends the pass as a missing file does (null),
// with a message; the parser never sees bytes that were not read.
//
// Grammar (keywords in IdReader.cpp):
//   file            LEVEL "name" { ZONELIST n { ZONE ... } ... }
//   zone            ZONE "name" { items }; items in any order, repeatable:
//                   ENTITYLIST { records }, ZONELIST n { ZONE ... },
//                   SCENEGEOMETRY n { entries }, COLLISIONDATA { COLLISIONFILE
//                   "name" OBJ "name" }, ZONECONNECTIONLIST n { CONNECTION
//                   { TO "name" VTX x y z ... } ... }, ABSOLUTEHEIGHT f,
//                   RELATIVEHEIGHT f
//   record          KIND { fields } (LevelLoaderRecords.cpp)
// Counts must match the entries read. There is no recovery inside a file:
// the first read that fails makes every enclosing read fail, the rest of the
// file is not read, and what was built before stays in the level (zone
// sections the failure left open are closed, so their zones are the
// level's). The failing read prints one line naming what it met
// ("Error : level file, pass <n>: ..."); a failed file also prints "Error -
// LevelLoader::LoadeLevel has failed" in every build, and loadLevel still
// returns the level.
//
// Names become fixed-size fields and file names: a name longer than its
// field fails with a message (entity 23 characters; zone, level, resource,
// portal target and collision file 31; bank 15); a collision file name with
// a separator, a device or ".." is refused. Zones nest at most 64 deep.
//
// Every object a failing reader made is destroyed. Inline collision data
// of a record (COLLISIONDATA { ... } in the collision text format) is read by
// the collision loader from the same archive; its volumes go to the entity,
// with the vertices their triangles index (freed with the volume).
//
// The pass state lives in class-wide statics that the record readers read:
// loading is not reentrant. Main thread only.
#pragma once
#include <cstdint>

#include "IdReader.h"
#include "ZArray.h"
#include "ZString.h"

class ZArchive;
class StreamReader;
class LevelBuilder;
class LevelLoaderComponentFactory;
class Level;
class Zone;
class SceneEntity;
class SceneGeometry;
class CollisionOctree;
class ZoneConnection;
class LightEntity;
class SoundEntity;
class ParticleSystemEntity;
class ParticleEmitterCombiner;

class LevelLoader {
 public:
  // The pass's file buffer.
  static constexpr int kBufferSize = 3145728;
  // Deepest nesting of zone sections.
  static constexpr int kMaxZoneDepth = 64;

  LevelLoader();
  // Deletes the identifier reader and anything still held from a pass.
  virtual ~LevelLoader();
  LevelLoader(const LevelLoader&) = delete;
  LevelLoader& operator=(const LevelLoader&) = delete;

  // One pass: with no level the first (the factory's new level, made
  // current), else a later one over that level. The level, or null when the
  // pass did not start (no level or builder from the factory, no file).
  virtual Level* loadLevel(uint32_t levelNumber, const LevelLoaderComponentFactory& factory, Level* level);
  // The game's hooks.
  virtual bool constructTestLevel(LevelBuilder& builder, const LevelLoaderComponentFactory& factory) = 0;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The archive of the first file, or of the second when secondPass is set
  // (the caller closes and deletes it), or null when there is no such
  // file. The older builds read at most two files.
  virtual ZArchive* selectArchive(uint32_t levelNumber, bool secondPass) = 0;
#elif defined(QUIMBLES_VARIANT_OLD)
  virtual ZArchive* selectArchive(int levelNumber, bool secondPass) = 0;
#else
  // The archive of pass 1, 2 or 3 (the caller closes and deletes it), or
  // null when there is no such file.
  virtual ZArchive* selectArchive(uint32_t levelNumber, int pass) = 0;
#endif
  virtual bool constructTestLightingAndCamera() = 0;

  // ---- structure readers: true when their part was read and applied ----
  virtual bool readLevelFile(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  virtual bool readLevel(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  virtual bool readZoneList(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory,
                            int count);
  virtual bool readZone(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  virtual bool readSceneGeometryList(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory, int count);
  // One entry of a scene-geometry section; clears `more` at its closing
  // brace. The engine knows no entry: it reads one identifier and answers
  // false (the game reads RWBSP entries).
  virtual bool readSceneGeometry(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory, bool& more);
  virtual bool readCollisionData(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory);
  virtual bool readCollisionFile(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory);
  virtual bool readEntityList(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);

  // ---- record readers (LevelLoaderRecords.cpp) ----
  virtual bool readUndefinedEntity(StreamReader& reader, LevelBuilder& builder,
                                   const LevelLoaderComponentFactory& factory);
  virtual bool readPathEntity(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  virtual bool readObjectEntity(StreamReader& reader, LevelBuilder& builder,
                                const LevelLoaderComponentFactory& factory);
  virtual bool readEmptyObjectEntity(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory);
  virtual bool readWayPointEntity(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory);
  virtual bool readSpawnPointEntity(StreamReader& reader, LevelBuilder& builder,
                                    const LevelLoaderComponentFactory& factory);
  virtual bool readPlayerCharacter(StreamReader& reader, LevelBuilder& builder,
                                   const LevelLoaderComponentFactory& factory);
  virtual bool readCharacter(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  virtual bool readAIObjectEntity(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory);
  virtual bool readLight(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  virtual bool readSoundEntity(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  virtual bool readAmbientSoundEntity(StreamReader& reader, LevelBuilder& builder,
                                      const LevelLoaderComponentFactory& factory);
  // ---- camera records (LevelLoaderRecords.cpp) ----
  // VERTEXLIST: a count of 1 to 4096 (checked before room is made), then
  // exactly that many VTX; a rail camera without one fails. The rail is
  // built once the camera is placed.
  virtual bool readRailCamera(StreamReader& reader, LevelBuilder& builder,
                              const LevelLoaderComponentFactory& factory);
  virtual bool readPeggedCamera(StreamReader& reader, LevelBuilder& builder,
                                const LevelLoaderComponentFactory& factory);
  // Global whatever PROPERTIES says.
  virtual bool readStandardCamera(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory);
  virtual bool readCameraZone(StreamReader& reader, LevelBuilder& builder,
                              const LevelLoaderComponentFactory& factory);
  virtual bool readCameraCrigwick(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory);
  virtual bool readCameraWumpel(StreamReader& reader, LevelBuilder& builder,
                                const LevelLoaderComponentFactory& factory);
  virtual bool readTriggerEntity(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory);
  // ---- particle-system records (LevelLoaderParticles.cpp) ----
  // Every kind: the record procedure with the shared particle-system fields
  // (TestAndLoadParticleSystemFields) after the common ones, then
  // initialize in every pass; a control system (bit 0x1) goes to the
  // level's particle-system factory and is placed nowhere, any other is
  // placed by pass (a later pass drops a duplicate name silently).
  virtual bool readParticleSystemSparkEntity(StreamReader& reader, LevelBuilder& builder,
                                             const LevelLoaderComponentFactory& factory);
  // A spark record read as a sprite-spark system ("spark" texture, sizes 2
  // and 1, additive); no keyword leads here.
  virtual bool readParticleSystemSparkEntity2(StreamReader& reader, LevelBuilder& builder,
                                              const LevelLoaderComponentFactory& factory);
  virtual bool readParticleSystemSpriteEntity(StreamReader& reader, LevelBuilder& builder,
                                              const LevelLoaderComponentFactory& factory);
  virtual bool readParticleSystemGeometryEntity(StreamReader& reader, LevelBuilder& builder,
                                                const LevelLoaderComponentFactory& factory);
  virtual bool readParticleSystemAtmosphericEntity(StreamReader& reader, LevelBuilder& builder,
                                                   const LevelLoaderComponentFactory& factory);
  // Constructs the system itself (no factory).
  virtual bool readParticleSystemSpriteSpark(StreamReader& reader, LevelBuilder& builder,
                                             const LevelLoaderComponentFactory& factory);
  // Emitter sections, given the system (a field of the record: the emitter
  // replaces the system's) or the combiner (an entry of a combiner
  // section). A missing opening brace, an unknown keyword or a value that
  // cannot be read fails the section; what it made is destroyed.
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's point-direction section: POSITION x y z, DIR x y z
  // and ANGLE degrees go into the emitter as given (the system is neither
  // moved nor turned); at the closing brace the emitter becomes the
  // system's. A missing opening brace, an unknown keyword or a number that
  // cannot be read fails the section and deletes the emitter.
  virtual bool readParticleEmitterPointDirection(StreamReader& reader, ParticleSystemEntity* system);
#else
  virtual bool readParticleEmitterPointDirection(StreamReader& reader, ParticleSystemEntity* system,
                                                 ParticleEmitterCombiner* combiner);
#endif
  virtual bool readParticleEmitterVolume(StreamReader& reader, ParticleSystemEntity* system,
                                         ParticleEmitterCombiner* combiner);
  // VERTEXLIST must hold exactly three VTX entries: the triangle's corners.
  virtual bool readParticleEmitterPoly(StreamReader& reader, ParticleSystemEntity* system,
                                       ParticleEmitterCombiner* combiner);
  // The combiner's children, then its weights; the combiner becomes the
  // system's emitter.
  virtual bool readParticleEmitterCombiner(StreamReader& reader, ParticleSystemEntity* system);
  // FORCELINEAR and FORCEEXPLOSION sections; the first that fails ends it.
  virtual bool readParticleForceList(StreamReader& reader, ParticleSystemEntity* system);
  virtual bool readParticleForceLinear(StreamReader& reader, ParticleSystemEntity* system);
  virtual bool readParticleForceExplosion(StreamReader& reader, ParticleSystemEntity* system);
  virtual bool readDoorTrigger(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  // A game's own record kind: reads nothing and answers false, so a
  // GAMEUNIQUE record fails the load.
  virtual bool readGameUniqueEntity(StreamReader& reader, LevelBuilder& builder,
                                    const LevelLoaderComponentFactory& factory);
  // The hook of a RenderWare particle system: reads nothing and answers
  // false, so an RWPARTICLESYSTEM record fails the load.
  virtual bool readRenderWareParticleSystemEntity(StreamReader& reader, LevelBuilder& builder,
                                                  const LevelLoaderComponentFactory& factory);
  // An entity's inline collision block: its volumes become the entity's.
  // False when the opening brace is missing or the collision loader
  // rejects the block (nothing of it reaches the entity).
  virtual bool readEntityCollisionData(StreamReader& reader, const LevelLoaderComponentFactory& factory,
                                       SceneEntity* entity);
  virtual bool readZoneConnectionList(StreamReader& reader, LevelBuilder& builder,
                                      const LevelLoaderComponentFactory& factory, int count);
  virtual bool readZoneConnection(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory);
  virtual bool readObj(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);
  // The fields every record offers first (NAME, POSITION, ROTATION,
  // DIRECTION, TRANSFORM, PROPERTIES, COLLISIONDATA and the closing brace,
  // which clears `more`). True when it took `id` and applied its value;
  // false for another identifier or a value that could not be read.
  virtual bool TestAndLoadSceneEntityFields(eIdType id, StreamReader& reader,
                                            const LevelLoaderComponentFactory& factory, SceneEntity* entity,
                                            bool& more);
  // The fields of lights (TYPE, COLOR, RADIUS, CONEANGLE, TARGETTYPE).
  virtual bool TestAndLoadLightEntityFields(eIdType id, StreamReader& reader, LightEntity* light);
  // The fields every particle system has (COLOR1, COLOR2, MAXPARTICLES,
  // LIFESPAN, EMISSIONRATE, INITIALSPEED, the emitter sections and
  // FORCELIST). True when it took `id` and applied it; false for another
  // identifier (nothing read) or a value or section that failed (reported).
  // MAXPARTICLES must lie in 1 to 16,384 (four vertices a particle in
  // 16-bit indices).
  virtual bool TestAndLoadParticleSystemFields(eIdType id, StreamReader& reader, ParticleSystemEntity* system);

  // The next generated entity name, "UEntity" and the counter; the numbers
  // go on across the passes of one loader. Valid until the next call.
  ZString& getUniqueName();

  // ---- the pass state (class-wide) ----
  static bool SecondPass;     // a later pass is running
  static bool ThirdPass;      // the third (or a further) pass is running
  static Level* thisLevel;    // the level of the later passes
  static Zone* thisZone;      // in a later pass: the zone of the last ZONE header

 protected:
  // The record procedure's descriptor of one kind.
  enum eDuplicates { eKeepDuplicates, eDropDuplicates, eDropCharacterDuplicates };
  struct RecordKind {
    eIdType (IdReader::*identifiers)(StreamReader&);
    const char* keyword;  // for messages
    bool renderable;
    eDuplicates duplicates;
  };
  // What a kind's own field reader did with an identifier.
  enum eFieldResult { eFieldTaken, eFieldUnknown, eFieldBadValue };
  // The fields SOUND and AMBIENTSOUND records share (SOUNDNAME,
  // OUTERRADIUS, INNERRADIUS, VOLUME, REVERB), their bad values reported;
  // eFieldUnknown for any other identifier.
  eFieldResult readSoundField(eIdType id, StreamReader& reader, SoundEntity* sound);
  // Steps 2 to 9 of the record procedure for an entity the caller made
  // (after printing the banner): `fields` takes the kind's own identifiers,
  // `finish` applies its finishing steps. `placed` (optional) tells whether
  // the entity ended in the level.
  template <class Entity, class Fields, class Finish>
  bool readRecord(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory,
                  Entity* entity, const RecordKind& kind, Fields fields, Finish finish, bool* placed = nullptr);
  // Steps 8 and 9 of the record procedure: initialises the entity and
  // places it by pass (or drops a later pass's duplicate). True when the
  // entity is in the level now.
  bool placeEntity(LevelBuilder& builder, SceneEntity* entity, eDuplicates duplicates);

  // The particle-system record procedure for a system the caller made
  // (after its banner): `fields` takes the kind's own identifiers, `finish`
  // applies its finishing steps before initialize.
  template <class Fields, class Finish>
  bool readParticleRecord(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory,
                          ParticleSystemEntity* system, eIdType (IdReader::*identifiers)(StreamReader&),
                          const char* keyword, Fields fields, Finish finish);
  // Steps 6 to 9 of a particle-system record (initialize, then the factory
  // or the level by pass).
  void placeParticleSystem(LevelBuilder& builder, ParticleSystemEntity* system);
  // What a nested section's field reader did with an identifier.
  enum eSectionField {
    eSectionTaken,
    eSectionUnknown,     // not a field of the section
    eSectionUnreadable,  // its value could not be read (the section says so)
    eSectionFailed       // the field failed (its own line, if any, printed)
  };
  // A nested section of a particle-system record: the opening brace
  // ("<keyword> has no opening brace"), then identifiers from `identifiers`
  // until the closing brace, each handed to `field`; at the closing brace
  // `close` hands on what the section built and the section answers true.
  // Any failure deletes `built` (null when the section builds nothing of its
  // own) and answers false; an identifier no field takes is "not accepted
  // in <context>", an unreadable value "a value of <context> cannot be read".
  template <class Built, class Field, class Close>
  bool readParticleSection(StreamReader& reader, Built* built, eIdType (IdReader::*identifiers)(StreamReader&),
                           const char* keyword, const char* context, Field field, Close close);
#if defined(QUIMBLES_VARIANT_EARLY)
  // The point-direction section as the oldest build spells it, the emitter
  // given to the system or, as an entry of a combiner section, to the
  // combiner.
  bool readPointDirectionSection(StreamReader& reader, ParticleSystemEntity* system,
                                 ParticleEmitterCombiner* combiner);
#endif
  // Whether the pass's failure line was printed (a value could not be read).
  bool failureReported() const { return m_bReported; }

  // Prints the pass's failure line, once per pass; answers false.
  bool reject(StreamReader& reader, const char* format, ...) __attribute__((format(printf, 3, 4)));
  // "<token> is not accepted in <context>".
  bool unexpected(StreamReader& reader, const char* context);
  // A quoted name of at most `limit` characters into `out`; false (with the
  // message) when it is missing, unquoted or too long.
  bool readName(StreamReader& reader, char* out, int limit, const char* field);
  // Three floats x, y, z; false on the first that cannot be read.
  static bool readVector(StreamReader& reader, float& x, float& y, float& z);
  // A name used as a file name: no separator, device or "..".
  bool isPlainFileName(StreamReader& reader, const char* name, const char* field);
  // The text of the last identifier read.
  const char* lastToken() const;

  // Objects a later pass's builder could not place: deleted after endLevel
  // (a refused portal may still be resolved by it).
  void keepRefused(SceneGeometry* geometry);
  void keepRefused(CollisionOctree* octree);
  void keepRefused(ZoneConnection* portal);
  void keepRefused(SceneEntity* entity);
  // Gives the geometry to the builder, keeping it when refused.
  void giveSceneGeometry(LevelBuilder& builder, SceneGeometry* geometry);
  void deleteRefused();

  int m_UniqueNameCount;
  ZSizedString<24> m_UniqueNameBuffer;
  IdReader* m_IdReader;

 private:
  int m_Pass;            // 1, 2 or 3 while a pass runs
  bool m_bReported;      // the pass's failure line was printed
  int m_ZoneDepth;       // zone sections being read
  ZArray<SceneGeometry*> m_RefusedGeometry;
  ZArray<CollisionOctree*> m_RefusedOctrees;
  ZArray<ZoneConnection*> m_RefusedPortals;
  ZArray<SceneEntity*> m_RefusedEntities;
};
