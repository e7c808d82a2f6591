// The portable engine's events: the event lists, play, voice allocation and
// the queries by handle.
//
// Events of the pool are on exactly one of two lists: free, or playing. The
// playing list is ordered by timbre priority, ascending and stable, so its
// head is the least important (and among equals the oldest) event: the one
// a new sound of at least its priority steals.
#include <cstring>

#include "SndInterface_Base.h"

namespace ZAudio {

SndEventList::SndEventList() : m_ptail(nullptr), m_phead(nullptr), m_numItems(0) {}
SndEventList::~SndEventList() {}

void SndEventList::insertItemAtTail(_SndEvent* e) {
  e->m_pnext = nullptr;
  e->m_pprev = m_ptail;
  if (m_ptail)
    m_ptail->m_pnext = e;
  else
    m_phead = e;
  m_ptail = e;
  ++m_numItems;
}

// Links the event in front of one already on this list. A null position is allowed only when the
// list is empty, where it equals the head and the new event becomes both head and tail.
void SndEventList::insertItemBefore(_SndEvent* at, _SndEvent* e) {
  if (at == m_phead) {
    e->m_pprev = nullptr;
    e->m_pnext = at;
    if (at) at->m_pprev = e;
    m_phead = e;
    if (!m_ptail) m_ptail = e;
  } else {
    e->m_pprev = at->m_pprev;
    e->m_pnext = at;
    at->m_pprev->m_pnext = e;
    at->m_pprev = e;
  }
  ++m_numItems;
}

bool SndEventList::removeFromHead(_SndEvent** out) {
  if (!m_phead) {
    ZAUDIO_REPORT(this, "m_phead", "Warning: Trying to remove an item from the head of the list when it is empty!");
    return false;
  }
  if (out) *out = m_phead;
  return remove(m_phead);
}

// The event must be on this very list, which is not checked: the neighbours, the ends and the
// count are adjusted on trust. The event keeps its own old links until it is inserted or reset.
bool SndEventList::remove(_SndEvent* e) {
  if (e->m_pprev)
    e->m_pprev->m_pnext = e->m_pnext;
  else
    m_phead = e->m_pnext;
  if (e->m_pnext)
    e->m_pnext->m_pprev = e->m_pprev;
  else
    m_ptail = e->m_pprev;
  --m_numItems;
  return true;
}

// ---------------------------------------------------------------------------

int SndInterface_Base::play(_PlayOptions* po) {
  // The number is used up even when the call is refused below. All layers started by this call
  // share it, so one handle can stand for up to eight events.
  const int handle = ++m_nextEventHandle;
  if (!po->m_bankHandle) {
    ZAUDIO_REPORT(this, "pOptions->m_bankHandle", nullptr);
    return 0;
  }
  _SndBank* bank = findBank(po->m_bankHandle);
  if (!bank) {
    ZAUDIO_REPORT(this, "bank", nullptr);
    return 0;
  }
  if (!bank->m_active || !bank->m_patch) return 0;
  if (po->m_patchNum < 0 || po->m_patchNum >= bank->m_numPatches) return 0;
  _Patch* patch = bank->m_patch[po->m_patchNum];
  for (int i = 0; i < 8; ++i) {
    const u16 t = patch->m_timbres[i];
    // Skips layers without a timbre; the others play when key and velocity both lie within their
    // ranges, limits included, so several can sound together.
    if (t == 0xFFFF || t >= bank->m_numTimbres) continue;
    const int key = po->m_keyNum;
    const int vel = po->m_velocity;
    if (key < patch->m_keyMin[i] || key > patch->m_keyMax[i]) continue;
    if (vel < patch->m_velMin[i] || vel > patch->m_velMax[i]) continue;
    _TimbreData* timbre = bank->m_timbre[t];
    // Interrupts are held off for one layer at a time, since taking and inserting an event changes
    // both lists.
    enableInterruptProcessing(false);
#if defined(QUIMBLES_OLDER)
    _SndEvent* e = getFreeEvent(timbre->priority);
#else
    _SndEvent* e = getFreeEvent(timbre, bank, -1);
#endif
    if (e) {
      e->m_patch = patch;
      e->m_timbre = timbre;
      e->m_options = *po;
      e->m_handle = handle;
      e->m_bank = bank;
      if (timbre->rndVolRange) {
        const unsigned r = timbre->rndVolRange;
        // Gives an offset from -r to r - 1: with r = 10 the remainder is 0 to 19 and the result
        // -10 to 9. The unsigned cast keeps the remainder from being negative.
        e->m_randomVolume = static_cast<s8>(static_cast<int>(static_cast<unsigned>(sndRand()) % (2 * r)) - static_cast<int>(r));
      }
      if (timbre->rndPanRange) {
        const unsigned r = timbre->rndPanRange;
        e->m_randomPan = static_cast<s8>(static_cast<int>(static_cast<unsigned>(sndRand()) % (2 * r)) - static_cast<int>(r));
      }
      adsrInit(e);
      lfoInit(e);
      // The event is on neither list at this point. If starting it fails it goes back to the free
      // list, otherwise the pool would lose it.
      if (processSound(e) != 0) {
        ZAUDIO_REPORT(this, "0", "ProcessSound Error");
        m_freeEvents->insertItemAtTail(e);
      } else {
        insertNewEvent(e);
      }
    }
    enableInterruptProcessing(true);
  }
  // The handle is returned even if no layer matched or no event was to be had; isPlaying then
  // answers false for it.
  return handle;
}

namespace {

// A taken event starts clean: unlinked, no handle, patch, timbre or bank,
// no random offsets and no pending updates.
void resetTakenEvent(_SndEvent* e) {
  e->m_pnext = e->m_pprev = nullptr;
  e->m_handle = 0;
  e->m_patch = nullptr;
  e->m_timbre = nullptr;
  e->m_bank = nullptr;
  e->m_status = SNDLIB_VOICE_STATUS_STOPPED;
  e->m_updateVolume = e->m_updatePitch = e->m_updatePan = e->m_isStereoLeft = e->m_isStereoRight = 0;
  e->m_randomVolume = 0;
  e->m_randomPan = 0;
}

}  // namespace

#if defined(QUIMBLES_OLDER)
_SndEvent* SndInterface_Base::getFreeEvent(u8 priority) {
  if (!m_freeEvents || !m_events) return nullptr;
  _SndEvent* e = nullptr;
  if (m_freeEvents->m_numItems > 0) {
    m_freeEvents->removeFromHead(&e);
  } else {
    // The head of the active list is its lowest priority sound.
    _SndEvent* head = m_events->m_phead;
    // Equal priority is enough to take the head over; a higher one at the head means no event can
    // be taken, as the list is in ascending order.
    if (!head || !head->m_timbre || head->m_timbre->priority > priority) return nullptr;
    m_events->remove(head);
    killLowPriorityEvent(head);
    e = head;
  }
  if (!e) return nullptr;
  resetTakenEvent(e);
  return e;
}
#else
_SndEvent* SndInterface_Base::getFreeEvent(_TimbreData* t, _SndBank*, int) {
  if (!m_freeEvents || !m_events) return nullptr;
  _SndEvent* e = nullptr;
  if (m_freeEvents->m_numItems > 0) {
    if (!m_freeEvents->removeFromHead(&e)) ZAUDIO_REPORT(this, "event", nullptr);
  } else {
    _SndEvent* head = m_events->m_phead;
    // With the head at priority 5, a new sound of 5 takes its event and one of 4 gets none.
    if (!head || !head->m_timbre || t->priority < head->m_timbre->priority) return nullptr;
    m_events->remove(head);
    killLowPriorityEvent(head);
    e = head;
  }
  if (!e) return nullptr;
  resetTakenEvent(e);
  e->m_platformInfo = 0;
  e->m_platformHandle = 0;
  return e;
}
#endif

// Goes in front of the first event of strictly higher priority, and so behind its equals: a new 3
// in the list 1, 3, 3, 5 lands just before the 5.
void SndInterface_Base::insertNewEvent(_SndEvent* e) {
  for (_SndEvent* at = m_events->m_phead; at; at = at->m_pnext) {
    if (at->m_timbre && e->m_timbre && at->m_timbre->priority > e->m_timbre->priority) {
      m_events->insertItemBefore(at, e);
      return;
    }
  }
  m_events->insertItemAtTail(e);
}

void SndInterface_Base::recoverEvents() {
  if (!m_events || !m_freeEvents) return;
  enableInterruptProcessing(false);
  for (_SndEvent* e = m_events->m_phead; e;) {
    // Saved beforehand, because insertItemAtTail clears the link and the walk would end at the
    // first recovered event.
    _SndEvent* next = e->m_pnext;
    if (getVoiceStatus(e) == SNDLIB_VOICE_STATUS_STOPPED) {
      m_events->remove(e);
      m_freeEvents->insertItemAtTail(e);
    }
    e = next;
  }
  enableInterruptProcessing(true);
}

_SndEvent* SndInterface_Base::findEvent(int handle) {
  if (!m_events) return nullptr;
  // -1 stands for the head of the playing list, which is null when nothing plays.
  if (handle == -1) return m_events->m_phead;
  for (_SndEvent* e = m_events->m_phead; e; e = e->m_pnext)
    if (e->m_handle == handle) return e;
  return nullptr;
}

bool SndInterface_Base::isPlaying(int handle) {
  // Keeps out -1, which findEvent would answer with whatever event is at the head.
  if (handle <= 0) return false;
  enableInterruptProcessing(false);
  const bool found = findEvent(handle) != nullptr;
  enableInterruptProcessing(true);
  return found;
}

int SndInterface_Base::getPlayInfo(int handle, _PlayOptions* po) {
  if (handle <= 0) return SNDLIB_InvalidHandle;
  enableInterruptProcessing(false);
  _SndEvent* e = findEvent(handle);
  // Copied while interrupts are off, so the event cannot leave the list between the search and the
  // copy. A null destination makes this a plain test of the handle.
  if (e && po) *po = e->m_options;
  enableInterruptProcessing(true);
  return e ? SNDLIB_ErrOK : SNDLIB_InvalidHandle;
}

// Counts events on the playing list, so a voice that has stopped is still included until
// recoverEvents moves its event to the free list.
int SndInterface_Base::getNumVoicesUsed() { return m_events ? m_events->m_numItems : 0; }

}  // namespace ZAudio
