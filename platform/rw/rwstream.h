// Binary streams, the chunk framing and the kit's file-function table.
//
// Streams. A stream reads or writes bytes in order:
//   - rwSTREAMFILENAME: a file opened by name through the kit's file-function
//     table (so through whatever the game installed there, e.g. its console
//     file-system hook); rwSTREAMREAD opens with mode "rb", rwSTREAMWRITE
//     with "wb" (create or truncate), rwSTREAMAPPEND with "ab".
//   - rwSTREAMMEMORY: for reading, the bytes of an RwMemory the caller keeps
//     alive until the close; for writing, a buffer the stream grows (kit
//     memory, or the caller's when RwMemory::start is given with a non-zero
//     length for appending); RwStreamClose then hands the buffer and its
//     length back through its RwMemory argument and the caller frees it with
//     RwFree.
// Reads never run past the end: RwStreamRead answers the bytes delivered.
//
// Chunk framing. Every object the kit writes is a chunk: a header of three
// little-endian 32-bit words (type, size of the payload in bytes, library
// version stamp) followed by the payload, which may itself hold chunks. The
// payloads are this kit's own (docs/rw-formats.md). Readers accept version
// stamps from rwLIBRARYBASEVERSION to rwLIBRARYCURRENTVERSION; a chunk of
// another version is an error (a debug message, the find fails).
// RwStreamFindChunk skips chunks of other types until it finds the one asked
// for, leaving the stream at the start of its payload.
//
// Numbers in payloads are little-endian 32-bit words: RwStreamReadInt32,
// RwStreamReadReal (IEEE float bits) and their writers convert whole arrays.
//
// File functions. RwOsGetFileInterface answers the kit's one table of file
// functions. It starts with the kit's own functions over the host's files:
// a name with a console device ("host0:", "host:", "cdrom0:") is resolved
// onto the data and write roots as the console's file calls resolve it
// (docs/host-files.md), any other name is a plain host path (relative to the
// working directory, as the kit's functions on a desktop take it). A game
// may replace entries (the console file-system hook replaces the first ten
// when its plug-in opens and puts them back when it closes); every file
// access of the kit goes through the table as it stands at the call.
//
// Main thread only. Opens and closes are traced; RwStreamOpen can be failed
// (fault name "RwStreamOpen").
#pragma once
#include "rwcore.h"
#include "rwtypes.h"

struct RwStream;

enum RwStreamType {
  rwNASTREAM = 0,
  rwSTREAMFILE = 1,      // not offered: the kit's file handles are opaque
  rwSTREAMFILENAME = 2,
  rwSTREAMMEMORY = 3,
};

enum RwStreamAccessType {
  rwNASTREAMACCESS = 0,
  rwSTREAMREAD = 1,
  rwSTREAMWRITE = 2,
  rwSTREAMAPPEND = 3,
};

struct RwMemory {
  RwUInt8* start;
  RwUInt32 length;
};

// Library version stamps written into and accepted from chunk headers.
enum : RwUInt32 {
  rwLIBRARYBASEVERSION = 0x00034000u,
  rwLIBRARYCURRENTVERSION = 0x00034005u,
};

// Chunk types. The first group are the kit's object chunks; the second are
// this kit's own additions.
enum RwChunkType : RwUInt32 {
  rwID_NAOBJECT = 0x00,
  rwID_STRUCT = 0x01,
  rwID_STRING = 0x02,
  rwID_EXTENSION = 0x03,
  rwID_CAMERA = 0x05,
  rwID_TEXTURE = 0x06,
  rwID_MATERIAL = 0x07,
  rwID_MATLIST = 0x08,
  rwID_ATOMICSECT = 0x09,
  rwID_PLANESECT = 0x0A,
  rwID_WORLD = 0x0B,
  rwID_SPLINE = 0x0C,
  rwID_MATRIX = 0x0D,
  rwID_FRAMELIST = 0x0E,
  rwID_GEOMETRY = 0x0F,
  rwID_CLUMP = 0x10,
  rwID_LIGHT = 0x12,
  rwID_UNICODESTRING = 0x13,
  rwID_ATOMIC = 0x14,
  rwID_TEXTURENATIVE = 0x15,
  rwID_TEXDICTIONARY = 0x16,
  rwID_IMAGE = 0x18,
  rwID_GEOMETRYLIST = 0x1A,
  rwID_DMORPHANIMATION = 0x1E,  // a delta-morph animation
  rwID_PVSDATA = 0x0100,       // potentially visible sets of a world
  rwID_2DFONT = 0x0120,        // a bitmap font of the 2D toolkit
  rwID_SKIN = 0x0116,          // the skin of a geometry (after its material list)
  rwID_PARTICLES = 0x0118,     // a particle atomic's settings (inside its atomic chunk)
  rwID_DMORPHTARGETS = 0x0122, // a geometry's delta-morph targets (likewise)
  rwID_DMORPHTARGETNAMES = 0x0123,  // the names of those targets (after them)
};

