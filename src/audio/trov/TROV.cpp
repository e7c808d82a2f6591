// The engine's record, its set-up, the checks and attachment of the data
// file's blocks, the per-game allowances, the event memory and the log.
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <new>
#include <vector>

#include "SRBMemory.h"
#include "TROV.h"
#include "ZCore.h"
#include "ZStdLib.h"

namespace {

// Builds the value byte by byte, so it is independent of the host's byte order and of how p is
// aligned. The bytes 40 11 00 00 give 0x1140. Four readable bytes are the caller's duty.
uint32_t rd32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
uint16_t rd16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }

// Subtracts only after at <= size is known, so no sum can wrap. With at 100, length 20 and size
// 110, 20 <= 10 fails. An empty range right at the end passes.
bool inside(uint64_t at, uint64_t length, uint64_t size) { return at <= size && length <= size - at; }

// A float truncated toward zero into the int16 range (a file's nonsense -
// not a number, huge - gives a bound, never undefined behaviour).
int truncated(float v) {
  // Only NaN differs from itself. It has to be caught first, since both bounds below compare false
  // for it and the cast would then be undefined.
  if (!(v == v)) return 0;
  if (v >= 32767.0f) return 32767;
  if (v <= -32768.0f) return -32768;
  return static_cast<int>(v);
}

}  // namespace

// Decodes only. The id has no terminator, so it is compared by length, and verifyVersion decides
// whether the fields mean anything.
_TROV_fileHeader trovReadFileHeader(const uint8_t* b) {
  _TROV_fileHeader h;
  std::memcpy(h.id, b, 4);
  h.version = rd32(b + 4);
  h.controlDataOffset = rd32(b + 8);
  h.controlDataSize = rd32(b + 12);
  h.sampleTableOffset = rd32(b + 16);
  h.sampleTableSize = rd32(b + 20);
  h.numSamples = rd32(b + 24);
  return h;
}

// ---- event memory ------------------------------------------------------------------

eventBuffer::eventBuffer(unsigned words) : m_pBuffer(nullptr), m_size(words < 2 ? 2 : words) {
  m_pBuffer = SRB_NEW uint32_t[m_size];
  // The whole array starts as one free block. 10 words give a head and 8 payload words; the
  // minimum of 2 words keeps room for the head itself.
  m_pBuffer[0] = 0xFFFFFFFFu;
  m_pBuffer[1] = m_size - 2;
}

eventBuffer::~eventBuffer() {
  delete[] m_pBuffer;
  m_pBuffer = nullptr;
  m_size = 0;
}

// First fit: walks the heads from the start, stepping over each one's two words and its payload,
// and takes the first free block that is large enough. The payload is not cleared.
uint32_t* eventBuffer::alloc(unsigned n) {
  for (unsigned at = 0; at + 2 <= m_size; at += 2 + m_pBuffer[at + 1]) {
    const unsigned payload = m_pBuffer[at + 1];
    if (m_pBuffer[at] != 0xFFFFFFFFu || payload < n) continue;
    // Splits only when the rest can hold a head and at least one word. A free payload of 20 asked
    // for 6 becomes 6 in use and 12 free (6 + 2 + 12). A payload of 8 asked for 6 is handed out
    // whole.
    if (payload > n + 2) {
      const unsigned next = at + 2 + n;
      m_pBuffer[next] = 0xFFFFFFFFu;
      m_pBuffer[next + 1] = payload - n - 2;
      m_pBuffer[at + 1] = n;
    }
    m_pBuffer[at] = 0;
    return m_pBuffer + at + 2;
  }
  return nullptr;
}

