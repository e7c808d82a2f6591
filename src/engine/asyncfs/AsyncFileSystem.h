// AsyncFileSystem: file operations that the main thread starts and polls.
//
// The main thread asks for an operation (open, read, seek, size, close) and
// gets an operation handle at once; a worker thread performs the operations
// by remote calls to the IOP file server (ZFileio.irx, server 0x12347) and
// files each finished one. The main thread polls getStatus until it reads
// FILEOP_STATUS_COMPLETE, takes getReturnValue, then calls releaseFileOp. A
// close made with autoRelease frees its record by itself and must be neither
// polled nor released.
//
// Records. Eight operation records live in the object; each is on exactly
// one of three lists: free, queued (waiting or in progress) or finished. The
// queue is ordered by ascending priority value (lower is more urgent), equal
// values in arrival order. An operation handle is the record's number, 1 to
// 8; 0 is the invalid handle. A request that cannot be made (no free record,
// a name too long for the open request, a read larger than 2 GB) prints why
// and returns 0; getStatus, getReturnValue, releaseFileOp and modifyPriority
// treat 0 (and any number that is not a record's) as no operation:
// FILEOP_STATUS_INVALID, -1, nothing.
//
// The worker. It sleeps until a request wakes it (a wake-up sent while it is
// busy is counted, so none is lost), then serves the head of the queue one
// step at a time. Every operation is one remote call, except a read into
// main memory, which moves one chunk per step: the unaligned head and a tail
// under 64 bytes through a 64-byte bounce buffer, whole 64-byte units (at
// most 8,192 bytes a call) straight into the caller's buffer. After each
// step it takes the head of the queue again, so an operation queued with a
// more urgent priority waits for at most one chunk of a long read.
//
// Locking. One binary semaphore guards the three lists and every record's
// status, and the returnValue of every record that is not in progress. The
// worker fills the record it is serving (progress, returnValue) without it:
// nobody else reads those fields until the status says complete, and that is
// set under the semaphore. The remote-call buffers belong to the worker.
//
// Results: open, the server's handle (negative on failure); close, the
// server's result; read, the bytes transferred in all, or -1 when any chunk
// came back short or failed; seek, the new position; size, the file size;
// write is not supported and completes with -1.
//
// Threads: every public call is for the main thread; the worker is internal.
#pragma once
#include <cstdint>

#include "eesif.h"

class AsyncFileSystem {
 public:
  enum e_operation : uint8_t {
    OPERATION_OPEN = 0,
    OPERATION_CLOSE = 1,
    OPERATION_READ = 2,
    OPERATION_WRITE = 3,
    OPERATION_SEEK = 4,
    OPERATION_GETSIZE = 5,
  };
  enum e_whence : uint8_t {
    AFS_SEEK_SET = 0,
    AFS_SEEK_CUR = 1,
    AFS_SEEK_END = 2,
  };
  enum e_fileOpStatus : uint8_t {
    FILEOP_STATUS_INVALID = 0,   // free
    FILEOP_STATUS_BUSY = 1,      // queued or in progress
    FILEOP_STATUS_COMPLETE = 2,  // finished, result available
  };
  enum e_bufferRamType : uint8_t {
    BUFFER_TYPE_EE = 0,   // main memory
    BUFFER_TYPE_IOP = 1,  // IOP memory
  };
  // The open mode: accepted and not sent (the server opens for reading).
  enum e_mode {
    MODE_READ = 0,
  };

  static constexpr int NUM_FILE_OPS = 8;
  static constexpr int INVALID_FILE_OP = 0;
  static constexpr int FILE_NAME_SIZE = 256;
  // Longest name the open request carries (128 bytes, terminator included,
  // one byte spare).
  static constexpr int MAX_OPEN_NAME_LENGTH = 126;
  static constexpr int WORKER_PRIORITY = 63;
  static constexpr int WORKER_STACK_SIZE = 8192;

  struct t_fileOperation {
    e_operation operation;
    int32_t fileHandle;      // the server's handle (open: -1)
    int32_t seekDest;        // not used by any operation
    int32_t numBytes;        // read: bytes wanted; seek: the offset; else 0
    int32_t remainingBytes;  // read: bytes still to transfer; else -1
    // read: the destination; for BUFFER_TYPE_IOP it carries the IOP address
    // (reinterpret_cast from the 32-bit address), never dereferenced here.
    unsigned char* buffer;
    int32_t priority;        // lower values are served first
    int32_t returnValue;     // the result; -1 until complete
    e_whence seekWhence;
    e_fileOpStatus status;
    bool autoRelease;
    e_bufferRamType bufferType;
    char fileName[FILE_NAME_SIZE];  // open: the device path
    t_fileOperation* pNext;
    t_fileOperation* pPrev;
  };

