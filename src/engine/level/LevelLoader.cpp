/*
 * Reads a level's text files into the run-time level, one file for each call of loadLevel and up
 * to three passes for a level. The first pass creates zones through the factory and the builder;
 * the later ones find those zones by name and add to them. loadLevel copies the file into memory,
 * and readLevelFile then descends by section: level, zone list, zone, and from there nested zone
 * lists, entities, geometry, collision data and portals. A structure reader that fails returns
 * false up the chain, and reject prints just the first cause. The static pass flags carry over
 * between calls, so the passes must run in order.
 */
#include "LevelLoader.h"

#include <cstdarg>
#include <cstdio>

#include "CollisionOctree.h"
#include "Level.h"
#include "LevelBuilder.h"
#include "LevelLoaderComponentFactory.h"
#include "SRBMemory.h"
#include "SceneEntity.h"
#include "SceneGeometry.h"
#include "StreamReaderAscii.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZMemoryArchive.h"
#include "ZStdLib.h"
#include "Zone.h"
#include "ZoneConnection.h"

// The pass flags are static, so they outlast a call and are shared by all loader objects.
// SecondPass stays true during the third pass: a false SecondPass means pass 1, and ThirdPass
// tells pass 3 from pass 2.
bool LevelLoader::SecondPass = false;
bool LevelLoader::ThirdPass = false;
// Set when the second pass starts and used by readZone to look up zones. The third pass keeps the
// value, so it must be given the same level.
Level* LevelLoader::thisLevel = nullptr;
Zone* LevelLoader::thisZone = nullptr;

