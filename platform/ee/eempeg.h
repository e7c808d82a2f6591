// The console's MPEG library, as the movie player uses it: a decoder that
// takes an MPEG-2 video elementary stream from the IPU model and writes
// RGBA32 pictures, its callbacks, and the program-stream demultiplexer of
// docs/movie-format.md.
//
// Decoder. sceMpegCreate makes one decoder (its state in host memory, kept
// until sceMpegDelete; the work area the caller gives is checked for size
// and left alone). Bytes reach it only through the IPU (eeipu.h): when it
// needs more and the IPU is dry it calls the no-data callback and looks
// again. As a picture start code (00 00 01 00) becomes the IPU's next byte
// it calls the time-stamp callback; the answer rides with that picture and
// is in `pts` and `dts` when the picture is output. sceMpegGetPicture
// returns pictures in display order: it decodes until the next picture is
// ready, then calls the stop-DMA callback, converts the picture into the
// caller's buffer through the IPU and DMA channel 3, and calls the
// restart-DMA callback. The conversion writes macroblocks of 16 x 16 RGBA32
// pixels (1,024 bytes), column after column of macroblocks (all the rows of
// column 0, then column 1, ...), by an integer BT.601 rule (docs/movie-
// format.md): R = clamp((298 (Y-16) + 409 (V-128) + 128) >> 8), G = clamp((298
// (Y-16) - 100 (U-128) - 208 (V-128) + 128) >> 8), B = clamp((298 (Y-16) +
// 516 (U-128) + 128) >> 8), A = 0x80, each chroma sample covering 2 x 2
// pixels. A picture larger than 640 x 480, or of more macroblocks than the
// caller gave room for, calls the error callback and returns a negative
// result with the buffer untouched. After the sequence end code
// (00 00 01 B7) the last picture is output and sceMpegIsEnd turns true; an
// end code the decoder could not use (no sequence before it) ends the
// stream at the next want of data, with the error callback and a negative
// result. libmpeg2 does the decoding, in plain C (mpeg2_accel(0)), so
// pictures are the same on every host.
//
// Demultiplexer. sceMpegDemuxPssRing reads packs, system headers, padding
// and PES packets from a ring (following its wrap) and hands each video
// packet of a registered channel (stream 0xE0 + channel) and each PCM
// packet of a registered channel (private stream 1 whose first payload
// byte is 0xA0 + channel; the payload handed over includes our 4-byte
// sub-header) to its stream callback, with the packet's 33-bit stamps (-1
// when absent). It skips other streams and bytes that are no start code,
// and stops before a packet its callback refuses (returns 0) or that is not
// whole in the data. It returns the bytes it consumed.
//
// Fault injection: "sceMpegCreate" (negative result).
//
// One decoder is driven by one thread at a time (the movie's decode
// thread); the demultiplexer by the reading thread.
#pragma once
#include <cstdint>

struct sceMpeg {
  int width;        // the sequence's coded size (multiples of 16); 0 before the first sequence header
  int height;
  int frameCount;   // pictures output before the current one: 0 while the first is output
  int64_t pts;      // the stamps of the picture last output (-1: none)
  int64_t dts;
  void* sys;        // the library's state
};

enum sceMpegCbType {
  sceMpegCbError = 0,
  sceMpegCbNodata = 1,
  sceMpegCbStopDMA = 2,
  sceMpegCbRestartDMA = 3,
  sceMpegCbTimeStamp = 4,
  sceMpegCbStr = 5,
};

struct sceMpegCbDataError {
  sceMpegCbType type;
  const char* errMessage;
};
struct sceMpegCbDataTimeStamp {
  sceMpegCbType type;
  int64_t pts;  // to be filled by the callback (-1: none)
  int64_t dts;
};
struct sceMpegCbDataStr {
  sceMpegCbType type;
  uint8_t* header;  // the packet's first byte (00 00 01 id) in the ring
  uint8_t* data;    // the payload's first byte in the ring (it may run past the ring's end)
  uint32_t len;     // payload bytes
  int64_t pts;      // 33-bit stamps, -1 when absent
  int64_t dts;
};
union sceMpegCbData {
  sceMpegCbType type;
  sceMpegCbDataError error;
  sceMpegCbDataTimeStamp ts;
  sceMpegCbDataStr str;
};

using sceMpegCallback = int (*)(sceMpeg* mp, sceMpegCbData* cbdata, void* anyData);

enum sceMpegStrType {
  sceMpegStrM2V = 0,  // MPEG-2 video, stream 0xE0 + channel
  sceMpegStrPCM = 1,  // PCM, private stream 1 with sub-stream 0xA0 + channel
};

// The work area the player gives a 640 x 480 decoder.
constexpr int kMpegWorkAreaSize = 1384448;
constexpr int kMpegMaxWidth = 640;
constexpr int kMpegMaxHeight = 480;

int sceMpegInit();
// 0, or negative (null record, work area missing or under kMpegWorkAreaSize,
// injected fault).
int sceMpegCreate(sceMpeg* mp, uint8_t* workArea, int workAreaSize);
int sceMpegDelete(sceMpeg* mp);
// Forgets the stream: the next picture starts a new one (stamps, counters,
// the end mark cleared).
int sceMpegReset(sceMpeg* mp);
// Registers a callback (a null function removes it); returns the previous.
sceMpegCallback sceMpegAddCallback(sceMpeg* mp, sceMpegCbType type, sceMpegCallback func, void* anyData);
// Registers a stream callback for the demultiplexer (at most 8).
sceMpegCallback sceMpegAddStrCallback(sceMpeg* mp, sceMpegStrType type, int channel, sceMpegCallback func,
                                      void* anyData);
// Decodes the next picture in display order into rgb32 (room for mbcount
// macroblocks). 0, or negative (error callback called).
int sceMpegGetPicture(sceMpeg* mp, void* rgb32, int mbcount);
int sceMpegIsEnd(sceMpeg* mp);
// True when every picture the decoder began has been output.
int sceMpegIsRefBuffEmpty(sceMpeg* mp);
// The colour rule (docs/movie-format.md) for 16 pixels of a row whose
// chroma is halved: pixel c takes Y y[c] and chroma u[c / 2], v[c / 2]; 64
// bytes of R, G, B, 0x80 out. The conversion of every 4:2:0 picture.
void eeMpegColourRow16(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba);
// Demultiplexes `size` bytes from `start`, a position in the ring
// [ringStart, ringStart + ringSize). Returns the bytes consumed.
int sceMpegDemuxPssRing(sceMpeg* mp, uint8_t* start, int size, uint8_t* ringStart, int ringSize);
