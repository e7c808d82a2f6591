#include "DemoOlderEditorAssets.h"

namespace demoolder {

namespace {

kitbytes::Bytes text(const std::string& s) { return kitbytes::Bytes(s.begin(), s.end()); }

// Every line ends in CR LF, the last one too: the camera's line reader
// drops a last line without one.
const char kCameraIni[] =
    "min_bound=350\r\n"
    "max_bound=450\r\n"
    "pan_bound=10\r\n"
    "pan_min_bound=3\r\n"
    "default_cam_alt=110\r\n"
    "debug mode=0\r\n"
    "debug_mode_step=12.5\r\n"
    "debug_mode_rot_step=4\r\n";

}  // namespace

std::vector<std::pair<std::string, kitbytes::Bytes>> editorFiles(const std::string& variant) {
  std::vector<std::pair<std::string, kitbytes::Bytes>> files;
  if (variant != "early" && variant != "old") return files;
  files.emplace_back("Camera.ini", text(kCameraIni));
  return files;
}

}  // namespace demoolder
