#pragma once

// Every frame builds fresh sprite lists of up to a few megabytes. By default
// the C library hands blocks that large straight back to the system and asks
// for them again a frame later, paying for fresh pages every time; this keeps
// freed memory in the process for the next frame instead. Call once at start.
void keep_freed_memory_for_reuse();

// Hands the pages of freed memory back to the system, in every allocation
// arena, the GPU driver threads' own included. Memory kept for reuse would
// otherwise hold on to a peak (the crossfade between two scenes, drawn and
// uploaded twice over) for good; called once a scene has taken over, it costs
// the next frames a few page faults, once.
void give_back_freed_memory();
