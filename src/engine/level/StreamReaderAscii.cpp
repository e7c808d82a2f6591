// StreamReaderAscii: how the tokenizer works.
//
// The reader owns no buffer of the input. It pulls one byte at a time from
// the archive (serialize of one byte, then atEnd), so the end of the data is
// noticed on the read that delivers the last byte, and that byte still
// counts. Every read is guarded by the end flag of the read before it, and
// the first read of a token by atEnd itself, so the reader never asks the
// archive for a byte it does not have. An archive that reports an error is
// treated as ended, so a failing archive cannot keep the reader spinning.
//
// readRawToken takes one token as written: it skips separators, looks at
// the first character (a double quote switches to the quote separator set,
// two slashes to the comment set, a single slash is dropped) and copies up
// to 255 characters into m_tokenBuffer. The character that stops the copy is
// consumed: a separator, or the 256th character of an over-long token,
// which is lost. The buffer holds 256 bytes and nothing is ever written past
// its last one, also when the 256th character is the data's last.
//
// getToken is the layer the callers see: it drops comments and the words
// ENDVERSION, and turns each VERSION header into either nothing (the block
// is read) or a skip to the block's end (dumpVersion). A VERSION header's
// number is the next token as getToken would return it, so a header may
// itself be followed by further headers; rather than recursing once per
// header, getToken counts the headers still waiting for their number. Loops
// replace recursion in dumpSection too: no input can make the reader's
// stack depth grow.
#include "StreamReaderAscii.h"

#include <cstdlib>

#include "SRBMemory.h"
#include "ZArchive.h"
#include "ZStdLib.h"

const char StreamReaderAscii::cWhiteSpace[] = " \t\n\r,";
const char StreamReaderAscii::cStringWhiteSpace[] = "\"";
const char StreamReaderAscii::cCommentWhiteSpace[] = "\n";

StreamReaderAscii::StreamReaderAscii()
    : m_whiteSpace(cWhiteSpace), m_versionNumber(0.0f), m_tokenIsString(false), m_versionCheckOn(true) {
  m_tokenBuffer[0] = 0;
}

StreamReaderAscii::~StreamReaderAscii() {}

char StreamReaderAscii::readChar(bool& end) {
  char c = 0;
  m_inFile->serialize(&c, 1);
  end = m_inFile->atEnd() || m_inFile->hasError();
  return c;
}

bool StreamReaderAscii::isWhiteSpace(char c) const {
  if (c == 0) return true;
  for (const char* separator = m_whiteSpace; *separator; ++separator) {
    if (*separator == c) return true;
  }
  return false;
}

bool StreamReaderAscii::readRawToken(bool& comment) {
  m_whiteSpace = cWhiteSpace;
  m_tokenIsString = false;
  m_tokenBuffer[0] = 0;
  comment = false;
  if (!m_inFile || m_inFile->atEnd() || m_inFile->hasError()) return false;

  bool end;
  char c;
  do {
    c = readChar(end);
  } while (isWhiteSpace(c) && !end);
  if (isWhiteSpace(c)) return false;  // nothing but separators to the end

  if (c == '"') {
    if (end) return false;  // a lone quote as the data's last byte
    m_whiteSpace = cStringWhiteSpace;
    m_tokenIsString = true;
    c = readChar(end);
    // The closing quote as the data's last byte still completes the token.
    if (end && isWhiteSpace(c)) return true;
  } else if (c == '/') {
    if (end) return false;  // a lone slash as the data's last byte
    c = readChar(end);
    if (c == '/') {
      comment = true;
      m_whiteSpace = cCommentWhiteSpace;
    }
  }

  if (end) {
    if (isWhiteSpace(c)) return false;
    m_tokenBuffer[0] = c;
    m_tokenBuffer[1] = 0;
    return true;
  }

  int length = 0;
  while (!isWhiteSpace(c) && !end && length < kMaxTokenLength) {
    m_tokenBuffer[length++] = c;
    c = readChar(end);
  }
  // The data's last byte ends the token; at the length limit it is the
  // 256th character, lost like any other.
  if (end && !isWhiteSpace(c) && length < kMaxTokenLength) m_tokenBuffer[length++] = c;
  m_tokenBuffer[length] = 0;
  return true;
}

bool StreamReaderAscii::getToken() {
  int headersWaiting = 0;  // VERSION words whose number is still to come
  for (;;) {
    bool comment;
    if (!readRawToken(comment)) return false;
    if (comment) continue;
    if (m_versionCheckOn) {
      if (tokenIsEndVersion()) continue;
      if (tokenIsVersion()) {
        ++headersWaiting;
        continue;
      }
    }
    if (headersWaiting == 0) return true;

    // This token is the number of the innermost waiting header.
    --headersWaiting;
    float version;
    if (!convertFloat(version)) continue;  // no number: the token is dropped
    if (!validateVersion(version) && !dumpVersion(version)) return false;
  }
}

