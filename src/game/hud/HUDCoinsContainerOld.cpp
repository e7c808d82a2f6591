// The older build's coin counter: the number, its swelling ghost and the
// queue of coin objects.
#include "HUDCoinObject.h"
#include "HUDCoinsContainer.h"
#include "Quimbles2dFont.h"
#include "QuimblesFontBase.h"
#include "QuimblesHUDObject.h"
#include "SRBMemory.h"
#include "ZColor.h"
#include "ZCore.h"

#include <cstdio>

float coin_counter_scale = 0.02f;
float coin_counter_step = 6.0f;
float coin_counter_scale_y = 0.1f;

namespace {

// The HUD's debug page helpers live with the 3D widgets.
struct HUDMenu : QuimblesHUDObject {
  // The page has to exist before a line can be added to it, hence the order of the two calls.
  static void add(const char* text, float* var, float minVal, float maxVal, float step) {
    ensureHUDMenu();
    addHUDMenuItem(text, var, minVal, maxVal, step);
  }
};

constexpr float kGhostDone = 100.0f;

}  // namespace

// Starting at -1 lets setNumCoins(0) get past its equality test; as 0 is not above 0, it stores
// the count without queuing an object or starting the ghost.
HUDCoinsContainer::HUDCoinsContainer() : m_numCoins(-1), m_GhostActivity(kGhostDone) {
  setNumCoins(0);
  HUDMenu::add("coin_counter_scale", &coin_counter_scale, 0.0f, 0.1f, 0.005f);
  HUDMenu::add("coin_counter_step", &coin_counter_step, 0.0f, 20.0f, 1.0f);
  HUDMenu::add("coin_counter_scale_y", &coin_counter_scale_y, 0.0f, 0.5f, 0.01f);
}

HUDCoinsContainer::~HUDCoinsContainer() {
  Reset();
  m_List.empty();
}

void HUDCoinsContainer::setNumCoins(int n) {
  if (n == m_numCoins) return;
  // One call queues one object however large the rise: going from 3 to 8 adds a single coin and
  // restarts the ghost once.
  if (n > m_numCoins && n > 0) {
    m_List.insertItem(SRB_NEW HUDCoinObject());
    m_GhostActivity = 0.0f;
  }
  // A call inserts at most one object, so removing one is enough to get back to the limit.
  if (m_List.getNumItems() > kMaxQueued) {
    // The oldest is the last node.
    ZSListIterator<HUDCoinObject*> it(m_List);
    // The copy looks one node ahead, so the walk stops with `it` on the last node instead of
    // running past the end.
    while (!it.isDone()) {
      ZSListIterator<HUDCoinObject*> ahead = it;
      ahead.next();
      if (ahead.isDone()) break;
      it.next();
    }
    HUDCoinObject* oldest = nullptr;
    // The list gives back only the pointer; the object itself is deleted here.
    if (!it.isDone() && it.removeCurrent(&oldest)) {
      delete oldest;
      ZCore::dprintf("INFO: coin deleted fron the queue\n");
    }
  }
  m_numCoins = n;
}

void HUDCoinsContainer::update() {
  for (ZSListIterator<HUDCoinObject*> it(m_List); !it.isDone(); it.next())
    if (it.currentItem()) it.currentItem()->Step();
  m_GhostActivity += coin_counter_step;
  // With a step of 6, sixteen updates reach 96 and the next is clipped from 102 to 100, the value
  // at which Render stops drawing the ghost.
  if (m_GhostActivity > kGhostDone) m_GhostActivity = kGhostDone;
}

float HUDCoinsContainer::ghostSize() const {
  // With a scale of 0.02, activity 50 gives 0.4 + 0.2 = 0.6, and the size would approach 0.8 at
  // the end.
  return kSize + kSize * 0.5f * m_GhostActivity * coin_counter_scale;
}

int HUDCoinsContainer::ghostAlpha() const {
  // Activity 50 gives alpha 105, and 96 still gives 36, so the ghost vanishes from a faint but
  // visible state.
  const float a = 180.0f - 1.5f * m_GhostActivity;
  return a <= 0.0f ? 0 : a >= 255.0f ? 255 : static_cast<int>(a);
}

void HUDCoinsContainer::Render() {
  Quimbles2dFont* font = QuimblesFontBase::instance()->get_N2dFBFont();
  if (!font) return;
  char text[16];
  std::snprintf(text, sizeof text, "%03d", m_numCoins);
  font->PrintText(text, kX, kY, kSize, ZColor(200, 200, 200, 255), 0.00002f);
  if (m_GhostActivity < kGhostDone) {
    std::snprintf(text, sizeof text, "%03d", m_numCoins - 1);
    const float size = ghostSize();
    // The growth in width against normal size; half of it is taken off x so that the ghost swells
    // about its middle. A growth of 40 gives x 470 and, with coin_counter_scale_y at 0.1, y 398.
    const float d = static_cast<float>(font->get_TextLen(text, size) - font->get_TextLen(text, kSize));
    const int x = static_cast<int>(static_cast<float>(kX) - 0.5f * d);
    const int y = static_cast<int>(static_cast<float>(kY) - coin_counter_scale_y * 0.5f * d);
    font->PrintText(text, x, y, size, ZColor(200, 200, 200, static_cast<uint8_t>(ghostAlpha())), 0.00001f);
  }
}

// The list holds owning pointers, so each object is deleted as it leaves the head. The ghost is
// set to its finished value, otherwise it would go on fading over the new count.
void HUDCoinsContainer::Reset() {
  HUDCoinObject* coin = nullptr;
  while (!m_List.isEmpty() && m_List.removeFromHead(&coin)) delete coin;
  m_numCoins = 0;
  m_GhostActivity = kGhostDone;
}
