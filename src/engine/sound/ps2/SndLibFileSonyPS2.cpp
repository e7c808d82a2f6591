#include "SndLibFileSonyPS2.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "SRBFilename.h"
#include "SRBMemory.h"
#include "ZAudioIOP.h"
#include "ZCore.h"
#include "ZDebugPrintf.h"
#include "eefileio.h"
#include "eesif.h"
#include "iopmemory.h"

unsigned _fsLast = 0;
unsigned _fsProcessing = 0;

namespace {

// The console's open flags by mode: read-only, write-only and create,
// read-write and create, all without waiting.
constexpr int kOpenRead = SCE_NOWAIT | SCE_RDONLY;
constexpr int kOpenWrite = SCE_NOWAIT | SCE_CREAT | SCE_WRONLY;
constexpr int kOpenReadWrite = SCE_NOWAIT | SCE_CREAT | SCE_RDWR;

// The temporary buffer of an IOP read: the requested size, room to align
// its start to 64 bytes and to round the transfer up to 16.
constexpr int kTempSlack = 80;

// How often the destructor asks after a request of its own before it gives
// up waiting (a request finishes after a few polls).
constexpr int kDrainPolls = 1000;

// Every object that holds a ticket.
SndLibFileSonyPS2* g_holders = nullptr;

uint8_t* align64(uint8_t* p) {
  return p + ((64 - (reinterpret_cast<uintptr_t>(p) & 63u)) & 63u);
}

// The IOP address a read into IOP memory carries in its buffer pointer.
uint32_t iopAddress(const void* p) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(p)); }

// True while the descriptor's no-wait request still executes.
bool executing(int fd) { return fd >= 0 && sceIoctl(fd, SCE_FS_EXECUTING, nullptr) > 0; }

}  // namespace

SndLibFileSonyPS2::SndLibFileSonyPS2()
    : fd(-1),
      result(-1),
      m_dmaId(0),
      m_tempBuffer(nullptr),
      m_position(0),
      m_length(0),
      m_readSize(0),
      m_destination(nullptr),
      m_bufferType(SNDLIB_FILE_BUFFER_TYPE_NORMAL),
      m_parkedOp(kParkedNone),
      m_parkedPosition(0),
      m_parkedOffset(0),
      m_parkedBuffer(nullptr),
      m_parkedSize(0),
      m_parkedBufferType(0),
      m_parkedName(),
      m_parkedMode(0),
      m_ticket(0),
      m_holdsTicket(false),
      m_prevHolder(nullptr),
      m_nextHolder(nullptr),
      m_startingParked(false) {}

SndLibFileSonyPS2::~SndLibFileSonyPS2() {
  if (fd >= 0) {
    ZCore::dprintf("<WARNING> SndLibFileSonyPS2 destroying instance whith open file...\n");
    // The console takes one request at a time: a request of this file that
    // still executes is let finish before the close, and the close itself
    // is seen through, so the descriptor and the console are free after.
    for (int polls = 0; polls < kDrainPolls && executing(fd); ++polls) {
    }
    if (sceClose(fd) >= 0)
      for (int polls = 0; polls < kDrainPolls && executing(fd); ++polls) {
      }
    fd = -1;
  }
  dropTransfer();
  if (m_holdsTicket) {
    const bool running = m_ticket == _fsProcessing;
    unlinkHolder();
    if (running) advanceQueue();
  }
}

// ---- the queue ---------------------------------------------------------------

void SndLibFileSonyPS2::unlinkHolder() {
  if (!m_holdsTicket) return;
  if (m_prevHolder)
    m_prevHolder->m_nextHolder = m_nextHolder;
  else
    g_holders = m_nextHolder;
  if (m_nextHolder) m_nextHolder->m_prevHolder = m_prevHolder;
  m_prevHolder = m_nextHolder = nullptr;
  m_holdsTicket = false;
}

void SndLibFileSonyPS2::advanceQueue() {
  ++_fsProcessing;
  // A ticket nobody holds any more belongs to a destroyed object: skip it.
  while (_fsProcessing != _fsLast) {
    bool held = false;
    for (const SndLibFileSonyPS2* h = g_holders; h && !held; h = h->m_nextHolder) held = h->m_ticket == _fsProcessing;
    if (held) break;
    ++_fsProcessing;
  }
}

void SndLibFileSonyPS2::takeTicket() {
  // An object has one operation at a time; one that takes a new ticket
  // before its last operation completed gives the old ticket up.
  if (m_holdsTicket) {
    const bool running = m_ticket == _fsProcessing;
    unlinkHolder();
    if (running) advanceQueue();
  }
  m_ticket = _fsLast++;
  m_holdsTicket = true;
  m_prevHolder = nullptr;
  m_nextHolder = g_holders;
  if (g_holders) g_holders->m_prevHolder = this;
  g_holders = this;
}