// Gives a block back and merges it with free neighbours on both sides. As each free does this, two
// free blocks never lie side by side, and alloc need not join any.
bool eventBuffer::free(uint32_t* payload) {
  if (!payload || payload < m_pBuffer + 2 || payload >= m_pBuffer + m_size) return false;
  // Cannot go below zero, as the range test has already put payload at least two words into the
  // array.
  const unsigned head = static_cast<unsigned>(payload - m_pBuffer) - 2;
  // Only the payload of a block: walk the blocks to it.
  unsigned previous = m_size, at = 0;
  // Heads can be found only by walking from the start. previous stays m_size while the block is
  // the first one, which the merge below reads as having no predecessor.
  while (at < head) {
    previous = at;
    at += 2 + m_pBuffer[at + 1];
  }
  // Overshooting head means the pointer lies inside some payload. A state other than 0 means the
  // block is already free, so freeing twice is refused.
  if (at != head || m_pBuffer[head] != 0) return false;
  m_pBuffer[head] = 0xFFFFFFFFu;
  const unsigned next = head + 2 + m_pBuffer[head + 1];
  // The following block is absorbed first, so that the preceding one then takes in the sum. Free
  // 4, freed 6 and free 8 become 6 + 2 + 8 = 16, then 4 + 2 + 16 = 22.
  if (next + 2 <= m_size && m_pBuffer[next] == 0xFFFFFFFFu) m_pBuffer[head + 1] += 2 + m_pBuffer[next + 1];
  if (previous < m_size && m_pBuffer[previous] == 0xFFFFFFFFu) m_pBuffer[previous + 1] += 2 + m_pBuffer[head + 1];
  return true;
}

int eventBuffer::blockCount() const {
  int n = 0;
  for (unsigned at = 0; at + 2 <= m_size; at += 2 + m_pBuffer[at + 1]) ++n;
  return n;
}

// block must be below blockCount(), as the walk has no bound of its own. The free mark 0xFFFFFFFF
// comes back as -1.
int eventBuffer::blockState(int block) const {
  unsigned at = 0;
  for (int i = 0; i < block; ++i) at += 2 + m_pBuffer[at + 1];
  return static_cast<int>(m_pBuffer[at]);
}

unsigned eventBuffer::blockWords(int block) const {
  unsigned at = 0;
  for (int i = 0; i < block; ++i) at += 2 + m_pBuffer[at + 1];
  return m_pBuffer[at + 1];
}

// ---- the engine ---------------------------------------------------------------------

TROV::TROV()
    : m_pEventBuffer(nullptr),
      m_pEventPtrs(),
      m_eventsInBuffer(),
      m_currentThread(),
      m_maxEvents(0),
      m_maxQueues(0),
      m_numSamples(0),
      m_pSampleTableData(nullptr),
      m_pControlData(nullptr),
      m_controlSize(0),
      m_lastSelected(nullptr),
      m_fragmentsLeft(nullptr),
      m_pCallback(),
      m_pRuleQueryCallback(),
      m_gameNumber(1),
      m_elapsedGames(0),
      m_eventCounter(0),
      m_logOpen(0) {
  // Thread 0 is a valid thread, so the zeroed array has to be set to -1, which selectSentence
  // takes as no thread.
  for (int q = 0; q < kMaxQueues; ++q) m_currentThread[q] = -1;
}

TROV::~TROV() {
  // Only the pointer arrays go here. The events they point to are payloads of the event memory and
  // vanish with it.
  for (int q = 0; q < kMaxQueues; ++q) delete[] m_pEventPtrs[q];
  delete m_pEventBuffer;
  delete[] m_lastSelected;
  delete[] m_fragmentsLeft;
}

// May be called again: it empties each queue and starts the counters over, but leaves attached
// data and callbacks alone. All kMaxQueues queues get an array whatever maxQueues says; that
// number is kept for select, which serves no queue at or past it.
int TROV::init(int maxQueues, int maxEvents, unsigned bufferWords) {
  if (maxEvents < 0 || maxQueues < 0) return 1;
  for (int q = 0; q < kMaxQueues; ++q) {
    delete[] m_pEventPtrs[q];
    m_eventsInBuffer[q] = 0;
    m_pEventPtrs[q] = new (std::nothrow) uint32_t*[maxEvents > 0 ? maxEvents : 1];
    m_currentThread[q] = -1;
    // A null array left by a failure makes registerEvent refuse the queue.
    if (!m_pEventPtrs[q]) return 1;
  }
  m_maxEvents = maxEvents;
  m_maxQueues = static_cast<unsigned>(maxQueues);
  m_gameNumber = 1;
  m_elapsedGames = 0;
  m_eventCounter = 0;
  // By now each queue's count is zero, so no queued pointer refers to the memory deleted here.
  delete m_pEventBuffer;
  m_pEventBuffer = SRB_NEW eventBuffer(bufferWords);
  return m_pEventBuffer->valid() ? 0 : 1;
}

