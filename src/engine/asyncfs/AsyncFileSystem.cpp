/*
 * Queues file requests from the main thread and serves them step by step on a worker thread,
 * through remote calls to a file server. A request takes a record from a fixed store, waits in a
 * queue ordered by priority and ends on the finished list, where the caller polls it and then
 * releases it. A semaphore guards the lists and the status, while the steps themselves run outside
 * it. The remote-call buffers have no lock: start-up uses them first, and after that they belong
 * to the worker.
 */
#include "AsyncFileSystem.h"

#include "IopModule.h"

#include <climits>
#include <optional>

#include "HostFatal.h"
#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZCore.h"
#include "ZStdLib.h"
#include "eekernel.h"
#include "eememory.h"

namespace {

constexpr unsigned kZFileioServer = 0x12347;
constexpr int32_t ZFILEIO_VERSION = 0x201;

// Functions of the file server.
enum : unsigned {
  ZFILEIO_FN_OPEN = 0,
  ZFILEIO_FN_CLOSE = 1,
  ZFILEIO_FN_READ_IOP = 2,
  ZFILEIO_FN_READ_EE = 3,
  ZFILEIO_FN_SEEK = 4,
  ZFILEIO_FN_SIZE = 5,
  ZFILEIO_FN_PROTOCOL = 6,
};

constexpr int NUM_RPC_XMIT_ARGS = 32;  // 128 request bytes
constexpr int RPC_XMIT_BYTES = sizeof(int32_t) * NUM_RPC_XMIT_ARGS;
constexpr int RPC_REQUEST_BYTES = 16;    // four words
constexpr int RPC_REPLY_BYTES = 4;       // one word
constexpr int RPC_BUFFER_ALIGN = 64;
constexpr int RPC_RCV_BYTES = 64;
constexpr int CHUNK_UNIT = 64;           // one DMA unit
// Also bounds how long one read keeps the worker before it looks at the queue again. It is 128
// whole units, so a full chunk keeps the destination aligned.
constexpr int MAX_CHUNK_BYTES = 8192;    // most bytes one read call moves

// The server may not run yet right after its module loaded: bind again
// after a short pause.
constexpr int BIND_PAUSE_ITERATIONS = 10000;
// Bounds of the start-up retries: about 10 s of vertical blanks for the
// module load, then the same number of binds. Past them the program stops
// as the console would, in an endless idle loop.
constexpr int MAX_BIND_ATTEMPTS = 600;

// The next 64-byte boundary at or after p. An address 10 past a boundary moves by 54; one already
// on a boundary gives 64 & 63 = 0 and stays.
unsigned char* alignUp(unsigned char* p) {
  const uintptr_t v = reinterpret_cast<uintptr_t>(p);
  return p + ((RPC_BUFFER_ALIGN - (v & (RPC_BUFFER_ALIGN - 1))) & (RPC_BUFFER_ALIGN - 1));
}

}  // namespace

// ---------------------------------------------------------------------------
// fileOperationList

AsyncFileSystem::fileOperationList::fileOperationList() : pHead(nullptr), pTail(nullptr), numItems(0) {}

AsyncFileSystem::fileOperationList::~fileOperationList() { empty(); }

// Forgets the items without freeing them or clearing their links; the records live in
// m_fileOpStore.
void AsyncFileSystem::fileOperationList::empty() {
  pHead = nullptr;
  pTail = nullptr;
  numItems = 0;
}

void AsyncFileSystem::fileOperationList::insertItemAtTail(t_fileOperation* item) {
  item->pNext = nullptr;
  item->pPrev = pTail;
  if (pTail) pTail->pNext = item; else pHead = item;
  pTail = item;
  ++numItems;
}

void AsyncFileSystem::fileOperationList::insertItemAtHead(t_fileOperation* item) {
  item->pPrev = nullptr;
  item->pNext = pHead;
  if (pHead) pHead->pPrev = item; else pTail = item;
  pHead = item;
  ++numItems;
}

