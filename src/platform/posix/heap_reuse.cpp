#include "platform/heap_reuse.h"

#include <malloc.h>

void keep_freed_memory_for_reuse()
{
    // Fixed thresholds also stop glibc from adapting them upward and downward
    // as lists of different sizes come and go. A frame's lists stay under a
    // megabyte even at 4K, so blocks that size are never mapped afresh, and
    // free memory at the top of a heap goes back once it passes 8 MB: the
    // steady frames never reach that, while the peaks of a crossfade and the
    // GPU driver threads' own heaps (which grew by megabytes over minutes when
    // nothing was ever trimmed) do.
    constexpr int large_block = 64 * 1024 * 1024;
    constexpr int trim_above = 8 * 1024 * 1024;
    mallopt(M_MMAP_THRESHOLD, large_block);
    mallopt(M_TRIM_THRESHOLD, trim_above);
}

void give_back_freed_memory() { malloc_trim(0); }
