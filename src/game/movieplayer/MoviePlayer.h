// The movie player's entry points.
//
// The player is open between beginMovie and endMovie: RenderWare's console
// driver is suspended (the player owns the graphics meanwhile). PlayMovie
// plays one movie ("movies/<name>.pss", "extras/<name>.pss",
// "demos/<name>.pss", looked up from the data root) and opens and closes the
// player around it when it is closed; PlayRandomDemo plays an attract movie.
//
// This is the player's first form: it finds the movie file (a missing one
// prints "[ Error ] Can't Open file <path>"), records the movie in the host's
// call trace as PlayMovie("<path>", <silent>), and returns at once with no
// picture drawn and no sound played; the attract movie is always
// "movies/teaser.pss", which is always unlocked.
//
// Main thread only.
#pragma once
#include <cstdint>

// How each picture is placed on the screen.
enum PLAYBACKMODE : uint8_t {
  FULLSCREEN = 0,
  WIDESCREEN = 1,
  ACTUALSIZE = 2,
};

// The mode given to the last beginMovie; WIDESCREEN at start.
extern PLAYBACKMODE g_movieMode;
// 1 when the next movie plays its sound; PlayMovie's silent flag clears it
// for that movie only.
extern int isWithAudio;

// Opens the player: stores the mode; nothing more when it is open already;
// else suspends RenderWare ("Suspended RenderWare.\n" and 0, or "Failed to
// Suspend RenderWare!\n" and 1, the player counting as open either way).
int beginMovie(PLAYBACKMODE mode);
// Resumes RenderWare ("Resuming RenderWare.\n", or "Failed to resume
// RenderWare!!!\n") and closes the player.
void endMovie();
// Plays one movie (see above); opens the player with g_movieMode and closes
// it again when it was closed. Always 0.
int PlayMovie(const char* path, bool silent);
// Plays an attract movie (see above).
void PlayRandomDemo();
// Prints "[ Error ] <text>\n" (util.h).
void ErrMessage(const char* text);
// Whether the player is open.
bool moviePlayerOpen();