// Must succeed before attachControlData, whose checks use the sample count taken here. A refused
// header leaves the earlier count in place.
int TROV::verifyVersion(const _TROV_fileHeader* header) {
  if (std::memcmp(header->id, "TVEX", 4) != 0) {
    TROV_REPORT(this, "0", "Not a TROV file!\n");
    return 1;
  }
  if (header->version != kTrovVersion) {
    TROV_REPORT(this, "0", "Wrong TROV file verion!");
    return 1;
  }
  m_numSamples = static_cast<int>(header->numSamples);
  return 0;
}

// No bounds check here: the block must be attached, and the offset must be one that
// checkControlData has covered.
uint32_t TROV::cd32(uint32_t at) const { return rd32(m_pControlData + at); }
uint16_t TROV::cd16(uint32_t at) const { return rd16(m_pControlData + at); }
// The word at 12 locates the event array, whose entries are themselves offsets. With the array at
// 20, event 3 is found through the word at 32. id must be below the count at offset 0.
uint32_t TROV::eventAt(unsigned id) const { return cd32(cd32(12) + 4 * id); }
uint32_t TROV::fragmentListAt(unsigned index) const { return cd32(cd32(16) + 4 * index); }

namespace {

// The structural checks of a control-data block, with what failed.
struct Checker {
  const uint8_t* cd;
  uint32_t size;
  uint32_t numSamples;
  // Shared by all the trees of one block, so it limits the whole walk and not each list.
  int budget;
  // Keeps the first failure only, as later ones may just follow from it.
  const char* why = nullptr;

  uint32_t u32(uint32_t at) const { return rd32(cd + at); }
  bool fail(const char* reason) {
    if (!why) why = reason;
    return false;
  }
  // Takes 64-bit arguments so that a count times an entry size arrives unwrapped.
  bool need(uint64_t at, uint64_t length, const char* reason) { return inside(at, length, size) || fail(reason); }

  // Every path of the tree below node, depth interior levels above its
  // leaves.
  bool tree(uint32_t node, uint32_t depth) {
    // Depth alone does not bound the work: nodes may share children, and two entries naming the
    // same child on each of 32 levels would mean 2^32 visits.
    if (--budget < 0) return fail("search tree larger than the walk allows");
    if (!need(node, 4, "tree node outside the control data")) return false;
    const uint64_t items = u32(node);
    if (depth == 0) {
      // A leaf is a count followed by 4-byte sample ids. Each id is checked here because the
      // selection indexes the sample table with it directly.
      if (!need(uint64_t{node} + 4, 4 * items, "tree leaf outside the control data")) return false;
      for (uint64_t i = 0; i < items; ++i)
        if (u32(static_cast<uint32_t>(node + 4 + 4 * i)) >= numSamples) return fail("leaf sample id past the table");
      return true;
    }
    if (items == 0) return fail("empty interior tree node");
    // An interior node is a count followed by 8-byte entries, a key and then the child's offset,
    // hence the + 4 when descending.
    if (!need(uint64_t{node} + 4, 8 * items, "tree node outside the control data")) return false;
    for (uint64_t i = 0; i < items; ++i)
      if (!tree(u32(static_cast<uint32_t>(node + 4 + 8 * i + 4)), depth - 1)) return false;
    return true;
  }
};

}  // namespace