namespace {

// Counts the zone sections being read; released on every way out.
class DepthGuard {
 public:
  // The section counts itself, so a top-level zone is read at depth 1 and a zone in its list at
  // depth 2.
  explicit DepthGuard(int& depth) : m_depth(depth) { ++m_depth; }
  ~DepthGuard() { --m_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;

 private:
  int& m_depth;
};

// Longest names of the fields the structure readers fill.
constexpr int kZoneNameLength = 31;
constexpr int kLevelNameLength = 31;
constexpr int kFileNameLength = 31;
// Equal to the builder's own limit, so a name that passes here is not refused by addConnection for
// its length, the refusal that would leave the portal unqueued.
constexpr int kTargetNameLength = 31;

}  // namespace

LevelLoader::LevelLoader()
    : m_UniqueNameCount(0), m_IdReader(nullptr), m_Pass(0), m_bReported(false), m_ZoneDepth(0) {}

LevelLoader::~LevelLoader() {
  delete m_IdReader;
  m_IdReader = nullptr;
  deleteRefused();
}

// Gives UEntity0, UEntity1 and so on. loadLevel does not reset the counter, so the numbering runs
// on through the passes of one loader. The result refers to a member buffer that the next call
// overwrites, so copy it before asking again.
ZString& LevelLoader::getUniqueName() {
  char digits[16];
  zsprintf(digits, "%i", m_UniqueNameCount);
  m_UniqueNameBuffer = "UEntity";
  m_UniqueNameBuffer += digits;
  ++m_UniqueNameCount;
  return m_UniqueNameBuffer;
}

// ---- messages and small readers ---------------------------------------------------------------

bool LevelLoader::reject(StreamReader& reader, const char* format, ...) {
  // One cause is printed for a pass. An outer reader may reject again on the way out, but its
  // broader message is dropped in favour of the innermost one. The result is false either way, so
  // callers can return it directly.
  if (m_bReported) return false;
  m_bReported = true;
  char cause[512];
  va_list args;
  va_start(args, format);
  // The message can contain text from the level file; anything beyond 511 characters is cut off.
  std::vsnprintf(cause, sizeof cause, format, args);
  va_end(args);
  ZArchive* archive = reader.getStream();
  std::printf("Error : level file, pass %d: %s (at byte %d)\n", m_Pass, cause, archive ? archive->getPos() : 0);
  return false;
}

const char* LevelLoader::lastToken() const {
  // The cast gives null when there is no id reader or it is of another kind; the caller then gets
  // an empty string instead of null.
  const AsciiIdReader* ascii = dynamic_cast<const AsciiIdReader*>(m_IdReader);
  const char* text = ascii ? ascii->getIdentifierString() : nullptr;
  return text ? text : "";
}

bool LevelLoader::unexpected(StreamReader& reader, const char* context) {
  // Call this directly after reading an identifier, because the message quotes the id reader's
  // latest token. An empty token is taken as the end of the data.
  const char* token = lastToken();
  if (!token[0]) return reject(reader, "the data ended in %s", context);
  return reject(reader, "\"%s\" is not accepted in %s", token, context);
}

// The buffer must have room for limit characters and the closing zero. With a limit of 31, a name
// of 31 characters is copied and one of 32 is rejected before the copy, leaving the buffer
// unwritten.
bool LevelLoader::readName(StreamReader& reader, char* out, int limit, const char* field) {
  char* text = nullptr;
  if (!reader.getString(text) || !text) return reject(reader, "%s: a quoted name is missing", field);
  if (zstrlen(text) > limit)
    return reject(reader, "%s \"%.40s\" is longer than %d characters", field, text, limit);
  zstrcpy(out, text);
  return true;
}

// Stops at the first number that cannot be read, so the components before it may already have
// changed.
bool LevelLoader::readVector(StreamReader& reader, float& x, float& y, float& z) {
  return reader.getFloat(x) && reader.getFloat(y) && reader.getFloat(z);
}

// Keeps a name from the level file from leading into another directory or drive. The two dots are
// searched for anywhere in the text, so a name such as a..b.col is refused too.
bool LevelLoader::isPlainFileName(StreamReader& reader, const char* name, const char* field) {
  if (!name[0] || zstrchr(name, '/') || zstrchr(name, '\\') || zstrchr(name, ':') || zstrstr(name, ".."))
    return reject(reader, "%s \"%s\" is not a plain file name", field, name);
  return true;
}

// ---- objects a later pass cannot place --------------------------------------------------------------

void LevelLoader::keepRefused(SceneGeometry* geometry) { m_RefusedGeometry.addItem(geometry); }
void LevelLoader::keepRefused(CollisionOctree* octree) { m_RefusedOctrees.addItem(octree); }
void LevelLoader::keepRefused(ZoneConnection* portal) { m_RefusedPortals.addItem(portal); }
void LevelLoader::keepRefused(SceneEntity* entity) { m_RefusedEntities.addItem(entity); }

// The builder refuses the piece when it has no zone open, as in the later passes. The loader then
// owns it and deletes it after the pass.
void LevelLoader::giveSceneGeometry(LevelBuilder& builder, SceneGeometry* geometry) {
  if (!builder.addSceneGeometry(geometry)) keepRefused(geometry);
}

// Geometry and entities get a destroy call before their delete; octrees and portals are simply
// deleted. The lists must be emptied as well, because the destructor calls this again after
// loadLevel has done so.
void LevelLoader::deleteRefused() {
  for (int i = 0; i < m_RefusedGeometry.size(); ++i) {
    m_RefusedGeometry[i]->destroy();
    delete m_RefusedGeometry[i];
  }
  m_RefusedGeometry.empty(false);
  for (int i = 0; i < m_RefusedOctrees.size(); ++i) delete m_RefusedOctrees[i];
  m_RefusedOctrees.empty(false);
  for (int i = 0; i < m_RefusedPortals.size(); ++i) delete m_RefusedPortals[i];
  m_RefusedPortals.empty(false);
  for (int i = 0; i < m_RefusedEntities.size(); ++i) {
    m_RefusedEntities[i]->destroy();
    delete m_RefusedEntities[i];
  }
  m_RefusedEntities.empty(false);
}

// ---- the pass ---------------------------------------------------------------------------------------

Level* LevelLoader::loadLevel(uint32_t levelNumber, const LevelLoaderComponentFactory& factory, Level* level) {
  // 1. Which pass.
  Level* created = nullptr;
  // A null level asks for pass 1. Calling with null and then twice with the returned level gives
  // passes 1, 2 and 3; further calls with that level stay in pass 3 until a null level resets the
  // flags.
  if (!level) {
    level = created = factory.newLevel(levelNumber);
    if (!level) {
      ZCore::dprintf("Error - LevelLoader::LoadLevel has failed to obtain a new Level class\n");
      return nullptr;
    }
    SecondPass = false;
    ThirdPass = false;
  } else if (SecondPass) {
    ThirdPass = true;
  } else {
    SecondPass = true;
    ThirdPass = false;
    thisLevel = level;
  }
  const int pass = !SecondPass ? 1 : (ThirdPass ? 3 : 2);

  // 2, 3. The builder of this pass.
  LevelBuilder* builder = factory.newLevelBuilder();
  if (!builder) {
    ZCore::dprintf("Error - LevelLoader::LoadeLevel has failed to obtain a new LevelBuilder class\n");
    // Null in the later passes, so the caller's level is left alone. A level made by this call is
    // not current yet and has no other owner.
    delete created;
    return nullptr;
  }
  builder->setLevel(level);
  // The previous level is deleted here and the new one becomes current. From this point the
  // failure paths release the builder, file and buffer but leave the level in place.
  if (pass == 1) Level::setInstance(level);

  // 4. The file.
#if defined(QUIMBLES_VARIANT_EARLY)
  ZArchive* file = selectArchive(levelNumber, SecondPass);
#elif defined(QUIMBLES_VARIANT_OLD)
  // SecondPass is true in pass 3 as well, so passes 2 and 3 ask for the archive with the same
  // arguments in this build.
  ZArchive* file = selectArchive(static_cast<int>(levelNumber), SecondPass);
#else
  // The pass number lets the selection tell all three passes apart.
  ZArchive* file = selectArchive(levelNumber, pass);
#endif
  if (!file) {
    delete builder;
    return nullptr;
  }

  // 5. Read whole into the pass's buffer.
  const int size = file->getTotalSize();
  char* buffer = nullptr;
  bool read = false;
  // Checked before anything is read: the buffer has a fixed size whatever the length of the file,
  // and serialize writes size bytes into it.
  if (size < 0 || size > kBufferSize) {
    ZCore::dprintf("Error : level file of pass %d: %d bytes do not fit the %d-byte buffer; the pass is not read\n",
                   pass, size, kBufferSize);
  } else {
    SRBMemory::hintXLMA(5);
    buffer = SRB_NEW char[kBufferSize];
    if (!buffer) {
      ZCore::dprintf("Error : level file of pass %d: no %d-byte buffer; the pass is not read\n", pass, kBufferSize);
    } else {
      file->serialize(buffer, size);
      // A short read is a failure even when no error is flagged. The position must equal the full
      // size, or the parser would run over bytes that were not filled.
      read = !file->hasError() && file->getPos() == size;
      if (!read) ZCore::dprintf("Error : level file of pass %d: the file could not be read; the pass is not read\n",
                                pass);
    }
  }
  file->close();
  delete file;
  if (!read) {
    delete[] buffer;
    delete builder;
    return nullptr;
  }

  // 6, 7. Parse it from memory.
  m_Pass = pass;
  // Cleared for each pass, so that a failure in an earlier one does not silence this one's
  // message.
  m_bReported = false;
  m_ZoneDepth = 0;
  {
    // The archive reads from the buffer, so this block has to end before the buffer is deleted.
    ZMemoryArchiveReader archive(buffer, size);
    // Each pass starts with a fresh id reader. The last one stays until the next pass or the
    // destructor.
    delete m_IdReader;
    m_IdReader = SRB_NEW AsciiIdReader();
    StreamReaderAscii reader;
    reader.setStream(&archive);
    // A parse failure does not make the result null: the caller still gets the level, holding what
    // was read up to the failure.
    if (!readLevelFile(reader, *builder, factory)) {
      // Zone sections the failure left open are closed, so that their zones
      // belong to the level.
      while (builder->getNumOpenZones() > 0) builder->endZone();
    }
    // 8.
    reader.closeStream();
  }
  delete[] buffer;

  // 9. Portals; then what the builder could not place.
  builder->endLevel();
  delete builder;
  // This must follow endLevel, because the builder's queue points at the refused portals and
  // endLevel still sets their targets.
  deleteRefused();
  m_Pass = 0;

  // 10.
  constructTestLightingAndCamera();
  return level;
}

// ---- structure -------------------------------------------------------------------------------------

bool LevelLoader::readLevelFile(StreamReader& reader, LevelBuilder& builder,
                                const LevelLoaderComponentFactory& factory) {
  std::printf("\nReading Level File\n");
  // The file of every pass has the same frame: the LEVEL keyword, the quoted name, then the braced
  // section. The name is therefore set again in each pass.
  if (m_IdReader->readLevelFileIdentifier(reader) != eLevel) return unexpected(reader, "place of the LEVEL keyword");
  char name[kLevelNameLength + 1];
  if (!readName(reader, name, kLevelNameLength, "level name")) return false;
  builder.setLevelName(ZSizedString<32>(name));
  if (!readLevel(reader, builder, factory)) {
    std::printf("Error - LevelLoader::LoadeLevel has failed\n");
    return false;
  }
  std::printf("Level File Reading Complete\n");
  return true;
}

// Accepts zone lists in any number, none included, until the closing brace.
bool LevelLoader::readLevel(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory) {
  if (!reader.getBeginSection()) return reject(reader, "the level section has no opening brace");
  for (;;) {
    const eIdType id = m_IdReader->readLevelIdentifier(reader);
    if (id == eEndSection) return true;
    if (id != eZoneList) return unexpected(reader, "the level section");
    int count = 0;
    if (!reader.getInt(count)) return reject(reader, "ZONELIST without its count");
    if (!readZoneList(reader, builder, factory, count)) return false;
  }
}

// The count is compared at the closing brace. A list that states 3 and holds 2 zones is rejected
// there, but the two zones already read are not taken back.
bool LevelLoader::readZoneList(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory,
                               int count) {
  std::printf("Reading Zone List\n");
  if (!reader.getBeginSection()) return reject(reader, "a zone list has no opening brace");
  int read = 0;
  for (;;) {
    const eIdType id = m_IdReader->readZoneListIdentifier(reader);
    if (id == eEndSection) {
      if (read == count) return true;
      return reject(reader, "a zone list of count %d holds %d zones", count, read);
    }
    if (id != eZone) return unexpected(reader, "a zone list");
    if (!readZone(reader, builder, factory)) return false;
    ++read;
  }
}

bool LevelLoader::readZone(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory) {
  DepthGuard depth(m_ZoneDepth);
  char name[kZoneNameLength + 1];
  if (!readName(reader, name, kZoneNameLength, "zone name")) return false;
  std::printf("Reading Zone: %s\n", name);
  // A zone can hold zone lists, which call readZone again, so this limit bounds the recursion.
  if (m_ZoneDepth > kMaxZoneDepth) return reject(reader, "zones nest deeper than %d", kMaxZoneDepth);

  Zone* zone = nullptr;
  if (!SecondPass) {
    zone = factory.newZone();
    if (!zone) return reject(reader, "no zone from the factory");
    // A refused zone is still owned here and must be deleted. Once the builder has accepted it, a
    // later failure must leave it alone: loadLevel closes the open section, which links the zone
    // into the level.
    if (!builder.addZone(zone)) {
      delete zone;
      return reject(reader, "zone \"%s\" cannot be opened", name);
    }
    zone->setName(name);
  } else {
    // The look-up expects a lower-case name, while the file may spell it with capitals.
    ZSizedString<32> lower(name);
    lower.makeLowercase();
    zone = thisLevel ? thisLevel->findZone(lower) : nullptr;
    if (!zone) return reject(reader, "zone \"%s\" is not in the level", name);
    thisZone = zone;
  }

  if (!reader.getBeginSection()) return reject(reader, "zone \"%s\" has no opening brace", name);
  for (;;) {
    const eIdType id = m_IdReader->readZoneIdentifier(reader);
    int count = 0;
    float height = 0.0f;
    switch (id) {
      case eEndSection:
        // The later passes opened no section with the builder, so they have none to close. For the
        // same reason the builder has no current zone in them.
        if (!SecondPass) builder.endZone();
        return true;
      case eEntityList:
        if (!readEntityList(reader, builder, factory)) return false;
        break;
      case eZoneList:
        if (!reader.getInt(count)) return reject(reader, "ZONELIST without its count");
        if (!readZoneList(reader, builder, factory, count)) return false;
        break;
      case eSceneGeometry:
        if (!reader.getInt(count)) return reject(reader, "SCENEGEOMETRY without its count");
        if (!readSceneGeometryList(reader, builder, factory, count)) return false;
        break;
      case eCollisionData:
        if (!readCollisionData(reader, builder, factory)) return false;
        break;
      case eZoneConnectionList:
        if (!reader.getInt(count)) return reject(reader, "ZONECONNECTIONLIST without its count");
        if (!readZoneConnectionList(reader, builder, factory, count)) return false;
        break;
      case eCameraAbsoluteHeight:
        if (!reader.getFloat(height)) return reject(reader, "ABSOLUTEHEIGHT without its value");
        // Both camera heights go straight to the zone instead of through the builder, so they can
        // be set in any pass.
        zone->setCameraAbsoluteHeight(height, true);
        break;
      case eCameraRelativeHeight:
        if (!reader.getFloat(height)) return reject(reader, "RELATIVEHEIGHT without its value");
        zone->setCameraRelativeHeight(height, true);
        break;
      default:
        return unexpected(reader, "a zone section");
    }
  }
}

bool LevelLoader::readSceneGeometryList(StreamReader& reader, LevelBuilder& builder,
                                        const LevelLoaderComponentFactory& factory, int count) {
  std::printf("Reading SceneGeometry List\n");
  if (!reader.getBeginSection()) return reject(reader, "a scene-geometry list has no opening brace");
  // The call that meets the end of the list clears the flag and is counted too, so the number of
  // entries is one less than the number of calls: three calls for a list of two.
  int calls = 0;
  bool more = true;
  while (more) {
    ++calls;
    if (!readSceneGeometry(reader, builder, factory, more)) {
      // Prints only when the entry reader has not reported a cause itself.
      reject(reader, "a scene-geometry entry could not be read");
      reader.dumpSection();
      return false;
    }
  }
  if (calls - 1 == count) return true;
  return reject(reader, "a scene-geometry list of count %d holds %d entries", count, calls - 1);
}

bool LevelLoader::readSceneGeometry(StreamReader& reader, LevelBuilder&, const LevelLoaderComponentFactory&, bool&) {
  std::printf("Level Loader: Read SceneGeometry\n");
  // Read only so that the message can quote the token; this reader accepts no entry.
  m_IdReader->readSceneGeometryIdentifier(reader);
  return unexpected(reader, "a scene-geometry list of this engine");
}

// COLLISIONFILE and OBJ entries may come in any order and number until the closing brace.
bool LevelLoader::readCollisionData(StreamReader& reader, LevelBuilder& builder,
                                    const LevelLoaderComponentFactory& factory) {
  std::printf("Read Collision Data\n");
  if (!reader.getBeginSection()) return reject(reader, "a zone's collision section has no opening brace");
  for (;;) {
    const eIdType id = m_IdReader->readCollisionIdentifier(reader);
    if (id == eEndSection) return true;
    if (id == eCollisionFile) {
      if (!readCollisionFile(reader, builder, factory)) return false;
    } else if (id == eObj) {
      if (!readObj(reader, builder, factory)) return false;
    } else {
      return unexpected(reader, "a zone's collision section");
    }
  }
}

bool LevelLoader::readCollisionFile(StreamReader& reader, LevelBuilder& builder,
                                    const LevelLoaderComponentFactory& factory) {
  std::printf("Read .col name\n");
  char name[kFileNameLength + 1];
  if (!readName(reader, name, kFileNameLength, "COLLISIONFILE name")) return false;
  if (!isPlainFileName(reader, name, "COLLISIONFILE name")) return false;
  CollisionOctree* octree = factory.newCollisionOctTree();
  if (!octree) return reject(reader, "no collision octree from the factory");
  // The level file supplies just the name of the collision file; no collision data is parsed here.
  octree->setResourceReference(ZSizedString<32>(name));
  // Without an open zone the octree has no owner, so the loader keeps it for deletion after the
  // pass.
  if (!builder.addCollisionOctree(octree)) keepRefused(octree);
  return true;
}

// The name is consumed and dropped, so that reading can go on with the next entry.
bool LevelLoader::readObj(StreamReader& reader, LevelBuilder&, const LevelLoaderComponentFactory&) {
  std::printf("Read .obj not operative!!\n");
  char* text = nullptr;
  if (!reader.getString(text)) return reject(reader, "OBJ: a quoted name is missing");
  return true;
}

bool LevelLoader::readZoneConnectionList(StreamReader& reader, LevelBuilder& builder,
                                         const LevelLoaderComponentFactory& factory, int count) {
  std::printf("Reading Zone Connection List\n");
  if (!reader.getBeginSection()) return reject(reader, "a zone-connection list has no opening brace");
  int read = 0;
  for (;;) {
    const eIdType id = m_IdReader->readZoneConnectionListIdentifier(reader);
    if (id == eEndSection) {
      if (read == count) return true;
      return reject(reader, "a zone-connection list of count %d holds %d connections", count, read);
    }
    if (id != eZoneConnection) return unexpected(reader, "a zone-connection list");
    if (!readZoneConnection(reader, builder, factory)) return false;
    ++read;
  }
}

bool LevelLoader::readZoneConnection(StreamReader& reader, LevelBuilder& builder,
                                     const LevelLoaderComponentFactory& factory) {
  std::printf("Reading Zone Connection");
  // The portal belongs to this method until addConnection. Failures after this point clear the ok
  // flag instead of returning, so that they all reach the one delete below the loop.
  ZoneConnection* portal = factory.newZoneConnection();
  if (!portal) return reject(reader, "no zone connection from the factory");
  ZSizedString<32> target;
  bool ok = reader.getBeginSection();
  if (!ok) reject(reader, "a CONNECTION has no opening brace");
  while (ok) {
    const eIdType id = m_IdReader->readZoneConnectionIdentifier(reader);
    if (id == eEndSection) break;
    if (id == eVertex) {
      // Corners are passed on in file order, and their number is not checked here.
      ZVec3 corner;
      ok = readVector(reader, corner.x, corner.y, corner.z);
      if (ok)
        portal->setVertex(corner);
      else
        reject(reader, "VTX needs three numbers");
    } else if (id == eZoneToName) {
      char name[kTargetNameLength + 1];
      ok = readName(reader, name, kTargetNameLength, "TO zone name");
      if (ok) target = name;
    } else {
      ok = unexpected(reader, "a CONNECTION");
    }
  }
  if (!ok) {
    delete portal;
    return false;
  }
  // The builder hands this name to findZone at the end of the pass, and that look-up expects lower
  // case.
  target.makeLowercase();
  // A later pass has no zone open: the portal is still resolved by the
  // pass's endLevel, and deleted after it.
  if (!builder.addConnection(portal, target)) keepRefused(portal);
  return true;
}

// An entity list carries no count and ends at its closing brace. Each keyword has its own reader,
// which must consume its entry completely, since the next token is read as a new keyword.
bool LevelLoader::readEntityList(StreamReader& reader, LevelBuilder& builder,
                                 const LevelLoaderComponentFactory& factory) {
  std::printf("Reading Entity List\n");
  if (!reader.getBeginSection()) return reject(reader, "an entity list has no opening brace");
  for (;;) {
    const eIdType id = m_IdReader->readEntityIdentifier(reader);
    bool ok = false;
    switch (id) {
      case eEndSection:
        return true;
      case eCharacter:
        ok = readCharacter(reader, builder, factory);
        break;
      case ePlayerCharacter:
        ok = readPlayerCharacter(reader, builder, factory);
        break;
      case eLight:
        ok = readLight(reader, builder, factory);
        break;
      case ePath:
        ok = readPathEntity(reader, builder, factory);
        break;
      case eObject:
        ok = readObjectEntity(reader, builder, factory);
        break;
      case eEmptyObject:
        ok = readEmptyObjectEntity(reader, builder, factory);
        break;
      case eAIObject:
        ok = readAIObjectEntity(reader, builder, factory);
        break;
      case eSound:
        ok = readSoundEntity(reader, builder, factory);
        break;
      case eAmbientSound:
        ok = readAmbientSoundEntity(reader, builder, factory);
        break;
      case eTrigger:
        ok = readTriggerEntity(reader, builder, factory);
        break;
      case eWayPoint:
        ok = readWayPointEntity(reader, builder, factory);
        break;
      case eSpawnPoint:
        ok = readSpawnPointEntity(reader, builder, factory);
        break;
      case eDoorTrigger:
        ok = readDoorTrigger(reader, builder, factory);
        break;
      case eGameUnique:
        ok = readGameUniqueEntity(reader, builder, factory);
        break;
      case eUndefined:
        ok = readUndefinedEntity(reader, builder, factory);
        break;
      case eParticleSystemSpark:
        ok = readParticleSystemSparkEntity(reader, builder, factory);
        break;
      case eParticleSystemSprite:
        ok = readParticleSystemSpriteEntity(reader, builder, factory);
        break;
      case eParticleSystemGeometry:
        ok = readParticleSystemGeometryEntity(reader, builder, factory);
        break;
      case eParticleSystemAtmospheric:
        ok = readParticleSystemAtmosphericEntity(reader, builder, factory);
        break;
      case eParticleSystemSpriteSpark:
        ok = readParticleSystemSpriteSpark(reader, builder, factory);
        break;
      case eRWParticleSystem:
        ok = readRenderWareParticleSystemEntity(reader, builder, factory);
        break;
      case eRailCamera:
        ok = readRailCamera(reader, builder, factory);
        break;
      case ePeggedCamera:
        ok = readPeggedCamera(reader, builder, factory);
        break;
      case eStandardCamera:
        ok = readStandardCamera(reader, builder, factory);
        break;
      case eCameraZone:
        ok = readCameraZone(reader, builder, factory);
        break;
      case eCameraCrigwick:
        ok = readCameraCrigwick(reader, builder, factory);
        break;
      case eCameraWumpel:
        ok = readCameraWumpel(reader, builder, factory);
        break;
      default:
        // The extent of an entry with an unlisted keyword is not known, so it cannot be skipped
        // and the parse ends here.
        return unexpected(reader, "an entity list");
    }
    // One failed entry ends the parse of the whole file; the entries before it are not undone.
    if (!ok) return false;
  }
}
