// IniFile: the INI reader and writer behind the private-profile functions.
//
// The file is kept as its list of lines, exactly as read (comments, blank
// lines, odd lines, their order and each line's own ending), so that setting
// one key rewrites one line and nothing else, and a file read and written
// back unchanged is the same bytes. Lines are split at "\n"; one "\r" before
// it belongs to the line ending. A new line gets the ending of the file's
// first line ("\r\n" for a new file, as Windows writes them).
//
// Reading a line:
//   - "[name]" (blanks around allowed) starts the section "name";
//   - a line whose first non-blank character is ';' or '#' is a comment;
//   - "key=value" inside a section is an entry: key and value are trimmed of
//     blanks and tabs, and one pair of enclosing quotes is removed from the
//     value;
//   - anything else (including entries before the first section) is kept
//     but means nothing.
// Names are compared ignoring case (ASCII); the first section and the first
// key of a name are the ones found and changed.
//
// Host code, not part of the tool: uses the standard library. One thread at
// a time per object.
#pragma once
#include <string>
#include <vector>

namespace win {

class IniFile {
 public:
  // Reads the file at the host path. A missing file reads as empty and is
  // not an error; false when the file exists but cannot be read.
  bool load(const char* hostPath);
  // Writes every line to hostPath + ".tmp" and renames it over hostPath;
  // false (and the old file untouched) when either step fails.
  bool save(const char* hostPath) const;

  // Replaces the content with the given text / gives it back as text.
  void parse(const std::string& text);
  std::string text() const;

  // The value of section/key, or null. The pointer lives until the next
  // change.
  const std::string* find(const char* section, const char* key) const;

  // Sets section/key to value (see WinApi.h's WritePrivateProfileStringA for
  // where a new line goes).
  void set(const char* section, const char* key, const char* value);
  // Removes the key's line / the section's header and all its lines; false
  // when there was none.
  bool removeKey(const char* section, const char* key);
  bool removeSection(const char* section);

 private:
  struct Line {
    std::string text;   // the line without its line ending
    std::string eol;    // "\r\n", "\n", or "" for a last line without one
  };
  // Adds a line at index with the file's line ending, giving the line before
  // it an ending when it was the last line and had none.
  void insertLine(size_t index, const std::string& text);
  // Index of the section's header line, or -1.
  int findSection(const char* section) const;
  // End of the section that starts at header: index of the next header line
  // or the number of lines.
  int sectionEnd(int header) const;
  // Index of the key's line within [header + 1, end), or -1.
  int findKey(int header, const char* key) const;

  std::vector<Line> m_lines;
  mutable std::string m_found;   // the value find() returned last
  std::string m_eol = "\r\n";   // the ending of new lines
};

}  // namespace win
