#pragma once

// Every frame builds fresh sprite lists of up to a few megabytes. By default
// the C library hands blocks that large straight back to the system and asks
// for them again a frame later, paying for fresh pages every time; this keeps
// freed memory in the process for the next frame instead. Call once at start.
void keep_freed_memory_for_reuse();

// Hands the memory freed since the last call back to the system, from every
// allocation arena, the GPU driver threads' own included. Keeping freed memory
// for reuse means a peak (the crossfade between two scenes, drawn and
// uploaded twice over) would otherwise stay resident for good; once a scene
// has taken over, what the next frames need is faulted back in once.
void give_back_freed_memory();
