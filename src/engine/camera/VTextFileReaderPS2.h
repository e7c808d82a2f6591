// VTextFileReaderPS2: the camera package's line reader over an open file
// reader (older builds), used for the camera settings file.
//
// VReadLine reads the next line byte by byte from the reader's position:
//   - a zero byte ends the line where it stands;
//   - a carriage return or a line feed ends the line: it becomes the line's
//     terminator, and one more byte (the second half of a CR LF pair) is
//     read into the buffer after it;
//   - after any other byte, when the reader stands at or past the file's
//     last byte, the partial line is dropped and -1 returned: a last line
//     without CR LF is never returned;
//   - 512 bytes without a line end come back as one line (terminated after
//     them); the rest of the long line is the next line.
// So every CR LF line comes back whole; a lone line feed takes the first
// byte of the next line with it. A read never goes past the file's end (a
// trailing lone CR ends its line without the second read), and at the end
// of the file the result is -1.
//
// The buffer must hold at least kMaxLine + 2 bytes. The reader is not owned.
// Main thread only.
#pragma once

class ZArchive;

class VTextFileReaderPS2 {
 public:
  static constexpr int kMaxLine = 512;

  explicit VTextFileReaderPS2(ZArchive* reader) : m_pReader(reader) {}

  // 0 with a line in buffer, -1 at the end of the file.
  int VReadLine(char* buffer);

 private:
  // Reads one byte into *at; false when the file has none left.
  bool readByte(char* at);

  ZArchive* m_pReader;
};
