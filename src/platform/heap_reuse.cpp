#include "platform/heap_reuse.h"

#include <malloc.h>

void keep_freed_memory_for_reuse()
{
    // Fixed thresholds also stop glibc from adapting them upward and downward
    // as lists of different sizes come and go.
    constexpr int large_block = 64 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, large_block);
    mallopt(M_TRIM_THRESHOLD, 2 * large_block);
}

void give_back_freed_memory() { malloc_trim(0); }
