// SoundAmbientEntity: an ambient sound, a placed sound with the name of its
// ambient sound bank.
#pragma once

#include "SoundEntity.h"
#include "ZString.h"

class SoundAmbientEntity : public SoundEntity {
 public:
  // Longest bank name (the 16-byte field with its zero).
  static constexpr int kMaxBankNameLength = 15;

  SoundAmbientEntity();
  ~SoundAmbientEntity() override;

  // Stores the name as given (no case change). A name of more than 15
  // characters is refused with a message and answers false.
  bool setBankName(const ZString& name);
  bool setBankName(const char* name);
  const ZString& getBankName() const { return m_BankName; }

 protected:
  ZSizedString<16> m_BankName;
};
