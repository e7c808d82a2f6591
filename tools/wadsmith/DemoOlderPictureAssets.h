// The older builds' front-end and pause pictures in their overlays of the
// demo data: the monitor the old build's front-end background shows
// ("old/textures/Monitor.png"), the oldest build's main-menu panel
// ("early/textures/MainMenu.png"), both read from "textures/" when the
// front end's dictionary lacks them, and the pause panel's 3-D title
// "PAUSE" in the font's block letters ("<variant>/fonts/xtra/PauseTtl.dff").
#pragma once
#include <string>
#include <utility>
#include <vector>

#include "KitBytes.h"

namespace demoolder {

// The pictures' size in texels: sides of powers of two, so that the kit
// keeps them as they are; drawn stretched over the window box, they are
// laid out in units of a 160 x 120 screen.
constexpr int kPictureWidth = 256;
constexpr int kPictureHeight = 128;

// Paths relative to the variants folder.
std::vector<std::pair<std::string, kitbytes::Bytes>> pictureFiles();

}  // namespace demoolder
