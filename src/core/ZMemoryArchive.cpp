#include "ZMemoryArchive.h"

// Out of line so that the class's virtual table has one home.
ZMemoryArchiveReader::~ZMemoryArchiveReader() {}
