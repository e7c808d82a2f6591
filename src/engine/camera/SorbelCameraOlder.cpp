// The older builds' additions to the camera base: the camera settings file
// "Camera.ini", read once per run by the first camera constructed, and the
// three axis setters of the follow camera's first-person movement.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "HostFatal.h"
#include "SRBFilename.h"
#include "SorbelCamera.h"
#include "SubSystemCameraAdapter.h"
#include "VTextFileReaderPS2.h"
#include "ZArchive.h"
#include "ZCore.h"
#include "ZFileManagerPS2.h"

bool SorbelCamera::ConfigFileReadDone = false;

namespace {

// The keys of the settings file, numbered from 1 in the order they are
// tried: a key found later in the list wins, so "pan_min_bound" (which
// holds "min_bound") is key 4.
const char* const kConfigKeys[] = {"min_bound",       "max_bound",       "pan_bound",
                                   "pan_min_bound",   "default_cam_alt", "debug_mode_step",
                                   "debug_mode_rot_step", "debug mode"};
constexpr int kKeyCount = static_cast<int>(sizeof kConfigKeys / sizeof kConfigKeys[0]);

enum ConfigID { kDebugModeStep = 6, kDebugModeRotStep = 7, kDebugMode = 8 };

}  // namespace

int SorbelCamera::getConfigID(char* line, char** value) {
  *value = line;
  int id = 0;
  for (int key = 0; key < kKeyCount; ++key) {
    if (std::strstr(line, kConfigKeys[key])) id = key + 1;
  }
  if (id == 0) return 0;
  char* equal = std::strchr(line, '=');
  if (!equal) {
    ZCore::dprintf("Error: didn't find equal mark in config file for ID #%d\n", id);
    return 0;
  }
  *value = equal + 1;
  return id;
}

void SorbelCamera::readConfigFile() {
  SRBFilename name("Camera.ini");
  ZFileManagerPS2 files;
  ZArchive* reader = files.createFileReader(name.getAsChar(), ZFileManagerPS2::kReportFailure);
  if (!reader) {
    ZCore::dprintf("Error: Can't open Camera.ini for reading\n");
    host::endRun(-1);
  }
  VTextFileReaderPS2 lines(reader);
  char buffer[1024];
  while (lines.VReadLine(buffer) >= 0) {
    char* value = nullptr;
    switch (getConfigID(buffer, &value)) {
      case kDebugModeStep:
        debug_mode_step = static_cast<float>(std::atof(value));
        break;
      case kDebugModeRotStep:
        debug_mode_rot_step = static_cast<float>(std::atof(value));
        break;
      case kDebugMode:
        m_isDebug = std::atoi(value) != 0;
        break;
      default:
        break;
    }
  }
  delete reader;
  ConfigFileReadDone = true;
}

void SorbelCamera::setForward(const ZVec3& forward) {
  m_CameraMatrix.setForwardVec(forward);
  ZVec3 axis = forward;
  if (m_pCameraAdapter) m_pCameraAdapter->SetForward(axis);
}

void SorbelCamera::setSide(const ZVec3& side) {
  m_CameraMatrix.setSideVec(side);
  ZVec3 axis = side;
  if (m_pCameraAdapter) m_pCameraAdapter->SetSide(axis);
}

void SorbelCamera::setUp(const ZVec3& up) {
  m_CameraMatrix.setUpVec(up);
  ZVec3 axis = up;
  if (m_pCameraAdapter) m_pCameraAdapter->SetUp(axis);
}