// Works from the outside in: each count or offset is used only after the bytes holding it have
// passed. The first failure clears ok, which stops the loops and skips the later tests.
bool TROV::checkControlData(const uint8_t* cd, uint32_t size, const uint8_t* table, uint32_t tableSize,
                            uint32_t fileSize) {
  Checker c{cd, size, static_cast<uint32_t>(m_numSamples), kTreeNodeBudget};
  // A count that does not fit an int (read as negative) would make the
  // table's entry count wrap to zero and let any leaf id through.
  bool ok = m_numSamples >= 0 || c.fail("sample count out of range");
  ok = ok && c.need(0, 20, "control data header");
  const uint32_t numEvents = ok ? c.u32(0) : 0, numLists = ok ? c.u32(4) : 0;
  const uint32_t events = ok ? c.u32(12) : 0, lists = ok ? c.u32(16) : 0;
  // The 64-bit products matter: 0x40000000 events times 4 would be 0 in 32 bits and pass.
  ok = ok && c.need(events, 4ull * numEvents, "event array") && c.need(lists, 4ull * numLists, "fragment-list array");
  // Each list's tree depth, kept so that the sentences' references can be compared with it below.
  std::vector<uint32_t> depth;
  for (uint32_t l = 0; ok && l < numLists; ++l) {
    const uint32_t fl = c.u32(lists + 4 * l);
    ok = c.need(fl, 20, "fragment list outside the control data");
    if (!ok) break;
    const uint32_t d = c.u32(fl + 16);
    // selectSentence holds one search value per level in an array of 32.
    if (d > 32) ok = c.fail("fragment list deeper than 32");
    ok = ok && c.tree(fl + 20, d);
    depth.push_back(d);
  }
  for (uint32_t e = 0; ok && e < numEvents; ++e) {
    const uint32_t ev = c.u32(events + 4 * e);
    ok = c.need(ev, 24, "event outside the control data");
    if (!ok) break;
    const uint32_t sentences = rd16(cd + ev + 8), params = rd16(cd + ev + 10);
    // Each parameter owns one bit of selectSentence's 32-bit rule mask.
    if (params > 31) ok = c.fail("event with more than 31 parameters");
    ok = ok && c.need(c.u32(ev + 12), 4ull * params, "rule ids outside the control data") &&
         c.need(c.u32(ev + 16), 4ull * sentences, "sentence array outside the control data");
    for (uint32_t s = 0; ok && s < sentences; ++s) {
      uint64_t at = c.u32(c.u32(ev + 16) + 4 * s);
      ok = c.need(at, 24, "sentence outside the control data");
      if (!ok) break;
      // Byte 1 counts the fragment-list references, which follow the 24-byte sentence record.
      const uint32_t mappers = cd[at + 1];
      at += 24;
      for (uint32_t m = 0; ok && m < mappers; ++m) {
        ok = c.need(at, 8, "fragment-list reference outside the control data");
        if (!ok) break;
        const uint32_t index = c.u32(static_cast<uint32_t>(at)), n = c.u32(static_cast<uint32_t>(at + 4));
        // The index is tested first because depth is read with it. The two depths must agree, as
        // the reference's count tells the search how many levels to descend; a wrong one would
        // take an interior node for a leaf or the reverse.
        if (index >= numLists)
          ok = c.fail("fragment-list index past the array");
        else if (n != depth[index])
          ok = c.fail("reference depth differs from its list's");
        ok = ok && c.need(at + 8, 4ull * n, "parameter index table outside the control data");
        // References vary in length: one with two parameters takes 8 + 8 = 16 bytes.
        // selectSentence advances by the same amount.
        at += 8 + 4ull * n;
      }
    }
  }
  // The sample table: numSamples + 1 entries, offsets rising inside the file.
  const uint64_t entries = uint64_t(m_numSamples) + 1;
  if (ok && (!table || uint64_t{tableSize} < 12 * entries)) ok = c.fail("sample table smaller than its samples");
  for (uint64_t i = 0; ok && i < entries; ++i) {
    // select takes a sample's size as the next offset minus its own, so rising offsets keep that
    // from wrapping. Equal neighbours are allowed and give size 0.
    const uint32_t offset = rd32(table + 12 * i);
    if (offset > fileSize) ok = c.fail("sample data outside the file");
    if (i > 0 && offset < rd32(table + 12 * (i - 1))) ok = c.fail("sample offsets not rising");
  }
  if (!ok) TROV_REPORT(this, "controlDataValid", c.why);
  return ok;
}

