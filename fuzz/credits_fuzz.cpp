// libFuzzer target: the credits screen's reader and scroll (FECreditsMenu).
//
// Input: byte 0 the number n of pad bytes that follow (at most the bytes
// there are); pad byte i is the pad word of frames 8i to 8i + 7: 0xFF X,
// 0xFE TRIANGLE, otherwise bit 0 UP and bit 1 DOWN; the rest of the input is
// the credits text, item (2, 4) of a packed data base written for the input
// into the in-memory file store (an empty rest leaves the item empty).
//
// The menu is made (its reader runs), opened as a sub-menu and run for 2,000
// frames after its fade-in, or until it closes, the lines drawn through the
// 2-D pass every eighth frame and on the frames a line is fed. Checked:
//   - the reader: no text exactly when the item is empty; otherwise the
//     item's bytes followed by four zero bytes;
//   - every frame: each line's text at most 128 characters without CR or
//     LF, lying in the text as a run of its bytes; the next-line position
//     inside the text and its spare bytes, or null; activities in 0..100;
//     at most 12 lines on screen;
//   - a line is fed into another object than the last one, starts at
//     (350, 144), and the line fed before it stands at 167 or higher;
//   - once the '~' line is reached the credits end by themselves while no
//     X or TRIANGLE comes: within the frames the last lines need (261 at
//     speed 1; 2,610 at 0.1), checked when the pads stay still;
//   - the screen closes (X, TRIANGLE, the end, or no text) with result 1
//     kept, never before its fade-in ends unless a button closed it.
//
// The RenderWare layer and the fonts come from the demo data, copied once
// into the memory store at start-up; nothing reaches the disk.
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "Base.h"
#include "BaseFixture.h"
#include "DataInMemory.h"
#include "FECreditsMenu.h"
#include "FEMenuItem.h"
#include "FESoundBank.h"
#include "FuzzCheck.h"
#include "FuzzOutput.h"
#include "GameTimer.h"
#include "Game_SndInterface.h"
#include "HostFiles.h"
#include "HostFs.h"
#include "QuimblesFadingScreen.h"
#include "RWWrapper.h"
#include "ZCore.h"
#include "ZMath.h"
#include "rwdevice.h"

