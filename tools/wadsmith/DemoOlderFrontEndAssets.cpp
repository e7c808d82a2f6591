/*
 * Picks the front-end music out of the demo's sound files and returns the same bytes for both
 * older builds.
 */
#include "DemoOlderFrontEndAssets.h"

#include "SoundTools.h"

namespace demoolder {

std::vector<std::pair<std::string, kitbytes::Bytes>> frontEndFiles() {
  kitbytes::Bytes music;
  // Without a file of this name `music` stays empty, and both entries are still returned.
  for (auto& file : soundtools::demoSoundFiles())
    if (file.first == "sound/ZMusic/FrontEnd.zs") music = std::move(file.second);
  std::vector<std::pair<std::string, kitbytes::Bytes>> files;
  for (const char* variant : {"old", "early"}) files.push_back({std::string(variant) + "/sound/FrontEnd/FrontEnd.ks", music});
  return files;
}

}  // namespace demoolder