void AsyncFileSystem::fileOperationList::insertItemBefore(t_fileOperation* existing, t_fileOperation* item) {
  // Past this test `existing` has a predecessor, so existing->pPrev can be followed below.
  if (!existing || existing == pHead) {
    insertItemAtHead(item);
    return;
  }
  item->pNext = existing;
  item->pPrev = existing->pPrev;
  existing->pPrev->pNext = item;
  existing->pPrev = item;
  ++numItems;
}

// On an empty list this asserts, then returns null and stores null in *out.
AsyncFileSystem::t_fileOperation* AsyncFileSystem::fileOperationList::removeFromHead(t_fileOperation** out) {
  ZASSERT(pHead, "Warning: Trying to remove an item from the head of the list when it is empty!");
  t_fileOperation* item = pHead;
  if (item) remove(item);
  if (out) *out = item;
  return item;
}

AsyncFileSystem::t_fileOperation* AsyncFileSystem::fileOperationList::removeFromTail(t_fileOperation** out) {
  ZASSERT(pHead, "Warning: Trying to remove an item from the tail of the list when it is empty!");
  t_fileOperation* item = pTail;
  if (item) remove(item);
  if (out) *out = item;
  return item;
}

// The item must be on this very list: one without neighbours is taken to be the only entry, so a
// stray item would clear both ends and spoil the count.
void AsyncFileSystem::fileOperationList::remove(t_fileOperation* item) {
  if (item->pPrev) item->pPrev->pNext = item->pNext; else pHead = item->pNext;
  if (item->pNext) item->pNext->pPrev = item->pPrev; else pTail = item->pPrev;
  item->pNext = nullptr;
  item->pPrev = nullptr;
  --numItems;
}

bool AsyncFileSystem::fileOperationList::contains(const t_fileOperation* item) const {
  for (const t_fileOperation* p = pHead; p; p = p->pNext)
    if (p == item) return true;
  return false;
}

// ---------------------------------------------------------------------------
// Start-up and shut-down

namespace {

// The single file system's place: made by instance(), emptied only by the
// tests' destroyInstanceForTest, destroyed at program exit.
std::optional<AsyncFileSystem>& singleFileSystem() {
  // Built on the first call, so it does not depend on the order in which the files' globals are
  // initialised.
  static std::optional<AsyncFileSystem> s_instance;
  return s_instance;
}

}  // namespace

AsyncFileSystem& AsyncFileSystem::instance() {
  std::optional<AsyncFileSystem>& fs = singleFileSystem();
  if (!fs) fs.emplace(false);
  return *fs;
}

void AsyncFileSystem::destroyInstanceForTest() { singleFileSystem().reset(); }

AsyncFileSystem::AsyncFileSystem(bool singleStepWorker)
    : m_threadID(-1),
      m_pStack(nullptr),
      m_fileOpStore(),
      m_queueAccessSemaphoreID(-1),
      m_pRpcMemory(nullptr),
      l_rpcXmit(nullptr),
      l_rpcRcv(nullptr),
      l_unalignedChunkRcv(nullptr),
      m_rpcRcvAddress(0),
      m_unalignedChunkAddress(0),
      l_Cd() {
  // Records are taken from the head of the free list and given back at its tail, so a released
  // handle is reused as late as possible.
  for (t_fileOperation& op : m_fileOpStore) {
    op.status = FILEOP_STATUS_INVALID;
    m_freeOpList.insertItemAtTail(&op);
  }

  // The remote-call buffers, each on its own 64-byte boundary.
  m_pRpcMemory = SRB_NEW unsigned char[RPC_XMIT_BYTES + 2 * RPC_RCV_BYTES + RPC_BUFFER_ALIGN];
  // The block is 128 + 2 * 64 + 64 = 320 bytes; the last 64 make room for the alignment shift.
  // Since 128 and 64 are multiples of 64, aligning the first buffer aligns the other two.
  l_rpcXmit = alignUp(m_pRpcMemory);
  l_rpcRcv = l_rpcXmit + RPC_XMIT_BYTES;
  l_unalignedChunkRcv = l_rpcRcv + RPC_RCV_BYTES;
  m_rpcRcvAddress = eeAddress(l_rpcRcv, RPC_RCV_BYTES);
  m_unalignedChunkAddress = eeAddress(l_unalignedChunkRcv, CHUNK_UNIT);
  if (!m_rpcRcvAddress || !m_unalignedChunkAddress) host::fatalHang("AsyncFileSystem: no console address for its buffers");

  // The server comes first: the worker needs the bound client, and the version check uses the same
  // buffers as the worker.
  startServer();
  startWorker(singleStepWorker);
}

