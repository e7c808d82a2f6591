// The older builds' own demo files for the camera settings and the particle
// editor, for make_demo_level: what data/variants/early and data/variants/old
// hold beside the demo data.
//   - Camera.ini (both): the camera settings file, CR LF lines; the free-fly
//     camera off, its movement step 12.5, its turning step 4.
//   - object/textures/partsyst.txt (both): the particle editor's texture
//     list: "pspark" and "pring" (24-bit TGA pictures, the first
//     uncompressed, the second run-length), "pglow" (a PNG picture) and
//     "pnone", which no file holds; with the three pictures beside it.
//   - levels/dreskflr/dreskflr.lv3 (old): the hall's test cameras
//     "PCamera1" (pegged) and "RCamera1" (rail) for the debug page's
//     camera switches.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoolder {

// The files of one variant's overlay ("early" or "old"), as (path under the
// overlay folder, bytes), in a fixed order; none for another variant.
std::vector<std::pair<std::string, kitbytes::Bytes>> editorFiles(const std::string& variant);

}  // namespace demoolder