void SndLibFileSonyPS2::releaseTicket() {
  unlinkHolder();
  advanceQueue();
}

bool SndLibFileSonyPS2::park(ParkedOp op) {
  if (m_startingParked || m_parkedOp != kParkedNone || _fsProcessing == _fsLast) return false;
  m_parkedOp = op;
  takeTicket();
  return true;
}

void SndLibFileSonyPS2::resetQueueForTest() {
  g_holders = nullptr;
  _fsLast = _fsProcessing = 0;
}

// ---- helpers -------------------------------------------------------------------

int SndLibFileSonyPS2::_fsHack(const char* path) {
  const int probe = sceOpen(path, SCE_RDONLY);
  if (probe < 0) return -1;
  const int length = sceLseek(probe, 0, SCE_SEEK_END);
  sceClose(probe);
  return length;
}

bool SndLibFileSonyPS2::isDMAComplete(int id) { return sceSifDmaStat(static_cast<unsigned>(id)) < 0; }

void SndLibFileSonyPS2::dropTransfer() {
  delete[] m_tempBuffer;
  m_tempBuffer = nullptr;
  m_dmaId = 0;
}

long SndLibFileSonyPS2::getPosition() { return fd >= 0 ? static_cast<long>(m_position) : -1; }
long SndLibFileSonyPS2::getLength() { return fd >= 0 ? static_cast<long>(m_length) : -1; }

// ---- operations ------------------------------------------------------------------

void SndLibFileSonyPS2::open(const char* filename, e_SndLibFileMode mode) {
  // A name longer than the parked copy holds opens nothing, parked or not.
  if (!filename || std::strlen(filename) > static_cast<size_t>(kMaxName)) {
    SndLibFile::open(filename, mode);
    result = -1;
    return;
  }
  const bool fromPark = m_startingParked;
  if (park(kParkedOpen)) {
    std::memcpy(m_parkedName, filename, std::strlen(filename) + 1);
    m_parkedMode = static_cast<uint8_t>(mode);
    ZDebugPrintf::channel_printf(0, "Queued open\n");
    return;
  }
  SndLibFile::open(filename, mode);
  char name[kMaxName + 8];
  std::snprintf(name, sizeof name, "SOUND/%s", filename);
  SRBFilename path(name);
  const char* device = path.getAsChar();
  m_length = _fsHack(device);
  int flags = 0;
  switch (mode) {
    case SNDLIB_FILE_MODE_READ: flags = kOpenRead; break;
    case SNDLIB_FILE_MODE_WRITE: flags = kOpenWrite; break;
    case SNDLIB_FILE_MODE_READ_WRITE: flags = kOpenReadWrite; break;
  }
  fd = flags ? sceOpen(device, flags) : -1;
  if (fd < 0) fd = -1;
  result = fd >= 0 ? 0 : -1;
  m_position = 0;
  if (!fromPark && fd >= 0) takeTicket();
}

void SndLibFileSonyPS2::read(void* buffer, int numBytes, e_SndLibFileBufferType bufferType) {
  const bool fromPark = m_startingParked;
  if (park(kParkedRead)) {
    m_parkedBuffer = buffer;
    m_parkedSize = numBytes;
    m_parkedBufferType = static_cast<int8_t>(bufferType);
    return;
  }
  if (fd < 0 || numBytes < 0 || (!buffer && numBytes > 0)) {
    result = -1;
    return;
  }
  SndLibFile::read(buffer, numBytes, bufferType);
  m_bufferType = static_cast<uint8_t>(bufferType);
  m_readSize = numBytes;
  if (static_cast<int64_t>(m_position) + m_readSize > m_length) {
    // Past the end the read reports nothing rather than a negative count.
    const int64_t left = static_cast<int64_t>(m_length) - m_position;
    m_readSize = left > 0 ? static_cast<int>(left) : 0;
    ZDebugPrintf::channel_printf(0, "QVJ: Short read\n");
  }
  void* target = buffer;
  if (bufferType == SNDLIB_FILE_BUFFER_TYPE_IOP) {
    dropTransfer();
    m_destination = buffer;
    m_tempBuffer = SRB_NEW uint8_t[static_cast<size_t>(numBytes) + kTempSlack]();
    target = align64(m_tempBuffer);
  }
  const int started = sceRead(fd, target, numBytes);
  result = started >= 0 ? 0 : -1;
  if (started < 0) {
    dropTransfer();
    return;
  }
  if (!fromPark) takeTicket();
}

