// Loading an IOP module, as every part of the game that needs one does it.
#pragma once

// A module that fails to load is tried again after the next vertical blank.
// The console would try for ever; a module that has not loaded after this
// many tries (ten seconds of vertical blanks) never will.
constexpr int kIopModuleLoadTries = 600;

// Loads the module at `path` (relative to the data root, through
// SRBFilename). When `name` is given, each failure prints
// "Can't load module <name>\n". A module still not loaded after
// kIopModuleLoadTries tries stops the program as the console's endless loop
// would (host::fatalHang, "can't load <path>").
void loadIopModule(const char* path, const char* name);

// The same tries, for the start-up, which ends in order instead: true once
// the module has loaded; false after kIopModuleLoadTries failed tries (the
// last one is not followed by a wait), having printed
// "Error : can't load <path> after 600 tries\n".
bool tryLoadIopModule(const char* path, const char* name);