namespace {

constexpr int kFrames = 2000;
constexpr int kFramesPerPadByte = 8;
constexpr int kMaxOnScreen = 12;

const ZCore::Platform kPlatform = {nullptr, &fuzzoutput::debugWrite};

GameTimer* g_timer = nullptr;

void start() {
  ZCore::setPlatform(&kPlatform);
  const std::string disk = host::filesDataRoot();
  host::fsSetBackend(host::FsBackend::kMemory);
  host::filesSetDataRoot("/credits-fuzz/data");
  host::filesSetWriteRoot("/credits-fuzz/write");
  if (host::fsMkdirs(host::filesDataRoot(), "fonts") != 0 || !fuzzdata::copyTree(disk + "/fonts", "fonts")) std::abort();
  g_timer = new GameTimer(2);
  g_timer->start();
  RWWrapper::instance()->set_ToKeep30fps(false);
  Game_SndInterface::refuseInstance();
  FE_SoundBankHandle = -1;
  ZRandResetForTest();
}

void writeBase(const uint8_t* text, size_t size) {
  fixture::BaseWriter writer;
  writer.addItem(FECreditsMenu::kTextBase, FECreditsMenu::kTextItem, fixture::Bytes(text, text + size));
  const fixture::Bytes bytes = writer.build();
  const int fd = host::fsOpen(host::filesDataRoot(), "QUIMBLES.BSE", O_WRONLY | O_CREAT | O_TRUNC);
  if (fd < 0 || host::fsWrite(fd, bytes.data(), bytes.size()) != static_cast<long long>(bytes.size())) std::abort();
  host::fsClose(fd);
}

// The line's text is a run of the item's bytes.
bool inText(const char* line, const uint8_t* text, size_t size) {
  const size_t n = std::strlen(line);
  if (n == 0) return true;
  return memmem(text, size, line, n) != nullptr;
}

// Every line's check at a frame: its text at most 128 characters, without
// CR or LF, a run of the item's bytes; its activity within 0..100. A text
// checked at an earlier frame of the input (kept in `checked`, one per
// line) is known to pass the text checks, so only a text that changed is
// searched for in the item again: the same verdict, without a search of the
// whole item for every line at each of 2,000 frames. Answers the lines on
// screen. The check's own loops are left out of coverage guidance: they
// follow the frame, not the input.
__attribute__((no_sanitize("coverage"))) int checkLines(const FECreditsMenu& menu, const uint8_t* text,
                                                        size_t size, std::string* checked) {
  int onScreen = 0;
  for (int n = 0; n < FECreditsMenu::kNumLines; ++n) {
    const FECreditsTextLine& line = menu.get_TextLine(n);
    const char* t = line.get_Text();
    const size_t length = std::strlen(t);
    FUZZ_CHECK(length <= FECreditsTextLine::kMaxLength);
    if (checked[n].size() != length || checked[n].compare(0, length, t, length) != 0) {
      FUZZ_CHECK(std::memchr(t, '\r', length) == nullptr && std::memchr(t, '\n', length) == nullptr);
      FUZZ_CHECK(inText(t, text, size));
      checked[n].assign(t, length);
    }
    FUZZ_CHECK(line.get_Activity() >= 0.0f && line.get_Activity() <= 100.0f);
    if (line.getState() != 0) ++onScreen;
  }
  return onScreen;
}

// One 2-D pass of the lines on the kit's recorder, emptied first (it keeps
// what a pass draws until the next is begun).
void drawLines(FECreditsMenu& menu) {
  RWWrapper* rw = RWWrapper::instance();
  rwhost::recorder().reset();
  rw->begin2dRenderUpdate(false);
  menu.printCredits();
  rw->end2dRenderUpdate();
}

void run(const uint8_t* data, size_t size) {
  const size_t padCount = size > 0 ? std::min<size_t>(data[0], size - 1) : 0;
  const uint8_t* pads = data + 1;
  const uint8_t* text = size > 0 ? data + 1 + padCount : data;
  const size_t textSize = size > 0 ? size - 1 - padCount : 0;
  writeBase(text, textSize);
  FUZZ_CHECK(BASE_InitBase() == 0);

  auto menu = std::make_unique<FECreditsMenu>();
  const char* buffer = menu->get_CreditsText();
  FUZZ_CHECK((buffer == nullptr) == (textSize == 0));
  if (buffer) {
    FUZZ_CHECK(menu->get_CreditsSize() == textSize);
    FUZZ_CHECK(std::memcmp(buffer, text, textSize) == 0);
    for (int i = 0; i < FECreditsMenu::kTextPadding; ++i) FUZZ_CHECK(buffer[textSize + i] == '\0');
  }

  menu->set_IsActive(true);
  menu->set_fadeDir(1);
  for (int n = 0; n < 25; ++n) {
    int none = 0;
    FUZZ_CHECK(menu->Step(none) == 0);
  }
  FUZZ_CHECK(menu->get_fadeDir() == 0);

  const FECreditsTextLine* last = menu->get_LastLine();
  const char* position = menu->get_CurTextPosition();
  std::string checked[FECreditsMenu::kNumLines];
  int stillSinceEnd = 0;  // frames without buttons since the '~' line
  bool buttons = false;
  for (int frame = 0; frame < kFrames; ++frame) {
    const size_t padIndex = static_cast<size_t>(frame / kFramesPerPadByte);
    const uint8_t pad = padIndex < padCount ? pads[padIndex] : 0;
    int word = 0;
    if (pad == 0xFF) {
      word = FE_PAD_X;
    } else if (pad == 0xFE) {
      word = FE_PAD_TRIANGLE;
    } else {
      if (pad & 1) word |= FE_PAD_UP;
      if (pad & 2) word |= FE_PAD_DOWN;
    }
    buttons = buttons || word != 0;
    const FECreditsTextLine* lastBefore = menu->get_LastLine();
    FUZZ_CHECK(menu->Step(word) == 0);
    if (menu->get_fadeDir() < 0) {
      FUZZ_CHECK(menu->get_preservedResult() == 1);
      break;
    }
    FUZZ_CHECK(checkLines(*menu, text, textSize, checked) <= kMaxOnScreen);
    const char* now = menu->get_CurTextPosition();
    FUZZ_CHECK(now == nullptr ||
               (now >= buffer && now <= buffer + textSize + FECreditsMenu::kTextPadding));
    const bool fed = now != position && now != nullptr;
    if (fed) {
      // The line fed in this frame stands where feeding puts it (it has not
      // moved yet) and the one fed before it at 167 or higher.
      const FECreditsTextLine* line = menu->get_LastLine();
      FUZZ_CHECK(line != last);
      FUZZ_CHECK(line->get_Position().x == 350.0f && line->get_Position().y == 144.0f);
      FUZZ_CHECK(lastBefore && lastBefore->get_Position().y >= 167.0f);
    }
    if (fed || frame % 8 == 0) drawLines(*menu);
    if (now == nullptr && !buttons) {
      // After the '~' line, with still pads: gone within 261 frames at
      // speed 1.
      FUZZ_CHECK(++stillSinceEnd <= 261);
    }
    last = menu->get_LastLine();
    position = now;
  }
  menu.reset();
  QuimblesFadingScreen::instance()->reset();
  BASE_CloseForTest();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  start();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzzoutput::firstInput();
  run(data, size);
  return 0;
}
