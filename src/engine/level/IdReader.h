// The keywords of the level description file.
//
// Every keyword of a level file is turned into an eIdType by an identifier
// reader; the loader's readers never compare text themselves. Each reader
// operation serves one context (the level, a zone, one kind of record, a
// particle emitter, ...) and accepts only that context's keywords: a token
// that none of them matches, and a missing token, answer eBogus, which every
// caller treats as a failure of the section it is reading.
//
// Matching is exact and case-sensitive on the whole token (a keyword in
// double quotes counts too); the closing brace is the one-character token
// "}" (two braces written together are no keyword). The token is consumed
// in every case. The same word may mean different identifiers only through
// the aliases of the table in IdReader.cpp (POINT1/FOCUSPOINT, POINT2/
// CENTERPOINT, RESOURCE/SOUNDNAME, RADIUS/OUTERRADIUS, ...).
//
// IdReader is the abstract interface; AsciiIdReader, the text kind, is the
// only one. The level loader makes a new one for each pass and deletes it
// through the interface. Main thread only, one reader per load.
#pragma once

class StreamReader;

enum eIdType {
  eBogus = 0,
  eEndSection,
  eLevel,
  eEntityList,
  eZoneList,
  ePlayerCharacter,
  eCharacter,
  eObject,
  eEmptyObject,
  eAIObject,
  eSound,  // 10
  eAmbientSound,
  ePickUp,
  eUndefined,
  ePath,
  eWayPoint,
  eSpawnPoint,
  eTrigger,
  eParticleSystemSpark,
  eParticleSystemSprite,
  eParticleSystemGeometry,  // 20
  eRWParticleSystem,
  eParticleSystemAtmospheric,
  eParticleSystemSpriteSpark,
  eRailCamera,
  ePeggedCamera,
  eStandardCamera,
  eCameraPosition,
  eCameraZoneAttribs,
  eCameraZone,
  eDoorTrigger,  // 30
  eCameraCrigwick,
  eCameraWumpel,
  ePoint1,
  ePoint2,
  eGameUnique,
  eAltitude,
  eDistance,
  eName,
  ePosition,
  ePosition2,  // 40
  eRotation,
  eTransform,
  eProperties,
  eResourceReference,
  eResourceReference2,
  eLight,
  eType,
  eConeAngle,
  eRadius,
  eRadius2,  // 50
  eSoundIndex,
  eSoundBank,
  eVolume,
  eReverb,
  eColor,
  eLightTargetType,
  eUseMask,
  eColor1,
  eColor2,
  eMaxParticles,  // 60
  eParticleLifeSpan,
  eParticleEmissionRate,
  eInitialSpeed,
  eAlphaMode,
  eParticleAnimated,
  eSize1,
  eSize2,
  eParticleEmitterPointDirection,
  eParticleEmitterVolume,
  eParticleEmitterPoly,  // 70
  eParticleEmitterCombiner,
  eParticleForceList,
  eMaxDimension,
  eParticleForceLinear,
  eParticleForceExplosion,
  eDirection,
  eGroundY,
  eMaxVelocity,
  eNPCSpawn,
  ePlayerSpawn,  // 80
  eReSpawn,
  eStartSpawn,
  eZone,
  eSceneGeometry,
  eBsp,
  eZoneConnection,
  eZoneConnectionList,
  eZoneToName,
  eCameraAbsoluteHeight,
  eCameraRelativeHeight,  // 90
  eCollisionData,
  eCollisionFile,
  eVertexList,
  eVertex,
  eObj,
  eIdTypeCount  // 96: not an identifier
};

class IdReader {
 public:
  // Virtual: the loader deletes its reader through this interface.
  virtual ~IdReader();

