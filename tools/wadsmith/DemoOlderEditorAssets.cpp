#include "DemoOlderEditorAssets.h"

namespace demoolder {

namespace {

kitbytes::Bytes text(const std::string& s) { return kitbytes::Bytes(s.begin(), s.end()); }

int clampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Squared distance of a pixel's centre from the middle of a 16 x 16
// picture, in pixels.
int distance2(int x, int y) {
  const int dx = 2 * x + 1 - 16, dy = 2 * y + 1 - 16;
  return (dx * dx + dy * dy) / 4;
}

// The 18-byte header of a 24-bit true-colour TGA of 16 x 16 pixels: image
// type 2 (uncompressed) or 10 (run-length), no ID, no colour map.
kitbytes::Bytes tgaHeader(std::uint8_t imageType) {
  kitbytes::Bytes out;
  kitbytes::put8(out, 0);   // ID length
  kitbytes::put8(out, 0);   // no colour map
  kitbytes::put8(out, imageType);
  kitbytes::put16(out, 0);  // first colour map entry
  kitbytes::put16(out, 0);  // colour map length
  kitbytes::put8(out, 0);   // colour map entry size
  kitbytes::put16(out, 0);  // x origin
  kitbytes::put16(out, 0);  // y origin
  kitbytes::put16(out, 16);
  kitbytes::put16(out, 16);
  kitbytes::put8(out, 24);
  kitbytes::put8(out, 0);   // descriptor
  return out;
}

// A spark: a white-hot centre fading to dark orange at the rim, every
// pixel written (blue, green, red).
kitbytes::Bytes sparkTga() {
  kitbytes::Bytes out = tgaHeader(2);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int d2 = distance2(x, y);
      kitbytes::put8(out, static_cast<std::uint32_t>(clampByte(255 - d2 * 4)));  // blue
      kitbytes::put8(out, static_cast<std::uint32_t>(clampByte(255 - d2 * 2)));  // green
      kitbytes::put8(out, static_cast<std::uint32_t>(clampByte(255 - d2)));      // red
    }
  return out;
}

// A ring: each row black at both sides, a band of light blue and a black
// middle, as run-length packets (header byte 0x80 | (count - 1), then one
// blue, green, red triple).
kitbytes::Bytes ringTga() {
  kitbytes::Bytes out = tgaHeader(10);
  auto run = [&out](int count, std::uint8_t b, std::uint8_t g, std::uint8_t r) {
    kitbytes::put8(out, 0x80u | static_cast<std::uint32_t>(count - 1));
    kitbytes::put8(out, b);
    kitbytes::put8(out, g);
    kitbytes::put8(out, r);
  };
  for (int y = 0; y < 16; ++y) {
    const int edge = y < 8 ? 7 - y : y - 8;  // 7 .. 0 .. 7 from the border
    const int side = 1 + edge / 3;           // 1 .. 3 black at each side
    const int middle = 16 - 2 * 3 - 2 * side;
    run(side, 0, 0, 0);
    run(3, 255, 230, 40);
    run(middle, 0, 0, 0);
    run(3, 255, 230, 40);
    run(side, 0, 0, 0);
  }
  return out;
}

// A soft glow: green, clear at the rim, 16 x 16 RGBA PNG.
kitbytes::Bytes glowPng() {
  std::vector<kitbytes::Rgba> pixels;
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 16; ++x) {
      const int d2 = distance2(x, y);
      pixels.push_back({120, 255, 120, static_cast<std::uint8_t>(clampByte(255 - d2 * 4))});
    }
  return kitbytes::pngRgba(16, 16, pixels);
}

// The particle editor's texture list: quoted names, in the order the
// editor offers them; "pnone" is in no dictionary and no file.
const char kPartsyst[] =
    "\"pspark\"\n"
    "\"pring\"\n"
    "\"pglow\"\n"
    "\"pnone\"\n";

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

// The old build's camera test switches' cameras, in the level's third
// pass: "PCamera1", a pegged camera high in the hall's south-west corner,
// and "RCamera1", a rail camera along the north wall. Their take-over
// volumes lie below the floor, so only the debug switches bring them in.
const char kOldLevelFile3[] =
    "// dreskflr, third pass (the old build): the cameras of the debug page's\n"
    "// test switches.\n"
    "LEVEL \"dreskflr\"\n"
    "{\n"
    "  ZONELIST 1\n"
    "  {\n"
    "    ZONE \"HALL\"\n"
    "    {\n"
    "      ENTITYLIST\n"
    "      {\n"
    "        PEGGEDCAMERA\n"
    "        {\n"
    "          NAME \"PCamera1\"\n"
    "          PROPERTIES 8\n"
    "          RADIUS 150.0\n"
    "          CAMERAPOSITION -950.0 400.0 -950.0\n"
    "          COLLISIONDATA { CSPHERE { POS -950 -2000 -950 RADIUS 10 } }\n"
    "        }\n"
    "        RAILCAMERA\n"
    "        {\n"
    "          NAME \"RCamera1\"\n"
    "          PROPERTIES 8\n"
    "          RADIUS 300.0\n"
    "          VERTEXLIST 3\n"
    "          {\n"
    "            VTX -800.0 300.0 900.0\n"
    "            VTX 0.0 320.0 920.0\n"
    "            VTX 800.0 300.0 900.0\n"
    "          }\n"
    "          COLLISIONDATA { CAABBOX { MIN -10 -2100 -10 MAX 10 -2000 10 } }\n"
    "        }\n"
    "      }\n"
    "    }\n"
    "  }\n"
    "}\n";

}  // namespace

std::vector<std::pair<std::string, kitbytes::Bytes>> editorFiles(const std::string& variant) {
  std::vector<std::pair<std::string, kitbytes::Bytes>> files;
  if (variant != "early" && variant != "old") return files;
  files.emplace_back("Camera.ini", text(kCameraIni));
  files.emplace_back("object/textures/partsyst.txt", text(kPartsyst));
  files.emplace_back("object/textures/pspark.tga", sparkTga());
  files.emplace_back("object/textures/pring.tga", ringTga());
  files.emplace_back("object/textures/pglow.png", glowPng());
  if (variant == "old") files.emplace_back("levels/dreskflr/dreskflr.lv3", text(kOldLevelFile3));
  return files;
}

}  // namespace demoolder