void AsyncFileSystem::startServer() {
  loadIopModule("iop/modules/ZFileio.irx", nullptr);

  for (int attempts = 1;; ++attempts) {
    if (sceSifBindRpc(&l_Cd, kZFileioServer, 0) < 0) {
      ZASSERT(0, "error: sceSifBindRpc on ZFileIO\n");
    }
    // The volatile counter keeps the compiler from removing the empty loop.
    for (volatile int i = 0; i < BIND_PAUSE_ITERATIONS; i = i + 1) {
    }
    // A bind call can succeed while the server is not registered yet; only a non-null server field
    // shows that it was found.
    if (l_Cd.server) break;
    if (attempts == MAX_BIND_ATTEMPTS) host::fatalHang("AsyncFileSystem: no ZFileio server to bind");
  }

  // The version is the first word of the reply; the check names it as the
  // reply word so that the report reads as the module's protocol does.
  const int32_t version = callServer(ZFILEIO_FN_PROTOCOL, 0);
  {
    [[maybe_unused]] const int32_t* l_rpcRcv = &version;
    ZASSERT(l_rpcRcv[0] == ZFILEIO_VERSION, "ZFileio version mismatch\n");
  }
}

void AsyncFileSystem::startWorker(bool singleStepWorker) {
  m_pStack = SRB_NEW unsigned char[WORKER_STACK_SIZE];

  SemaParam sema = {};
  // One token at most, so the semaphore works as a mutex; lock() must not be nested.
  sema.initCount = 1;
  sema.maxCount = 1;
  m_queueAccessSemaphoreID = CreateSema(&sema);
  if (m_queueAccessSemaphoreID < 0) host::fatalHang("AsyncFileSystem: can't create its semaphore");

  ThreadParam thread = {};
  thread.entry = afsThread;
  thread.stack = m_pStack;
  thread.stackSize = WORKER_STACK_SIZE;
  thread.gpReg = nullptr;  // no global pointer register on the host
  thread.initPriority = WORKER_PRIORITY;
  m_threadID = CreateThread(&thread);
  if (m_threadID < 0) host::fatalHang("AsyncFileSystem: can't create its worker thread");
  if (singleStepWorker) eeThreadSetSingleStep(m_threadID, true);
  // Started last, because the worker takes the semaphore and runs on the stack made above.
  StartThread(m_threadID, this);
}

AsyncFileSystem::~AsyncFileSystem() {
  // The thread must be gone before its stack, semaphore and buffers are freed. A negative id means
  // that the object was never created.
  if (m_threadID >= 0) {
    TerminateThread(m_threadID);
    DeleteThread(m_threadID);
  }
  if (m_queueAccessSemaphoreID >= 0) DeleteSema(m_queueAccessSemaphoreID);
  delete[] m_pStack;
  m_pStack = nullptr;
  m_freeOpList.empty();
  m_queuedOpList.empty();
  m_finishedOpList.empty();
  // The console addresses are given back while the memory they stand for still exists.
  eeAddressRelease(m_rpcRcvAddress);
  eeAddressRelease(m_unalignedChunkAddress);
  delete[] m_pRpcMemory;
  m_pRpcMemory = nullptr;
}

// ---------------------------------------------------------------------------
// Requests (main thread)

void AsyncFileSystem::lock() { WaitSema(m_queueAccessSemaphoreID); }
void AsyncFileSystem::unlock() { SignalSema(m_queueAccessSemaphoreID); }

