#include "IopModule.h"

#include <cstdio>

#include "HostFatal.h"
#include "SRBFilename.h"
#include "eekernel.h"
#include "eesif.h"

void loadIopModule(const char* path, const char* name) {
  SRBFilename module(path);
  for (int tries = 1; sceSifLoadModule(module.getAsChar(), 0, nullptr) < 0; ++tries) {
    if (name) std::printf("Can't load module %s\n", name);
    if (tries >= kIopModuleLoadTries) {
      char why[300];
      std::snprintf(why, sizeof why, "can't load %s", path);
      host::fatalHang(why);
    }
    sceGsSyncV(0);
  }
}
