// ZRegistry: the Windows build's small persistent settings store.
//
// A ZRegistry names one group of keys; every value is text in the profile
// file ".\debug.ini" of the working directory (the group is the section, the
// key the key). Values are written at once, each write rewriting the one line
// of its key and keeping the rest of the file; reads go to the file every
// time. Groups in use: "DebugMenuSettings" (ZDebugMenuManager) and
// "debug_channel" (the debug channels' switches).
//
// Misuse fails an assertion: a null group ("pGroupName" with "ZRegistry::
// ZRegistry() called with invalid 'pGroupName' parameter"), a null key
// ("pKeyName" with "ZRegistry::<operation>() called with invalid 'KeyName'
// parameter"), and getString's arguments. Answered Ignore, the operation does
// nothing and a get returns its default (getString: 0).
//
// Main thread only.
#pragma once

class ZRegistry {
 public:
  // The settings file of every group.
  static constexpr const char* kFileName = ".\\debug.ini";

  // Keeps the pointer: the group name must outlive the object.
  explicit ZRegistry(const char* pGroupName);

  // Write the value as "%d" text, as "1" or "0", or as the text itself.
  void setInt(const char* pKeyName, int nValue);
  void setBool(const char* pKeyName, bool bValue);
  void setString(const char* pKeyName, const char* pString);

  // The key's text converted with "%d" (leading blanks and trailing text
  // allowed, as sscanf takes it); nDefault when the key is missing or the text
  // does not start with a number.
  int getInt(const char* pKeyName, int nDefault);
  // getInt(key, bDefault ? 1 : 0) != 0.
  bool getBool(const char* pKeyName, bool bDefault);
  // Copies the key's text, or pDefaultString when the key is missing, into
  // pStringDest. Returns nDestSize, or 0 when the text has nDestSize - 2
  // characters or more (asserting "ret < nDestSize-2" with "ZRegistry: String
  // Buffer to small for entry"); the buffer then holds the text cut to
  // nDestSize - 1 characters. Asserts "pDefaultString", "pStringDest" and
  // "nDestSize > 4".
  int getString(const char* pKeyName, const char* pDefaultString, char* pStringDest, int nDestSize);

  const char* getGroupName() const { return m_pGroupName; }

 private:
  const char* m_pGroupName;
};
