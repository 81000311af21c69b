#include "platform/heap_reuse.h"

// The Windows heap keeps freed blocks of a frame's size for reuse by itself.
void keep_freed_memory_for_reuse() {}

// Nothing is held back for reuse, so there is nothing to give back.
void give_back_freed_memory() {}
