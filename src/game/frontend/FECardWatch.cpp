#include "FECardWatch.h"

#include "SRBMemcard.h"

namespace fecard {

int poll(unsigned port) {
  SRBMemcard* card = SRBMemcard::instance();
  if (!card->isCardPresent(port)) return kNoCard;
  if (!card->isCardFormatted(port)) return kNotFormatted;
  if (!card->isCardCorrectType(port)) return kWrongType;
  return kUsable;
}

}  // namespace fecard
