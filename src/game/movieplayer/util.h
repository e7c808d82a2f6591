// Small services of the movie player's stages.
#pragma once

// Gives the processor to the next ready thread of the player's priority (1):
// the player's threads share it only at these calls.
void switchThread();
// Prints "[ Error ] <text>\n".
void ErrMessage(const char* text);
