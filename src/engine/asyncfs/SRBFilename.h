// SRBFilename: the path name every file access of the game goes through.
//
// A name starts as a path relative to the data root ("levels/a/a.wad",
// "SOUND\\bank.bnk", "iop/modules/ZFileio.irx") and turns into a device path
// the first time getAsChar is called:
//   - development builds: "host0:" + the path, every '\\' turned into '/';
//   - release build (ZRELEASE): "cdrom0:\\" + the path in upper case, every
//     '/' turned into '\\', and ";1" appended (the disc's file version).
// Later calls return the stored device path unchanged; text appended after
// the conversion is appended to the device path as it stands.
//
// One thread at a time per name.
#pragma once
#include "ZString.h"

class SRBFilename {
 public:
  SRBFilename();
  SRBFilename(const char* path);
  SRBFilename(const SRBFilename& other);  // copies the text; unconverted

  // Copies the other's text and marks this name unconverted.
  SRBFilename& operator=(const SRBFilename& other);
  // Append text; the converted flag is unchanged.
  SRBFilename& operator+=(const char* text);
  SRBFilename& operator+=(const ZString& text);

  // The device path, converted on the first call in this build's form.
  const char* getAsChar();

  // Turns path into its device path in place: the disc form when discForm
  // is set, else the development form. getAsChar uses the build's form.
  static void convertToDevicePath(ZString& path, bool discForm);

 private:
  ZGString m_String;
  bool m_Converted;
};
