/*
 * Builds overlay entries as path and content pairs: a text summary of the level's objects and
 * characters, and copies of the textures that some of those objects use. The summary puts a shared
 * model list between fixed lines, while the copies take their bytes from the files passed in.
 * Neither function touches the disk.
 */
#include "DemoEarlyPackageAssets.h"

#include "DemoObjectAssets.h"

namespace demoolder {

std::vector<std::pair<std::string, std::string>> earlyPackageFiles() {
  std::string summary =
      "// The demo level in the oldest build: objects, then characters.\n"
      "\"OBJECT\" \"cl_ball\"\n"
      "\"OBJECT\" \"crateparts\"\n";
  for (const std::string& model : demoassets::kObjectModels) summary += "\"OBJECT\" \"" + model + "\"\n";
  summary +=
      "\"OBJECT\" \"crate\"\n"
      "\"OBJECT\" \"lamp\"\n"
      "\"OBJECT\" \"fountain\"\n"
      "\"CHARACTER\" \"torvo\"\n"
      "\"CHARACTER\" \"torvoshadow\"\n"
      "\"CHARACTER\" \"nubo\"\n"
      "\"CHARACTER\" \"nuboshadow\"\n"
      "\"CHARACTER\" \"defaultshadow\"\n"
      "\"CHARACTER\" \"quimble\"\n";
  return {{"early/levels/dreskflr/dreskflr.sum", summary}};
}

std::vector<std::pair<std::string, std::vector<unsigned char>>> earlyTextureFiles(
    const std::vector<std::pair<std::string, std::vector<unsigned char>>>& demo) {
  // The objects of the summary whose models name textures, and the files
  // (image and mask) of those textures.
  static const struct {
    // Becomes the folder name of the copies, so it has to match the name in the summary.
    const char* object;
    std::vector<const char*> textures;
  } kUses[] = {
      {"cl_ball", {"ball_skin.png"}},
      {"crateparts", {"crate_wood.bmp", "crate_woodm.bmp"}},
      {"water", {"water_ripple.png"}},
      {"watertargetuv", {"water_ripple.png"}},
      {"watertargetvtx1", {"water_ripple.png"}},
      {"watertargetvtx2", {"water_ripple.png"}},
      {"watertargetvtx3", {"water_ripple.png"}},
      {"crate", {"crate_wood.bmp", "crate_woodm.bmp"}},
      {"lamp", {"lamp_glass.png"}},
  };
  std::vector<std::pair<std::string, std::vector<unsigned char>>> out;
  // One source can give several copies: water_ripple.png lands in five model folders. A texture
  // missing from `demo` is skipped without an error, and the output follows the table's order.
  for (const auto& use : kUses)
    for (const char* texture : use.textures)
      for (const auto& file : demo)
        if (file.first == std::string("object/textures/") + texture)
          out.push_back({std::string("early/object/") + use.object + "/textures/" + texture, file.second});
  return out;
}

}  // namespace demoolder
