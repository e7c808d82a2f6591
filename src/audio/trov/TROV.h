// TROV: the speech-event engine.
//
// Designers describe, in one data file ("TVEX"), which events exist, how
// important and how frequent each is, which sentences may answer it and how
// each sentence is assembled from fragments chosen from pools of recorded
// samples by the event's parameters. The game registers events on queues
// (registerEvent), serves a queue (select), and the engine reports each
// chosen sample - a byte range of the data file - to the select callback,
// which plays it. The engine plays nothing itself.
//
// The file (all little-endian): a 28-byte header; a control-data block
// (events, sentences with their fragment-list references, fragment lists
// with their search trees, all addressed by offsets from the block's start);
// a sample table of numSamples + 1 entries of 12 bytes (data offset, export
// type, flags, time stamp; the extra entry marks the end of the last
// sample's data). The engine writes its run-time fields into the blocks in
// place (an event's lastSelectedCount, a list's allowance for this game, a
// sample's flags and time stamp).
//
// On this host the stored offsets are resolved against the block on each
// use; ptrsFixedUp stays as the file has it. Before anything is attached
// every offset, count, index and depth is checked against the blocks and
// the file (attachControlData); a block that fails is not attached, so the
// selection never reads outside the blocks. The control data's run-time
// fields (an event's lastSelectedCount, a list's allowance this game) are
// kept beside the block, starting from the file's values, so that nothing
// the checks passed can change afterwards (in a file whose records overlap,
// a write in place could change an offset already checked).
//
// The engine logs every decision through writeLog (printed with the prefix
// "<TROV>" only while the log is open) and reports broken expectations
// through trovFailAssert. One thread.
#pragma once
#include <cstdint>

#include "ZFunctor.h"

// A failed development check of the engine, reported through its
// trovFailAssert; compiled out of the release build (the operation then
// goes on as written).
#if defined(ZRELEASE)
#define TROV_REPORT(engine, text, message) ((void)0)
#else
#define TROV_REPORT(engine, text, message) (engine)->trovFailAssert((text), (message), __FILE_NAME__, __LINE__)
#endif

enum t_TROV_exportTypes : uint32_t {
  TROV_EXPORT_TYPE_DEFAULT = 0,
  TROV_EXPORT_TYPE_PC_BANK = 1,
  TROV_EXPORT_TYPE_PC_STREAM = 2,
  TROV_EXPORT_TYPE_PS2_BANK = 3,
  TROV_EXPORT_TYPE_PS2_STREAM = 4,
  TROV_EXPORT_TYPE_PS2_VAG = 5,
  TROV_EXPORT_TYPE_XBOX_BANK = 6,
  TROV_EXPORT_TYPE_XBOX_STREAM = 7,
  TROV_EXPORT_TYPE_GAMECUBE_BANK = 8,
  TROV_EXPORT_TYPE_GAMECUBE_STREAM = 9,
  TROV_EXPORT_TYPE_LAST = 10,
};

// The file header (28 bytes at offset 0), decoded.
struct _TROV_fileHeader {
  char id[4];
  uint32_t version;
  uint32_t controlDataOffset;
  uint32_t controlDataSize;
  uint32_t sampleTableOffset;
  uint32_t sampleTableSize;
  uint32_t numSamples;
};
constexpr int kTrovFileHeaderBytes = 28;
constexpr uint32_t kTrovVersion = 0x1140;
// Decodes the 28 header bytes.
_TROV_fileHeader trovReadFileHeader(const uint8_t* bytes);

// What the select callback receives, one per reported sample.
struct _t_callBackData {
  uint32_t queue;
  uint32_t channel;
  uint32_t sampleID;
  t_TROV_exportTypes dataType;
  uint32_t dataOffset;
  uint32_t dataSize;
  uint32_t numRules;
  uint32_t ruleUpdateIDs[32];
  uint32_t ruleUpdateValues[32];
};

