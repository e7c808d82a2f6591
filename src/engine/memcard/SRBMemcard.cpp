// The memory-card side of SRBMemcard: the card checks, the saved-game scan,
// create, delete, select, read and write (the progress rules are in
// SRBMemcardRules.cpp).
//
// Every card call is started and then waited for with sceMcSync in its
// waiting mode; the result the wait reports is the call's result. A call the
// library refuses to start (busy with a format, not initialised) counts as a
// failed call. Results of -10 and below mean that the card is not there.
#include "SRBMemcard.h"

#include <cstdio>
#include <cstring>

#include "HostFatal.h"
#include "IopModule.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZArchive.h"
#include "ZFileManagerPS2.h"
#include "eekernel.h"
#include "eemc.h"
#include "eesif.h"

namespace {

constexpr int kSlot = 0;
constexpr int kFuncFormat = 16;
constexpr int kFuncUnformat = 17;
constexpr int kOpenRead = 1;
constexpr int kOpenWrite = 2;
constexpr int kOpenCreate = 0x200;

const char* const kIconFiles[3] = {"main.ico", "copy.ico", "delete.ico"};

SRBMemcard* s_pInstance = nullptr;

// Waits for the operation that `started` reports on; the operation's result.
int mcWait(int started) {
  if (started != kEeMcCallStarted) return kEeMcResultFailed;
  int cmd = 0;
  int result = kEeMcResultFailed;
  sceMcSync(kEeMcSyncWait, &cmd, &result);
  return result;
}

bool cardMissing(int result) { return result <= -10; }


// Bounded copy; the result is always terminated.
void copyText(char* to, int toSize, const char* from) {
  int n = 0;
  if (from) {
    while (n < toSize - 1 && from[n] != 0) {
      to[n] = from[n];
      ++n;
    }
  }
  to[n] = 0;
}

int boundedLength(const char* text, int max) {
  int n = 0;
  while (n < max && text[n] != 0) ++n;
  return n;
}

// Little-endian stores into the icon description.
void put16(uint8_t* at, uint16_t v) {
  at[0] = static_cast<uint8_t>(v);
  at[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* at, uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(v >> (8 * i));
}
void putFloat(uint8_t* at, float f) {
  uint32_t bits;
  std::memcpy(&bits, &f, 4);
  put32(at, bits);
}

}  // namespace

// One listing of the card's root, and this game's saved games in it.
struct SRBMemcard::Scan {
  sceMcTblGetDir table[kMaxDirEntries];
  int saved[kMaxDirEntries];  // table indices of this game's saved games
  int count;                  // saved games found
  const char* entryName(int index) const { return reinterpret_cast<const char*>(table[saved[index]].name); }
};

// ---------------------------------------------------------------------------
// Start

SRBMemcard* SRBMemcard::instance() {
  if (!s_pInstance) s_pInstance = SRB_NEW SRBMemcard();
  return s_pInstance;
}

SRBMemcard* SRBMemcard::existingInstance() { return s_pInstance; }

SRBMemcard::SRBMemcard()
    : m_LastFunction(0), m_Selection(-1), m_SelectedPort(-1), m_bSaveDefered(0), m_bSelectionKnown(false),
      m_LastResult(eOk) {
  m_GameTitleInformation[0] = 0;
  m_JISName[0] = 0;
  m_SelectionName[0] = 0;
  m_SelectionDir[0] = 0;
  sceSifInitRpc(0);
  loadIopModule("iop/modules/mcman.irx", "mcman");
  loadIopModule("iop/modules/mcserv.irx", "mcserv");
  switch (sceMcInit()) {
    case 0:
      std::printf("SRBMemcard : Initialized Memory Card environment OKAY\n");
      break;
    case kEeMcInitFailed:
      std::printf("SRBMemcard : Initialization failed\n");
      host::fatalHang("the memory-card library could not start");
    case kEeMcInitOldMcserv:
      std::printf("SRBMemcard : Version of mcserv.irx is old\n");
      host::fatalHang("mcserv.irx is too old");
    case kEeMcInitOldMcman:
      std::printf("SRBMemcard : Version of mcman.irx is old\n");
      host::fatalHang("mcman.irx is too old");
    default:
      break;
  }
  reset();
  m_bSaveDefered = 0;
}

void SRBMemcard::setGameTitleInformation(const char* prefix, const char* title) {
  copyText(m_GameTitleInformation, sizeof(m_GameTitleInformation), prefix);
  // The title shares the icon's 68-byte title field with the player's name
  // (up to 16 bytes) and its terminator.
  copyText(m_JISName, kIconTitleSize - 2 * kNameMax, title);
}

bool SRBMemcard::setResult(eResult result) {
  m_LastResult = result;
  return result == eOk;
}

// Records what a failed card call means; true when the result is a failure.
bool SRBMemcard::cardCallFailed(int result) {
  if (result >= 0) return false;
  if (cardMissing(result))
    setResult(eNoCard);
  else if (result == kEeMcResultUnformatted)
    setResult(eUnformatted);
  else if (result == kEeMcResultFull)
    setResult(eCardFull);
  else
    setResult(eCardFailed);
  return true;
}

const char* SRBMemcard::resultText(eResult result) {
  static const char* const texts[eResultCount] = {
      "done",
      "there is no memory card in the slot",
      "the memory card is not formatted",
      "the memory card failed",
      "the memory card is full",
      "no saved game is selected",
      "the saved game is not on the memory card",
      "the name is longer than 8 characters",
      "the name is empty or holds a character the memory card cannot hold",
      "a saved game of that name is already on the memory card",
      "the game's title information is not set",
      "an icon file cannot be read",
      "an icon file is too big",
      "the saved game's data file is too short",
      "the saved game is of another version",
      "the saved game is damaged",
  };
  if (result < 0 || result >= eResultCount) return "unknown";
  return texts[result];
}

// ---------------------------------------------------------------------------
// Card checks

namespace {
// One information query; receivers start at 0, so a query that answers
// nothing reads as no card.
int cardInfo(int port, int* type, int* free, int* format) {
  *type = 0;
  *free = 0;
  *format = 0;
  return mcWait(sceMcGetInfo(port, kSlot, type, free, format));
}
}  // namespace

bool SRBMemcard::isCardPresent(unsigned port) {
  std::printf("SRBMemcard::isCardPresent\n");
  int type, free, format;
  if (cardInfo(static_cast<int>(port), &type, &free, &format) < -10) {
    std::printf("Memory Card could not be detected\n");
    return false;
  }
  return true;
}

bool SRBMemcard::isCardFormatted(unsigned port) {
  std::printf("SRBMemcard::isCardFormatted\n");
  int type, free, format;
  if (cardInfo(static_cast<int>(port), &type, &free, &format) < -10) {
    std::printf("Memory Card could not be detected\n");
    return false;
  }
  return format == 1;
}

bool SRBMemcard::isCardCorrectType(unsigned port) {
  std::printf("SRBMemcard::isCardCorrectType\n");
  int type, free, format;
  if (cardInfo(static_cast<int>(port), &type, &free, &format) < -10) {
    std::printf("Memory Card could not be detected\n");
    return false;
  }
  return type == kEeMcTypeConsoleCard;
}

void SRBMemcard::formatCard(unsigned port) {
  std::printf("SRBMemcard::formatCard\n");
  sceMcFormat(static_cast<int>(port), kSlot);
  m_LastFunction = kFuncFormat;
}

void SRBMemcard::unformatCard(unsigned port) {
  std::printf("SRBMemcard::unformatCard\n");
  sceMcUnformat(static_cast<int>(port), kSlot);
  m_LastFunction = kFuncUnformat;
}

bool SRBMemcard::isBusy() {
  int result = 0;
  return sceMcSync(kEeMcSyncPoll, &m_LastFunction, &result) == kEeMcSyncRunning;
}

bool SRBMemcard::hasSpaceForNewSavedGame(unsigned port, unsigned& needed, unsigned& free) {
  // One unit for the directory, 98 for each icon, 2 for the icon
  // description and 2 for the data file.
  needed = 1 + 98 + 98 + 98 + 2 + 2;
  int type, units, format;
  cardInfo(static_cast<int>(port), &type, &units, &format);
  free = units > 0 ? static_cast<unsigned>(units) : 0u;
  return free >= needed;
}

// ---------------------------------------------------------------------------
// Root, listing and the saved-game scan

bool SRBMemcard::changeDirRoot(unsigned port) {
  const int result = mcWait(sceMcChdir(static_cast<int>(port), kSlot, "/", nullptr));
  if (result < 0) {
    std::printf("Failed to change to the root directory\n");
    cardCallFailed(result);
    return false;
  }
  return true;
}

bool SRBMemcard::changeDir(unsigned port, const char* path) {
  const int result = mcWait(sceMcChdir(static_cast<int>(port), kSlot, path, nullptr));
  return !cardCallFailed(result);
}

// Lists the current directory; the entry count, or -1 after its message.
int SRBMemcard::getDir(unsigned port, Scan& scan) {
  const int result = mcWait(sceMcGetDir(static_cast<int>(port), kSlot, "*", 0, kMaxDirEntries, scan.table));
  if (result >= 0) return result < kMaxDirEntries ? result : kMaxDirEntries;
  switch (result) {
    case -2:
      std::printf("Memory Card was unformatted\n");
      break;
    case -4:
      std::printf("Non-existent path was specified\n");
      break;
    case -5:
      std::printf(
          "An attempt was made to reference a directory that has no execution attribute or readable attribute\n");
      break;
    default:
      std::printf("Memory Card could not be detected\n");
      break;
  }
  cardCallFailed(result);
  return -1;
}

// Lists the root and picks out this game's saved games: directories (size
// 0) whose name starts with the exact prefix. False when the card cannot be
// listed, or when no prefix is set (every directory would match).
bool SRBMemcard::scanSavedGames(unsigned port, Scan& scan) {
  scan.count = 0;
  const int prefixLength = boundedLength(m_GameTitleInformation, sizeof(m_GameTitleInformation));
  if (prefixLength == 0) {
    std::printf("SRBMemcard: no title information; no saved games can be found\n");
    return setResult(eNoTitle);
  }
  if (!changeDirRoot(port)) return false;
  const int entries = getDir(port, scan);
  if (entries < 0) return false;
  for (int i = 0; i < entries; ++i) {
    const sceMcTblGetDir& entry = scan.table[i];
    if (entry.fileSize != 0 || !(entry.attributes & kEeMcAttrSubdir)) continue;
    if (std::memcmp(entry.name, m_GameTitleInformation, static_cast<size_t>(prefixLength)) != 0) continue;
    scan.saved[scan.count++] = i;
  }
  return setResult(eOk);
}

// The directory name of saved game `index`; false (and the reason in the
// last result) when there is none.
bool SRBMemcard::findSavedGame(unsigned port, int index, char* dirName) {
  Scan scan;
  if (!scanSavedGames(port, scan)) return false;
  if (index < 0 || index >= scan.count) return setResult(eNotFound);
  copyText(dirName, kEntryNameSize, scan.entryName(index));
  return true;
}

// The saved game whose directory name is exactly `dirName` (byte for byte):
// its index, -1 when there is none (or the card cannot be listed).
int SRBMemcard::findSavedGameByDir(unsigned port, const char* dirName) {
  Scan scan;
  if (!scanSavedGames(port, scan)) return -1;
  for (int i = 0; i < scan.count; ++i)
    if (sameDirName(scan.entryName(i), dirName)) return i;
  setResult(eNotFound);
  return -1;
}

// The player's name held in a saved game's directory name.
void SRBMemcard::nameOfDir(const char* dirName, char* ascii, int asciiSize) const {
  const int prefixLength = boundedLength(m_GameTitleInformation, sizeof(m_GameTitleInformation));
  const int dirLength = boundedLength(dirName, kEntryNameSize);
  fromJIS(dirName + prefixLength, dirLength - prefixLength, ascii, asciiSize);
}

int SRBMemcard::getNumSavedGames(unsigned port) {
  Scan scan;
  if (!scanSavedGames(port, scan)) return 0;
  return scan.count;
}

const char* SRBMemcard::getSavedGameName(unsigned port, int index) {
  static char name[18];
  char dirName[kEntryNameSize];
  if (!findSavedGame(port, index, dirName)) return nullptr;
  nameOfDir(dirName, name, sizeof(name));
  return name;
}

// Names read back from the card lose information (several Shift-JIS pairs
// read back as one character), so the name is matched by the directory name
// it is stored under, byte for byte: a saved game whose name only reads
// back alike is another player's.
int SRBMemcard::getSavedGameSelection(unsigned port, const char* name) {
  char dirName[kEntryNameSize];
  if (!isStorableName(name) || !dirNameOf(name, dirName)) {
    setResult(eNotFound);
    return -1;
  }
  return findSavedGameByDir(port, dirName);
}

// ---------------------------------------------------------------------------
// Names

bool SRBMemcard::isCardNameCharacter(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return c != 0 && std::strchr(" !\"'()+,-.", c) != nullptr;
}

void SRBMemcard::toJIS(const char* ascii, char* out) {
  int o = 0;
  for (const char* p = ascii; *p; ++p) {
    const char c = *p;
    unsigned char first = 0x81;
    unsigned char second;
    switch (c) {
      case ' ': second = 0x40; break;
      case '!': second = 0x49; break;
      case '"': second = 0x4E; break;
      case '\'': second = 0x8C; break;
      case '(': second = 0x69; break;
      case ')': second = 0x6A; break;
      case '+': second = 0x7B; break;
      case ',': second = 0x43; break;
      case '-': second = 0x7C; break;
      case '.': second = 0x44; break;
      default:
        if ((c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) {
          first = 0x82;
          second = static_cast<unsigned char>(c + 0x1F);
        } else if (c >= 'a' && c <= 'z') {
          first = 0x82;
          second = static_cast<unsigned char>(c + 0x20);
        } else {
          std::printf("Unknown (or unprogrammed) JIS equivalent character\n");
          second = 0x48;  // the full-width question mark
        }
        break;
    }
    out[o++] = static_cast<char>(first);
    out[o++] = static_cast<char>(second);
  }
  out[o++] = 0;
  out[o] = 0;
}

void SRBMemcard::fromJIS(const char* jis, int inBytes, char* out, int outSize) {
  int o = 0;
  for (int i = 0; i + 1 < inBytes && o < outSize - 1; i += 2) {
    const unsigned char first = static_cast<unsigned char>(jis[i]);
    const unsigned char second = static_cast<unsigned char>(jis[i + 1]);
    if (first == 0 || second == 0) break;
    char c = ' ';
    if (first == 0x81) {
      switch (second) {
        case 0x8C: c = '\''; break;
        case 0x7C: c = '-'; break;
        case 0x7B: c = '+'; break;
        case 0x4E: c = '"'; break;
        case 0x6A: c = ')'; break;
        case 0x69: c = '('; break;
        case 0x44: c = '.'; break;
        case 0x43: c = ','; break;
        case 0x49: c = '!'; break;
        default: break;
      }
    } else if (second >= 0x60 && second <= 0x79) {
      c = static_cast<char>(second - 0x1F);
    } else if (second >= 0x81 && second <= 0x9A) {
      c = static_cast<char>(second - 0x20);
    } else if (second >= 0x4F && second <= 0x58) {
      c = static_cast<char>(second - 0x1F);
    }
    out[o++] = c;
  }
  out[o] = 0;
}

// A player name must be 1 to 8 characters that the card's names can hold
// and give back unchanged.
bool SRBMemcard::checkName(const char* name) {
  if (!name || !name[0]) {
    std::printf("The name is empty\n");
    return setResult(eNameInvalid);
  }
  if (boundedLength(name, kNameMax + 1) > kNameMax) {
    std::printf("The name is too big\n");
    return setResult(eNameTooLong);
  }
  for (const char* p = name; *p; ++p) {
    if (!isCardNameCharacter(*p)) {
      std::printf("The name holds a character that a memory card name cannot hold\n");
      return setResult(eNameInvalid);
    }
  }
  return true;
}

// The saved game's directory name: prefix + Shift-JIS name. Refused when
// it is not a name the card can hold (too long, ".", "..", or a byte the
// card's names never hold).
bool SRBMemcard::makeDirName(const char* name, char* dirName) {
  if (!m_GameTitleInformation[0]) {
    std::printf("SRBMemcard: no title information; cannot name a saved game\n");
    return setResult(eNoTitle);
  }
  if (!dirNameOf(name, dirName)) {
    std::printf("The saved game's name is not one a memory card can hold\n");
    return setResult(eNameInvalid);
  }
  return true;
}

// prefix + Shift-JIS name, without a word; false when that is no name the
// card can hold (too long, ".", "..", or a byte the card's names never hold).
bool SRBMemcard::dirNameOf(const char* name, char* dirName) const {
  char jis[2 * kNameMax + 2];
  if (boundedLength(name, kNameMax + 1) > kNameMax) return false;
  toJIS(name, jis);
  const int prefixLength = boundedLength(m_GameTitleInformation, sizeof(m_GameTitleInformation));
  const int jisLength = boundedLength(jis, sizeof(jis));
  if (prefixLength == 0 || prefixLength + jisLength > kEeMcNameMax) return false;
  std::memcpy(dirName, m_GameTitleInformation, static_cast<size_t>(prefixLength));
  std::memcpy(dirName + prefixLength, jis, static_cast<size_t>(jisLength));
  dirName[prefixLength + jisLength] = 0;
  const bool dots = std::strcmp(dirName, ".") == 0 || std::strcmp(dirName, "..") == 0;
  return !dots && std::strpbrk(dirName, "/*?") == nullptr;
}

// True when `name` is 1 to 8 characters that the card's names hold and give
// back unchanged (checkName without a word).
bool SRBMemcard::isStorableName(const char* name) {
  if (!name || !name[0] || boundedLength(name, kNameMax + 1) > kNameMax) return false;
  for (const char* p = name; *p; ++p)
    if (!isCardNameCharacter(*p)) return false;
  return true;
}

bool SRBMemcard::sameDirName(const char* a, const char* b) {
  return std::strncmp(a, b, static_cast<size_t>(kEntryNameSize)) == 0;
}

// ---------------------------------------------------------------------------
// Files on the card

// Creates (or replaces) `file` in the current directory with `size` bytes;
// the card makes the new contents visible only when the handle closes.
bool SRBMemcard::writeCardFile(unsigned port, const char* file, const void* data, int size) {
  const int fd = mcWait(sceMcOpen(static_cast<int>(port), kSlot, file, kOpenCreate));
  if (cardCallFailed(fd)) {
    std::printf("Failed to create %s\n", file);
    return false;
  }
  const int written = mcWait(sceMcWrite(fd, data, size));
  if (written != size) {
    if (!cardCallFailed(written)) setResult(eCardFailed);
    mcWait(sceMcClose(fd));
    std::printf("Failed to write %s\n", file);
    return false;
  }
  const int closed = mcWait(sceMcClose(fd));
  if (cardCallFailed(closed)) {
    std::printf("Failed to write %s\n", file);
    return false;
  }
  return true;
}

bool SRBMemcard::deleteCardFile(unsigned port, const char* file, bool missingIsFine) {
  const int result = mcWait(sceMcDelete(static_cast<int>(port), kSlot, file));
  if (result == kEeMcResultNoEntry && missingIsFine) return true;
  if (cardCallFailed(result)) {
    std::printf("Failed to delete %s\n", file);
    return false;
  }
  return true;
}

void SRBMemcard::buildIconSys(const char* name, uint8_t* out) const {
  std::memset(out, 0, kIconSysSize);
  std::memcpy(out, "PS2D", 4);
  const int titleLength = boundedLength(m_JISName, sizeof(m_JISName));
  put16(out + 6, static_cast<uint16_t>(titleLength));
  static const int32_t corners[4][4] = {{128, 0, 0, 0}, {0, 128, 0, 0}, {0, 0, 128, 0}, {128, 128, 128, 0}};
  for (int c = 0; c < 4; ++c)
    for (int k = 0; k < 4; ++k) put32(out + 16 + 16 * c + 4 * k, static_cast<uint32_t>(corners[c][k]));
  static const float lights[7][4] = {
      {0.5f, 0.5f, 0.5f, 0.0f},   {0.0f, -0.4f, -0.1f, 0.0f},  {-0.5f, -0.5f, 0.5f, 0.0f},  // directions
      {0.48f, 0.48f, 0.03f, 0.0f}, {0.5f, 0.33f, 0.2f, 0.0f},   {0.14f, 0.14f, 0.38f, 0.0f},  // colours
      {0.5f, 0.5f, 0.5f, 0.0f},                                                              // ambient
  };
  for (int l = 0; l < 7; ++l)
    for (int k = 0; k < 4; ++k) putFloat(out + 80 + 16 * l + 4 * k, lights[l][k]);
  // The title: the product, then the player's name (the second line).
  char jis[2 * kNameMax + 2];
  toJIS(name, jis);
  char* title = reinterpret_cast<char*>(out + 192);
  copyText(title, kIconTitleSize, m_JISName);
  const int used = boundedLength(title, kIconTitleSize);
  copyText(title + used, kIconTitleSize - used, jis);
  std::memcpy(out + 260, "main.ico", 9);
  std::memcpy(out + 324, "copy.ico", 9);
  std::memcpy(out + 388, "delete.ico", 11);
}

// Copies memcard/<file> of the game's data into the current directory.
bool SRBMemcard::copyIcon(unsigned port, const char* file) {
  char path[64];
  std::snprintf(path, sizeof(path), "memcard/%s", file);
  SRBFilename name(path);
  ZFileManagerPS2 files;
  ZArchive* reader = files.createFileReader(name.getAsChar(), 0);
  if (!reader) {
    std::printf("Failed to read the icon %s\n", name.getAsChar());
    return setResult(eIconMissing);
  }
  const int size = reader->getTotalSize();
  if (size > kIconBufferSize) {
    std::printf("The icon %s is bigger than %d bytes\n", name.getAsChar(), kIconBufferSize);
    reader->close();
    delete reader;
    return setResult(eIconTooBig);
  }
  char* buffer = SRB_NEW char[kIconBufferSize];
  reader->serialize(buffer, size);
  const bool readOk = reader->close();
  delete reader;
  bool ok;
  if (!readOk) {
    std::printf("Failed to read the icon %s\n", name.getAsChar());
    ok = setResult(eIconMissing);
  } else {
    ok = writeCardFile(port, file, buffer, size);
  }
  delete[] buffer;
  return ok;
}

// Removes what a saved game's directory holds, then the directory; files
// already gone are fine. Leaves the current directory at the root. False at
// the first call that fails.
bool SRBMemcard::removeSavedGame(unsigned port, const char* dirName) {
  if (!changeDir(port, dirName)) {
    std::printf("Failed to change to the delete directory\n");
    return false;
  }
  const char* const files[5] = {kIconFiles[0], kIconFiles[1], kIconFiles[2], dirName, "icon.sys"};
  for (const char* file : files)
    if (!deleteCardFile(port, file, true)) return false;
  if (!changeDirRoot(port)) return false;
  return deleteCardFile(port, dirName, true);
}

// ---------------------------------------------------------------------------
// Create and delete

int SRBMemcard::createSavedGame(unsigned port, const char* name) {
  char dirName[kEntryNameSize];
  if (!checkName(name) || !makeDirName(name, dirName)) return -1;

  // The new game's record; it becomes the in-memory record only when the
  // saved game is on the card.
  const savedgamefile previous = m_File;
  reset();
  if (std::strcmp(name, kHiddenName) == 0) resetUber(false, false, false);
  const savedgamefile fresh = m_File;
  m_File = previous;

  if (!changeDirRoot(port)) return -1;
  const int made = mcWait(sceMcMkdir(static_cast<int>(port), kSlot, dirName));
  if (made < 0) {
    std::printf("Failed to create the saved game directory %s\n", dirName);
    // An existing saved game of that name is never overwritten.
    if (made == kEeMcResultExists)
      setResult(eNameTaken);
    else
      cardCallFailed(made);
    return -1;
  }
  std::printf("Created the game directory %s\n", dirName);

  bool ok = changeDir(port, dirName);
  if (!ok) std::printf("Failed to change to directory %s\n", dirName);
  if (ok) {
    uint8_t iconSys[kIconSysSize];
    buildIconSys(name, iconSys);
    ok = writeCardFile(port, "icon.sys", iconSys, kIconSysSize);
  }
  for (int i = 0; ok && i < 3; ++i) ok = copyIcon(port, kIconFiles[i]);
  if (ok) {
    // The data file gets the checksum of its record, so the saved game is
    // whole from the start; the in-memory record stays dirty until the
    // caller's write.
    savedgamefile onCard = fresh;
    uint8_t bytes[kSavedGameFileSize];
    encodeSavedGameData(onCard.data, bytes);
    onCard.checksum = savedGameChecksum(bytes);
    encodeSavedGameFile(onCard, bytes);
    ok = writeCardFile(port, dirName, bytes, kSavedGameFileSize);
  }
  int index = -1;
  if (ok) {
    index = findSavedGameByDir(port, dirName);
    ok = index >= 0;
  }
  if (!ok) {
    // Take back what was made; the result of the failure stays the answer.
    const eResult failure = m_LastResult;
    if (!changeDirRoot(port) || !removeSavedGame(port, dirName))
      std::printf("Could not remove the unfinished saved game %s\n", dirName);
    setResult(failure == eOk ? eCardFailed : failure);
    return -1;
  }
  m_File = fresh;
  setResult(eOk);
  return index;
}

bool SRBMemcard::deleteSavedGame(unsigned port, int index) {
  char dirName[kEntryNameSize];
  if (!findSavedGame(port, index, dirName)) return false;
  if (!removeSavedGame(port, dirName)) return false;
  return setResult(eOk);
}

// ---------------------------------------------------------------------------
// Selection, read and write

bool SRBMemcard::setSelection(unsigned port, int index) {
  m_SelectedPort = static_cast<int>(port);
  m_Selection = index;
  m_bSelectionKnown = false;
  m_SelectionName[0] = 0;
  m_SelectionDir[0] = 0;
  if (index < 0) return setResult(eNotSelected);
  char dirName[kEntryNameSize];
  if (!findSavedGame(port, index, dirName)) return false;
  copyText(m_SelectionDir, sizeof(m_SelectionDir), dirName);
  nameOfDir(dirName, m_SelectionName, sizeof(m_SelectionName));
  m_bSelectionKnown = true;
  return true;
}

bool SRBMemcard::isSelectionStillValid(unsigned& reason) {
  int type, free, format;
  const int info = cardInfo(m_SelectedPort, &type, &free, &format);
  if (info <= -10) {
    reason = eReasonNoCard;
    return setResult(eNoCard);
  }
  if (info != 0 && info != -1) {
    cardCallFailed(info);
    return false;
  }
  Scan scan;
  if (m_SelectedPort < 0 || !scanSavedGames(static_cast<unsigned>(m_SelectedPort), scan)) {
    reason = eReasonGone;
    return false;
  }
  if (m_Selection < 0 || m_Selection >= scan.count) {
    reason = eReasonGone;
    return setResult(m_Selection < 0 ? eNotSelected : eNotFound);
  }
  if (m_bSelectionKnown && sameDirName(scan.entryName(m_Selection), m_SelectionDir)) {
    std::printf("Saved game slot %s is still present\n", m_SelectionName);
    return setResult(eOk);
  }
  reason = eReasonGone;
  return setResult(eNotFound);
}

// Finds the selected saved game and enters its directory. The saved game at
// the selected index must still carry the selected directory name, byte for
// byte: after a deletion elsewhere another player's saved game may stand at
// that index (its name may even read back alike), and it is never read into
// this player's progress or overwritten by it.
bool SRBMemcard::enterSelection(char* dirName) {
  if (m_Selection < 0 || m_SelectedPort < 0) {
    std::printf("ERROR: memory card port or file is not selected! (%d, %d)\n", m_Selection, m_SelectedPort);
    return setResult(eNotSelected);
  }
  const unsigned port = static_cast<unsigned>(m_SelectedPort);
  if (!findSavedGame(port, m_Selection, dirName)) return false;
  if (!m_bSelectionKnown || !sameDirName(dirName, m_SelectionDir)) {
    std::printf("The selected saved game %s is no longer at its place on the memory card\n", m_SelectionName);
    return setResult(eNotFound);
  }
  if (!changeDir(port, dirName)) {
    std::printf("Failed to change to directory %s\n", dirName);
    return false;
  }
  return true;
}

bool SRBMemcard::read() {
  char dirName[kEntryNameSize];
  if (!enterSelection(dirName)) return false;
  const int port = m_SelectedPort;

  const int fd = mcWait(sceMcOpen(port, kSlot, dirName, kOpenRead));
  if (cardCallFailed(fd)) {
    std::printf("Failed to open the saved game %s\n", dirName);
    return false;
  }
  uint8_t bytes[kSavedGameFileSize];
  const int got = mcWait(sceMcRead(fd, bytes, kSavedGameFileSize));
  const int closed = mcWait(sceMcClose(fd));
  if (cardCallFailed(got)) {
    std::printf("Failed to read the saved game %s\n", dirName);
    return false;
  }
  if (got < kSavedGameFileSize) {
    std::printf("The saved game %s holds %d bytes, not %d\n", dirName, got, kSavedGameFileSize);
    return setResult(eFileShort);
  }
  if (cardCallFailed(closed)) {
    std::printf("Failed to close the saved game %s\n", dirName);
    return false;
  }

  savedgamefile loaded;
  decodeSavedGameFile(bytes, loaded);
  std::printf("Read checksum = %04x\n", static_cast<unsigned>(loaded.checksum));
  if (loaded.data.version != 1.0f) {
    std::printf("The saved game %s is not of version 1.0\n", dirName);
    return setResult(eWrongVersion);
  }
  uint16_t trace = 0;
  const uint16_t checksum = savedGameChecksum(bytes, &trace);
  std::printf("\nchecksum = %i\n", static_cast<int>(trace));
  if (checksum != loaded.checksum) {
    std::printf("The saved game %s is damaged\n", dirName);
    return setResult(eBadChecksum);
  }
  m_File = loaded;
  return setResult(eOk);
}

bool SRBMemcard::write() {
  char dirName[kEntryNameSize];
  if (!enterSelection(dirName)) return false;
  const int port = m_SelectedPort;

  const int fd = mcWait(sceMcOpen(port, kSlot, dirName, kOpenWrite));
  if (cardCallFailed(fd)) {
    std::printf("Failed to open the saved game %s\n", dirName);
    return false;
  }
  // The fresh checksum goes into the record only once the card holds it, so
  // a failed write leaves the record dirty.
  savedgamefile out = m_File;
  out.checksum = calculateChecksum();
  std::printf("SRBMemcard::write - saving data, checksum = %04x\n", static_cast<unsigned>(out.checksum));
  uint8_t bytes[kSavedGameFileSize];
  encodeSavedGameFile(out, bytes);
  const int written = mcWait(sceMcWrite(fd, bytes, kSavedGameFileSize));
  if (written != kSavedGameFileSize) {
    if (!cardCallFailed(written)) setResult(eCardFailed);
    mcWait(sceMcClose(fd));  // discards what was written
    std::printf("Failed to write the saved game %s\n", dirName);
    return false;
  }
  if (cardCallFailed(mcWait(sceMcClose(fd)))) {
    std::printf("Failed to write the saved game %s\n", dirName);
    return false;
  }
  m_File.checksum = out.checksum;
  return setResult(eOk);
}

bool SRBMemcard::isDataDirty() { return m_File.checksum != calculateChecksum(); }
