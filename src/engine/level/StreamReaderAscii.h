// StreamReaderAscii: the tokenizer of the text formats (level description
// files, text collision data, and the level-package builder's summary and
// animation lists).
//
// Library and variant. One class, one source, two builds:
//   - srblevel       the game's reader;
//   - srblevel_tool  the level-package builder's reader: the same sources
//                    compiled with QUIMBLES_TOOL=1 (a PUBLIC definition, so
//                    every user of srblevel_tool sees the tool's class). A
//                    program links one of the two, never both.
// The tool's reader differs in four points only: its destructor closes the
// archive (see StreamReader.h); getString hands out a lower-cased heap copy;
// it adds getRestOfLine and setMaxVersion. The tokenizer is shared.
//
// Usage:
//   ZMemoryArchiveReader archive(text, size);
//   StreamReaderAscii reader;
//   reader.setStream(&archive);
//   char* word;
//   while (reader.getIdentifier(word)) { ... }   // word points into reader
//   reader.closeStream();
//
// Tokens. The reader takes the archive one byte at a time (one serialize of
// one byte, then atEnd) and keeps no look-ahead, so the archive's position
// is always just behind the last token read and another reader can carry on
// from there. It never reads past the archive's end: once the archive is
// exhausted every read answers false with an empty token.
//   - Separators: space, tab, line feed, carriage return, comma, and the
//     zero byte. The separator that ends a token is consumed.
//   - A token starting with a double quote runs to the next double quote
//     (consumed) and may hold blanks, commas, line breaks and slashes; it is
//     marked as quoted. The character after the closing quote starts the
//     next token even without a separator.
//   - "//" starts a comment to the end of the line; comments are skipped.
//     A single leading slash is dropped ("/x" reads as "x").
//   - A token holds at most 255 characters: the 256th character is
//     consumed and lost, the next token starts with the 257th. The same
//     limit holds for quoted tokens and for comment lines (counted from the
//     second slash); what follows is read as ordinary tokens.
//   - "VERSION" v ... "ENDVERSION" v: a block whose number v is above the
//     reader's version (0.0 unless the tool's setMaxVersion changes it) is
//     skipped; blocks with other numbers may nest inside. In a block that
//     is read only the words VERSION (with its number) and ENDVERSION are
//     dropped. A block left open at the end of the data makes the read
//     that met it answer false.
//   - Sections: only a token's first character decides: "{..." opens, "}..."
//     closes. Write braces as tokens of their own.
//   - Numbers follow the C library's conversions: getInt "%i" (12abc gives
//     12; 0x1F is 31; 017 is 15; the number's low 32 bits are kept),
//     getu32 "%u", getFloat "%f".
//
// Strings and identifiers point into the reader's one token buffer and stay
// valid until the next read from this reader; callers copy them. Except in
// the tool: there getString gives a new heap array (SRB_NEW char[]) holding
// the quoted token in lower case, which the caller frees with delete[].
//
// No allocation happens while reading (except the tool's getString copy).
#pragma once
#include "StreamReader.h"

class StreamReaderAscii : public StreamReader {
 public:
  StreamReaderAscii();
  ~StreamReaderAscii() override;

  bool getChar(char& c) override;
  bool getInt(int& value) override;
  bool getu32(std::uint32_t& value) override;
  bool getFloat(float& value) override;
  // True only for a quoted token (an unquoted one is consumed, false).
  // Game: text points at the token buffer.
  // Tool: text receives a new lower-cased copy (delete[] by the caller);
  //       the token buffer keeps the token as read. Nothing is allocated
  //       when the answer is false.
  bool getString(char*& text) override;
  // text is set to the token buffer before the token is read.
  bool getIdentifier(char*& text) override;
  bool getBeginSection() override;
  // Skips to the closing brace of the section already opened, nested
  // sections included. True at that brace; false when the data ends first
  // (reading stops there).
  bool dumpSection() override;
  bool getEndSection() override;

  // Reads the next token into the token buffer (comments skipped, VERSION
  // blocks handled); true when a token was read.
  bool getToken();
  // True for a character of the separator set in force, and for zero.
  bool isWhiteSpace(char c) const;
  bool tokenIsBeginSection() const;
  bool tokenIsEndSection() const;  // the current token starts with "}"
  bool tokenIsVersion() const;     // the token is exactly "VERSION"
  bool tokenIsEndVersion() const;  // the token is exactly "ENDVERSION"
  // True when v is not above the reader's version.
  bool validateVersion(float v) const;
  // Skips a VERSION block numbered v whose header was read: up to an
  // unquoted "ENDVERSION" followed by the number v. False when the data
  // ends first.
  bool dumpVersion(float v);

#if defined(QUIMBLES_TOOL)
  // Reads the rest of the current line (up to, not including, the next
  // line feed or zero byte, which is consumed) into the token buffer; text
  // points at it. Blanks, commas, quotes and a carriage return are kept. At
  // most 255 characters: the rest of a longer line is left for the next
  // read. Empty at the end of the data. Always true.
  bool getRestOfLine(char*& text);
  // Sets the highest VERSION number whose blocks are read.
  void setMaxVersion(float version) { m_versionNumber = version; }
  // Lower-cases text in place; answers its length.
  static int lowercaseToken(char* text);
#endif

  // The separator sets (each also ends at the zero byte).
  static const char cWhiteSpace[];         // " \t\n\r,"
  static const char cStringWhiteSpace[];   // "\""
  static const char cCommentWhiteSpace[];  // "\n"

 protected:
  enum { kMaxTokenLength = 255 };

  // Reads one byte; end becomes true when the archive is then at its end.
  char readChar(bool& end);
  // One token as written (comments, VERSION and ENDVERSION not handled);
  // sets comment when it was a comment.
  bool readRawToken(bool& comment);
  // The numeric conversions on the current token.
  bool convertInt(int& value) const;
  bool convertFloat(float& value) const;

  char m_tokenBuffer[kMaxTokenLength + 1];  // the current token, zero-terminated
  const char* m_whiteSpace;                 // separator set of the token being read
  float m_versionNumber;                    // highest VERSION read; 0.0
  bool m_tokenIsString;                     // the token was quoted
  bool m_versionCheckOn;                    // VERSION blocks are interpreted
};
