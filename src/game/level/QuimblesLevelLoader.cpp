/*
 * Turns a level number and pass into an open archive, and the RWBSP entries of a scene-geometry
 * section into geometries handed to the builder. The name table supplies the path, which
 * setPassInFileName then patches for passes 2 and 3. constructTestLevel reads no stream: it builds
 * a zone, a geometry and a character straight from the factory.
 */
#include "QuimblesLevelLoader.h"

#include <cstdio>

#include "CharacterActorEntity.h"
#include "LevelBuilder.h"
#include "LevelLoaderComponentFactory.h"
#include "SRBFilename.h"
#include "SceneGeometry.h"
#include "StreamReader.h"
#include "ZFileManagerPS2.h"
#include "ZStdLib.h"
#include "Zone.h"

ZSizedString<10> QuimblesLevelLoader::m_LevelNames[QuimblesLevelLoader::kLevelCount] = {
    "trainsim", "dreskflr", "corridor", "pgarage",  "pgaragec", "mainst",   "maindest", "sewers",
    "torvoapt", "rooftop",  "garbage",  "basement", "himilaya", "doormaze", "dmplst",   "dmwater",
    "zibsroom", "",         "dreskfl2", "showdown", "crigwick", "cancat",   "closet",   "wumpel",
    "vusk",     "",         "",         "",         "",         "test",
};

QuimblesLevelLoader::QuimblesLevelLoader() {}
QuimblesLevelLoader::~QuimblesLevelLoader() {}

ZString& QuimblesLevelLoader::getLevelName(int number) {
  // Both ends are tested because the number is signed: -1 and 30 both become 29. A huge unsigned
  // number cast by selectArchive can arrive here negative.
  if (number < 0 || number >= kLevelCount) number = kLevelCount - 1;
  return m_LevelNames[number];
}

void QuimblesLevelLoader::setPassInFileName(char* devicePath, int pass) {
  const int length = zstrlen(devicePath);
  if (length < 1) return;
  const char digit = static_cast<char>('0' + pass);
  // In ".lvl;1" the ';' is second from the end, so the letter before it changes and pass 2 gives
  // ".lv2;1"; a plain ".lvl" becomes ".lv2".
  if (length >= 3 && devicePath[length - 2] == ';')
    devicePath[length - 3] = digit;
  else
    devicePath[length - 1] = digit;
}

#if !defined(QUIMBLES_OLDER)
ZArchive* QuimblesLevelLoader::selectArchive(uint32_t levelNumber, int pass) {
  const ZSizedString<10> name(getLevelName(static_cast<int>(levelNumber)));
  SRBFilename path("levels/");
  path += name;
  path += "/";
  path += name;
  path += ".lvl";
  // The device path is at most a prefix and two 9-letter names long.
  char devicePath[96];
  const char* full = path.getAsChar();
  // Tested before the copy, with one byte kept for the terminator: 95 characters fit, 96 give no
  // archive.
  if (zstrlen(full) >= static_cast<int>(sizeof devicePath)) return nullptr;
  zstrcpy(devicePath, full);
  if (pass == 2 || pass == 3) setPassInFileName(devicePath, pass);
  ZFileManagerPS2 files;
  return files.createFileReader(devicePath, 0);
}
#endif

bool QuimblesLevelLoader::constructTestLightingAndCamera() { return true; }

bool QuimblesLevelLoader::readSceneGeometry(StreamReader& reader, LevelBuilder& builder,
                                            const LevelLoaderComponentFactory& factory, bool& more) {
  std::printf("Reading SceneGeometry\n");
  const eIdType id = m_IdReader->readSceneGeometryIdentifier(reader);
  if (id == eEndSection) {
    // Only the end marker clears the flag; after an entry it stays as the caller set it.
    more = false;
    return true;
  }
  if (id == eBsp) return readBsp(reader, builder, factory);
  return unexpected(reader, "a scene-geometry list");
}

bool QuimblesLevelLoader::readBsp(StreamReader& reader, LevelBuilder& builder,
                                  const LevelLoaderComponentFactory& factory) {
  std::printf("Reading BSP\n");
  char* text = nullptr;
  if (!reader.getString(text) || !text) return reject(reader, "RWBSP: a quoted name is missing");
  char name[256];
  zstrcpy(name, text);
  const int length = zstrlen(name);
  // Cut before the length check, so the ending does not count: "zone1.bsp" has 9 characters, is
  // cut at index 5 and leaves "zone1".
  if (length >= 4 && zstrcmp(name + length - 4, ".bsp") == 0) name[length - 4] = 0;
  if (zstrlen(name) > kMaxBspNameLength)
    return reject(reader, "RWBSP name \"%.40s\" is longer than %d characters", name, kMaxBspNameLength);
  if (!isPlainFileName(reader, name, "RWBSP name")) return false;
  // Made only after the name has passed its checks, so a rejected entry leaves no geometry to
  // free.
  SceneGeometry* geometry = factory.newSceneGeometry();
  if (!geometry) return reject(reader, "no scene geometry from the factory");
  geometry->setResourceReference(ZSizedString<16>(name));
  geometry->initialize();
  giveSceneGeometry(builder, geometry);
  return true;
}

bool QuimblesLevelLoader::constructTestLevel(LevelBuilder& builder, const LevelLoaderComponentFactory& factory) {
  Zone* zone = factory.newZone();
  if (!zone) return false;
  if (!builder.addZone(zone)) {
    // A refused zone still belongs to this function; once the builder has accepted it, later
    // failures only close it.
    delete zone;
    return false;
  }
  SceneGeometry* geometry = factory.newSceneGeometry();
  if (!geometry) {
    builder.endZone();
    return false;
  }
  geometry->initialize();
  giveSceneGeometry(builder, geometry);
  builder.endZone();
  CharacterActorEntity* character = factory.newCharacterEntity();
  if (!character) return false;
  character->setName("torvo");
  character->initialize();
  // With the zone closed the builder does not place it.
  if (!builder.addSceneEntity(character)) keepRefused(character);
  return true;
}