// Handle 1 is index 0 of the store. Zero, negative and too large handles give null, which the
// callers turn into a harmless answer.
AsyncFileSystem::t_fileOperation* AsyncFileSystem::record(int op) {
  if (op < 1 || op > NUM_FILE_OPS) return nullptr;
  return &m_fileOpStore[op - 1];
}

int AsyncFileSystem::handleOf(const t_fileOperation* item) const {
  return static_cast<int>(item - m_fileOpStore) + 1;
}

// The returned record is on no list until addToQueuedList, so the caller can fill it in without
// the lock. Every request field is reset here, since the record may carry values from an earlier
// use.
AsyncFileSystem::t_fileOperation* AsyncFileSystem::newRequest(e_operation operation, int priority) {
  lock();
  // Testing first avoids the assertion that removeFromHead raises on an empty list.
  t_fileOperation* item = m_freeOpList.isEmpty() ? nullptr : m_freeOpList.removeFromHead();
  unlock();
  if (!item) {
    ZCore::dprintf("No free fileOps available\n");
    return nullptr;
  }
  item->operation = operation;
  item->fileHandle = -1;
  item->seekDest = 0;
  item->numBytes = 0;
  item->remainingBytes = -1;
  item->buffer = nullptr;
  item->priority = priority;
  item->seekWhence = AFS_SEEK_SET;
  item->autoRelease = false;
  item->bufferType = BUFFER_TYPE_EE;
  item->fileName[0] = 0;
  return item;
}

// Lower numbers are served first, and equal ones in order of arrival: a new 3 in a queue of 1, 3,
// 3, 5 goes just before the 5. The caller holds the lock.
void AsyncFileSystem::insertByPriority(t_fileOperation* item) {
  t_fileOperation* before = m_queuedOpList.pHead;
  while (before && before->priority <= item->priority) before = before->pNext;
  if (before) m_queuedOpList.insertItemBefore(before, item);
  else m_queuedOpList.insertItemAtTail(item);
}

int AsyncFileSystem::addToQueuedList(t_fileOperation* item) {
  lock();
  item->status = FILEOP_STATUS_BUSY;
  item->returnValue = -1;
  insertByPriority(item);
  unlock();
  // The item is queued before the wake-up, so the worker finds it when it looks.
  WakeupThread(m_threadID);
  return handleOf(item);
}

int AsyncFileSystem::open(const char* name, e_mode mode, int priority) {
  (void)mode;
  if (!name) {
    ZCore::dprintf("AsyncFileSystem::open: no file name\n");
    return INVALID_FILE_OP;
  }
  const int length = zstrlen(name);
  // Checked before a record is taken, so a refused name uses none up.
  if (length > MAX_OPEN_NAME_LENGTH) {
    ZCore::dprintf("AsyncFileSystem::open: file name too long (%d characters, at most %d): %s\n", length,
                   MAX_OPEN_NAME_LENGTH, name);
    return INVALID_FILE_OP;
  }
  t_fileOperation* item = newRequest(OPERATION_OPEN, priority);
  if (!item) return INVALID_FILE_OP;
  zmemcpy(item->fileName, name, length + 1);
  return addToQueuedList(item);
}

int AsyncFileSystem::close(int fileHandle, int priority, bool autoRelease) {
  t_fileOperation* item = newRequest(OPERATION_CLOSE, priority);
  if (!item) return INVALID_FILE_OP;
  item->fileHandle = fileHandle;
  // With autoRelease the record goes straight back to the free list when done, so its result can't
  // be collected and releaseFileOp must not be called for it.
  item->autoRelease = autoRelease;
  return addToQueuedList(item);
}

