#include "IopModule.h"

#include <cstdio>

#include "HostFatal.h"
#include "SRBFilename.h"
#include "eekernel.h"
#include "eesif.h"

namespace {

// Tries to load the module up to kIopModuleLoadTries times, printing the
// failure line and waiting for the next vertical blank between tries.
bool tryLoad(const char* path, const char* name) {
  SRBFilename module(path);
  for (int tries = 1; sceSifLoadModule(module.getAsChar(), 0, nullptr) < 0; ++tries) {
    if (name) std::printf("Can't load module %s\n", name);
    if (tries >= kIopModuleLoadTries) return false;
    sceGsSyncV(0);
  }
  return true;
}

}  // namespace

void loadIopModule(const char* path, const char* name) {
  if (tryLoad(path, name)) return;
  char why[300];
  std::snprintf(why, sizeof why, "can't load %s", path);
  host::fatalHang(why);
}

bool tryLoadIopModule(const char* path, const char* name) {
  if (tryLoad(path, name)) return true;
  std::printf("Error : can't load %s after %d tries\n", path, kIopModuleLoadTries);
  return false;
}
