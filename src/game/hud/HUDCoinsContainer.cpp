/*
 * Keeps a count and a total and passes them to a plate and a sign, both of which it owns. A
 * changed count shows the two models and stamps the game time; update steps them and compares that
 * stamp with the waiting time to hide them again.
 */
#include "HUDCoinsContainer.h"

#include "QuimblesCounterPlate.h"
#include "QuimblesCounterSign.h"
#include "QuimblesHUDObject.h"
#include "SRBMemory.h"

HUDCoinsContainer::HUDCoinsContainer()
    : m_numCoins(-1),
      m_totalCoins(0),
      m_fDelayValue(-1.0f),
      m_pPlate(nullptr),
      m_pButton(nullptr),
      m_fTimeLastUpdated(0.0f) {
  // Both pointers are still null and the count is -1, so this only stores 0: nothing is shown and
  // no time is stamped.
  setNumCoins(0);
  m_pPlate = SRB_NEW QuimblesCounterPlate();
  m_pButton = SRB_NEW QuimblesCounterSign();
}

HUDCoinsContainer::~HUDCoinsContainer() {
  Reset();
  delete m_pPlate;
  m_pPlate = nullptr;
  delete m_pButton;
  m_pButton = nullptr;
}

void HUDCoinsContainer::set_Type(int type) {
  if (type < 0 || type > 3) return;
  if (m_pPlate) m_pPlate->set_Type(type);
  if (m_pButton) m_pButton->set_Type(type);
}

void HUDCoinsContainer::setNumCoins(int numCoins) {
  if (numCoins == m_numCoins) return;
  if (m_numCoins >= 0) {
    if (m_pPlate) m_pPlate->Show(true);
    if (m_pButton) m_pButton->Show(true);
    m_fTimeLastUpdated = QuimblesHUDObject::gameSeconds();
  }
  m_numCoins = numCoins;
  if (m_pPlate) m_pPlate->updateCounter(m_numCoins, m_totalCoins);
}

void HUDCoinsContainer::setNumTotalCoins(int numTotalCoins) {
  m_totalCoins = numTotalCoins;
  if (m_pPlate) m_pPlate->updateCounter(m_numCoins, numTotalCoins);
}

void HUDCoinsContainer::Show(bool to_show) {
  if (m_pPlate) m_pPlate->Show(to_show);
  if (m_pButton) m_pButton->Show(to_show);
}

void HUDCoinsContainer::update() {
  if (m_pPlate) m_pPlate->Step();
  if (m_pButton) m_pButton->Step();
  // With a waiting time of 3 and a change at second 10, hiding starts once the clock is past 13.
  if (m_fDelayValue > 0.0f && QuimblesHUDObject::gameSeconds() - m_fTimeLastUpdated > m_fDelayValue) {
    if (m_pPlate) m_pPlate->Show(false);
    if (m_pButton) m_pButton->Show(false);
  }
}

// After this, setNumCoins(0) counts as no change, while setNumCoins(1) shows the counter.
void HUDCoinsContainer::Reset() { m_numCoins = 0; }

void HUDCoinsContainer::Render() {}
