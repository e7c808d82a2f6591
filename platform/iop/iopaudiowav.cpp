// The WAV sink and the host option that opens it.
#include <cstdio>
#include <cstring>

#include "iopaudio.h"

namespace {

// Storing the bytes one at a time gives the little-endian order WAV needs whatever the host's own
// byte order is.
void put16(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
}
void put32(uint8_t* p, uint32_t v) {
  for (int i = 0; i < 4; ++i) p[i] = static_cast<uint8_t>(v >> (8 * i));
}

IopAudioWavWriter g_programWav;

}  // namespace

IopAudioWavWriter::IopAudioWavWriter() : m_file(nullptr), m_frames(0) {}

IopAudioWavWriter::~IopAudioWavWriter() { close(); }

bool IopAudioWavWriter::open(const char* path) {
  // The previous file is finished before the new path is even tried, so a failed open still leaves
  // the old recording closed and the writer idle.
  close();
  std::FILE* f = path ? std::fopen(path, "wb") : nullptr;
  if (!f) return false;
  m_file = f;
  m_frames = 0;
  writeHeader();
  return true;
}

void IopAudioWavWriter::close() {
  if (!m_file) return;
  writeHeader();
  std::fclose(static_cast<std::FILE*>(m_file));
  m_file = nullptr;
}

// The 44-byte header: RIFF, fmt (PCM, 2 channels, 48,000 Hz, 16 bits) and
// the data chunk's size for the frames written so far.
void IopAudioWavWriter::writeHeader() {
  uint8_t h[44];
  const uint32_t data = m_frames * 4;
  std::memcpy(h, "RIFF", 4);
  // RIFF's size leaves out its own first 8 bytes: 36 more header bytes plus the samples. For 48
  // frames, data is 192 and this field is 228.
  put32(h + 4, 36 + data);
  std::memcpy(h + 8, "WAVEfmt ", 8);
  put32(h + 16, 16);
  put16(h + 20, 1);
  put16(h + 22, 2);
  put32(h + 24, kZAudioRate);
  put32(h + 28, kZAudioRate * 4);
  put16(h + 32, 4);
  put16(h + 34, 16);
  std::memcpy(h + 36, "data", 4);
  put32(h + 40, data);
  std::FILE* f = static_cast<std::FILE*>(m_file);
  const long end = std::ftell(f);
  std::fseek(f, 0, SEEK_SET);
  std::fwrite(h, 1, sizeof h, f);
  // Puts the position back at the end of the samples. On the first call from open() the old
  // position is 0, so 44 is used and the samples start right after the header.
  std::fseek(f, end > 44 ? end : 44, SEEK_SET);
}

void IopAudioWavWriter::audioFrames(const int16_t* interleaved, int frames) {
  if (!m_file || frames <= 0) return;
  // Room for 48 stereo frames, so 100 frames go out as 48, 48 and 4.
  uint8_t bytes[4 * 48];
  std::FILE* f = static_cast<std::FILE*>(m_file);
  for (int done = 0; done < frames;) {
    const int n = frames - done < 48 ? frames - done : 48;
    for (int i = 0; i < 2 * n; ++i) put16(bytes + 2 * i, static_cast<uint16_t>(interleaved[2 * done + i]));
    std::fwrite(bytes, 4, static_cast<size_t>(n), f);
    done += n;
  }
  m_frames += static_cast<uint32_t>(frames);
  writeHeader();
}

// Returns 0 both when the option is absent and when the file was opened, and -1 on failure. The
// first occurrence decides, and the sink is added only once its file is open.
int iopAudioHostOptions(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (!argv[i] || std::strcmp(argv[i], "--audio-wav") != 0) continue;
    if (i + 1 >= argc || !argv[i + 1] || !*argv[i + 1]) {
      std::fprintf(stderr, "--audio-wav needs a file name\n");
      return -1;
    }
    if (!g_programWav.open(argv[i + 1])) {
      std::fprintf(stderr, "--audio-wav: can't write %s\n", argv[i + 1]);
      return -1;
    }
    iopAudioAddSink(&g_programWav);
    return 0;
  }
  return 0;
}

void iopAudioCloseWav() {
  iopAudioRemoveSink(&g_programWav);
  g_programWav.close();
}