struct RwChunkHeaderInfo {
  RwUInt32 type;
  RwUInt32 length;
  RwUInt32 version;
  RwBool isComplex;  // the payload is made of chunks (not a struct chunk)
};

// `data`: the file name (const char*) for rwSTREAMFILENAME, an RwMemory* for
// rwSTREAMMEMORY. Null when the file cannot be opened or the arguments are
// unusable.
RwStream* RwStreamOpen(RwStreamType type, RwStreamAccessType access, const void* data);
// Closes the stream; for a memory stream opened for writing, `data` (an
// RwMemory*) receives the buffer and its length. FALSE for a null stream or
// when the file close fails.
RwBool RwStreamClose(RwStream* stream, void* data);
RwUInt32 RwStreamRead(RwStream* stream, void* buffer, RwUInt32 length);
RwStream* RwStreamWrite(RwStream* stream, const void* buffer, RwUInt32 length);
// Moves forward `offset` bytes (reading streams only); null past the end.
RwStream* RwStreamSkip(RwStream* stream, RwUInt32 offset);

RwStream* RwStreamReadInt32(RwStream* stream, RwInt32* ints, RwUInt32 numBytes);
RwStream* RwStreamWriteInt32(RwStream* stream, const RwInt32* ints, RwUInt32 numBytes);
RwStream* RwStreamReadReal(RwStream* stream, RwReal* reals, RwUInt32 numBytes);
RwStream* RwStreamWriteReal(RwStream* stream, const RwReal* reals, RwUInt32 numBytes);

// Finds the next chunk of `type` (see above); `lengthOut` and `versionOut`
// may be null.
RwBool RwStreamFindChunk(RwStream* stream, RwUInt32 type, RwUInt32* lengthOut, RwUInt32* versionOut);
RwStream* RwStreamReadChunkHeaderInfo(RwStream* stream, RwChunkHeaderInfo* info);
// Writes a chunk header with the current version stamp.
RwStream* RwStreamWriteChunkHeader(RwStream* stream, RwUInt32 type, RwUInt32 size);

// ---- file functions ------------------------------------------------------------------------
typedef RwBool (*rwFnFexist)(const RwChar* name);
typedef void* (*rwFnFopen)(const RwChar* name, const RwChar* mode);
typedef int (*rwFnFclose)(void* file);
typedef size_t (*rwFnFread)(void* buffer, size_t size, size_t count, void* file);
typedef size_t (*rwFnFwrite)(const void* buffer, size_t size, size_t count, void* file);
typedef RwChar* (*rwFnFgets)(RwChar* buffer, int maxLength, void* file);
typedef int (*rwFnFputs)(const RwChar* text, void* file);
typedef int (*rwFnFeof)(void* file);
typedef int (*rwFnFseek)(void* file, long offset, int origin);
typedef int (*rwFnFflush)(void* file);
typedef int (*rwFnFtell)(void* file);

// The eleven entries, in this order.
struct RwFileFunctions {
  rwFnFexist rwfexist;
  rwFnFopen rwfopen;
  rwFnFclose rwfclose;
  rwFnFread rwfread;
  rwFnFwrite rwfwrite;
  rwFnFgets rwfgets;
  rwFnFputs rwfputs;
  rwFnFeof rwfeof;
  rwFnFseek rwfseek;
  rwFnFflush rwfflush;
  rwFnFtell rwftell;
};

RwFileFunctions* RwOsGetFileInterface();

// ---- host side -------------------------------------------------------------------------------
namespace rwhost {
// Byte position of a stream (tests and readers that check sizes).
RwUInt32 streamPosition(const RwStream* stream);
// Puts the kit's own functions back into the file-function table.
void resetFileInterface();
}  // namespace rwhost