int AsyncFileSystem::read(int fileHandle, unsigned char* buffer, unsigned numBytes, e_bufferRamType bufferType,
                          int priority) {
  // The counts are kept as signed 32-bit values, which a larger size would turn negative.
  if (numBytes > static_cast<unsigned>(INT_MAX)) {
    ZCore::dprintf("AsyncFileSystem::read: %u bytes is more than one read can move\n", numBytes);
    return INVALID_FILE_OP;
  }
  t_fileOperation* item = newRequest(OPERATION_READ, priority);
  if (!item) return INVALID_FILE_OP;
  item->fileHandle = fileHandle;
  item->buffer = buffer;
  item->numBytes = static_cast<int32_t>(numBytes);
  // Equal counts mark a read that has not begun; stepRead relies on this to reset its total.
  item->remainingBytes = static_cast<int32_t>(numBytes);
  item->bufferType = bufferType;
  return addToQueuedList(item);
}

int AsyncFileSystem::seek(int fileHandle, int offset, e_whence whence, int priority) {
  t_fileOperation* item = newRequest(OPERATION_SEEK, priority);
  if (!item) return INVALID_FILE_OP;
  item->fileHandle = fileHandle;
  // A seek has no byte count, so its signed offset travels in this field.
  item->numBytes = offset;
  item->seekWhence = whence;
  return addToQueuedList(item);
}

int AsyncFileSystem::getSize(int fileHandle, int priority) {
  t_fileOperation* item = newRequest(OPERATION_GETSIZE, priority);
  if (!item) return INVALID_FILE_OP;
  item->fileHandle = fileHandle;
  return addToQueuedList(item);
}

AsyncFileSystem::e_fileOpStatus AsyncFileSystem::getStatus(int op) {
  t_fileOperation* item = record(op);
  if (!item) return FILEOP_STATUS_INVALID;
  lock();
  const e_fileOpStatus status = item->status;
  unlock();
  return status;
}

int AsyncFileSystem::getReturnValue(int op) {
  t_fileOperation* item = record(op);
  if (!item) return -1;
  lock();
  // -1 stands for a failed operation as well as an unfinished one; getStatus tells them apart.
  const int value = item->status == FILEOP_STATUS_COMPLETE ? item->returnValue : -1;
  unlock();
  return value;
}

// Accepts only finished operations; one still queued stays there untouched. The assertion is
// raised after unlock, so the lock is not held while it reports.
void AsyncFileSystem::releaseFileOp(int op) {
  t_fileOperation* item = record(op);
  if (!item) return;
  lock();
  const bool finished = m_finishedOpList.contains(item);
  if (finished) {
    m_finishedOpList.remove(item);
    item->status = FILEOP_STATUS_INVALID;
    m_freeOpList.insertItemAtTail(item);
  }
  unlock();
  if (!finished) {
    ZASSERT(0, "Failed to find release item in finished list\n");
  }
}

void AsyncFileSystem::modifyPriority(int op, int priority) {
  t_fileOperation* item = record(op);
  if (!item) return;
  lock();
  // Taking the item out and inserting it again keeps the queue sorted, and places it behind others
  // of the same priority. Operations that are no longer queued are left alone.
  if (m_queuedOpList.contains(item)) {
    m_queuedOpList.remove(item);
    item->priority = priority;
    insertByPriority(item);
  }
  unlock();
}

// ---------------------------------------------------------------------------
// The worker

void AsyncFileSystem::afsThread(void* self) { static_cast<AsyncFileSystem*>(self)->serveQueue(); }

// Sleeps until woken, then works until the queue is empty. The head is looked up again after each
// step, so a more urgent request overtakes a long read between two chunks, and the read later goes
// on from its remaining count.
void AsyncFileSystem::serveQueue() {
  for (;;) {
    SleepThread();
    lock();
    t_fileOperation* current = m_queuedOpList.pHead;
    unlock();
    while (current) {
      // The item stays on the queue during its step, which runs without the lock so that the main
      // thread can go on adding requests.
      const bool complete = performStep(current);
      lock();
      if (complete) {
        // Removed by pointer and not from the head, because a more urgent item may have been put
        // in front of it during the step.
        m_queuedOpList.remove(current);
        if (current->autoRelease) {
          current->status = FILEOP_STATUS_INVALID;
          m_freeOpList.insertItemAtTail(current);
        } else {
          // Status and list change under one lock, so whoever sees COMPLETE also finds the item on
          // the finished list.
          current->status = FILEOP_STATUS_COMPLETE;
          m_finishedOpList.insertItemAtTail(current);
        }
      }
      current = m_queuedOpList.pHead;
      unlock();
    }
  }
}