  // An intrusive doubly linked list of records through pNext / pPrev. It
  // never owns the records.
  class fileOperationList {
   public:
    fileOperationList();
    ~fileOperationList();

    void empty();  // forgets every item without touching it
    bool isEmpty() const { return numItems == 0; }
    void insertItemAtTail(t_fileOperation* item);
    void insertItemAtHead(t_fileOperation* item);
    // Inserts item before existing; before the head means at the head.
    void insertItemBefore(t_fileOperation* existing, t_fileOperation* item);
    // Remove and return the end item (also through out when given); on an
    // empty list: an assertion, nothing changes and the result is null.
    t_fileOperation* removeFromHead(t_fileOperation** out = nullptr);
    t_fileOperation* removeFromTail(t_fileOperation** out = nullptr);
    // Removes item, which must be in this list.
    void remove(t_fileOperation* item);
    bool contains(const t_fileOperation* item) const;

    t_fileOperation* pHead;
    t_fileOperation* pTail;
    int32_t numItems;
  };

  // The single file system, made on the first call (the IOP file server is
  // loaded and bound, the worker started) and destroyed at program exit.
  static AsyncFileSystem& instance();
  // Tests only: destroys the single file system (its worker is stopped and
  // joined, its semaphore deleted); the next instance() makes a new one.
  // Call it before the kernel model is reset (eeKernelResetForTest), which
  // frees every semaphore but leaves a running thread alone: a file system
  // kept across the reset would go on with a semaphore id that is no longer
  // its own. Operations still queued are dropped, so let them finish first;
  // nothing may keep a reference to the old file system.
  static void destroyInstanceForTest();

  // Tests only: a file system of its own, alive while the object lives, with
  // its worker in single-step mode when singleStepWorker is set (the test
  // then runs it with eeThreadStep(getWorkerThreadId())). At most one file
  // system should serve requests at a time; the server is shared.
  explicit AsyncFileSystem(bool singleStepWorker);
  ~AsyncFileSystem();
  AsyncFileSystem(const AsyncFileSystem&) = delete;
  AsyncFileSystem& operator=(const AsyncFileSystem&) = delete;

  // Requests: each returns the operation handle, or 0 when nothing was
  // queued. name is a device path (SRBFilename::getAsChar).
  int open(const char* name, e_mode mode, int priority);
  int close(int fileHandle, int priority, bool autoRelease);
  int read(int fileHandle, unsigned char* buffer, unsigned numBytes, e_bufferRamType bufferType, int priority);
  int seek(int fileHandle, int offset, e_whence whence, int priority);
  int getSize(int fileHandle, int priority);

  e_fileOpStatus getStatus(int op);
  // The result of a completed operation; -1 while it is not complete.
  int getReturnValue(int op);
  // Gives a finished operation's record back to the free list.
  void releaseFileOp(int op);
  // Re-queues a still queued operation under a new priority.
  void modifyPriority(int op, int priority);

  int getWorkerThreadId() const { return m_threadID; }

 private:
  t_fileOperation* record(int op);
  int handleOf(const t_fileOperation* item) const;
  // Takes a record from the free list and gives it the request defaults, or
  // prints why not and returns null.
  t_fileOperation* newRequest(e_operation operation, int priority);
  int addToQueuedList(t_fileOperation* item);
  void insertByPriority(t_fileOperation* item);

  void startServer();
  void startWorker(bool singleStepWorker);
  static void afsThread(void* self);
  void serveQueue();
  // One step of item; true when the operation is complete.
  bool performStep(t_fileOperation* item);
  bool stepRead(t_fileOperation* item);
  bool stepReadIop(t_fileOperation* item);
  // One remote call with ssize request bytes; the reply, or -1 when the
  // call itself failed.
  int32_t callServer(unsigned fno, int ssize);
  void setRequestWord(int index, uint32_t value);

  void lock();
  void unlock();

  int m_threadID;
  unsigned char* m_pStack;
  t_fileOperation m_fileOpStore[NUM_FILE_OPS];

  fileOperationList m_freeOpList;
  fileOperationList m_queuedOpList;
  fileOperationList m_finishedOpList;
  int m_queueAccessSemaphoreID;

  // Remote-call buffers, each 64-byte aligned inside m_pRpcMemory: the
  // 128-byte request (l_rpcXmit), the 64-byte reply (l_rpcRcv, read through
  // its uncached address) and the 64-byte bounce buffer (l_unalignedChunkRcv,
  // uncached too); l_Cd is the bound server's client record.
  unsigned char* m_pRpcMemory;
  unsigned char* l_rpcXmit;
  unsigned char* l_rpcRcv;
  unsigned char* l_unalignedChunkRcv;
  uint32_t m_rpcRcvAddress;
  uint32_t m_unalignedChunkAddress;
  SifRpcClientData_t l_Cd;
};
