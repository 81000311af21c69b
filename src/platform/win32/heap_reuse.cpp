#include "platform/heap_reuse.h"

// The Windows heap keeps freed blocks of a frame's size for reuse by itself.
void keep_freed_memory_for_reuse() {}
