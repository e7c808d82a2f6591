// The level file's keywords: every context's keywords yield their
// identifier, every other word of the vocabulary yields eBogus there, and
// the identifiers keep their numbers. The rows are the keyword table as the
// level format states it, written in its own notation and parsed here.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "IdReader.h"
#include "StreamReaderAscii.h"
#include "ZMemoryArchive.h"

namespace {

// The identifiers in their order, as the format lists them.
const char kNumbering[] =
    "0 eBogus, 1 eEndSection, 2 eLevel, 3 eEntityList, 4 eZoneList, 5 ePlayerCharacter, 6 eCharacter, 7 eObject, "
    "8 eEmptyObject, 9 eAIObject, 10 eSound, 11 eAmbientSound, 12 ePickUp, 13 eUndefined, 14 ePath, 15 eWayPoint, "
    "16 eSpawnPoint, 17 eTrigger, 18 eParticleSystemSpark, 19 eParticleSystemSprite, 20 eParticleSystemGeometry, "
    "21 eRWParticleSystem, 22 eParticleSystemAtmospheric, 23 eParticleSystemSpriteSpark, 24 eRailCamera, "
    "25 ePeggedCamera, 26 eStandardCamera, 27 eCameraPosition, 28 eCameraZoneAttribs, 29 eCameraZone, "
    "30 eDoorTrigger, 31 eCameraCrigwick, 32 eCameraWumpel, 33 ePoint1, 34 ePoint2, 35 eGameUnique, 36 eAltitude, "
    "37 eDistance, 38 eName, 39 ePosition, 40 ePosition2, 41 eRotation, 42 eTransform, 43 eProperties, "
    "44 eResourceReference, 45 eResourceReference2, 46 eLight, 47 eType, 48 eConeAngle, 49 eRadius, 50 eRadius2, "
    "51 eSoundIndex, 52 eSoundBank, 53 eVolume, 54 eReverb, 55 eColor, 56 eLightTargetType, 57 eUseMask, "
    "58 eColor1, 59 eColor2, 60 eMaxParticles, 61 eParticleLifeSpan, 62 eParticleEmissionRate, 63 eInitialSpeed, "
    "64 eAlphaMode, 65 eParticleAnimated, 66 eSize1, 67 eSize2, 68 eParticleEmitterPointDirection, "
    "69 eParticleEmitterVolume, 70 eParticleEmitterPoly, 71 eParticleEmitterCombiner, 72 eParticleForceList, "
    "73 eMaxDimension, 74 eParticleForceLinear, 75 eParticleForceExplosion, 76 eDirection, 77 eGroundY, "
    "78 eMaxVelocity, 79 eNPCSpawn, 80 ePlayerSpawn, 81 eReSpawn, 82 eStartSpawn, 83 eZone, 84 eSceneGeometry, "
    "85 eBsp, 86 eZoneConnection, 87 eZoneConnectionList, 88 eZoneToName, 89 eCameraAbsoluteHeight, "
    "90 eCameraRelativeHeight, 91 eCollisionData, 92 eCollisionFile, 93 eVertexList, 94 eVertex, 95 eObj";

// The enumerators by name (the compiler's values, checked against the
// numbering above).
#define E(name) {#name, name}
// The E macro makes the text key and the enumerator from one token, so a name here cannot be
// paired with another name's value. Both the numbering test and pairs() look names up in this map,
// so an identifier used in either table must also be entered here.
const std::map<std::string, eIdType> kEnumerators = {
    E(eBogus), E(eEndSection), E(eLevel), E(eEntityList), E(eZoneList), E(ePlayerCharacter), E(eCharacter),
    E(eObject), E(eEmptyObject), E(eAIObject), E(eSound), E(eAmbientSound), E(ePickUp), E(eUndefined), E(ePath),
    E(eWayPoint), E(eSpawnPoint), E(eTrigger), E(eParticleSystemSpark), E(eParticleSystemSprite),
    E(eParticleSystemGeometry), E(eRWParticleSystem), E(eParticleSystemAtmospheric), E(eParticleSystemSpriteSpark),
    E(eRailCamera), E(ePeggedCamera), E(eStandardCamera), E(eCameraPosition), E(eCameraZoneAttribs),
    E(eCameraZone), E(eDoorTrigger), E(eCameraCrigwick), E(eCameraWumpel), E(ePoint1), E(ePoint2),
    E(eGameUnique), E(eAltitude), E(eDistance), E(eName), E(ePosition), E(ePosition2), E(eRotation),
    E(eTransform), E(eProperties), E(eResourceReference), E(eResourceReference2), E(eLight), E(eType),
    E(eConeAngle), E(eRadius), E(eRadius2), E(eSoundIndex), E(eSoundBank), E(eVolume), E(eReverb), E(eColor),
    E(eLightTargetType), E(eUseMask), E(eColor1), E(eColor2), E(eMaxParticles), E(eParticleLifeSpan),
    E(eParticleEmissionRate), E(eInitialSpeed), E(eAlphaMode), E(eParticleAnimated), E(eSize1), E(eSize2),
    E(eParticleEmitterPointDirection), E(eParticleEmitterVolume), E(eParticleEmitterPoly),
    E(eParticleEmitterCombiner), E(eParticleForceList), E(eMaxDimension), E(eParticleForceLinear),
    E(eParticleForceExplosion), E(eDirection), E(eGroundY), E(eMaxVelocity), E(eNPCSpawn), E(ePlayerSpawn),
    E(eReSpawn), E(eStartSpawn), E(eZone), E(eSceneGeometry), E(eBsp), E(eZoneConnection),
    E(eZoneConnectionList), E(eZoneToName), E(eCameraAbsoluteHeight), E(eCameraRelativeHeight),
    E(eCollisionData), E(eCollisionFile), E(eVertexList), E(eVertex), E(eObj),
};
#undef E

using Operation = eIdType (IdReader::*)(StreamReader&);

// One row per operation: its keywords in test order, "}" standing for the
// closing brace.
struct Row {
  // The method's name as text, used only as the trace label when a row's checks fail.
  const char* operation;
  // A pointer to a member of the interface; readOne applies it to an AsciiIdReader, so one loop
  // can drive every context's method.
  Operation read;
  // Pairs of the form "KEYWORD = eId" separated by semicolons. The order matters in one respect:
  // the first pair is the one that is also tried in quotes.
  const char* keywords;
};
// Expands to the first two fields of a Row, the label and the member pointer, so the two cannot
// disagree. A name that IdReader doesn't have fails to compile.
#define OP(name) #name, &IdReader::name
// Adjacent string literals join into one, which lets a pair break across source lines, even
// between the keyword and its identifier. Each row but the first ends with the closing brace,
// because the file context has no section to close. A new row also needs the row count in
// EachContextAcceptsItsKeywordsOnly raised, and its keywords become words that the other contexts
// must refuse.
const Row kRows[] = {
    {OP(readLevelFileIdentifier), "LEVEL = eLevel"},
    {OP(readLevelIdentifier), "ENTITYLIST = eEntityList; ZONELIST = eZoneList; } = eEndSection"},
    {OP(readEntityIdentifier),
     "CHARACTER = eCharacter; PLAYER = ePlayerCharacter; LIGHT = eLight; PATH = ePath; OBJECT = eObject; "
     "EMPTYOBJECT = eEmptyObject; AIOBJECT = eAIObject; SOUND = eSound; AMBIENTSOUND = eAmbientSound; "
     "TRIGGER = eTrigger; WAYPOINT = eWayPoint; SPAWNPOINT = eSpawnPoint; SPARKPARTICLESYSTEM = "
     "eParticleSystemSpark; SPRITEPARTICLESYSTEM = eParticleSystemSprite; GEOMETRYPARTICLESYSTEM = "
     "eParticleSystemGeometry; ATMOSPHERICPARTICLESYSTEM = eParticleSystemAtmospheric; SPRITESPARKPARTICLESYSTEM "
     "= eParticleSystemSpriteSpark; RWPARTICLESYSTEM = eRWParticleSystem; RAILCAMERA = eRailCamera; "
     "PEGGEDCAMERA = ePeggedCamera; STANDARDCAMERA = eStandardCamera; CAMERAZONE = eCameraZone; DOORTRIGGER = "
     "eDoorTrigger; CRIGWICKCAMERA = eCameraCrigwick; WUMPELCAMERA = eCameraWumpel; GAMEUNIQUE = eGameUnique; } = "
     "eEndSection"},
    {OP(readCharacterIdentifier),
     "NAME = eName; POSITION = ePosition; TRANSFORM = eTransform; ROTATION = eRotation; DIRECTION = eDirection; "
     "PROPERTIES = eProperties; RESOURCE = eResourceReference; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readZoneListIdentifier), "ZONE = eZone; } = eEndSection"},
    {OP(readZoneIdentifier),
     "ENTITYLIST = eEntityList; ZONELIST = eZoneList; SCENEGEOMETRY = eSceneGeometry; COLLISIONDATA = "
     "eCollisionData; ZONECONNECTIONLIST = eZoneConnectionList; ABSOLUTEHEIGHT = eCameraAbsoluteHeight; "
     "RELATIVEHEIGHT = eCameraRelativeHeight; } = eEndSection"},
    {OP(readSceneGeometryIdentifier), "RWBSP = eBsp; } = eEndSection"},
    {OP(readCollisionIdentifier), "OBJ = eObj; COLLISIONFILE = eCollisionFile; } = eEndSection"},
    {OP(readLightIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; TYPE = eType; COLOR = eColor; RADIUS = eRadius; "
     "CONEANGLE = eConeAngle; TRANSFORM = eTransform; DIRECTION = eDirection; ROTATION = eRotation; COLLISIONDATA = "
     "eCollisionData; TARGETTYPE = eLightTargetType; } = eEndSection"},
    {OP(readPathIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; TYPE = eType; VERTEXLIST = eVertexList; "
     "TRANSFORM = eTransform; DIRECTION = eDirection; ROTATION = eRotation; } = eEndSection"},
    {OP(readObjectIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; RESOURCE = eResourceReference; TRANSFORM = "
     "eTransform; DIRECTION = eDirection; ROTATION = eRotation; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readAIObjectIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; RESOURCE = eResourceReference; TRANSFORM = "
     "eTransform; DIRECTION = eDirection; ROTATION = eRotation; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readZoneConnectionIdentifier), "TO = eZoneToName; VTX = eVertex; } = eEndSection"},
    {OP(readZoneConnectionListIdentifier), "CONNECTION = eZoneConnection; } = eEndSection"},
    {OP(readVertexListIdentifier), "VTX = eVertex; } = eEndSection"},
    {OP(readSoundIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; SOUNDNAME = eResourceReference; SOUNDINDEX = "
     "eSoundIndex; TRANSFORM = eTransform; DIRECTION = eDirection; ROTATION = eRotation; OUTERRADIUS = eRadius; "
     "INNERRADIUS = eRadius2; VOLUME = eVolume; REVERB = eReverb; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readAmbientSoundIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; SOUNDNAME = eResourceReference; BANKNAME = "
     "eSoundBank; TRANSFORM = eTransform; DIRECTION = eDirection; ROTATION = eRotation; OUTERRADIUS = eRadius; "
     "INNERRADIUS = eRadius2; VOLUME = eVolume; REVERB = eReverb; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readWayPointIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; TRANSFORM = eTransform; DIRECTION = eDirection; "
     "ROTATION = eRotation; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readSpawnPointIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; FOR_NPC = eNPCSpawn; FOR_PLAYER = "
     "ePlayerSpawn; RESPAWN = eReSpawn; START = eStartSpawn; TRANSFORM = eTransform; DIRECTION = eDirection; "
     "ROTATION = eRotation; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readTriggerIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; TRANSFORM = eTransform; DIRECTION = eDirection; "
     "ROTATION = eRotation; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readParticleSystemSparkIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; COLOR1 = eColor1; COLOR2 = eColor2; "
     "MAXPARTICLES = eMaxParticles; LIFESPAN = eParticleLifeSpan; EMISSIONRATE = eParticleEmissionRate; TRANSFORM "
     "= eTransform; DIRECTION = eDirection; INITIALSPEED = eInitialSpeed; EMITTERPOINTDIR = "
     "eParticleEmitterPointDirection; EMITTERVOLUME = eParticleEmitterVolume; EMITTERPOLY = eParticleEmitterPoly; "
     "EMITTERCOMBINER = eParticleEmitterCombiner; FORCELIST = eParticleForceList; } = eEndSection"},
    {OP(readParticleSystemSpriteIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; COLOR1 = eColor1; COLOR2 = eColor2; "
     "MAXPARTICLES = eMaxParticles; LIFESPAN = eParticleLifeSpan; EMISSIONRATE = eParticleEmissionRate; TRANSFORM "
     "= eTransform; DIRECTION = eDirection; INITIALSPEED = eInitialSpeed; EMITTERPOINTDIR = "
     "eParticleEmitterPointDirection; EMITTERVOLUME = eParticleEmitterVolume; EMITTERPOLY = eParticleEmitterPoly; "
     "EMITTERCOMBINER = eParticleEmitterCombiner; FORCELIST = eParticleForceList; RESOURCE = eResourceReference; "
     "USEMASK = eUseMask; SIZEBEGIN = eSize1; SIZEEND = eSize2; ALPHAMODE = eAlphaMode; } = eEndSection"},
    {OP(readParticleSystemGeometryIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; COLOR1 = eColor1; COLOR2 = eColor2; "
     "MAXPARTICLES = eMaxParticles; LIFESPAN = eParticleLifeSpan; EMISSIONRATE = eParticleEmissionRate; TRANSFORM "
     "= eTransform; DIRECTION = eDirection; INITIALSPEED = eInitialSpeed; RESOURCE = eResourceReference; "
     "EMITTERPOINTDIR = eParticleEmitterPointDirection; EMITTERVOLUME = eParticleEmitterVolume; EMITTERPOLY = "
     "eParticleEmitterPoly; EMITTERCOMBINER = eParticleEmitterCombiner; FORCELIST = eParticleForceList; GROUNDY = "
     "eGroundY; } = eEndSection"},
    {OP(readRailCameraIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; TRANSFORM = eTransform; DIRECTION = eDirection; "
     "VERTEXLIST = eVertexList; RADIUS = eRadius; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readPeggedCameraIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; TRANSFORM = eTransform; DIRECTION = eDirection; "
     "RADIUS = eRadius; CAMERAPOSITION = eCameraPosition; COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readStandardCameraIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; RADIUS = eRadius; } = eEndSection"},
    {OP(readCameraZoneIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; ATTRIBUTES = eCameraZoneAttribs; COLLISIONDATA "
     "= eCollisionData; } = eEndSection"},
    {OP(readDoorTriggerIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; POINT1 = ePoint1; POINT2 = ePoint2; "
     "COLLISIONDATA = eCollisionData; } = eEndSection"},
    {OP(readCameraCrigwickIdentifier),
     "NAME = eName; DISTANCE = eDistance; ALTITUDE = eAltitude; FOCUSPOINT = ePoint1; CENTERPOINT = ePoint2; } = "
     "eEndSection"},
    {OP(readCameraWumpelIdentifier), "NAME = eName; DISTANCE = eDistance; ALTITUDE = eAltitude; } = eEndSection"},
    {OP(readParticleEmitterPointDirectionIdentifier),
     "DIRECTION = eDirection; POSITION = ePosition; CONEANGLE = eConeAngle; } = eEndSection"},
    {OP(readParticleEmitterVolumeBoxIdentifier),
     "DIRECTION = eDirection; POSITION = ePosition; CONEANGLE = eConeAngle; DIM = eMaxDimension; } = eEndSection"},
    {OP(readParticleEmitterPolyIdentifier), "VERTEXLIST = eVertexList; CONEANGLE = eConeAngle; } = eEndSection"},
    {OP(readParticleEmitterCombinerIdentifier),
     "EMITTERPOINTDIR = eParticleEmitterPointDirection; EMITTERVOLUME = eParticleEmitterVolume; EMITTERPOLY = "
     "eParticleEmitterPoly; } = eEndSection"},
    {OP(readParticleForceListIdentifier),
     "FORCELINEAR = eParticleForceLinear; FORCEEXPLOSION = eParticleForceExplosion; } = eEndSection"},
    {OP(readParticleForceExplosionIdentifier),
     "POSITION = ePosition; RADIUS = eRadius; MAXVELOCITY = eMaxVelocity; } = eEndSection"},
    {OP(readParticleForceLinearIdentifier), "DIRECTION = eDirection; } = eEndSection"},
    {OP(readRWParticleSystemIdentifier),
     "NAME = eName; POSITION = ePosition; PROPERTIES = eProperties; TRANSFORM = eTransform; DIRECTION = "
     "eDirection; RESOURCE = eResourceReference; IMAGE = eResourceReference2; } = eEndSection"},
};
#undef OP

// Strips spaces only, not tabs or line ends, which is enough for the one-line literals above.
// Items after a semicolon start with a space, and spaces surround the equals sign.
std::string trim(const std::string& s) {
  const size_t a = s.find_first_not_of(' ');
  const size_t b = s.find_last_not_of(' ');
  // The test for npos has to come first: for a blank string, substr would be given a start past
  // the end and throw. For "  ZONE " a is 2 and b is 5, so 4 characters are taken.
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

// "KEY = eId; ..." as (keyword, identifier) pairs.
std::vector<std::pair<std::string, eIdType>> pairs(const char* text) {
  // A vector keeps the pairs in the order of the text, and the quoted-keyword check relies on that
  // when it takes the front one.
  std::vector<std::pair<std::string, eIdType>> out;
  std::stringstream in(text);
  std::string item;
  // The last pair needs no semicolon after it, as getline also hands back the text left before the
  // end.
  while (std::getline(in, item, ';')) {
    // Each item must hold an equals sign. Without one eq is npos, npos + 1 wraps to 0, and the
    // whole item would be taken for both the keyword and the identifier.
    const size_t eq = item.find('=');
    const std::string keyword = trim(item.substr(0, eq));
    const std::string id = trim(item.substr(eq + 1));
    // Reports a misspelt identifier by name before at() on the next line throws for the same
    // reason; the exception alone would not say which word was wrong.
    EXPECT_EQ(kEnumerators.count(id), 1u) << id;
    out.push_back({keyword, kEnumerators.at(id)});
  }
  return out;
}

// What `read` makes of the text (one token).
eIdType readOne(Operation read, std::string text, const char** token = nullptr) {
  // Stands in for an empty text, so that the archive gets the address of a real byte together with
  // a length of 0.
  static char none[1];
  // The text is taken by value to give the archive a writable buffer of its own. As a parameter it
  // outlives the archive and the reader declared here. The length leaves out the terminating zero,
  // so the data ends right after the last character.
  ZMemoryArchiveReader archive(text.empty() ? none : &text[0], static_cast<int>(text.size()));
  StreamReaderAscii reader;
  reader.setStream(&archive);
  // A fresh identifier reader for each call, so nothing from an earlier word can affect this
  // result.
  AsciiIdReader ids;
  const eIdType id = (ids.*read)(reader);
  if (token) *token = ids.getIdentifierString();
  // The stream is closed while the archive and the text under it still exist; the result is
  // already held in id.
  reader.closeStream();
  return id;
}

// Walks the numbering text and compares each number with the value the compiler gave the
// enumerator. An enumerator inserted in the middle shifts the ones that follow it, and each
// shifted one is then reported by name.
TEST(LevelKeywords, IdentifiersKeepTheirNumbers) {
  std::stringstream in(kNumbering);
  std::string item;
  int count = 0;
  while (std::getline(in, item, ',')) {
    // Extraction skips the space left after each comma, so " 7 eObject" gives the number 7 and the
    // name "eObject".
    std::stringstream words(item);
    int number = -1;
    std::string name;
    words >> number >> name;
    // This has to stop the test, not just record a failure, because at() below would throw on an
    // unknown name. A blank item ends here too, with an empty name.
    ASSERT_EQ(kEnumerators.count(name), 1u) << name;
    EXPECT_EQ(static_cast<int>(kEnumerators.at(name)), number) << name;
    ++count;
  }
  // The loop only checks the entries it finds, so a shortened list would pass it. The numbers run
  // from 0 to 95, which makes 96 entries.
  EXPECT_EQ(count, 96);
  // Ties the enum's own count to the list, so that the two totals cannot drift apart unnoticed.
  EXPECT_EQ(static_cast<int>(eIdTypeCount), 96);
}

// Each context yields its own keywords' identifiers and eBogus for every
// other word of the level file's vocabulary.
TEST(LevelKeywords, EachContextAcceptsItsKeywordsOnly) {
  // A set, because many words belong to several contexts: NAME, POSITION and the closing brace
  // recur in row after row and need trying only once per context.
  std::set<std::string> vocabulary;
  for (const Row& row : kRows)
    for (const auto& p : pairs(row.keywords)) vocabulary.insert(p.first);
  // A row lost from the table would leave its context untested and could also shrink the
  // vocabulary, with no other failure to show for it.
  EXPECT_EQ(sizeof kRows / sizeof kRows[0], 38u);
  // Every context is tried with the whole vocabulary, so a keyword accepted in a context whose row
  // doesn't list it fails just as a missing one does.
  for (const Row& row : kRows) {
    // Adds the method's name to any failure in this pass of the loop; the word alone would not
    // tell which context went wrong.
    SCOPED_TRACE(row.operation);
    std::map<std::string, eIdType> own;
    for (const auto& p : pairs(row.keywords)) own[p.first] = p.second;
    for (const std::string& word : vocabulary) {
      // Presence is tested with count first, since indexing the map with an absent word would
      // insert it. For readZoneListIdentifier, ZONE expects eZone, the closing brace expects
      // eEndSection, and a word such as NAME expects eBogus.
      const eIdType expected = own.count(word) ? own[word] : eBogus;
      // Here the word is followed by a line end, while the alias test below passes bare words that
      // stop at the end of the data, so both ways of ending a token are exercised.
      EXPECT_EQ(readOne(row.read, word + "\n"), expected) << word;
    }
    // A keyword written in quotes counts too.
    const auto first = pairs(row.keywords).front();
    // Only the first keyword of each row is tried in quotes, and in no row is that the closing
    // brace. For the first row the text is LEVEL between quotes and must still give eLevel.
    EXPECT_EQ(readOne(row.read, "\"" + first.first + "\""), first.second);
  }
}

// Different words can mean the same identifier, depending on the context: a sound's OUTERRADIUS
// and a light's RADIUS both give eRadius. The cases are written out by hand and do not go through
// pairs(), so they check the readers independently of the parsed table.
TEST(LevelKeywords, AliasesMeanOneIdentifierPerContext) {
  struct Case {
    Operation read;
    const char* word;
    eIdType expected;
  };
  // Refusals stand beside the acceptances because an alias must not leak: a reader with one
  // keyword list shared by all contexts would pass the first group and fail on the eBogus rows.
  const Case cases[] = {
      {&IdReader::readCameraCrigwickIdentifier, "FOCUSPOINT", ePoint1},
      {&IdReader::readDoorTriggerIdentifier, "POINT1", ePoint1},
      {&IdReader::readCameraCrigwickIdentifier, "CENTERPOINT", ePoint2},
      {&IdReader::readDoorTriggerIdentifier, "POINT2", ePoint2},
      {&IdReader::readSoundIdentifier, "SOUNDNAME", eResourceReference},
      {&IdReader::readObjectIdentifier, "RESOURCE", eResourceReference},
      {&IdReader::readSoundIdentifier, "OUTERRADIUS", eRadius},
      {&IdReader::readLightIdentifier, "RADIUS", eRadius},
      {&IdReader::readSoundIdentifier, "INNERRADIUS", eRadius2},
      {&IdReader::readAmbientSoundIdentifier, "BANKNAME", eSoundBank},
      {&IdReader::readRWParticleSystemIdentifier, "IMAGE", eResourceReference2},
      {&IdReader::readParticleEmitterVolumeBoxIdentifier, "DIM", eMaxDimension},
      {&IdReader::readLightIdentifier, "TARGETTYPE", eLightTargetType},
      {&IdReader::readCameraZoneIdentifier, "ATTRIBUTES", eCameraZoneAttribs},
      {&IdReader::readZoneConnectionIdentifier, "TO", eZoneToName},
      {&IdReader::readVertexListIdentifier, "VTX", eVertex},
      {&IdReader::readSceneGeometryIdentifier, "RWBSP", eBsp},
      // The other half of each pair is no keyword there.
      {&IdReader::readSoundIdentifier, "RADIUS", eBogus},
      {&IdReader::readLightIdentifier, "OUTERRADIUS", eBogus},
      {&IdReader::readDoorTriggerIdentifier, "FOCUSPOINT", eBogus},
      {&IdReader::readSoundIdentifier, "RESOURCE", eBogus},
      {&IdReader::readParticleEmitterPolyIdentifier, "VTX", eBogus},
      {&IdReader::readParticleEmitterPolyIdentifier, "VERTEXLIST", eVertexList},
  };
  // The message shows just the word, yet it still points to one case: where a word appears twice,
  // as RADIUS does, one entry expects a real identifier and the other eBogus.
  for (const Case& c : cases) EXPECT_EQ(readOne(c.read, c.word), c.expected) << c.word;
}

// eBogus answers both for an unknown word and for the end of the data, so a caller cannot tell the
// two apart by the identifier alone.
TEST(LevelKeywords, NearMissesAndTheEndOfTheDataAreBogus) {
  struct Case {
    Operation read;
    const char* text;
  };
  // Most of these are small changes to a keyword that is valid in the very context asked.
  // CHARACTERS and CHARACTE together rule out a match by prefix in either direction. The text
  // holding only blanks and a comment must be read through to its end without yielding a token,
  // and RADIUS is a real keyword but not one of a sound.
  const Case cases[] = {
      {&IdReader::readZoneIdentifier, "entitylist"},      // case matters
      {&IdReader::readEntityIdentifier, "CHARACTERS"},    // a letter more
      {&IdReader::readEntityIdentifier, "CHARACTE"},      // a letter less
      {&IdReader::readZoneIdentifier, "}}"},              // two braces are no closing brace
      {&IdReader::readZoneIdentifier, ""},                // end of data
      {&IdReader::readZoneIdentifier, "  \n // only a comment\n"},
      {&IdReader::readSoundIdentifier, "RADIUS"},
  };
  // The quotes around the text keep the empty and the blank cases visible in a failure message.
  for (const Case& c : cases) EXPECT_EQ(readOne(c.read, c.text), eBogus) << '"' << c.text << '"';
  // The file context has no closing brace.
  EXPECT_EQ(readOne(&IdReader::readLevelFileIdentifier, "}"), eBogus);
  // The token is consumed and its text kept.
  const char* token = nullptr;
  EXPECT_EQ(readOne(&IdReader::readZoneIdentifier, "ENTITYLISTS", &token), eBogus);
  ASSERT_NE(token, nullptr);
  EXPECT_STREQ(token, "ENTITYLISTS");
}

// The lookup in the other direction, from an identifier to the word that the level file uses for
// it.
TEST(LevelKeywords, KeywordOfAnIdentifierForMessages) {
  EXPECT_STREQ(eIdTypeKeyword(eZone), "ZONE");
  EXPECT_STREQ(eIdTypeKeyword(eParticleSystemSpark), "SPARKPARTICLESYSTEM");
  // The end of a section has a printable form too, the brace itself, so a message can quote it
  // like any other keyword.
  EXPECT_STREQ(eIdTypeKeyword(eEndSection), "}");
  // ePickUp has a number in the enum but appears in no context's keywords, so there is no word to
  // give. The question mark is a real string that a message can print as it stands.
  EXPECT_STREQ(eIdTypeKeyword(ePickUp), "?");
}

// The loader deletes its reader through the interface.
TEST(LevelKeywords, ReadersAreDeletedThroughTheInterface) {
  // Static because a member function of a local struct cannot use the enclosing function's
  // automatic variables.
  static int deleted = 0;
  struct Counted : AsciiIdReader {
    // The override compiles only if the base class's destructor is virtual, so losing that
    // property would already stop the build here.
    ~Counted() override { ++deleted; }
  };
  // Held as the interface type on purpose: with a pointer to Counted the right destructor would
  // run whether or not it was virtual, and the test would prove nothing.
  IdReader* reader = new Counted();
  delete reader;
  // Exactly one shows that the delete through the base pointer reached the derived destructor, and
  // reached it once.
  EXPECT_EQ(deleted, 1);
}

}  // namespace
