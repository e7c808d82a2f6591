// The front end of the demo driven by a pad script: see PlayDemoFrontEnd.cpp.
#include "PlayDemoFrontEnd.h"

int main(int argc, char** argv) { return playfe::playDemoFrontEnd(argc, argv); }
