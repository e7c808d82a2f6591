// Loading an IOP module, as every part of the game that needs one does it.
#pragma once

// A module that fails to load is tried again after the next vertical blank.
// The console would try for ever; a module that has not loaded after this
// many tries (ten seconds of vertical blanks) never will, and the program
// then stops as the console's endless loop would (host::fatalHang).
constexpr int kIopModuleLoadTries = 600;

// Loads the module at `path` (relative to the data root, through
// SRBFilename). When `name` is given, each failure prints
// "Can't load module <name>\n".
void loadIopModule(const char* path, const char* name);
