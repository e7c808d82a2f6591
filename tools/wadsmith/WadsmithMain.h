// The program's command line, as a function the tests can call:
//
//   wadsmith LEVELNAME...
//
// Without arguments it prints the usage text with the built-in level names
// and builds nothing. Any argument is taken as a level name as typed. For
// each one: "\nCreating Wad file for <level>\n", the graphics kit started,
// the package built (RWWrapper::buildWad), the kit stopped, "Done\n".
//
// Answers the exit status: 0 when every level was built (or the usage was
// printed); 1 when any level failed (each failure is reported as it happens,
// then "ERROR - Wad file for <level> not built\n"), or when the graphics kit
// could not be started ("RenderWare not initialized\n"; the levels after it
// are not built).
#pragma once

int wadsmithMain(int argc, char** argv);
