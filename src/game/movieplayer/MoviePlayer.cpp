#include "MoviePlayer.h"

#include <cstdio>

#include "HostTrace.h"
#include "SRBFilename.h"
#include "ZCore.h"
#include "eefileio.h"
#include "rwsky.h"

PLAYBACKMODE g_movieMode = WIDESCREEN;
int isWithAudio = 1;

namespace {

// The player's state: open from beginMovie to endMovie.
bool s_open = false;

// The attract movie of this form of the player.
const char kTeaser[] = "movies/teaser.pss";

}  // namespace

bool moviePlayerOpen() { return s_open; }

int beginMovie(PLAYBACKMODE mode) {
  g_movieMode = mode;
  if (s_open) return 0;
  s_open = true;
  if (RpSkySuspend()) {
    ZCore::dprintf("Suspended RenderWare.\n");
    return 0;
  }
  ZCore::dprintf("Failed to Suspend RenderWare!\n");
  return 1;
}

void endMovie() {
  if (RpSkyResume() == 0)
    ZCore::dprintf("Resuming RenderWare.\n");
  else
    ZCore::dprintf("Failed to resume RenderWare!!!\n");
  s_open = false;
}

int PlayMovie(const char* path, bool silent) {
  if (silent) isWithAudio = 0;
  const bool opened = !s_open;
  if (opened) beginMovie(g_movieMode);
  host::traceCall("PlayMovie", "\"%s\", %d", path ? path : "", silent ? 1 : 0);
  SRBFilename name(path ? path : "");
  const int fd = sceOpen(name.getAsChar(), SCE_RDONLY);
  if (fd < 0) {
    char message[300];
    std::snprintf(message, sizeof message, "Can't Open file %s", path ? path : "");
    ErrMessage(message);
  } else {
    sceClose(fd);
  }
  if (opened) endMovie();
  isWithAudio = 1;
  return 0;
}

void PlayRandomDemo() { PlayMovie(kTeaser, false); }