// Nothing is stored until the checks pass, so a refused block leaves an earlier attachment
// working. Both blocks stay the caller's and must outlive the attachment, and the sample table
// must be writable, since flags and time stamps go into it.
int TROV::attachControlData(uint8_t* controlData, uint32_t controlSize, uint8_t* sampleTable,
                            uint32_t sampleTableSize, uint32_t fileSize) {
  if (!controlData || !checkControlData(controlData, controlSize, sampleTable, sampleTableSize, fileSize)) return 1;
  // Offsets are resolved on each use; ptrsFixedUp stays as it is.
  m_pControlData = controlData;
  m_controlSize = controlSize;
  m_pSampleTableData = sampleTable;
  const uint32_t events = cd32(0), lists = cd32(4);
  delete[] m_lastSelected;
  delete[] m_fragmentsLeft;
  // At least one element, so that a block without events or lists still gets an array.
  m_lastSelected = SRB_NEW int32_t[events ? events : 1];
  m_fragmentsLeft = SRB_NEW int16_t[lists ? lists : 1];
  for (uint32_t e = 0; e < events; ++e) m_lastSelected[e] = static_cast<int32_t>(cd32(eventAt(e) + 20));
  for (uint32_t l = 0; l < lists; ++l) m_fragmentsLeft[l] = static_cast<int16_t>(cd16(fragmentListAt(l) + 12));
  // Comes last because it reads the lists through the attached block and writes into
  // m_fragmentsLeft.
  setGameNumber(m_gameNumber);
  return 0;
}

// Before anything is attached only the number is kept, and attachControlData calls this again to
// apply it. 0 becomes 1, so the m_gameNumber - 1 below cannot wrap.
int TROV::setGameNumber(unsigned game) {
  m_gameNumber = game ? game : 1;
  writeLog("%010d, Game number set to %d\n", getMillisecondTicks(), m_gameNumber);
  if (!m_pControlData) return 0;
  const uint32_t numLists = cd32(4);
  for (uint32_t i = 0; i < numLists; ++i) {
    const uint32_t fl = fragmentListAt(i);
    // Nonzero puts the list under a per-game allowance and makes selectSentence mark its samples
    // as used. Zero means neither applies.
    const uint16_t unique = cd16(fl + 4);
    if (unique) {
      uint32_t bits = cd32(fl + 8);
      float perGame;
      std::memcpy(&perGame, &bits, 4);
      const float now = perGame * static_cast<float>(m_gameNumber);
      const float before = perGame * static_cast<float>(m_gameNumber - 1);
      // Whole fragments due up to this game less those due up to the one before, so a fractional
      // rate evens out over the games. At 2.5 per game, games 1, 2 and 3 get 2, 5 - 2 = 3 and 7 -
      // 5 = 2.
      int allowance = truncated(now) - truncated(before);
      if (allowance > 32767) allowance = 32767;
      if (allowance < -32768) allowance = -32768;
      m_fragmentsLeft[i] = static_cast<int16_t>(allowance);
      // unique is nonzero in this branch, so the remainder is defined. With no games elapsed the
      // test holds for any value.
      if (m_elapsedGames % unique == 0) {
        writeLog("%010d, Resetting unique game bits for fragment list %d, elapsed games: %d, requested unique games: %d\n",
                 getMillisecondTicks(), static_cast<int>(i), m_elapsedGames, unique);
        resetUniqueExclusionTree(fl + 20, static_cast<int>(cd32(fl + 16)));
      }
    } else {
      // -1 stands for no limit: selectSentence refuses a list only at 0 and counts down only from
      // above 0.
      m_fragmentsLeft[i] = -1;
    }
  }
  return 0;
}

// Goes down depth interior levels and clears bit 0 of the flags in each leaf's samples, leaving
// the other bits. depth must be the one stored with the list, or nodes would be misread.
void TROV::resetUniqueExclusionTree(uint32_t node, int depth) {
  const uint32_t items = cd32(node);
  if (depth <= 0) {
    for (uint32_t i = 0; i < items; ++i) {
      const int id = static_cast<int>(cd32(node + 4 + 4 * i));
      uint8_t* entry = sampleEntry(id);
      if (entry[5] & 1) {
        writeLog("%010d, Sample %d unique exclusion bit reset\n", getMillisecondTicks(), id);
        entry[5] = static_cast<uint8_t>(entry[5] & ~1);
      }
    }
    return;
  }
  for (uint32_t i = 0; i < items; ++i) resetUniqueExclusionTree(cd32(node + 4 + 8 * i + 4), depth - 1);
}

