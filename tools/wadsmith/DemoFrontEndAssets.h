// The demo's front-end assets, for make_demo_level: the English language
// file "texts/l_Eng.dat" (the dialogs' answers: 0 "CANCEL", 1 "NO", 2 "OK",
// 3 "BACK", 4 "YES"), the pictures of the front end's framework for the
// front end's dictionary "FEtexts" (the option items' picture pads, the
// volume slider's frame and icons, the speakers' and the flame's frames, the
// pad-button hints' glyphs and plate) and for the HUD's
// dictionary "HUDtexts" (the framed panel's fill and title plate), and the
// hints' pictures read from "xtext/" as PNG files (glyphs, their shared
// mask, the plate).
//
// Every picture is drawn by the code below: 32-bit RGBA, row 0 at the top.
// Textures that a sprite asks for with a mask carry that mask's name, and
// the masks are in the dictionaries too.
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demofe {

// The dialogs' answers of the English file, by text number.
extern const std::vector<std::string> kEnglishTexts;

// A language text file: the count, the body size, the 16-bit offsets and
// the texts, each with its terminating zero, back to back.
kitbytes::Bytes languageFile(const std::vector<std::string>& texts);

// The textures of "FEtexts" and "HUDtexts" that the framework reads.
std::vector<kitbytes::NativeTexture> frontEndTextures();
std::vector<kitbytes::NativeTexture> hudTextures();

// The files, as (path under the data folder, bytes), in a fixed order.
std::vector<std::pair<std::string, kitbytes::Bytes>> files();

}  // namespace demofe
