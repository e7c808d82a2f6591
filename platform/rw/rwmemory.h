// The kit's memory-function record: the malloc, free, realloc and calloc
// through which the kit allocates everything it creates (RwEngineInit takes
// it; null means the C library's).
#pragma once
#include <cstddef>

struct RwMemoryFunctions {
  void* (*rwmalloc)(size_t size);
  void (*rwfree)(void* p);
  void* (*rwrealloc)(void* p, size_t size);
  void* (*rwcalloc)(size_t count, size_t size);
};
