// The level-package builder's build of the text stream reader
// (srblevel_tool, compiled with QUIMBLES_TOOL): the game's token table and
// reader tests run against it, with the builder's own points switched in.
#include "../engine/StreamReaderAsciiTest.cpp"