// Words are stored little-endian whatever the host; index 2 fills bytes 8 to 11.
void AsyncFileSystem::setRequestWord(int index, uint32_t value) {
  unsigned char* at = l_rpcXmit + 4 * index;
  at[0] = static_cast<unsigned char>(value);
  at[1] = static_cast<unsigned char>(value >> 8);
  at[2] = static_cast<unsigned char>(value >> 16);
  at[3] = static_cast<unsigned char>(value >> 24);
}

int32_t AsyncFileSystem::callServer(unsigned fno, int ssize) {
  if (sceSifCallRpc(&l_Cd, fno, 0, l_rpcXmit, ssize, l_rpcRcv, RPC_REPLY_BYTES, nullptr, nullptr) < 0) return -1;
  // The reply is written to memory behind the CPU cache, so it is read through the uncached
  // address. A failed call and a missing pointer both give -1.
  volatile int32_t* reply = eeUncachedPointer<int32_t>(m_rpcRcvAddress);
  return reply ? *reply : -1;
}

// True means that the operation is over, whether it succeeded or failed. Only stepRead can return
// false, to be called again for its next chunk.
bool AsyncFileSystem::performStep(t_fileOperation* item) {
  switch (item->operation) {
    case OPERATION_OPEN: {
      using s32 [[maybe_unused]] = int32_t;
      [[maybe_unused]] const t_fileOperation* pCurrentOp = item;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wsign-compare"
      ZASSERT(zstrlen(pCurrentOp->fileName) < sizeof(s32)*NUM_RPC_XMIT_ARGS-1);
#pragma GCC diagnostic pop
      const int length = zstrlen(item->fileName);
      if (length >= RPC_XMIT_BYTES - 1) {  // cannot be sent (open() refuses such names)
        item->returnValue = -1;
        return true;
      }
      // The full 128 bytes are sent, so the buffer is cleared first to keep an earlier request's
      // words from following the name.
      zmemset(l_rpcXmit, 0, RPC_XMIT_BYTES);
      zmemcpy(l_rpcXmit, item->fileName, length + 1);
      item->returnValue = callServer(ZFILEIO_FN_OPEN, RPC_XMIT_BYTES);
      return true;
    }
    case OPERATION_CLOSE:
      setRequestWord(0, static_cast<uint32_t>(item->fileHandle));
      item->returnValue = callServer(ZFILEIO_FN_CLOSE, RPC_REQUEST_BYTES);
      return true;
    case OPERATION_READ:
      return item->bufferType == BUFFER_TYPE_IOP ? stepReadIop(item) : stepRead(item);
    case OPERATION_WRITE:
      // No server function exists for writing, so the operation fails at once.
      item->returnValue = -1;
      return true;
    case OPERATION_SEEK: {
      if (item->seekWhence > AFS_SEEK_END) {
        ZASSERT(0);
        item->returnValue = -1;
        return true;
      }
      setRequestWord(0, static_cast<uint32_t>(item->fileHandle));
      setRequestWord(1, static_cast<uint32_t>(item->numBytes));
      setRequestWord(2, item->seekWhence);
      item->returnValue = callServer(ZFILEIO_FN_SEEK, RPC_REQUEST_BYTES);
      return true;
    }
    case OPERATION_GETSIZE:
      setRequestWord(0, static_cast<uint32_t>(item->fileHandle));
      item->returnValue = callServer(ZFILEIO_FN_SIZE, RPC_REQUEST_BYTES);
      return true;
  }
  ZASSERT(0);
  item->returnValue = -1;
  return true;
}