// What the rule-query callback receives.
struct _t_ruleQueryData {
  uint32_t queue;
  uint32_t channel;
  uint32_t eventID;
  int ruleID;
  int parameterValue;
};

// One fragment's choice inside the engine. pFragmentList is the list's
// offset in the control data (0 for none: a list never starts there).
struct _TROV_sampleRequest {
  int sampleID;
  uint32_t channel;
  uint32_t pFragmentList;
  int numRules;
  int ruleUpdateIDs[32];
  int ruleUpdateValues[32];
};

// One search value of a fragment list's tree walk.
struct _TROV_fragmentParameter {
  int value;
  int ruleID;
};

struct _TROV_sampleIDSortElement {
  int sampleID;
  int timeStamp;
};

// The event memory: one array of 32-bit words holding blocks back to back,
// each a two-word head (state: -1 free, 0 in use; payload words) and its
// payload.
class eventBuffer {
 public:
  // At least 2 words; one free block covers the rest.
  explicit eventBuffer(unsigned words);
  ~eventBuffer();
  eventBuffer(const eventBuffer&) = delete;
  eventBuffer& operator=(const eventBuffer&) = delete;

  // The payload of a new block of n words, or null.
  uint32_t* alloc(unsigned n);
  // Frees the block whose payload this is; false for anything that is not
  // the payload of a block in use.
  bool free(uint32_t* payload);
  // Prints nothing.
  void dump() const {}

  bool valid() const { return m_pBuffer != nullptr; }
  // Tests: the blocks as (state, payload words) pairs.
  int blockCount() const;
  int blockState(int block) const;
  unsigned blockWords(int block) const;

 private:
  uint32_t* m_pBuffer;
  unsigned m_size;
};

class TROV {
 public:
  static constexpr int kMaxQueues = 32;
  static constexpr int kMaxCandidates = 10;
  // Most tree nodes attachControlData walks in all before it gives up.
  static constexpr int kTreeNodeBudget = 65536;

  TROV();
  // Frees the event memory and the queues' arrays (the attached blocks are
  // the caller's).
  virtual ~TROV();
  TROV(const TROV&) = delete;
  TROV& operator=(const TROV&) = delete;

  // 0, or 1 when memory ran out.
  int init(int maxQueues, int maxEvents, unsigned bufferWords);
  // 0 for a "TVEX" header of version 0x1140 (taking numSamples); 1 after a
  // report otherwise.
  int verifyVersion(const _TROV_fileHeader* header);
  // Attaches the blocks once each offset, count, index and depth has been
  // checked against the blocks' sizes and the file's (fileSize); 0 when
  // attached, 1 (reported, nothing attached) when a check failed.
  int attachControlData(uint8_t* controlData, uint32_t controlSize, uint8_t* sampleTable, uint32_t sampleTableSize,
                        uint32_t fileSize);
  int setGameNumber(unsigned game);
  int registerSelectCallback(const ZFunctor1<_t_callBackData*>& callback);
  int registerRuleQueryCallback(const ZFunctor1wRet<_t_ruleQueryData*, int>& callback);
#if defined(QUIMBLES_OLDER)
  // Leaves the engine as freshly built, so that new data can be attached:
  // every queue emptied (its array freed, no thread), the event memory
  // deleted, game number 1 and no games elapsed, the control data detached,
  // empty select and rule-query callbacks, the log closed. init() arms it
  // again.
  void deInit();
  // Detaches the control data and the sample table (the bytes are their
  // loader's): no samples, nothing to select from.
  void removeControlData();
  // Tests: whether a select or rule-query callback is registered.
  bool hasSelectCallback() const { return static_cast<bool>(m_pCallback); }
  bool hasRuleQueryCallback() const { return static_cast<bool>(m_pRuleQueryCallback); }
#endif
  // Clears the used marks of every sample below the tree node (offset in
  // the control data) of the given depth.
  void resetUniqueExclusionTree(uint32_t node, int depth);

