// The oldest build's choice of the level file: a fixed path for each of the
// twelve level numbers its front end hands over, and the .lv2 beside it in
// the second pass. Any other number opens nothing.
#include <cstdint>

#include "QuimblesLevelLoader.h"
#include "SRBFilename.h"
#include "ZFileManagerPS2.h"
#include "ZStdLib.h"

const char* const QuimblesLevelLoader::kEarlyLevelFiles[QuimblesLevelLoader::kEarlyLevelCount] = {
    "levels/trainsim/trainsim.lvl", "levels/dreskflr/dreskflr.lvl", "levels/corridor/corridor.lvl",
    "levels/pgarage/pgarage.lvl",   "levels/mainst/mainst.lvl",     "levels/maindest/maindest.lvl",
    "levels/sewers/sewers.lvl",     "levels/torvoapt/torvoapt.lvl", "levels/garbage/garbage.lvl",
    "levels/basement/basement.lvl", "levels/himilaya/himilaya.lvl", "levels/zibsroom/zibsroom.lvl",
};

ZArchive* QuimblesLevelLoader::selectArchive(uint32_t levelNumber, bool secondPass) {
  if (levelNumber >= kEarlyLevelCount) return nullptr;
  SRBFilename path(kEarlyLevelFiles[levelNumber]);
  // The longest device path is a prefix and the longest entry; it is
  // patched in a copy (the name hands out its text read-only).
  char devicePath[96];
  const char* full = path.getAsChar();
  if (zstrlen(full) >= static_cast<int>(sizeof devicePath)) return nullptr;
  zstrcpy(devicePath, full);
  if (secondPass) setPassInFileName(devicePath, 2);
  ZFileManagerPS2 files;
  return files.createFileReader(devicePath, 0);
}
