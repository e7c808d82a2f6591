// QuimblesLevelLoader: the game's level loader, the engine's LevelLoader
// with the game's answers to its hooks.
//
// Level names: the class-wide table m_LevelNames maps the level numbers of
// the hand-over record (0 to 29) to level names; getLevelName answers slot
// 29, "test", for any other number.
//
// Files (the older builds read two, QuimblesLevelLoaderOld.cpp and
// QuimblesLevelLoaderEarly.cpp): pass 1 reads levels/<name>/<name>.lvl,
// passes 2 and 3 the same
// path with the last letter turned into 2 or 3 (.lv2, .lv3); on the disc
// form of the path, which ends with the file version ";1", the letter
// before the version is changed instead. A missing file gives no archive
// and the pass returns null.
//
// Scene geometry: a SCENEGEOMETRY section holds RWBSP "name" entries, each
// the base name of a zone world levels/<level>/<name>.bsp (an ending ".bsp"
// is dropped; at most 15 characters remain; no separator, device or "..").
//
// Made on the stack of the game's start for one level's three passes.
// Main thread only.
#pragma once
#include <cstdint>

#include "LevelLoader.h"
#include "ZString.h"

class QuimblesLevelLoader : public LevelLoader {
 public:
  static constexpr int kLevelCount = 30;
  // Longest world name of an RWBSP entry (the geometry's 16-byte field).
  static constexpr int kMaxBspNameLength = 15;

  QuimblesLevelLoader();
  ~QuimblesLevelLoader() override;

  // One zone holding one initialised scene geometry, then a character named
  // "torvo", initialised and given to the builder after the zone was
  // closed (the builder does not place it; the loader deletes it when the
  // pass ends). False when the factory gives no zone, geometry or
  // character.
  bool constructTestLevel(LevelBuilder& builder, const LevelLoaderComponentFactory& factory) override;
#if defined(QUIMBLES_VARIANT_EARLY)
  // The oldest build's choice: level 0 to 11 from kEarlyLevelFiles (null,
  // nothing opened, for any other number); the second pass opens the
  // file's .lv2.
  ZArchive* selectArchive(uint32_t levelNumber, bool secondPass) override;
  static constexpr uint32_t kEarlyLevelCount = 12;
  static const char* const kEarlyLevelFiles[kEarlyLevelCount];
#elif defined(QUIMBLES_VARIANT_OLD)
  // The older build's choice: levels/<name>/<name>.lvl from getLevelName
  // (so any number outside the table opens "test"'s), the second pass its
  // .lv2. There is no third file.
  ZArchive* selectArchive(int levelNumber, bool secondPass) override;
#else
  ZArchive* selectArchive(uint32_t levelNumber, int pass) override;
#endif
  // Does nothing; true.
  bool constructTestLightingAndCamera() override;
  bool readSceneGeometry(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory,
                         bool& more) override;
  // One RWBSP entry: its world name and the zone's new scene geometry.
  bool readBsp(StreamReader& reader, LevelBuilder& builder, const LevelLoaderComponentFactory& factory);

  // The name of level `number`; slot 29 ("test") outside 0 to 29.
  static ZString& getLevelName(int number);
  // Turns the device path of a pass-1 file into pass `pass`'s, in place:
  // the character before a final ";<digit>" version, else the last one,
  // becomes the pass's digit.
  static void setPassInFileName(char* devicePath, int pass);

  static ZSizedString<10> m_LevelNames[kLevelCount];
};
