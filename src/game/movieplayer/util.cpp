/*
 * Yields by rotating the ready queue; prints null text as empty.
 */
#include "util.h"

#include "ZCore.h"
#include "eekernel.h"

void switchThread() { RotateThreadReadyQueue(1); }

void ErrMessage(const char* text) { ZCore::dprintf("[ Error ] %s\n", text ? text : ""); }
