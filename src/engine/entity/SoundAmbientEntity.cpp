/*
 * Stores the bank name through one path: the string setter hands over to the pointer setter, which
 * rejects null and overlong names before it copies.
 */
#include "SoundAmbientEntity.h"

#include "ZCore.h"

SoundAmbientEntity::SoundAmbientEntity() {}

SoundAmbientEntity::~SoundAmbientEntity() {}

bool SoundAmbientEntity::setBankName(const char* name) {
  if (!name) return false;
  if (zstrlen(name) > kMaxBankNameLength) {
    ZCore::dprintf("Error : sound bank name \"%s\" of entity \"%s\" is longer than %d characters; it is not used\n",
                   name, m_Name.getAsChar(), kMaxBankNameLength);
    return false;
  }
  m_BankName = name;
  return true;
}

// The character pointer selects the other overload, so this does not call itself.
bool SoundAmbientEntity::setBankName(const ZString& name) { return setBankName(name.getAsChar()); }
