/*
 * Picks a level's AI and dialogue database files by probing the disc, and starts the AI with them:
 * the reset comes first, then the states, then the speech states.
 */
#include "QuimblesGameAI.h"

#include "CAIManager.h"
#include "ZArchive.h"
#include "ZFileManagerPS2.h"
#include "ZString.h"

namespace QuimblesGameAI {

namespace {

ZGString pathOf(const ZString& level, const char* extension) {
  ZGString path("levels/");
  path += level;
  path += "/";
  path += level;
  path += extension;
  return path;
}

}  // namespace

ZGString databasePath(const char* levelName, const char* extension) {
  // The level start keeps the level name in a sized string of 10.
  const ZSizedString<10> level(levelName ? levelName : "");
  ZGString path = pathOf(level, extension);
  // The reader only tells whether the file opens; it is closed and deleted at once, because the AI
  // manager is given the path, not the reader.
  ZFileManagerPS2 files;
  if (ZArchive* reader = files.createFileReader(path.getAsChar(), 0)) {
    reader->close();
    delete reader;
    return path;
  }
  return pathOf(ZSizedString<10>("dreskflr"), extension);
}

void startLevel(const char* levelName) {
  CAIManager* ai = CAIManager::instance();
  ai->InitAI();
  const ZGString path = databasePath(levelName, ".ai");
  ai->LoadStates(path.getAsChar());
  const ZGString dialogue = databasePath(levelName, ".dlg");
  ai->LoadSpeechStates(dialogue.getAsChar());
}

}  // namespace QuimblesGameAI
