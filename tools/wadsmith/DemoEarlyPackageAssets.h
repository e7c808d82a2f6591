// The oldest build's level summary (data/variants/early). That build has no
// level package: it assembles the package's records in memory from the
// summary and the loose files it names, which are the demo's own (the
// overlay is read before the demo data). Its category words are upper case,
// and it takes no zone collision entries: it reads the zone files. Its
// models look for their textures in their own folders, object/<n>/textures/
// (the demo keeps the objects' textures in object/textures/): the overlay
// holds copies there for the models that name them.
#pragma once
#include <string>
#include <utility>
#include <vector>

namespace demoolder {

// The files, as paths below the variants' folder (data/variants) and their
// text.
std::vector<std::pair<std::string, std::string>> earlyPackageFiles();

// The copies of the objects' textures, taken from the demo's files `demo`
// (paths below data/demo and bytes), as paths below the variants' folder.
std::vector<std::pair<std::string, std::vector<unsigned char>>> earlyTextureFiles(
    const std::vector<std::pair<std::string, std::vector<unsigned char>>>& demo);

}  // namespace demoolder
