// The INI reader and writer: a file is its list of lines; a look-up parses
// the lines it passes, a change rewrites or inserts single lines.
#include "IniFile.h"

#include <strings.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>

#include "HostFs.h"

namespace win {

namespace {

// A stray carriage return counts as a blank around names and values.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

std::string trim(const std::string& s) {
  size_t begin = 0;
  size_t end = s.size();
  while (begin < end && isBlank(s[begin])) ++begin;
  while (end > begin && isBlank(s[end - 1])) --end;
  return s.substr(begin, end - begin);
}

// Section and key look-ups both compare through here, so names match whatever their letter case.
bool sameName(const std::string& a, const char* b) { return strcasecmp(a.c_str(), b) == 0; }

// "[name]" -> true with name; comment and other lines -> false.
bool headerName(const std::string& line, std::string& name) {
  const std::string t = trim(line);
  // The size check keeps a lone "[" from counting as both brackets. "[ Video ]" yields "Video" and
  // "[]" yields an empty name, while text after the closing bracket makes the line no header.
  if (t.size() < 2 || t.front() != '[' || t.back() != ']') return false;
  name = trim(t.substr(1, t.size() - 2));
  return true;
}

bool isComment(const std::string& line) {
  const std::string t = trim(line);
  return !t.empty() && (t[0] == ';' || t[0] == '#');
}

// "key=value" -> true with the trimmed key and raw value text.
bool entry(const std::string& line, std::string& key, std::string& value) {
  if (isComment(line)) return false;
  // Splitting at the first '=' lets the value hold more of them: "a=b=c" gives key "a" and value
  // "b=c".
  const size_t eq = line.find('=');
  if (eq == std::string::npos) return false;
  key = trim(line.substr(0, eq));
  if (key.empty()) return false;
  value = trim(line.substr(eq + 1));
  // One matching pair of outer quotes is dropped after trimming, so blanks inside the quotes
  // survive. The size check stops a single quote character from pairing with itself.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
    value = value.substr(1, value.size() - 2);
  return true;
}

}  // namespace

bool IniFile::load(const char* hostPath) {
  m_lines.clear();
  m_eol = "\r\n";
  if (!hostPath) return false;
  std::FILE* f = host::fsOpenStream(nullptr, hostPath, "rb");
  // A file that doesn't exist loads as an empty one and counts as success; other open errors fail.
  // Either way the old lines are already gone.
  if (!f) return errno == ENOENT || errno == ENOTDIR;
  std::string text;
  char chunk[4096];
  size_t n;
  while ((n = std::fread(chunk, 1, sizeof chunk, f)) > 0) text.append(chunk, n);
  const bool ok = !std::ferror(f);
  std::fclose(f);
  if (!ok) return false;
  parse(text);
  return true;
}

bool IniFile::save(const char* hostPath) const {
  if (!hostPath) return false;
  // The content goes to a sibling file that is renamed over the target only once fully written, so
  // a failed write leaves the existing file as it was.
  const std::string temp = std::string(hostPath) + ".tmp";
  std::FILE* f = host::fsOpenStream(nullptr, temp.c_str(), "wb");
  if (!f) return false;
  const std::string content = text();
  bool ok = std::fwrite(content.data(), 1, content.size(), f) == content.size();
  // fclose comes first in the expression so the stream is closed even after a short write; it can
  // also report buffered data that failed to reach the disk.
  ok = std::fclose(f) == 0 && ok;
  if (ok) ok = host::fsRename(nullptr, temp.c_str(), hostPath) == 0;
  if (!ok) host::fsUnlink(nullptr, temp.c_str());
  return ok;
}

void IniFile::parse(const std::string& text) {
  m_lines.clear();
  m_eol = "\r\n";
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t nl = text.find('\n', pos);
    if (nl == std::string::npos) {
      // A last line without a newline keeps an empty ending, which lets text() give back the same
      // bytes that were parsed.
      m_lines.push_back({text.substr(pos), ""});
      break;
    }
    Line line{text.substr(pos, nl - pos), "\n"};
    if (!line.text.empty() && line.text.back() == '\r') {
      line.text.pop_back();
      line.eol = "\r\n";
    }
    // The first terminated line sets the ending for inserted lines: "a=1\nb=2" makes it "\n",
    // while text with no newline keeps "\r\n".
    if (m_lines.empty()) m_eol = line.eol;
    m_lines.push_back(line);
    pos = nl + 1;
  }
}