// Replaces any earlier callback. While it is empty, select reports no sample.
int TROV::registerSelectCallback(const ZFunctor1<_t_callBackData*>& callback) {
  m_pCallback = callback;
  return 0;
}

// Without this callback selectSentence counts each parameter with a rule id of 0 or more as
// passed.
int TROV::registerRuleQueryCallback(const ZFunctor1wRet<_t_ruleQueryData*, int>& callback) {
  m_pRuleQueryCallback = callback;
  return 0;
}

#if defined(QUIMBLES_OLDER)
void TROV::deInit() {
  for (int q = 0; q < kMaxQueues; ++q) {
    m_eventsInBuffer[q] = 0;
    delete[] m_pEventPtrs[q];
    // Nulled so that registerEvent refuses the queue and a later init or the destructor can delete
    // it again harmlessly.
    m_pEventPtrs[q] = nullptr;
    m_currentThread[q] = -1;
  }
  delete m_pEventBuffer;
  m_pEventBuffer = nullptr;
  m_gameNumber = 1;
  m_elapsedGames = 0;
  removeControlData();
  registerSelectCallback(ZFunctor1<_t_callBackData*>());
  registerRuleQueryCallback(ZFunctor1wRet<_t_ruleQueryData*, int>());
  closeLog();
}

void TROV::removeControlData() {
  m_numSamples = 0;
  m_pSampleTableData = nullptr;
  m_pControlData = nullptr;
  m_controlSize = 0;
  // The run-time fields kept beside the block belong to the attachment.
  delete[] m_lastSelected;
  // attachControlData and the destructor delete these arrays too, so they must not keep a freed
  // address.
  m_lastSelected = nullptr;
  delete[] m_fragmentsLeft;
  m_fragmentsLeft = nullptr;
}
#endif

// 0 answers both a bad list and one that is used up; -1 means the list has no limit.
int TROV::fragmentsAvailableThisGame(int list) const {
  if (!m_pControlData || list < 0 || static_cast<uint32_t>(list) >= cd32(4)) return 0;
  return m_fragmentsLeft[list];
}

int TROV::sampleFlags(int sample) const {
  // An id equal to m_numSamples is let through, as the table has an end entry there.
  if (!m_pSampleTableData || sample < 0 || sample > m_numSamples) return 0;
  return sampleEntry(sample)[5];
}

int TROV::sampleTimeStamp(int sample) const {
  if (!m_pSampleTableData || sample < 0 || sample > m_numSamples) return 0;
  return static_cast<int32_t>(rd32(sampleEntry(sample) + 8));
}

// ---- log and services -----------------------------------------------------------------

void TROV::openLog(const char*) {
  if (m_logOpen) return;
  trovPrintf("log open\n");
  m_logOpen = 1;
}

void TROV::writeLog(const char* format, ...) {
  // Returning early saves the formatting, though the caller's arguments have been evaluated by
  // then.
  if (!m_logOpen) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  // Longer text is cut to 1023 characters and is still terminated.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  // Passed through "%s" so that a percent sign in the finished text is not read as a format.
  trovPrintf("%s", text);
}

void TROV::closeLog() {
  if (!m_logOpen) return;
  trovPrintf("log closed\n");
  m_logOpen = 0;
}

// Widens a generator that yields only 16 bits: 0x1234 and then 0x5678 give 0x12345678, with the
// sign bit masked off. A first value above 0xFFFF is returned as it is, without a second draw.
int TROV::trovRand() {
  const int r1 = zrand();
  if ((static_cast<unsigned>(r1) & ~0xFFFFu) == 0) {
    const int r2 = zrand();
    return static_cast<int>(((static_cast<unsigned>(r1) << 16) | static_cast<unsigned>(r2)) & 0x7FFFFFFFu);
  }
  return r1;
}

void TROV::trovPrintf(const char* format, ...) {
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  ZCore::dprintf("%s %s", "<TROV>", text);
}

void TROV::trovFailAssert(const char* expression, const char* message, const char* file, int line) {
  // The failure handler decides: the trap is taken only when it returns true.
  if (ZCore::failAssert(expression, message, file, line)) ZCore::trap();
}
