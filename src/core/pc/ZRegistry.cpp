/*
 * Keeps settings as text entries in one private profile file, with the group name as the section
 * and the key name as the entry. Numbers and switches are turned into decimal text on the way in
 * and parsed again on the way out, so a value that is absent or not numeric gives the caller's
 * default.
 */
#include "ZRegistry.h"

#include <cstdio>

#include "WinApi.h"
#include "ZCore.h"

ZRegistry::ZRegistry(const char* pGroupName) : m_pGroupName(pGroupName) {
  ZASSERT(pGroupName, "ZRegistry::ZRegistry() called with invalid 'pGroupName' parameter");
}

void ZRegistry::setInt(const char* pKeyName, int nValue) {
  ZASSERT(pKeyName, "ZRegistry::setInt() called with invalid 'KeyName' parameter");
  // The profile call takes a null key as an order to delete the whole section, so it must not get
  // that far.
  if (!pKeyName || !m_pGroupName) return;
  char text[32];
  std::snprintf(text, sizeof text, "%d", nValue);
  WritePrivateProfileStringA(m_pGroupName, pKeyName, text, kFileName);
}

void ZRegistry::setBool(const char* pKeyName, bool bValue) {
  ZASSERT(pKeyName, "ZRegistry::setBool() called with invalid 'KeyName' parameter");
  if (!pKeyName || !m_pGroupName) return;
  // Written as digits because getBool reads the entry back through getInt.
  WritePrivateProfileStringA(m_pGroupName, pKeyName, bValue ? "1" : "0", kFileName);
}

void ZRegistry::setString(const char* pKeyName, const char* pString) {
  ZASSERT(pKeyName, "ZRegistry::setString() called with invalid 'KeyName' parameter");
  // A null text would remove the key: not a value this store writes.
  if (!pKeyName || !m_pGroupName || !pString) return;
  WritePrivateProfileStringA(m_pGroupName, pKeyName, pString, kFileName);
}

int ZRegistry::getInt(const char* pKeyName, int nDefault) {
  ZASSERT(pKeyName, "ZRegistry::getInt() called with invalid 'KeyName' parameter");
  if (!pKeyName || !m_pGroupName) return nDefault;
  char text[100];
  GetPrivateProfileStringA(m_pGroupName, pKeyName, "", text, sizeof text, kFileName);
  int value;
  // An absent key leaves text empty and sscanf returns EOF, not 1; "12abc" still gives 12.
  if (std::sscanf(text, "%d", &value) != 1) return nDefault;
  return value;
}

bool ZRegistry::getBool(const char* pKeyName, bool bDefault) {
  ZASSERT(pKeyName, "ZRegistry::getBool() called with invalid 'KeyName' parameter");
  if (!pKeyName) return bDefault;
  return getInt(pKeyName, bDefault ? 1 : 0) != 0;
}

int ZRegistry::getString(const char* pKeyName, const char* pDefaultString, char* pStringDest, int nDestSize) {
  ZASSERT(pKeyName, "ZRegistry::getString() called with invalid 'KeyName' parameter");
  ZASSERT(pDefaultString, "ZRegistry::getString() called with invalid 'pDefaultString' parameter");
  ZASSERT(pStringDest, "ZRegistry::getString() called with invalid 'pStringDest' parameter");
  ZASSERT(nDestSize > 4, "ZRegistry::getString() called with invalid 'nDestSize' parameter");
  if (!pKeyName || !m_pGroupName || !pDefaultString || !pStringDest || nDestSize <= 4) return 0;
  const int ret = static_cast<int>(GetPrivateProfileStringA(m_pGroupName, pKeyName, pDefaultString, pStringDest,
                                                            static_cast<DWORD>(nDestSize), kFileName));
  ZASSERT(ret < nDestSize-2, "ZRegistry: String Buffer to small for entry");
  // A cut string returns nDestSize - 1. With nDestSize 16, up to 13 characters are accepted; 14 or
  // more give 0, though pStringDest has already been written.
  if (ret >= nDestSize - 2) return 0;
  // Success answers the buffer size, not the text's length.
  return nDestSize;
}