void SndLibFileSonyPS2::seekRelative(long relativePosition) {
  const bool fromPark = m_startingParked;
  if (park(kParkedSeekRelative)) {
    m_parkedOffset = relativePosition;
    return;
  }
  if (fd < 0 || relativePosition < INT_MIN || relativePosition > INT_MAX) {
    result = -1;
    return;
  }
  SndLibFile::seekRelative(relativePosition);
  if (sceLseek(fd, static_cast<int>(relativePosition), SCE_SEEK_CUR) < 0) {
    result = -1;
    return;
  }
  result = 0;
  m_position += static_cast<uint32_t>(relativePosition);
  if (!fromPark) takeTicket();
}

void SndLibFileSonyPS2::seekAbsolute(long absolutePosition) {
  const bool fromPark = m_startingParked;
  if (park(kParkedSeekAbsolute)) {
    m_parkedPosition = absolutePosition;
    return;
  }
  if (fd < 0 || absolutePosition < INT_MIN || absolutePosition > INT_MAX) {
    result = -1;
    return;
  }
  SndLibFile::seekAbsolute(absolutePosition);
  if (sceLseek(fd, static_cast<int>(absolutePosition), SCE_SEEK_SET) < 0) {
    result = -1;
    return;
  }
  result = 0;
  m_position = static_cast<uint32_t>(absolutePosition);
  if (!fromPark) takeTicket();
}

void SndLibFileSonyPS2::close() {
  const bool fromPark = m_startingParked;
  if (park(kParkedClose)) return;
  result = -1;
  if (fd < 0) return;
  SndLibFile::close();
  if (sceClose(fd) < 0) return;
  result = 0;
  if (!fromPark) takeTicket();
}

// ---- completion -------------------------------------------------------------------

int SndLibFileSonyPS2::isComplete(long& retVal, e_SndLibFileOp op) {
  if (m_parkedOp != kParkedNone) {
    if (!m_holdsTicket || m_ticket != _fsProcessing) return 0;
    // Our turn: start the parked operation as if issued now.
    m_startingParked = true;
    switch (m_parkedOp) {
      case kParkedOpen:
        open(m_parkedName, static_cast<e_SndLibFileMode>(m_parkedMode));
        break;
      case kParkedRead:
        read(m_parkedBuffer, m_parkedSize, static_cast<e_SndLibFileBufferType>(m_parkedBufferType));
        break;
      case kParkedClose:
        close();
        break;
      case kParkedSeekRelative:
        seekRelative(static_cast<long>(m_parkedOffset));
        break;
      case kParkedSeekAbsolute:
        seekAbsolute(static_cast<long>(m_parkedPosition));
        break;
      default:
        break;
    }
    m_startingParked = false;
    m_parkedOp = kParkedNone;
    return 0;
  }

  bool complete = false;
  switch (op) {
    case SNDLIB_FILEOP_READ: {
      if (result < 0 || fd < 0) {  // the read never started
        result = -1;
        dropTransfer();
        complete = true;
        break;
      }
      const int query = sceIoctl(fd, SCE_FS_EXECUTING, nullptr);
      if (query > 0) break;
      if (query < 0) {  // the console lost the request: its bytes are unknown
        result = -1;
        dropTransfer();
        complete = true;
        break;
      }
      result = m_readSize;
      if (m_bufferType != SNDLIB_FILE_BUFFER_TYPE_IOP) {
        m_position += static_cast<uint32_t>(result);
        complete = true;
        break;
      }
      if (m_dmaId == 0) {
        const uint32_t size = (static_cast<uint32_t>(m_readSize) + 15u) & ~15u;
        const uint32_t dest = iopAddress(m_destination);
        if (size == 0) {
          dropTransfer();
          complete = true;
        } else if (!m_tempBuffer || !iopMemoryPointer(dest, size)) {
          // Nowhere on the IOP to put the bytes: the read fails.
          result = -1;
          dropTransfer();
          complete = true;
        } else {
          // A refused transfer (id 0) is asked for again at the next poll.
          m_dmaId = static_cast<int>(ZAudio::transToIOP(align64(m_tempBuffer), dest, size, 0));
        }
        break;
      }
      if (!isDMAComplete(m_dmaId)) break;
      dropTransfer();
      m_position += static_cast<uint32_t>(result);
      complete = true;
      break;
    }
    case SNDLIB_FILEOP_OPEN:
    case SNDLIB_FILEOP_SEEK:
      complete = !executing(fd);
      break;
    case SNDLIB_FILEOP_CLOSE:
      complete = !executing(fd);
      // A refused close leaves the descriptor open (and this file with it).
      if (complete && result >= 0) fd = -1;
      break;
    default:
      complete = true;
      break;
  }
  retVal = static_cast<long>(result);
  // The queue moves on when this object's running operation is over; also
  // for a parked operation that could not start (it recorded no kind).
  if (complete && m_holdsTicket && m_ticket == _fsProcessing) releaseTicket();
  return complete ? 1 : 0;
}
