// The older build's choice of the level file: the path is built from the
// level-name table, and a later pass reads the .lv2 beside it. The loader
// of that build makes at most two passes, so there is no .lv3.
#include <cstdint>

#include "QuimblesLevelLoader.h"
#include "SRBFilename.h"
#include "ZFileManagerPS2.h"
#include "ZStdLib.h"

ZArchive* QuimblesLevelLoader::selectArchive(int levelNumber, bool secondPass) {
  const ZSizedString<10> name(getLevelName(levelNumber));
  SRBFilename path("levels/");
  path += name;
  path += "/";
  path += name;
  path += ".lvl";
  // The device path is at most a prefix and two 9-letter names long; it is
  // patched in a copy (the name hands out its text read-only).
  char devicePath[96];
  const char* full = path.getAsChar();
  if (zstrlen(full) >= static_cast<int>(sizeof devicePath)) return nullptr;
  zstrcpy(devicePath, full);
  if (secondPass) setPassInFileName(devicePath, 2);
  ZFileManagerPS2 files;
  return files.createFileReader(devicePath, 0);
}
