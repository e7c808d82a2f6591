// SndWad: the reader of a level's sound package ("SWAD").
//
// A package is a flat container: the header ("SWAD", numFiles), a
// directory of 16-byte entries (name offset, data offset, data size, the
// run-time reference), the zero-terminated names, then the files' data.
// The directory part is the bytes up to entry 0's data (8 bytes when the
// package is empty); every name lies inside it, so the directory part alone
// can be kept once the files are loaded. All integers are little-endian,
// read and written byte by byte (the image is never overlaid by a struct).
//
// The reader owns nothing: it is a view over an image its caller holds in
// place while it is attached, and it writes into the image only through
// SetFileRuntimeReference.
//
// Checks of ours: SetDataPtr takes the image's size and refuses an image
// whose header, directory or names leave it (every name must end inside the
// directory part); data offsets are the caller's to check against the image
// it holds (the directory part alone has no data).
//
// Bad indices and use without an image are reported (ZASSERT) and answered
// with the empty values: null name and extension, offset 0xFFFFFFFF, size 0,
// reference 0. Main thread only.
#pragma once
#include <cstdint>

struct t_SNDWAD_header {
  char id[4];
  uint32_t numFiles;
};

struct t_SNDWAD_fileSpec {
  uint32_t offsetToFileName;
  uint32_t offsetToData;
  uint32_t dataSize;
  uint32_t runTimeReference;
};

class SndWad {
 public:
  static constexpr uint32_t kHeaderBytes = 8;
  static constexpr uint32_t kFileSpecBytes = 16;

  SndWad();
  ~SndWad();
  SndWad(const SndWad&) = delete;
  SndWad& operator=(const SndWad&) = delete;

  // Attaches the image of `size` bytes; false (reported, nothing attached)
  // when it is not a package or its directory or names leave it.
  bool SetDataPtr(uint8_t* image, uint32_t size);
  void ClearDataPtr();

  uint32_t GetDirectorySize() const;
  uint32_t GetFileCount() const;
  const char* GetFileName(int index) const;
  const char* GetFileExtension(int index) const;
  uint32_t GetFileOffset(int index) const;
  uint32_t GetFileSize(int index) const;
  uint32_t GetFileRuntimeReference(int index) const;
  void SetFileRuntimeReference(int index, int reference);
  // The first index whose name equals name ignoring case; -1 when none.
  int FindFileIndex(const char* name) const;

  bool isAttached() const { return m_pHeader != nullptr; }

 private:
  // The entry's field (0 name, 4 data, 8 size, 12 reference) after the index
  // check; false (reported) when the index is bad or nothing is attached.
  bool entryField(int index, uint32_t field, uint32_t* out) const;
  uint8_t* entry(int index) const;

  uint8_t* m_pHeader;    // the attached image, or null
  uint8_t* m_pFileSpec;  // its first directory entry
  uint32_t m_size;       // bytes of the attached image
};
