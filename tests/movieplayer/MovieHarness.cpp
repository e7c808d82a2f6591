/*
 * Plays a movie through the read ring, demultiplexer, decoder and display on the caller's thread,
 * and turns what was presented and logged into a PlayResult. play() installs a log hook and a
 * FrameReader, starts the decode thread and the interrupt handlers, then alternates reading,
 * yielding and demultiplexing until the stream ends. FrameReader decodes each frame's number as it
 * is presented, and play() condenses those records afterwards. The stages run on globals such as
 * videoDec and voBuf, so one play must finish before another starts, with resetAll() putting the
 * kernel and hardware models back between runs.
 */
#include "MovieHarness.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <new>

#include "HostFault.h"
#include "HostFiles.h"
#include "HostTrace.h"
#include "ZCore.h"
#include "disp.h"
#include "eecd.h"
#include "eedma.h"
#include "eefileio.h"
#include "eegs.h"
#include "eekernel.h"
#include "util.h"
#include "videodec.h"

namespace movietest {

namespace {

// Guards g_log, which collect() appends to while play() clears and copies it.
std::mutex g_logLock;
std::string g_log;
void collect(const char* text) {
  std::lock_guard<std::mutex> guard(g_logLock);
  g_log += text ? text : "";
}
const ZCore::Platform kCollect = {nullptr, collect};

// Never returns, it only yields; play() ends it with TerminateThread.
void defMain(void*) {
  for (;;) switchThread();
}

uint64_t hashOf(const uint8_t* p, size_t n) {
  uint64_t h = 1469598103934665603ull;
  for (size_t i = 0; i < n; ++i) h = (h ^ p[i]) * 1099511628211ull;
  return h;
}

// Priority 1 matches what play() gives its own thread, so switchThread() passes the turn among
// equals.
int startThread(void (*entry)(void*), void* arg) {
  ThreadParam param = {};
  param.entry = entry;
  param.initPriority = 1;
  const int id = CreateThread(&param);
  StartThread(id, arg);
  return id;
}

}  // namespace

// aligned_alloc wants a size that is a multiple of the alignment, hence the rounding up to 64: 100
// bytes would become 128.
Buffers* newBuffers() {
  void* p = std::aligned_alloc(64, (sizeof(Buffers) + 63) / 64 * 64);
  std::memset(p, 0, sizeof(Buffers));
  return new (p) Buffers;
}

// The object was built by placement new in aligned_alloc memory, so it is destroyed by hand and
// released with free, not delete.
void deleteBuffers(Buffers* b) {
  b->~Buffers();
  std::free(b);
}

// Samples one pixel at the centre of each segment, mapped from picture to frame coordinates. A
// point outside the frame or a pattern that is no digit gives -1 for the whole number.
int readNumber(const uint8_t* rgba, int fw, int fh, PLAYBACKMODE mode, int w, int h) {
  // Where the picture lands in the frame: x = x0 + px * sx, y = y0 + py * sy.
  double x0 = 0, y0 = 0, sx = 640.0 / w, sy = 480.0 / h;
  if (mode == ACTUALSIZE) {
    // Unscaled and centred: a 320 x 240 picture starts at x 160, y 120.
    x0 = 320 - w / 2.0, y0 = 240 - h / 2.0, sx = sy = 1;
  } else if (mode == WIDESCREEN) {
    // Width fills 640 and height keeps the ratio. 640 x 360 gives 360 lines starting at y 60,
    // while a height of exactly 448 starts at the top instead of being centred.
    const int scaled = static_cast<int>(static_cast<float>(h) * (640.0f / static_cast<float>(w)));
    sy = sx;
    y0 = scaled == 448 ? 0 : (480 - scaled) / 2.0;
  }
  int value = 0;
  for (int digit = 0; digit < movies::kDigits; ++digit) {
    int lit = 0;
    for (int s = 0; s < 7; ++s) {
      int px, py;
      movies::segmentCentre(w, h, digit, s, &px, &py);
      const int x = static_cast<int>(x0 + px * sx), y = static_cast<int>(y0 + py * sy);
      if (x < 0 || y < 0 || x >= fw || y >= fh) return -1;
      const uint8_t* p = rgba + (static_cast<size_t>(y) * fw + x) * 4;
      // A segment is lit when its red, green and blue average above 128; bit s of the mask stands
      // for segment s.
      if (p[0] + p[1] + p[2] > 3 * 128) lit |= 1 << s;
    }
    const int d = movies::digitOfSegments(lit);
    if (d < 0) return -1;
    value = value * 10 + d;
  }
  return value;
}

void FrameReader::present(const host::DisplayFrame& frame) {
  FrameSeen seen;
  seen.number = readNumber(frame.rgba, frame.width, frame.height, m_mode, m_w, m_h);
  seen.counting = isCountVblank != 0;
  seen.hash = hashOf(frame.rgba, static_cast<size_t>(frame.width) * frame.height * 4);
  m_frames.push_back(seen);
  // Pixels are copied only for the first frame that shows the wanted number; a negative m_keep
  // keeps none.
  if (m_keep >= 0 && seen.number == m_keep && m_kept.empty())
    m_kept.assign(frame.rgba, frame.rgba + static_cast<size_t>(frame.width) * frame.height * 4);
}

void resetAll() {
  eeKernelResetForTest();
  eeCdResetForTest();
  eeFileIoResetForTest();
  host::displayResetForTest();
  host::faultClear();
  g_iopBuff = 0;
  g_movieMode = WIDESCREEN;
}

PlayResult play(Buffers* b, const char* path, PLAYBACKMODE mode, FrameReader* reader) {
  PlayResult result;
  {
    std::lock_guard<std::mutex> guard(g_logLock);
    g_log.clear();
  }
  ZCore::setPlatform(&kCollect);
  host::traceClear();
  host::traceEnable(true);
  if (reader) host::displayAddPresenter(reader);
  g_movieMode = mode;

  // The player opened and the GS set up for a movie.
  sceGsResetGraph(0, SCE_GS_INTERLACE, SCE_GS_NTSC, SCE_GS_FRAME);
  ChangeThreadPriority(GetThreadId(), 1);
  clearGsMem(0, 0, 0, 640, 480);
  sceGsSetDefDBuff(&mpegdb, SCE_GS_PSMCT32, 640, 240, SCE_GS_ZNOUSE, 0, SCE_GS_NOCLEAR);

  // Set-up.
  StrFile file = {};
  result.opened = strFileOpen(&file, path);
  if (!result.opened) {
    // Nothing but the presenter, trace and log hook has been set up yet, so only these are undone.
    if (reader) host::displayRemovePresenter(reader);
    host::traceEnable(false);
    ZCore::setPlatform(nullptr);
    result.log = g_log;
    return result;
  }
  *eeRegister(D_CTRL) = *eeRegister(D_CTRL) | 3;
  *eeRegister(D_STAT) = 4;
  ReadBuf* rb = &b->readBuf;
  readBufCreate(rb);
  sceMpegInit();
  videoDecCreate(&videoDec, b->mpegWork, kMpegWorkAreaSize, b->viData, b->viTag, N_VIBUF, b->timeStamp, N_VIBUF_TS);
  videoDecSetStream(&videoDec, sceMpegStrM2V, 0, videoCallback, rb);
  voBufCreate(&voBuf, b->voData, b->voTag, 2);
  const int defaultTh = startThread(defMain, nullptr);
  const int decodeTh = startThread(videoDecMain, &videoDec);
  videoDec.hid_vblank = AddIntcHandler(INTC_VBLANK_S, vblankHandler, 0);
  EnableIntc(INTC_VBLANK_S);
  videoDec.hid_endimage = AddDmacHandler(2, handler_endimage, 0);
  EnableDmac(2);

  // The read loop.
  int toRead = file.size, toDemux = file.size;
  bool started = false;
  int idleTurns = 0;
  result.readResult = 1;
  for (;;) {
    uint8_t* put;
    // Reads only when a whole unit fits in the ring, then commits just the n bytes that arrived.
    if (toRead > 0 && readBufBeginPut(rb, &put) >= READ_UNIT_SIZE) {
      const int n = strFileRead(&file, put, READ_UNIT_SIZE);
      if (n < 0) {
        result.readResult = -1;
        break;
      }
      readBufEndPut(rb, n);
      toRead -= n;
    }
    switchThread();
    uint8_t* get;
    const int held = readBufBeginGet(rb, &get);
    int proceed = 0;
    if (held > 0) {
      // Only the bytes the demultiplexer consumed are released; the rest stay in the ring and are
      // offered again next turn.
      proceed = sceMpegDemuxPssRing(&videoDec.mpeg, get, held, rb->data, rb->size);
      readBufEndGet(rb, proceed);
      toDemux -= proceed;
    }
    // Counts consecutive turns without demultiplexing progress once the file is fully read; 60 of
    // them end the loop, so leftover bytes cannot hold it forever.
    idleTurns = proceed == 0 && toRead <= 0 ? idleTurns + 1 : 0;
    // Display starts once the output ring is full, so pictures are already waiting at the first
    // vblank.
    if (!started && voBufIsFull(&voBuf)) {
      startDisplay(1);
      started = true;
    }
    if (toDemux < 5 || videoDecGetState(&videoDec) == VD_STATE_END || idleTurns >= 60) break;
  }
  if (result.readResult > 0) {
    if (!started) {
      startDisplay(1);  // a stream too short to fill the ring: show what comes
      started = true;
    }
    while (!videoDecFlush(&videoDec)) switchThread();
    // The flush is retried until accepted, then the wait for it to drain is capped at 100000 turns
    // so a stalled decoder cannot hang the run.
    for (int turns = 0; !videoDecIsFlushed(&videoDec) && videoDecGetState(&videoDec) != VD_STATE_END && turns < 100000;
         ++turns)
      switchThread();
    endDisplay();
  } else {
    videoDecAbort(&videoDec);
    endDisplay();
  }
  // Taken before tear-down, which stops the threads and handlers first and only then deletes the
  // buffers and decoder they use.
  result.endState = videoDecGetState(&videoDec);
  result.frd = frd;

  // Tear-down.
  TerminateThread(decodeTh);
  DeleteThread(decodeTh);
  TerminateThread(defaultTh);
  DeleteThread(defaultTh);
  DisableDmac(2);
  RemoveDmacHandler(2, videoDec.hid_endimage);
  DisableIntc(INTC_VBLANK_S);
  RemoveIntcHandler(INTC_VBLANK_S, videoDec.hid_vblank);
  voBufDelete(&voBuf);
  videoDecDelete(&videoDec);
  strFileClose(&file);

  if (reader) host::displayRemovePresenter(reader);
  // Stamps and frame counts come from the trace lines the decoder left; lines of another form fail
  // the three-field match and are skipped.
  for (const std::string& line : host::traceLines()) {
    int count;
    long long pts, dts;
    if (std::sscanf(line.c_str(), "sceMpegGetPicture(%d, %lld, %lld)", &count, &pts, &dts) == 3) {
      result.frameCounts.push_back(count);
      result.pts.push_back(pts);
    }
  }
  host::traceEnable(false);
  host::traceClear();
  if (reader) {
    for (const FrameSeen& f : reader->frames()) {
      result.hashes.push_back(f.hash);
      if (!f.counting) continue;
      // Unreadable frames before the first number are dropped and repeats collapse: -1, 0, 0, 1, 1
      // becomes 0, 1. A later unreadable frame is kept as -1, so 0, -1, 1 stays as it is.
      if (result.shown.empty() ? f.number < 0 : f.number == result.shown.back()) continue;
      result.shown.push_back(f.number);
    }
  }
  ZCore::setPlatform(nullptr);
  std::lock_guard<std::mutex> guard(g_logLock);
  result.log = g_log;
  return result;
}

std::vector<uint8_t> elementaryStream(const char* name) {
  std::vector<uint8_t> bytes;
  const movies::MovieSpec* spec = movies::findMovieSpec(name);
  if (spec && spec->dataPath) {
    movies::readFile(std::string(QUIMBLES_DEMO_DATA) + "/" + spec->dataPath, &bytes);
    return movies::videoOfProgramStream(bytes);
  }
  movies::readFile(std::string(QUIMBLES_MOVIE_VIDEO) + "/" + name + ".m2v", &bytes);
  return bytes;
}

// mkdtemp rewrites the X's in place, so the template is a local array. An empty string means no
// directory was made; otherwise the caller removes it.
std::string makeDataRoot(const std::vector<std::pair<std::string, std::vector<uint8_t>>>& files) {
  char dir[] = "/tmp/movieroot-XXXXXX";
  if (!mkdtemp(dir)) return std::string();
  for (const auto& f : files) {
    const std::filesystem::path p = std::filesystem::path(dir) / f.first;
    std::filesystem::create_directories(p.parent_path());
    movies::writeFile(p.string(), f.second);
  }
  return dir;
}

}  // namespace movietest
