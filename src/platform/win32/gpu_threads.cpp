/*
 * Answers with a constant no: GPU work gets no threads of its own here.
 */
#include "platform/gpu_threads.h"

bool gpu_work_on_own_threads()
{
    return false;
}
