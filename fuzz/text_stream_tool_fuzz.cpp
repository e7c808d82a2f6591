// libFuzzer target: the level-package builder's text stream reader
// (srblevel_tool, QUIMBLES_TOOL). The target's body is the game reader's.
#include "text_stream_fuzz.cpp"
