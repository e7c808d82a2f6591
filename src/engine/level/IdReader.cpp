/*
 * Maps the words of a level file to eIdType values through constant tables, one for each context.
 * Each AsciiIdReader operation is stamped out by a macro that hands its own table to readKeyword,
 * which takes one token from the stream and looks it up. The token's text stays in
 * identifierString, so a caller that gets eBogus can still print what was read. The tables also
 * serve the opposite direction: kAllTables strings them together and eIdTypeKeyword walks them to
 * turn an identifier back into a word.
 */
#include "IdReader.h"

#include <cstddef>

#include "StreamReader.h"
#include "ZStdLib.h"

namespace {

// One word and the identifier it yields. It is a plain aggregate, so the tables below can be
// written as brace lists.
struct Keyword {
  // Points at a string literal, which lives as long as the program; eIdTypeKeyword can therefore
  // hand it out without copying it.
  const char* text;
  eIdType id;
};

// Each context's keywords, in the order they are tested.
#define END_SECTION {"}", eEndSection}

// The one table without END_SECTION: at file level no section is open, so a "}" here yields eBogus
// like any unknown word.
const Keyword kLevelFile[] = {{"LEVEL", eLevel}};
const Keyword kLevel[] = {{"ENTITYLIST", eEntityList}, {"ZONELIST", eZoneList}, END_SECTION};
// The word that opens a record in an entity list. The identifier returned tells the caller which
// kind follows, and with it which operation must read the record's own keywords. An "ENTITYLIST"
// or "ZONELIST" is not accepted here.
const Keyword kEntity[] = {
    {"CHARACTER", eCharacter},
    {"PLAYER", ePlayerCharacter},
    {"LIGHT", eLight},
    {"PATH", ePath},
    {"OBJECT", eObject},
    {"EMPTYOBJECT", eEmptyObject},
    {"AIOBJECT", eAIObject},
    {"SOUND", eSound},
    {"AMBIENTSOUND", eAmbientSound},
    {"TRIGGER", eTrigger},
    {"WAYPOINT", eWayPoint},
    {"SPAWNPOINT", eSpawnPoint},
    {"SPARKPARTICLESYSTEM", eParticleSystemSpark},
    {"SPRITEPARTICLESYSTEM", eParticleSystemSprite},
    {"GEOMETRYPARTICLESYSTEM", eParticleSystemGeometry},
    {"ATMOSPHERICPARTICLESYSTEM", eParticleSystemAtmospheric},
    {"SPRITESPARKPARTICLESYSTEM", eParticleSystemSpriteSpark},
    {"RWPARTICLESYSTEM", eRWParticleSystem},
    {"RAILCAMERA", eRailCamera},
    {"PEGGEDCAMERA", ePeggedCamera},
    {"STANDARDCAMERA", eStandardCamera},
    {"CAMERAZONE", eCameraZone},
    {"DOORTRIGGER", eDoorTrigger},
    {"CRIGWICKCAMERA", eCameraCrigwick},
    {"WUMPELCAMERA", eCameraWumpel},
    {"GAMEUNIQUE", eGameUnique},
    END_SECTION,
};
// "RESOURCE" yields the same identifier as "SOUNDNAME" in the sound tables, so code that handles
// eResourceReference must know which context it came from.
const Keyword kCharacter[] = {
    {"NAME", eName},         {"POSITION", ePosition},         {"TRANSFORM", eTransform},
    {"ROTATION", eRotation}, {"DIRECTION", eDirection},       {"PROPERTIES", eProperties},
    {"RESOURCE", eResourceReference}, {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
const Keyword kZoneList[] = {{"ZONE", eZone}, END_SECTION};
// Repeats the level's ENTITYLIST and ZONELIST with the same identifiers, which lets zones nest: a
// zone may hold entities and further zones, each list closed by its own "}".
const Keyword kZone[] = {
    {"ENTITYLIST", eEntityList},
    {"ZONELIST", eZoneList},
    {"SCENEGEOMETRY", eSceneGeometry},
    {"COLLISIONDATA", eCollisionData},
    {"ZONECONNECTIONLIST", eZoneConnectionList},
    {"ABSOLUTEHEIGHT", eCameraAbsoluteHeight},
    {"RELATIVEHEIGHT", eCameraRelativeHeight},
    END_SECTION,
};
const Keyword kSceneGeometry[] = {{"RWBSP", eBsp}, END_SECTION};
// The words inside a COLLISIONDATA section, which the record tables only announce through
// eCollisionData.
const Keyword kCollision[] = {{"OBJ", eObj}, {"COLLISIONFILE", eCollisionFile}, END_SECTION};
// Stands first among the tables that yield eRadius and eConeAngle, so eIdTypeKeyword takes its
// words for both from here.
const Keyword kLight[] = {
    {"NAME", eName},           {"POSITION", ePosition},   {"PROPERTIES", eProperties},
    {"TYPE", eType},           {"COLOR", eColor},         {"RADIUS", eRadius},
    {"CONEANGLE", eConeAngle}, {"TRANSFORM", eTransform}, {"DIRECTION", eDirection},
    {"ROTATION", eRotation},   {"COLLISIONDATA", eCollisionData}, {"TARGETTYPE", eLightTargetType},
    END_SECTION,
};
// Has no COLLISIONDATA, unlike most records of this kind; that word inside a path yields eBogus.
// VERTEXLIST only opens the list, whose entries are read with kVertexList.
const Keyword kPath[] = {
    {"NAME", eName},           {"POSITION", ePosition},   {"PROPERTIES", eProperties},
    {"TYPE", eType},           {"VERTEXLIST", eVertexList}, {"TRANSFORM", eTransform},
    {"DIRECTION", eDirection}, {"ROTATION", eRotation},   END_SECTION,
};
// Serves objects and AI objects alike: two operations and two slots of kAllTables use it, so a
// word added here is accepted in both kinds of record.
const Keyword kObject[] = {
    {"NAME", eName},           {"POSITION", ePosition},   {"PROPERTIES", eProperties},
    {"RESOURCE", eResourceReference}, {"TRANSFORM", eTransform}, {"DIRECTION", eDirection},
    {"ROTATION", eRotation},   {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
// VTX stands directly in the connection, with no VERTEXLIST around it, but yields the same eVertex
// as in a vertex list.
const Keyword kZoneConnection[] = {{"TO", eZoneToName}, {"VTX", eVertex}, END_SECTION};
const Keyword kZoneConnectionList[] = {{"CONNECTION", eZoneConnection}, END_SECTION};
const Keyword kVertexList[] = {{"VTX", eVertex}, END_SECTION};
// The two radii have words of their own: OUTERRADIUS gives eRadius and INNERRADIUS gives eRadius2.
// A plain "RADIUS" is not accepted in a sound.
const Keyword kSound[] = {
    {"NAME", eName},
    {"POSITION", ePosition},
    {"PROPERTIES", eProperties},
    {"SOUNDNAME", eResourceReference},
    {"SOUNDINDEX", eSoundIndex},
    {"TRANSFORM", eTransform},
    {"DIRECTION", eDirection},
    {"ROTATION", eRotation},
    {"OUTERRADIUS", eRadius},
    {"INNERRADIUS", eRadius2},
    {"VOLUME", eVolume},
    {"REVERB", eReverb},
    {"COLLISIONDATA", eCollisionData},
    END_SECTION,
};
// The same words as kSound except that BANKNAME takes the place of SOUNDINDEX. A change to the
// shared words has to be made in both tables.
const Keyword kAmbientSound[] = {
    {"NAME", eName},
    {"POSITION", ePosition},
    {"PROPERTIES", eProperties},
    {"SOUNDNAME", eResourceReference},
    {"BANKNAME", eSoundBank},
    {"TRANSFORM", eTransform},
    {"DIRECTION", eDirection},
    {"ROTATION", eRotation},
    {"OUTERRADIUS", eRadius},
    {"INNERRADIUS", eRadius2},
    {"VOLUME", eVolume},
    {"REVERB", eReverb},
    {"COLLISIONDATA", eCollisionData},
    END_SECTION,
};
const Keyword kWayPoint[] = {
    {"NAME", eName},           {"POSITION", ePosition}, {"PROPERTIES", eProperties},
    {"TRANSFORM", eTransform}, {"DIRECTION", eDirection}, {"ROTATION", eRotation},
    {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
// Adds four words to those of a way point: FOR_NPC and FOR_PLAYER, RESPAWN and START. Each has its
// own identifier, so one record can carry several of them.
const Keyword kSpawnPoint[] = {
    {"NAME", eName},           {"POSITION", ePosition},   {"PROPERTIES", eProperties},
    {"FOR_NPC", eNPCSpawn},    {"FOR_PLAYER", ePlayerSpawn}, {"RESPAWN", eReSpawn},
    {"START", eStartSpawn},    {"TRANSFORM", eTransform}, {"DIRECTION", eDirection},
    {"ROTATION", eRotation},   {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
const Keyword kTrigger[] = {
    {"NAME", eName},           {"POSITION", ePosition}, {"PROPERTIES", eProperties},
    {"TRANSFORM", eTransform}, {"DIRECTION", eDirection}, {"ROTATION", eRotation},
    {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
// The keywords the three particle-system kinds share, in their order.
#define PARTICLE_COMMON                                                                    \
  {"NAME", eName}, {"POSITION", ePosition}, {"PROPERTIES", eProperties}, {"COLOR1", eColor1}, \
      {"COLOR2", eColor2}, {"MAXPARTICLES", eMaxParticles}, {"LIFESPAN", eParticleLifeSpan}, \
      {"EMISSIONRATE", eParticleEmissionRate}, {"TRANSFORM", eTransform}, {"DIRECTION", eDirection}, \
      {"INITIALSPEED", eInitialSpeed}
// Kept apart from PARTICLE_COMMON because the geometry table puts RESOURCE between the two groups.
// The last entry has no trailing comma; the table that uses the macro supplies it.
#define PARTICLE_EMITTERS                                                                            \
  {"EMITTERPOINTDIR", eParticleEmitterPointDirection}, {"EMITTERVOLUME", eParticleEmitterVolume},      \
      {"EMITTERPOLY", eParticleEmitterPoly}, {"EMITTERCOMBINER", eParticleEmitterCombiner},            \
      {"FORCELIST", eParticleForceList}
const Keyword kParticleSpark[] = {PARTICLE_COMMON, PARTICLE_EMITTERS, END_SECTION};
// SIZEBEGIN and SIZEEND yield the neutral eSize1 and eSize2, in that order.
const Keyword kParticleSprite[] = {
    PARTICLE_COMMON,        PARTICLE_EMITTERS,    {"RESOURCE", eResourceReference},
    {"USEMASK", eUseMask},  {"SIZEBEGIN", eSize1}, {"SIZEEND", eSize2},
    {"ALPHAMODE", eAlphaMode}, END_SECTION,
};
const Keyword kParticleGeometry[] = {
    PARTICLE_COMMON, {"RESOURCE", eResourceReference}, PARTICLE_EMITTERS, {"GROUNDY", eGroundY}, END_SECTION,
};
const Keyword kRailCamera[] = {
    {"NAME", eName},           {"POSITION", ePosition},   {"PROPERTIES", eProperties},
    {"TRANSFORM", eTransform}, {"DIRECTION", eDirection}, {"VERTEXLIST", eVertexList},
    {"RADIUS", eRadius},       {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
// CAMERAPOSITION and POSITION are separate words with separate identifiers, so a record can give
// both without one replacing the other.
const Keyword kPeggedCamera[] = {
    {"NAME", eName},           {"POSITION", ePosition},   {"PROPERTIES", eProperties},
    {"TRANSFORM", eTransform}, {"DIRECTION", eDirection}, {"RADIUS", eRadius},
    {"CAMERAPOSITION", eCameraPosition}, {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
const Keyword kStandardCamera[] = {
    {"NAME", eName}, {"POSITION", ePosition}, {"PROPERTIES", eProperties}, {"RADIUS", eRadius}, END_SECTION,
};
const Keyword kCameraZone[] = {
    {"NAME", eName},         {"POSITION", ePosition}, {"PROPERTIES", eProperties},
    {"ATTRIBUTES", eCameraZoneAttribs}, {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
const Keyword kDoorTrigger[] = {
    {"NAME", eName},     {"POSITION", ePosition}, {"PROPERTIES", eProperties},
    {"POINT1", ePoint1}, {"POINT2", ePoint2},     {"COLLISIONDATA", eCollisionData}, END_SECTION,
};
// FOCUSPOINT and CENTERPOINT share ePoint1 and ePoint2 with the door trigger's POINT1 and POINT2.
// Since kDoorTrigger comes earlier in kAllTables, messages show the door trigger's words for these
// identifiers.
const Keyword kCameraCrigwick[] = {
    {"NAME", eName},           {"DISTANCE", eDistance},    {"ALTITUDE", eAltitude},
    {"FOCUSPOINT", ePoint1},   {"CENTERPOINT", ePoint2},   END_SECTION,
};
const Keyword kCameraWumpel[] = {{"NAME", eName}, {"DISTANCE", eDistance}, {"ALTITUDE", eAltitude}, END_SECTION};
#if defined(QUIMBLES_VARIANT_EARLY)
// The oldest build spells the direction and the cone angle "DIR" and "ANGLE".
const Keyword kEmitterPointDirection[] = {
    {"POSITION", ePosition}, {"DIR", eDirection}, {"ANGLE", eConeAngle}, END_SECTION,
};
#else
// Only this context changes its spelling between builds; the box and poly emitters below use the
// long words in both. Either spelling yields the same identifiers, so callers need no build switch
// for it.
const Keyword kEmitterPointDirection[] = {
    {"DIRECTION", eDirection}, {"POSITION", ePosition}, {"CONEANGLE", eConeAngle}, END_SECTION,
};
#endif
const Keyword kEmitterVolumeBox[] = {
    {"DIRECTION", eDirection}, {"POSITION", ePosition}, {"CONEANGLE", eConeAngle}, {"DIM", eMaxDimension},
    END_SECTION,
};
const Keyword kEmitterPoly[] = {{"VERTEXLIST", eVertexList}, {"CONEANGLE", eConeAngle}, END_SECTION};
// Accepts the three simple emitters but not EMITTERCOMBINER, so a combiner cannot directly contain
// another combiner.
const Keyword kEmitterCombiner[] = {
    {"EMITTERPOINTDIR", eParticleEmitterPointDirection},
    {"EMITTERVOLUME", eParticleEmitterVolume},
    {"EMITTERPOLY", eParticleEmitterPoly},
    END_SECTION,
};
const Keyword kForceList[] = {
    {"FORCELINEAR", eParticleForceLinear}, {"FORCEEXPLOSION", eParticleForceExplosion}, END_SECTION,
};
const Keyword kForceExplosion[] = {
    {"POSITION", ePosition}, {"RADIUS", eRadius}, {"MAXVELOCITY", eMaxVelocity}, END_SECTION,
};
const Keyword kForceLinear[] = {{"DIRECTION", eDirection}, END_SECTION};
// IMAGE gets eResourceReference2 so that a record can name two resources and the caller can tell
// them apart.
const Keyword kRWParticleSystem[] = {
    {"NAME", eName},           {"POSITION", ePosition},   {"PROPERTIES", eProperties},
    {"TRANSFORM", eTransform}, {"DIRECTION", eDirection}, {"RESOURCE", eResourceReference},
    {"IMAGE", eResourceReference2}, END_SECTION,
};

#undef PARTICLE_EMITTERS
#undef PARTICLE_COMMON
#undef END_SECTION

// A view of one keyword array. The arrays differ in length and so in type; this pair gives them a
// common type that kAllTables can hold.
struct Table {
  const Keyword* keywords;
  std::size_t count;
};
// Takes the array by reference so that the compiler deduces N; as a plain pointer its length would
// be lost. For kVertexList, N is 2: VTX and the closing brace.
template <std::size_t N>
constexpr Table table(const Keyword (&keywords)[N]) {
  return Table{keywords, N};
}

// Every context, in the interface's slot order (the keyword look-up for
// messages walks them in this order).
const Table kAllTables[] = {
    table(kLevelFile),        table(kLevel),          table(kEntity),
    table(kCharacter),        table(kZoneList),       table(kZone),
    table(kSceneGeometry),    table(kCollision),      table(kLight),
    table(kPath),             table(kObject),         table(kObject),
    table(kZoneConnection),   table(kZoneConnectionList), table(kVertexList),
    table(kSound),            table(kAmbientSound),   table(kWayPoint),
    table(kSpawnPoint),       table(kTrigger),        table(kParticleSpark),
    table(kParticleSprite),   table(kParticleGeometry), table(kRailCamera),
    table(kPeggedCamera),     table(kStandardCamera), table(kCameraZone),
    table(kDoorTrigger),      table(kCameraCrigwick), table(kCameraWumpel),
    table(kEmitterPointDirection), table(kEmitterVolumeBox), table(kEmitterPoly),
    table(kEmitterCombiner),  table(kForceList),      table(kForceExplosion),
    table(kForceLinear),      table(kRWParticleSystem),
};

}  // namespace

// Needs a body although the class is an interface, because the destructor of every derived reader
// calls it.
IdReader::~IdReader() {}

// Null until the first read, which is what getIdentifierString promises. The destructor frees
// nothing, since the text belongs to the stream reader.
AsciiIdReader::AsciiIdReader() : identifierString(nullptr) {}
AsciiIdReader::~AsciiIdReader() {}

namespace {

// Reads one token and compares it with the context's keywords in order.
template <std::size_t N>
eIdType readKeyword(StreamReader& reader, char*& text, const Keyword (&keywords)[N]) {
  // text refers to the caller's identifierString, so the read updates the member itself. The null
  // test guards the comparison below against a read that succeeds without giving text.
  if (!reader.getIdentifier(text) || !text) return eBogus;
  // The array's own length bounds the loop, so the tables need no end marker. With kZoneConnection
  // and the token "VTX", "TO" fails, the second entry matches and eVertex is returned.
  for (const Keyword& k : keywords) {
    if (zstrcmp(k.text, text) == 0) return k.id;
  }
  return eBogus;
}

}  // namespace

// The operations differ only in their table, so each one passes the shared identifierString and
// its own keywords to readKeyword.
#define ID_OPERATION(name, keywords) \
  eIdType AsciiIdReader::name(StreamReader& reader) { return readKeyword(reader, identifierString, keywords); }

// One line for each pure virtual operation of IdReader. Leaving one out makes AsciiIdReader
// abstract, and the loader could no longer create it. A new context also needs an entry in
// kAllTables, or its words stay unknown to eIdTypeKeyword.
ID_OPERATION(readLevelFileIdentifier, kLevelFile)
ID_OPERATION(readLevelIdentifier, kLevel)
ID_OPERATION(readEntityIdentifier, kEntity)
ID_OPERATION(readCharacterIdentifier, kCharacter)
ID_OPERATION(readZoneListIdentifier, kZoneList)
ID_OPERATION(readZoneIdentifier, kZone)
ID_OPERATION(readSceneGeometryIdentifier, kSceneGeometry)
ID_OPERATION(readCollisionIdentifier, kCollision)
ID_OPERATION(readLightIdentifier, kLight)
ID_OPERATION(readPathIdentifier, kPath)
ID_OPERATION(readObjectIdentifier, kObject)
ID_OPERATION(readAIObjectIdentifier, kObject)
ID_OPERATION(readZoneConnectionIdentifier, kZoneConnection)
ID_OPERATION(readZoneConnectionListIdentifier, kZoneConnectionList)
ID_OPERATION(readVertexListIdentifier, kVertexList)
ID_OPERATION(readSoundIdentifier, kSound)
ID_OPERATION(readAmbientSoundIdentifier, kAmbientSound)
ID_OPERATION(readWayPointIdentifier, kWayPoint)
ID_OPERATION(readSpawnPointIdentifier, kSpawnPoint)
ID_OPERATION(readTriggerIdentifier, kTrigger)
ID_OPERATION(readParticleSystemSparkIdentifier, kParticleSpark)
ID_OPERATION(readParticleSystemSpriteIdentifier, kParticleSprite)
ID_OPERATION(readParticleSystemGeometryIdentifier, kParticleGeometry)
ID_OPERATION(readRailCameraIdentifier, kRailCamera)
ID_OPERATION(readPeggedCameraIdentifier, kPeggedCamera)
ID_OPERATION(readStandardCameraIdentifier, kStandardCamera)
ID_OPERATION(readCameraZoneIdentifier, kCameraZone)
ID_OPERATION(readDoorTriggerIdentifier, kDoorTrigger)
ID_OPERATION(readCameraCrigwickIdentifier, kCameraCrigwick)
ID_OPERATION(readCameraWumpelIdentifier, kCameraWumpel)
ID_OPERATION(readParticleEmitterPointDirectionIdentifier, kEmitterPointDirection)
ID_OPERATION(readParticleEmitterVolumeBoxIdentifier, kEmitterVolumeBox)
ID_OPERATION(readParticleEmitterPolyIdentifier, kEmitterPoly)
ID_OPERATION(readParticleEmitterCombinerIdentifier, kEmitterCombiner)
ID_OPERATION(readParticleForceListIdentifier, kForceList)
ID_OPERATION(readParticleForceExplosionIdentifier, kForceExplosion)
ID_OPERATION(readParticleForceLinearIdentifier, kForceLinear)
ID_OPERATION(readRWParticleSystemIdentifier, kRWParticleSystem)

#undef ID_OPERATION

const char* eIdTypeKeyword(eIdType id) {
  for (const Table& t : kAllTables) {
    for (std::size_t i = 0; i < t.count; ++i) {
      // The first match wins, so table order picks the word for an identifier with aliases.
      // eRadius gives "RADIUS" from kLight, because that table comes before kSound with its
      // OUTERRADIUS.
      if (t.keywords[i].id == id) return t.keywords[i].text;
    }
  }
  // Reached for eBogus, and also for identifiers that stand in no table, such as ePickUp,
  // eUndefined, ePosition2 and eParticleAnimated.
  return "?";
}