std::string IniFile::text() const {
  std::string out;
  for (const Line& line : m_lines) out += line.text + line.eol;
  return out;
}

void IniFile::insertLine(size_t index, const std::string& text) {
  // An unterminated line before the new one needs an ending, or the two would run together in
  // text(). The index may be at most m_lines.size().
  if (index > 0 && m_lines[index - 1].eol.empty()) m_lines[index - 1].eol = m_eol;
  m_lines.insert(m_lines.begin() + static_cast<std::ptrdiff_t>(index), Line{text, m_eol});
}

// Returns the first matching header's line index, or -1; a later section of the same name is not
// reached.
int IniFile::findSection(const char* section) const {
  std::string name;
  for (size_t i = 0; i < m_lines.size(); ++i) {
    if (headerName(m_lines[i].text, name) && sameName(name, section)) return static_cast<int>(i);
  }
  return -1;
}

// The result is one past the section's last line: the next header's index, or the line count for
// the last section.
int IniFile::sectionEnd(int header) const {
  std::string name;
  for (size_t i = static_cast<size_t>(header) + 1; i < m_lines.size(); ++i) {
    if (headerName(m_lines[i].text, name)) return static_cast<int>(i);
  }
  return static_cast<int>(m_lines.size());
}

int IniFile::findKey(int header, const char* key) const {
  const int end = sectionEnd(header);
  std::string k, v;
  for (int i = header + 1; i < end; ++i) {
    if (entry(m_lines[static_cast<size_t>(i)].text, k, v) && sameName(k, key)) return i;
  }
  return -1;
}

// Each successful call rewrites m_found, so a pointer from an earlier call then shows the newer
// value.
const std::string* IniFile::find(const char* section, const char* key) const {
  if (!section || !key) return nullptr;
  const int header = findSection(section);
  if (header < 0) return nullptr;
  const int line = findKey(header, key);
  if (line < 0) return nullptr;
  // Parsed again into a member so the pointer stays valid until a change.
  std::string k;
  entry(m_lines[static_cast<size_t>(line)].text, k, m_found);
  return &m_found;
}

void IniFile::set(const char* section, const char* key, const char* value) {
  if (!section || !key || !value) return;
  const std::string line = std::string(key) + "=" + value;
  const int header = findSection(section);
  if (header < 0) {
    insertLine(m_lines.size(), "[" + std::string(section) + "]");
    insertLine(m_lines.size(), line);
    return;
  }
  const int found = findKey(header, key);
  if (found >= 0) {
    // Only the text is replaced, so the line keeps its place and its own ending, but its former
    // spacing and quotes go.
    m_lines[static_cast<size_t>(found)].text = line;
    return;
  }
  // After the section's last non-blank line, so blank lines that separate it
  // from the next section stay in front of that section.
  int at = sectionEnd(header);
  while (at > header + 1 && trim(m_lines[static_cast<size_t>(at - 1)].text).empty()) --at;
  // With [A] at 0, a=1 at 1, a blank at 2 and [B] at 3, the position moves from 3 back to 2,
  // putting the new key right after a=1.
  insertLine(static_cast<size_t>(at), line);
}

bool IniFile::removeKey(const char* section, const char* key) {
  if (!section || !key) return false;
  const int header = findSection(section);
  if (header < 0) return false;
  const int line = findKey(header, key);
  if (line < 0) return false;
  m_lines.erase(m_lines.begin() + line);
  return true;
}

bool IniFile::removeSection(const char* section) {
  if (!section) return false;
  const int header = findSection(section);
  if (header < 0) return false;
  // Everything up to the next header goes, comments and blank lines included.
  m_lines.erase(m_lines.begin() + header, m_lines.begin() + sectionEnd(header));
  return true;
}

}  // namespace win