  // Selection.
  int registerEvent(unsigned queue, unsigned eventID, const void* params, int size);
  bool killEvent(int queue, int eventID);
  int select(unsigned queue, unsigned channel);
  int select(unsigned queue, unsigned channel, int sampleID);
  int select(unsigned queue, _TROV_sampleRequest* request);
  int selectSentence(unsigned queue, unsigned channel, unsigned eventID, uint32_t event, const uint32_t* params);
  int selectSample(uint32_t fragmentList, unsigned numParams, const _TROV_fragmentParameter* values);
  void searchTree(uint32_t node, unsigned remaining, const _TROV_fragmentParameter* values, int& found,
                  _TROV_sampleIDSortElement* candidates, int& newestStamp, int& newestSlot);
  // The entry (offset in the control data) of entries at `entries` with
  // key, or 0 when none.
  uint32_t myBinarySearch(uint32_t entries, int count, int key);
  static int sIDCompare(const void* a, const void* b);

  // The log and services (overridable).
  virtual void openLog(const char* name);
  virtual void writeLog(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void closeLog();
  virtual int trovRand();
  virtual int getMillisecondTicks() = 0;
  virtual void trovPrintf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  virtual void trovFailAssert(const char* expression, const char* message, const char* file, int line);

  // Reads of the attached data (tests and the player).
  bool isAttached() const { return m_pControlData != nullptr; }
  // Events of the attached control data (0 when none is attached).
  unsigned getNumEvents() const { return m_pControlData ? cd32(0) : 0u; }
  int getNumSamples() const { return m_numSamples; }
  int getEventCount(unsigned queue) const { return queue < kMaxQueues ? m_eventsInBuffer[queue] : 0; }
  int getCurrentThread(unsigned queue) const { return queue < kMaxQueues ? m_currentThread[queue] : -1; }
  int getEventCounter() const { return m_eventCounter; }
  unsigned getGameNumber() const { return m_gameNumber; }
  bool isLogOpen() const { return m_logOpen != 0; }
  // Fragment list i's allowance this game, a sample's flags and time stamp.
  int fragmentsAvailableThisGame(int list) const;
  int sampleFlags(int sample) const;
  int sampleTimeStamp(int sample) const;
  eventBuffer* getEventBuffer() const { return m_pEventBuffer; }

 protected:
  // Field access of the control data at byte offsets (checked at attach).
  uint32_t cd32(uint32_t at) const;
  uint16_t cd16(uint32_t at) const;
  uint8_t cd8(uint32_t at) const { return m_pControlData[at]; }
  uint32_t eventAt(unsigned id) const;
  uint32_t fragmentListAt(unsigned index) const;
  // The sample table entry's byte address.
  uint8_t* sampleEntry(int id) const { return m_pSampleTableData + 12 * id; }
  bool checkControlData(const uint8_t* cd, uint32_t size, const uint8_t* table, uint32_t tableSize,
                        uint32_t fileSize);

  eventBuffer* m_pEventBuffer;
  // Per queue: m_maxEvents pointers to registered events (payloads of the
  // event memory: event id, deadline, parameter words), by ascending event
  // priority.
  uint32_t** m_pEventPtrs[kMaxQueues];
  int m_eventsInBuffer[kMaxQueues];
  int m_currentThread[kMaxQueues];
  int m_maxEvents;
  unsigned m_maxQueues;
  int m_numSamples;
  uint8_t* m_pSampleTableData;
  uint8_t* m_pControlData;
  uint32_t m_controlSize;
  // The run-time fields of the control data: per event, per list.
  int32_t* m_lastSelected;
  int16_t* m_fragmentsLeft;
  ZFunctor1<_t_callBackData*> m_pCallback;
  ZFunctor1wRet<_t_ruleQueryData*, int> m_pRuleQueryCallback;
  unsigned m_gameNumber;
  unsigned m_elapsedGames;
  int m_eventCounter;
  uint8_t m_logOpen;
};