  // One operation per context, in this order; each reads one token.
  virtual eIdType readLevelFileIdentifier(StreamReader& reader) = 0;
  virtual eIdType readLevelIdentifier(StreamReader& reader) = 0;
  virtual eIdType readEntityIdentifier(StreamReader& reader) = 0;
  // Player, character and undefined records.
  virtual eIdType readCharacterIdentifier(StreamReader& reader) = 0;
  virtual eIdType readZoneListIdentifier(StreamReader& reader) = 0;
  virtual eIdType readZoneIdentifier(StreamReader& reader) = 0;
  virtual eIdType readSceneGeometryIdentifier(StreamReader& reader) = 0;
  virtual eIdType readCollisionIdentifier(StreamReader& reader) = 0;
  virtual eIdType readLightIdentifier(StreamReader& reader) = 0;
  virtual eIdType readPathIdentifier(StreamReader& reader) = 0;
  virtual eIdType readObjectIdentifier(StreamReader& reader) = 0;
  virtual eIdType readAIObjectIdentifier(StreamReader& reader) = 0;
  virtual eIdType readZoneConnectionIdentifier(StreamReader& reader) = 0;
  virtual eIdType readZoneConnectionListIdentifier(StreamReader& reader) = 0;
  // The vertex lists of paths, rail cameras and poly emitters.
  virtual eIdType readVertexListIdentifier(StreamReader& reader) = 0;
  virtual eIdType readSoundIdentifier(StreamReader& reader) = 0;
  virtual eIdType readAmbientSoundIdentifier(StreamReader& reader) = 0;
  virtual eIdType readWayPointIdentifier(StreamReader& reader) = 0;
  virtual eIdType readSpawnPointIdentifier(StreamReader& reader) = 0;
  virtual eIdType readTriggerIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleSystemSparkIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleSystemSpriteIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleSystemGeometryIdentifier(StreamReader& reader) = 0;
  virtual eIdType readRailCameraIdentifier(StreamReader& reader) = 0;
  virtual eIdType readPeggedCameraIdentifier(StreamReader& reader) = 0;
  virtual eIdType readStandardCameraIdentifier(StreamReader& reader) = 0;
  virtual eIdType readCameraZoneIdentifier(StreamReader& reader) = 0;
  virtual eIdType readDoorTriggerIdentifier(StreamReader& reader) = 0;
  virtual eIdType readCameraCrigwickIdentifier(StreamReader& reader) = 0;
  virtual eIdType readCameraWumpelIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleEmitterPointDirectionIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleEmitterVolumeBoxIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleEmitterPolyIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleEmitterCombinerIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleForceListIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleForceExplosionIdentifier(StreamReader& reader) = 0;
  virtual eIdType readParticleForceLinearIdentifier(StreamReader& reader) = 0;
  virtual eIdType readRWParticleSystemIdentifier(StreamReader& reader) = 0;
};

class AsciiIdReader : public IdReader {
 public:
  AsciiIdReader();
  ~AsciiIdReader() override;

  eIdType readLevelFileIdentifier(StreamReader& reader) override;
  eIdType readLevelIdentifier(StreamReader& reader) override;
  eIdType readEntityIdentifier(StreamReader& reader) override;
  eIdType readCharacterIdentifier(StreamReader& reader) override;
  eIdType readZoneListIdentifier(StreamReader& reader) override;
  eIdType readZoneIdentifier(StreamReader& reader) override;
  eIdType readSceneGeometryIdentifier(StreamReader& reader) override;
  eIdType readCollisionIdentifier(StreamReader& reader) override;
  eIdType readLightIdentifier(StreamReader& reader) override;
  eIdType readPathIdentifier(StreamReader& reader) override;
  eIdType readObjectIdentifier(StreamReader& reader) override;
  eIdType readAIObjectIdentifier(StreamReader& reader) override;
  eIdType readZoneConnectionIdentifier(StreamReader& reader) override;
  eIdType readZoneConnectionListIdentifier(StreamReader& reader) override;
  eIdType readVertexListIdentifier(StreamReader& reader) override;
  eIdType readSoundIdentifier(StreamReader& reader) override;
  eIdType readAmbientSoundIdentifier(StreamReader& reader) override;
  eIdType readWayPointIdentifier(StreamReader& reader) override;
  eIdType readSpawnPointIdentifier(StreamReader& reader) override;
  eIdType readTriggerIdentifier(StreamReader& reader) override;
  eIdType readParticleSystemSparkIdentifier(StreamReader& reader) override;
  eIdType readParticleSystemSpriteIdentifier(StreamReader& reader) override;
  eIdType readParticleSystemGeometryIdentifier(StreamReader& reader) override;
  eIdType readRailCameraIdentifier(StreamReader& reader) override;
  eIdType readPeggedCameraIdentifier(StreamReader& reader) override;
  eIdType readStandardCameraIdentifier(StreamReader& reader) override;
  eIdType readCameraZoneIdentifier(StreamReader& reader) override;
  eIdType readDoorTriggerIdentifier(StreamReader& reader) override;
  eIdType readCameraCrigwickIdentifier(StreamReader& reader) override;
  eIdType readCameraWumpelIdentifier(StreamReader& reader) override;
  eIdType readParticleEmitterPointDirectionIdentifier(StreamReader& reader) override;
  eIdType readParticleEmitterVolumeBoxIdentifier(StreamReader& reader) override;
  eIdType readParticleEmitterPolyIdentifier(StreamReader& reader) override;
  eIdType readParticleEmitterCombinerIdentifier(StreamReader& reader) override;
  eIdType readParticleForceListIdentifier(StreamReader& reader) override;
  eIdType readParticleForceExplosionIdentifier(StreamReader& reader) override;
  eIdType readParticleForceLinearIdentifier(StreamReader& reader) override;
  eIdType readRWParticleSystemIdentifier(StreamReader& reader) override;

  // The text of the last token read (a pointer into the stream reader's
  // token buffer, valid until its next read); null before any read.
  const char* getIdentifierString() const { return identifierString; }

 private:
  char* identifierString;
};

// The first keyword of the table that yields `id` ("ZONE", "OUTERRADIUS"
// for eRadius, "}" for eEndSection), for messages; "?" for an identifier no
// keyword yields.
const char* eIdTypeKeyword(eIdType id);