// The buffer pointer carries a 32-bit address in the I/O processor's memory, so it is passed on
// and never read through here. All the bytes are asked for in one call, and the server's answer
// becomes the result.
bool AsyncFileSystem::stepReadIop(t_fileOperation* item) {
  const uint32_t base = static_cast<uint32_t>(reinterpret_cast<uintptr_t>(item->buffer));
  const uint32_t done = static_cast<uint32_t>(item->numBytes - item->remainingBytes);
  setRequestWord(0, static_cast<uint32_t>(item->fileHandle));
  setRequestWord(1, base + done);
  setRequestWord(2, static_cast<uint32_t>(item->remainingBytes));
  item->returnValue = callServer(ZFILEIO_FN_READ_IOP, RPC_REQUEST_BYTES);
  if (item->returnValue >= 0) item->remainingBytes -= item->returnValue;
  return true;
}

// Moves one chunk per call. A destination 10 bytes past a boundary with 200 bytes to read takes
// three: 54 through the bounce buffer to reach the boundary, 128 directly, then the last 18
// through the bounce buffer.
bool AsyncFileSystem::stepRead(t_fileOperation* item) {
  // Replaces the -1 set at queuing, since the chunks add up in returnValue. A read of zero bytes
  // therefore completes with 0.
  if (item->remainingBytes == item->numBytes) item->returnValue = 0;
  if (item->remainingBytes <= 0) return true;
  if (!item->buffer) {  // nowhere to put the bytes
    item->remainingBytes = 0;
    item->returnValue = -1;
    return true;
  }

  unsigned char* destination = item->buffer + (item->numBytes - item->remainingBytes);
  const int misalignment = static_cast<int>(reinterpret_cast<uintptr_t>(destination) & (CHUNK_UNIT - 1));
  int32_t n;
  bool bounce;
  if (misalignment != 0) {
    n = CHUNK_UNIT - misalignment;
    if (n > item->remainingBytes) n = item->remainingBytes;
    bounce = true;
  } else if (item->remainingBytes >= CHUNK_UNIT) {
    // Rounded down to whole units: 3616 remaining bytes give 3584 here and leave 32 for a bounced
    // chunk.
    n = item->remainingBytes > MAX_CHUNK_BYTES ? MAX_CHUNK_BYTES : (item->remainingBytes & ~(CHUNK_UNIT - 1));
    bounce = false;
  } else {
    n = item->remainingBytes;
    bounce = true;
  }

  setRequestWord(0, static_cast<uint32_t>(item->fileHandle));
  setRequestWord(2, static_cast<uint32_t>(n));
  int32_t r = -1;
  if (bounce) {
    setRequestWord(1, eeUncached(m_unalignedChunkAddress));
    r = callServer(ZFILEIO_FN_READ_EE, RPC_REQUEST_BYTES);
    // The count is checked before copying, so an answer larger than the request can't run past the
    // chunk.
    if (r > 0 && r <= n) {
      volatile unsigned char* chunk =
          static_cast<volatile unsigned char*>(eeHostPointer(eeUncached(m_unalignedChunkAddress), CHUNK_UNIT));
      for (int32_t i = 0; i < r; ++i) destination[i] = chunk[i];
    }
  } else {
    // Drops the cached lines so that they neither hide nor overwrite the data arriving in memory.
    // The end address is inclusive, and as the chunk covers whole 64-byte units, no neighbouring
    // data shares its lines.
    InvalidDCache(destination, destination + n - 1);
    const uint32_t address = eeAddress(destination, static_cast<size_t>(n));
    // Without a console address no call is made, and r stays -1, which ends the read as failed
    // below.
    if (address) {
      setRequestWord(1, address);
      r = callServer(ZFILEIO_FN_READ_EE, RPC_REQUEST_BYTES);
      eeAddressRelease(address);
    }
  }

  if (r >= 0 && r <= n) {
    item->returnValue += r;
    item->remainingBytes -= r;
  }
  // A short chunk fails the whole read: if 64 bytes are asked for and 60 come, the result is -1
  // and not 60, though the bytes that arrived stay in the buffer.
  if (r != n) {  // short, failed or more than asked: the read ends
    item->remainingBytes = 0;
    item->returnValue = -1;
  }
  return item->remainingBytes == 0;
}
