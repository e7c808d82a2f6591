/*
 * Flips one paused flag, which is set from construction until start clears it.
 */
#include "ZTimer.h"

ZTimer::ZTimer() : m_bPaused(true) {}

ZTimer::~ZTimer() {}

void ZTimer::start() { m_bPaused = false; }

void ZTimer::stop() { m_bPaused = true; }

float ZTimer::getElapsedTime() { return 1.0f / 60.0f; }
