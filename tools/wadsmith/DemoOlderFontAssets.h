// The older builds' overlay files of the demo data (data/variants/<variant>/,
// read before data/demo): their packed data base, the reference one with
// the 3-D menu font as sub-base 0.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoolder {

// The font's characters, in the order of their items.
extern const char kFontCharacters[];

// One character's model: a clump of one atomic whose geometry is the
// character's block letter, a 5 x 7 grid of cubes 0.8 units wide, front faces
// in material 0 (white), the other faces in material 1 (grey).
kitbytes::Bytes characterClump(char c);
// The same character's geometry alone (no vertices for a character the font
// does not have).
kitbytes::Geometry characterGeometry(char c);

// Paths relative to the variants folder ("old/QUIMBLES.BSE",
// "early/QUIMBLES.BSE"), given the reference data base's bytes.
std::vector<std::pair<std::string, kitbytes::Bytes>> overlayFiles(const kitbytes::Bytes& referenceBase);

}  // namespace demoolder
