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
// Copies. A copy or an assignment takes the text and whether it is already
// a device path, so it always names the same file as its source (a copy
// of a converted name is never converted a second time).
//
// Length. A name holds at most kMaxLength characters (the string's 16-bit
// count). A name whose text, or whose device path, would be longer is
// refused: it prints "Error : SRBFilename: a path of <n> characters is too
// long, refused: "<first 32 characters>..."" once, reads from then on as
// the empty path (which opens nothing) and ignores appends; a copy of it is
// refused too, and assigning another name to it makes it that name.
//
// One thread at a time per name.
#pragma once
#include "ZString.h"

class SRBFilename {
 public:
  // The longest text, device path included, that a name holds.
  static constexpr int kMaxLength = ZString::kMaxCapacity - 1;

  SRBFilename();
  SRBFilename(const char* path);
  SRBFilename(const SRBFilename& other);

  // Copies the other's text and its converted state.
  SRBFilename& operator=(const SRBFilename& other);
  // Append text; the converted flag is unchanged.
  SRBFilename& operator+=(const char* text);
  SRBFilename& operator+=(const ZString& text);

  // The device path, converted on the first call in this build's form; ""
  // for a refused name.
  const char* getAsChar();

  // Turns path into its device path in place: the disc form when discForm
  // is set, else the development form. getAsChar uses the build's form.
  // The caller makes sure the device path fits (deviceLength).
  static void convertToDevicePath(ZString& path, bool discForm);
  // The length of the device path of a text of `length` characters.
  static int deviceLength(int length, bool discForm);

 private:
  // Refuses the name: reports a path of `length` characters that begins
  // with `start`, and empties it for good.
  void refuse(long long length, const char* start);
  // Appends count characters of text, or refuses the name when they do not
  // fit.
  void append(const char* text, long long count);

  ZGString m_String;
  bool m_Converted;
  bool m_Refused;  // too long to hold: reads as "" for good
};
