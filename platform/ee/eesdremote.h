// The remote sound library, as the movie player uses it: calls to the movie
// sound driver on the IOP ("SDRDRV.IRX", platform/iop/iopsdrdrv.h, which
// lists the commands and what each answers).
//
// sceSdRemoteInit binds the library to the driver's server (a driver not
// loaded yet leaves it unbound); sceSdRemote(1, command, ...) sends one
// command with its arguments (32-bit words, as many as the command and its
// mode take) and answers the driver's reply word. A command the library does
// not know, a call while unbound, or one the driver refuses answers -1.
//
// Calls are traced ("sceSdRemote(0x80e0, 0x0, 0x13)"). Any thread, one
// call at a time (the movie's reading thread).
#pragma once

int sceSdRemoteInit();
int sceSdRemote(int arg, int command, ...);