bool StreamReaderAscii::tokenIsBeginSection() const { return m_tokenBuffer[0] == '{'; }

bool StreamReaderAscii::tokenIsEndSection() const { return m_tokenBuffer[0] == '}'; }

bool StreamReaderAscii::tokenIsVersion() const { return zstrcmp(m_tokenBuffer, "VERSION") == 0; }

bool StreamReaderAscii::tokenIsEndVersion() const { return zstrcmp(m_tokenBuffer, "ENDVERSION") == 0; }

bool StreamReaderAscii::validateVersion(float v) const { return !(v > m_versionNumber); }

bool StreamReaderAscii::dumpVersion(float v) {
  m_versionCheckOn = false;
  bool closed = false;
  while (!closed && getToken()) {
    if (m_tokenIsString || !tokenIsEndVersion()) continue;
    // The closing marker must carry the block's own number; any other
    // token after ENDVERSION is consumed and the skip goes on.
    float number;
    closed = getFloat(number) && number == v;
  }
  m_versionCheckOn = true;
  return closed;
}

bool StreamReaderAscii::convertInt(int& value) const {
  // The "%i" conversion: base from the prefix, stops at the first
  // character that does not fit. The number's low 32 bits are kept.
  char* rest;
  const long number = std::strtol(m_tokenBuffer, &rest, 0);
  if (rest == m_tokenBuffer) return false;
  value = static_cast<int>(static_cast<std::uint32_t>(number));
  return true;
}

bool StreamReaderAscii::convertFloat(float& value) const {
  char* rest;
  const float number = std::strtof(m_tokenBuffer, &rest);
  if (rest == m_tokenBuffer) return false;
  value = number;
  return true;
}

bool StreamReaderAscii::getChar(char& c) {
  if (!getToken()) return false;
  c = m_tokenBuffer[0];
  return true;
}

bool StreamReaderAscii::getInt(int& value) { return getToken() && convertInt(value); }

bool StreamReaderAscii::getu32(std::uint32_t& value) {
  if (!getToken()) return false;
  // The "%u" conversion: decimal, an optional sign, low 32 bits kept.
  char* rest;
  const unsigned long number = std::strtoul(m_tokenBuffer, &rest, 10);
  if (rest == m_tokenBuffer) return false;
  value = static_cast<std::uint32_t>(number);
  return true;
}

bool StreamReaderAscii::getFloat(float& value) { return getToken() && convertFloat(value); }

bool StreamReaderAscii::getString(char*& text) {
  if (!getToken() || !m_tokenIsString) return false;
#if defined(QUIMBLES_TOOL)
  const int length = zstrlen(m_tokenBuffer);
  char* copy = SRB_NEW char[length + 1];
  zmemcpy(copy, m_tokenBuffer, length + 1);
  lowercaseToken(copy);
  text = copy;
#else
  text = m_tokenBuffer;
#endif
  return true;
}

bool StreamReaderAscii::getIdentifier(char*& text) {
  text = m_tokenBuffer;
  return getToken();
}

bool StreamReaderAscii::getBeginSection() { return getToken() && tokenIsBeginSection(); }

bool StreamReaderAscii::getEndSection() { return getToken() && tokenIsEndSection(); }

bool StreamReaderAscii::dumpSection() {
  int depth = 1;  // sections open, the one already entered included
  while (getToken()) {
    if (m_tokenBuffer[0] == '}') {
      if (--depth == 0) return true;
    } else if (tokenIsBeginSection()) {
      ++depth;
    }
  }
  return false;  // the data ended inside the section
}

#if defined(QUIMBLES_TOOL)
bool StreamReaderAscii::getRestOfLine(char*& text) {
  m_whiteSpace = cCommentWhiteSpace;  // the line feed alone
  m_tokenIsString = false;
  int length = 0;
  if (m_inFile && !m_inFile->atEnd() && !m_inFile->hasError()) {
    // Stops before reading a 256th character, which stays for the next read.
    while (length < kMaxTokenLength) {
      bool end;
      const char c = readChar(end);
      if (isWhiteSpace(c)) break;
      m_tokenBuffer[length++] = c;
      if (end) break;
    }
  }
  m_tokenBuffer[length] = 0;
  text = m_tokenBuffer;
  return true;
}

int StreamReaderAscii::lowercaseToken(char* text) {
  int length = 0;
  for (; text[length]; ++length) text[length] = zToLower(text[length]);
  return length;
}
#endif
