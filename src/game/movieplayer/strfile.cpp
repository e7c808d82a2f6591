/*
 * Opens a movie by disc streaming or through the host's file calls, and hides the difference from
 * the reader. strFileOpen splits the device from the name, picks the route and records it in
 * isOnCD, which strFileRead and strFileClose then branch on. Both routes leave the size in the
 * StrFile and the position at the first byte. The disc route shares one IOP buffer through
 * g_iopBuff, and s_absent keeps the reason for the latest failure until the next open.
 */
#include "strfile.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "ZCore.h"
#include "eecd.h"
#include "eefileio.h"
#include "eesif.h"

uint32_t g_iopBuff = 0;

namespace {

// Whether the last open failed because the device has no such file.
bool s_absent = false;

// The host's answers that say the file is not there and never will be: no
// such file, no such device, a name the device refuses, a folder.
bool absentAnswer(int fd) { return fd == -2 || fd == -19 || fd == -13 || fd == -21; }

constexpr int kNameLength = 256;
// 80 sectors in 5 banks make 16 sectors, or 32 KB, a bank.
constexpr int kStreamSectors = 80;
constexpr int kStreamBanks = 5;
constexpr int kSector = 2048;
constexpr int kLoadTries = 600;

// The disc's form of a name: '/' to '\', letters upper case.
void discName(const char* in, char* out, size_t outSize) {
  size_t i = 0;
  // Stops one short of outSize to leave room for the terminator; a longer name is cut.
  for (; in[i] && i + 1 < outSize; ++i) {
    const char c = in[i] == '/' ? '\\' : in[i];
    out[i] = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  out[i] = 0;
}

}  // namespace

bool strFileOpen(StrFile* file, const char* filename) {
  char device[kNameLength];
  char name[kNameLength];
  char fullName[2 * kNameLength + 8];
  const char* colon = std::strchr(filename, ':');
  if (colon) {
    std::snprintf(device, sizeof device, "%.*s", static_cast<int>(colon - filename), filename);
    std::snprintf(name, sizeof name, "%s", colon + 1);
  } else {
    std::snprintf(device, sizeof device, "host0");
    std::snprintf(name, sizeof name, "%s", filename);
  }
#ifdef ZRELEASE
  const bool releaseDisc = colon == nullptr;
#else
  const bool releaseDisc = false;
#endif
  if (releaseDisc) {
    char converted[kNameLength];
    discName(name, converted, sizeof converted);
    file->isOnCD = 1;
    // "movie/a.pss" becomes "\MOVIE\A.PSS;1".
    std::snprintf(fullName, sizeof fullName, "\\%s;1", converted);
  } else if (std::strcmp(device, "cdrom0") == 0) {
    file->isOnCD = 1;
    // Only converted: the leading separator and the ";1" have to be in the caller's name already.
    discName(name, fullName, sizeof fullName);
  } else {
    file->isOnCD = 0;
    std::snprintf(fullName, sizeof fullName, "%s:%s", device, name);
  }
  ZCore::dprintf("file: %s\n", fullName);
  s_absent = false;

  if (file->isOnCD) {
    sceCdDiskReady(0);
    if (!g_iopBuff) {
      // The 16 spare bytes pay for rounding the address up to a multiple of 16 below, which moves
      // it by 15 at most. On failure g_iopBuff stays 0, so the next open tries again.
      g_iopBuff = sceSifAllocIopHeap(kStreamSectors * kSector + 16);
      if (!g_iopBuff) {
        ZCore::dprintf("Cannot allocate IOP memory for file->iopBuf\n");
        return false;
      }
    }
    file->iopBuf = g_iopBuff;
    sceCdStInit(kStreamSectors, kStreamBanks, (file->iopBuf + 15) & ~15u);
    if (!sceCdSearchFile(&file->fp, fullName)) {
      ZCore::dprintf("Cannot open '%s'(sceCdSearchFile)\n", fullName);
      s_absent = true;
      return false;
    }
    file->size = static_cast<int>(file->fp.size);
    sceCdRMode mode = {0, 0, 0, 0};
    sceCdStStart(file->fp.lsn, &mode);
    return true;
  }

  file->fd = sceOpen(fullName, SCE_RDONLY);
  if (file->fd < 0) {
    ZCore::dprintf("Cannot open '%s'(sceOpen)\n", fullName);
    s_absent = absentAnswer(file->fd);
    return false;
  }
  // The end offset is the size; the seek back to 0 below makes reading start at the first byte.
  file->size = sceLseek(file->fd, 0, SCE_SEEK_END);
  if (file->size < 0) {
    ZCore::dprintf("sceLseek() fails (%s): %d\n", fullName, file->size);
    sceClose(file->fd);
    return false;
  }
  const int back = sceLseek(file->fd, 0, SCE_SEEK_SET);
  if (back < 0) {
    ZCore::dprintf("sceLseek() fails (%s)\n", fullName);
    sceClose(file->fd);
    return false;
  }
  sceCdSync(0);
  return true;
}

bool strFileWasAbsent() { return s_absent; }

int strFileRead(StrFile* file, void* buffer, int size) {
  if (!file->isOnCD) return sceRead(file->fd, buffer, size);
  uint32_t err = 0;
  // Whole sectors only: 65,536 bytes ask for 32, and a remainder in size is dropped. The count
  // returned is a multiple of 2,048 and may pass the file's end, so readMpeg tests for toRead <=
  // 0.
  const int sectors = sceCdStRead(static_cast<uint32_t>(size / kSector), static_cast<uint32_t*>(buffer), 0, &err);
  const int readBytes = sectors * kSector;
  switch (static_cast<int>(err)) {
    case SCECdErFAIL: ZCore::dprintf("sceCdStRead failed : SCECdErFAIL\n"); break;
    case SCECdErEOM: ZCore::dprintf("sceCdStRead failed : SCECdErEOM\n"); break;
    case SCECdErTRMOPN: ZCore::dprintf("sceCdStRead failed : SCECdErTRMOPN\n"); break;
    case SCECdErREAD: ZCore::dprintf("sceCdStRead failed : SCECdErREAD\n"); break;
    case SCECdErCUD: ZCore::dprintf("sceCdStRead failed : SCECdErCUD\n"); break;
    case SCECdErNORDY: ZCore::dprintf("sceCdStRead failed : SCECdErNORDY\n"); break;
    case SCECdErABRT: ZCore::dprintf("sceCdStRead failed : SCECdErABRT\n"); break;
    default: break;
  }
  // An error discards the sectors that did arrive.
  return err != 0 ? -1 : readBytes;
}

// For a successful open only, as a failed one closes its own descriptor. The IOP buffer stays
// allocated.
int strFileClose(StrFile* file) {
  if (file->isOnCD)
    sceCdStStop();
  else
    sceClose(file->fd);
  return 1;
}

bool loadModule(const char* moduleName) {
  // Tries follow each other without a pause.
  for (int tries = 0; tries < kLoadTries; ++tries) {
    if (sceSifLoadModule(moduleName, 0, nullptr) >= 0) {
      ZCore::dprintf("load '%s'\n", moduleName);
      return true;
    }
    ZCore::dprintf("Cannot load '%s'\n", moduleName);
  }
  return false;
}
